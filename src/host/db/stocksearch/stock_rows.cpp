// The stock rows of a run (prcMaterialOutStock / WW) and their narrowing to
// what the clerk may take (prcMaterialOutRight).
#include "host/db/stocksearch/stock_rows.h"

#include "host/db/stocksearch/statement.h"
#include "host/db/stocksearch/stock_search_procedures.h"

#include "platform/values/quoting.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace host::stocksearch {
namespace {

constexpr int kFreeItems = 10;
// Below this a quantity counts as none (the account keeps six places).
constexpr double kNone = 0.0000005;

// Columns of a stock row after its quantities and rate, in the insert's order.
const char* const kCarriedColumns =
    "cwhcode, cbatch, cfree1, cfree2, cfree3, cfree4, cfree5, cfree6, cfree7, cfree8, cfree9, cfree10, "
    "cvmivencode, dmdate, dvdate, imassdate, cmassunit, iexpiratdatecalcu, cexpirationdate, dexpirationdate, "
    "cbatchproperty1, cbatchproperty2, cbatchproperty3, cbatchproperty4, cbatchproperty5, cbatchproperty6, "
    "cbatchproperty7, cbatchproperty8, cbatchproperty9, cbatchproperty10, isotype, isodid, csocode, isoseq, "
    "cinvouchcode, cinvouchtype, cvouchcode, dinvouchdate, cbvencode";
constexpr int kCarriedCount = 39;
// Positions in the carried values.
enum Carried {
  cWh = 0,
  cBatch = 1,
  cFree = 2,
  cVmiVen = 12,
  cMade = 13,
  cValid = 14,
  cInVouchCode = 34,
  cInVouchType = 35,
  cVouchCode = 36,
  cInVouchDate = 37,
  cBVen = 38
};

// The available quantity and pieces of a current-stock row: on hand less
// stopped and on its way out. A pegged lock has already left iQuantity (the
// lock writer moves it into ipeqty), so ipeqty is not taken off again.
const char* const kStockQuery =
    "select c.AutoID, c.cInvCode, c.cWhCode, c.cBatch, c.cFree1, c.cFree2, c.cFree3, c.cFree4, c.cFree5, c.cFree6, "
    "c.cFree7, c.cFree8, c.cFree9, c.cFree10, c.cvmivencode, c.dMdate, c.dVDate, c.iMassDate, c.cMassUnit, "
    "c.iExpiratDateCalcu, c.cExpirationdate, c.dExpirationdate, c.cBatchProperty1, c.cBatchProperty2, "
    "c.cBatchProperty3, c.cBatchProperty4, c.cBatchProperty5, c.cBatchProperty6, c.cBatchProperty7, "
    "c.cBatchProperty8, c.cBatchProperty9, c.cBatchProperty10, c.isotype, c.isodid, c.csocode, c.isoseq, "
    "isnull(c.iQuantity,0) - isnull(c.fStopQuantity,0) - isnull(c.fOutQuantity,0) - "
    "isnull(c.fTransOutQuantity,0) as favaquantity, "
    "isnull(c.iNum,0) - isnull(c.fStopNum,0) - isnull(c.fOutNum,0) - "
    "isnull(c.fTransOutNum,0) as favanum, isnull(c.iQuantity,0) as onhand, isnull(c.iNum,0) as onhandnum, "
    "isnull(w.bProxyWh,0) as bproxywh "
    "from CurrentStock c left join Warehouse w on w.cWhCode = c.cWhCode "
    "where c.cInvCode in (select cinvcode from MaterialOut_SubTable_Stock where userid = ?) "
    "order by c.cInvCode, c.cBatch, c.cWhCode, c.AutoID";

const char* const kDemandQuery =
    "select s.id, s.cinvcode, s.cfree1, s.cfree2, s.cfree3, s.cfree4, s.cfree5, s.cfree6, s.cfree7, s.cfree8, "
    "s.cfree9, s.cfree10, s.cwhcode, s.isotype, s.isodid, isnull(i.igrouptype,0) as igrouptype, i.cSRPolicy, "
    "isnull(i.bspecialorder,0) as bspecialorder, u.iChangRate "
    "from MaterialOut_SubTable_Stock s left join Inventory i on i.cInvCode = s.cinvcode "
    "left join ComputationUnit u on u.cComUnitCode = i.cAssComUnitCode where s.userid = ? order by s.id";

// Inbound line tables whose lines a tracked item is issued against, with their voucher type.
constexpr std::array<std::pair<const char*, const char*>, 3> kInboundTables = {
    {{"rdrecords01", "01"}, {"rdrecords08", "08"}, {"rdrecords10", "10"}}};

QString key(const QString& code) { return code.trimmed().toLower(); }

// One physical stock line as it is offered.
struct StockLine {
  int autoid = 0;
  QString dsource;
  QString invCode;
  QString invKey;
  QString warehouse;
  std::array<QString, kFreeItems> free;
  int isotype = 0;
  QString isodid;
  bool proxy = false;
  double quantity = 0;   // available
  double pieces = 0;     // available pieces
  double stockRate = 0;  // on hand per piece, 0 when it has no pieces
  QVariantList carried;  // kCarriedColumns
};

struct Inbound {
  QString table;
  QString type;
  int autoid = 0;
  QString warehouse;  // the receipt head's
  QString batch;
  std::array<QString, kFreeItems> free;
  double left = 0;
  QVariant receiptCode, receiptDate, made, validUntil, vendor;
};

std::vector<StockLine> readStockLines(db::Connection& connection, const QString& userId) {
  std::vector<StockLine> lines;
  db::Recordset rs = Statement(connection, QString::fromLatin1(kStockQuery)).open({userId});
  if (rs.State() != db::adStateOpen) return lines;
  for (; !rs.Eof(); rs.MoveNext()) {
    StockLine line;
    line.autoid = rs.Fields(0).Value().toInt();
    line.dsource = QStringLiteral("currentstock");
    line.invCode = textOf(rs.Fields(1));
    line.invKey = key(line.invCode);
    line.warehouse = textOf(rs.Fields(2));
    for (int k = 0; k < kFreeItems; ++k) line.free[std::size_t(k)] = textOf(rs.Fields(4 + k));
    line.isotype = int(numberOf(rs.Fields(QStringLiteral("isotype"))));
    line.isodid = textOf(rs.Fields(QStringLiteral("isodid")));
    line.proxy = numberOf(rs.Fields(QStringLiteral("bproxywh"))) != 0;
    line.quantity = numberOf(rs.Fields(QStringLiteral("favaquantity")));
    line.pieces = numberOf(rs.Fields(QStringLiteral("favanum")));
    const double onhand = numberOf(rs.Fields(QStringLiteral("onhand")));
    const double onhandNum = numberOf(rs.Fields(QStringLiteral("onhandnum")));
    line.stockRate = (onhand > kNone && onhandNum > kNone) ? onhand / onhandNum : 0;
    // cwhcode, cbatch, free items, vendor, dates, shelf life, batch properties, demand.
    line.carried.reserve(kCarriedCount);
    for (int c = 2; c <= 35; ++c) line.carried << rs.Fields(c).Value();
    line.carried << QVariant() << QVariant() << QVariant() << QVariant();  // inbound line
    // A consignment warehouse's stock is the vendor's: the vendor goes with it.
    line.carried << (line.proxy ? rs.Fields(14).Value() : QVariant());
    if (line.quantity > kNone) lines.push_back(std::move(line));
  }
  rs.Close();
  return lines;
}

// The open inbound lines of the run's tracked items, by item, in line order.
// A line belongs to the warehouse of its receipt head, which also gives the
// receipt's code and date.
QHash<QString, std::vector<Inbound>> readInbound(db::Connection& connection, const QString& userId) {
  QHash<QString, std::vector<Inbound>> byItem;
  for (const auto& [table, type] : kInboundTables) {
    const QString lines = QString::fromLatin1(table);
    const QString heads = QStringLiteral("rdrecord") + QString::fromLatin1(type);
    const QString text =
        QStringLiteral(
            "select r.AutoID, r.cInvCode, r.cBatch, r.cFree1, r.cFree2, r.cFree3, r.cFree4, r.cFree5, r.cFree6, "
            "r.cFree7, r.cFree8, r.cFree9, r.cFree10, isnull(r.iQuantity,0) - isnull(r.iSOutQuantity,0), "
            "h.cWhCode, isnull(h.cCode, r.cInVouchCode), h.dDate, r.dMadeDate, r.dVDate, r.cBVencode "
            "from %1 r inner join %2 h on h.ID = r.ID where r.cInvCode in (select s.cinvcode from "
            "MaterialOut_SubTable_Stock s inner join Inventory i on i.cInvCode = s.cinvcode where s.userid = ? and "
            "i.bTrack = 1) order by r.AutoID")
            .arg(lines, heads);
    db::Recordset rs = Statement(connection, text).open({userId});
    if (rs.State() != db::adStateOpen) continue;
    for (; !rs.Eof(); rs.MoveNext()) {
      Inbound in;
      in.table = lines;
      in.type = QString::fromLatin1(type);
      in.autoid = rs.Fields(0).Value().toInt();
      in.batch = textOf(rs.Fields(2));
      for (int k = 0; k < kFreeItems; ++k) in.free[std::size_t(k)] = textOf(rs.Fields(3 + k));
      in.left = numberOf(rs.Fields(13));
      in.warehouse = key(textOf(rs.Fields(14)));
      in.receiptCode = rs.Fields(15).Value();
      in.receiptDate = rs.Fields(16).Value();
      in.made = rs.Fields(17).Value();
      in.validUntil = rs.Fields(18).Value();
      in.vendor = rs.Fields(19).Value();
      if (in.left > kNone) byItem[key(textOf(rs.Fields(1)))].push_back(std::move(in));
    }
    rs.Close();
  }
  return byItem;
}

// Tracked stock split into the inbound lines of its warehouse, each taken as
// far as it and the stock row's available quantity go; the rest stays the
// stock line. The parts of a batch share its pieces by its rate (on hand per
// piece), so that together they offer no more pieces than the batch holds.
std::vector<StockLine> splitByInbound(std::vector<StockLine> lines, QHash<QString, std::vector<Inbound>>& inbound) {
  if (inbound.isEmpty()) return lines;
  std::vector<StockLine> out;
  out.reserve(lines.size());
  for (StockLine& line : lines) {
    auto found = inbound.find(line.invKey);
    if (found == inbound.end()) {
      out.push_back(std::move(line));
      continue;
    }
    const QString warehouse = key(line.warehouse);
    const QString batch = line.carried[cBatch].toString();
    for (Inbound& in : *found) {
      if (line.quantity <= kNone) break;
      if (in.left <= kNone || in.warehouse != warehouse || in.batch != batch || in.free != line.free) continue;
      const double take = std::min(in.left, line.quantity);
      StockLine part = line;
      part.autoid = in.autoid;
      part.dsource = in.table;
      part.quantity = take;
      part.pieces = line.stockRate > kNone ? std::min(line.pieces, take / line.stockRate) : 0;
      part.carried[cInVouchCode] = in.receiptCode;
      part.carried[cInVouchType] = in.type;
      part.carried[cVouchCode] = QString::number(in.autoid);
      part.carried[cInVouchDate] = in.receiptDate;
      if (!in.made.isNull()) part.carried[cMade] = in.made;
      if (!in.validUntil.isNull()) part.carried[cValid] = in.validUntil;
      if (!in.vendor.isNull() && !in.vendor.toString().isEmpty()) part.carried[cBVen] = in.vendor;
      in.left -= take;
      line.quantity -= take;
      line.pieces = std::max(0.0, line.pieces - part.pieces);
      out.push_back(std::move(part));
    }
    if (line.quantity > kNone) out.push_back(std::move(line));
  }
  return out;
}

struct Demand {
  int id = 0;
  QString invKey;
  std::array<QString, kFreeItems> free;
  QString warehouse;
  int isotype = 0;
  QString isodid;
  int group = 0;
  bool perDemand = false;
  double unitRate = 0;
};

bool serves(const StockLine& line, const Demand& demand, bool ownWarehouse) {
  for (int k = 0; k < kFreeItems; ++k) {
    const QString& wanted = demand.free[std::size_t(k)];
    if (!wanted.isEmpty() && wanted != line.free[std::size_t(k)]) return false;
  }
  if (demand.perDemand) {
    if (line.isotype != demand.isotype || line.isodid != demand.isodid || demand.isodid.isEmpty()) return false;
  } else if (line.isotype != 0 || !line.isodid.isEmpty()) {
    return false;
  }
  if (line.proxy && line.carried[cVmiVen].toString().isEmpty()) return false;
  if (ownWarehouse && !demand.warehouse.isEmpty() && line.warehouse.compare(demand.warehouse, Qt::CaseInsensitive) != 0)
    return false;
  return true;
}

}  // namespace

