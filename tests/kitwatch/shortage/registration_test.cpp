// Kitwatch registers itself whole: the entry class the portal creates by
// name, each entry with the result view and the shortage commands its view
// calls.

#include "kitwatch/registration.h"
#include "kitwatch/cls_interface.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "kitwatch/view_seams.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

namespace {

TEST(KitwatchRegistration, RegistersTheEntryClassWithItsViewAndShortageCommands) {
  const QString entry = QString::fromUtf16(kitwatch::kEntryClassName);
  const bool entryBefore = com::isRegistered(entry);
  if (entryBefore) com::unregisterClass(entry);

  kitwatch::registerClasses();
  EXPECT_TRUE(com::isRegistered(entry));
  const auto made = com::create<kitwatch::clsInterface>(entry);
  ASSERT_NE(made, nullptr);
  kitwatch::Session& s = made->session();
  using MakeView = kitwatch::KitResultView* (*)(kitwatch::Session&);
  const MakeView* view = s.resultViewFactory.target<MakeView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(*view, &kitwatch::OpenResultView);
  EXPECT_NE(dynamic_cast<kitwatch::KitShortageCommands*>(kitwatch::NewShortageCommands(s).get()), nullptr);

  // what the other tests of this binary found stays as it was
  if (!entryBefore) com::unregisterClass(entry);
}

}  // namespace
