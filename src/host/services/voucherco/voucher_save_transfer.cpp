#include "host/services/voucherco/voucher_save_transfer.h"

#include "host/db/account/sql_util.h"
#include "host/services/voucherco/voucher_save_rows.h"
#include "host/services/voucherco/voucher_stock_check.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"

#include <vector>

namespace host::vouchersave {
namespace {

using namespace rows;

const VoucherKind kTransfer{
    "0304",
    u"Wareside.Host.Voucher.Kind.Transfer",
    {QStringLiteral("TransM"), QStringLiteral("TransVouch"), QStringLiteral("TransD"), QStringLiteral("TransVouchs")},
    "dtvdate",
    "ctvcode",
    "cTVCode",
    // Document columns the save fills itself: id, number and audit.
    {QStringLiteral("id"), QStringLiteral("ctvcode"), QStringLiteral("cverifyperson"), QStringLiteral("dverifydate")},
    // The sending demand; the receiving one is idsotype/idsodid.
    {"itvquantity", "itvnum", "ctvbatch", "issotype", "issodid", "imoids", "iomids"},
    {"TransQty", "fTransQty", "fTransNum"},
};

QVariant dateOf(const DocumentRow& row, const char* column) {
  const QDateTime d = values::dateTimeFromText(text(row, column).trimmed());
  return d.isValid() ? QVariant(d) : QVariant();
}

// A warehouse of the voucher; true when it keeps vendors' consignment stock.
// `issuing` tells the issuing warehouse from the receiving one.
bool checkWarehouse(db::Connection& c, const SaveRequest& request, const QString& code, bool issuing) {
  if (code.isEmpty())
    throw Refusal{clerkText(request, issuing ? u"Wareside.Host.Voucher.Refused.NoIssuingWarehouse"
                                             : u"Wareside.Host.Voucher.Refused.NoReceivingWarehouse")};
  const auto found = sql::rows(c, QStringLiteral("select isnull(bProxyWh, 0) from Warehouse where cWhCode = @wh"),
                               {{QStringLiteral("@wh"), code}});
  if (found.empty())
    throw Refusal{clerkText(request, issuing ? u"Wareside.Host.Voucher.Refused.NoSuchIssuingWarehouse"
                                             : u"Wareside.Host.Voucher.Refused.NoSuchReceivingWarehouse")
                      .arg(code)};
  return found[0][0].toInt() != 0;
}

// The two warehouses of a voucher. Only a proxy warehouse keeps stock by
// consignment vendor: the line's vendor keys the stock on that side alone.
struct Warehouses {
  QString from, to;
  bool fromProxy = false, toProxy = false;
};

// Where a transfer line puts what it takes from the issuing warehouse
// (its line's key): the receiving key, and the batch's dates (null when
// none).
struct Receipt {
  StockKey into;
  QVariant made;
  QVariant expiry;
};

// Gives each line its issuing key and returns its receipt: the same item,
// free items and batch in the receiving warehouse.
std::vector<Receipt> receiptsOf(VoucherDocument& voucher, const Warehouses& wh) {
  std::vector<Receipt> receipts;
  receipts.reserve(voucher.lines.size());
  for (Line& line : voucher.lines) {
    Receipt r;
    const QString vendor = line.key.vendor;
    r.into = line.key;
    line.key.warehouse = wh.from;
    r.into.warehouse = wh.to;
    line.key.vendor = wh.fromProxy ? vendor : QString();
    r.into.vendor = wh.toProxy ? vendor : QString();
    // Stock held for a demand leaves the sending demand and enters the
    // receiving one.
    if ((*voucher.items.value(line.key.item)).heldPerDemand) {
      r.into.demandType = static_cast<int>(values::toNumber(text(line.row, "idsotype")).value_or(0));
      r.into.demandId = text(line.row, "idsodid");
    }
    r.made = dateOf(line.row, "dmadedate");
    r.expiry = dateOf(line.row, "ddisdate");
    receipts.push_back(std::move(r));
  }
  return receipts;
}

}  // namespace

bool saveTransfer(db::Connection& c, ColumnMap& columns, const SaveRequest& request, QString& error, QString& voucherId,
                  xml::DomDocument& check) {
  columns.load(c, kTransfer.tables);
  return runSave(error, voucherId, check, [&](SeriesTurn& turn) {
    Warehouses wh;
    VoucherDocument voucher = readVoucher(c, request, kTransfer, turn, [&](const DocumentRow& head) {
      wh.from = text(head, "cowhcode").trimmed();
      wh.to = text(head, "ciwhcode").trimmed();
      wh.fromProxy = checkWarehouse(c, request, wh.from, true);
      wh.toProxy = checkWarehouse(c, request, wh.to, false);
    });
    const std::vector<Receipt> receipts = receiptsOf(voucher, wh);
    const KeyTotals out = totalsOf(voucher.lines);
    KeyTotals in;
    for (std::size_t i = 0; i < receipts.size(); ++i)
      addTo(in, receipts[i].into, voucher.lines[i], receipts[i].made, receipts[i].expiry);

    // A transfer leaves the item's total stock as it is: only the issuing
    // warehouse's stock is checked, never the item's limits.
    std::vector<ShortLine> shortage;
    bool okOnly = false;
    if (request.checkStock)
      shortage = shortLines(c, kTransfer, request, voucher, out,
                            option(c, QStringLiteral("ST"), QStringLiteral("bAllowZeroOut")), okOnly);
    if (okOnly) {
      writeCheckDocument(check, true, shortage, {}, request.language);
      return false;
    }

    // Written from here on: number, head, lines, stock, transferred quantities.
    const QVariant id = writeVoucher(c, request, kTransfer, columns, voucher, false, [](db::Recordset&) {});
    for (const auto& [name, total] : out) moveStockOf(c, kTransfer, request, total.key, -total.quantity, -total.pieces);
    for (const auto& [name, total] : in) {
      moveStockOf(c, kTransfer, request, total.key, total.quantity, total.pieces);
      keepStockDates(c, total.key, total.made, total.expiry);
    }
    countOnComponents(c, kTransfer, voucher.lines, false);

    voucherId = id.toString();
    if (shortage.empty()) return true;
    writeCheckDocument(check, false, shortage, {}, request.language);
    return false;
  });
}

}  // namespace host::vouchersave
