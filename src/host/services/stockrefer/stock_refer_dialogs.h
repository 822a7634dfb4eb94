#pragma once
// The dialog the stock reference service opens, implemented by the windows'
// layer and installed at start (host/services/core/dialog_seam.h).

namespace host::stockrefer {

class StockReferModel;

class StockReferDialogs {
 public:
  static constexpr const char* kWhat = "the stock reference's dialog";

  virtual ~StockReferDialogs() = default;

  // The stock reference dialog on the offered rows of `model`: true when the
  // clerk confirmed, the model then holding the clerk's ticks and
  // quantities; false when the clerk cancelled.
  virtual bool chooseRows(StockReferModel& model) = 0;
};

}  // namespace host::stockrefer
