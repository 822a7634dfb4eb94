// What the clerk may do in the settings dialog: the editor's rules, and the
// same rules through the dialog's table model and buttons.
#include "host/services/colset/column_set_editor.h"
#include "host/ui/colset/column_set_dialog.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

namespace {

using host::ColumnItem;
using host::ColumnSet;
using host::ColumnSetDialog;
using host::ColumnSetEditor;
using Outcome = host::ColumnSetEditor::Outcome;

// Only the field and a caption made from it are filled in, so the other item members keep their
// defaults. The order of the names is the row order: layout({"selcol", "a", "b"}) puts selcol at
// row 0 and b at row 2.
ColumnSet layout(std::initializer_list<const char*> fields) {
  ColumnSet set;
  set.key = QStringLiteral("K");
  for (const char* f : fields) {
    ColumnItem item;
    item.field = QString::fromLatin1(f);
    item.caption = QStringLiteral("栏目") + item.field;
    set.items.push_back(item);
  }
  return set;
}

// Reduces a set to its field names in order, so a test can compare the whole arrangement as one
// joined string.
QStringList fields(const ColumnSet& set) {
  QStringList out;
  for (const ColumnItem& item : set.items) out << item.field;
  return out;
}

// Each case starts from a new editor, so no case depends on the one before it. A refused move must
// also leave the order as it was, which is why the full list is compared even when nothing moves.
TEST(ColumnSetEditorTest, Moving) {
  struct Case {
    const char* what;
    bool up;
    int row;
    // Expected answer of both the question (canMoveUp or canMoveDown) and the move itself; the two
    // must agree.
    bool moved;
    const char* after;
  } cases[] = {
      {"down from the first free row", false, 1, true, "selcol,b,a,c"},
      {"up from the last row", true, 3, true, "selcol,a,c,b"},
      {"down from the last row", false, 3, false, "selcol,a,b,c"},
      {"up onto the pinned tick column", true, 1, false, "selcol,a,b,c"},
      {"the pinned tick column itself", false, 0, false, "selcol,a,b,c"},
      {"a row that does not exist", true, 7, false, "selcol,a,b,c"},
      {"no row", false, -1, false, "selcol,a,b,c"},
  };
  for (const Case& c : cases) {
    ColumnSetEditor editor(layout({"selcol", "a", "b", "c"}), std::nullopt);
    // The question is put before the move, because the move changes the set that the question is
    // about.
    EXPECT_EQ(c.up ? editor.canMoveUp(c.row) : editor.canMoveDown(c.row), c.moved) << c.what;
    EXPECT_EQ(c.up ? editor.moveUp(c.row) : editor.moveDown(c.row), c.moved) << c.what;
    EXPECT_EQ(fields(editor.set()).join(QLatin1Char(',')), QLatin1String(c.after)) << c.what;
  }
}

// Pinning depends on the place as well as the field: selcol at row 1 is an ordinary column and may
// move over a. Once it reaches row 0 it is pinned and can no longer be hidden.
TEST(ColumnSetEditorTest, ATickColumnElsewhereIsNotPinned) {
  ColumnSetEditor editor(layout({"a", "selcol", "b"}), std::nullopt);
  EXPECT_FALSE(editor.isPinned(0));
  EXPECT_FALSE(editor.isPinned(1));
  EXPECT_TRUE(editor.moveUp(1));
  EXPECT_TRUE(editor.isPinned(0));  // now it is at the front
  EXPECT_FALSE(editor.setVisible(0, false));
}

// The setters answer whether something changed, so a value that is already set gives false just as
// a refused one does. A caller cannot tell the two apart from the result alone.
TEST(ColumnSetEditorTest, ShowHideSumAndWidth) {
  ColumnSetEditor editor(layout({"selcol", "a", "b"}), std::nullopt);
  EXPECT_FALSE(editor.setVisible(0, false));  // the tick column stays shown
  EXPECT_FALSE(editor.setNeedSum(0, true));
  EXPECT_TRUE(editor.setVisible(1, false));
  EXPECT_FALSE(editor.setVisible(1, false));  // no change
  EXPECT_TRUE(editor.setNeedSum(2, true));
  EXPECT_FALSE(editor.item(1).visible);
  EXPECT_TRUE(editor.item(2).needSum);

  // The cases run in order on the same editor, each starting from the width the last one left.
  // Both limits are inclusive, and the second 150 is refused only because the first has already
  // been stored, so reordering the list changes the expected answers.
  struct WidthCase {
    int width;
    bool taken;
  } widths[] = {{host::kMinColumnWidth - 1, false}, {host::kMinColumnWidth, true},      {150, true}, {150, false},
                {host::kMaxColumnWidth, true},      {host::kMaxColumnWidth + 1, false}, {-5, false}};
  for (const WidthCase& c : widths) {
    // Kept so that a refused width can be shown to leave the old one in place.
    const int before = editor.item(2).width;
    EXPECT_EQ(editor.setWidth(2, c.width), c.taken) << c.width;
    EXPECT_EQ(editor.item(2).width, c.taken ? c.width : before) << c.width;
  }
  EXPECT_TRUE(editor.setWidth(0, 60));  // the tick column may be narrowed
  // A row that does not exist is simply refused by a setter, while reading it through item()
  // throws.
  EXPECT_FALSE(editor.setVisible(9, true));
  EXPECT_THROW(editor.item(9), std::out_of_range);
}

// The outcome follows from how the set stands at the end, not from how many edits were made. It
// also depends on what was opened: a set equal to the default means Nothing if the default was
// opened, but RemoveCopy if a copy was.
TEST(ColumnSetEditorTest, Outcomes) {
  const ColumnSet defaults = layout({"selcol", "a", "b"});
  ColumnSet copy = defaults;
  // The copy differs from the default in this one width, so putting the width back is enough to
  // make the two equal again.
  copy.items[1].width = 200;

  // Opened on the default: a change makes a copy; undoing it makes nothing.
  ColumnSetEditor onDefault(defaults, defaults);
  EXPECT_EQ(onDefault.outcome(), Outcome::Nothing);
  onDefault.moveDown(1);
  EXPECT_EQ(onDefault.outcome(), Outcome::SaveCopy);
  // The first move took a from row 1 to row 2, so it is row 2 that has to go up to get selcol,a,b
  // back.
  onDefault.moveUp(2);
  EXPECT_EQ(onDefault.outcome(), Outcome::Nothing);

  // Opened on a copy: back to the default removes the copy, even when
  // reached by hand rather than by the button.
  ColumnSetEditor onCopy(copy, defaults);
  EXPECT_TRUE(onCopy.restoreDefaults());
  EXPECT_EQ(onCopy.outcome(), Outcome::RemoveCopy);
  // An edit after the restore makes the set differ from the default again, so the copy is to be
  // saved rather than removed.
  onCopy.setNeedSum(2, true);
  EXPECT_EQ(onCopy.outcome(), Outcome::SaveCopy);
  ColumnSetEditor byHand(copy, defaults);
  byHand.setWidth(1, defaults.items[1].width);
  EXPECT_EQ(byHand.outcome(), Outcome::RemoveCopy);

  // Without a default there is nothing to go back to.
  ColumnSetEditor alone(copy, std::nullopt);
  EXPECT_FALSE(alone.hasDefaults());
  EXPECT_FALSE(alone.restoreDefaults());
  alone.setWidth(1, 300);
  EXPECT_EQ(alone.outcome(), Outcome::SaveCopy);
}

// The same set is passed as the current one and as the default, so the SaveCopy at the end can
// only come from the edits made through the model.
TEST(ColumnSetDialogTest, TableShowsAndEditsTheColumns) {
  ColumnSet set = layout({"selcol", "a", "b"});
  // Set before the dialog is built, so that the sum boxes start with one ticked (row 2) and one
  // clear (row 1).
  set.items[2].needSum = true;
  ColumnSetDialog dialog(set, set);
  QAbstractItemModel* model = dialog.table()->model();
  ASSERT_EQ(model->rowCount(), 3);
  ASSERT_EQ(model->columnCount(), ColumnSetDialog::ColumnCount);
  EXPECT_EQ(model->data(model->index(1, ColumnSetDialog::CaptionColumn)).toString(), QStringLiteral("栏目a"));
  EXPECT_EQ(model->data(model->index(1, ColumnSetDialog::FieldColumn)).toString(), QStringLiteral("a"));
  EXPECT_EQ(model->data(model->index(2, ColumnSetDialog::SumColumn), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(model->data(model->index(1, ColumnSetDialog::SumColumn), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

  // The tick row's boxes cannot be ticked; captions and fields are not edited.
  EXPECT_FALSE(model->flags(model->index(0, ColumnSetDialog::ShownColumn)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model->flags(model->index(1, ColumnSetDialog::ShownColumn)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model->flags(model->index(1, ColumnSetDialog::CaptionColumn)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(model->index(1, ColumnSetDialog::WidthColumn)) & Qt::ItemIsEditable);

  // An edit in the table goes through to the dialog's editor, which is where the result is read.
  EXPECT_TRUE(model->setData(model->index(1, ColumnSetDialog::ShownColumn), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(dialog.editor().item(1).visible);
  // A refused width comes back as false from setData, while 120 is stored and can be read again
  // from the model.
  EXPECT_FALSE(model->setData(model->index(1, ColumnSetDialog::WidthColumn), 5, Qt::EditRole));
  EXPECT_TRUE(model->setData(model->index(1, ColumnSetDialog::WidthColumn), 120, Qt::EditRole));
  EXPECT_EQ(model->data(model->index(1, ColumnSetDialog::WidthColumn)).toInt(), 120);
  EXPECT_EQ(dialog.editor().outcome(), Outcome::SaveCopy);
}

// The buttons are looked up by object name, so these names must stay as they are in the dialog.
// Each move changes both the order and the chosen row, and the enabled state has to follow.
TEST(ColumnSetDialogTest, ButtonsFollowTheChosenRow) {
  ColumnSetDialog dialog(layout({"selcol", "a", "b", "c"}), std::nullopt);
  auto* up = dialog.findChild<QPushButton*>(QStringLiteral("moveUp"));
  auto* down = dialog.findChild<QPushButton*>(QStringLiteral("moveDown"));
  auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("restoreDefaults"));
  // findChild gives null when no button has the name, so all three are checked before they are
  // used.
  ASSERT_TRUE(up && down && restore);
  EXPECT_EQ(dialog.currentRow(), 1);  // the first column the clerk can move
  // Row 0 above it is the pinned tick column, so a cannot go up.
  EXPECT_FALSE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  EXPECT_FALSE(restore->isEnabled());  // no default to go back to

  down->click();
  EXPECT_EQ(fields(dialog.editor().set()).join(QLatin1Char(',')), QStringLiteral("selcol,b,a,c"));
  EXPECT_EQ(dialog.currentRow(), 2);  // the chosen column moved with it
  // The order is now selcol,b,c,a with a on the last row, so it can only go up.
  down->click();
  EXPECT_EQ(dialog.currentRow(), 3);
  EXPECT_FALSE(down->isEnabled());
  EXPECT_TRUE(up->isEnabled());
  up->click();
  EXPECT_EQ(fields(dialog.editor().set()).join(QLatin1Char(',')), QStringLiteral("selcol,b,a,c"));
  // The table must show the new order too, not just the editor behind it.
  EXPECT_EQ(dialog.table()->model()->data(dialog.table()->model()->index(2, ColumnSetDialog::FieldColumn)).toString(),
            QStringLiteral("a"));
}

// The copy has b at row 1 and hidden. After the restore a is at row 1, and b is at row 2 and
// shown, so both the order and the ticks must have been refilled.
TEST(ColumnSetDialogTest, RestoreDefaultsRefillsTheTable) {
  const ColumnSet defaults = layout({"selcol", "a", "b"});
  ColumnSet copy = layout({"selcol", "b", "a"});
  copy.items[1].visible = false;
  ColumnSetDialog dialog(copy, defaults);
  auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("restoreDefaults"));
  ASSERT_TRUE(restore && restore->isEnabled());
  restore->click();
  QAbstractItemModel* model = dialog.table()->model();
  EXPECT_EQ(model->data(model->index(1, ColumnSetDialog::FieldColumn)).toString(), QStringLiteral("a"));
  EXPECT_EQ(model->data(model->index(2, ColumnSetDialog::ShownColumn), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(dialog.editor().outcome(), Outcome::RemoveCopy);
}

}  // namespace
