// The window's two check boxes are kept per user: a missing setting reads
// unticked, and what is saved reads back.

#include "serialbook/archive_settings.h"
#include "support.h"

#include "platform/sys/registry.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

TEST(SerialbookSettings, TicksReadBackAsSavedAndMissingOnesReadUnticked) {
  const QString root = QStringLiteral("HKEY_CURRENT_USER");
  const QString key = QStringLiteral("Software\\VB and VBA Program Settings\\KoKCGL\\SNArc");
  sys::registrySetString(root, key, QStringLiteral("KoChKByMa"), QString());
  sys::registrySetString(root, key, QStringLiteral("KoChKBatch"), QStringLiteral("yes"));
  EXPECT_EQ(readArchiveTicks(), (ArchiveTicks{false, false})) << "only \"1\" ticks";
  for (const ArchiveTicks ticks : {ArchiveTicks{true, false}, ArchiveTicks{false, true}, ArchiveTicks{true, true}}) {
    saveArchiveTicks(ticks);
    EXPECT_EQ(readArchiveTicks(), ticks);
  }
  EXPECT_EQ(sys::registryGetString(root, key, QStringLiteral("KoChKBatch")), QStringLiteral("1"));
}

}  // namespace
}  // namespace serialbook
