#include "issuedesk/forms/frm_sys_check.h"

#include "hostapi/login.h"
#include "hostapi/super_grid.h"
#include "issuedesk/mod_main.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace issuedesk {
namespace {

// The dialog's designed size and the buttons' size, in twips.
constexpr int kFormWidth = 9600;
constexpr int kFormHeight = 5400;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kMargin = 120;
constexpr int kWidestColumn = 3600;

int px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

frmSysCheck::frmSysCheck(const xml::DomDocument& domCheck, std::shared_ptr<hostapi::Account> account, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmSysCheck"));
  setWindowTitle(ClerkText("Wareside.Issuedesk.SysCheck.Title"));
  setModal(true);
  resize(px(kFormWidth), px(kFormHeight));

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("TabStrip1"));
  grid_ = hostapi::createSuperGrid(tabs);
  grid_->widget()->setObjectName(QStringLiteral("SuperGrid1"));
  tabs->addTab(grid_->widget(), ClerkText("Wareside.Issuedesk.SysCheck.ZeroOut"));
  ok_ = new QPushButton(ClerkText("Wareside.Issuedesk.Ok"), this);
  ok_->setObjectName(QStringLiteral("cmdCommand1"));
  cancel_ = new QPushButton(ClerkText("Wareside.Issuedesk.Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cmdCommand2"));
  connect(ok_, &QPushButton::clicked, this, &frmSysCheck::cmdCommand1_Click);
  connect(cancel_, &QPushButton::clicked, this, &frmSysCheck::cmdCommand2_Click);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kButtonHeight + 2 * kMargin));
  layout->addWidget(tabs);

  const SysCheckContent content = ReadCheckDocument(domCheck);
  if (content.okOnly) {
    bOkOnly = true;
    cancel_->hide();
  }
  const SysCheckGrid cells = BuildSysCheckGrid(content, account.get());
  // Row 0 of the grid is its header; column 0 stays empty.
  grid_->setCols(cells.cols);
  grid_->setRows(cells.rows);
  grid_->setFixedRows(1);
  for (int r = 0; r < cells.rows; ++r) {
    QStringList texts;
    for (const QString& cell : cells.cells[static_cast<std::size_t>(r)]) texts << cell;
    grid_->setRowTexts(r, texts);
  }
  for (int k = 0; k < content.captions.size(); ++k)
    grid_->setColWidth(k, px(SysCheckColumnWidth(k, static_cast<int>(content.captions.size()))));
  // Names and long captions are read whole: a column narrower than its
  // texts widens to them, up to a bound.
  for (int c = 1; c < cells.cols; ++c) grid_->fitColWidth(c, px(kWidestColumn));
  // A column is right-aligned when its cells hold numbers (by the column
  // name of the first line that has the column).
  for (int c = 1; c < cells.cols; ++c)
    for (const auto& row : content.rows)
      if (c - 1 < static_cast<int>(row.size())) {
        if (CheckColumnFormat(row[static_cast<std::size_t>(c - 1)].name) != CheckCellFormat::Text)
          grid_->setColAlignment(c, 2);
        break;
      }
  placeButtons();
}

void frmSysCheck::cmdCommand1_Click() {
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
  const int top = height() - px(kButtonHeight + kMargin);
  ok_->setGeometry(px(SysCheckOkButtonLeft(bOkOnly)), top, px(kButtonWidth), px(kButtonHeight));
  cancel_->setGeometry(px(kCancelButtonLeft), top, px(kButtonWidth), px(kButtonHeight));
}

}  // namespace issuedesk
