#pragma once
// The refer form's confirm issue over its grid control: the ticked rows, the
// warehouse box, box 5 and the current component row are read from the
// control and handed to BuildConfirmIssue (refer_confirm_issue.h); the new
// result list is shown, its columns set up again and the component lines'
// pending quantities brought in line. Errors reach the caller (the toolbar
// handler).

namespace issuedesk {

struct ReferState;

// ConfirmIssueMo serves modes 0 and 2, ConfirmIssueOm modes 1 and 3; both
// are the same routine over the state's mode.
void ConfirmIssue(ReferState& state, bool bCurrentOnly);
inline void ConfirmIssueMo(ReferState& state, bool bCurrentOnly) { ConfirmIssue(state, bCurrentOnly); }
inline void ConfirmIssueOm(ReferState& state, bool bCurrentOnly) { ConfirmIssue(state, bCurrentOnly); }

}  // namespace issuedesk
