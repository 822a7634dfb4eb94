#pragma once
// How the portal calls a component's entry class and what it offers back.

#include "platform/com/object.h"

#include <QString>
#include <memory>

class QWidget;

namespace hostapi {

class VelaLogin;

// The host interface of an entry class the portal creates by class name.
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
};

}  // namespace hostapi
