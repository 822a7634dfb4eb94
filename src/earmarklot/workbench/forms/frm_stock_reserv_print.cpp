// Print, preview and export of the grid that has the focus: print and
// preview give it the clerk's stored layout and the footer first.

#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_work.h"
#include "earmarklot/workbench/workbench_output.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/ui/services.h"

#include <QDate>

namespace earmarklot {
namespace {}  // namespace

void StockReservForm::PrintActiveList(const QString& command) {
  const auto text = [this](const char* key) { return userText(key); };
  const bool exporting = command == QLatin1String("tlbexport");
  const QString active = m_sActiveList.toLower();
  const auto found = grids_.find(active);
  if (active.isEmpty() || found == grids_.end()) {
    if (exporting)
      ShowMessage(text("Vela.SCM.ST.STReference.frmeqreference.00019"), ui::Critical);
    else
      ShowMessage(text("Vela.ST.QsKCGLSQL.frmvoucherlist.02703"), ui::Information);
    return;
  }
  hostapi::VouchList& list = *found->second;
  if (list.rows() < 2) return;
  if (exporting) {
    list.VchLstPrintToFile();
    return;
  }
  Session& s = session();
  if (!s.g_oLogin) throw std::runtime_error("the workbench has no login");
  const QString layout = GetPrintFormatXml(*s.g_oLogin, active);
  if (!layout.isEmpty()) list.SetPrintFormat(layout);
  // Every print fetches the texts, the names and the date anew.
  PrintFooterFields footer;
  footer.firmLabel = text("Vela.ST.QsSTPRINT.Firm");
  footer.unitName = GetAccountUnitName(*s.g_oLogin);
  footer.makerLabel = text("Vela.ST.QsSTPRINT.Maker");
  footer.userName = s.g_oLogin->OldLogin()->cUserName();
  footer.dateLabel = text("Vela.ST.QsSTPRINT.PrintDate");
  footer.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  list.SetPrintOtherInfo(printFooter(footer));
  if (command == QLatin1String("tlbprint"))
    list.VchLstPrint();
  else
    list.VchLstPreview();
}

}  // namespace earmarklot
