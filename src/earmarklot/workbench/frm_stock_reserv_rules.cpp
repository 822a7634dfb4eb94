/*
 * Works out display and layout values for the workbench from plain inputs: column formats, the
 * middle band's height, the bottom band's visibility and the help file's path. The functions keep
 * no state between calls. Stored texts that cannot be read as numbers in range fall back to a
 * usable value instead of raising an error.
 */
#include "earmarklot/workbench/frm_stock_reserv_rules.h"

#include "platform/values/values.h"

#include <cmath>

namespace earmarklot {

// "2" gives "####0.00"; "0" and negative digits give "####0", without a point.
QString GetDecFormat(const QVariant& digits) {
  QString text = digits.toString();
  if (values::val(text) < 0) text = QStringLiteral("0");
  const int places = values::wholeNumber(text);
  QString format = QStringLiteral("####0");
  if (values::val(text) != 0) format += QLatin1Char('.');
  return format + QString(places, QLatin1Char('0'));
}

// The rules run in order and a later match overwrites an earlier one, so a defined column's own
// digits win. That last rule changes only the format and leaves decimals as it was. Without an
// account only the date and define rules can apply.
ColumnFormat columnFormat(const QString& key, const AccountFormats* account,
                          const std::function<QString(const QString& lowerKey)>& definedDigits) {
  const QString k = key.toLower();
  ColumnFormat f;
  if (account && (k.endsWith(QLatin1String("qty")) || k.endsWith(QLatin1String("quantity")))) {
    f.format = account->quantity;
    f.decimals = account->quantityDigits;
  }
  if (account && k.endsWith(QLatin1String("num"))) {
    f.format = account->number;
    f.decimals = account->numberDigits;
  }
  if (k.endsWith(QLatin1String("date")) && k != QLatin1String("cexpirationdate") && k != QLatin1String("imassdate"))
    f.format = QString::fromLatin1(kGridDateFormat);
  if (account && k == QLatin1String("iinvexchrate")) {
    f.format = account->rate;
    f.decimals = account->rateDigits;
  }
  if (k.contains(QLatin1String("define")) && definedDigits) {
    const QString digits = definedDigits(QStringLiteral("def") + k);
    if (!digits.isEmpty()) f.format = GetDecFormat(digits);
  }
  return f;
}

// A stored 0 takes the current height, and then a result under 2590 becomes 3090: a stored 2000
// gives 3090, while 2600 stays.
long midHeightFromRegistry(const QString& stored, double currentHeight) {
  double read = 0;
  try {
    read = values::roundHalfEven(values::val(stored));
  } catch (const std::exception&) {
    read = 0;  // a number too large to read counts as none
  }
  long height = static_cast<long>(read);
  if (height == 0) height = static_cast<long>(values::roundHalfEven(currentHeight));
  if (height < 2590) height = 3090;
  return height;
}

bool showBottomFromRegistry(const QString& stored) {
  try {
    return values::val(stored) != 0;
  } catch (const std::exception&) {
    return true;  // an overflowing number is still not 0
  }
}

QString midHeightToRegistry(bool detailTicked, long bandHeight, long keptHeight) {
  return QString::number(detailTicked ? bandHeight : keptHeight);
}

// A region not listed gives an empty name, and helpFilePath then ends at the Help folder.
QString helpFileName(const QString& languageRegion) {
  const QString l = languageRegion.toLower();
  if (l == QLatin1String("zh-cn")) return QStringLiteral("ST_zh-CN.chm");
  if (l == QLatin1String("zh-tw")) return QStringLiteral("ST_zh-TW.chm");
  if (l == QLatin1String("en-us")) return QStringLiteral("ST_en-US.chm");
  return {};
}

QString helpFilePath(const QString& installFolder, const QString& languageRegion) {
  return installFolder + QStringLiteral("\\Help\\") + helpFileName(languageRegion);
}

}  // namespace earmarklot
