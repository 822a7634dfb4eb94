#include "host/services/voucherco/voucher_save_reservation.h"

#include "host/db/account/sql_util.h"
#include "host/services/voucherco/voucher_save_rows.h"
#include "host/services/voucherco/voucher_stock_check.h"
#include "platform/db/errors.h"
#include "platform/values/values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace host::vouchersave {
namespace {

// The order code and line number stock held for a demand carries, as the
// demand names them: an order line (sales 1, export 3) by its order's code
// and its line number; a demand class (4) and a whole order (sales 5,
// export 6), whose id is the code itself, by that code alone. Free stock
// and other demands carry none.
DemandIdentity demandIdentityOf(db::Connection& c, const StockKey& key) {
  if (key.demandType == 4 || key.demandType == 5 || key.demandType == 6)
    return key.demandId.isEmpty() ? DemandIdentity{} : DemandIdentity{key.demandId, QVariant()};
  if (key.demandType != 1 && key.demandType != 3) return {};
  const std::optional<qlonglong> line = values::wholeId(key.demandId);
  if (!line) return {};
  const QString statement =
      key.demandType == 1 ? QStringLiteral(
                                "select m.cSOCode, d.iRowNo from SO_SODetails d inner join SO_SOMain m on m.ID = d.ID "
                                "where d.iSOsID = @id")
                          : QStringLiteral(
                                "select m.cCode, d.iRowNo from ex_orderdetail d inner join ex_order m on m.id = d.id "
                                "where d.autoid = @id");
  const auto found = sql::rows(c, statement, {{QStringLiteral("@id"), *line}});
  if (found.empty()) return {};
  const QVariant code = found.front()[0];
  return {code.isNull() || code.toString().isEmpty() ? QVariant() : QVariant(code.toString()), found.front()[1]};
}

using namespace rows;

const VoucherKind kReservationIn{
    "0301",
    u"Wareside.Host.Voucher.Kind.ReservationIn",
    // The documents carry the tables' own columns.
    {QStringLiteral("rdrecord08"), QStringLiteral("rdrecord08"), QStringLiteral("rdrecords08"),
     QStringLiteral("rdrecords08")},
    "ddate",
    "ccode",
    "cCode",
    // Document columns the save fills itself: id, number, voucher type,
    // audit and workflow.
    {QStringLiteral("id"), QStringLiteral("ccode"), QStringLiteral("cvouchtype"), QStringLiteral("chandler"),
     QStringLiteral("dveridate"), QStringLiteral("iswfcontrolled")},
    // A reservation voucher moves no component line.
    {"iquantity", "inum", "cbatch", "isotype", "isodid", "", ""},
    {"", "", ""},
};

// Where an out line's stock was received: its record line table and id.
struct Inbound {
  QString table;
  qlonglong id = 0;
};

}  // namespace

QString stockRecordLineTable(const QString& voucherType) {
  const QString type = voucherType.trimmed();
  static const QStringList kTypes{QStringLiteral("01"), QStringLiteral("08"), QStringLiteral("09"),
                                  QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("32")};
  if (type.isEmpty()) return QStringLiteral("rdrecords");
  if (kTypes.contains(type)) return QStringLiteral("rdrecords") + type;
  return QString();
}

