#pragma once
// What the entry class asks of Earmarkorder's workbench. The workbench is
// built on the data sources' interface; until one is installed, an opening
// that gets as far as the workbench is refused with a message.

#include <functional>
#include <memory>

namespace earmarkorder {

class OrderWorkbench {
 public:
  virtual ~OrderWorkbench() = default;
  // Shows the new workbench (modeless) and keeps its inner size.
  virtual void Showform() = 0;
  // Lays out the grids afresh and refills them from the current data source.
  virtual void InitData() = 0;
  virtual void ZOrder() = 0;
  // 0 normal, 1 minimised, 2 maximised.
  virtual int WindowState() const = 0;
  virtual void setWindowState(int state) = 0;
  virtual void Unload() = 0;
};

using WorkbenchFactory = std::function<std::shared_ptr<OrderWorkbench>()>;

// The workbench component installs its factory here; an empty one removes it.
void setWorkbenchFactory(WorkbenchFactory factory);
// A new workbench, or null when none is installed.
std::shared_ptr<OrderWorkbench> newWorkbench();

}  // namespace earmarkorder
