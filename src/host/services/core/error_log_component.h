#pragma once
// The host's error-log component: each record becomes one element of an
// XML log in the data folder (the record's drive-root file name mapped by
// sys::driveRootFile, c:\Rb_6.1_Log.xml as <data>/c/Rb_6.1_Log.xml):
//   <ErrorLog><Record time="yyyy-MM-ddTHH:mm:ss" kind="0" component="x.dll"
//     version="1.0.0" number="5" source="..." description="..."/>...</ErrorLog>
// A file that is not such a log is kept aside (".bad") and a new one begun.

#include "hostapi/error_log.h"

namespace host {

class XmlErrorLog final : public hostapi::ErrorLogComponent {
 public:
  void Write(const hostapi::ErrorLogRecord& record) override;
};

// Installs XmlErrorLog as the host's error-log component.
void installErrorLog();

}  // namespace host
