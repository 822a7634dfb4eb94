#include "kitwatch/cls_interface.h"

#include "common/module/messages.h"
#include "hostapi/login.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/kit_module.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/session.h"
#include "kitwatch/view/cls_rpt_detail.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "platform/ui/services.h"

#include <stdexcept>

namespace kitwatch {

namespace {

// Ends the task a run began, however the run ends.
class TaskScope {
 public:
  TaskScope(Session& s, QString code) : s_(s), code_(std::move(code)) {}
  ~TaskScope() { AuthTaskBeginEnd(s_, code_, false); }
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

 private:
  Session& s_;
  QString code_;
};

// The work-table keys of the process's live entries: one set for the
// process, as every entry of it starts from the same computer and terminal
// session.
SessionKeyClaims& liveEntryKeys() {
  static SessionKeyClaims claims;
  return claims;
}

// The selection of a run on `s`, unless a test put its own.
void setSelectionRunner(Session& s) {
  if (!s.selectionRunner) s.selectionRunner = [&s] { RunSelectionForms(s); };
}

void prepareRun(Session& s) {
  auto voucher = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  QString error;
  if (!voucher->IniLogin(s.g_Login, error)) throw std::runtime_error(error.toStdString());
  s.g_SysLogin = voucher->Login();
  if (!s.g_SysLogin) throw std::runtime_error("the voucher component gave no system object");
  // The login's language first: the texts of this run are in it, not in
  // the one the session had before.
  s.g_sLanguage = s.g_Login->LanguageRegion();
  s.g_iOrderType = 0;
  s.sInvCodeFrom.clear();
  s.sInvCodeTo.clear();
  s.g_sOrderTypeName = s.KitText("Vela.Rb.Zr_Kitwatch.Res140");
  s.g_Account = s.g_SysLogin->GetAccount();
  s.g_sSysVersion = QStringLiteral("8700");
  s.sDataRights = QString::fromLatin1(kDataRightsOff);
}

}  // namespace

clsInterface::clsInterface(std::shared_ptr<Session> session, ShortageCommandsFactory shortageCommands)
    : session_(std::move(session)) {
  Session& s = *session_;
  if (!s.resultViewFactory) s.resultViewFactory = OpenResultView;
  if (!s.shortageCommandsFactory) s.shortageCommandsFactory = std::move(shortageCommands);
}

void clsInterface::setBusiness(std::shared_ptr<hostapi::Business> business) {
  session().Business = std::move(business);
}

bool clsInterface::Login() {
  Session& s = session();
  if (!s.Business) return false;
  if (s.g_bLoggedIn) return true;
  s.g_Login = s.Business->GetVBclsLogin();
  s.g_bLoggedIn = true;
  return true;
}

void clsInterface::CallFunction(const QString&, const QString&, const QString& cAuthId, const QString&) {
  Session& s = session();
  if (!s.g_Login) return;
  if (!s.messageSink)
    s.messageSink = [&s](const QString& text) {
      modsvc::showMessage(text, ui::Information, s.KitText("Vela.Rb.Zr_Kitwatch.cls060"));
    };
  setSelectionRunner(s);
  try {
    prepareRun(s);
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()));
    return;
  }
  if (!AuthTaskBeginEnd(s, cAuthId, true)) return;
  TaskScope task(s, cAuthId);
  try {
    if (!InitSession(s, liveEntryKeys())) return;
    if (s.selectionRunner) s.selectionRunner();
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()));
  }
}

bool clsInterface::LogOff() {
  // The entry has ended: its work-table key is free for another one.
  session().keyClaim.reset();
  session().g_bLoggedIn = false;
  return true;
}

void registerEntryClass(ShortageCommandsFactory shortageCommands) {
  const QString name = QString::fromUtf16(kEntryClassName);
  com::registerClassOnce(name, [shortageCommands = std::move(shortageCommands)] {
    return std::make_shared<clsInterface>(std::make_shared<Session>(), shortageCommands);
  });
  registerReportClasses();
}

}  // namespace kitwatch
