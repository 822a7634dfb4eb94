/*
 * Holds the clerk's working copy of a column layout and decides what should become of it. Edits go
 * to set_, while opened_ and defaults_ stay unchanged for outcome to compare with. The editing
 * methods answer false when they refuse or nothing changes; nothing is stored here.
 */
#include "host/services/colset/column_set_editor.h"

#include <stdexcept>
#include <utility>

namespace host {

namespace {

// Sets `field` to `value`; true when that changed it.
template <class T>
bool change(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

ColumnSetEditor::ColumnSetEditor(ColumnSet opened, std::optional<ColumnSet> defaults)
    : opened_(std::move(opened)), defaults_(std::move(defaults)), set_(opened_) {}

const ColumnItem& ColumnSetEditor::item(int row) const {
  if (!valid(row)) throw std::out_of_range("column row out of range");
  return set_.items[static_cast<std::size_t>(row)];
}

// The selcol column is pinned only while it is the first row; elsewhere it behaves like any other.
bool ColumnSetEditor::isPinned(int row) const {
  return row == 0 && valid(row) && set_.items.front().field.compare(QLatin1String("selcol"), Qt::CaseInsensitive) == 0;
}

// Row 1 cannot move above a pinned row 0: with selcol, a, b, moving a up is refused, while moving
// b up gives selcol, b, a.
bool ColumnSetEditor::canMoveUp(int row) const { return valid(row) && row > 0 && !isPinned(row) && !isPinned(row - 1); }

bool ColumnSetEditor::canMoveDown(int row) const { return valid(row) && row + 1 < count() && !isPinned(row); }

bool ColumnSetEditor::moveUp(int row) {
  if (!canMoveUp(row)) return false;
  std::swap(set_.items[static_cast<std::size_t>(row)], set_.items[static_cast<std::size_t>(row - 1)]);
  return true;
}

bool ColumnSetEditor::moveDown(int row) {
  if (!canMoveDown(row)) return false;
  std::swap(set_.items[static_cast<std::size_t>(row)], set_.items[static_cast<std::size_t>(row + 1)]);
  return true;
}

bool ColumnSetEditor::setVisible(int row, bool visible) {
  if (!valid(row) || isPinned(row)) return false;
  return change(set_.items[static_cast<std::size_t>(row)].visible, visible);
}

bool ColumnSetEditor::setWidth(int row, int width) {
  // A width outside the limits is refused, not clamped: 20 and 1000 are accepted, 19 and 1001 are
  // not.
  if (!valid(row) || width < kMinColumnWidth || width > kMaxColumnWidth) return false;
  return change(set_.items[static_cast<std::size_t>(row)].width, width);
}

bool ColumnSetEditor::setNeedSum(int row, bool needSum) {
  if (!valid(row) || isPinned(row)) return false;
  return change(set_.items[static_cast<std::size_t>(row)].needSum, needSum);
}

bool ColumnSetEditor::restoreDefaults() {
  if (!defaults_) return false;
  set_ = *defaults_;
  return true;
}

ColumnSetEditor::Outcome ColumnSetEditor::outcome() const {
  // Compared with the opened layout first, so confirming an untouched default gives Nothing, not
  // RemoveCopy.
  if (samePresentation(set_, opened_)) return Outcome::Nothing;
  if (defaults_ && samePresentation(set_, *defaults_)) return Outcome::RemoveCopy;
  return Outcome::SaveCopy;
}

}  // namespace host
