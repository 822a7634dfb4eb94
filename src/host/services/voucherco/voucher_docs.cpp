// The voucher component's empty voucher documents: the head and body columns
// of a voucher type, with the rows a condition selects.

#include "host/services/voucherco/voucher_co.h"

#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"

namespace host {

bool VoucherCO::LoadVoucherDoms(const QString& vouchType, const QString& condition, xml::DomDocument& head,
                                xml::DomDocument& body, const xml::DomDocument* /*other*/, QString& error,
                                bool /*flag*/, const QString& /*text*/) {
  error.clear();
  if (!system_) {
    error = clerkText(u"Wareside.Host.Voucher.NotLoggedIn");
    return false;
  }
  // Type 50, the lines planned from orders, takes the material-out head and
  // body views. The condition is the caller's own text, never a typed value.
  if (vouchType.trimmed() != QLatin1String("50")) {
    error = clerkText(u"Wareside.Host.Voucher.NoDocuments").arg(vouchType);
    return false;
  }
  const QString where = condition.trimmed().isEmpty() ? QStringLiteral(" (1=2) ") : condition;
  try {
    const db::Connection conn = system_->AccountConnection();
    db::Recordset heads;
    heads.Open(QStringLiteral("select * from RecordOutQ where ") + where + QStringLiteral(" order by id"), conn,
               db::adOpenStatic, db::adLockReadOnly);
    heads.Save(head);
    db::Recordset lines;
    lines.Open(QStringLiteral("select * from RecordOutSQ where id in (select id from RecordOutQ where ") + where +
                   QStringLiteral(") order by autoid"),
               conn, db::adOpenStatic, db::adLockReadOnly);
    lines.Save(body);
    return true;
  } catch (const db::Error& e) {
    error = QString::fromStdString(e.what());
    return false;
  }
}

}  // namespace host
