#include "common/reservation/stock_view_columns.h"

#include "platform/values/text.h"

#include <QStringList>

namespace reservation {

QString stockViewColumns(const QString& alias) {
  static const char* const kNames[] = {"cwhcode",
                                       "cwhname",
                                       "cinvcode",
                                       "cInvAddCode",
                                       "cInvName",
                                       "cInvStd",
                                       "cinvm_unit",
                                       "cassunit",
                                       "igrouptype",
                                       "cinva_unit",
                                       "iinvexchrate",
                                       "iinvexchrate1",
                                       "fcurqty",
                                       "fcurnum",
                                       "iquantity",
                                       "inum",
                                       "fOutQuantity",
                                       "fOutnum",
                                       "fInQuantity",
                                       "fInnum",
                                       "fTransInQuantity",
                                       "fTransInnum",
                                       "fTransOutQuantity",
                                       "fTransOutnum",
                                       "fStopQuantity",
                                       "fStopnum",
                                       "cbatch",
                                       "dvdate",
                                       "dmdate",
                                       "iexpiratdatecalcu",
                                       "cexpirationdate",
                                       "dexpirationdate",
                                       "imassdate",
                                       "cmassunit"};
  QStringList out;
  for (const char* name : kNames) out << alias + QLatin1String(name);
  out << values::numberedList(alias + QStringLiteral("cInvDefine"), 1, 16)
      << values::numberedList(alias + QStringLiteral("cFree"), 1, 10);
  return out.join(QLatin1Char(','));
}

}  // namespace reservation
