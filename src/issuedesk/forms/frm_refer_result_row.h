#pragma once
// A result-list row of the refer form read and written by column name
// through the grid control, for the result-line rules.

#include "issuedesk/core/result_line_rules.h"

#include <QString>

namespace pickgrid {
class RefMakeVouchOfNq;
}

namespace issuedesk {

class ResultRowCells final : public resultlines::LineCells {
 public:
  ResultRowCells(pickgrid::RefMakeVouchOfNq& grid, int row) : grid_(grid), row_(row) {}
  QString cell(const QString& name) const override;
  void setCell(const QString& name, const QString& text) override;

 private:
  pickgrid::RefMakeVouchOfNq& grid_;
  int row_;
};

}  // namespace issuedesk
