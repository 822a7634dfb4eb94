#pragma once
// Messages that several of the refer form's commands give, defined once so
// that the commands' headers can be included together.

namespace issuedesk {

inline constexpr char16_t kNoIssueWarehouse[] = u"出库仓库不可以为空！";
inline constexpr char16_t kNoCurrentComponent[] = u"没有选中子件！";

}  // namespace issuedesk
