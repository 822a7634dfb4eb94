#pragma once
// The ten events of the stock search control searchstock, as a listener
// interface that the hosting form implements (dispatch ids in the comments).
// Every member has an empty default.

#include <QVariant>

namespace pickgrid {

class searchstockEvents {
 public:
  virtual ~searchstockEvents() = default;
  virtual void RightSelectClick(bool /*Selected*/, int /*Row*/) {}  // 1
  virtual void btnExitClick() {}                                    // 2
  virtual void btnOkClick() {}                                      // 3
  virtual void btnMakeVouchClick() {}                               // 4
  virtual void InitData() {}                                        // 5
  // 6: the host may change NewValue and KeepFocus; both go back to the grid.
  virtual void VouchList2CellValueChanged(int /*Row*/, int /*col*/, QVariant& /*NewValue*/, QVariant& /*oldValue*/,
                                          bool& /*KeepFocus*/) {}
  virtual void btnSelClick() {}           // 7
  virtual void btnUnSelClick() {}         // 8
  virtual void LeftClick(int /*Row*/) {}  // 9
  virtual void btnLmClick(int /*i*/) {}   // 10: 0 left, non-zero right
};

}  // namespace pickgrid
