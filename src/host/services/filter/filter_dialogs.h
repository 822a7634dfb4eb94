#pragma once
// The dialogs the filter service opens, implemented by the windows' layer and
// installed at start (host/services/core/dialog_seam.h).

#include "platform/db/fwd.h"

namespace host::filter {

class FilterSetup;
class Items;

class FilterDialogs {
 public:
  static constexpr const char* kWhat = "the filter's dialogs";

  virtual ~FilterDialogs() = default;

  // The filter's dialog on `items`, started from their values: true when the
  // clerk confirmed, the items then holding what the clerk gave; false when
  // the clerk cancelled, the items left as they were.
  virtual bool askValues(Items& items) = 0;

  // The set-up dialog of `setup`, which saves it on `connection`: true when
  // the clerk's defaults were saved.
  virtual bool editSetup(FilterSetup& setup, db::Connection& connection) = 0;
};

}  // namespace host::filter
