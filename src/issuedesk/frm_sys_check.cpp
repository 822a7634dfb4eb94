#include "issuedesk/mod_main.h"
#include "issuedesk/frm_sys_check.h"

#include "issuedesk/frm_refer_state.h"
#include "hostapi/login.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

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

int px(int twips) { return twips / kTwipsPerPixel; }

bool isNamespaceDeclaration(const QString& name) {
  return name == QLatin1String("xmlns") || name.startsWith(QLatin1String("xmlns:"));
}

}  // namespace

SysCheckContent ReadCheckDocument(const xml::DomDocument& document) {
  SysCheckContent content;
  const xml::Node zeroout = document.selectSingleNode(QStringLiteral("//rs:data/zeroout"));
  if (zeroout.isNull()) return content;
  content.okOnly = zeroout.getAttribute(u"okonly").value_or(QString()) == QLatin1String("1");
  const xml::Node caption = zeroout.selectSingleNode(QStringLiteral("zerocaption"));
  if (!caption.isNull())
    for (const xml::Attribute& a : caption.attributes())
      if (!isNamespaceDeclaration(a.name)) content.captions << a.value;
  const xml::NodeList rows = zeroout.selectNodes(QStringLiteral("z:row"));
  for (int i = 0; i < rows.length(); ++i) {
    std::vector<SysCheckContent::Cell> cells;
    for (const xml::Attribute& a : rows.item(i).attributes())
      if (!isNamespaceDeclaration(a.name)) cells.push_back({a.name, a.value});
    content.rows.push_back(std::move(cells));
  }
  return content;
}

CheckCellFormat CheckColumnFormat(const QString& columnName) {
  static const QStringList quantities{QStringLiteral("iquantity"),  QStringLiteral("icurquantity"),
                                      QStringLiteral("iforquantity"), QStringLiteral("iavaquantity"),
                                      QStringLiteral("topstock"),   QStringLiteral("lowstock"),
                                      QStringLiteral("moretopstock"), QStringLiteral("lesslowstock")};
  static const QStringList pieces{QStringLiteral("inum"), QStringLiteral("icurnum"), QStringLiteral("iavanum"),
                                  QStringLiteral("ifornum")};
  const QString name = columnName.toLower();
  if (quantities.contains(name)) return CheckCellFormat::Quantity;
  if (pieces.contains(name)) return CheckCellFormat::Pieces;
  if (name == QLatin1String("iinvexchrate")) return CheckCellFormat::ExchangeRate;
  return CheckCellFormat::Text;
}

QString FormatCheckCell(const QString& columnName, const QString& value, const hostapi::Account* account) {
  if (!account) return value;
  QString picture;
  switch (CheckColumnFormat(columnName)) {
    case CheckCellFormat::Quantity: picture = account->FormatQuanDecString(); break;
    case CheckCellFormat::Pieces: picture = account->FormatNumDecString(); break;
    case CheckCellFormat::ExchangeRate: picture = account->FormatExchDecString(); break;
    case CheckCellFormat::Text: return value;
  }
  const std::optional<double> number = values::toNumber(value);
  if (!number) return value;   // shown as the document holds it
  try {
    return values::format(*number, picture);
  } catch (const values::Error&) {
    return value;
  }
}

SysCheckGrid BuildSysCheckGrid(const SysCheckContent& content, const hostapi::Account* account) {
  SysCheckGrid grid;
  grid.cols = static_cast<int>(content.captions.size()) + 1;
  for (const auto& row : content.rows) grid.cols = std::max(grid.cols, static_cast<int>(row.size()) + 1);
  grid.rows = static_cast<int>(content.rows.size()) + 1;
  grid.cells.assign(static_cast<std::size_t>(grid.rows), std::vector<QString>(static_cast<std::size_t>(grid.cols)));
  for (int k = 0; k < content.captions.size(); ++k) grid.cells[0][static_cast<std::size_t>(k) + 1] = content.captions[k];
  for (std::size_t i = 0; i < content.rows.size(); ++i)
    for (std::size_t c = 0; c < content.rows[i].size(); ++c)
      grid.cells[i + 1][c + 1] = FormatCheckCell(content.rows[i][c].name, content.rows[i][c].value, account);
  return grid;
}

int SysCheckColumnWidth(int column, int captionCount) {
  if (column < 0 || column >= captionCount) return 0;
  return column == 0 ? 400 : 1200;
}

int SysCheckOkButtonLeft(bool okOnly) { return okOnly ? kCancelButtonLeft : kOkButtonLeft; }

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
  grid_->setRowCount(cells.rows - 1);
  QStringList header;
  for (int c = 0; c < cells.cols; ++c) header << cells.cells[0][static_cast<std::size_t>(c)];
  grid_->setHorizontalHeaderLabels(header);
  for (int k = 0; k < content.captions.size(); ++k)
    grid_->setColumnWidth(k, px(SysCheckColumnWidth(k, static_cast<int>(content.captions.size()))));
  for (int r = 1; r < cells.rows; ++r)
    for (int c = 1; c < cells.cols; ++c) {
      auto* item = new QTableWidgetItem(cells.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
      if (CheckColumnFormat(c - 1 < static_cast<int>(content.rows[static_cast<std::size_t>(r - 1)].size())
                                ? content.rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].name
                                : QString()) != CheckCellFormat::Text)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid_->setItem(r - 1, c, item);
    }
  placeButtons();
}

void frmSysCheck::StoreAnswer(ReferState& state) const {
  if (bOkOnly) state.bOkOnly = true;
  if (bGoOn) state.bGoOn = *bGoOn;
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
