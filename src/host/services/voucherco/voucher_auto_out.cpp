// The voucher component's automatic steps after a web-shop parcel was
// weighed: storage bins (the host keeps none, so there is nothing to
// assign) and the audit of the sales out-vouchers of the weighed waybill,
// each voucher in a transaction of its own on the account, as a
// material-out voucher is audited: its handler and audit date. A voucher
// with a line over the stock on hand of its warehouse stays unaudited and
// is reported in the check document.

#include "host/services/voucherco/voucher_co.h"

#include "host/db/account/sql_util.h"
#include "host/services/voucherco/voucher_stock_check.h"

#include "common/listdoc/listdoc.h"
#include "hostapi/login.h"
#include "platform/values/values.h"

#include <QDate>

#include <map>

namespace host {

namespace {

struct OutLine {
  QString item, warehouse, quantityText;
  double quantity = 0;
};

struct OutVoucher {
  QString code;
  std::vector<OutLine> lines;
};

}  // namespace

bool VoucherCO::AutoBatchPos(const QString& vouchType, xml::DomDocument& doc, QString& log) {
  (void)doc;
  log.clear();
  if (!system_) {
    log = clerkText(u"Wareside.Host.Voucher.NotLoggedIn");
    return false;
  }
  return vouchType.trimmed() == QLatin1String("32");
}

bool VoucherCO::AutoVerifyForEBWeighting(const QString& vouchType, xml::DomDocument& doc, QString& log,
                                         xml::DomDocument& check) {
  log.clear();
  check = xml::DomDocument();
  if (!system_) {
    log = clerkText(u"Wareside.Host.Voucher.NotLoggedIn");
    return false;
  }
  if (vouchType.trimmed() != QLatin1String("32")) {
    log = QStringLiteral("出库单类型 %1 不能自动审核").arg(vouchType.trimmed());
    return false;
  }
  std::map<qlonglong, OutVoucher> vouchers;
  const listdoc::ListDoc lines(doc);
  for (const xml::Node& row : lines.rows()) {
    const auto id = values::wholeId(listdoc::ListDoc::value(row, "id").value_or(QString()));
    if (!id) continue;
    OutVoucher& v = vouchers[*id];
    v.code = listdoc::ListDoc::value(row, "ccode").value_or(QString());
    OutLine line;
    line.item = listdoc::ListDoc::value(row, "cinvcode").value_or(QString());
    line.warehouse = listdoc::ListDoc::value(row, "cwhcode").value_or(QString());
    line.quantityText = listdoc::ListDoc::value(row, "iquantity").value_or(QString());
    line.quantity = values::toNumber(line.quantityText).value_or(0);
    v.lines.push_back(line);
  }
  const auto login = system_->OldLogin();
  const QDate day = QDate::fromString(login->CurDate(), Qt::ISODate);
  db::Connection c = system_->AccountConnection();
  QStringList said;
  QStringList shortCodes;
  std::vector<vouchersave::ShortLine> shortLines;
  for (const auto& [id, v] : vouchers) {
    bool isShort = false;
    sql::inTransaction(c, [&] {
      // What the voucher takes of each item in each warehouse, against the stock on hand there.
      std::map<std::pair<QString, QString>, double> taken;
      for (const OutLine& line : v.lines) taken[{line.warehouse, line.item}] += line.quantity;
      for (const OutLine& line : v.lines) {
        const double onHand = vouchersave::readItemStock(c, line.item, line.warehouse);
        if (values::roundStored(taken[{line.warehouse, line.item}]) > values::roundStored(onHand)) {
          vouchersave::ShortLine s;
          s.item = line.item;
          s.quantityText = line.quantityText;
          s.stock.onHand = s.stock.available = onHand;
          s.keyQuantity = taken[{line.warehouse, line.item}];
          shortLines.push_back(s);
          isShort = true;
        }
      }
      if (isShort) return;
      const long long audited =
          sql::exec(c,
                    QStringLiteral("update rdrecord32 set cHandler = @handler, dVeriDate = @date "
                                   "where ID = @id and isnull(cHandler, N'') = N''"),
                    {{QStringLiteral("@handler"), login->cUserName()},
                     {QStringLiteral("@date"), (day.isValid() ? day : QDate::currentDate()).startOfDay()},
                     {QStringLiteral("@id"), id}});
      said << (audited > 0 ? clerkText(u"Wareside.Host.Voucher.AutoOutAudited").arg(v.code)
                           : clerkText(u"Wareside.Host.Voucher.AutoOutAlreadyAudited").arg(v.code));
    });
    if (isShort) shortCodes << v.code;
  }
  // The vouchers left unaudited come last, named once: the caller says why.
  if (!shortCodes.isEmpty())
    said << clerkText(u"Wareside.Host.Voucher.AutoOutShort").arg(shortCodes.join(QStringLiteral(", ")));
  if (!shortLines.empty()) vouchersave::writeCheckDocument(check, true, shortLines, {}, language());
  log = said.join(QStringLiteral("\r\n"));
  return shortLines.empty();
}

}  // namespace host
