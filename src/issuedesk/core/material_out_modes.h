#pragma once
// What tells issue by production order (mode 0) from issue by outsourcing
// order (mode 1) in the material-out builder: the keys that tie a result line
// to its order line and component line, the sources of the columns that the
// two take from different places, their constants, and the blocks that only
// one of them runs. The builder's steps read nothing else of the mode.

#include <vector>

namespace issuedesk::materialout {

// Where a column's value comes from.
enum class From {
  ResultNz,     // the result line's column, null as ""
  ResultPlain,  // the result line's column as it is, null included
  BodyAttr,     // the component line's attribute (null when absent)
  HeadAttr,     // the order line's attribute (null when absent)
};

struct Source {
  From from;
  const char* name;
};

struct Copy {
  const char* target;  // voucher line column
  Source source;
};

struct MaterialOutMode {
  int iMode;
  // Keys: the result column that finds the component line (also its key in
  // the component list) and the one that finds the order line.
  const char* bodyKey;
  const char* headKey;

  // Head.
  const char16_t* busType;       // cbustype, and the business type of the default dispatch type
  const char16_t* source;        // csource
  const char* headQuantity;      // ticked head row's quantity into imquantity
  const char* headDefinePrefix;  // ticked head row's define1..16 / cdefine1..16
  bool headVendor;               // cvenabbname, cvencode from the ticked head row

  // Line: item, units and quantities.
  Source invCode, invAddCode, invName, invStd, unitName, assUnit, assUnitName;
  bool assUnitDefault;          // no auxiliary unit: the item's unit code
  const char* plannedQuantity;  // component attribute divided into innum
  bool nullPiecesAtRateZero;    // rate 0: inum and iinvexchrate null

  // Line: order and product columns.
  std::vector<Copy> orderCopies;
  const char* orderCodeField;    // the line column gathered into the head's cmpocode
  Source product;                // the product: line invcode, and the head's cpspcode
  const char* productNameAttr;   // order line's product name: line invname, head cinvname
  const char* headAddCodeField;  // head column of the product's additional code
  const char* headAddCodeAttr;   // its order line attribute

  // Line: user-defined items, work centre and production batch.
  const char* lineDefinePrefix;  // cdefine22..37 from <prefix>22..37
  const char* itemDefinePrefix;  // cinvdefine1..16 from <prefix>1..16
  std::vector<Copy> workCentre;
  const char* batchCodeField;  // gathered into the head's cprobatch; null: none

  // Line: order links and demand.
  std::vector<Copy> orderLinks;
  bool sourceProductionOrder;  // cSourceMOCode / iSourceMODetailsid from the order line
  bool orderLinkOfDemand;      // iorder* repeat the demand of types 1 and 3

  // Line end.
  const char* rejectCodeOf;  // crejectcode of this line column's allocation line (a reject
                             // code clears the pegging); null: none
  short pegType;
  const char* pegId;
  const char* pegCode;
  const char* pegSeq;            // null: no order row in the pegging
  const char* plannedBatchAttr;  // order line attribute into cplanlotcode
  bool kotsByMaterialId;         // timestamp found through the material line id
};

// The mode of a form mode (0 or 1); throws std::invalid_argument otherwise.
const MaterialOutMode& materialOutMode(int iMode);

}  // namespace issuedesk::materialout
