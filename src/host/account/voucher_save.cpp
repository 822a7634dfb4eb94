/*
 * Saves a material-out voucher and marks a saved one as audited. saveMaterialOut reads the
 * request's head and lines, checks items, component lines, stock and limits, fills the recordsets
 * in memory, and only then takes a number and writes rows, stock and issued quantities. A broken
 * rule travels as a thrown Refusal, whose text becomes the caller's error; database errors pass
 * through. Helpers in the inner namespace read documents, cache items and map document columns to
 * table columns; ColumnMap must be loaded before a save, since unmapped columns are skipped.
 */
#include "host/account/voucher_save.h"
#include "host/account/voucher_save_rows.h"

#include "common/listdoc/listdoc.h"
#include "host/account/sql_util.h"
#include "host/account/voucher_stock_check.h"
#include "host/services/voucher_numbering.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace host::vouchersave {
// Shared with the transfer save (voucher_save_rows.h).
namespace rows {

using listdoc::ListDoc;

constexpr char kMaterialOutCard[] = "0412";

// Quantities are compared at the six places the stock tables keep.
double six(double x) { return values::roundHalfEven(x, 6); }

// A missing column and an empty one both come back as empty text, so callers cannot tell them
// apart.
QString text(const xml::Node& row, const char* column) {
  return ListDoc::value(row, QLatin1String(column)).value_or(QString());
}

xml::Node headRow(const xml::DomDocument& head) {
  const xml::Node row = head.selectSingleNode(QStringLiteral("//z:row"));
  if (row.isNull()) throw Refusal{QStringLiteral("The voucher has no head row.")};
  return row;
}

QDateTime voucherDate(const xml::Node& head, const char* column) {
  const QString dateText = text(head, column).trimmed();
  if (dateText.isEmpty()) throw Refusal{QStringLiteral("The voucher has no date.")};
  const QDateTime date = values::dateTimeFromText(dateText);
  if (!date.isValid()) throw Refusal{QStringLiteral("The voucher date \"%1\" is not a date.").arg(dateText)};
  return date;
}

// The value of an option of the account (cValue, else cDefault), false when
// it is missing or no Boolean.
bool option(db::Connection& c, const QString& system, const QString& name) {
  // A null and an empty cValue both fall back to cDefault. If that is null too the result is empty
  // text, so a null result here means that the option has no row.
  const QVariant v =
      sql::scalar(c,
                  QStringLiteral("select case when isnull(cValue, N'') = N'' then isnull(cDefault, N'') else cValue end "
                                 "from accinformation where cSysID = @sys and cName = @name"),
                  {{QStringLiteral("@sys"), system}, {QStringLiteral("@name"), name}});
  if (v.isNull()) return false;
  try {
    return values::toBool(v.toString());
  } catch (const values::Error&) {
    return false;
  }
}

// A row version as the list documents carry it: bytes as hex digits.
QString rowVersionText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QByteArray) return QString::fromLatin1(v.toByteArray().toHex());
  return v.toString();
}

