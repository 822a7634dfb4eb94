/*
 * Opens the host's help viewer when F1 reaches a window, whether typed or sent to it as an event.
 * Installing sets up a shortcut and an event filter that run the same action, and that action asks
 * for the context number at each press. Failures of the viewer end in a message box, not in the
 * caller.
 */
#include "issuedesk/help_key.h"

#include "hostapi/help.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <stdexcept>

namespace issuedesk {
namespace {

// The F1 a toolbar sends straight to the window: the shortcut map sees only
// keys typed, so the window's own key event is watched as well.
class SentHelpKey final : public QObject {
 public:
  // Being a child of the window, the filter is deleted with it and needs no other owner.
  SentHelpKey(QWidget* window, std::function<void()> help) : QObject(window), help_(std::move(help)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Takes plain F1 alone; with Shift or another modifier the key goes on to the window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      help_();
      // Stops the event here, so the window does not handle the same key again.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> help_;
};

}  // namespace

void showHelp(QWidget* window, int contextId) {
  try {
    auto viewer = com::create<hostapi::HelpViewer>(QString::fromUtf16(hostapi::kHelpViewerClassName));
    if (!viewer->ShowHelp(session().helpFile, contextId, window))
      throw std::runtime_error(QStringLiteral("The help file \"%1\" has no pages.").arg(session().helpFile).toStdString());
  } catch (const std::exception& error) {
    ShowError(error);
  }
}

void installHelpKey(QWidget* window, std::function<int()> contextId) {
  auto help = [window, contextId = std::move(contextId)] { showHelp(window, contextId()); };
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  // Works wherever the focus is inside the window, not just on the window itself.
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, help);
  window->installEventFilter(new SentHelpKey(window, help));
}

}  // namespace issuedesk
