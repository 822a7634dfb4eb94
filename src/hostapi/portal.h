#pragma once
// How the portal calls a component's entry class and what it offers back.

#include "platform/com/object.h"
#include "platform/db/fwd.h"

#include <QString>
#include <memory>

class QWidget;

namespace xml {
class DomDocument;
}

namespace hostapi {

class Business;
class VelaLogin;

// The entry classes the portal starts its menu functions with, one interface
// for each way of calling them. The portal creates an entry class by class
// name, once per portal session, and calls it through the interface of the
// function's launch kind.

// An entry class run by menu commands: Login once, CallFunction per command,
// LogOff when the portal ends.
class ILoginable {
 public:
  virtual ~ILoginable() = default;
  virtual bool Login() = 0;
  // Runs a menu function; the portal passes its menu id and name, the right
  // (task) code of the function and the command line. Returns nothing the
  // portal uses.
  virtual void CallFunction(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId,
                            const QString& cCmdLine) = 0;
  virtual bool LogOff() = 0;
};

// An entry class that takes the portal's business object: the portal hands
// it over right after creating the object, before any other call.
class IBusinessAware {
 public:
  virtual ~IBusinessAware() = default;
  virtual void setBusiness(std::shared_ptr<Business> business) = 0;
};

// A reservation entry class: opens its reservation workbench for an order
// type ("销售", "出口", "生产", "委外").
class IReservationEntry {
 public:
  virtual ~IReservationEntry() = default;
  // Reserve (true) or release (false) mode of the next Showform. An entry
  // class whose workbench chooses the mode itself ignores it.
  virtual void SetReservFlag(bool bReservFlag) { (void)bReservFlag; }
  // Lets the clerk filter the orders and opens (or refreshes) the workbench
  // on them. False when another module holds the workbench.
  virtual bool Showform(std::shared_ptr<Business> g_Business, std::shared_ptr<VelaLogin> oLogin,
                        QString& cOrderType) = 0;
};

// A reservation entry class that also reserves production-order material
// lines another module hands over: the caller fills a shared work table
// (tempdb..name) with the lines, in the columns invcode, free1 to free10,
// componentid, sotype, sodid, socode, soseq and iqty (the quantity to
// reserve), and calls ShowformForMO with its name and the order type
// "销售". True: the entry took the table (its workbench drops it when it
// closes); false: it refused, and the table is still the caller's.
class IProductionOrderReservation {
 public:
  virtual ~IProductionOrderReservation() = default;
  virtual bool ShowformForMO(std::shared_ptr<Business> g_Business, std::shared_ptr<VelaLogin> oLogin,
                             const QString& cOrderType, const QString& sTableNameForMO) = 0;
};

// An archive entry class: shows its archive window inside the portal.
class IArchiveEntry {
 public:
  virtual ~IArchiveEntry() = default;
  // The business object through which the window is shown in the portal.
  virtual void SetbusinessObject(std::shared_ptr<Business> oBusiness) = 0;
  // Opens the window on the account of the connection (its connection text
  // is what the class opens its own connection with), limited by `sWhere`;
  // `oDomSN` (may be null) lists serials to show, `sMode` "add" or empty.
  virtual void Show(std::shared_ptr<VelaLogin> objLogin, db::Connection& CN, const QString& sWhere,
                    const xml::DomDocument* oDomSN, const QString& sMode) = 0;
};

// An entry class that opens its own work window in the portal.
class IBusinessFormEntry {
 public:
  virtual ~IBusinessFormEntry() = default;
  virtual void ShowForm(std::shared_ptr<Business> o_Business) = 0;
};

// The portal's business object, given to entry classes before Login.
class Business : public com::Object {
 public:
  virtual std::shared_ptr<VelaLogin> GetVBclsLogin() = 0;
  // The work window the portal shows in front, or null.
  virtual QWidget* GetActiveForm() = 0;
  // Shows a component's window in the portal: modeless work windows become
  // tabs, modal ones are run over the portal. Returns false when the portal
  // refused it.
  virtual bool ShowForm(QWidget* form, const QString& subSystemId, const QString& formKey, bool modal) = 0;

  // A work window's environment in the portal, made for it under its form
  // key before it is shown.
  struct FormEnv {
    QString formKey;
    QWidget* form = nullptr;
  };
  std::shared_ptr<FormEnv> CreateFormEnv(const QString& formKey, QWidget* form) {
    auto env = std::make_shared<FormEnv>();
    env->formKey = formKey;
    env->form = form;
    return env;
  }
  // The portal's tag of a toolbar button: the kind ("PortalToolbar"), the
  // group ("ICOMMON", "ISEARCH") and the button's name, which the portal
  // reads to place the button and give it its picture.
  static QString createportaltoolbartag(const QString& name, const QString& group, const QString& kind) {
    return kind + QLatin1Char(':') + group + QLatin1Char(':') + name;
  }
  // Shows a window with the environment made for it; false, showing
  // nothing, when the environment is another window's. `reserved` is
  // accepted for the callers' sake.
  bool ShowForm(QWidget* form, const QString& subSystemId, const QString& formKey, bool modal, bool reserved,
                const std::shared_ptr<FormEnv>& env) {
    (void)reserved;
    if (!env || env->form != form || env->formKey != formKey) return false;
    return ShowForm(form, subSystemId, formKey, modal);
  }
};

}  // namespace hostapi
