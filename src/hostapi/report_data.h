#pragma once
// A report's data class: the component class that the host's report engine
// creates by name for a report it shows, and calls back for the report's
// rows (the component prepared them in a work table beforehand).

#include "platform/com/object.h"

#include <QString>

#include <memory>

namespace hostapi {

class VelaLogin;

// What the engine hands GETSQL: the login of the report and its data-set
// descriptor, which names the table the engine reads once the mode is 2.
class ReportContext {
 public:
  virtual ~ReportContext() = default;
  virtual std::shared_ptr<VelaLogin> Login() const = 0;
  virtual void SetMode(int mode) = 0;
  virtual QString TargetTable() const = 0;
};

class ReportDataClass : public com::Object {
 public:
  QString ReportTitle;
  virtual QString StrSubTitle() = 0;
  // The work table the component prepared the report's rows in.
  virtual QString TempTablename() = 0;
  // Copies the prepared rows into the engine's target table. Throws when it
  // cannot; the engine then shows no rows.
  virtual void GETSQL(ReportContext& e) = 0;
};

}  // namespace hostapi
