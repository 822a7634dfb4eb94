#pragma once
// The archive grids' cell checks that need no window: the use quantity as
// it is kept, the answer of the item validation by its code, the length and
// size limits of user-defined items, and the serial-state query for serials
// chosen together (kept in the order they were chosen).

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace serialbook {

// A typed use quantity: the absolute value of its number, as a whole
// number rounded half away from zero ("-2.6" gives "3", "" gives "0").
QString useQuantityText(const QString& typed);

// What the item validation's answer leaves of a value: the value (possibly
// emptied by the validation), or empty with the message key to show.
struct ItemCheck {
  QString value;
  QString messageKey;  // empty: nothing to show
  bool operator==(const ItemCheck&) const = default;
};
// By the code the validation returned (-2, -1, 0, 1; any other refuses) and
// its flag.
ItemCheck itemCheckByCode(int code, bool flag, const QString& value);
// A fixed-length item: refused (key, with the length as parameter) when the
// value's length in the Chinese code page's bytes differs; a numeric item
// (type "3"): refused beyond 2147483647 either way.
ItemCheck itemLimits(const QString& value, bool fixedLength, int length, const QString& type);

// The serial-state query for the serials chosen in one reference: every
// column of v_ST_SNState for the item's serials, in the order chosen; the
// values are bound (`values`: the code, the serials, then the serials again
// for the order).
struct BoundQuery {
  QString sql;
  QVariantList values;
};
BoundQuery chosenSerialsQuery(const QString& code, const QStringList& serials);

}  // namespace serialbook
