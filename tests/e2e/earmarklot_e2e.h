#pragma once
// Sales- and export-order reservation through the portal on the demo
// account: the portal opened for each test, the reservation of the entry
// object it made for its functions, and the account read back.

#include "e2e/portal_e2e.h"
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/session.h"

#include "platform/db/recordset.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace e2e {

class EarmarklotPortalE2E : public PortalE2E<> {
 protected:
  // The reservation of the entry object the portal made for its functions.
  earmarklot::Session& session() {
    const auto entry = std::dynamic_pointer_cast<earmarklot::clsStockReservBatch>(
        portal_->entryObject(QString::fromUtf16(earmarklot::kEntryClassName)));
    if (!entry) throw std::logic_error("the portal has made no reservation entry");
    return entry->session();
  }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPortal()); }
  void TearDown() override { closePortal(); }

  // The first column of a statement's rows, as text.
  QStringList column(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, account_);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
    return out;
  }
  double number(const QString& sql) { return column(sql).value(0).toDouble(); }
};

}  // namespace e2e
