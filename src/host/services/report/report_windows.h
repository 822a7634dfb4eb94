#pragma once
// The windows the report engine shows its rows in, implemented by the
// windows' layer and installed at start (host/services/core/dialog_seam.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace host::report {

// A report's rows as the clerk reads them, under the captions of its columns.
struct ReportTable {
  QString title;
  QStringList header;
  std::vector<QStringList> rows;
};

class ReportWindows {
 public:
  static constexpr const char* kWhat = "the report windows";

  // The rows anew; nullopt when the report prepared none (what is shown
  // stays). Throws std::exception when they could not be read.
  using Refresh = std::function<std::optional<ReportTable>()>;

  virtual ~ReportWindows() = default;

  // A window of its own showing `table`, open when this returns; it goes
  // when the clerk closes it.
  virtual QWidget* showRows(const ReportTable& table) = 0;

  // The same with the buttons of a component's report: refresh (the rows
  // from `refresh`, a failure told in a message box), preview, PDF and
  // export through the print control.
  virtual QWidget* showReport(const ReportTable& table, Refresh refresh) = 0;
};

}  // namespace host::report
