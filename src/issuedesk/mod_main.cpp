#include "issuedesk/mod_main.h"

#include "common/module/archive_names.h"
#include "common/module/error_log.h"
#include "common/module/ids.h"
#include "common/module/messages.h"
#include "common/module/registry.h"
#include "common/module/tasks.h"
#include "common/module/texts.h"
#include "hostapi/help.h"
#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/services.h"
#include "issuedesk/session.h"
#include "platform/com/dictionary.h"
#include "platform/com/object.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QShortcut>
#include <QToolBar>
#include <QWidget>
#include <stdexcept>
#include <typeinfo>

#if defined(__GNUG__)
#include <cstdlib>
#endif

namespace issuedesk {
namespace {

const QString kMark = QStringLiteral("$$$");

hostapi::VelaLogin& login(const Session& s) {
  if (!s.g_oLogin) throw std::runtime_error("Issuedesk is not logged in");
  return *s.g_oLogin;
}

QString messageTitle() { return ClerkText(modsvc::kMessageTitleKey); }

}  // namespace

QString GetGuid(Session& s, bool replace) {
  // The entry's GUID, made on first use and kept for the entry's life: two
  // entries of one process make two instance ids, so that neither reads or
  // clears the other's rows of the shared work tables.
  const QString guid = modsvc::sessionGuid(s.g_sGuid);
  return replace ? ReplaceText(guid, QStringLiteral("-"), QStringLiteral("_"), true) : guid;
}

QString NewGuid(Session& s) { return GetGuid(s, true); }

QString GetSessionId() { return modsvc::terminalSessionId(); }

QString GetInstanceId(Session& s) { return modsvc::instanceId(QStringLiteral("Korvane_"), NewGuid(s)); }

bool TaskBeginEnd(const Session& s, const QString& taskCode, bool endTask) {
  return modsvc::beginEndTask(login(s), taskCode, endTask, messageTitle());
}

bool HasTaskRight(const Session& s, const QString& taskCode) { return modsvc::hasTaskRight(login(s), taskCode); }

void ShowError(const std::exception& error) { modsvc::showError(error, messageTitle()); }

QString ClerkText(const char* key) { return modsvc::hostText(key); }

int ShowMessage(const QString& prompt, int style, const QString&, const QString&, int) {
  return modsvc::showMessage(prompt, style, messageTitle());
}

bool AskYes(const QString& prompt, int style) { return modsvc::askYes(prompt, style, messageTitle()); }

void WriteErrLog(const QString& procName, bool write, const ErrorInfo& error) {
  if (write) modsvc::writeErrorLog(QLatin1String(kProgramName), procName, error);
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement, bool all) {
  // Found texts are first marked with "$$$" and the marks then replaced, so a
  // replacement that holds the text to find is not searched again. An empty
  // text to find would be found forever; so would one inside the mark itself,
  // or a replacement holding the mark, when every occurrence is replaced:
  // those are replaced in one plain pass instead.
  if (find.isEmpty()) return text;
  if (all && (kMark.contains(find) || replacement.contains(kMark))) return QString(text).replace(find, replacement);
  QString s = text;
  for (qsizetype p = s.indexOf(find); p >= 0; p = s.indexOf(find)) {
    s = s.left(p) + kMark + s.mid(p + find.size());
    if (!all) break;
  }
  if (!all) {
    const qsizetype p = s.indexOf(kMark);
    if (p >= 0) s.replace(p, kMark.size(), replacement);
    return s;
  }
  for (qsizetype p = s.indexOf(kMark); p >= 0; p = s.indexOf(kMark)) s.replace(p, kMark.size(), replacement);
  return s;
}

QString GetArchiveName(db::Connection& conn, const QString& code, const QString& kind) {
  return modsvc::archiveName(conn, code, kind);
}

void InitReferContext(Session& s, std::shared_ptr<hostapi::QsLogin>& system,
                      std::shared_ptr<hostapi::ReferObject>& refer, com::Dictionary& caller) {
  if (!refer) throw std::invalid_argument("no refer object to bind");
  s.g_oRefer = refer;
  s.g_dicCaller = caller;
  s.g_oSys = system;
  s.g_oRefer->init(system, s.g_sInstanceId);
  s.g_sReferType = ClassName(*s.g_oRefer).toLower();
}

QString ClassName(const com::Object& object) { return com::className(object); }

bool IsWin9x() { return false; }

bool CheckSystemResources() { return true; }

QString GetRegString(const QString& keyPath, const QString& valueName) { return modsvc::regString(keyPath, valueName); }

namespace {

bool isHostToolbar(const QWidget& w) {
  QString name = QString::fromLatin1(w.metaObject()->className());
  name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
  return name == QLatin1String("CTBCtrl") || name.toLower() == QLatin1String("kotoolbar");
}

void invoke(QWidget& target, const char* member, QGenericArgument argument) {
  if (!QMetaObject::invokeMethod(&target, member, Qt::DirectConnection, argument))
    throw std::runtime_error(std::string("the host toolbar has no member ") + member);
}

void PlaceHostToolbar(QWidget& form, QToolBar& standard, QWidget& host) {
  invoke(host, "SetToolbar", Q_ARG(QWidget*, &standard));
  invoke(host, "SetDisplayStyle", Q_ARG(int, 1));
  standard.setVisible(false);
  host.setVisible(true);
  // Six pixels narrower than the form, as the host's toolbars sit.
  host.setGeometry(standard.x(), standard.y(), form.width() - 6, standard.height());
}

}  // namespace

void RestyleToolbars() {
  for (QWidget* form : QApplication::topLevelWidgets()) {
    QToolBar* standard = nullptr;
    QWidget* host = nullptr;
    for (QWidget* control : form->findChildren<QWidget*>()) {
      if (!standard) standard = qobject_cast<QToolBar*>(control);
      if (!host && isHostToolbar(*control)) host = control;
      if (standard && host) {
        PlaceHostToolbar(*form, *standard, *host);
        break;
      }
    }
  }
}

namespace {

// The F1 a toolbar sends straight to the window: the shortcut map sees only
// keys typed, so the window's own key event is watched as well.
class SentHelpKey final : public QObject {
 public:
  SentHelpKey(QWidget* window, std::function<void()> help) : QObject(window), help_(std::move(help)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      help_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> help_;
};

}  // namespace

void showHelp(const Session& s, QWidget* window, int contextId) {
  try {
    auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
    if (!viewer->ShowHelp(s.helpFile, contextId, window))
      throw std::runtime_error(QStringLiteral("The help file \"%1\" has no pages.").arg(s.helpFile).toStdString());
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void installHelpKey(const Session& s, QWidget* window, std::function<int()> contextId) {
  auto help = [&s, window, contextId = std::move(contextId)] { showHelp(s, window, contextId()); };
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, help);
  window->installEventFilter(new SentHelpKey(window, help));
}

}  // namespace issuedesk
