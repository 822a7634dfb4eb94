#pragma once
// The host's error-log component: takes one error record at a time and keeps
// it in the log file the record names. A component hands it what its
// handlers caught; a failing write is the log's affair, never the caller's.

#include <QString>

#include <memory>
#include <utility>

namespace hostapi {

struct ErrorLogRecord {
  QString logFile;  // the log's file name (kept in the host's data folder)
  int kind = 0;
  QString component;  // the component's file name
  QString version;    // "major.minor.revision"
  long number = 0;
  QString source;
  QString description;
};

class ErrorLogComponent {
 public:
  virtual ~ErrorLogComponent() = default;
  // Appends the record; never throws.
  virtual void Write(const ErrorLogRecord& record) = 0;
};

inline std::shared_ptr<ErrorLogComponent>& installedErrorLogComponent() {
  static std::shared_ptr<ErrorLogComponent> component;
  return component;
}
// The host installs its log at start; none: records are dropped.
inline void setErrorLogComponent(std::shared_ptr<ErrorLogComponent> component) {
  installedErrorLogComponent() = std::move(component);
}
inline std::shared_ptr<ErrorLogComponent> errorLogComponent() { return installedErrorLogComponent(); }

}  // namespace hostapi
