#include "issuedesk/frm_main.h"

#include "issuedesk/mod_main.h"
#include "platform/sys/files.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>

namespace issuedesk {
namespace {

const QString kReferFormName = QStringLiteral("frmRefer");

// The second field of the command line when it has at least three TAB-separated fields.
QString commandField(const QString& cCmdLine) {
  const QStringList fields = cCmdLine.split(QLatin1Char('\t'));
  return fields.size() >= 3 ? fields.at(1) : QString();
}

}  // namespace

const MenuCommand* findMenuCommand(const QString& menuId) {
  for (const MenuCommand& c : kMenuCommands)
    if (menuId == QLatin1String(c.menuId)) return &c;
  return nullptr;
}

bool isReferFormLoaded() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName().compare(kReferFormName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString clickLogRecord(const QString& cMenuId, const QString& cCmdLine, const QString& dateTime) {
  const QString crlf = QStringLiteral("\r\n");
  return dateTime + crlf + crlf + cMenuId + crlf + cCmdLine + crlf + crlf + commandField(cCmdLine) + crlf + crlf;
}

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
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
    ShowMessage(QString::fromUtf16(kSecondReferForm), ui::Information);
    return;
  }
  if (!TaskBeginEnd(taskCode_, false)) {
    TaskBeginEnd(taskCode_, true);
    return;
  }
  // The refer form ends the task when it closes; a command that opened no
  // form ends it here.
  if (!miBJD_Click(command->mode, cAuthId, commandField(cCmdLine))) TaskBeginEnd(taskCode_, true);
}

bool frmMain::miBJD_Click(int mode, const QString&, const QString&) {
  if (isReferFormLoaded()) {
    ShowMessage(QString::fromUtf16(kSecondReferForm), ui::Information);
    return false;
  }
  if (mode < 0 || mode > 3) return false;
  // The refer form, and the refer object it is built on, come next; until
  // then the command stops here.
  ShowMessage(QString::fromUtf16(kReferFormNotBuilt), ui::Information);
  return false;
}

}  // namespace issuedesk
