/*
 * Turns the rows of a stock source into other-in vouchers, one per warehouse, in which each source
 * row becomes an in line under one demand and an out line of the same quantity under another.
 * MakeOtherVouch groups the source by warehouse, has BuildOtherInDom fill an empty voucher for
 * each group, and hands head and body as XML to the voucher component. The source recordset is
 * shared state: both methods change its sort and cursor, so their order matters. Failures travel
 * as exceptions up to MakeOtherVouch, which turns them into its error text. Stock rows are held
 * through site_.conn, the connection the voucher is saved on.
 */
#include "common/reservation/lp_voucher_maker.h"

#include "hostapi/host_helper.h"
#include "hostapi/host_objects.h"
#include "hostapi/login.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "platform/com/dictionary.h"
#include "platform/com/object.h"
#include "platform/db/errors.h"
#include "platform/values/account_text.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <stdexcept>

namespace reservation {
namespace {

// A failure of the maker: its text is the clerk's.
struct Failure : std::runtime_error {
  // The text is stored as UTF-8 and read back with fromStdString in MakeOtherVouch, so Chinese
  // messages survive the trip through what().
  explicit Failure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// A source field as text (null: the empty text) and as a number (null or
// no number: 0).
QString textOf(const db::Recordset& rs, const QString& column) { return values::text(rs.Fields(column).Value()); }
double numberOf(const db::Recordset& rs, const QString& column) {
  const QVariant v = rs.Fields(column).Value();
  if (v.isNull()) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : values::toNumber(v.toString()).value_or(0);
}

// Sets a voucher field. Only a column the voucher lacks is passed over; a
// value the column cannot hold fails the voucher.
void put(db::Recordset& rs, const QString& column, const QVariant& value) {
  if (!rs.Fields().Exists(column)) return;
  rs.Fields(column).setValue(value);
}
// A column the voucher lacks reads as a null value, so inLinePrices treats a missing cost column
// like an empty cost.
QVariant get(const db::Recordset& rs, const QString& column) {
  return rs.Fields().Exists(column) ? rs.Fields(column).Value() : QVariant();
}

// Integer types are not listed here, so BuildGroupFilter groups an integer column by its exact
// value and not by its sign.
bool isNumberField(db::DataType type) {
  switch (type) {
    case db::DataType::Decimal:
    case db::DataType::Numeric:
    case db::DataType::Single:
    case db::DataType::Double:
    case db::DataType::Currency:
      return true;
    default:
      return false;
  }
}

// The real key of the stock a source row takes from (the out line's key),
// with what the voucher takes from it.
struct SourceKey {
  QString warehouse, item, batch, vendor, demandId;
  // The values of cfree1 to cfree10 in that order; the stock update reads them by index and needs
  // all ten.
  QStringList frees;
  int demandType = 0;
  // The sum over the source rows that share this key, always counted as a positive take for a
  // positive bcylqty.
  double quantity = 0;

