#include "earmarkorder/workbench.h"

namespace earmarkorder {

namespace {
WorkbenchFactory& factory() {
  static WorkbenchFactory f;
  return f;
}
}  // namespace

void setWorkbenchFactory(WorkbenchFactory f) { factory() = std::move(f); }

std::shared_ptr<OrderWorkbench> newWorkbench() { return factory() ? factory()() : nullptr; }

}  // namespace earmarkorder
