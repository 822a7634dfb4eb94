/*
 * Turns cell texts of the workbench into two finished strings: an SQL condition for the stock
 * query and a tagged footer for the grid print. Both functions work only on their arguments and
 * keep nothing between calls.
 */
#include "earmarklot/workbench/workbench_output.h"

#include "platform/values/quoting.h"

#include <QStringList>

namespace earmarklot {

QString stockQueryCondition(const std::vector<DemandKeyCells>& rows) {
  QString condition;
  for (const DemandKeyCells& row : rows) {
    // Skipped before the joining " or " is added, since a row without texts would otherwise leave
    // a group without terms. With only such rows, or no rows, the result is an empty string.
    if (row.invCode.isEmpty() && row.soType.isEmpty() && row.soCode.isEmpty() && row.soSeq.isEmpty()) continue;
    if (!condition.isEmpty()) condition += QStringLiteral(" or ");
    // The terms joined by " and ", so that a row without an item code still
    // makes a group that reads.
    QStringList terms;
    if (!row.invCode.isEmpty()) terms << QStringLiteral("I.cInvCode=") + values::sqlLiteral(row.invCode);
    if (!row.soType.isEmpty()) terms << QStringLiteral("CS.isotype=") + values::sqlLiteral(row.soType);
    if (!row.soCode.isEmpty()) terms << QStringLiteral("CS.cSoCode=") + values::sqlLiteral(row.soCode);
    if (!row.soSeq.isEmpty()) terms << QStringLiteral("CS.iSoSeq=") + values::sqlLiteral(row.soSeq);
    condition += QStringLiteral("( ") + terms.join(QStringLiteral(" and ")) + QLatin1Char(')');
  }
  return condition;
}

QString printFooter(const PrintFooterFields& f) {
  const auto field = [](const QString& label, const QString& value) {
    return QStringLiteral("<字段>") + label + value + QStringLiteral("</字段> ");
  };
  return QStringLiteral("<表尾>") + field(f.firmLabel, f.unitName) + field(f.makerLabel, f.userName) +
         field(f.dateLabel, f.date) + QStringLiteral("</表尾>");
}

}  // namespace earmarklot
