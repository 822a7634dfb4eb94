#include "host/services/voucherco/voucher_stock_check.h"

#include "host/db/account/sql_util.h"
#include "host/services/core/text_service.h"
#include "platform/db/errors.h"
#include "platform/sqlite/sqlite_statement.h"
#include "platform/values/account_text.h"
#include "platform/values/format.h"
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <QRegularExpression>
#include <algorithm>

namespace host::vouchersave {
namespace {

double number(const QVariant& v) {
  if (v.isNull()) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : 0;
}

// The condition naming one key's rows, and its arguments.
const QString kKeyCondition = QStringLiteral(
    "cWhCode = @wh and cInvCode = @inv and cFree1 = @f1 and cFree2 = @f2 and cFree3 = @f3 and cFree4 = @f4 "
    "and cFree5 = @f5 and cFree6 = @f6 and cFree7 = @f7 and cFree8 = @f8 and cFree9 = @f9 and cFree10 = @f10 "
    "and cBatch = @batch and cvmivencode = @vendor and isotype = @sotype and isodid = @sodid");

// The same condition over key number `n`'s arguments (keyArgsOf), for a
// statement that names several keys.
QString keyCondition(std::size_t n) {
  QString condition = kKeyCondition;
  static const QRegularExpression marker(QStringLiteral("@([a-z0-9]+)"));
  return condition.replace(marker, QStringLiteral("@k%1_\\1").arg(n));
}

// The names of key number `n`'s arguments, in the order addKeyArgs binds them.
QStringList makeKeyArgNames(std::size_t n) {
  const QString prefix = QStringLiteral("@k%1_").arg(n);
  QStringList names{prefix + QStringLiteral("wh"), prefix + QStringLiteral("inv")};
  for (int i = 0; i < 10; ++i) names << values::numbered(QString(prefix + u'f'), i + 1);
  names << prefix + QStringLiteral("batch") << prefix + QStringLiteral("vendor") << prefix + QStringLiteral("sotype")
        << prefix + QStringLiteral("sodid");
  return names;
}

// The names of key number `n`'s arguments, in the order addKeyArgs binds
// them; those of key 0 (the source key of a new stock row) made once.
const QStringList& keyArgNames(std::size_t n) {
  static const QStringList first = makeKeyArgNames(0);
  if (n == 0) return first;
  thread_local QStringList other;
  other = makeKeyArgNames(n);
  return other;
}

void addKeyArgs(sql::Args& args, const StockKey& key, std::size_t n) {
  const QStringList& names = keyArgNames(n);
  args.push_back({names[0], key.warehouse});
  args.push_back({names[1], key.item});
  for (int i = 0; i < 10; ++i) args.push_back({names[2 + i], key.frees[i]});
  args.push_back({names[12], key.batch});
  args.push_back({names[13], key.vendor});
  args.push_back({names[14], key.demandType});
  args.push_back({names[15], key.demandId});
}

// A stock row's figures: on hand and available, in quantity and pieces. A
// pegged lock has already left iQuantity (it sits in ipeqty), so the
// available figure does not take it off again.
const QString kFigures = QStringLiteral(
    "isnull(iQuantity, 0), isnull(iNum, 0), "
    "isnull(iQuantity, 0) - isnull(fStopQuantity, 0) "
    "- isnull(fOutQuantity, 0) - isnull(fTransOutQuantity, 0), "
    "isnull(iNum, 0) - isnull(fStopNum, 0) "
    "- isnull(fOutNum, 0) - isnull(fTransOutNum, 0)");

void addFigures(StockFigures& f, const std::vector<QVariant>& row, std::size_t from) {
  f.onHand += number(row[from]);
  f.onHandPieces += number(row[from + 1]);
  f.available += number(row[from + 2]);
  f.availablePieces += number(row[from + 3]);
  ++f.rows;
}

sql::Args keyArgs(const StockKey& key) {
  sql::Args args{{QStringLiteral("@wh"), key.warehouse}, {QStringLiteral("@inv"), key.item}};
  for (int i = 0; i < 10; ++i) args.push_back({values::numbered(u"@f", i + 1), key.frees[i]});
  args.push_back({QStringLiteral("@batch"), key.batch});
  args.push_back({QStringLiteral("@vendor"), key.vendor});
  args.push_back({QStringLiteral("@sotype"), key.demandType});
  args.push_back({QStringLiteral("@sodid"), key.demandId});
  return args;
}

// The stock item of an item with its free items: the one its other stock
// rows carry, else a new one.
int stockItemId(db::Connection& c, const StockKey& key) {
  sql::Args args{{QStringLiteral("@inv"), key.item}};
  for (int i = 0; i < 10; ++i) args.push_back({values::numbered(u"@f", i + 1), key.frees[i]});
  const QVariant known = sql::scalar(
      c,
      QStringLiteral("select max(ItemId) from CurrentStock where cInvCode = @inv and cFree1 = @f1 and cFree2 = @f2 "
                     "and cFree3 = @f3 and cFree4 = @f4 and cFree5 = @f5 and cFree6 = @f6 and cFree7 = @f7 "
                     "and cFree8 = @f8 and cFree9 = @f9 and cFree10 = @f10"),
      args);
  if (!known.isNull()) return known.toInt();
  return sql::scalar(c, QStringLiteral("select isnull(max(ItemId), 0) + 1 from CurrentStock")).toInt();
}

// The columns of a zeroout row, in the order the rows carry them, with the
// captions the check dialog shows over them.
struct Column {
  const char* name;
  const char* captionKey;  // below Wareside.Host.Voucher.Short.; "Free" takes the free item's number
};
constexpr Column kShortColumns[] = {{"cinvcode", "Item"},
                                    {"cinvname", "ItemName"},
                                    {"cinvouchcode", "Receipt"},
                                    {"cvmivencode", "Vendor"},
                                    {"cbatch", "Batch"},
                                    {"cfree1", "Free"},
                                    {"cfree2", "Free"},
                                    {"cfree3", "Free"},
                                    {"cfree4", "Free"},
                                    {"cfree5", "Free"},
                                    {"cfree6", "Free"},
                                    {"cfree7", "Free"},
                                    {"cfree8", "Free"},
                                    {"cfree9", "Free"},
                                    {"cfree10", "Free"},
                                    {"iquantity", "Quantity"},
                                    {"icurquantity", "OnHand"},
                                    {"iavaquantity", "Available"},
                                    {"iforquantity", "AvailableAfter"},
                                    {"inum", "Pieces"},
                                    {"icurnum", "OnHandPieces"},
                                    {"iavanum", "AvailablePieces"},
                                    {"ifornum", "AvailablePiecesAfter"},
                                    {"iinvexchrate", "Rate"}};

}  // namespace

QString StockKey::text() const {
  // A separator no code holds keeps "a"+"bc" apart from "ab"+"c". Made for
  // every line a save reads: written in one text, without a list of parts.
  // The codes as the account compares them: two lines spelling one stock
  // row's batch or item otherwise take from that one row, and are summed.
  const QChar separator(0x1f);
  const QString type = QString::number(demandType);
  qsizetype length = item.size() + warehouse.size() + batch.size() + vendor.size() + type.size() + demandId.size() + 15;
  for (const QString& f : frees) length += f.size();
  QString key;
  key.reserve(length);
  key.append(values::accountTextKey(item))
      .append(separator)
      .append(values::accountTextKey(warehouse))
      .append(separator);
  key.append(values::accountTextKey(batch)).append(separator).append(values::accountTextKey(vendor)).append(separator);
  key.append(type).append(separator).append(values::accountTextKey(demandId));
  for (const QString& f : frees) key.append(separator).append(values::accountTextKey(f));
  return key;
}

StockFigures lockStock(db::Connection& c, const StockKey& key) { return lockStocks(c, {key}).front(); }

std::vector<StockFigures> lockStocks(db::Connection& c, const std::vector<StockKey>& keys) {
  std::vector<StockFigures> figures(keys.size());
  // A statement a key, in key order, each key's rows by AutoID: one text
  // serves every key. A statement naming several keys repeats each key's
  // condition and makes a text for each count of keys, and the first
  // translation and plan of such texts on a run's connection cost more than
  // the statements they spare.
  static const QString kStatement =
      QStringLiteral("select %1 from CurrentStock with (updlock) where %2 order by AutoID")
          .arg(kFigures, kKeyCondition);
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (const auto& row : sql::rows(c, kStatement, keyArgs(keys[i]))) addFigures(figures[i], row, 0);
  return figures;
}

std::size_t heldStockKey(db::Connection& c, const std::vector<StockKey>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    try {
      sql::rows(c, QStringLiteral("select AutoID from CurrentStock with (updlock, nowait) where ") + kKeyCondition,
                keyArgs(keys[i]));
    } catch (const db::Error& e) {
      if (db::isLockTimeout(e)) return i;
      throw;
    }
  }
  return 0;
}

