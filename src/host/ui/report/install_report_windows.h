#pragma once
// The report engine's windows over Qt: a table of the rows ("ReportRows") in
// a window of its own ("ReportWindow"), and for a component's report the
// buttons of refresh ("ReportRefresh"), preview, PDF and export through the
// host's print control.

namespace host::report {

// Installs them as the report engine's ReportWindows (once is enough; a
// second call changes nothing).
void installReportWindows();

}  // namespace host::report
