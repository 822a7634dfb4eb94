#pragma once
// Kitwatch's entry class: the portal creates it by class name
// ("Kitwatch.clsInterface"), hands it its business object, logs it in and
// calls it with the kitting outlook's menu command.

#include "hostapi/portal.h"
#include "kitwatch/session.h"
#include "platform/com/object.h"

#include <QString>
#include <memory>

namespace kitwatch {

inline constexpr char16_t kEntryClassName[] = u"Kitwatch.clsInterface";
// The data-rights switches a run reads its lists with (all off): Kitwatch's
// own, never written on the portal's login.
inline constexpr char kDataRightsOff[] =
    "warehouse=False,department=False,inventory=False,person=False,user=False,vendor=False,purchasetype=False,"
    "customer=False";

class clsInterface final : public com::Object, public hostapi::ILoginable, public hostapi::IBusinessAware {
 public:
  // An entry on a session of its own. Its result view is the component's
  // own (OpenResultView); it has no shortage commands.
  clsInterface() : clsInterface(std::make_shared<Session>()) {}
  // An entry on a session made for it (a test's): what the session has of
  // its seams already stays, the rest as above. `shortageCommands` makes the
  // view's shortage commands (they live in a library above this one: the
  // registration hands them in).
  explicit clsInterface(std::shared_ptr<Session> session, ShortageCommandsFactory shortageCommands = {});
  void setBusiness(std::shared_ptr<hostapi::Business> business) override;
  // False without a business object; a second call keeps the login it has.
  bool Login() override;
  // Runs the selection of a kitting outlook under the task `cAuthId`; the
  // task registration a run begins always ends. Errors are shown, never
  // passed to the portal.
  void CallFunction(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId,
                    const QString& cCmdLine) override;
  bool LogOff() override;

  // This entry's session: its login, connection and the state of its runs
  // and views. Two entries never share one.
  Session& session() { return *session_; }

 private:
  std::shared_ptr<Session> session_;
};

// Registers Kitwatch's entry class in the class registry, each entry on a
// session of its own with the view's shortage commands `shortageCommands`
// makes, and the report classes of its views (kitwatch/registration.h
// registers the whole component).
void registerEntryClass(ShortageCommandsFactory shortageCommands);

}  // namespace kitwatch