std::optional<qlonglong> wholeNumber(const QString& value) {
  bool ok = false;
  const qlonglong id = value.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

// Each code is looked up once per items table, and a code that is not found is cached as well, as
// an empty optional. The Refusal for it carries no text, because the line number is known only to
// the caller, which must catch it and word the message.
Item readItem(db::Connection& c, QHash<QString, std::optional<Item>>& items, const QString& code) {
  auto it = items.constFind(code);
  if (it == items.constEnd()) {
    const auto rows =
        sql::rows(c,
                  QStringLiteral("select cInvName, isnull(cSRPolicy, N''), isnull(bspecialorder, 0), "
                                 "isnull(iTopSum, 0), isnull(iLowSum, 0) from Inventory where cInvCode = @inv"),
                  {{QStringLiteral("@inv"), code}});
    std::optional<Item> item;
    if (!rows.empty()) {
      item = Item{};
      item->name = rows[0][0].toString();
      // Both conditions are needed: the policy LP and a special-order flag other than 0. Only for
      // such items does the demand become part of the stock key.
      item->heldPerDemand = rows[0][1].toString().compare(QLatin1String("LP"), Qt::CaseInsensitive) == 0 &&
                            rows[0][2].toDouble() != 0;
      item->top = rows[0][3].toDouble();
      item->low = rows[0][4].toDouble();
    }
    it = items.insert(code, item);
  }
  if (!*it) throw Refusal{QString()};
  return **it;
}

// The component line a voucher line issues against: the production
// allocation line (impoids) or the outsourcing material line (iomomid).
void readComponent(const xml::Node& row, Line& line) {
  const QString allocation = text(row, "impoids").trimmed();
  const QString material = text(row, "iomomid").trimmed();
  // If a line carries both ids, the production allocation wins and the outsourcing id is ignored.
  // A line with neither keeps its component kind unchanged and is not checked or updated later.
  const QString id = !allocation.isEmpty() ? allocation : material;
  if (id.isEmpty()) return;
  const std::optional<qlonglong> n = wholeNumber(id);
  if (!n)
    throw Refusal{QStringLiteral("Line %1: the component line \"%2\" is not a whole number.").arg(line.number).arg(id)};
  line.component = !allocation.isEmpty() ? Component::Production : Component::Outsourcing;
  line.componentId = *n;
}

// The row versions of a voucher's component lines, by id, read in one
// query per kind of line (a line whose component line is gone has none).
struct ComponentVersions {
  // Two tables, because the ids come from two database tables and the same number can occur in
  // both.
  QHash<qlonglong, QVariant> production, outsourcing;
};

ComponentVersions readComponentVersions(db::Connection& c, const std::vector<Line>& lines) {
  ComponentVersions versions;
  for (const bool production : {true, false}) {
    const Component kind = production ? Component::Production : Component::Outsourcing;
    std::vector<qlonglong> ids;
    QSet<qlonglong> seen;
    for (const Line& line : lines) {
      // Several voucher lines may issue against one component line; its id is asked for once.
      if (line.component != kind || seen.contains(line.componentId)) continue;
      seen.insert(line.componentId);
      ids.push_back(line.componentId);
    }
    const QString select = production ? QStringLiteral("select AllocateId, Kots from mom_moallocate where AllocateId in (%1)")
                                      : QStringLiteral("select MOMaterialsID, kots from OM_MOMaterials where MOMaterialsID in (%1)");
    QHash<qlonglong, QVariant>& found = production ? versions.production : versions.outsourcing;
    // Some hundreds of ids a query, well inside every engine's count of parameters.
    constexpr std::size_t kIdsPerQuery = 500;
    // 1200 ids make three queries of 500, 500 and 200. The marks restart at @id0 in each, so they
    // match that query's own arguments.
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
      sql::Args args;
      QStringList marks;
      for (std::size_t i = from; i < std::min(ids.size(), from + kIdsPerQuery); ++i) {
        const QString mark = QStringLiteral("@id%1").arg(i - from);
        marks << mark;
        args.push_back({mark, ids[i]});
      }
      for (const auto& row : sql::rows(c, select.arg(marks.join(QStringLiteral(", "))), args))
        found.insert(row[0].toLongLong(), row[1]);
    }
  }
  return versions;
}

