#pragma once
// What the entry class asks of Earmarkorder's workbench: the workbench of
// frm_stock_reserv.h, unless another maker is installed (a test's stand-in).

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

// Installs another maker; an empty one puts the workbench back.
void setWorkbenchFactory(WorkbenchFactory factory);
// A new workbench (a maker may give none).
std::shared_ptr<OrderWorkbench> newWorkbench();

}  // namespace earmarkorder
