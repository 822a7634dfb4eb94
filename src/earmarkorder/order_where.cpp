/*
 * Starts from a condition that is true for every row, so each further piece can be appended with a
 * leading "and". Items are taken in their given order and matched by lower-cased key; a key with
 * no branch adds nothing. The caller's condition follows them, and the filter's own text is put in
 * front last.
 */
#include "earmarkorder/order_where.h"

#include "platform/values/values.h"

namespace earmarkorder {

// Lists the same keys as the branches of orderWhere, so the two change together: a key named only
// here would end up in no condition.
bool isOwnFilterItem(const QString& key) {
  const QString k = key.toLower();
  return k == QLatin1String("ball") || k == QLatin1String("vouchstate") || k == QLatin1String("sotype");
}

std::optional<QString> orderWhere(const OrderWhereInput& input, QString& error) {
  error.clear();
  QString where = QStringLiteral(" (1=1) ");
  for (const auto& [rawKey, value] : input.items) {
    const QString key = rawKey.toLower();
    if (key == QLatin1String("ball")) {
      // Unless every line is asked for, only lines with something open.
      if (value == QStringLiteral("是")) continue;
      where += QStringLiteral(" and convert(decimal(38,%1),isnull(funqty,0)) > 0 ").arg(input.quanDecDgt);
    } else if (key == QLatin1String("vouchstate")) {
      // For production orders the first text gives status 3, the second status 2, and any other
      // value, an empty one included, either of the two.
      if (value == QStringLiteral("审核"))
        where += input.production ? QStringLiteral(" and isnull(status,0) =3 ")
                                  : QStringLiteral(" and (isnull(cverifier,'') <>'' and isnull(cbcloser,'')='' ) ");
      else if (value == QStringLiteral("锁定"))
        where += input.production ? QStringLiteral(" and isnull(status,0) =2 ")
                                  : QStringLiteral(" and (isnull(cverifier,'') =''  and isnull(clocker,'')<>'' ) ");
      else
        where += input.production ? QStringLiteral(" and (isnull(status,0) =3  or isnull(status,0) =2) ")
                                  : QStringLiteral(
                                        " and ((isnull(cverifier,'') <>'' or isnull(clocker,'')<>'')  and "
                                        "isnull(cbcloser,'')='') ");
    } else if (key == QLatin1String("sotype")) {
      // "10" is the filter's choice of every type.
      if (value.isEmpty() || value == QLatin1String("10")) continue;
      // Pasted into the text, so taken only as a whole number.
      const std::optional<qlonglong> type = values::wholeId(value.trimmed());
      // Refusing one item abandons the whole text, so the caller gets no condition with the order
      // type silently left out.
      if (!type) {
        error = value;
        return std::nullopt;
      }
      where += QStringLiteral(" and isnull(sotype,0)= ") + QString::number(*type);
    }
  }
  if (!input.optWhere.isEmpty()) where += QStringLiteral(" and ") + input.optWhere;
  // With filter text W and order type 5 the result reads W and ( (1=1)  and isnull(sotype,0)= 5).
  if (!input.filterWhere.isEmpty()) where = input.filterWhere + QStringLiteral(" and (") + where + QStringLiteral(")");
  return where;
}

}  // namespace earmarkorder
