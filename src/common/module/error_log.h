#pragma once
// The error log: error.log in the program folder, one record per error.

#include <QString>

namespace modsvc {

// The error an error-log record describes.
struct ErrorInfo {
  QString source;
  long number = 0;
  QString description;
};

// Appends a record naming the program and procedure to error.log in the
// program folder; a file past 2 MiB (2097152 bytes) is started afresh.
void writeErrorLog(const QString& programName, const QString& procName, const ErrorInfo& error);

}  // namespace modsvc
