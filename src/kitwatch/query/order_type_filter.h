#pragma once
// The OK click of the order-type dialog as a rule without windows: the
// confirmed filter's items and text in, the run's conditions out (the order
// filter for the order list and the demand, the line marker, the component
// code range, the component demand, free-item and item-define conditions,
// the spread switch).

#include "kitwatch/query/query_run.h"

#include <QString>
#include <vector>

namespace hostapi {
class FilterSrv;
}

namespace kitwatch {

struct Session;

// One item of a confirmed filter: its key, its two values (the second the
// upper bound of a range) and the piece of the filter text it produced.
struct FilterItem {
  QString key;
  QString value1;
  QString value2;
  QString condition;
};

struct FilterOutcome {
  SelectionDraft draft;  // everything but the close state
  QString lineMarker;    // "state" when a production-plan item was used
};

// A confirmed filter as the OK click reads it: the text of its terms and
// its items.
struct ConfirmedFilter {
  QString text;
  std::vector<FilterItem> items;
};

// The items of the host filter `filter` (open, values given) with the
// conditions they make: each term " And (...)", a range of the item code,
// demand code or line as "((k >= N'a') And (k <= N'b'))" or one of its
// bounds, any other value "(k = N'v')", quotes doubled. The spread switch
// makes no term. Each item's condition is a piece of the text, so that the
// OK click can cut it out.
ConfirmedFilter confirmedFilter(const Session& s, hostapi::FilterSrv& filter);

// The message key of the name of demand (tracking) type `code` (0 to 6),
// the name the filter offers and the lists show; nullptr for another code.
const char* demandTypeNameKey(int code);

// The host filter of an order kind (0 to 4); "" for another position.
QString filterNameOf(int position);

// The conditions of the filter the clerk confirmed for the order kind at
// `position` (0 to 4): `filterText` is the whole filter text, `items` its
// items in order. Every term of the order filter is joined with " And ";
// the filter never begins with one.
FilterOutcome okClickConditions(const Session& s, int position, const QString& filterText,
                                const std::vector<FilterItem>& items);
// The same for a confirmed host filter: its text and items as
// confirmedFilter writes them.
FilterOutcome okClickConditions(const Session& s, int position, hostapi::FilterSrv& filter);

}  // namespace kitwatch
