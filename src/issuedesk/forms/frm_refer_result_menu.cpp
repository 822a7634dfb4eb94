// The result list's context menu: the right button shows it, a chosen entry
// runs its command: the split hand-off with its return (SetResultDataHcf),
// the grid's batch modify with the marks of its items, and the quota command
// (frm_refer_result_quota.cpp).

#include "issuedesk/core/result_line_rules.h"
#include "issuedesk/forms/frm_refer.h"

#include "common/module/pass_over.h"
#include "issuedesk/forms/frm_split.h"
#include "issuedesk/forms/frm_split_form.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/popup_menu.h"
#include "hostapi/services.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"

#include <QAction>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace issuedesk {
namespace {

constexpr int kRightButton = 2;

}  // namespace

std::unique_ptr<frmSplit> makeSplitForm(Session& session) {
  if (session.splitFormMaker) return session.splitFormMaker();
  return std::make_unique<SplitForm>(session);
}

void frmRefer::ResultMouseDown(int Button, int /*Shift*/, double X, double Y) {
  if (Button != kRightButton) return;
  try {
    if (!PopMenuMgr_) throw std::runtime_error("The result list's menu is not bound.");
    PopMenuMgr_->setItemVisible(QStringLiteral("mnuBatchGenerate"), true);
    PopMenuMgr_->Popup(QStringLiteral("mnuMain"), static_cast<int>(X), static_cast<int>(Y),
                       grid().ResultList().widget());
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::PopMenuItemClick(QString& key) {
  if (key == QLatin1String("mnuBatchGenerate"))
    mnuBatchGenerate_Click();
  else if (key == QLatin1String("mnuPiGai"))
    mnuPiGai_Click();
  else if (key == QLatin1String("mnuPeie"))
    mnuPeie_Click();
}

void frmRefer::mnuBatchGenerate_Click() {
  // A failing step leaves the list as it was and is not reported; a database
  // fault is shown.
  modsvc::passOverOrShow(
      [&] {
        const xml::DomDocument result = grid().GetResultDom(false);
        std::optional<xml::DomDocument> split = resultlines::splitDocument(result, grid().NowResultRow() - 1);
        if (!split) return;
        std::unique_ptr<frmSplit> splitter = makeSplitForm(session());
        const std::unique_ptr<SplitCaller> caller = splitCallerOf(*this);
        splitter->setCaller(caller.get());
        splitter->setDomListFormat(state_.domListFormat);
        splitter->init(*split);
        splitter->showModal(*this);
      },
      ShowError);
}

void frmRefer::SetResultDataHcf(const xml::DomDocument& returned) {
  pickgrid::RefMakeVouchOfNq& g = grid();
  xml::DomDocument result;
  try {
    result = g.GetResultDom(false);
    resultlines::replaceSplitLine(result, g.NowResultRow() - 1, returned);
  } catch (const std::exception& error) {
    // The list on screen is not touched: the document is a copy.
    ShowError(error);
    return;
  }
  auto step = [](auto&& run) { modsvc::passOver([&] { run(); }); };
  step([&] { g.ResultList().SetVchLstRst(nullptr); });
  step([&] { g.SetResultDom(QVariant::fromValue(result)); });
  step([&] {
    db::Recordset rs = hostapi::hostHelper().DomToRecordset(result);
    g.ResultList().setRecordCount(static_cast<int>(rs.RecordCount()));
  });
  step([&] { setdataBodyUpdate(); });
}

void frmRefer::mnuPiGai_Click() {
  try {
    const Session& s = session();
    grid().ResultList().setLoginObj(s.g_oLogin.get());
    grid().ResultList().ShowBatchModify();
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void frmRefer::BatchModify(QString& sItemXML) {
  resultlines::BatchModifyChecks checks;
  const Session& s = session();
  if (s.g_oSys) {
    if (const auto account = s.g_oSys->GetAccount()) {
      checks.warehouseCheck = account->WarehouseCheck();
      checks.checkTransOut = account->AccountInfo(QStringLiteral("CheckTransOut"));
      checks.departmentCheck = account->DepartmentCheck();
      checks.rdFlagCheck = account->RdFlagCheck();
    }
  }
  if (!resultlines::markBatchModifyItems(sItemXML, checks))
    ShowMessage(ClerkText("Wareside.Issuedesk.Refer.BadBatchModify"), ui::OkOnly);
}

void frmRefer::IsAllowBatchModify(bool& /*bCanModify*/, int /*Row*/, const QString& /*colkey*/) {
  // The grid's proposal stands.
}

}  // namespace issuedesk