// Refuses a line whose component line is gone or, when the line carries the
// row version the list read, was changed since.
void checkComponent(const ComponentVersions& versions, const Line& line) {
  if (line.component == Component::None) return;
  const bool production = line.component == Component::Production;
  const QHash<qlonglong, QVariant>& found = production ? versions.production : versions.outsourcing;
  const auto version = found.constFind(line.componentId);
  // An id that the queries did not return has no entry, which is how a deleted component line
  // shows. An existing line with a null version does have an entry.
  if (version == found.constEnd())
    throw Refusal{QStringLiteral("Line %1: the %2 component line %3 does not exist.")
                      .arg(line.number)
                      .arg(production ? QStringLiteral("production") : QStringLiteral("outsourcing"))
                      .arg(line.componentId)};
  // Without a listed version only the existence of the component line is checked.
  const QString listed = text(line.row, "corkots").trimmed();
  if (listed.isEmpty()) return;
  // The hex digits made here are lower case, while the document may carry upper case.
  if (listed.compare(rowVersionText(*version), Qt::CaseInsensitive) != 0)
    throw Refusal{QStringLiteral("Line %1: the component line %2 was changed by someone else since it was listed; "
                                 "list the orders again.")
                      .arg(line.number)
                      .arg(line.componentId)};
}

// Queries for this one line alone. For a whole voucher, read the versions once and use the other
// overload, as saveMaterialOut does.
void checkComponent(db::Connection& c, const Line& line) {
  if (line.component == Component::None) return;
  checkComponent(readComponentVersions(c, {line}), line);
}

bool isTextType(db::DataType type) {
  switch (type) {
    case db::DataType::BSTR:
    case db::DataType::Char:
    case db::DataType::WChar:
    case db::DataType::VarChar:
    case db::DataType::LongVarChar:
    case db::DataType::VarWChar:
    case db::DataType::LongVarWChar: return true;
    default: return false;
  }
}

// Writes a document value into the current record's column; an empty text
// in a column that holds no text is null. A value the column cannot hold is
// a refusal naming it.
void setColumn(db::Recordset& rs, const QString& column, const QString& value, const QString& where) {
  db::Field field = rs.Fields(column);
  try {
    // Empty text cannot be stored as a number or a date, so it becomes null there; a text column
    // keeps the empty text.
    if (value.isEmpty() && !isTextType(field.Type())) field.setValue(QVariant());
    else field.setValue(value);
  } catch (const db::Error&) {
    throw Refusal{QStringLiteral("%1: the value \"%2\" does not fit the column %3.").arg(where, value, column)};
  }
}

// Document columns the save fills itself: ids, row numbers, the number, the
// voucher type and the audit.
const QSet<QString> kOwnHeadColumns{QStringLiteral("id"), QStringLiteral("ccode"), QStringLiteral("cvouchtype"),
                                    QStringLiteral("chandler"), QStringLiteral("dveridate"),
                                    QStringLiteral("iswfcontrolled")};
const QSet<QString> kOwnLineColumns{QStringLiteral("autoid"), QStringLiteral("id"), QStringLiteral("irowno")};
// Line columns that a red voucher holds negative.
const QSet<QString> kSignedLineColumns{QStringLiteral("iquantity"), QStringLiteral("inum"), QStringLiteral("iprice")};

// Copies the row's columns that the map knows into the current record. Names are compared in lower
// case, so the keys of map and own must be lower case too; the map's values carry the table's
// spelling.
void fillRow(db::Recordset& rs, const xml::Node& row, const QHash<QString, QString>& map, const QSet<QString>& own,
             const QString& where, bool negate) {
  for (const xml::Attribute& a : ListDoc::columnValues(row)) {
    const QString name = a.name.toLower();
    if (own.contains(name)) continue;
    const auto target = map.constFind(name);
    if (target == map.constEnd()) continue;  // a document column the table does not keep
    QString value = a.value;
    if (negate && kSignedLineColumns.contains(name)) {
      // The sign is forced, not flipped: both 5 and -5 become -5. A value that is not a number is
      // left as it stands, and setColumn decides whether it fits.
      if (const std::optional<double> n = values::toNumber(value)) value = numberText(-std::fabs(*n));
    }
    setColumn(rs, *target, value, where);
  }
}

