#pragma once
// Issuedesk's entry class: the portal creates it by class name
// ("Issuedesk.clsProductFacade"), logs it in and calls it with the four menu
// commands of the issue workbench. Each object owns its session: what it
// logged in with, its connection, its main window and the refer context of
// its commands.

#include "hostapi/portal.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"

#include <QString>
#include <memory>

class QWidget;

namespace hostapi {
class Business;
class VelaLogin;
}  // namespace hostapi

namespace issuedesk {

inline constexpr char16_t kEntryClassName[] = u"Issuedesk.clsProductFacade";

class clsProductFacade final : public com::Object, public hostapi::ILoginable, public hostapi::IBusinessAware {
 public:
  clsProductFacade();            // makes the entry's own instance id
  ~clsProductFacade() override;  // drops the main window, which closes this object's refer form
  clsProductFacade(const clsProductFacade&) = delete;
  clsProductFacade& operator=(const clsProductFacade&) = delete;

  // This object's session: the windows it opens work on it.
  Session& session() { return session_; }
  const Session& session() const { return session_; }

  // Dispatches a menu command, preparing the environment first when needed.
  // Returns nothing (the Part's Nothing).
  void CallFunction(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId,
                    const QString& cCmdLine) override;
  QWidget* GetVouchForm() const;
  // Takes the login object; clears the ready flag so that the next command
  // prepares the environment again. True only without a use-mode name.
  bool Login(std::shared_ptr<hostapi::VelaLogin> pLogin);
  // The entry class's own log-off (ILoginable's LogOff calls it): closes the
  // main window (and with it the refer form) and clears the ready flag;
  // always true.
  bool LogOffFacade();
  bool SetButtonStyle(const QString& cBtnStyle);
  bool SetCommandLine(const QString& cCmd);
  bool SetFrmProxy(std::shared_ptr<com::Object> oFrmProxy);
  void SetReportMgr(std::shared_ptr<com::Object> pRep);
  void SetSysInterface(std::shared_ptr<com::Object> pSys);
  bool SetUseModeName(const QString& sUseModeName);
  void Create_Odl_Cls() {}
  void Create_Report_Object();
  bool bSuccessShowVoucher() const { return false; }
  std::shared_ptr<hostapi::Business> Business() const;
  // IBusinessAware: the portal hands its business object over before Login.
  void setBusiness(std::shared_ptr<hostapi::Business> business) override;

  // ILoginable.
  bool Login() override;
  bool LogOff() override;

 private:
  // The one-time set-up of the first command; false (silently) when it failed.
  bool InitEnvironment();

  Session session_;
};

}  // namespace issuedesk
