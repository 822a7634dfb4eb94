#pragma once
// The order filter of the refer form: opens the host's general filter for the
// refer object of the current mode and turns the clerk's choice into a head
// condition, a body condition and the "all" flag.

#include <QString>
#include <optional>

namespace hostapi {
class FilterSrv;
}

namespace issuedesk {

struct Session;

// The filter the host opens when the refer object names no filter of its own.
inline constexpr char16_t kFixedFilterId[] = u"2E48B6EE-030D-416D-B931-85ABBE041105";
// What the body condition starts from (and stays when no body item has a value).
inline constexpr char16_t kBodyConditionStart[] = u" (1=1) ";

// Opens a new host filter ("KoGeneralFilter.FilterSrv", made by class name)
// for the session's refer object: its head filter, or its body filter while
// g_bBodyMenu is set; the fixed filter id when the refer object names no
// filter. `result` is 1 when the clerk confirmed, 0 when the clerk cancelled.
// Confirmed: the head condition (upper case), with `bodyCondition` the body
// items' conditions over the body view; g_bIsAll is set anew. Cancelled:
// std::nullopt, `bodyCondition` " (1=1) ", g_bIsAll kept. Either way the
// refer object's bIsAll takes g_bIsAll. Errors of the filter and the refer
// object reach the caller.
std::optional<QString> GetFilterCondition(Session& s, QString& bodyCondition, int& result);
// The same over a filter the caller made.
std::optional<QString> GetFilterCondition(Session& s, hostapi::FilterSrv& filter, QString& bodyCondition, int& result);

// The body condition of an opened filter: every item keyed on the production
// or outsourcing component view is marked (so the filter leaves it out of its
// own SQL text) and, when it has a value, adds " and (<its condition>)"; the
// whole text is then upper-cased and the views renamed to their "_FL" forms.
QString FilterBodyCondition(hostapi::FilterSrv& filter);

// The eleven rewrites of a head condition, in order, each after upper-casing
// the whole text: order kinds "10" (all kinds) become 1>0, kind "0" also
// matches an empty kind, and the "all orders" item (BALL) becomes 1=1.
// `isAll` tells whether the text asked for all orders (BALL = N'是').
QString RewriteHeadCondition(const QString& condition, bool& isAll);

}  // namespace issuedesk