QStringList columnsOf(db::Connection& c, const QString& source) {
  db::Recordset rs;
  // The condition is never true, so no rows are read, but the recordset still describes the
  // columns.
  rs.Open(QStringLiteral("select * from %1 where 1=2").arg(source), c);
  QStringList names;
  const db::FieldCollection fields = rs.Fields();
  for (int i = 0; i < fields.Count(); ++i) names << fields.Item(i).Name();
  return names;
}

// Keeps only names that both the view and the table have, compared without regard to case. A view
// column that is merely joined in from elsewhere thus drops out and is never written.
QHash<QString, QString> mapColumns(db::Connection& c, const QString& view, const QString& table) {
  QHash<QString, QString> tableColumns;
  for (const QString& name : columnsOf(c, table)) tableColumns.insert(name.toLower(), name);
  QHash<QString, QString> map;
  for (const QString& name : columnsOf(c, view)) {
    const auto it = tableColumns.constFind(name.toLower());
    if (it != tableColumns.constEnd()) map.insert(name.toLower(), *it);
  }
  return map;
}

}  // namespace rows

using namespace rows;

void ColumnMap::load(db::Connection& c) {
  // The column names are read once per ColumnMap. The flag is set last, so a load that failed
  // midway is done again on the next call.
  if (loaded) return;
  head = mapColumns(c, QStringLiteral("RecordOutQ"), QStringLiteral("rdrecord11"));
  line = mapColumns(c, QStringLiteral("recordoutsq"), QStringLiteral("rdrecords11"));
  loaded = true;
}

