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
  // The last three kinds of row matter together: savetemplate, help and exit stay enabled in both
  // states, while the other buttons are enabled in exactly one.
  const Case cases[] = {
      {"add", true, false},     {"modify", true, false},    {"query", true, false}, {"print", true, false},
      {"export", true, false},  {"formatset", true, false}, {"save", false, true},  {"cancel", false, true},
      {"addline", false, true}, {"delline", false, true},   {"bom", false, true},   {"savetemplate", true, true},
      {"help", true, true},     {"exit", true, true},
  };
  // State 0 is browsing and state 1 is editing, here and in the hot key test.
  const auto browse = archiveToolbarState(0);
  const auto edit = archiveToolbarState(1);
  for (const Case& c : cases) {
    const QString key = QString::fromLatin1(c.button);
    // Stops with the button's name if the browsing map lacks it, before at() would throw on the
    // absent key.
    ASSERT_TRUE(browse.count(key)) << c.button;
    EXPECT_EQ(browse.at(key), c.browse) << c.button;
    EXPECT_EQ(edit.at(key), c.edit) << c.button;
  }
  // The map must have as many entries as the toolbar has buttons. The table above is not counted,
  // so a new button needs its own row there.
  EXPECT_EQ(browse.size(), static_cast<size_t>(archiveToolbarButtons().size()));
}

TEST(SerialbookToolbar, HotKeysByStateAndTheFocusCycle) {
  struct Key {
    int key;
    const char* browse;
    const char* edit;
  };
  // An empty text means that the key has no command in that state; F7 has none in either. Qt
  // treats null and empty strings as equal, so both count as no command.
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
  // Moving right goes from VoucherTop to VoucherLeft to VoucherRight and back to VoucherTop;
  // moving left runs the other way. The lower-case "voucherleft" checks that names match in any
  // case, and KoChKBatch that a control outside the cycle leads to VoucherTop in both directions.
  for (const Focus& f :
       {Focus{"VoucherTop", "VoucherLeft", "VoucherRight"}, Focus{"voucherleft", "VoucherRight", "VoucherTop"},
        Focus{"VoucherRight", "VoucherTop", "VoucherLeft"}, Focus{"KoChKBatch", "VoucherTop", "VoucherTop"}}) {
    EXPECT_EQ(archiveFocusAfter(QString::fromLatin1(f.from), true), QString::fromLatin1(f.right)) << f.from;
    EXPECT_EQ(archiveFocusAfter(QString::fromLatin1(f.from), false), QString::fromLatin1(f.left)) << f.from;
  }
}

// Ctrl+F2 opens the product-inventory reference on an item cell of the
// product and component grids and is the window's key on those grids; plain
// F2 opens the plain item reference there and is the grid's own key
// elsewhere.
TEST(SerialbookToolbar, ReferenceKeysByGridAndColumn) {
  struct Case {
    bool control;
    const char* grid;
    const char* column;
    ArchiveReferenceKey expected;
  };
  // The expected flags are, in order, consumed, opens a reference, and product inventory. On
  // cinvsn in VoucherTop, Ctrl+F2 gives true, false, false: the key is taken but nothing opens.
  // Plain F2 on the same cell gives three times false, so the grid keeps the key. VoucherRight and
  // the check box leave both keys alone.
  const Case cases[] = {
      {true, "VoucherTop", "cinvcode", {true, true, true}},
      {true, "voucherleft", "cinvname", {true, true, true}},
      {true, "VoucherTop", "cinvsn", {true, false, false}},
      {true, "VoucherLeft", "iusequantity", {true, false, false}},
      {true, "VoucherRight", "cinvcode", {false, false, false}},
      {true, "KoChKBatch", "", {false, false, false}},
      {false, "VoucherTop", "cinvcode", {true, true, false}},
      {false, "VoucherLeft", "cinvname", {true, true, false}},
      {false, "VoucherTop", "cinvsn", {false, false, false}},
      {false, "VoucherRight", "cinvsn", {false, false, false}},
  };
  for (const Case& c : cases) {
    const ArchiveReferenceKey got =
        archiveReferenceKey(c.control, QString::fromLatin1(c.grid), QString::fromLatin1(c.column));
    // A failed comparison prints the key, the cell and each flag by name, so the differing flag
    // can be read off directly.
    EXPECT_EQ(got, c.expected) << (c.control ? "Ctrl+F2 " : "F2 ") << c.grid << " " << c.column << ": consumed "
                               << got.consumed << ", opens " << got.openReference << ", product inventory "
                               << got.productInventory;
  }
}

}  // namespace
}  // namespace serialbook
