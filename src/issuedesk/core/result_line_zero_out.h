#pragma once
// The zero-out test of the stock cells (dates and batch): a warehouse that
// controls its stock by mode 0, in an account whose stock options do not
// allow issues without stock on hand, takes only what its stock holds.
//
// How a missing or Null value reads is the form's: with the rule context's
// missingItemRefuses (the splitter) a warehouse the account lacks counts as
// mode 0, a Null mode as not 0, a missing option row as not allowed and a
// Null option as allowed; otherwise (the result list) a missing row or a
// Null is a failure.

#include "issuedesk/core/result_line_rules.h"

namespace issuedesk::resultlines {

// The warehouse's iSTConMode is 0.
bool stockControlModeZero(const RuleContext& context, const QString& warehouse);
// The stock option 289 ("bAllowZeroOut") is on.
bool zeroOutAllowed(const RuleContext& context);

}  // namespace issuedesk::resultlines