  // One text per stock row: its texts as the account compares them, so
  // that two source rows spelling one row's batch or demand otherwise are
  // summed as the one row they take from.
  QString text() const {
    // The separator keeps neighbouring parts apart: without it, item "A" with batch "BC" and item
    // "AB" with batch "C" would give the same text.
    QStringList parts{warehouse, item, batch, vendor, QString::number(demandType), demandId};
    parts << frees;
    for (QString& part : parts) part = values::accountTextKey(part);
    return parts.join(QChar(0x1f));
  }
};

// The warehouse has to stay first. BuildOtherInDom leaves this sort on the source, and
// MakeOtherVouch goes on walking it afterwards, relying on the rows of one warehouse being
// adjacent.
const QString kLineSort = QStringLiteral(
    "cwhcode,cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,cbatch,isotype,isodid");

}  // namespace

// The two empty results differ: nullopt tells the caller to leave the line's rate alone, while a
// null value is written to it. For group type 2, quantity 12 and number 2 give 6, and number 0
// gives null instead of a division by zero. Group type 1 passes the row's own rate through, null
// included.
std::optional<QVariant> exchangeRateOf(int groupType, const QVariant& rowRate, double quantity, double number) {
  if (groupType == 1) return rowRate;
  if (groupType == 2) return number != 0 ? QVariant(quantity / number) : QVariant();
  return std::nullopt;
}

// Prices one line. With a record found, its unit cost replaces both of the line's costs; when the
// line takes the record's whole quantity, its price is taken over too, so that no rounding
// difference arises. A record of 3 at cost 3.33 and price 10.00 gives a line of 3 the price 10.00,
// not 9.99, while a line of 2 gets 3.33 * 2 = 6.66. Without a record the line's own costs are
// multiplied out, and a null cost leaves its price null.
LinePrices inLinePrices(bool found, const QVariant& recordUnitCost, double recordQuantity, const QVariant& recordPrice,
                        double lineQuantity, const QVariant& lineUnitCost, const QVariant& linePUnitCost,
                        const std::function<double(double)>& roundQuantity,
                        const std::function<double(double)>& roundAmount) {
  LinePrices p;
  p.unitCost = lineUnitCost;
  p.pUnitCost = linePUnitCost;
  if (found) {
    p.unitCost = p.pUnitCost = recordUnitCost;
    p.costsSet = true;
    // Both quantities are compared without sign and after rounding, so a record stored as a
    // negative movement still matches and noise in the doubles does not hide an equal quantity.
    if (roundQuantity(std::fabs(recordQuantity)) == roundQuantity(std::fabs(lineQuantity))) {
      p.price = p.pPrice = recordPrice.isNull() ? QVariant() : QVariant(std::fabs(recordPrice.toDouble()));
      return p;
    }
  }
  if (!p.unitCost.isNull()) p.price = roundAmount(p.unitCost.toDouble() * lineQuantity);
  if (!p.pUnitCost.isNull()) p.pPrice = roundAmount(p.pUnitCost.toDouble() * lineQuantity);
  return p;
}

LPVoucherMaker::LPVoucherMaker(LPVoucherSite site, LPVoucherProfile profile)
    : site_(std::move(site)), profile_(std::move(profile)) {}

QString LPVoucherMaker::text(const QString& key) const { return site_.helper->GetString(key); }

// Pads a single digit to two: 8 gives "08", 11 stays "11".
QString LPVoucherMaker::GetVouchTypeCode(long vouchType) {
  QString code = QString::number(vouchType);
  if (code.size() == 1) code.prepend(u'0');
  return code;
}

// Must be given the same columns as BuildGroupFilter: the grouping loop compares only neighbouring
// rows, so rows with equal filters have to be sorted together.
QString LPVoucherMaker::BuildSortString(const db::Recordset& source, const QStringList& columns) {
  QStringList names;
  for (const QString& column : columns) names << source.Fields(column).Name();
  return names.join(u',');
}

// Describes the current row's group as a recordset filter. Text, date and integer columns are
// matched by value; decimal and floating columns only by sign, so 5 and 7.5 share the group " >= 0
// ", as does a null, which numberOf reads as 0.
QString LPVoucherMaker::BuildGroupFilter(const db::Recordset& source, const QStringList& columns) const {
  QStringList conditions;
  for (const QString& column : columns) {
    const db::Field field = source.Fields(column);
    if (isNumberField(field.Type())) {
      conditions << field.Name() + (numberOf(source, column) >= 0 ? QStringLiteral(" >= 0 ") : QStringLiteral(" < 0 "));
    } else {
      conditions << field.Name() + u'=' + site_.helper->FilterValue(field.Value());
    }
  }
  return conditions.join(QStringLiteral(" And "));
}

QString LPVoucherMaker::recordTable(const QString& vouchType) {
  // The type reaches SQL only as digits naming a table the account has.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{0,2}$"));
  // The type is not padded, so "8" and "08" name different tables, and an empty type passes the
  // pattern and names the bare prefix.
  const QString type = vouchType.trimmed();
  if (!digits.match(type).hasMatch()) return QString();
  const QString table = profile_.lineTablePrefix + type;
  db::Connection account = site_.login->AccountConnection();
  db::Recordset rs;
  // Asking for the table first lets an unknown type count as no record; selecting from a table
  // that does not exist would throw and fail the voucher.
  rs.Open(QStringLiteral("select case when object_id(%1) is null then 0 else 1 end").arg(values::sqlLiteral(table)),
          account, db::adOpenForwardOnly, db::adLockReadOnly);
  const bool known = !rs.Eof() && rs.Fields(0).Value().toInt() == 1;
  rs.Close();
  return known ? table : QString();
}

// A record that is not there gives False; a read that fails throws, so
// that no voucher is saved without the cost of the stock it moves.
bool LPVoucherMaker::GetRdCost(const QString& autoId, const QString& vouchType, QVariant& unitCost, double& quantity,
                               QVariant& price) {
  // The out parameters are written only when a record is found, so after False the caller still
  // has the values it started with.
  if (autoId.isEmpty()) return false;
  const std::optional<qlonglong> id = values::wholeId(autoId);
  const QString table = recordTable(vouchType);
  if (!id || table.isEmpty()) return false;
  // Read on the login's own connection, outside the save's transaction.
  db::Connection account = site_.login->AccountConnection();
  db::Recordset rs;
  // The nolock hint has SQL Server read without shared locks, so this second connection does not
  // wait for rows the save has locked on site_.conn.
  rs.Open(
      QStringLiteral("select iunitcost,iprice,isnull(iquantity,0) as iquantity from %1 with (nolock) where autoid = %2")
          .arg(table)
          .arg(*id),
      account, db::adOpenStatic, db::adLockReadOnly);
  if (rs.Eof()) {
    rs.Close();
    return false;
  }
  unitCost = rs.Fields(QStringLiteral("iunitcost")).Value();
  price = rs.Fields(QStringLiteral("iprice")).Value();
  quantity = numberOf(rs, QStringLiteral("iquantity"));
  rs.Close();
  return true;
}

// As GetRdCost: only a record that is not there gives False; a failed read
// throws, so that no line is saved without its origin.
bool LPVoucherMaker::GetOriTRackID(db::Connection& cn, long trackId, const QString& vouchType, long& oriTrackId,
                                   QString& oriTrackType) {
  // Reads through the connection passed in, which is the save's own, so records written earlier in
  // the same save are visible to it.
  const QString table = recordTable(vouchType);
  if (table.isEmpty()) return false;
  db::Recordset rs;
  rs.Open(QStringLiteral("select autoid,isnull(iOriTrackID,0) as iOriTrackID,isnull(coritracktype,'') as coritracktype "
                         "from %1 where autoid = %2")
              .arg(table)
              .arg(trackId),
          cn, db::adOpenForwardOnly, db::adLockReadOnly);
  if (rs.Eof()) return false;
  // A record without an origin is its own origin. Record 500 with iOriTrackID 0 gives 500 and the
  // type asked for; record 620 with iOriTrackID 500 gives 500 and its stored type. As each new
  // line stores the origin found here, one read is enough and no chain has to be followed.
  const long origin = static_cast<long>(numberOf(rs, QStringLiteral("iOriTrackID")));
  if (origin == 0) {
    oriTrackId = static_cast<long>(numberOf(rs, QStringLiteral("autoid")));
    oriTrackType = vouchType;
  } else {
    oriTrackId = origin;
    oriTrackType = textOf(rs, QStringLiteral("coritracktype"));
  }
  return true;
}

// Fills in the receipt or dispatch style of the head. It does nothing for a voucher without lines,
// for a type whose direction the host helper does not know, when no style is found, or when the
// head already has a cRdCode.
void LPVoucherMaker::GetRdStyle(hostapi::OtherIn& voucher) {
  QString direction;
  bool known = site_.helper->VoucherDirection(QString::number(voucher.VouchType), direction);
  if (voucher.body().RecordCount() <= 0 || !known) return;
  auto rdType = com::create<hostapi::VouchRdType>(QString::fromUtf16(hostapi::kVouchRdTypeClassName));
  rdType->setsVenAuth(site_.login->GetAuthString(QStringLiteral("rd_style"), QString(), QStringLiteral("W")));
  db::Recordset& head = voucher.Head();
  const bool found = rdType->GetRdtype(site_.conn, GetVouchTypeCode(voucher.VouchType),
                                       values::text(get(head, QStringLiteral("cBusType"))));
  if (!values::text(get(head, QStringLiteral("cRdCode"))).isEmpty() || !found) return;
  known = site_.helper->VoucherDirection(QString::number(voucher.VouchType), direction);
  if (!known) return;
  // Direction 1 takes the in style; any other text, one that is no number included, takes the out
  // style.
  const bool in = values::toNumber(direction).value_or(0) == 1;
  put(head, QStringLiteral("cRdCode"), in ? rdType->InRdCode() : rdType->OutRdCode());
  put(head, QStringLiteral("cRdName"), in ? rdType->InRDName() : rdType->OutRDName());
}

// Fills one voucher from the source rows now visible. The head comes first, then two lines per
// row; after that the stock rows are held and checked, and only then are the style and the voucher
// number set, so a shortage fails before a number is asked for.
void LPVoucherMaker::BuildOtherInDom(bool reserve, db::Recordset& source, hostapi::OtherIn& voucher,
                                     hostapi::VoucherBO& bo) {
  auto items = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
  items->setLogin(site_.login);
  std::shared_ptr<hostapi::Inventory> item;
  // Both counters advance once per line: the first source row gets 1 for its in line and 2 for its
  // out line, the second gets 3 and 4.
  int rowNo = 1, rsRowNo = 1;
  const auto login = site_.login->OldLogin();

  db::Recordset& head = voucher.Head();
  db::Recordset& body = voucher.body();
  head.AddNew();
  // Read from the source's current row before any sorting. The caller must have filtered the
  // source to one warehouse, since this value also stands for all the rows in the stock check.
  const QString warehouse = textOf(source, QStringLiteral("cWhCode"));
  put(head, QStringLiteral("cwhcode"), warehouse);
  put(head, QStringLiteral("dDate"), values::dateTimeFromText(login->CurDate()));
  put(head, QStringLiteral("cSource"), 3);
  put(head, QStringLiteral("cBusType"), profile_.busType);
  {
    auto loader = com::create<hostapi::WarehouseService>(QString::fromUtf16(hostapi::kWarehouseServiceClassName));
    loader->setLogin(site_.login);
    std::shared_ptr<hostapi::WareHouse> wh;
    QString why;
    if (loader->Load(warehouse, wh, 0, 0, why) && wh && !wh->Department().isEmpty())
      put(head, QStringLiteral("cDepCode"), wh->Department());
  }
  put(head, QStringLiteral("cMaker"), login->cUserName());
  put(head, QStringLiteral("cVouchType"), GetVouchTypeCode(profile_.vouchType));
  put(head, QStringLiteral("bRdFlag"), 1);

  const QString quantityFormat = site_.login->GetAccount()->FormatQuanDecString();
  const auto roundQuantity = [&](double v) { return site_.helper->RoundByFormat(v, quantityFormat); };
  const auto roundAmount = [&](double v) { return site_.helper->RoundByFormat(v, QStringLiteral("#0.00")); };

  // What each real source key gives, checked after the rows.
  std::map<QString, SourceKey> sourceKeys;
  if (source.RecordCount() > 0) {
    source.setSort(kLineSort);
    source.MoveFirst();
    while (!source.Eof()) {
      const QString code = textOf(source, QStringLiteral("cInvCode"));
      items->Load(code, item, 0, 0, QString());
      const double qty = numberOf(source, QStringLiteral("bcylqty"));
      const double num = numberOf(source, QStringLiteral("bcylnum"));
      // Without an item the group type counts as 0, and the line's rate is left as it is.
      const std::optional<QVariant> rate =
          exchangeRateOf(item ? item->GroupType() : 0, source.Fields(QStringLiteral("iinvexchrate")).Value(), qty, num);
      // Decides which demand each line carries. When reserving, the in line goes to isotype/isodid
      // and the out line takes from sisotype/sisodid. When releasing, the in line goes to free
      // stock (type 0, empty id) and the out line takes from isotype/isodid: a row with type 1 and
      // id 205 then gives 0 in and 1/205 out.
      const QString inType = reserve ? textOf(source, QStringLiteral("isotype")) : QStringLiteral("0");
      const QString inId = reserve ? textOf(source, QStringLiteral("isodid")) : QString();
      const QString outType =
          reserve ? textOf(source, QStringLiteral("sisotype")) : textOf(source, QStringLiteral("isotype"));
      const QString outId =
          reserve ? textOf(source, QStringLiteral("sisodid")) : textOf(source, QStringLiteral("isodid"));

      // The fields both lines carry, as the row gives them.
      const auto common = [&](double sign) {
        for (int i = 1; i <= 10; ++i) {
          put(body, QStringLiteral("cFree%1").arg(i), source.Fields(QStringLiteral("cfree%1").arg(i)).Value());
        }
        put(body, QStringLiteral("cassunit"), source.Fields(QStringLiteral("cassunit")).Value());
        put(body, QStringLiteral("cBatch"), source.Fields(QStringLiteral("cBatch")).Value());
        put(body, QStringLiteral("dMadeDate"), source.Fields(QStringLiteral("dmdate")).Value());
        put(body, QStringLiteral("cMassUnit"), textOf(source, QStringLiteral("cmassunit")));
        put(body, QStringLiteral("iMassDate"), source.Fields(QStringLiteral("iMassDate")).Value());
        put(body, QStringLiteral("dVDate"), source.Fields(QStringLiteral("dvDate")).Value());
        put(body, QStringLiteral("iquantity"), sign * qty);
        put(body, QStringLiteral("inum"), sign * num);
        if (rate) put(body, QStringLiteral("iinvexchrate"), *rate);
      };
      const auto tail = [&](double sign) {
        put(body, QStringLiteral("iNQuantity"), sign * qty);
        put(body, QStringLiteral("iNNum"), sign * num);
        for (const char* name : {"dexpirationdate", "iexpiratdatecalcu", "cexpirationdate"})
          put(body, QLatin1String(name), source.Fields(QLatin1String(name)).Value());
        for (int i = 1; i <= 10; ++i)
          put(body, QStringLiteral("cbatchproperty%1").arg(i),
              source.Fields(QStringLiteral("cbatchproperty%1").arg(i)).Value());
      };

      // The in line.
      body.AddNew();
      // The item code is set before CheckBody, which is told to check that column; the row's own
      // values follow, so they are the last ones written.
      put(body, QStringLiteral("cInvCode"), code);
      put(body, QStringLiteral("irowno"), rowNo++);
      // Only the first source row's in line is checked without the batchcheck argument; every out
      // line passes it.
      if (source.AbsolutePosition() == 1)
        bo.CheckBody(3, voucher, QStringLiteral("cinvcode"));
      else
        bo.CheckBody(3, voucher, QStringLiteral("cinvcode"), QStringLiteral("batchcheck"));
      common(1);
      put(body, QStringLiteral("isotype"), inType);
      put(body, QStringLiteral("isodid"), inId);
      tail(1);
      // Costs from the stock's source record.
      const QString recordCode = textOf(source, QStringLiteral("cVouchCode"));
      const QString recordType = textOf(source, QStringLiteral("cVouchType"));
      QVariant recordCost, recordPrice;
      double recordQuantity = 0;
      const bool found = GetRdCost(recordCode, recordType, recordCost, recordQuantity, recordPrice);
      // The line's costs are read back from the body here, after CheckBody, as the fallback for a
      // stock row without a source record.
      const LinePrices prices =
          inLinePrices(found, recordCost, recordQuantity, recordPrice, qty, get(body, QStringLiteral("iUnitCost")),
                       get(body, QStringLiteral("iPUnitCost")), roundQuantity, roundAmount);
      if (prices.costsSet) {
        put(body, QStringLiteral("iunitcost"), prices.unitCost);
        put(body, QStringLiteral("iPUnitCost"), prices.pUnitCost);
      }
      // After a record was found even a null price is written, so that no earlier price stays
      // beside the new cost. Otherwise a null leaves the field alone.
      if (!prices.price.isNull() || prices.costsSet) put(body, QStringLiteral("iPrice"), prices.price);
      if (!prices.pPrice.isNull() || prices.costsSet) put(body, QStringLiteral("iPPrice"), prices.pPrice);
      put(body, QStringLiteral("iSOutQuantity"), 0);
      put(body, QStringLiteral("iSOutNum"), 0);
      put(body, QStringLiteral("cBVencode"), source.Fields(QStringLiteral("cVencode")).Value());
      put(body, QStringLiteral("cVmiVencode"), source.Fields(QStringLiteral("cVmiVencode")).Value());
      put(body, QStringLiteral("iRSRowNO"), rsRowNo++);
      // Where the stock came from first: the record itself when it names no origin.
      const std::optional<qlonglong> record = values::wholeId(recordCode);
      if (record && *record != 0) {
        long origin = 0;
        QString originType;
        if (GetOriTRackID(site_.conn, static_cast<long>(*record), recordType, origin, originType)) {
          put(body, QStringLiteral("iOriTrackID"), static_cast<qlonglong>(origin));
          put(body, QStringLiteral("coritracktype"), originType);
        }
      }

      // The out line.
      body.AddNew();
      put(body, QStringLiteral("irowno"), rowNo++);
      put(body, QStringLiteral("cInvCode"), code);
      bo.CheckBody(3, voucher, QStringLiteral("cinvcode"), QStringLiteral("batchcheck"));
      common(-1);
      put(body, QStringLiteral("cVmiVencode"), source.Fields(QStringLiteral("cVmiVencode")).Value());
      put(body, QStringLiteral("cInVouchCode"), source.Fields(QStringLiteral("cInVouchCode")).Value());
      // The out line names the source record it draws on, the same one that gave the in line its
      // cost.
      put(body, QStringLiteral("cVouchCode"), recordCode);
      put(body, QStringLiteral("cinVouchtype"), recordType);
      put(body, QStringLiteral("cBVencode"), source.Fields(QStringLiteral("cVencode")).Value());
      put(body, QStringLiteral("isotype"), outType);
      put(body, QStringLiteral("isodid"), outId);
      tail(-1);
      // No record is passed, so the line's own costs are used, and the negative quantity makes the
      // amounts negative: cost 2.5 and quantity 4 give -10.00.
      const LinePrices outPrices =
          inLinePrices(false, QVariant(), 0, QVariant(), -qty, get(body, QStringLiteral("iUnitCost")),
                       get(body, QStringLiteral("iPUnitCost")), roundQuantity, roundAmount);
      if (!outPrices.price.isNull()) put(body, QStringLiteral("iPrice"), outPrices.price);
      if (!outPrices.pPrice.isNull()) put(body, QStringLiteral("iPPrice"), outPrices.pPrice);
      put(body, QStringLiteral("iSOutQuantity"), 0);
      put(body, QStringLiteral("iSOutNum"), 0);
      put(body, QStringLiteral("iRSRowNO"), rsRowNo++);
      body.Update();

      // The real key the out line takes from, summed.
      SourceKey key;
      key.warehouse = warehouse;
      key.item = code;
      for (int i = 1; i <= 10; ++i) key.frees << textOf(source, QStringLiteral("cfree%1").arg(i));
      key.batch = textOf(source, QStringLiteral("cBatch"));
      key.vendor = textOf(source, QStringLiteral("cVmiVencode"));
      key.demandType = static_cast<int>(values::toNumber(outType).value_or(0));
      key.demandId = outId;
      // The first row with a key creates the entry with quantity 0, and every row adds to it. Two
      // rows taking 5 and 3 from one stock row ask for 8 together; checked singly, both could pass
      // against a stock of 6.
      SourceKey& total = sourceKeys.try_emplace(key.text(), key).first->second;
      total.quantity += qty;
      source.MoveNext();
    }
  }

  // Each source stock row is taken, in key order, by an update that changes
  // nothing but holds it to the save's end, and only when it holds what
  // the voucher takes: a row missing or short fails the save.
  for (const auto& [name, key] : sourceKeys) {
    QString condition = QStringLiteral("cwhcode=%1 and cinvcode=%2")
                            .arg(values::sqlLiteral(key.warehouse), values::sqlLiteral(key.item));
    // The key columns are declared not null: compared bare, the demand and
    // the free stock's own index find the row instead of every row of the
    // item in the warehouse.
    for (int i = 0; i < 10; ++i)
      condition += QStringLiteral(" and cfree%1=%2").arg(i + 1).arg(values::sqlLiteral(key.frees[i]));
    condition += QStringLiteral(" and cbatch=%1 and cvmivencode=%2 and isotype=%3 and isodid=%4")
                     .arg(values::sqlLiteral(key.batch), values::sqlLiteral(key.vendor))
                     .arg(key.demandType)
                     .arg(values::sqlLiteral(key.demandId));
    // The rows' quantities are stored at six places; their sum in doubles
    // is not (4 + 3.56 comes to 7.5600000000000005), so it is
    // compared at those places.
    const long long touched =
        site_.conn.Execute(QStringLiteral("update currentstock set cwhcode=cwhcode where ") + condition +
                           QStringLiteral(" and isnull(iquantity,0)-isnull(fstopquantity,0) >= ") +
                           values::sqlNumber(values::roundHalfAway(key.quantity, 6)));
    // Exactly one row must match. With 10 in stock and 3 frozen, 7 can be taken: a take of 8
    // touches no row and throws.
    if (touched != 1) throw Failure(text(profile_.stockChangedKey));
  }

  // Has to come after the lines, because it returns at once for an empty body.
  GetRdStyle(voucher);

  short flag1 = 0, flag2 = 0;
  // The number is worked out from the head as filled so far, so fields the numbering may depend on
  // must be put before this point.
  const xml::DomDocument headDoc = site_.helper->RecordsetToDom(head);
  put(head, QStringLiteral("ccode"), site_.helper->GetVoucherCode(*site_.login, profile_.card, headDoc, flag1, flag2));
  head.Update();
}

// Makes one voucher per warehouse and returns False with the message in `error` at the first
// failure. No transaction is begun, committed or rolled back here, so what was already written for
// earlier warehouses is left to the caller that owns site_.conn.
bool LPVoucherMaker::MakeOtherVouch(db::Connection&, bool reserve, db::Recordset& source, QString& error) {
  try {
    source.setFilter(QString());
    if (source.RecordCount() <= 0) {
      source.setFilter(0);
      throw Failure(text(profile_.emptySourceKey));
    }
    auto data = com::create<hostapi::OtherInData>(QString::fromUtf16(hostapi::kOtherInDataClassName));
    data->setLogin(site_.login);
    auto bo = com::create<hostapi::VoucherBO>(QString::fromUtf16(hostapi::kVoucherBOClassName));
    bo->setLogin(site_.login);
    std::shared_ptr<hostapi::VoucherCO> co =
        site_.makeVoucherCO ? site_.makeVoucherCO()
                            : com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    QString why;
    if (!co->IniLogin(site_.login->OldLogin(), why)) throw Failure(why);
    auto service = com::create<hostapi::VoucherService>(QString::fromUtf16(hostapi::kVoucherServiceClassName));

    const QStringList groups{QStringLiteral("cWhCode")};
    source.setSort(BuildSortString(source, groups));
    com::Dictionary docs;
    QString lastFilter;
    bool first = true;
    while (!source.Eof()) {
      const QString filter = BuildGroupFilter(source, groups);
      // A row of the group just handled is passed over. The flag is needed for the first row,
      // which has no earlier filter to compare with.
      if (!first && filter == lastFilter) {
        source.MoveNext();
        continue;
      }
      first = false;
      lastFilter = filter;
      // Filling the voucher moves the cursor to the end of the filtered rows. The bookmark brings
      // it back into this warehouse once the filter is lifted; the remaining rows of the group are
      // then skipped by the comparison above.
      const QVariant bookmark = source.Bookmark();
      source.setFilter(filter);

      auto voucher = com::create<hostapi::OtherIn>(QString::fromUtf16(hostapi::kOtherInClassName));
      // The condition matches no record, so the voucher comes back with its columns but without
      // rows.
      if (!data->Load(*voucher, QStringLiteral(" 1=0 "), nullptr, why)) throw Failure(why);
      // Copies through the list-document form, open for new rows.
      voucher->setHead(std::make_shared<db::Recordset>(
          site_.helper->DomToRecordset(site_.helper->RecordsetToListDom(voucher->Head()))));
      voucher->setBody(std::make_shared<db::Recordset>(
          site_.helper->DomToRecordset(site_.helper->RecordsetToListDom(voucher->body()))));
      voucher->VouchType = profile_.vouchType;

      BuildOtherInDom(reserve, source, *voucher, *bo);
      service->setReservationVoucher(true);
      // The template id is put after the head was already updated in BuildOtherInDom, hence the
      // second Update before the head is turned into XML.
      put(voucher->Head(), QStringLiteral("vt_id"), data->TemplateId());
      voucher->Head().Update();

      docs.setItem(QStringLiteral("DomHead"), site_.helper->RecordsetToDom(voucher->Head()).xml());
      docs.setItem(QStringLiteral("DomBody"), site_.helper->RecordsetToDom(voucher->body()).xml());
      QString saveError;
      if (!co->InsertLPVocuh(docs, saveError, site_.conn)) {
        source.setFilter(QString());
        if (saveError.isEmpty()) saveError = text(profile_.saveFailedKey);
        throw Failure(saveError);
      }
      source.setFilter(QString());
      source.setBookmark(bookmark);
      source.MoveNext();
    }
    error.clear();
    return true;
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace reservation
