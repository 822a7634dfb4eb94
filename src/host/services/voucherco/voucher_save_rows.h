#pragma once
// What the saves of material-out and transfer vouchers share: the kind of
// voucher (its tables, its document columns, its numbering card), reading
// and checking a voucher document before anything is written, the stock the
// voucher takes and what falls short of it, writing the voucher's rows, and
// counting its quantities on the order's component lines.

#include "host/services/core/text_service.h"
#include "host/services/voucherco/voucher_save.h"
#include "host/services/voucherco/voucher_stock_check.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/xml/dom.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace host::vouchersave::rows {

// A refusal: the save stops with this text and writes nothing.
struct Refusal {
  QString text;
};

// The document columns a kind of voucher's lines keep their values in.
struct LineColumns {
  const char* quantity;    // iquantity, itvquantity
  const char* pieces;      // inum, itvnum
  const char* batch;       // cbatch, ctvbatch
  const char* demandType;  // the demand the line's stock is held for (items held per demand)
  const char* demandId;
  const char* allocation;  // the production allocation line the line moves stock for
  const char* material;    // the outsourcing material line the line moves stock for
};

// The columns of the order's component lines that count what vouchers of a
// kind moved: mom_moallocate's quantity, OM_MOMaterials' quantity and pieces.
struct CountedColumns {
  const char* allocationQuantity;
  const char* materialQuantity;
  const char* materialPieces;
};

// One kind of voucher as the shared steps read and write it.
struct VoucherKind {
  const char* card;         // the numbering card
  const char16_t* nameKey;  // the message key of the kind's name
  VoucherTables tables;
  const char* dateColumn;        // the head's date
  const char* codeColumn;        // the head's number proposal
  const char* numberField;       // the head table's number column
  QSet<QString> ownHeadColumns;  // head columns the save fills itself, by lower-case name
  LineColumns line;
  CountedColumns counted;
};

// A row of a voucher: a z:row element of its list document, or the same row
// handed over without the document (SaveRequest::headRows, bodyRows). Its
// attributes are the row's columns that are not null, in the document's order.
class DocumentRow {
 public:
  DocumentRow() = default;
  explicit DocumentRow(const xml::Node& node) : node_(node) {}
  DocumentRow(const db::ListRows& rows, std::size_t index) : rows_(&rows), index_(index) {}

  // Calls `visit(name, value)` with each attribute's name and value (UTF-8,
  // NUL-terminated), in order.
  template <typename F>
  void forEachAttributeUtf8(F&& visit) const {
    if (!rows_) {
      node_.forEachAttributeUtf8(visit);
      return;
    }
    for (const db::ListRows::Value& v : rows_->rows[index_]) visit(rows_->nameOf(v), rows_->textOf(v));
  }
  // The value of the first attribute named `column` (exactly); nullopt when none.
  std::optional<QString> value(const char* column) const;

 private:
  xml::Node node_;
  const db::ListRows* rows_ = nullptr;
  std::size_t index_ = 0;
};

// A document row's value of `column`; "" when the row lacks it.
QString text(const DocumentRow& row, const char* column);

// The value of an option of the account (cValue, else cDefault), false when
// it is missing or no Boolean.
bool option(db::Connection& c, const QString& system, const QString& name);
// The same for several options of one system, in one read: their values in
// the order of `names`.
std::vector<bool> options(db::Connection& c, const QString& system, const QStringList& names);

// A text of the clerk's language (the request's), by its message key; in a
// language of its own through the host's host::clerkText.
QString clerkText(const SaveRequest& request, const char16_t* key);
using host::clerkText;

// The refusal text of a save of `kind` that waited longer than the lock
// time-out for `row` (a text of stockRowText's kind), in the clerk's language.
QString lockTimeOutText(const VoucherKind& kind, const SaveRequest& request, const QString& row);

// A stock key's rows as the clerk is told they were waited on.
QString stockRowText(const SaveRequest& request, const StockKey& key);

// Runs `step`, which locks or writes the row `rowText()` names of a save of
// `kind`: a lock time-out becomes a refusal naming both. The row's text is
// made only then, not on every step.
template <class RowText, class Step>
auto waitingFor(const VoucherKind& kind, const SaveRequest& request, RowText&& rowText, Step&& step) {
  try {
    return step();
  } catch (const db::Error& e) {
    if (!db::isLockTimeout(e)) throw;
    throw Refusal{lockTimeOutText(kind, request, rowText())};
  }
}

// moveStock, a lock time-out refused as waitingFor refuses it.
void moveStockOf(db::Connection& c, const VoucherKind& kind, const SaveRequest& request, const StockKey& key,
                 double quantity, double pieces);

struct Item {
  QString name;
  bool heldPerDemand = false;  // reservation policy LP with special order
  double top = 0;
  double low = 0;
};
// The items a save read, by code; nullopt for a code the account lacks.
using Items = QHash<QString, std::optional<Item>>;

enum class Component { None, Production, Outsourcing };

