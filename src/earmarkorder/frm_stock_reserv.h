#pragma once
// The production- and outsourcing-order workbench: Earmarklot's reservation
// workbench on the profile of the run's order kind. The workbench works on a
// state of its own (Earmarklot's session type), so that it and Earmarklot's
// own workbench can be open side by side; this component's session and that
// state are kept in step at every call into the workbench and after every
// handler of it:
//  - the run (login, order type, filter, WHERE text, data source, the
//    filter's answer) comes from the session;
//  - the mode and the two show-zero switches, which the workbench owns while
//    it is open, go to the session, where the data source reads them.

#include "earmarkorder/workbench.h"

#include "earmarklot/session.h"

#include <functional>
#include <memory>

namespace earmarklot {
class StockReservForm;
}

namespace earmarkorder {

class clsStockReservBatch;

class frmStockReserv final : public OrderWorkbench, public std::enable_shared_from_this<frmStockReserv> {
 public:
  // The workbench of the session's order kind. `newEntry` makes the entry a
  // mode switch or a new filter runs through (the host's when empty).
  explicit frmStockReserv(std::function<std::shared_ptr<clsStockReservBatch>()> newEntry = {});
  ~frmStockReserv() override;

  void Showform() override;
  void InitData() override;
  void ZOrder() override;
  int WindowState() const override;
  void setWindowState(int state) override;
  void Unload() override;

  earmarklot::StockReservForm& form() { return *form_; }
  const earmarklot::Session& state() const { return state_; }

 private:
  // Session to state: the run.
  void pull();
  // State to session: the mode and the switches; a closed workbench leaves
  // the session without it and without its data source.
  void push();
  void filterAgain();

  earmarklot::Session state_;
  std::function<std::shared_ptr<clsStockReservBatch>()> newEntry_;
  std::unique_ptr<earmarklot::StockReservForm> form_;
  bool closed_ = false;
};

}  // namespace earmarkorder
