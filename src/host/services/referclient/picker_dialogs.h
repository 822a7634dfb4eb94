#pragma once
// The reference picker the host's services open over a pick list,
// implemented by the windows' layer and installed at start
// (host/services/core/dialog_seam.h).

namespace host::referclient {

class PickList;

class PickerDialogs {
 public:
  static constexpr const char* kWhat = "the reference picker";

  virtual ~PickerDialogs() = default;

  // The picker over `list`: true when the clerk confirmed, the list then
  // holding the clerk's choice; false when the clerk cancelled, the choice
  // left as it was.
  virtual bool pick(PickList& list) = 0;
};

}  // namespace host::referclient
