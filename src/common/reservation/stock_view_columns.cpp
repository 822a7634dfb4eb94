/*
 * Builds the column lists of the reservable-stock view as text from fixed names. The full list is
 * the place part, a comma and the batch part, so neither part may begin or end with a comma. The
 * order of the names is the order of the columns in each list.
 */
#include "common/reservation/stock_view_columns.h"

#include "platform/values/text.h"

#include <QStringList>
#include <initializer_list>

namespace reservation {

namespace {

// The alias goes in front as it stands and must bring its own dot: "a." with cwhcode and cwhname
// gives "a.cwhcode,a.cwhname".
QString prefixed(const QString& alias, std::initializer_list<const char*> names) {
  QStringList out;
  for (const char* name : names) out << alias + QLatin1String(name);
  return out.join(QLatin1Char(','));
}

}  // namespace

QString stockPlaceColumns(const QString& alias) {
  return prefixed(
      alias, {"cwhcode", "cwhname", "cinvcode", "cInvAddCode", "cInvName", "cInvStd", "cinvm_unit", "cassunit",
              "igrouptype", "cinva_unit", "iinvexchrate", "iinvexchrate1", "fcurqty", "fcurnum", "iquantity", "inum"});
}

QString stockBatchColumns(const QString& alias) {
  return prefixed(alias,
                  {"fOutQuantity", "fOutnum", "fInQuantity", "fInnum", "fTransInQuantity", "fTransInnum",
                   "fTransOutQuantity", "fTransOutnum", "fStopQuantity", "fStopnum", "cbatch", "dvdate", "dmdate",
                   "iexpiratdatecalcu", "cexpirationdate", "dexpirationdate", "imassdate", "cmassunit"}) +
         QLatin1Char(',') + values::numberedList(alias + QStringLiteral("cInvDefine"), 1, 16) + QLatin1Char(',') +
         values::numberedList(alias + QStringLiteral("cFree"), 1, 10);
}

QString stockViewColumns(const QString& alias) {
  return stockPlaceColumns(alias) + QLatin1Char(',') + stockBatchColumns(alias);
}

}  // namespace reservation
