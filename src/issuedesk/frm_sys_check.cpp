/*
 * Shows the result of a stock check as a read-only grid and takes the clerk's answer. The
 * constructor does all the filling: it builds the widgets, turns the check document into captions
 * and rows, and has them formatted as cells before copying them into the table. The buttons lie
 * outside the layout, so they are placed by hand at the end of construction and again on each
 * resize. The answer stays in public members for the caller to read after the dialog closes.
 */
#include "issuedesk/frm_sys_check.h"

#include "hostapi/login.h"
#include "issuedesk/mod_main.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace issuedesk {
namespace {

// The dialog's designed size and the buttons' size, in twips.
constexpr int kFormWidth = 9600;
constexpr int kFormHeight = 5400;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kMargin = 120;

// Whole pixels, with the remainder dropped: 9600 twips give 640 pixels, 400 give 26.
int px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

frmSysCheck::frmSysCheck(const xml::DomDocument& domCheck, std::shared_ptr<hostapi::Account> account,
                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmSysCheck"));
  setWindowTitle(ClerkText("Wareside.Issuedesk.SysCheck.Title"));
  setModal(true);
  resize(px(kFormWidth), px(kFormHeight));

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("TabStrip1"));
  grid_ = new QTableWidget(tabs);
  grid_->setObjectName(QStringLiteral("SuperGrid1"));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  tabs->addTab(grid_, ClerkText("Wareside.Issuedesk.SysCheck.ZeroOut"));
  ok_ = new QPushButton(ClerkText("Wareside.Issuedesk.Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdCommand1"));
  cancel_ = new QPushButton(ClerkText("Wareside.Issuedesk.Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cmdCommand2"));
  connect(ok_, &QPushButton::clicked, this, &frmSysCheck::cmdCommand1_Click);
  connect(cancel_, &QPushButton::clicked, this, &frmSysCheck::cmdCommand2_Click);
  auto* layout = new QVBoxLayout(this);
  // The bottom margin keeps a strip free for the buttons: 375 + 2 * 120 = 615 twips, or 41 pixels.
  layout->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kButtonHeight + 2 * kMargin));
  layout->addWidget(tabs);

  const SysCheckContent content = ReadCheckDocument(domCheck);
  if (content.okOnly) {
    bOkOnly = true;
    cancel_->hide();
  }
  const SysCheckGrid cells = BuildSysCheckGrid(content, account.get());
  // Row 0 of the grid is its header; the table widget keeps it apart.
  grid_->setColumnCount(cells.cols);
  // The table holds one row fewer than the grid because the header is not a data row; a grid with
  // the header alone gives an empty table.
  grid_->setRowCount(cells.rows - 1);
  QStringList header;
  for (int c = 0; c < cells.cols; ++c) header << cells.cells[0][static_cast<std::size_t>(c)];
  grid_->setHorizontalHeaderLabels(header);
  for (int k = 0; k < content.captions.size(); ++k)
    grid_->setColumnWidth(k, px(SysCheckColumnWidth(k, static_cast<int>(content.captions.size()))));
  for (int r = 1; r < cells.rows; ++r)
    for (int c = 1; c < cells.cols; ++c) {
      // Grid row r lands in table row r - 1 and matches content row r - 1, while column c matches
      // cell c - 1 because column 0 is the empty lead column. A line may have fewer cells than
      // there are captions, hence the size test before its name is read.
      auto* item = new QTableWidgetItem(cells.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
      if (CheckColumnFormat(c - 1 < static_cast<int>(content.rows[static_cast<std::size_t>(r - 1)].size())
                                ? content.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].name
                                : QString()) != CheckCellFormat::Text)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r - 1, c, item);
    }
  placeButtons();
}

void frmSysCheck::cmdCommand1_Click() {
  // Set before the dialog closes, so the answer is there when the modal call returns.
  bGoOn = true;
  accept();
}

void frmSysCheck::cmdCommand2_Click() {
  bGoOn = false;
  reject();
}

void frmSysCheck::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeButtons();
}

void frmSysCheck::placeButtons() {
  // Keeps the buttons at a fixed distance from the bottom edge: at the designed height of 360
  // pixels they start at 360 - 33 = 327.
  const int top = height() - px(kButtonHeight + kMargin);
  ok_->setGeometry(px(SysCheckOkButtonLeft(bOkOnly)), top, px(kButtonWidth), px(kButtonHeight));
  cancel_->setGeometry(px(kCancelButtonLeft), top, px(kButtonWidth), px(kButtonHeight));
}

}  // namespace issuedesk
