#pragma once
// The reservation workbench's rules that need no window: the number format
// of a grid column, the layout values kept in the registry, the help file of
// a language.

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace earmarklot {

// "####0", then "." and one "0" per decimal place; negative digits count as
// none. Digits may come as a number or as its text.
QString GetDecFormat(const QVariant& digits);

// The account's display formats and decimal places.
struct AccountFormats {
  QString quantity;
  int quantityDigits = 0;
  QString number;
  int numberDigits = 0;
  QString rate;
  int rateDigits = 0;
};

// What a column gets: its display format and, for some, its decimal places.
// Nothing set leaves the column as it is.
struct ColumnFormat {
  std::optional<QString> format;
  std::optional<int> decimals;
  bool operator==(const ColumnFormat&) const = default;
};

// The date format of the workbench's grids.
inline constexpr char kGridDateFormat[] = "YYYY-MM-DD";

// The format of column `key`: quantities, numbers, dates (but the expiry and
// shelf-life dates), the conversion rate, then user-defined columns, tested
// on the lower-case key in that order; a key that passes several gets each
// in turn, so the last format wins. `definedDigits` answers the decimal
// places of a user-defined column by its lower-case key (empty: none); it is
// asked only for a key that contains "define". Without the account's
// formats (they could not be read) the account's tests set nothing.
ColumnFormat columnFormat(const QString& key, const AccountFormats* account,
                          const std::function<QString(const QString& lowerKey)>& definedDigits);

// The middle band's height from the registry text: its leading number,
// rounded half to even; 0 (also unreadable text) takes the band's current
// height; below 2590 twips it becomes 3090.
long midHeightFromRegistry(const QString& stored, double currentHeight);
// The detail box from the registry text: ticked when its leading number is
// not 0.
bool showBottomFromRegistry(const QString& stored);
// What the unload writes: the band's height while the detail box is ticked,
// else the height kept from the load or the last layout.
QString midHeightToRegistry(bool detailTicked, long bandHeight, long keptHeight);
inline QString showBottomToRegistry(bool detailTicked) {
  return detailTicked ? QStringLiteral("1") : QStringLiteral("0");
}

// The help file of a language ("zh-cn", "zh-tw", "en-us" in any case);
// empty for any other.
QString helpFileName(const QString& languageRegion);
// The help file under the host's install folder.
QString helpFilePath(const QString& installFolder, const QString& languageRegion);

}  // namespace earmarklot
