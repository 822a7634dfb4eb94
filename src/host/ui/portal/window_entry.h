#pragma once
// The entry class of a host window the portal opens from its menu: it takes
// the portal's login when logged in, and each menu call opens a new window
// (made by the function it was given) as a work window of the portal.

#include "hostapi/portal.h"
#include "platform/com/object.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace host {

// A window for a menu call, with its key among the portal's work windows.
struct EntryWindow {
  QWidget* window = nullptr;
  QString formKey;
};

class WindowEntry final : public com::Object, public hostapi::ILoginable, public hostapi::IBusinessAware {
 public:
  // `make` answers a menu id with a new window for the login (null window:
  // no such function); the windows are shown under `subSystem`.
  using MakeWindow =
      std::function<EntryWindow(const QString& menuId, const std::shared_ptr<hostapi::VelaLogin>& login)>;
  WindowEntry(QString subSystem, MakeWindow make) : subSystem_(std::move(subSystem)), make_(std::move(make)) {}

  void setBusiness(std::shared_ptr<hostapi::Business> business) override { business_ = std::move(business); }
  bool Login() override;
  // Throws platform::Error before a log-in or for a menu id it has no window for.
  void CallFunction(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId,
                    const QString& cCmdLine) override;
  bool LogOff() override { return true; }

 private:
  QString subSystem_;
  MakeWindow make_;
  std::shared_ptr<hostapi::Business> business_;
  std::shared_ptr<hostapi::VelaLogin> login_;
};

}  // namespace host
