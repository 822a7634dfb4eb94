// The toolbar by the window's state.

#include "serialbook/frm_sn_archives_toolbar.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

TEST(SerialbookToolbar, EditingButtonsOnlyWhileEditingTheOthersOnlyWhileBrowsing) {
  struct Case {
    const char* button;
    bool browse;
    bool edit;
  };
  const Case cases[] = {
      {"add", true, false},      {"modify", true, false},    {"query", true, false},     {"print", true, false},
      {"export", true, false},   {"formatset", true, false}, {"save", false, true},      {"cancel", false, true},
      {"addline", false, true},  {"delline", false, true},   {"bom", false, true},       {"savetemplate", true, true},
      {"help", true, true},      {"exit", true, true},
  };
  const auto browse = archiveToolbarState(0);
  const auto edit = archiveToolbarState(1);
  for (const Case& c : cases) {
    const QString key = QString::fromLatin1(c.button);
    ASSERT_TRUE(browse.count(key)) << c.button;
    EXPECT_EQ(browse.at(key), c.browse) << c.button;
    EXPECT_EQ(edit.at(key), c.edit) << c.button;
  }
  EXPECT_EQ(browse.size(), static_cast<size_t>(archiveToolbarButtons().size()));
}

}  // namespace
}  // namespace serialbook
