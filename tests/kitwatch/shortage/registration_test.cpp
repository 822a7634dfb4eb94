// Kitwatch registers itself whole: the entry class the portal creates by
// name and the shortage commands its result view calls.

#include "kitwatch/registration.h"
#include "kitwatch/cls_interface.h"
#include "kitwatch/shortage/shortage_commands.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "kitwatch/view_seams.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

namespace {

TEST(KitwatchRegistration, RegistersTheEntryClassAndTheShortageCommands) {
  const QString entry = QString::fromUtf16(kitwatch::kEntryClassName);
  const bool entryBefore = com::isRegistered(entry);
  const std::shared_ptr<kitwatch::ShortageCommands> commandsBefore = kitwatch::shortageCommands();
  const kitwatch::ResultViewFactory viewBefore = kitwatch::setResultViewFactory(nullptr);
  kitwatch::setShortageCommands(nullptr);
  if (entryBefore) com::unregisterClass(entry);

  kitwatch::registerClasses();
  EXPECT_TRUE(com::isRegistered(entry));
  EXPECT_NE(std::dynamic_pointer_cast<kitwatch::KitShortageCommands>(kitwatch::shortageCommands()), nullptr);

  // what the other tests of this binary found stays as it was
  if (!entryBefore) com::unregisterClass(entry);
  kitwatch::setShortageCommands(commandsBefore);
  kitwatch::setResultViewFactory(viewBefore);
  kitwatch::setViewQueryStarter({});
}

}  // namespace