double readItemStock(db::Connection& c, const QString& item, const QString& warehouse) {
  if (warehouse.isEmpty())
    return number(
        sql::scalar(c, QStringLiteral("select sum(isnull(iQuantity, 0)) from CurrentStock where cInvCode = @inv"),
                    {{QStringLiteral("@inv"), item}}));
  return number(sql::scalar(
      c, QStringLiteral("select sum(isnull(iQuantity, 0)) from CurrentStock where cInvCode = @inv and cWhCode = @wh"),
      {{QStringLiteral("@inv"), item}, {QStringLiteral("@wh"), warehouse}}));
}

namespace {

// Adds @qty and @num of `args` (which bind the key) to the key's stock row
// in one relative update; the rows changed (0 when the key has none).
long long addToStockRow(db::Connection& c, const sql::Args& args) {
  return sql::exec(c,
                   QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity, 0) + @qty, "
                                  "iNum = isnull(iNum, 0) + @num where ") +
                       kKeyCondition,
                   args);
}

}  // namespace

void moveStock(db::Connection& c, const StockKey& key, double quantity, double pieces) {
  sql::Args args = keyArgs(key);
  args.push_back({QStringLiteral("@qty"), quantity});
  args.push_back({QStringLiteral("@num"), pieces});
  const long long changed = addToStockRow(c, args);
  if (changed > 0) return;
  args.push_back({QStringLiteral("@item"), stockItemId(c, key)});
  sql::exec(c,
            QStringLiteral(
                "insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, cFree2, cFree3, cFree4, "
                "cFree5, cFree6, cFree7, cFree8, cFree9, cFree10, cBatch, cvmivencode, isotype, isodid, "
                "iQuantity, iNum) values (@item, @wh, @inv, @f1, @f2, @f3, @f4, @f5, @f6, @f7, @f8, @f9, @f10, @batch, "
                "@vendor, @sotype, @sodid, @qty, @num)"),
            args);
}

