#include "kitwatch/view_seams.h"

#include <utility>

namespace kitwatch {

namespace {
ResultViewFactory& registeredViewFactory() {
  static ResultViewFactory factory;
  return factory;
}
std::shared_ptr<ShortageCommands>& registeredShortageCommands() {
  static std::shared_ptr<ShortageCommands> commands;
  return commands;
}
}  // namespace

ResultViewFactory setResultViewFactory(ResultViewFactory factory) {
  return std::exchange(registeredViewFactory(), std::move(factory));
}

KitResultView* NewResultView(Session& s) {
  const auto& factory = registeredViewFactory();
  return factory ? factory(s) : nullptr;
}

void setShortageCommands(std::shared_ptr<ShortageCommands> commands) {
  registeredShortageCommands() = std::move(commands);
}

std::shared_ptr<ShortageCommands> shortageCommands() { return registeredShortageCommands(); }

}  // namespace kitwatch
