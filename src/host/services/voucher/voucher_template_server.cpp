/*
 * Answers two lookups on the vouchertemplates table over the caller's connection and registers the
 * class that runs them. The object holds no state, so its calls don't depend on each other.
 */
#include "host/services/voucher/voucher_template_server.h"

#include "hostapi/voucher_template.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

namespace host {

namespace {

class VoucherTemplateServerImpl final : public hostapi::VoucherTemplateServer {
 public:
  // The id and the card must both match: the id of another card's template gives an empty
  // recordset. The values are bound in the order of the question marks, id first, which is the
  // reverse of the parameter order.
  std::shared_ptr<db::Recordset> GetTemplateData2(db::Connection& conn, const QString& cardNumber,
                                                  const QVariant& vtId) override {
    return std::make_shared<db::Recordset>(db::openText(
        conn,
        QStringLiteral("select t.vt_id, t.vt_cardnumber, t.vt_name, t.vt_templatemode from vouchertemplates t "
                       "where t.vt_id = ? and t.vt_cardnumber = ?"),
        db::positional({vtId, cardNumber})));
  }
  // The left join keeps the template's row when its card has no vouchers row; cardname is then
  // null.
  std::shared_ptr<db::Recordset> GetFixedData(db::Connection& conn, const QVariant& vtId) override {
    return std::make_shared<db::Recordset>(
        db::openText(conn,
                     QStringLiteral("select t.vt_id, t.vt_cardnumber, v.cardname from vouchertemplates t "
                                    "left join vouchers v on v.cardnumber = t.vt_cardnumber where t.vt_id = ?"),
                     db::positional({vtId})));
  }
};

}  // namespace

void registerVoucherTemplateClass() {
  const QString name = QString::fromUtf16(hostapi::kVoucherTemplateClassName);
  com::registerClassOnce(name, [] { return std::make_shared<VoucherTemplateServerImpl>(); });
}

}  // namespace host
