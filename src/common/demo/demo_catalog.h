#pragma once
// The demo company's master data: units and unit groups, item classes and
// items, bills of materials, warehouses, departments, people, partners and
// the small archives. Texts are UTF-8.

#include <QString>

#include <span>

namespace demo {

// Item properties the components branch on.
enum ItemFlag : unsigned {
  kPurchased = 1u << 0,
  kMade = 1u << 1,        // made in house: has production orders
  kOutsourced = 1u << 2,  // made by a vendor: has outsourcing orders
  kBatch = 1u << 3,
  kSerial = 1u << 4,
  kService = 1u << 5,        // a fee: never stocked
  kTracked = 1u << 6,        // issues trace back to the inbound line
  kQuality = 1u << 7,        // inspected on receipt
  kColor = 1u << 8,          // uses free item 1 (colour)
  kColorConfig = 1u << 9,    // ... as a structural free item
  kPlug = 1u << 10,          // uses free item 2 (plug standard)
  kSpecialOrder = 1u << 11,  // policy LP, stock kept per sales-order line
  kLpPolicy = 1u << 12,      // policy LP without special order
  kLotSized = 1u << 13,      // issued in lots of 100, rounded up
};

struct UnitGroupDef {
  const char* code;
  const char* name;
  int kind;  // 0 single unit, 1 fixed rate, 2 floating rate
};

struct UnitDef {
  const char* code;
  const char* name;
  const char* group;
  bool main;
  double rate;  // main-unit quantity per unit
};

struct ClassDef {
  const char* code;
  const char* name;
};

struct ItemDef {
  const char* code;
  const char* name;
  const char* spec;
  const char* itemClass;
  const char* group;
  const char* mainUnit;
  const char* auxUnit;  // nullptr in single-unit groups
  unsigned flags;
  int massUnit;           // shelf life unit: 0 none, 1 year, 2 month, 3 day
  int massDate;           // shelf life in those units
  int expiryRule;         // 0 none, 1 expiry by month, 2 by day
  const char* warehouse;  // home warehouse; nullptr for services
  double stock;           // typical stock in the main unit at scale 1
};

struct BomLineDef {
  const char* parent;
  const char* component;
  double perUnit;  // component quantity per parent unit (main units)
};

struct WarehouseDef {
  const char* code;
  const char* name;
  bool proxy;
  int conMode;  // iSTConMode
  const char* keeper;
};

struct DepartmentDef {
  const char* code;
  const char* name;
  int grade;
  bool leaf;
};

struct PersonDef {
  const char* code;
  const char* name;
  const char* department;
};

struct PartnerDef {
  const char* code;
  const char* name;
  const char* shortName;
  const char* partnerClass;
};

// Consignment stock a vendor keeps in the proxy warehouse.
struct ConsignmentDef {
  const char* item;
  const char* vendor;
  double share;  // of the item's typical stock
};

// A code-and-name archive (settlement styles, banks, ...).
struct ArchiveDef {
  const char* table;
  const char* codeColumn;
  const char* nameColumn;
  const char* code;
  const char* name;
};

// A production work centre of a department.
struct WorkCentreDef {
  const char* code;
  const char* name;
  const char* department;
};

std::span<const UnitGroupDef> unitGroups();
std::span<const UnitDef> units();
std::span<const ClassDef> itemClasses();
std::span<const ItemDef> items();
std::span<const BomLineDef> bomLines();
std::span<const WarehouseDef> warehouses();
std::span<const DepartmentDef> departments();
std::span<const PersonDef> persons();
std::span<const PartnerDef> vendors();
std::span<const PartnerDef> customers();
std::span<const ArchiveDef> archives();
std::span<const ConsignmentDef> consignments();
std::span<const WorkCentreDef> workCentres();

// Values of the free items.
std::span<const char* const> colours();
std::span<const char* const> plugs();

// Lookups; nullptr when there is none.
const ItemDef* findItem(const char* code);
const UnitDef* findUnit(const char* code);
// The keeper of the catalogue's warehouse `code`, as the relations of the
// items kept there name him; a warehouse the catalogue lacks throws.
QString warehouseKeeper(const char* code);

// The code pattern (a LIKE pattern) of the production orders made for
// linking sales-order lines; later demo cases that change a production
// order take none of these, which the link's cases rely on as written.
inline constexpr char kLinkCaseProductionOrders[] = "MOSR%";

}  // namespace demo
