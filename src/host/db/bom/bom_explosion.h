#pragma once
// The explosion of an item's standard bill of materials, shared by the BOM
// service (one level) and the component-quantity procedure (every level).
// It takes its rows from a source that reads a whole level at once, so the
// rules below are tested over plain rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace host::bom {

// A standard bill of materials of a parent part: one version.
struct BomVersion {
  int bomId = 0;
  int parentPartId = 0;
  QDate effective;  // invalid: valid from the start
  QDate end;        // invalid: valid without end; else valid before this day
};

// A component line of a bill of materials, with the facts of its item.
struct BomLine {
  int bomId = 0;
  int opComponentId = 0;
  int componentPartId = 0;
  QString invCode;
  QStringList free;  // Free1..Free10 of the component part (always ten)
  double baseQtyN = 0;
  double baseQtyD = 0;
  double compScrap = 0;  // percent
  int fvFlag = 0;        // 1: follows the parent quantity; else fixed
  int demandMergeType = 0;
  QString policy;
  QDate effective;  // the line's own validity, as a version's
  QDate end;
};

// The kinds of order whose lines are exploded: sales orders (the default)
// and export orders.
inline constexpr int kSalesOrders = 1;
inline constexpr int kExportOrders = 3;

// The demand of the order line being exploded, from which the components'
// demands are made. A sales-order line is charged by its line id and order
// code; an export-order line by the demand the caller names (its type, id
// and code: the line, the order or a demand class).
struct OrderDemand {
  int orderLineId = 0;
  QString orderCode;  // the code of the caller's demand
  QString demandClassCode;
  int orderKind = kSalesOrders;
  int demandType = 0;  // export orders: 3 the line, 6 the order, 4 a demand class
  QString demandId;    // export orders: that demand's id
};

struct ComponentDemand {
  int soType = 0;
  QString soDId;
  QString soCode;
  bool operator==(const ComponentDemand&) const = default;
};

// The demand a component is reserved for, by its item's demand-merge type.
// Sales orders: 1 per order (5: the order code), 2 per order line (1: the
// line id and the order code), 3 per demand class (4: the demand-class
// code), anything else not reserved (0, empty texts).
// Export orders, within the caller's demand (type T, id I, code C):
//   1 per order:       T 4: (4, I, I), else (6, C, C)
//   2 per order line:  T 6: (6, I, C), T 4: (4, I, I), else (3, I, C)
//   3 per demand class: (4, K, K) with K the line's demand-class code; not
//                      reserved (0) when the line has none
//   anything else not reserved (0, empty texts).
// A component charged to a demand class or an order is reserved under that
// demand's own type, so that its type and id always name one stock bucket.
ComponentDemand componentDemand(int demandMergeType, const OrderDemand& order);

struct ComponentQuantity {
  double useQty = 0;  // per parent unit
  double cqty = 0;    // for the parent quantity
};

// BaseQtyN / BaseQtyD x (1 + CompScrap / 100) per parent unit; times the
// parent quantity when the line follows it (fvFlag 1), once otherwise; both
// rounded to `places` (half away from zero). Throws std::runtime_error for a
// line whose BaseQtyD is 0.
ComponentQuantity componentQuantity(const BomLine& line, double parentQty, int places);

// The version of a part's standard bill of materials that serves at `date`:
// among those valid then (effective on or before it, ending after it), the
// one effective latest, and of those the highest id. nullopt when none is.
std::optional<int> chooseVersion(const std::vector<BomVersion>& versions, int parentPartId, const QDate& date);

// Reads a level at a time.
class BomSource {
 public:
  virtual ~BomSource() = default;
  // Every standard bill of materials of these parts, all versions.
  virtual std::vector<BomVersion> versionsOf(const std::vector<int>& parentPartIds) = 0;
  // The component lines of these bills of materials, with their items' facts.
  virtual std::vector<BomLine> linesOf(const std::vector<int>& bomIds) = 0;
};

struct ExplosionRequest {
  int rootPartId = 0;
  QString rootInvCode;  // names the item in messages
  double qty = 0;
  QDate date;
  int places = 2;  // the account's quantity places
  OrderDemand order;
  // The item's bill chosen by the clerk (any of its standard bills, whatever
  // its dates); 0: the version valid at the date.
  int rootBomId = 0;
};

// One node of the exploded tree.
struct BomNode {
  int autoId = 0;        // 1, 2, ... level by level
  int parentAutoId = 0;  // 0 on the first level
  int level = 0;         // 1 on the first level
  BomLine line;
  ComponentQuantity quantity;
  ComponentDemand demand;
};

// The tree of the item's standard bill of materials valid at the date, of
// its lines those valid then too (as a version is valid): level
// after level, and within a level by parent node, then by component line id.
// A part whose bill of materials contains itself, at any depth, throws
// std::runtime_error naming the path; so does a line without a base quantity,
// and a request without a valid date.
// An item with no valid standard bill of materials has no node.
std::vector<BomNode> explode(const ExplosionRequest& request, BomSource& source);

}  // namespace host::bom
