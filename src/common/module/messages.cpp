/*
 * Shows message boxes through the UI services and turns their answers into decisions. A box that
 * fails to show is logged and counts as unanswered, so askYes then returns false instead of
 * throwing.
 */
#include "common/module/messages.h"

#include "common/module/texts.h"

#include "platform/ui/services.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <vector>

namespace modsvc {
namespace {

Q_LOGGING_CATEGORY(lcMessageBox, "wareside.module.messagebox")

}  // namespace

int showMessage(const QString& prompt, int style, const QString& title) {
  try {
    return ui::services().msgBox(prompt, style, title);
  } catch (const std::exception& e) {
    qCWarning(lcMessageBox) << "a message box of style" << style << "could not be shown:" << e.what();
  } catch (...) {
    qCWarning(lcMessageBox) << "a message box of style" << style << "could not be shown";
  }
  return ui::NoAnswer;
}

// With Yes among the buttons only Yes gives leave; with Ok and Cancel, Ok does. A box with Ok
// alone gives false even when Ok is pressed.
bool givesLeave(int answer, int style) {
  const std::vector<int> buttons = ui::decodeStyle(style).answers;
  const auto has = [&](int button) { return std::find(buttons.begin(), buttons.end(), button) != buttons.end(); };
  // The button that gives leave; a box with no such button asks nothing.
  const int leave = has(ui::Yes) ? ui::Yes : (has(ui::Ok) && has(ui::Cancel) ? ui::Ok : ui::NoAnswer);
  // Without the first test, an unanswered box that has no leave button would compare equal and
  // count as consent.
  return leave != ui::NoAnswer && answer == leave;
}

bool askYes(const QString& prompt, int style, const QString& title) {
  return givesLeave(showMessage(prompt, style, title), style);
}

void showError(const std::exception& error, const QString& title) {
  showMessage(QString::fromUtf8(error.what()), ui::OkOnly, title);
}

void restoreOverrideCursor(bool every) {
  // Override cursors belong to a GUI application; with none, or with a console one, the cast gives
  // null.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Override cursors form a stack: one restore takes off the top one, and the loop below empties
  // it.
  if (!every) {
    QGuiApplication::restoreOverrideCursor();
    return;
  }
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void tellRowsHiddenByDataRights(qlonglong hidden, const QString& title) {
  if (hidden <= 0) return;
  showMessage(hostText("Wareside.Host.DataRights.HideEveryRow").arg(hidden), ui::Information, title);
}

}  // namespace modsvc
