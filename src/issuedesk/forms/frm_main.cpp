#include "issuedesk/forms/frm_main.h"

#include "common/module/pass_over.h"
#include "hostapi/refer.h"
#include "issuedesk/forms/frm_refer.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/dictionary.h"
#include "platform/sys/files.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>

#include <exception>
#include <stdexcept>

namespace issuedesk {
namespace {

const QString kReferFormName = QStringLiteral("frmRefer");

// The second field of the command line when it has at least three TAB-separated fields.
QString commandField(const QString& cCmdLine) {
  const QStringList fields = cCmdLine.split(QLatin1Char('\t'));
  return fields.size() >= 3 ? fields.at(1) : QString();
}

// Hands the caller dictionary back to the refer object, as the refer form's
// unload does; the refer object then closes its connection. Its failures are
// passed over, as in that unload, but a database fault is shown. The refer
// object itself stays in the context.
void ExitReferContext(Session& s) {
  if (!s.g_oRefer) return;
  modsvc::passOverOrShow([&] { s.g_oRefer->ExitRefer(s.g_dicCaller); }, ShowError);
}

}  // namespace

const MenuCommand* findModeCommand(int mode) {
  for (const MenuCommand& c : kMenuCommands)
    if (c.mode == mode) return &c;
  return nullptr;
}

const MenuCommand* findMenuCommand(const QString& menuId) {
  for (const MenuCommand& c : kMenuCommands)
    if (menuId == QLatin1String(c.menuId)) return &c;
  return nullptr;
}

bool isReferFormLoaded() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName().compare(kReferFormName, Qt::CaseInsensitive) == 0 && !w->property("unloaded").toBool())
      return true;
  return false;
}

QString clickLogRecord(const QString& cMenuId, const QString& cCmdLine, const QString& dateTime) {
  const QString crlf = QStringLiteral("\r\n");
  return dateTime + crlf + crlf + cMenuId + crlf + cCmdLine + crlf + crlf + commandField(cCmdLine) + crlf + crlf;
}

frmMain::frmMain(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("frmMain"));
  setAttribute(Qt::WA_DontShowOnScreen);
}

frmMain::~frmMain() { Form_Unload(); }

void frmMain::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QWidget::closeEvent(event);
}

void frmMain::Form_Unload() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == this || w->objectName().compare(kReferFormName, Qt::CaseInsensitive) != 0) continue;
    // Another entry object's form is that object's to end.
    if (auto* refer = dynamic_cast<frmRefer*>(w); refer && &refer->session() != &session_) continue;
    // Ending Issuedesk ends its form without a question: whoever ends it
    // (the portal closing) asked the form before.
    if (auto* refer = dynamic_cast<frmRefer*>(w)) refer->Form_Unload();
    w->close();
    if (!w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
  }
}

void frmMain::m_oMenu_OnCommand(QString& cMenuId, QString&, QString& cAuthId, QString& cCmdLine) {
  if (!CheckSystemResources()) return;
  if (windowState() & Qt::WindowMinimized) setWindowState(Qt::WindowMaximized);
  if (!cCmdLine.isEmpty()) {
    const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    sys::appendText(sys::driveRootFile(QStringLiteral("c:\\click.log")), clickLogRecord(cMenuId, cCmdLine, now));
  }
  cMenuId = cMenuId.toUpper();
  // Only the four commands register a task: any other id would leave one
  // registered that no refer form ever ends.
  const MenuCommand* command = findMenuCommand(cMenuId);
  if (!command) return;
  taskCode_ = QLatin1String(command->taskCode);
  // A second refer form is refused before its task is registered, so the
  // refusal leaves the open form's task as the only one.
  if (isReferFormLoaded()) {
    ShowMessage(ClerkText(kSecondReferForm), ui::Information);
    return;
  }
  if (!TaskBeginEnd(session_, taskCode_, false)) {
    TaskBeginEnd(session_, taskCode_, true);
    return;
  }
  // The refer form ends the task when it closes; a command that opened no
  // form ends it here.
  if (!miBJD_Click(command->mode, cAuthId, commandField(cCmdLine))) TaskBeginEnd(session_, taskCode_, true);
}

bool frmMain::miBJD_Click(int mode, const QString&, const QString&) {
  if (isReferFormLoaded()) {
    ShowMessage(ClerkText(kSecondReferForm), ui::Information);
    return false;
  }
  const MenuCommand* command = findModeCommand(mode);
  if (!command) return false;
  bool ok = false;
  tlbMakeVouch(mode, QLatin1String(command->orderKind), QLatin1String(command->voucherKind), ok);
  if (!ok) return false;
  auto* form = new frmRefer(session_, mode);
  try {
    form->Form_Load();
  } catch (const std::exception& error) {
    // A form that could not load is given up whole: its refer object gets
    // its dictionary back and the caller ends the task.
    form->setProperty("unloaded", true);
    delete form;
    ExitReferContext(session_);
    ShowError(error);
    return false;
  }
  form->show();
  return true;
}

void frmMain::tlbMakeVouch(int mode, const QString& orderKind, const QString&, bool& ok) {
  // The voucher kind is not used here.
  ok = false;
  Session& s = session_;
  com::Dictionary caller;
  std::shared_ptr<hostapi::ReferObject> refer;
  try {
    // The host prepares the order kind for the account; Issuedesk does not
    // keep its object.
    com::create<hostapi::OrderKindFactory>(QString::fromLatin1(hostapi::kOrderKindFactoryClassName))
        ->GetOrderKind(orderKind, s.g_oSys);
    auto factory = com::create<hostapi::ReferFactory>(QString::fromLatin1(hostapi::kReferFactoryClassName));
    refer = factory->GetReferObject(mode);
    if (!refer) throw std::runtime_error("The refer factory gave no refer object.");
    InitReferContext(s, s.g_oSys, refer, caller);
    refer->setWhereHead(QStringLiteral(" 1=2 "));  // the form opens with no heads loaded
    ok = true;
  } catch (const std::exception& error) {
    // No half-prepared refer object is left behind: one whose init failed
    // gives back what it opened, and the context is emptied so that nothing
    // later works on it.
    if (refer) modsvc::passOverOrShow([&] { refer->ExitRefer(caller); }, ShowError);
    s.g_oRefer.reset();
    s.g_dicCaller = com::Dictionary();
    s.g_sReferType.clear();
    ShowError(error);
  }
}

}  // namespace issuedesk
