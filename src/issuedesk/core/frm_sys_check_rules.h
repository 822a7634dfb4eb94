#pragma once
// The check-result dialog's rules that need no window: the reading of the
// host's check document (the lines of a voucher save that would take more
// stock than there is), the cell formats, the geometry and the clerk's
// The dialog (frm_sys_check.h) shows them; the voucher run puts its question
// through its site and reads the document itself.

#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace hostapi {
class Account;
}

namespace issuedesk {

// What the dialog shows of a check document (first //rs:data/zeroout).
struct SysCheckContent {
  bool okOnly = false;   // its okonly attribute is "1"
  QStringList captions;  // the first zerocaption's attribute values, in order
  struct Cell {
    QString name;  // the row attribute's name: the column name
    QString value;
  };
  std::vector<std::vector<Cell>> rows;  // one per z:row, cells in document order
};

// Reads the check document; a missing zeroout gives empty content (both
// buttons), a missing zerocaption no captions. Namespace declarations on a
// row are not cells.
SysCheckContent ReadCheckDocument(const xml::DomDocument& document);

// The number format of a column, by name in any case.
enum class CheckCellFormat { Text, Quantity, Pieces, ExchangeRate };
CheckCellFormat CheckColumnFormat(const QString& columnName);

// A cell's text: a numeric value of a quantity, pieces or conversion-rate
// column in the account's format of that kind; anything else (and every
// value without an account) unchanged.
QString FormatCheckCell(const QString& columnName, const QString& value, const hostapi::Account* account);

// The grid as the dialog fills it: row 0 the header ("" then the captions),
// rows 1.. the lines, column 0 empty; as many columns as the header has.
struct SysCheckGrid {
  int rows = 1;
  int cols = 1;
  std::vector<std::vector<QString>> cells;  // [row][col]
};
SysCheckGrid BuildSysCheckGrid(const SysCheckContent& content, const hostapi::Account* account);

// Geometry in twips. Column k (0-based, below the caption count) is 400 wide
// for k = 0 and 1200 otherwise; the last column keeps the grid's default
// (0 here). The OK button stands at 7080, or at the cancel button's 8280 when
// only acknowledging is allowed.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kCancelButtonLeft = 8280;
inline constexpr int kOkButtonLeft = 7080;
int SysCheckColumnWidth(int column, int captionCount);
int SysCheckOkButtonLeft(bool okOnly);

}  // namespace issuedesk