// The result needs all outputs to be read. True means saved with nothing to report. False with an
// error means refused. False without an error means that the check document has lines: if
// voucherId is set the voucher was saved all the same, if it is empty nothing was written. No
// transaction is begun or ended here, so undoing the writes after a late failure is up to the
// caller.
bool saveMaterialOut(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error,
                     QString& voucherId, xml::DomDocument& check) {
  error.clear();
  voucherId.clear();
  // Written before the first check, so that a refusal does not leave the lines of an earlier save
  // in the document.
  writeCheckDocument(check, false, {}, {});
  try {
    // Head: date and warehouse.
    const xml::Node head = headRow(*request.head);
    const QDateTime date = voucherDate(head, "ddate");
    const QString warehouse = text(head, "cwhcode").trimmed();
    if (warehouse.isEmpty()) throw Refusal{QStringLiteral("The voucher has no warehouse.")};

    // Lines: item, quantity, stock key and component line.
    const xml::NodeList rows = request.body->selectNodes(QStringLiteral("//z:row"));
    if (rows.isEmpty()) throw Refusal{QStringLiteral("The voucher has no lines.")};
    QHash<QString, std::optional<Item>> items;
    std::vector<Line> lines;
    lines.reserve(rows.length());
    for (int i = 0; i < rows.length(); ++i) {
      Line line;
      line.number = i + 1;
      line.row = rows.item(i);
      const QString code = text(line.row, "cinvcode");
      if (code.isEmpty()) throw Refusal{QStringLiteral("Line %1 has no item.").arg(line.number)};
      Item item;
      // readItem's refusal has no text; here it gets the line number and the code.
      try {
        item = readItem(c, items, code);
      } catch (const Refusal&) {
        throw Refusal{QStringLiteral("Line %1: the item \"%2\" does not exist.").arg(line.number).arg(code)};
      }
      line.quantityText = text(line.row, "iquantity");
      const std::optional<double> quantity = values::toNumber(line.quantityText);
      if (!quantity)
        throw Refusal{
            QStringLiteral("Line %1: the quantity \"%2\" is not a number.").arg(line.number).arg(line.quantityText)};
      line.quantity = *quantity;
      // A missing or unreadable piece count is taken as 0, unlike the quantity, which must be a
      // number.
      line.pieces = values::toNumber(text(line.row, "inum")).value_or(0);
      line.key.item = code;
      line.key.warehouse = warehouse;
      // The document counts from cfree1 to cfree10, the array from 0 to 9.
      for (int f = 0; f < 10; ++f)
        line.key.frees[f] = text(line.row, QStringLiteral("cfree%1").arg(f + 1).toLatin1().constData());
      line.key.batch = text(line.row, "cbatch");
      line.key.vendor = text(line.row, "cvmivencode");
      // Other items leave the demand out of the key, so their lines share one stock whatever
      // demand they name.
      if (item.heldPerDemand) {
        line.key.demandType = static_cast<int>(values::toNumber(text(line.row, "isotype")).value_or(0));
        line.key.demandId = text(line.row, "isodid");
      }
      readComponent(line.row, line);
      lines.push_back(std::move(line));
    }
    // All versions are read before the first check, and the checks then run in line order, so the
    // refusal names the first bad line.
    const ComponentVersions versions = readComponentVersions(c, lines);
    for (const Line& line : lines) checkComponent(versions, line);

    // What the voucher takes from each stock key.
    struct KeyTotal {
      StockKey key;
      double quantity = 0;
      double pieces = 0;
    };
    std::map<QString, KeyTotal> keys;
    for (const Line& line : lines) {
      // Lines with the same key are added up, because each could fit the stock alone while
      // together they do not: 4 and 3 against 5 available are 7 and fall short.
      KeyTotal& total = keys[line.key.text()];
      total.key = line.key;
      total.quantity += line.quantity;
      total.pieces += line.pieces;
    }

    // Stock checks: a red voucher brings stock back and is not checked.
    std::vector<ShortLine> shortLines;
    std::vector<LimitLine> limitLines;
    // Set when a shortage forbids the save altogether; other shortages and limits are only
    // reported after it.
    bool okOnly = false;
    if (request.checkStock && !request.red) {
      const bool zeroOutAllowed = option(c, QStringLiteral("ST"), QStringLiteral("bAllowZeroOut"));
      std::map<QString, StockFigures> shortKeys;
      for (const auto& [name, total] : keys) {
        const StockFigures figures = readStock(c, total.key);
        // Rounding keeps tiny floating-point remainders from counting as a shortage: a sum of 0.1
        // and 0.2 equals 0.3 here. A total of 0 or less takes nothing and cannot be short.
        if (total.quantity <= 0 || six(total.quantity) <= six(figures.available)) continue;
        shortKeys.emplace(name, figures);
        // With 5 wanted and 3 available, 8 on hand gives only a report, while 4 on hand blocks the
        // save unless the option allows going below zero.
        if (!zeroOutAllowed && six(total.quantity) > six(figures.onHand)) okOnly = true;
      }
      for (const Line& line : lines) {
        // Every line of a short key is reported, not just the one that goes over, and each carries
        // the totals of the whole key.
        const auto it = shortKeys.find(line.key.text());
        if (it == shortKeys.end()) continue;
        const KeyTotal& total = keys[it->first];
        ShortLine s;
        s.item = line.key.item;
        // The lookup cannot be empty: a line gets this far only after readItem found its item.
        s.itemName = (*items.value(line.key.item)).name;
        s.inboundCode = text(line.row, "cinvouchcode");
        s.vendor = line.key.vendor;
        s.batch = line.key.batch;
        s.frees = line.key.frees;
        s.quantityText = line.quantityText;
        s.piecesText = text(line.row, "inum");
        s.rateText = text(line.row, "iinvexchrate");
        s.stock = it->second;
        s.keyQuantity = total.quantity;
        s.keyPieces = total.pieces;
        shortLines.push_back(std::move(s));
      }
    }
    if (request.checkLimits && !request.red) {
      const bool byWarehouse = option(c, QStringLiteral("ST"), QStringLiteral("bTopLowByWh"));
      QHash<QString, double> taken;
      // Limits belong to the item, so the quantities of all its lines count together, across
      // batches and other parts of the stock key.
      for (const Line& line : lines) taken[line.key.item] += line.quantity;
      QHash<QString, std::optional<LimitLine>> beyond;
      for (const Line& line : lines) {
        const QString& code = line.key.item;
        // The outcome is kept per item, also when it is within its limits, so the item's stock is
        // read only once.
        if (!beyond.contains(code)) {
          const Item item = *items.value(code);
          std::optional<LimitLine> limit;
          if (item.top > 0 || item.low > 0) {
            // This must run before moveStock, since the voucher's own quantity is subtracted
            // below. With 20 in stock, 12 taken and a low limit of 10, 8 remain and the item is
            // reported.
            const double now = readItemStock(c, code, byWarehouse ? warehouse : QString());
            const double after = now - taken.value(code);
            // A limit of 0 counts as not set. The top limit can still be exceeded after an issue,
            // if the stock was far above it before.
            if ((item.low > 0 && six(after) < six(item.low)) || (item.top > 0 && six(after) > six(item.top)))
              limit = LimitLine{code, item.name, QString(), now, item.top, item.low, after};
          }
          beyond.insert(code, limit);
        }
        // The figures are the item's, but each line gets its own row with its own quantity.
        if (const std::optional<LimitLine> limit = beyond.value(code)) {
          LimitLine row = *limit;
          row.quantityText = line.quantityText;
          limitLines.push_back(std::move(row));
        }
      }
    }
    // Nothing has been written yet and voucherId is still empty, which tells the caller that the
    // voucher was not saved.
    if (okOnly) {
      writeCheckDocument(check, true, shortLines, limitLines);
      return false;
    }

    // The voucher's rows, filled before anything is written, so that a value
    // a column refuses writes nothing.
    db::Recordset headRs;
    // Opened on no rows, only to get the table's columns. With batch locking, Update keeps a row
    // in memory and UpdateBatch sends it to the database.
    headRs.Open(QStringLiteral("select * from rdrecord11 where 1=2"), c, db::adOpenStatic, db::adLockBatchOptimistic);
    headRs.AddNew();
    fillRow(headRs, head, columns.head, kOwnHeadColumns, QStringLiteral("The voucher head"), false);
    headRs.Fields(QStringLiteral("cVouchType")).setValue(QStringLiteral("11"));
    // The proposal must fit the number's column before a number is taken.
    const QString proposal = text(head, "ccode");
    setColumn(headRs, QStringLiteral("cCode"), proposal, QStringLiteral("The voucher head"));
    headRs.Fields(QStringLiteral("iswfcontrolled"))
        .setValue(option(c, QStringLiteral("ST"), QStringLiteral("bMaterialOutWorkflow")) ? 1 : 0);
    db::Recordset lineRs;
    lineRs.Open(QStringLiteral("select * from rdrecords11 where 1=2"), c, db::adOpenStatic, db::adLockBatchOptimistic);
    for (const Line& line : lines) {
      lineRs.AddNew();
      fillRow(lineRs, line.row, columns.line, kOwnLineColumns, QStringLiteral("Line %1").arg(line.number), request.red);
      lineRs.Fields(QStringLiteral("iRowNo")).setValue(line.number);
      // The head has no id yet; this 0 is replaced before the lines are sent.
      lineRs.Fields(QStringLiteral("ID")).setValue(0);
      lineRs.Update();
    }

    // Written from here on: number, head, lines, stock, issued quantities.
    const QString code = takeVoucherCode(c, QString::fromLatin1(kMaterialOutCard), proposal, date.date());
    // Replaces the proposal, which stood in the column only to be tested; the number taken may
    // differ from it.
    headRs.Fields(QStringLiteral("cCode")).setValue(code);
    headRs.Update();
    headRs.UpdateBatch();
    // The save never sets the head's ID itself, so it can be read only after the batch has gone to
    // the database.
    const QVariant id = headRs.Fields(QStringLiteral("ID")).Value();
    // Runs before the lines' UpdateBatch, so no line reaches the table with the 0 in place of its
    // head's id.
    for (lineRs.MoveFirst(); !lineRs.Eof(); lineRs.MoveNext()) {
      lineRs.Fields(QStringLiteral("ID")).setValue(id);
      lineRs.Update();
    }
    lineRs.UpdateBatch();

    // An issue lowers stock and a red voucher raises it. A red total of 5 or -5 moves +5, because
    // its sign is dropped first; an ordinary total of 5 moves -5.
    const double sign = request.red ? 1 : -1;
    for (const auto& [name, total] : keys) {
      const double quantity = request.red ? std::fabs(total.quantity) : total.quantity;
      const double pieces = request.red ? std::fabs(total.pieces) : total.pieces;
      moveStock(c, total.key, sign * quantity, sign * pieces);
    }
    for (const Line& line : lines) {
      if (line.component == Component::None) continue;
      // The opposite direction to the stock: an issue raises the issued quantity and a red line
      // lowers it. From 8 issued, a red line of 3 or -3 leaves 5.
      const double quantity = request.red ? -std::fabs(line.quantity) : line.quantity;
      const double pieces = request.red ? -std::fabs(line.pieces) : line.pieces;
      if (line.component == Component::Production)
        sql::exec(c,
                  QStringLiteral("update mom_moallocate set IssQty = isnull(IssQty, 0) + @qty where AllocateId = @id"),
                  {{QStringLiteral("@qty"), quantity}, {QStringLiteral("@id"), line.componentId}});
      else
        sql::exec(c,
                  QStringLiteral("update OM_MOMaterials set iSendQTY = isnull(iSendQTY, 0) + @qty, "
                                 "iSendNum = isnull(iSendNum, 0) + @num where MOMaterialsID = @id"),
                  {{QStringLiteral("@qty"), quantity}, {QStringLiteral("@num"), pieces},
                   {QStringLiteral("@id"), line.componentId}});
    }

    // Set only after the last write, so an id in the output means that every step was done.
    voucherId = id.toString();
    // The shortages and limits found earlier did not stop the save, yet the result is false, so
    // that the caller looks at the check document.
    if (shortLines.empty() && limitLines.empty()) return true;
    writeCheckDocument(check, false, shortLines, limitLines);
    return false;
  } catch (const Refusal& refusal) {
    error = refusal.text;
    voucherId.clear();
    return false;
  }
}

