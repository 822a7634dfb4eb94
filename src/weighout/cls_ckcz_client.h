#pragma once
// The weighing desk's entry class: the portal hands it its business object
// and it opens the desk as a portal window, once the clerk's right to it
// has been checked.

#include "hostapi/portal.h"
#include "platform/com/object.h"

#include <QPointer>

namespace weighout {

class FrmCKCZList;

inline constexpr char16_t kCKCZClientClassName[] = u"Weighout.clsCKCZClient";

class clsCKCZClient final : public com::Object, public hostapi::IBusinessFormEntry {
 public:
  void ShowForm(std::shared_ptr<hostapi::Business> o_Business) override;
  // The desk this entry opened last (null once it is closed).
  FrmCKCZList* form() const { return form_; }

 private:
  QPointer<FrmCKCZList> form_;
};

}  // namespace weighout
