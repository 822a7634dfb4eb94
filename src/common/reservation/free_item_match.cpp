/*
 * Writes the free-item conditions as text to append to a caller's SQL; an empty list gives an
 * empty string.
 */
#include "common/reservation/free_item_match.h"

namespace reservation {

QString freeItemFit(const QString& demand, const QString& stock, const QList<int>& items) {
  QString out;
  for (int k : items) {
    // Numbers out of range are skipped silently: {0, 3} gives item 3's condition alone.
    if (k < 1 || k > 10) continue;
    out += QStringLiteral(
               " and (case when isnull(%1%3,'')='' then isnull(%2%3,'') else isnull(%1%3,'') end) = "
               "isnull(%2%3,'')")
               .arg(demand, stock, QString::number(k));
  }
  return out;
}

QString freeItemFit(const QString& demand, const QString& stock) {
  return freeItemFit(demand, stock, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

}  // namespace reservation
