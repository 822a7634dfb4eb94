/*
 * Turns the order filter's items into one WHERE text, without touching the database. orderWhere
 * walks the items in order and appends an ` and ` condition for those it knows; items with other
 * keys add nothing here. isOwnFilterItem names the known keys and must be kept in step with the
 * branches of orderWhere.
 */
#include "earmarklot/source/order_where.h"

namespace earmarklot {
namespace {

// An lp line is looked up by its demand code in the current stock, a pe line by its order code in
// the PE locks. `reserved` only switches `in` and `not in`, so a line with neither policy shows in
// neither state.
QString reserveState(bool reserved, bool sales, int q) {
  const QString places = QString::number(q);
  const QString in = reserved ? QStringLiteral("in") : QStringLiteral("not in");
  return QStringLiteral(" and ( ") + QStringLiteral(" (csrpolicy=N'lp' and isnull(cdemandcode,'') ") + in +
         QStringLiteral(" (select distinct csocode from  v_currentstock with (nolock) where convert(decimal(38,") +
         places +
         (sales ? QStringLiteral("),isnull(iquantity,0)) > 0 and isnull(isotype,0) in (1,4,5)) ) ")
                : QStringLiteral("),isnull(iquantity,0)) > 0 and isnull(isotype,0) in (3,4,6)) ) ")) +
         QStringLiteral("        or (csrpolicy=N'pe' and isnull(csocode,'') ") + in +
         QStringLiteral(" (select distinct csocode from  v_ST_PELockedSum with (nolock) where convert(decimal(38,") +
         places +
         (sales ? QStringLiteral("),isnull(iquantity,0)) > 0 and isnull(isotype,0) =1 ) ) ")
                : QStringLiteral("),isnull(iquantity,0)) > 0 and isnull(isotype,0) =3 ) ) ")) +
         QStringLiteral("     ) ");
}

// Written on the columns themselves, not on isnull() of them: the same rows,
// and a server reads from its statistics how many lines are open instead of
// guessing one in two hundred and choosing a plan for a handful of rows.
QString verifiedOnly() { return QStringLiteral(" and cverifier <> N'' and (cscloser is null or cscloser = N'') "); }

}  // namespace

bool isOwnFilterItem(const QString& key) {
  const QString k = key.toLower();
  return k == QLatin1String("ball") || k == QLatin1String("cvouchstate") || k == QLatin1String("isotype") ||
         k == QLatin1String("creservestate") || k == QLatin1String("csrpolicy");
}

std::optional<QString> orderWhere(const OrderWhereInput& input, QString& error) {
  error.clear();
  const QString q = QString::number(input.quanDecDgt);
  QString where = QStringLiteral(" (1=1) ");
  for (const auto& [rawKey, value] : input.items) {
    const QString key = rawKey.toLower();
    if (key == QLatin1String("ball")) {
      // The value for yes asks for all lines and so adds no condition; any other value keeps only
      // lines with a quantity above zero. An export line of 10 with 10 in ifhquantity gives 0 and
      // drops out.
      if (value == QStringLiteral("是")) continue;
      where += input.salesKind
                   ? QStringLiteral(" and convert(decimal(38,") + q + QStringLiteral("),isnull(quantity,0))> 0  ")
                   : QStringLiteral(" and convert(decimal(38,") + q +
                         QStringLiteral("),isnull(iquantity,0)-isnull(ifhquantity,0))> 0   ");
    } else if (key == QLatin1String("cvouchstate")) {
      // The values are locked, closed and, for anything else, verified and not closed. Closed
      // lines can be listed only in release mode, and there only lp ones; otherwise `1=2` makes
      // the list empty.
      if (value == QStringLiteral("锁定"))
        where += QStringLiteral(
            " and isnull(clocker,N'') <> N'' and isnull(cscloser,N'')=N'' and isnull(cverifier,N'') =N'' ");
      else if (value == QStringLiteral("关闭"))
        where += input.releaseMode
                     ? QStringLiteral(" and ( isnull(csrpolicy,'') =N'lp' and isnull(cscloser,N'')<>N'') ")
                     : QStringLiteral(" and 1=2 ");
      else
        where += verifiedOnly();
    } else if (key == QLatin1String("isotype")) {
      if (value.isEmpty()) continue;
      // Pasted into the text, so taken only as a whole number.
      bool ok = false;
      // Blanks around the number are allowed: ` 4 ` gives `idemandtype=4`. A text such as `4a`, or
      // a number too large for an int, gives up the whole WHERE text.
      const int demandType = value.trimmed().toInt(&ok);
      if (!ok) {
        error = value;
        return std::nullopt;
      }
      where += QStringLiteral(" and idemandtype=") + QString::number(demandType);
    } else if (key == QLatin1String("creservestate")) {
      // 0 asks for reserved lines and 1 for unreserved ones; other values set no condition.
      if (value == QLatin1String("0"))
        where += reserveState(true, input.salesKind, input.quanDecDgt);
      else if (value == QLatin1String("1"))
        where += reserveState(false, input.salesKind, input.quanDecDgt);
    } else if (key == QLatin1String("csrpolicy")) {
      if (value == QLatin1String("LP"))
        where += QStringLiteral(" and csrpolicy=N'lp' ");
      else if (value == QLatin1String("PE"))
        where += QStringLiteral(" and csrpolicy =N'pe' ");
    }
  }
  // Pasted without brackets, so an `or` at the top level of optWhere needs its own.
  if (!input.optWhere.isEmpty()) where = where + QStringLiteral(" and ") + input.optWhere;
  if (!input.filterWhere.isEmpty()) where = input.filterWhere + QStringLiteral("and (") + where + QStringLiteral(")");
  return where;
}

}  // namespace earmarklot
