#pragma once
// The check-result dialog "系统提示": the lines of a voucher save that would
// take more stock than there is, read from the host's check document, and the
// clerk's answer whether to go on. The document's reading, the cell formats
// and the geometry are plain functions, so that they are tested without a
// window.

#include "platform/xml/dom.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace hostapi { class Account; }

namespace issuedesk {

struct ReferState;

// What the dialog shows of a check document (first //rs:data/zeroout).
struct SysCheckContent {
  bool okOnly = false;       // its okonly attribute is "1"
  QStringList captions;      // the first zerocaption's attribute values, in order
  struct Cell {
    QString name;            // the row attribute's name: the column name
    QString value;
  };
  std::vector<std::vector<Cell>> rows;   // one per z:row, cells in document order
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
  std::vector<std::vector<QString>> cells;   // [row][col]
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

class frmSysCheck : public QDialog {
  Q_OBJECT
 public:
  // `account` gives the number formats (may be null: values stay as they are).
  frmSysCheck(const xml::DomDocument& domCheck, std::shared_ptr<hostapi::Account> account,
              QWidget* parent = nullptr);

  // The answer, for the caller to store in the refer form's state: bGoOn is
  // set by either button (none when the window was closed otherwise), bOkOnly
  // true when the document allows only acknowledging.
  std::optional<bool> bGoOn;
  bool bOkOnly = false;
  // Stores the answer in the form's state (bOkOnly is only ever set true).
  void StoreAnswer(ReferState& state) const;

  QTableWidget* SuperGrid1() const { return grid_; }
  QPushButton* cmdCommand1() const { return ok_; }
  QPushButton* cmdCommand2() const { return cancel_; }

  void cmdCommand1_Click();
  void cmdCommand2_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeButtons();

  QTableWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace issuedesk
