#pragma once
// The rules of a result-line cell edit: the quantity columns (issue quantity,
// pieces, conversion rate, auxiliary unit) with the rework check, the columns
// that name a master record (department, warehouses, send and receive styles,
// storekeeper, vendor), and the stock columns (dates, batch, inbound voucher,
// free items).
//
// Each rule reads and writes the other cells of the edited line by name
// through a LineCells accessor, so that the refer form's result list and the
// splitter's list run the same rules. A rule answers how the edit ends; the
// caller shows the message, puts the value back or writes the component
// lines, as its frame says. Every typed or cell value reaches its query as a
// bound parameter. A failing query or host call leaves as an exception.

#include "platform/db/connection.h"
#include "platform/db/fwd.h"
#include "platform/ui/services.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hostapi {
class DefPro;
}

namespace issuedesk::resultlines {

// The cells of one line, by column name (matched without regard to case). A
// column the line lacks reads as "" and takes no text.
class LineCells {
 public:
  virtual ~LineCells() = default;
  virtual QString cell(const QString& name) const = 0;
  virtual void setCell(const QString& name, const QString& text) = 0;
};

// An accessor that remembers the first text of every cell written through
// it, so that a refused or failing rule puts the line back as it was.
class UndoableCells final : public LineCells {
 public:
  explicit UndoableCells(LineCells& inner) : inner_(inner) {}
  QString cell(const QString& name) const override { return inner_.cell(name); }
  void setCell(const QString& name, const QString& text) override;
  // Writes every remembered cell back, last written first.
  void undo();
  bool changed() const { return !saved_.empty(); }

 private:
  LineCells& inner_;
  std::vector<std::pair<QString, QString>> saved_;
};

// How an edit ends. Refuse shows `message` (box code `style`) and puts the
// old value back; Restore puts it back silently; Leave keeps what the rule
// left in the new value; Accept takes the new value (a replaced name or code
// stands in it already) and lets the frame go on to its end step.
enum class End { Refuse, Restore, Leave, Accept };

struct Outcome {
  End end = End::Accept;
  QString message;
  int style = ui::Information;  // information icon, OK

  static Outcome accept() { return {}; }
  static Outcome leave() { return {End::Leave, QString(), 0}; }
  static Outcome restore() { return {End::Restore, QString(), 0}; }
  static Outcome refuse(const QString& message, int style = ui::Information) { return {End::Refuse, message, style}; }
};

// What the rules read beyond the line, as the form (or the splitter) stands
// at the edit. Options and rights are read by the caller for each edit.
struct RuleContext {
  int mode = 0;                // 0, 1 issue; 2, 3 transfer
  bool tl = false;             // the return box "tl" is ticked (issue modes)
  bool floatRateRule = false;  // floating rates: true the quantity leads, false the pieces
  QString quantityFormat, piecesFormat, rateFormat;
  // HostHelper.RoundByFormat.
  std::function<double(double value, const QString& format)> roundByFormat;
  db::Connection conn;  // the refer object's connection

  // The user's write rights as the inside of an SQL IN list ("" unlimited):
  // by record kind, and for warehouses.
  std::function<QString(const QString& kind)> authString;
  std::function<QString()> warehouseRights;
  bool checkTransOut = false;  // receiving warehouses are not limited by the rights

  // The warehouse-item relation option and the question of a missing pair
  // (false: the clerk declined).
  std::function<bool()> chkWareInv;
  std::function<bool(const QString& warehouse, const QString& item)> checkWhInvContrapose;
  // Whether a warehouse keeps stock for vendors.
  std::function<bool(const QString& warehouse)> proxyWarehouse;

  // Where the forms differ. The refer form's result list: a flag check of
  // an item the account lacks is a failure; the issue warehouse also asks
  // for the item-warehouse pair and fills the storekeeper; a tracked item's
  // vendor is refused only for an issue without the return box. The
  // splitter: such a flag check refuses, the warehouse is only looked up, and
  // a tracked item's vendor is refused in every mode.
  bool missingItemRefuses = false;
  bool warehouseKeeperFill = true;
  bool trackedVendorAnyMode = false;

  // The host's free-item service, made anew for each edit, with what its
  // Init takes: the login's connection text and user id.
  std::function<std::shared_ptr<hostapi::DefPro>()> makeDefPro;
  QString connectionText, userId;

