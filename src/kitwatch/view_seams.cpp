/*
 * Makes a session's result view and shortage commands through the factories plugged into that
 * session, or gives nullptr without one.
 */
#include "kitwatch/view_seams.h"

namespace kitwatch {

KitResultView* NewResultView(Session& s) { return s.resultViewFactory ? s.resultViewFactory(s) : nullptr; }

std::unique_ptr<ShortageCommands> NewShortageCommands(const Session& s) {
  return s.shortageCommandsFactory ? s.shortageCommandsFactory() : nullptr;
}

}  // namespace kitwatch
