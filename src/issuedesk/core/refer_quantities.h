#pragma once
// Issue quantities of the refer form's component lines: what each checked
// line is to issue now, computed from its order line's kit count, and what of
// that no result line covers yet.
//
// Quantity columns of a component row (numbers as decimal text, zero as
// "0.00"): qty_xy / qty_xyjs required quantity and pieces of this run,
// qty_cksl / qty_ckjs quantity and pieces to issue, qty_sub / js_sub what of
// them no result line covers yet. A head row carries the order quantity and
// the kit count `iqty`.
//
// Production orders (modes 0 and 2) and outsourcing orders (modes 1 and 3)
// follow one rule over different columns: OrderColumns holds the difference.

#include "issuedesk/core/refer_rows.h"
#include "platform/db/fwd.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace com {
class Dictionary;
}
namespace listdoc {
class ListDoc;
}

namespace issuedesk {

// The columns that play each role in one kind of order.
struct OrderColumns {
  QString headKey;      // head rows, and the head's key in component rows
  QString bodyKey;      // component rows
  QString invKey;       // inventory code of a component row
  QString orderQty;     // order quantity of the head row
  QString requirement;  // requirement of the component line
  QString usageFlag;    // whether the line follows the kit count...
  bool flagFollows;     // ...when the flag is true (else: when it is false)
  QString outstanding;  // still to issue
  QString issued;
  QString replenished;
  QString rate;   // quantity per piece
  int issueMode;  // the mode in which the return boxes count
};
// Production: modid, allocateid, invcode, qty, qty, fvflag (true = follows),
// isnqty, issqty, replenishqty, iinvexchrate, mode 0.
const OrderColumns& productionColumns();
// Outsourcing: modetailsid, momaterialsid, cinvcode, iquantity, iquantity,
// bfvqty (true = fixed), iqty, isendqty, icomplementqty, iinvexchrate, mode 1.
const OrderColumns& outsourcingColumns();
// The columns of a mode's order kind.
const OrderColumns& orderColumnsOf(int mode);

// Issue batch and round-up, each in force only when the account switches it
// on for the kind of voucher the mode makes (issues in modes 0 and 1,
// transfers in modes 2 and 3).
struct QuantityOptions {
  bool batch = false;
  bool roundUp = false;
};
// Reads the two account options of `mode` ("true" in any case switches one
// on). Throws db::Error when the account cannot be read.
QuantityOptions ReadQuantityOptions(const db::Connection& conn, int mode);

// An item's issue batch size and round-up flag.
struct ItemRule {
  double drawBatch = 0;
  bool roundUp = false;
};
// nullopt for an unknown item.
using ItemRuleLookup = std::function<std::optional<ItemRule>(const QString& invCode)>;
// Looks items up on `conn`, the code bound as a parameter.
ItemRuleLookup InventoryRuleLookup(const db::Connection& conn);

// The item-kind cache of a refer form: inventory code (lower case) ->
// `igrouptype` (1 and 2 are the kinds with pieces, 0 a single unit). A code
// not cached yet is looked up on demand when a lookup is set; an unknown
// item, or a code met without a lookup, is kind 0.
class GroupTypeCache {
 public:
  using Lookup = std::function<std::optional<int>(const QString& invCode)>;
  explicit GroupTypeCache(Lookup lookup = {}) : lookup_(std::move(lookup)) {}

  int kind(const QString& invCode);
  void set(const QString& invCode, int kind) { kinds_.insert(invCode.toLower(), kind); }
  bool contains(const QString& invCode) const { return kinds_.contains(invCode.toLower()); }
  int size() const { return static_cast<int>(kinds_.size()); }
  void clear() { kinds_.clear(); }

 private:
  Lookup lookup_;
  QHash<QString, int> kinds_;
};
// Looks `igrouptype` up on `conn`, the code bound as a parameter.
GroupTypeCache::Lookup GroupTypeLookup(const db::Connection& conn);

// What the recomputation reads besides the two documents.
struct QuantityContext {
  int mode = 0;
  // The grid control's check boxes 1 "ylll", 3 "bl" and 4 "tl" as they
  // stand; the routine itself reads "bl" and "tl" only in the order kind's
  // issue mode.
  bool ylll = false;
  bool bl = false;
  bool tl = false;
  // The filter header's Qty_xy and Qty_xyjs as typed; blank is not filled.
  QString headerQty;
  QString headerPieces;
  QuantityOptions options;
  ItemRuleLookup itemRules;              // needed only while an option is on
  GroupTypeCache* groupTypes = nullptr;  // none: every item is kind 0
};

// Recomputes the checked component rows of `domBody` (selcol = "Y"), in
// document order and in place, from the head rows of `domHead`, over the
// columns of `columns`. A row whose head row is missing keeps its values; a
// row is written only when all its quantities are computed. An order
// quantity of 0 gives a line that follows the kit count nothing to issue
// from the kits (the header values still apply), and the run goes on.
// Any error (a non-numeric header value or attribute, a failing item
// lookup) is shown in the workbench message box and ends the run: rows
// before keep their new quantities, the rest their old ones. False then.
bool RefreshQuantities(const OrderColumns& columns, const QuantityContext& context, const listdoc::ListDoc& domHead,
                       listdoc::ListDoc& domBody);
// The production twin (modes 0 and 2) and the outsourcing twin (1 and 3).
bool RefreshSczj(const QuantityContext& context, const listdoc::ListDoc& domHead, listdoc::ListDoc& domBody);
bool RefreshWwzj(const QuantityContext& context, const listdoc::ListDoc& domHead, listdoc::ListDoc& domBody);

// Brings qty_sub of the body list in line with the result list: a body row
// with result rows (by component key) gets qty_cksl less their `iquantity`;
// with no result rows at all, every checked body row gets qty_cksl. js_sub
// is not touched. Then the body list's sum line is refreshed.
void setdataBodyUpdate(const ReferLists& lists, int mode);

// Kit counts into the head rows: every row of the head list, and then of
// `domHead`, whose head key is a key of `kits` takes the item as `iqty`.
// updateIqty keys by `modid`, updateMoDetailsID by `modetailsid`.
void updateIqty(const ReferLists& lists, const com::Dictionary& kits, listdoc::ListDoc& domHead);
void updateMoDetailsID(const ReferLists& lists, const com::Dictionary& kits, listdoc::ListDoc& domHead);

// Copies the six quantity columns from the rows of `domBody` into the body
// list's rows with the same component key (the first such row of `domBody`
// wins) and loads the body list with the result.
void CopyBodyQuantities(const ReferLists& lists, const QString& bodyKey, const listdoc::ListDoc& domBody);

// Drop from `domBody` the lines that already have result lines (and from
// `domHead` the heads left without lines), then give the component keys
// (GetBodyIdList) or the inventory codes (GetInvCodeList) of the remaining
// rows as an in-list of SQL literals: N'A01',N'A02'; "" for none.
QString GetBodyIdList(const ReferLists& lists, int mode, listdoc::ListDoc& domHead, listdoc::ListDoc& domBody);
QString GetInvCodeList(const ReferLists& lists, int mode, listdoc::ListDoc& domHead, listdoc::ListDoc& domBody);

// A quantity as the component rows hold it: zero as "0.00", else the plain
// decimal number (up to 15 significant digits).
QString quantityText(double value);
// Whether a typed quantity, pieces figure or rate is too large to be kept:
// the lists carry them as numbers of 15 significant digits, so a whole part
// of more than 15 digits (99999999999999999 would become 1E+17) would not be
// what the clerk typed. Such a figure is refused as a bad number.
bool beyondQuantityPrecision(double value);

}  // namespace issuedesk
