#pragma once
// The weighing desk's entry class: the portal hands it its business object
// and it opens the desk as a portal window, once the clerk's right to it
// has been checked. Each entry owns its desk's state and shares it with the
// desk it opens.

#include "hostapi/portal.h"
#include "platform/com/object.h"

#include <QPointer>

#include <memory>

namespace weighout {

class FrmCKCZList;
struct Session;

inline constexpr char16_t kCKCZClientClassName[] = u"Weighout.clsCKCZClient";

class clsCKCZClient final : public com::Object, public hostapi::IBusinessFormEntry {
 public:
  void ShowForm(std::shared_ptr<hostapi::Business> o_Business) override;
  // The desk this entry opened last (null once it is closed).
  FrmCKCZList* form() const { return form_; }

  clsCKCZClient();
  ~clsCKCZClient() override;

 private:
  std::shared_ptr<Session> session_;
  QPointer<FrmCKCZList> form_;
};

}  // namespace weighout