bool moveStockLike(db::Connection& c, const StockKey& key, double quantity, double pieces, const StockKey& source,
                   const DemandIdentity& demand) {
  sql::Args args = keyArgs(key);
  args.push_back({QStringLiteral("@qty"), quantity});
  args.push_back({QStringLiteral("@num"), pieces});
  // A row made before its demand's identity was written gets it now; an
  // identity a row already carries stays as it is.
  QString fill;
  if (!demand.code.isNull()) {
    fill += QStringLiteral(", csocode = case when isnull(csocode, N'') = N'' then @socode else csocode end");
    args.push_back({QStringLiteral("@socode"), demand.code});
  }
  if (!demand.line.isNull()) {
    fill += QStringLiteral(", isoseq = case when isoseq is null then @soseq else isoseq end");
    args.push_back({QStringLiteral("@soseq"), demand.line});
  }
  const long long changed = sql::exec(c,
                                      QStringLiteral("update CurrentStock set iQuantity = isnull(iQuantity, 0) + @qty, "
                                                     "iNum = isnull(iNum, 0) + @num") +
                                          fill + QStringLiteral(" where ") + kKeyCondition,
                                      args);
  if (changed > 0) return true;
  // The new row copies the source row's item and batch data; the key's own
  // values are bound, the source's condition takes the k0_ arguments.
  addKeyArgs(args, source, 0);
  // An identity the demand lacks is written as null, not bound.
  const QString code = demand.code.isNull() ? QStringLiteral("null") : QStringLiteral("@socode");
  const QString line = demand.line.isNull() ? QStringLiteral("null") : QStringLiteral("@soseq");
  const long long made = sql::exec(
      c,
      QStringLiteral(
          "insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, cFree2, cFree3, cFree4, cFree5, "
          "cFree6, cFree7, cFree8, cFree9, cFree10, cBatch, cvmivencode, isotype, isodid, csocode, "
          "isoseq, iQuantity, iNum, dVDate, dMdate, iMassDate, cMassUnit, iExpiratDateCalcu, cExpirationdate, "
          "dExpirationdate, cBatchProperty1, cBatchProperty2, cBatchProperty3, cBatchProperty4, "
          "cBatchProperty5, cBatchProperty6, cBatchProperty7, cBatchProperty8, cBatchProperty9, "
          "cBatchProperty10) "
          "select top 1 ItemId, @wh, @inv, @f1, @f2, @f3, @f4, @f5, @f6, @f7, @f8, @f9, @f10, @batch, "
          "@vendor, @sotype, @sodid, %1, %2, @qty, @num, dVDate, dMdate, iMassDate, cMassUnit, "
          "iExpiratDateCalcu, cExpirationdate, dExpirationdate, cBatchProperty1, cBatchProperty2, "
          "cBatchProperty3, cBatchProperty4, cBatchProperty5, cBatchProperty6, cBatchProperty7, "
          "cBatchProperty8, cBatchProperty9, cBatchProperty10 from CurrentStock where ")
              .arg(code, line) +
          keyCondition(0) + QStringLiteral(" order by AutoID"),
      args);
  return made > 0;
}