struct Line {
  int number = 0;  // 1-based
  DocumentRow row;
  StockKey key;  // item, free items, batch, vendor and demand; the warehouse is the save's
  QString quantityText;
  double quantity = 0;
  double pieces = 0;
  Component component = Component::None;
  qlonglong componentId = 0;
};

// A voucher document as read and checked before anything is written.
struct VoucherDocument {
  DocumentRow head;
  QDateTime date;
  std::vector<Line> lines;
  Items items;
};

// Reads and checks a voucher document, refusing it at the first fault, in
// this order: no head row; no date, or a date that is no date; whatever
// `checkHead` refuses (the kind's own head checks); no lines; a line without
// item, with an item the account does not hold, with a quantity that is no
// number or a component line id that is no whole number; a component line
// that is gone or, when the line carries the row version the list read
// (corkots), was changed since.
//
// Two clerks' saves take their turns before anything is checked: first the
// kind's voucher numbers for the voucher's month, then the component lines
// (by id), then, in shortLines, the stock rows (by key). Each is locked
// before it is read and stays locked until the transaction ends, always in
// this order, so that a save that comes second waits, sees what the first
// wrote, and two saves cannot wait for each other. A wait that outlasts the
// connection's lock time-out refuses the save with a text naming the kind
// and the row waited on.
//
// `turn` is the save's turn at the voucher numbers, for runSave.
struct SeriesTurn;
VoucherDocument readVoucher(db::Connection& c, const SaveRequest& request, const VoucherKind& kind, SeriesTurn& turn,
                            const std::function<void(const DocumentRow& head)>& checkHead);

// The head's warehouse (cwhcode) of a kind that keeps one: refused when the
// head has none or the account does not hold it.
QString headWarehouse(db::Connection& c, const SaveRequest& request, const DocumentRow& head);

// What a voucher moves on each stock key, by StockKey::text(); the dates are
// the first line's that has them.
struct KeyTotal {
  StockKey key;
  double quantity = 0;
  double pieces = 0;
  QVariant made;
  QVariant expiry;
};
using KeyTotals = std::map<QString, KeyTotal>;

void addTo(KeyTotals& totals, const StockKey& key, const Line& line, const QVariant& made = QVariant(),
           const QVariant& expiry = QVariant());
// The lines' totals by their own keys.
KeyTotals totalsOf(const std::vector<Line>& lines);

// The stock of every key of `totals`, in their order, the rows locked before
// they are read in the order of the keys' texts, as every save locks them. A
// lock time-out is refused in the clerk's language, naming the stock row
// waited on.
std::vector<StockFigures> lockTotals(db::Connection& c, const VoucherKind& kind, const SaveRequest& request,
                                     const KeyTotals& totals);

// The lines whose key (`totals` holds their totals) the voucher takes beyond
// what is available there, one row each; `okOnly` set when a key goes below
// what is on hand while the account forbids negative stock (its option
// bAllowZeroOut is `zeroOutAllowed`). Each key's stock rows are locked as
// they are read, in the order of the keys' texts.
std::vector<ShortLine> shortLines(db::Connection& c, const VoucherKind& kind, const SaveRequest& request,
                                  const VoucherDocument& voucher, const KeyTotals& totals, bool zeroOutAllowed,
                                  bool& okOnly);

// Writes the voucher's head and lines into the kind's tables. Both rows are
// filled first, so that a value a column refuses (a refusal naming it)
// writes nothing; then the number is taken for the voucher's date (the
// proposal when it is free) and head and lines are written, the lines
// numbered 1..n. `fillOwnHead` sets the kind's own head columns. `negate`
// holds the signed line columns negative (a red voucher). The request's
// numbered columns, asked for with the number taken, are written with head
// and lines; one that its column refuses refuses the save after the number
// was taken, which the caller's transaction takes back. The new head's ID.
QVariant writeVoucher(db::Connection& c, const SaveRequest& request, const VoucherKind& kind, ColumnMap& columns,
                      const VoucherDocument& voucher, bool negate,
                      const std::function<void(db::Recordset& head)>& fillOwnHead);

// Counts the lines' quantities (and pieces) on their component lines;
// `red` counts them back.
void countOnComponents(db::Connection& c, const VoucherKind& kind, const std::vector<Line>& lines, bool red);

// A save's turn at its kind's voucher numbers (readVoucher takes it). A
// series that had no seed yet gets one for the turn; a save that then
// writes nothing removes it again, so that it leaves the account as it was.
struct SeriesTurn {
  db::Connection* connection = nullptr;
  QString card;
  QDate date;
  bool madeSeed = false;
};

// Runs a save: `error` and `voucherId` cleared and `check` replaced by an
// empty check document first; a refusal ends it False with its text in
// `error` and no id. Otherwise what `save` returns. A save that ends without
// an id gives back the seed its turn made.
bool runSave(QString& error, QString& voucherId, xml::DomDocument& check,
             const std::function<bool(SeriesTurn& turn)>& save);

}  // namespace host::vouchersave::rows
