// Result-line rules of the columns that describe the stock a line takes: the
// shelf-life dates with the derived expiry text, the batch, the inbound
// voucher of tracked items and the free items.

#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/core/result_line_zero_out.h"

#include "common/module/account_options.h"
#include "hostapi/def_pro.h"
#include "issuedesk/mod_main.h"
#include "platform/db/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QDate>

#include <stdexcept>

namespace issuedesk::resultlines {
namespace {

// Decides whether an edit of a stock cell on a result line may stand: each rule returns an
// accepting, refusing or leaving Outcome, and throws where its data or a needed service is
// missing. The rules read the item and warehouse from the line, then look up switches and modes
// over the context's connection. Some change more than the edited cell: a date edit also derives
// the opposite date and the expiry text, in that order. The batch and free-item rules can also
// replace the caller's new value, so callers must read it again after the call.
const QString kStockItem = QStringLiteral("cinvcode");
const QString kStockWarehouse = QStringLiteral("cwhcode");
const QString kMade = QStringLiteral("dmadedate");
const QString kExpiry = QStringLiteral("dvdate");

// Empty and unreadable text both give nullopt, so a caller that must tell them apart tests the
// text itself, as dateRule does. Any time of day is dropped.
std::optional<QDate> dateOf(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const QDateTime dt = values::dateTimeFromText(text);
  if (!dt.isValid()) return std::nullopt;
  return dt.date();
}

// The year comes first and each part has a fixed width, so comparing two such texts gives the same
// order as comparing the dates. dateRule relies on this.
QString ymd(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The item's switch: a missing item is a failure of the rule, or (where the
// form says so) a switch that is off.
bool itemSwitch(const RuleContext& context, const QString& column, const QString& itemCode) {
  // itemFlag also gives nullopt for a Null switch, so a Null is handled here just like an item
  // that does not exist.
  const std::optional<bool> flag = itemFlag(context.conn, column, itemCode);
  if (flag) return *flag;
  if (context.missingItemRefuses) return false;
  throw std::runtime_error(QStringLiteral("The item %1 is not in the account.").arg(itemCode).toStdString());
}

}  // namespace

std::optional<bool> itemFlag(const db::Connection& conn, const QString& column, const QString& itemCode) {
  // The column name is joined into the statement because a placeholder can stand only for a value.
  // Pass fixed column names here, as the rules below do, and keep the item code as the bound
  // parameter.
  db::Recordset rs = boundQuery(
      conn, QStringLiteral(" select ") + column + QStringLiteral(" from inventory where cinvcode = ?"), {itemCode});
  if (rs.Eof()) return std::nullopt;
  const QVariant v = rs.Fields(column).Value();
  if (v.isNull()) return std::nullopt;
  return values::toBool(v);
}

// Moves a date by n units, forward from the made date or back from the expiry. Month and year
// steps stop at the end of a shorter month: 2024-01-31 plus one 月 is 2024-02-29, and going back
// one 月 from there gives 2024-01-29, so the two directions do not always undo each other. An
// unknown or empty unit gives nullopt.
std::optional<QString> shiftedDate(const QString& date, const QString& unit, int n, bool forward) {
  const std::optional<QDate> d = dateOf(date);
  if (!d) return std::nullopt;
  const int k = forward ? n : -n;
  if (unit == QStringLiteral("年")) return ymd(d->addYears(k));
  if (unit == QStringLiteral("月")) return ymd(d->addMonths(k));
  if (unit == QStringLiteral("日")) return ymd(d->addDays(k));
  return std::nullopt;
}

// Turns the expiry date into the last usable month or day. By month, 2024-03-15 gives 2024-02,
// whatever the day in March; by day, 2024-03-01 gives 2024-02-29.
std::optional<QString> expirationText(const QString& expiry, const QString& calculation) {
  const std::optional<QDate> d = dateOf(expiry);
  if (!d) return std::nullopt;
  if (calculation == QStringLiteral("按月") || calculation == QLatin1String("1"))
    return QDate(d->year(), d->month(), 1).addDays(-1).toString(QStringLiteral("yyyy-MM"));
  if (calculation == QStringLiteral("按日") || calculation == QLatin1String("2"))
    return d->addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
  // Empty text is not the same as nullopt: dateRule writes it and so clears the cell, while
  // nullopt leaves the cell alone.
  return QString();
}

// Works for both date columns; any column other than kMade is treated as the expiry. The edited
// cell itself is not written here, only the cells that follow from it.
Outcome dateRule(const QString& column, LineCells& line, const QVariant& newValue, const RuleContext& context) {
  const QString item = line.cell(kStockItem);
  if (item.isEmpty()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.ItemFirst"));
  if (!itemSwitch(context, QStringLiteral("bInvQuality"), item))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NoShelfLife"));
  if (line.cell(kStockWarehouse).isEmpty())
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.WarehouseFirst"));
  const QString typed = values::text(newValue);
  const std::optional<QDate> date = dateOf(typed);
  if (!typed.isEmpty() && !date) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.BadDate"));
  const bool madeEdited = column == kMade;
  const QString unit = line.cell(QStringLiteral("cmassunit"));
  if (unit.isEmpty() && date) {
    // Without a shelf-life unit the two dates are kept in order.
    const std::optional<QDate> other = dateOf(line.cell(madeEdited ? kExpiry : kMade));
    if (other) {
      // Equal dates pass in both directions. With a unit set this check is not reached, because
      // the opposite date is then derived from the typed one.
      if (!madeEdited && ymd(*date) < ymd(*other))
        return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.ExpiryBeforeMade"));
      if (madeEdited && ymd(*date) > ymd(*other))
        return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.MadeAfterExpiry"));
    }
  }
  const int n = values::wholeNumber(line.cell(QStringLiteral("imassdate")));
  if (date) {
    // A typed made date moves forward to the expiry, a typed expiry moves back to the made date.
    // With 6 and 月, a made date of 2024-01-10 sets the expiry to 2024-07-10.
    if (const std::optional<QString> derived = shiftedDate(ymd(*date), unit, n, madeEdited))
      line.setCell(madeEdited ? kExpiry : kMade, *derived);
  }
  // This must come after the derivation: for a made-date edit the line already holds the new
  // expiry, while a typed expiry is not yet in the line and is taken from the edit.
  const QString expiry = madeEdited ? line.cell(kExpiry) : typed;
  if (const std::optional<QString> text = expirationText(expiry, line.cell(QStringLiteral("iexpiratdatecalcu"))))
    line.setCell(QStringLiteral("cExpirationDate"), *text);
  return Outcome::accept();
}

bool stockControlModeZero(const RuleContext& context, const QString& warehouse) {
  db::Recordset wh =
      boundQuery(context.conn, QStringLiteral("select iSTConMode from Warehouse where cwhcode = ?"), {warehouse});
  if (wh.Eof()) {
    if (context.missingItemRefuses) return true;
    throw std::runtime_error(QStringLiteral("The warehouse %1 is not in the account.").arg(warehouse).toStdString());
  }
  const QVariant conMode = wh.Fields(QStringLiteral("iSTConMode")).Value();
  // Null is tested on its own, since its text is empty and would no longer show that the warehouse
  // has no mode.
  return !conMode.isNull() && values::val(conMode.toString()) == 0;
}

bool zeroOutAllowed(const RuleContext& context) {
  const std::optional<QVariant> option = modsvc::accountOptionValueById(context.conn, QStringLiteral("st"), 289);
  if (!option) {
    if (context.missingItemRefuses) return false;
    throw std::runtime_error("The account has no option for issues without stock on hand.");
  }
  const QVariant& value = *option;
  if (value.isNull() && context.missingItemRefuses) return true;
  return values::toBool(value);
}

Outcome batchRule(LineCells& line, QVariant& newValue, const RuleContext& context) {
  const QString typed = values::text(newValue);
  if (typed.isEmpty()) return Outcome::leave();
  const QString item = line.cell(kStockItem);
  if (item.isEmpty()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.ItemFirst"));
  if (!itemSwitch(context, QStringLiteral("bInvBatch"), item))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.NoBatch"));
  const QString warehouse = line.cell(kStockWarehouse);
  if (warehouse.isEmpty()) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.WarehouseFirst"));
  // A warehouse that checks batch stock (mode 0), in an account that does
  // not allow issues without stock on hand, takes only a batch in stock.
  if (!stockControlModeZero(context, warehouse) || zeroOutAllowed(context)) return Outcome::accept();
  if (!context.checkBatchStock) throw std::logic_error("The result-line rules need the batch-stock check.");
  QString shown = typed;
  // An empty refusal means the batch is accepted. shown starts as the typed text, so it stays that
  // way unless the check replaces it.
  const QString refusal = context.checkBatchStock(typed, shown);
  if (!refusal.isEmpty()) return Outcome::refuse(refusal);
  // The list was shown anew: the cell keeps what the list now holds there,
  // so that the typed text is not written over another line's batch.
  newValue = shown;
  return Outcome::accept();
}

// Only the item's tracking switch decides; the typed voucher is not looked at. An empty item code
// has no refusal of its own here and goes through the same lookup as any other.
Outcome inboundVoucherRule(LineCells& line, const RuleContext& context) {
  if (!itemSwitch(context, QStringLiteral("bTrack"), line.cell(kStockItem)))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Split.NotTracked"));
  return Outcome::accept();
}

Outcome freeItemRule(const QString& column, LineCells& line, QVariant& newValue, const RuleContext& context) {
  // cfree10 needs two characters: its last one alone would give 0, which the range check below
  // rejects. The comparison is case-sensitive, so the column must arrive in lower case.
  const QString number = column == QLatin1String("cfree10") ? column.right(2) : column.right(1);
  bool ok = false;
  const int n = number.toInt(&ok);
  if (!ok || n < 1 || n > 10)
    throw std::runtime_error(QStringLiteral("%1 is no free-item column.").arg(column).toStdString());
  const QString item = line.cell(kStockItem);
  db::Recordset rs = boundQuery(
      context.conn, QStringLiteral("select bfree%1,bconfigfree%1 from Inventory  where cinvcode = ?").arg(n), {item});
  // A missing item throws here for every form; missingItemRefuses is not consulted.
  if (rs.Eof()) throw std::runtime_error(QStringLiteral("The item %1 is not in the account.").arg(item).toStdString());
  if (!values::toBool(rs.Fields(QStringLiteral("bfree%1").arg(n)).Value()))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.NoFreeItem").arg(number), 0);
  if (values::toBool(rs.Fields(QStringLiteral("bconfigfree%1").arg(n)).Value()))
    return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.StructuralFreeItem").arg(number), 0);
  // A column without a userdef row, or with a Null barchive, counts as not archived.
  db::Recordset flag = boundQuery(
      context.conn,
      QStringLiteral("select isnull(barchive,0) as barv  from userdef  with (nolock) where cdicdbname =?"), {column});
  bool archived = !flag.Eof() && values::toBool(flag.Fields(QStringLiteral("barv")).Value());
  if (!context.makeDefPro) throw std::logic_error("The result-line rules need the free-item service.");
  const std::shared_ptr<hostapi::DefPro> service = context.makeDefPro();
  if (!service) throw std::runtime_error("The free-item service cannot be created.");
  QString value = values::text(newValue);
  int result = 0;
  if (service->Init(false, context.connectionText, context.userId))
    result = service->ValidateFreeArEx(item, QString(), column, value, archived);
  // Only a negative result refuses; zero and positive results both go on to the write.
  if (result < 0) return Outcome::refuse(ClerkText("Wareside.Issuedesk.Line.FreeItemFailed"), 0);
  newValue = value;
  // The cell and the caller's value both take the text as it stands after the service call, so
  // they cannot differ.
  line.setCell(column, value);
  return Outcome::accept();
}

}  // namespace issuedesk::resultlines