void keepStockDates(db::Connection& c, const StockKey& key, const QVariant& made, const QVariant& expiry) {
  if (made.isNull() && expiry.isNull()) return;
  sql::Args args = keyArgs(key);
  args.push_back({QStringLiteral("@made"), made});
  args.push_back({QStringLiteral("@expiry"), expiry});
  sql::exec(c,
            QStringLiteral("update CurrentStock set dMdate = isnull(dMdate, @made), dVDate = isnull(dVDate, @expiry) "
                           "where ") +
                kKeyCondition,
            args);
}

QString numberText(double value) { return values::format(values::roundStored(value), QString()); }

void writeCheckDocument(xml::DomDocument& check, bool okOnly, const std::vector<ShortLine>& shortLines,
                        const std::vector<LimitLine>& limitLines, const QString& languageRegion) {
  check.loadXML(QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data/></xml>"));
  xml::Node data = check.selectSingleNode(QStringLiteral("//rs:data"));

  xml::Node zeroout = data.appendChild(check.createElement(u"zeroout"));
  zeroout.setAttribute(u"okonly", okOnly ? QStringLiteral("1") : QStringLiteral("0"));
  xml::Node caption = zeroout.appendChild(check.createElement(u"zerocaption"));
  const TableTextService& texts = textService();
  for (const Column& column : kShortColumns) {
    QString text = texts.GetResString(QStringLiteral("Wareside.Host.Voucher.Short.") + QLatin1String(column.captionKey),
                                      languageRegion);
    if (qstrcmp(column.captionKey, "Free") == 0) text = text.arg(QLatin1String(column.name).mid(5));
    caption.setAttribute(QLatin1String(column.name), text);
  }
  for (const ShortLine& line : shortLines) {
    xml::Node row = zeroout.appendChild(check.createElement(u"z:row"));
    row.setAttribute(u"cinvcode", line.item);
    row.setAttribute(u"cinvname", line.itemName);
    row.setAttribute(u"cinvouchcode", line.inboundCode);
    row.setAttribute(u"cvmivencode", line.vendor);
    row.setAttribute(u"cbatch", line.batch);
    for (int i = 0; i < 10; ++i) row.setAttribute(values::numbered(u"cfree", i + 1), line.frees[i]);
    row.setAttribute(u"iquantity", line.quantityText);
    row.setAttribute(u"icurquantity", numberText(line.stock.onHand));
    row.setAttribute(u"iavaquantity", numberText(line.stock.available));
    row.setAttribute(u"iforquantity", numberText(line.stock.available - line.keyQuantity));
    row.setAttribute(u"inum", line.piecesText);
    row.setAttribute(u"icurnum", numberText(line.stock.onHandPieces));
    row.setAttribute(u"iavanum", numberText(line.stock.availablePieces));
    row.setAttribute(u"ifornum", numberText(line.stock.availablePieces - line.keyPieces));
    row.setAttribute(u"iinvexchrate", line.rateText);
  }

  xml::Node toplow = data.appendChild(check.createElement(u"toplow"));
  for (const LimitLine& line : limitLines) {
    xml::Node row = toplow.appendChild(check.createElement(u"z:row"));
    row.setAttribute(u"cinvcode", line.item);
    row.setAttribute(u"cinvname", line.itemName);
    row.setAttribute(u"iquantity", line.quantityText);
    row.setAttribute(u"icurquantity", numberText(line.stockNow));
    row.setAttribute(u"topstock", line.top > 0 ? numberText(line.top) : QString());
    row.setAttribute(u"lowstock", line.low > 0 ? numberText(line.low) : QString());
    row.setAttribute(u"moretopstock",
                     line.top > 0 && line.after > line.top ? numberText(line.after - line.top) : QString());
    row.setAttribute(u"lesslowstock",
                     line.low > 0 && line.after < line.low ? numberText(line.low - line.after) : QString());
  }
}

}  // namespace host::vouchersave
