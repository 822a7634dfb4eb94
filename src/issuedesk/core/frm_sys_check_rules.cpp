/*
 * Turns the host's check document into a grid of display texts. ReadCheckDocument collects
 * captions and row cells in document order, and BuildSysCheckGrid lays them out, passing the row
 * values through FormatCheckCell. Captions and cells meet by position alone; an attribute's name
 * decides only its number format. No state is kept between calls.
 */
#include "issuedesk/core/frm_sys_check_rules.h"

#include "hostapi/login.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

#include <algorithm>

namespace issuedesk {
namespace {

// A declaration taken for data would push the captions or cells after it one column to the right.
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
  // The relative path takes only direct children of this zeroout, so rows of another zeroout are
  // not mixed in. A row without attributes still becomes an empty entry and keeps its line in the
  // grid.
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
  static const QStringList quantities{QStringLiteral("iquantity"),    QStringLiteral("icurquantity"),
                                      QStringLiteral("iforquantity"), QStringLiteral("iavaquantity"),
                                      QStringLiteral("topstock"),     QStringLiteral("lowstock"),
                                      QStringLiteral("moretopstock"), QStringLiteral("lesslowstock")};
  static const QStringList pieces{QStringLiteral("inum"), QStringLiteral("icurnum"), QStringLiteral("iavanum"),
                                  QStringLiteral("ifornum")};
  // The lists are matched case-sensitively against the lowered name, so their entries must be
  // written in lower case.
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
    case CheckCellFormat::Quantity:
      picture = account->FormatQuanDecString();
      break;
    case CheckCellFormat::Pieces:
      picture = account->FormatNumDecString();
      break;
    case CheckCellFormat::ExchangeRate:
      picture = account->FormatExchDecString();
      break;
    case CheckCellFormat::Text:
      return value;
  }
  // Text in a number column, such as "n/a", is not an error and passes through; a picture that
  // cannot be applied likewise falls back to the raw value below.
  const std::optional<double> number = values::toNumber(value);
  if (!number) return value;  // shown as the document holds it
  try {
    return values::format(*number, picture);
  } catch (const values::Error&) {
    return value;
  }
}

SysCheckGrid BuildSysCheckGrid(const SysCheckContent& content, const hostapi::Account* account) {
  SysCheckGrid grid;
  grid.cols = static_cast<int>(content.captions.size()) + 1;
  // A row with more cells than there are captions widens the grid: 3 captions and a row of 5 cells
  // give 6 columns, the last two without a header text.
  for (const auto& row : content.rows) grid.cols = std::max(grid.cols, static_cast<int>(row.size()) + 1);
  grid.rows = static_cast<int>(content.rows.size()) + 1;
  // The full rectangle is allocated once the width is final, which keeps the index writes below in
  // bounds and leaves short rows padded with empty texts.
  grid.cells.assign(static_cast<std::size_t>(grid.rows), std::vector<QString>(static_cast<std::size_t>(grid.cols)));
  for (int k = 0; k < content.captions.size(); ++k)
    grid.cells[0][static_cast<std::size_t>(k) + 1] = content.captions[k];
  for (std::size_t i = 0; i < content.rows.size(); ++i)
    for (std::size_t c = 0; c < content.rows[i].size(); ++c)
      grid.cells[i + 1][c + 1] = FormatCheckCell(content.rows[i][c].name, content.rows[i][c].value, account);
  return grid;
}

// With 4 captions, column 0 gets 400, columns 1 to 3 get 1200, and column 4, like any index out of
// range, gets 0.
int SysCheckColumnWidth(int column, int captionCount) {
  if (column < 0 || column >= captionCount) return 0;
  return column == 0 ? 400 : 1200;
}

int SysCheckOkButtonLeft(bool okOnly) { return okOnly ? kCancelButtonLeft : kOkButtonLeft; }

}  // namespace issuedesk
