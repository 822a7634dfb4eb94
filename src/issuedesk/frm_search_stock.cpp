/*
 * Looks up the conversion kind of an item and stands in for the stock search form behind the
 * frmSearchStock interface. The free GetRateFlg runs the query on a given connection, and the
 * member of that name first takes the connection from the session's refer object. The silent run
 * goes back to the refer form through the caller reference, which must outlive the object made
 * here.
 */
#include "issuedesk/frm_search_stock.h"

#include "hostapi/refer.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/db/command.h"
#include "platform/db/recordset.h"

#include <stdexcept>

namespace issuedesk {

QString GetRateFlg(const db::Connection& conn, const QString& cInvCode) {
  try {
    db::Command command;
    command.setActiveConnection(conn);
    command.setCommandType(db::adCmdText);
    command.setCommandText(QStringLiteral(
        "select a.igrouptype as igrouptype from ComputationGroup a inner join (select cgroupcode from  Inventory "
        "where 1 = 1 and cinvcode in(?) ) b on a.cgroupcode = b.cgroupcode"));
    command.Parameters().Append(
        command.CreateParameter(QString(), db::DataType::VarWChar, db::ParameterDirection::Input, 60, cInvCode));
    db::Recordset rs = command.Execute();
    // Stays empty when the item has no unit group row or its kind is null, so callers see one
    // "none" value.
    QString kind;
    if (rs.State() == db::adStateOpen) {
      if (!rs.Eof()) {
        const QVariant v = rs.Fields(0).Value();
        if (!v.isNull()) kind = v.toString();
      }
      rs.Close();
    }
    return kind;
  } catch (const std::exception& error) {
    ShowError(error);
    return QString();
  }
}

void SearchStockPending::showModal() { ShowMessage(QString::fromUtf16(kSearchStockNotBuilt), 64); }

void SearchStockPending::qtjs() {
  // Allocation and hand-off need the search form; without a prepared work
  // table there is nothing to tell either.
  if (caller_.plss(true)) showModal();
}

QString SearchStockPending::GetRateFlg(const QString& cInvCode) {
  const auto& refer = session().g_oRefer;
  if (!refer) {
    ShowMessage(QStringLiteral("No refer object is open."), 0);
    return QString();
  }
  // The qualification is needed: inside the class the plain name finds the one-argument member,
  // not the namespace function.
  return issuedesk::GetRateFlg(refer->conn(), cInvCode);
}

std::unique_ptr<frmSearchStock> makeSearchStock(StockSearchCaller& caller) {
  return std::make_unique<SearchStockPending>(caller);
}

}  // namespace issuedesk
