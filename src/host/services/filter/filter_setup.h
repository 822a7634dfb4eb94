#pragma once
// The filter's set-up apart from any widget: per item of a filter, the
// default value a user's filter dialog starts from and whether the item
// shows there, kept per user and filter in FilterUserDefaults.
//
// A default is kept as the item's value text and read back through the
// item's own SetValue(), so a date range is normalised and picked values
// stay among those offered, as when the clerk types them in the filter.

#include "host/services/filter/filter_items.h"

#include <QString>

#include "platform/db/fwd.h"

namespace host::filter {

// Starts `items` from the defaults `user` saved for their filter: values and
// shown flags of the items with a saved row; others stay as they are.
void applyUserDefaults(const db::Connection& connection, Items& items, const QString& user);

class FilterSetup {
 public:
  // The filter found as the filter service finds it (by id, else by name
  // within the sub-system), its items started from the user's defaults.
  // Throws com::Error (32811) when there is no such filter.
  FilterSetup(const db::Connection& connection, const QString& filterId, const QString& name, const QString& subsystem,
              QString user);

  const QString& user() const { return user_; }
  Items& items() { return items_; }
  const Items& items() const { return items_; }

  // Replaces the user's saved defaults of this filter by the items' values
  // and shown flags, in one transaction. On a failure nothing is changed
  // (the defaults saved before stay) and com::Error tells why.
  void save(db::Connection& connection) const;

 private:
  QString user_;
  Items items_;
};

}  // namespace host::filter
