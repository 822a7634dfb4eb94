/*
 * Writes T-SQL that matches a demand's text to a row's integer key; the case has no else, so other
 * texts give null and match nothing.
 */
#include "common/reservation/demand_line_match.h"

namespace reservation {

QString demandLineId(const QString& demandId) {
  return QStringLiteral(
             "(case when rtrim(%1) not like N'%[^0-9]%' and len(%1) between 1 and 18 then "
             "convert(bigint,%1) end)")
      .arg(demandId);
}

QString demandNamesLine(const QString& lineKey, const QString& demandId) {
  return QStringLiteral("(%1 = %2 and convert(nvarchar(40),%1) = %3)").arg(lineKey, demandLineId(demandId), demandId);
}

}  // namespace reservation