  // The stock check of a batch typed into the edited line, where the
  // warehouse and the account want one: it applies the batch's stock rows
  // to the list and shows the list anew. The answer is the refusal ("" when
  // the batch is in stock); `shown` becomes the edited cell's text as the
  // list now shows it.
  std::function<QString(const QString& batch, QString& shown)> checkBatchStock;
};

// The column names of the rules, exactly as they must be matched.
bool isQuantityColumn(const QString& column);  // "iquantity", "inum"
// The rework check of a production-order issue: only for "inum",
// "iquantity" and "iinvexchrate"; Accept passes the edit on to the column's rule.
bool takesReworkCheck(int mode, const QString& column);
Outcome reworkCheck(const QString& column, LineCells& line, const QVariant& newValue, const QVariant& oldValue,
                    const RuleContext& context);
// The column's own rule, in the frame's order; a column without a rule is accepted.
Outcome columnRule(const QString& column, LineCells& line, QVariant& newValue, const QVariant& oldValue,
                   const RuleContext& context);
// Both, as the frame runs them after its last-row test.
Outcome checkCell(const QString& column, LineCells& line, QVariant& newValue, const QVariant& oldValue,
                  const RuleContext& context);

// ---- the pieces, for the frame and the splitter ------------------------

// The conversion group of an item (0 no rate, 1 fixed, 2 floating); nullopt
// when the item has no group.
std::optional<int> conversionGroup(const db::Connection& conn, const QString& itemCode);
// Whether an edit changes nothing at the precision of `format`.
bool unchangedAt(const RuleContext& context, const QVariant& newValue, const QVariant& oldValue, const QString& format);
// The refusal of a quantity's sign in the context's mode and return box, or
// "". With `zeroRefused` a 0 is refused too (the splitter's rule).
QString signRefusal(const RuleContext& context, double value, bool zeroRefused = false);
// An item's Boolean column (bInvBatch, bTrack, bfree3 ...): nullopt when the
// account has no such item or the value is Null.
std::optional<bool> itemFlag(const db::Connection& conn, const QString& column, const QString& itemCode);
// A computed cell's text: the full number, not rounded to a format.
QString numberText(double value);
// An account option is on when it reads as True; a missing or unreadable one is off.
bool optionOn(const QVariant& value);

// The quantity rules, by column.
Outcome rateRule(LineCells& line, const QVariant& newValue, const RuleContext& context);
Outcome unitRule(LineCells& line, const RuleContext& context);
Outcome quantityRule(const QString& column, LineCells& line, const QVariant& newValue, const QVariant& oldValue,
                     const RuleContext& context);

// The reference rules (a match replaces the typed text in `newValue`).
Outcome departmentRule(LineCells& line, QVariant& newValue, const RuleContext& context);
Outcome warehouseRule(const QString& column, LineCells& line, QVariant& newValue, const RuleContext& context);
Outcome styleRule(const QString& column, LineCells& line, QVariant& newValue, const RuleContext& context);
Outcome storekeeperRule(LineCells& line, QVariant& newValue, const RuleContext& context);
Outcome vendorRule(LineCells& line, QVariant& newValue, const RuleContext& context);

// The stock rules.
Outcome dateRule(const QString& column, LineCells& line, const QVariant& newValue, const RuleContext& context);
Outcome batchRule(LineCells& line, QVariant& newValue, const RuleContext& context);
Outcome inboundVoucherRule(LineCells& line, const RuleContext& context);
Outcome freeItemRule(const QString& column, LineCells& line, QVariant& newValue, const RuleContext& context);

// The expiry text of an expiry date by the line's calculation ("按月" or "1":
// the month before, "yyyy-MM"; "按日" or "2": the day before,
// "yyyy-MM-dd"; else ""). nullopt when `expiry` is no date.
std::optional<QString> expirationText(const QString& expiry, const QString& calculation);
// The other shelf-life date: `date` moved by `n` units ("年", "月", "日")
// forward or back ("yyyy-MM-dd"); nullopt for another unit or no date. A
// month or year that lacks the day takes its last day.
std::optional<QString> shiftedDate(const QString& date, const QString& unit, int n, bool forward);

// ---- whole-list rules --------------------------------------------------

// The split document: the result document's schema with one row, a copy of
// row `index` (from 0). nullopt when the result document has no such row.
std::optional<xml::DomDocument> splitDocument(const xml::DomDocument& result, int index);
// Removes row `index` (from 0) of the result document and appends the
// returned rows whose quantity (`iquantity`, as a number) is not 0, from the
// last to the first. Throws std::runtime_error when the document has no
// rs:data or no such row.
void replaceSplitLine(xml::DomDocument& result, int index, const xml::DomDocument& returned);

// The account's switches that mark the batch-modify items.
struct BatchModifyChecks {
  QVariant warehouseCheck, checkTransOut, departmentCheck, rdFlagCheck;
};
// Marks the first element of each reference or date column in the grid's
// batch-modify item XML. False (and `itemXml` unchanged) when the XML does
// not load.
bool markBatchModifyItems(QString& itemXml, const BatchModifyChecks& checks);

// Values of columns by name, in the order they are written; a null QVariant
// writes Null.
using ColumnValues = std::vector<std::pair<QString, QVariant>>;
// The quota's body row of a result line in a mode: `perDemand` is the
// item's per-demand stock flag (no pegging demand then).
ColumnValues quotaBodyRow(const xml::Node& line, int mode, bool perDemand);
// The result line rebuilt from a row the quota service gave back.
ColumnValues quotaResultLine(const xml::Node& row, int mode);

// A query with its "?" markers bound to `values` in order.
db::Recordset boundQuery(const db::Connection& conn, const QString& statement, const QVariantList& values);

}  // namespace issuedesk::resultlines
