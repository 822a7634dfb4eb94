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

TEST(SerialbookToolbar, HotKeysByStateAndTheFocusCycle) {
  struct Key {
    int key;
    const char* browse;
    const char* edit;
  };
  for (const Key& k : {Key{Qt::Key_F5, "add", ""}, Key{Qt::Key_F6, "", "save"}, Key{Qt::Key_F8, "modify", ""},
                       Key{Qt::Key_P, "printsingle", ""}, Key{Qt::Key_F7, "", ""}}) {
    EXPECT_EQ(archiveHotKeyCommand(k.key, 0), QString::fromLatin1(k.browse)) << k.key;
    EXPECT_EQ(archiveHotKeyCommand(k.key, 1), QString::fromLatin1(k.edit)) << k.key;
  }
  struct Focus {
    const char* from;
    const char* right;
    const char* left;
  };
  for (const Focus& f : {Focus{"VoucherTop", "VoucherLeft", "VoucherRight"},
                         Focus{"voucherleft", "VoucherRight", "VoucherTop"},
                         Focus{"VoucherRight", "VoucherTop", "VoucherLeft"}, Focus{"KoChKBatch", "VoucherTop", "VoucherTop"}}) {
    EXPECT_EQ(archiveFocusAfter(QString::fromLatin1(f.from), true), QString::fromLatin1(f.right)) << f.from;
    EXPECT_EQ(archiveFocusAfter(QString::fromLatin1(f.from), false), QString::fromLatin1(f.left)) << f.from;
  }
}

}  // namespace
}  // namespace serialbook
