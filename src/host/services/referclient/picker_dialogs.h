#pragma once
// The reference picker the host's services open over a pick list,
// implemented by the windows' layer and installed at start
// (host/services/core/dialog_seam.h).

class QString;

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

  // The same picker named `name` (for tests), the rows the list holds
  // chosen already selected in its table as it opens.
  virtual bool pickNamed(PickList& list, const QString& name) = 0;
};

}  // namespace host::referclient