// Marks the voucher by writing handler and date. It refuses an id that is not a whole number, one
// without a row, and a voucher that already has a handler. Stock is not touched, as the save has
// already moved it.
bool auditMaterialOut(db::Connection& c, const QString& voucherId, const QString& handler, const QDate& date,
                      QString& error) {
  error.clear();
  const std::optional<qlonglong> id = wholeNumber(voucherId);
  if (!id) {
    error = QStringLiteral("There is no material-out voucher \"%1\".").arg(voucherId);
    return false;
  }
  const auto rows = sql::rows(c, QStringLiteral("select isnull(cHandler, N'') from rdrecord11 where ID = @id"),
                              {{QStringLiteral("@id"), *id}});
  if (rows.empty()) {
    error = QStringLiteral("There is no material-out voucher \"%1\".").arg(voucherId);
    return false;
  }
  // A null and an empty cHandler both mean not audited, so the handler written below must not be
  // empty if the mark is to hold.
  if (!rows[0][0].toString().isEmpty()) {
    error = QStringLiteral("The material-out voucher \"%1\" is already audited.").arg(voucherId);
    return false;
  }
  sql::exec(c, QStringLiteral("update rdrecord11 set cHandler = @handler, dVeriDate = @date where ID = @id"),
            {{QStringLiteral("@handler"), handler}, {QStringLiteral("@date"), date.startOfDay()},
             {QStringLiteral("@id"), *id}});
  return true;
}

}  // namespace host::vouchersave
