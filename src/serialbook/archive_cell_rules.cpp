/*
 * Works out cell values and refusals from the arguments alone, without a database or any kept
 * state. The functions do not call each other. The query builder only prepares text and values,
 * which the caller has to run.
 */
#include "serialbook/archive_cell_rules.h"

#include "serialbook/mod_pulic.h"

#include "platform/values/values.h"

#include <cmath>

namespace serialbook {

QString useQuantityText(const QString& typed) {
  const double number = typed.trimmed().isEmpty() ? 0 : values::readNumber(typed);
  // The sign goes before rounding, so "-2.5" becomes 2.5 and then "3". Format 'f' keeps large
  // numbers out of exponent notation.
  return QString::number(values::roundHalfAway(std::abs(number), 0), 'f', 0);
}

ItemCheck itemCheckByCode(int code, bool flag, const QString& value) {
  switch (code) {
    case -2:
      if (flag) return {QString(), QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00152")};
      return {value, QString()};
    case -1:
      if (flag) return {QString(), QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00153")};
      return {value, QString()};
    case 0:
    case 1:
      return {value, QString()};
    default:
      // An unknown code empties the value without giving a message.
      return {QString(), QString()};
  }
}

ItemCheck itemLimits(const QString& value, bool fixedLength, int length, const QString& type) {
  if (value.isEmpty()) return {};
  // With length 4, "AB12" passes and "AB1" is refused. An empty value has already passed above,
  // whatever the length.
  if (fixedLength && AnsiByteLength(value) != length)
    return {QString(), QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00150")};
  if (type == QLatin1String("3") && std::abs(values::readNumber(value)) > 2147483647.0)
    return {QString(), QStringLiteral("Vela.SA.xsglsql.01.frmbillvouch.00148")};
  return {value, QString()};
}

BoundQuery chosenSerialsQuery(const QString& code, const QStringList& serials) {
  BoundQuery q;
  q.values << code;
  QStringList marks;
  QString order = QStringLiteral(" order by (case cinvsn");
  for (qsizetype n = 0; n < serials.size(); ++n) {
    marks << QStringLiteral("?");
    q.values << serials.at(n);
  }
  // The serials are bound a second time because each mark takes its own value. Code A with serials
  // X and Y binds A, X, Y, X, Y and sorts X as 0 and Y as 1. At least one serial is needed, or the
  // "in" list would be empty.
  for (qsizetype n = 0; n < serials.size(); ++n) {
    order += QStringLiteral(" when ? then %1").arg(n);
    q.values << serials.at(n);
  }
  order += QStringLiteral(" end)");
  q.sql = QStringLiteral("select * from v_ST_SNState where cinvcode = ? and cinvsn in (") +
          marks.join(QLatin1Char(',')) + QLatin1Char(')') + order;
  return q;
}

}  // namespace serialbook
