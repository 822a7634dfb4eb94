#include "issuedesk/cls_product_facade.h"

#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"

#include <QDir>

#include <stdexcept>

namespace issuedesk {

clsProductFacade::clsProductFacade() { session_.g_sInstanceId = GetInstanceId(session_); }

clsProductFacade::~clsProductFacade() { delete session_.g_frmMain.data(); }

void clsProductFacade::CallFunction(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId,
                                    const QString& cCmdLine) {
  if (!session().g_bEnvReady && !InitEnvironment()) return;
  if (!findMenuCommand(cMenuId)) return;
  QString menuId = cMenuId, menuName = cMenuName, authId = cAuthId, cmdLine = cCmdLine;
  session().g_frmMain->m_oMenu_OnCommand(menuId, menuName, authId, cmdLine);
}

bool clsProductFacade::InitEnvironment() {
  if (!CheckSystemResources()) return false;
  Session& s = session();
  // A failed set-up is silent: the command is dropped and the next one tries
  // again. A database fault (the account cannot be opened) is shown.
  const auto setUp = [&] {
    if (!s.g_oLogin) throw std::runtime_error("no login object");
    if (s.g_Conn.State() == db::adStateOpen) s.g_Conn.Close();
    s.g_Conn.setConnectionTimeout(0);
    s.g_Conn.setCommandTimeout(0);
    s.g_Conn.Open(s.g_oLogin->ConnectionString(), QString(), QString());
    s.g_oVoucherCO = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    QString error;
    if (!s.g_oVoucherCO->IniLogin(s.g_oLogin, error)) throw std::runtime_error(error.toStdString());
    s.g_oSys = s.g_oVoucherCO->Login();
    if (!s.g_oSys) throw std::runtime_error("the voucher component gave no system object");
    // A fresh main window for each log-in.
    delete s.g_frmMain.data();
    s.g_frmMain = new frmMain(s);
    s.g_bEnvReady = true;
    // The help file in the login's language, with the separators of the
    // platform's paths: the help viewer finds its pages by its name.
    QString path = QDir::fromNativeSeparators(s.g_oLogin->GetIstallPath());
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    const auto old = s.g_oSys->OldLogin();
    s.helpFile = path + QStringLiteral("Help/ST_") + (old ? old->LanguageRegion().toLower() : QString()) +
                 QStringLiteral(".chm");
  };
  if (modsvc::passOverOrShow(setUp, [](const db::Error& fault) { ShowError(fault); })) return true;
  s.g_bEnvReady = false;
  return false;
}

QWidget* clsProductFacade::GetVouchForm() const {
  // The host's form proxy has no contract of its own here; the business
  // object answers for the active form.
  const Session& s = session();
  return s.g_oBusiness ? s.g_oBusiness->GetActiveForm() : nullptr;
}

bool clsProductFacade::Login(std::shared_ptr<hostapi::VelaLogin> pLogin) {
  if (!pLogin) throw std::runtime_error("Login needs a login object");
  Session& s = session();
  s.g_oLogin = std::move(pLogin);
  s.context = modsvc::ComponentContext::of(s.g_oLogin.get(), kMessageTitleKey, kProgramName);
  Create_Report_Object();
  if (!s.g_sUseModeName.isEmpty()) return false;
  s.g_bEnvReady = false;
  return true;
}

bool clsProductFacade::LogOffFacade() {
  Session& s = session();
  // The ready flag goes with the main window, so the next command builds both again.
  s.g_bEnvReady = false;
  delete s.g_frmMain.data();
  return true;
}

bool clsProductFacade::SetButtonStyle(const QString&) {
  RestyleToolbars();
  return true;
}

bool clsProductFacade::SetCommandLine(const QString&) { return true; }

bool clsProductFacade::SetFrmProxy(std::shared_ptr<com::Object> oFrmProxy) {
  session().g_oFrmProxy = std::move(oFrmProxy);
  return false;
}

void clsProductFacade::SetReportMgr(std::shared_ptr<com::Object> pRep) { session().g_oReportMgr = std::move(pRep); }

void clsProductFacade::SetSysInterface(std::shared_ptr<com::Object> pSys) {
  session().g_oSysInterface = std::move(pSys);
}

bool clsProductFacade::SetUseModeName(const QString& sUseModeName) {
  session().g_sUseModeName = sUseModeName.toUpper();
  return false;
}

void clsProductFacade::Create_Report_Object() {
  // The host has no report engine for Issuedesk to prepare: the report
  // interface and manager stay whatever the host handed in.
}

std::shared_ptr<hostapi::Business> clsProductFacade::Business() const { return session().g_oBusiness; }

void clsProductFacade::setBusiness(std::shared_ptr<hostapi::Business> business) {
  session().g_oBusiness = std::move(business);
}

bool clsProductFacade::Login() {
  Session& s = session();
  if (!s.g_oBusiness || s.g_bLoggedIn) return true;
  const bool ok = Login(s.g_oBusiness->GetVBclsLogin());
  if (ok) s.g_bLoggedIn = true;
  return ok;
}

bool clsProductFacade::LogOff() {
  Session& s = session();
  if (!s.g_bLoggedIn) return true;
  const bool ok = LogOffFacade();
  if (ok) s.g_bLoggedIn = false;
  return ok;
}

}  // namespace issuedesk
