/*
 * Builds one HTML document from pairs of sub-parcel and trade code and hands it to the installed
 * WaybillPrints dialog, over the active form when there is a business object.
 */
#include "host/services/ebiz/ck_print.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/ebiz/waybill_prints.h"
#include "hostapi/portal.h"

namespace host::ebiz {

QString subParcelLabelsHtml(const QString& dlid, const QString& shopId, const QString& expressCoId,
                            const QList<QPair<QString, QString>>& subParcels) {
  QString html = QStringLiteral("<html><body>");
  // The six values go into one arg call, which replaces its markers in a single pass, so a code
  // that itself contains "%2" is printed as it is.
  bool first = true;
  for (const auto& [parcel, tradeCode] : subParcels) {
    // One label a page: every label after the first begins a page.
    html += QStringLiteral(
                "<table border=\"1\" cellpadding=\"6\" width=\"100%\"%6>"
                "<tr><td><b>%1</b></td></tr><tr><td>%2</td></tr><tr><td>%3 / %4 / %5</td></tr></table>")
                .arg(parcel.toHtmlEscaped(), tradeCode.toHtmlEscaped(), dlid.toHtmlEscaped(), shopId.toHtmlEscaped(),
                     expressCoId.toHtmlEscaped(),
                     first ? QString() : QStringLiteral(" style=\"page-break-before:always\""));
    first = false;
  }
  // An empty list still gives a complete document, with nothing in its body.
  return html + QStringLiteral("</body></html>");
}

void CKPrint::ShowCKPrint(std::shared_ptr<hostapi::VelaLogin>& login, std::shared_ptr<hostapi::Business>& business,
                          QString& dlid, QString& shopId, QString& expressCoId,
                          QList<QPair<QString, QString>>& subParcels) {
  (void)login;
  dialogsOf<WaybillPrints>().previewLabels(subParcelLabelsHtml(dlid, shopId, expressCoId, subParcels),
                                           business ? business->GetActiveForm() : nullptr);
}

}  // namespace host::ebiz
