/*
 * Sends each message box, input box and dialog to the service that is current at the moment of the
 * call, and splits a numeric box style into buttons, icon and default answer.
 */
#include "platform/ui/services.h"

#include "platform/ui/default_ui.h"

namespace ui {
namespace {

// Not owned: nothing here deletes it, so an installed service must stay alive until another takes
// its place.
Services* g_current = nullptr;

Services& qtDialogs() {
  // Built on the first call that finds no replacement installed.
  static DefaultServices instance;
  return instance;
}

}  // namespace

BoxStyle decodeStyle(int style) {
  BoxStyle s;
  switch (style & 0xF) {
    case OkCancel:
      s.answers = {Ok, Cancel};
      break;
    case AbortRetryIgnore:
      s.answers = {Abort, Retry, Ignore};
      break;
    case YesNoCancel:
      s.answers = {Yes, No, Cancel};
      break;
    case YesNo:
      s.answers = {Yes, No};
      break;
    case RetryCancel:
      s.answers = {Retry, Cancel};
      break;
    default:
      s.answers = {Ok};
      break;
  }
  switch (style & 0xF0) {
    case Critical:
      s.icon = Icon::Critical;
      break;
    case Question:
      s.icon = Icon::Question;
      break;
    case Exclamation:
      s.icon = Icon::Exclamation;
      break;
    case Information:
      s.icon = Icon::Information;
      break;
    default:
      s.icon = Icon::None;
      break;
  }
  const std::size_t defaultIndex = static_cast<std::size_t>((style & 0xF00) >> 8);
  // An index past the last button falls back to the first: 260 (4 + 256) gives index 1, No; 516 (4
  // + 512) gives index 2 of two buttons, so Yes.
  s.defaultAnswer = s.answers[defaultIndex < s.answers.size() ? defaultIndex : 0];
  return s;
}

Services& services() { return g_current ? *g_current : qtDialogs(); }

Services* install(Services* replacement) {
  Services* previous = g_current;
  g_current = replacement;
  return previous;
}

int msgBox(const QString& prompt, int style, const QString& title) { return services().msgBox(prompt, style, title); }

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return services().inputBox(prompt, title, defaultText);
}

int runDialog(QDialog& dialog) { return services().runDialog(dialog); }

}  // namespace ui
