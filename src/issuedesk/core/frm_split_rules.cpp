/*
 * Holds the splitter's decisions as free functions that keep no state between calls, apart from a
 * button table built once. Row quantities reach the sums through leadingNumber, which absorbs
 * value errors, so one unreadable row cannot abort the remaining figure. The sign of that figure
 * is what addRefused judges.
 */
#include "issuedesk/core/frm_split_rules.h"

#include "common/listdoc/listdoc.h"
#include "platform/values/values.h"

#include <algorithm>

namespace issuedesk::split {

Geometry layout(int formWidth, int formHeight, int toolbarHeight) {
  Geometry g;
  g.toolbarWidth = formWidth;
  g.listTop = -275;
  g.listWidth = formWidth;
  g.listHeight = formHeight - toolbarHeight + 130;
  return g;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Button>& buttons() {
  static const std::vector<Button> table{
      {u"tlbOK", "Wareside.Issuedesk.Ok", u"ok", 1, 1},
      {u"tlbAdd", "Wareside.Issuedesk.Split.AddLine", u"tlbaddline", 2, 214},
      {u"tlbDel", "Wareside.Issuedesk.Split.DeleteLine", u"tlbdelline", 3, 347},
      {u"tlbCancel", "Wareside.Issuedesk.Exit", u"close", 4, 1118},
  };
  return table;
}

// With -2 remaining, mode 0 refuses without the return box and accepts with it. Modes 2 and 3
// ignore the box and refuse 0 as well.
bool addRefused(int mode, bool returnBox, double remaining) {
  if (mode == 0 || mode == 1) return returnBox ? remaining > 0 : remaining < 0;
  return remaining <= 0;
}

double leadingNumber(const QString& text) {
  try {
    return values::val(text);
  } catch (const values::Error&) {
    return 0;  // a number too large for a double counts as none
  }
}

double leadingNumberWithoutSeparators(const QString& text) {
  return leadingNumber(QString(text).remove(QLatin1Char(',')));
}

// Nothing clamps the result: an original of 10 against rows of 4 and 3 leaves 3, against rows of 7
// and 5 it leaves -2.
Remaining remainingOf(const xml::DomDocument& list, const xml::Node& original) {
  double quantity = 0;
  double number = 0;
  for (const xml::Node& row : list.selectNodes(QStringLiteral("//z:row"))) {
    quantity += leadingNumber(listdoc::ListDoc::value(row, QStringLiteral("iquantity")).value_or(QString()));
    number += leadingNumber(listdoc::ListDoc::value(row, QStringLiteral("inum")).value_or(QString()));
  }
  Remaining r;
  r.quantity =
      leadingNumber(listdoc::ListDoc::value(original, QStringLiteral("iquantity")).value_or(QString())) - quantity;
  r.number = leadingNumber(listdoc::ListDoc::value(original, QStringLiteral("inum")).value_or(QString())) - number;
  return r;
}

int columnSetKeyArgument(int mode) { return mode == 0 || mode == 1 ? 0 : 1; }

// The bounds start inverted and close in on the flagged columns. Five columns flagged at 2 and 4
// give first 2 and last 4; with none flagged first stays 5 and last 1.
ColumnBounds columnBounds(const std::vector<std::pair<int, bool>>& positionsAndFlags) {
  ColumnBounds b;
  b.last = 1;
  b.first = static_cast<int>(positionsAndFlags.size());
  for (const auto& [position, flagged] : positionsAndFlags) {
    if (!flagged) continue;
    b.last = std::max(b.last, position);
    b.first = std::min(b.first, position);
  }
  return b;
}

// The modifiers are compared exactly, so Ctrl with Shift or Alt matches nothing. The codes are
// those of the letters B, Q, E and O.
HotKey hotKeyOf(int keyCode, int shift) {
  if (shift == 2) {
    switch (keyCode) {
      case 66:
        return HotKey::BatchRow;
      case 81:
        return HotKey::VouchRow;
      case 69:
        return HotKey::BatchPass;
      case 79:
        return HotKey::VouchPass;
      default:
        return HotKey::None;
    }
  }
  if (shift == 0 && keyCode == 13) return HotKey::Enter;
  return HotKey::None;
}

void addToReport(QString& report, const QString& info) {
  if (info.trimmed().isEmpty()) return;
  report += QStringLiteral("\r\n") + info;
}

std::optional<int> freeItemNumber(const QString& column) {
  if (!column.startsWith(QLatin1String("cfree"))) return std::nullopt;
  bool ok = false;
  const int n = column.mid(5).toInt(&ok);
  // Converting the number back rejects spellings that toInt accepts, such as "cfree01", which
  // reads as 1 but is no column name.
  if (!ok || n < 1 || n > 10 || column.mid(5) != QString::number(n)) return std::nullopt;
  return n;
}

}  // namespace issuedesk::split
