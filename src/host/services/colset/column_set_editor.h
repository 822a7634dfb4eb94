#pragma once
// What the clerk may change in the column-settings dialog, without the
// widgets: column order, visibility, width and sum flag, and a return to the
// account's default layout. Captions, expressions and formats belong to the
// set and are not edited here.
//
// The tick column ("selcol") at the front of a set is pinned there: it stays
// first and shown, because the list grids keep the tick in their first column.

#include "host/services/colset/column_set.h"

#include <optional>

namespace host {

class ColumnSetEditor {
 public:
  // `opened`: the layout the clerk sees now; `defaults`: the account's
  // default set of the key, when it has one.
  ColumnSetEditor(ColumnSet opened, std::optional<ColumnSet> defaults);

  const ColumnSet& set() const { return set_; }
  int count() const { return static_cast<int>(set_.items.size()); }
  const ColumnItem& item(int row) const;

  bool isPinned(int row) const;
  bool canMoveUp(int row) const;
  bool canMoveDown(int row) const;
  // Each answers whether it changed anything; a refused or out-of-range
  // change leaves the set as it was.
  bool moveUp(int row);
  bool moveDown(int row);
  bool setVisible(int row, bool visible);
  bool setWidth(int row, int width);  // refused outside kMinColumnWidth..kMaxColumnWidth
  bool setNeedSum(int row, bool needSum);

  bool hasDefaults() const { return defaults_.has_value(); }
  // Puts the default layout back in the editor (nothing is stored yet);
  // false when the key has no default.
  bool restoreDefaults();

  // What confirming the dialog has to store.
  enum class Outcome {
    Nothing,     // the layout is the one that was opened
    SaveCopy,    // the clerk's own copy is to be written
    RemoveCopy,  // the layout is the default again: the clerk's copy goes
  };
  Outcome outcome() const;

 private:
  bool valid(int row) const { return row >= 0 && row < count(); }
  ColumnSet opened_;
  std::optional<ColumnSet> defaults_;
  ColumnSet set_;
};

}  // namespace host
