#pragma once
// The columns a clerk reads in the kitting view's reports, which the host's
// report engine shows under their captions in the clerk's language
// (hostapi::registerReportColumn); the work columns (ids, BOM ratios, paths)
// stay out.

namespace kitwatch {

// Registers them with the report classes (registerReportClasses), in the
// order the reports show them; a second call changes nothing.
void registerReportColumns();

}  // namespace kitwatch