void buildStockRows(db::Connection& connection, const QString& userId, bool ownWarehouse) {
  Statement(connection, QStringLiteral("delete from MaterialOut_Current where userid = ?")).run({userId});

  std::vector<Demand> demands;
  {
    db::Recordset rs = Statement(connection, QString::fromLatin1(kDemandQuery)).open({userId});
    for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) {
      Demand d;
      d.id = rs.Fields(0).Value().toInt();
      d.invKey = key(textOf(rs.Fields(1)));
      for (int k = 0; k < kFreeItems; ++k) d.free[std::size_t(k)] = textOf(rs.Fields(2 + k)).trimmed();
      d.warehouse = textOf(rs.Fields(12)).trimmed();
      d.isotype = int(numberOf(rs.Fields(13)));
      d.isodid = textOf(rs.Fields(14));
      d.group = int(numberOf(rs.Fields(15)));
      d.perDemand = textOf(rs.Fields(16)).trimmed().compare(QLatin1String("LP"), Qt::CaseInsensitive) == 0 &&
                    numberOf(rs.Fields(17)) != 0;
      d.unitRate = numberOf(rs.Fields(18));
      demands.push_back(std::move(d));
    }
  }
  if (demands.empty()) return;

  QHash<QString, std::vector<Inbound>> inbound = readInbound(connection, userId);
  const std::vector<StockLine> lines = splitByInbound(readStockLines(connection, userId), inbound);
  QHash<QString, std::vector<const StockLine*>> byItem;
  for (const StockLine& line : lines) byItem[line.invKey].push_back(&line);

  Statement insert(connection,
                   QStringLiteral("insert into MaterialOut_Current (userid, id, leftid, autoid, dsource, cinvcode, "
                                  "favaquantity, qty_kyjs, qty_yzsl, qty_yzjs, qty_cksl, qty_ckjs, demrate, %1) "
                                  "values (%2)")
                       .arg(QString::fromLatin1(kCarriedColumns), markers(13 + kCarriedCount)));
  int id = 0;
  for (const Demand& demand : demands) {
    const auto found = byItem.constFind(demand.invKey);
    if (found == byItem.constEnd()) continue;
    for (const StockLine* line : *found) {
      if (!serves(*line, demand, ownWarehouse)) continue;
      double rate = 0;
      if (demand.group == 1) rate = demand.unitRate;
      if (demand.group == 2) rate = line->stockRate > kNone ? line->stockRate : demand.unitRate;
      // Floating-rate stock that holds pieces offers the pieces it has left;
      // without pieces on hand they follow the unit's rate.
      double pieces = 0;
      if (demand.group == 2 && line->stockRate > kNone)
        pieces = line->pieces;
      else if (demand.group != 0 && rate > kNone)
        pieces = line->quantity / rate;
      QVariantList values;
      values.reserve(13 + kCarriedCount);
      values << userId << ++id << demand.id << line->autoid << line->dsource << line->invCode << line->quantity
             << pieces << 0 << 0 << 0 << 0 << (demand.group == 0 ? QVariant() : QVariant(rate));
      values << line->carried;
      insert.run(values);
    }
  }
}

void prcMaterialOutRight(db::Connection& connection, const QString& strWc, const QString& userId, int iFlg) {
  QStringList warehouses;
  try {
    warehouses = values::parseSqlLiteralList(strWc);
  } catch (const std::invalid_argument&) {
    throw db::Error(QStringLiteral("发料仓库的列表无法识别：%1").arg(strWc));
  }
  inOneTransaction(connection, [&] {
    if (!warehouses.isEmpty()) {
      QVariantList values{userId};
      for (const QString& w : warehouses) values << w;
      Statement(connection, QStringLiteral("delete from MaterialOut_Current where userid = ? and (cwhcode is null or "
                                           "cwhcode not in (%1))")
                                .arg(markers(int(warehouses.size()))))
          .run(values);
    }
    if (iFlg == 1) {
      // A transfer goes into the demand row's warehouse: its own stock is not taken.
      Statement(connection,
                QStringLiteral("delete from MaterialOut_Current where userid = ? and exists (select 1 from "
                               "MaterialOut_SubTable_Stock s where s.userid = MaterialOut_Current.userid and s.id = "
                               "MaterialOut_Current.leftid and s.cwhcode = MaterialOut_Current.cwhcode)"))
          .run({userId});
    }
  });
}

}  // namespace host::stocksearch
