#pragma once
// A report's data class: the component class that the host's report engine
// makes for a report it shows (by the component's factory, for what the
// report's opener handed over: hostapi/report.h), and calls back for the
// report's rows (the component prepared them in a work table beforehand).

#include "platform/com/object.h"

#include <QString>

#include <memory>

#include "platform/db/fwd.h"

namespace hostapi {

class FilterSrv;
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

// The engine's report manager as a data class sees it.
class ReportManager {
 public:
  virtual ~ReportManager() = default;
  // The filter of the report of that title, opened for the caller to fill
  // (no dialog); nullptr when the report has none.
  virtual std::shared_ptr<FilterSrv> ReportFilterByName(const QString& title) = 0;
};

class ReportDataClass : public com::Object {
 public:
  // Set by the engine before it calls the class.
  QString ReportTitle;
  std::shared_ptr<FilterSrv> objFilter;
  std::shared_ptr<db::Connection> mConn;  // the engine's connection to the account
  std::shared_ptr<ReportManager> ObjReportManager;

  virtual QString StrSubTitle() = 0;
  // The work table the component prepared the report's rows in.
  virtual QString TempTablename() = 0;
  // Prepares the report's rows anew (the engine's refresh), under the
  // report's filter where it has one. False when it could not; the class
  // has told the clerk why. A class without a refresh of its own keeps the
  // rows it has (true).
  virtual bool MoveDataDetail() { return true; }
  // Copies the prepared rows into the engine's target table. Throws when it
  // cannot; the engine then shows no rows.
  virtual void GETSQL(ReportContext& e) = 0;
};

}  // namespace hostapi
