#pragma once
// The message keys of messages that several of the refer form's commands
// give, defined once so that the commands' headers can be included together.
// The clerk reads their ClerkText.

namespace issuedesk {

inline constexpr char kNoIssueWarehouse[] = "Wareside.Issuedesk.Refer.NoIssueWarehouse";
inline constexpr char kNoCurrentComponent[] = "Wareside.Issuedesk.Refer.NoCurrentComponent";

}  // namespace issuedesk
