#pragma once
// What tells transfer by production order (mode 2) from transfer by
// outsourcing order (mode 3) in the transfer builder: the keys that tie a
// result line to its order line and component line, the head's order type
// and the order of its columns, the order of the line's blocks, and the
// columns one of them takes from another place or another way. The
// builder's steps read nothing else of the mode.

#include <vector>

namespace issuedesk::transfer {

// A voucher line column and the order line's attribute it copies.
struct AttrCopy {
  const char* target;
  const char* attribute;
};

struct TransferMode {
  int iMode;
  // The result column that finds the component line (also the component
  // line's attribute and its key in the list) and the one that finds the
  // order line.
  const char* bodyKey;
  const char* headKey;

  // Head.
  const char16_t* orderType;   // cordertype
  bool makerFirst;             // cmaker right after itransflag (else after the warehouses)
  bool orderColumnsAfterCode;  // cordertype, csource after ctvcode, then cpspcode and cmpocode

  // Line: item, units, quantities.
  bool unitCodeOfItem;           // an empty auxiliary unit takes the item's unit-group unit code
  bool rawRateTest;              // pieces and rate tested on the raw rate (else on the formatted one)
  bool sourceVoucherBeforeCost;  // cinvouchcode .. cvenname before the cost (and batch and dates after it)

  // Line: batch, dates, sales-order link.
  bool batchDatesRead;        // dmadedate, cmassunit, imassdate null as "" (else copied as they are)
  bool nullExpiryOfNullDate;  // ddisdate Null for a Null dvdate (else dvdate null as "")
  bool demandCodeCopied;      // cdsocode copied as it is (else null as "")

  // Line: definitions, batch code, expiry, order references.
  const char* itemDefinePrefix;     // component attribute of cinvdefine1..16
  const char* batchCodeAttr;        // order line attribute into cmolotcode; null: none
  bool expiryTextCopied;            // cExpirationDate from the result line before the computation
  std::vector<AttrCopy> orderRefs;  // order line attributes into the line
  const char* componentIdColumn;    // line column of the component line's id
  bool kotsByMaterialId;            // the component line's version found through the material line id
};

// The mode of a form mode (2 or 3); throws std::invalid_argument otherwise.
const TransferMode& transferMode(int iMode);

}  // namespace issuedesk::transfer
