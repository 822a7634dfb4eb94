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

#include <QString>

#include <functional>
#include <memory>

namespace earmarklot {
class StockReservForm;
}
namespace hostapi {
class VelaLogin;
}

namespace earmarkorder {

struct Session;

class frmStockReserv final : public OrderWorkbench, public std::enable_shared_from_this<frmStockReserv> {
 public:
  // The workbench of the session's order kind, on `session` (its entry's),
  // which must outlive it.
  explicit frmStockReserv(Session& session);
  ~frmStockReserv() override;

  void Showform() override;
  void InitData() override;
  void ZOrder() override;
  int WindowState() const override;
  void setWindowState(int state) override;
  void Unload() override;

  // Shows the filter again for the order kind given through the entry that
  // opened the workbench (a new entry on its site and session): the mode
  // switch and a new filter run through it. Set by that entry.
  std::function<void(std::shared_ptr<hostapi::VelaLogin> login, QString& orderType)> showFilterAgain;

  earmarklot::StockReservForm& form() { return *form_; }
  const earmarklot::Session& state() const { return state_; }

 private:
  // Session to state: the run.
  void pull();
  // State to session: the mode and the switches; a closed workbench leaves
  // the session without it and without its data source.
  void push();
  void filterAgain();

  Session& session() const { return *session_; }

  Session* session_;
  earmarklot::Session state_;
  std::unique_ptr<earmarklot::StockReservForm> form_;
  bool closed_ = false;
};

}  // namespace earmarkorder