bool saveReservationIn(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error,
                       QString& voucherId) {
  columns.load(c, kReservationIn.tables);
  xml::DomDocument check;
  return runSave(error, voucherId, check, [&](SeriesTurn& turn) {
    QString warehouse;
    VoucherDocument voucher = readVoucher(c, request, kReservationIn, turn, [&](const DocumentRow& head) {
      warehouse = headWarehouse(c, request, head);
      if (text(head, "ccode").trimmed().isEmpty())
        throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoCode")};
    });
    // Reservation stock is always held per demand: every line names its key's demand.
    std::vector<Inbound> inbound(voucher.lines.size());
    for (std::size_t i = 0; i < voucher.lines.size(); ++i) {
      Line& line = voucher.lines[i];
      line.key.warehouse = warehouse;
      const QString type = text(line.row, "isotype").trimmed();
      const std::optional<qlonglong> demandType = type.isEmpty() ? std::optional<qlonglong>(0) : values::wholeId(type);
      if (!demandType)
        throw Refusal{
            clerkText(request, u"Wareside.Host.Voucher.Refused.DemandTypeNotWhole").arg(line.number).arg(type)};
      line.key.demandType = static_cast<int>(*demandType);
      line.key.demandId = text(line.row, "isodid");
      const QString record = text(line.row, "cvouchcode").trimmed();
      if (line.quantity >= 0 || record.isEmpty()) continue;
      // The record's type and id reach the statement only once checked.
      const QString recordType = text(line.row, "cinvouchtype");
      inbound[i].table = stockRecordLineTable(recordType);
      if (inbound[i].table.isEmpty())
        throw Refusal{
            clerkText(request, u"Wareside.Host.Voucher.Refused.NoSuchRecordType").arg(line.number).arg(recordType)};
      const std::optional<qlonglong> id = values::wholeId(record);
      if (!id)
        throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.RecordNotWhole").arg(line.number).arg(record)};
      inbound[i].id = *id;
    }
    const KeyTotals totals = totalsOf(voucher.lines);

    // Every stock row the voucher moves is locked before it is read.
    const std::vector<StockFigures> locked = lockTotals(c, kReservationIn, request, totals);
    // A key that only receives takes its new row's data from the key the
    // voucher takes the same item, free items, batch and vendor from.
    const auto sameStock = [](const StockKey& a, const StockKey& b) {
      return a.item == b.item && a.frees == b.frees && a.batch == b.batch && a.vendor == b.vendor;
    };
    std::map<QString, StockKey> sources;
    std::size_t k = 0;
    for (const auto& [name, total] : totals) {
      const StockFigures& figures = locked[k++];
      if (total.quantity >= 0) {
        if (figures.rows > 0) continue;
        const auto source = std::find_if(totals.begin(), totals.end(), [&](const auto& other) {
          return other.second.quantity < 0 && sameStock(other.second.key, total.key);
        });
        if (source == totals.end())
          throw Refusal{
              clerkText(request, u"Wareside.Host.Voucher.Refused.NoSourceStock").arg(total.key.item, warehouse)};
        sources.emplace(name, source->second.key);
        continue;
      }
      if (figures.rows == 0)
        throw Refusal{
            clerkText(request, u"Wareside.Host.Voucher.Refused.NoSourceStock").arg(total.key.item, warehouse)};
      if (values::roundStored(figures.onHand + total.quantity) < 0)
        throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.SourceBelowZero")
                          .arg(total.key.item, warehouse, numberText(figures.onHand), numberText(-total.quantity))};
    }

    // The inbound record lines the out lines name, locked as they are found.
    for (std::size_t i = 0; i < voucher.lines.size(); ++i) {
      if (inbound[i].table.isEmpty()) continue;
      const bool found = waitingFor(
          kReservationIn, request,
          [&] { return clerkText(request, u"Wareside.Host.Voucher.Wait.Record").arg(inbound[i].id); },
          [&] {
            return !sql::rows(
                        c,
                        QStringLiteral("select AutoID from %1 with (updlock) where AutoID = @id").arg(inbound[i].table),
                        {{QStringLiteral("@id"), inbound[i].id}})
                        .empty();
          });
      if (!found)
        throw Refusal{clerkText(request, u"Wareside.Host.Voucher.Refused.NoSuchRecord")
                          .arg(voucher.lines[i].number)
                          .arg(inbound[i].id)};
    }

    // Written from here on: number, head, lines, stock, inbound lines.
    const QVariant id = writeVoucher(c, request, kReservationIn, columns, voucher, false, [](db::Recordset& head) {
      head.Fields(QStringLiteral("cVouchType")).setValue(QStringLiteral("08"));
      head.Fields(QStringLiteral("bRdFlag")).setValue(1);
    });
    // Out keys first, so that a new row is made from its source as it stood.
    for (const auto& [name, total] : totals)
      if (total.quantity < 0) moveStockOf(c, kReservationIn, request, total.key, total.quantity, total.pieces);
    for (const auto& [name, total] : totals) {
      if (total.quantity < 0) continue;
      const auto source = sources.find(name);
      const DemandIdentity demand = demandIdentityOf(c, total.key);
      // A key with a row moves it; the source was checked to have one.
      waitingFor(
          kReservationIn, request, [&] { return stockRowText(request, total.key); },
          [&] {
            moveStockLike(c, total.key, total.quantity, total.pieces,
                          source != sources.end() ? source->second : total.key, demand);
          });
    }
    for (std::size_t i = 0; i < voucher.lines.size(); ++i) {
      if (inbound[i].table.isEmpty()) continue;
      const Line& line = voucher.lines[i];
      sql::exec(c,
                QStringLiteral("update %1 set iSOutQuantity = isnull(iSOutQuantity, 0) + @qty, "
                               "iSOutNum = isnull(iSOutNum, 0) + @num where AutoID = @id")
                    .arg(inbound[i].table),
                {{QStringLiteral("@qty"), -line.quantity},
                 {QStringLiteral("@num"), -line.pieces},
                 {QStringLiteral("@id"), inbound[i].id}});
    }
    voucherId = id.toString();
    return true;
  });
}

}  // namespace host::vouchersave
