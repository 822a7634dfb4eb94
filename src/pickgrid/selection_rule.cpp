/*
 * Decides which rows of a list may be chosen together and changes the marks in column 0 to match.
 * splitRulesString turns the host's document into rule texts, setRule keeps one of them, and
 * rowRuleCheck compares a row with the first other marked row. selectAll and
 * enforceRuleOnSelectClick act on that answer. No chosen row is remembered here: the grid's marks
 * are the only selection state, so each mark set affects the next check. mouseDownRow is plain
 * arithmetic and touches no grid.
 */
#include "pickgrid/selection_rule.h"

#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pickgrid {

namespace {

const QString kEmptyRule = QStringLiteral("<rule></rule>");

int signOfLeadingNumber(const QString& text) {
  double x = 0;
  try {
    x = values::val(text);
  } catch (const values::Error&) {
    // Too large for a double: the sign is still that of its first character.
    x = text.trimmed().startsWith(QLatin1Char('-')) ? -1 : 1;
  }
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// A column the list lacks reads as empty for every row, so it can never make two rows differ.
QString cellOf(const SelectionGrid& grid, int row, const QString& name) {
  const int col = grid.colIndex(name);
  return col < 0 ? QString() : grid.text(row, col);
}

// The scan starts at column 1, so a row 1 that holds nothing but a mark still counts as no data.
bool hasDataRows(const SelectionGrid& grid) {
  if (grid.rows() < 2) return false;
  for (int c = 1; c < grid.cols(); ++c)
    if (!grid.text(1, c).isEmpty()) return true;
  return false;
}

// The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when its
// bounds are reversed.
int clampRow(int r, int rows) { return std::clamp(r, 1, std::max(1, rows - 1)); }

}  // namespace

SelectionRule::SelectionRule() : text_(kEmptyRule) {}

// A text that does not parse is still kept; columns() then gives no names and every row passes the
// check.
void SelectionRule::setRule(const QString& text) {
  text_ = text;
  xml::DomDocument doc;
  if (!doc.loadXML(text)) return;
  const xml::Node root = doc.documentElement();
  if (root.isNull()) return;
  if (auto e = root.getAttribute(u"error")) error_ = *e;
  if (auto s = root.getAttribute(u"sign")) sign_ = *s;
}

QStringList SelectionRule::columns() const {
  QStringList names;
  xml::DomDocument doc;
  if (!doc.loadXML(text_)) return names;
  const xml::Node root = doc.documentElement();
  if (root.isNull()) return names;
  for (xml::Node child = root.firstChild(); !child.isNull(); child = child.nextSibling())
    if (child.nodeType() == xml::NodeType::Element) names << child.getAttribute(u"name").value_or(QString());
  return names;
}

bool SelectionRule::rowRuleCheck(const SelectionGrid& grid, int row, bool bSilent, const ShowRuleMessage& show) const {
  const QStringList names = columns();
  if (names.isEmpty()) return true;
  int reference = 0;
  for (int r = 1; r < grid.rows(); ++r) {
    if (r != row && grid.text(r, 0) == QLatin1String("Y")) {
      reference = r;
      break;
    }
  }
  if (reference == 0) return true;
  const bool signTest = sign_.toLower() == QLatin1String("true");
  for (const QString& name : names) {
    bool breaks = cellOf(grid, row, name) != cellOf(grid, reference, name);
    // The sign is tested only inside the column loop, so a rule without columns never reaches it.
    // Quantities 5 and -3 give 1 and -1 and break the rule; 0 differs from both.
    if (!breaks && signTest)
      breaks = signOfLeadingNumber(cellOf(grid, row, QStringLiteral("iquantity"))) !=
               signOfLeadingNumber(cellOf(grid, reference, QStringLiteral("iquantity")));
    if (breaks) {
      if (!bSilent && !error_.isEmpty() && show) show(error_);
      return false;
    }
  }
  return true;
}

ListRules splitRulesString(const QString& rules) {
  if (rules.isEmpty()) return {kEmptyRule, kEmptyRule};
  xml::DomDocument doc;
  if (!doc.loadXML(rules)) throw std::runtime_error(doc.parseError().reason.toStdString());
  const xml::Node head = doc.selectSingleNode(QStringLiteral("//rules/rule/head"));
  const xml::Node body = doc.selectSingleNode(QStringLiteral("//rules/rule/body"));
  if (head.isNull() || body.isNull()) throw std::runtime_error("Object variable or With block variable not set");
  ListRules out;
  // Only the tag names are replaced in the serialised text, so the error and sign attributes that
  // setRule reads carry over.
  out.head = head.xml()
                 .replace(QLatin1String("<head"), QLatin1String("<rule"))
                 .replace(QLatin1String("</head>"), QLatin1String("</rule>"));
  out.body = body.xml()
                 .replace(QLatin1String("<body"), QLatin1String("<rule"))
                 .replace(QLatin1String("</body>"), QLatin1String("</rule>"));
  return out;
}

// Rows are ticked from the top, each against the marks set so far. With column values A, B, A and
// no marks, row 1 is ticked, row 2 refused and row 3 ticked. Refusals stay silent in the loop, so
// the error shows once at the end.
void selectAll(const SelectionRule& rule, SelectionGrid& grid, const ShowRuleMessage& show) {
  if (!hasDataRows(grid)) return;
  bool refused = false;
  for (int i = 1; i < grid.rows(); ++i) {
    if (grid.text(i, 0).size() > 1) continue;
    if (!rule.rowRuleCheck(grid, i, true, show)) {
      refused = true;
      continue;
    }
    grid.setText(i, 0, QStringLiteral("Y"));
  }
  if (refused && !rule.errorText().isEmpty() && show) show(rule.errorText());
}

void unSelectAll(SelectionGrid& grid) {
  if (!hasDataRows(grid)) return;
  for (int i = 1; i < grid.rows(); ++i)
    if (grid.text(i, 0).size() <= 1) grid.setText(i, 0, QString());
}

void enforceRuleOnSelectClick(const SelectionRule& rule, SelectionGrid& grid, int row, bool Selected,
                              const ShowRuleMessage& show) {
  if (!Selected || rule.rowRuleCheck(grid, row, false, show)) return;
  // The marks are cleared first, since clearing afterwards would also remove the mark of the
  // clicked row.
  grid.clearMarks();
  grid.setText(row, 0, QStringLiteral("Y"));
}

MouseDownResult mouseDownRow(const MouseDownInput& in) {
  MouseDownResult out;
  out.anchorRow = in.anchorRow;
  const double d = values::roundHalfEven(in.y - in.topOffset - 120);
  double h = 375;
  if (in.rows >= 2) h = in.row1Height < 1 ? 375 : in.row1Height;
  if (in.rows <= 1) return out;
  // Adding a half before rounding gives the ordinal of the band under the pointer. With d 580, h
  // 375 and first visible row 1, 2.05 rounds to 2 and r is 1; the header takes the first band.
  const int n = static_cast<int>(values::roundHalfEven(d / h + 0.5));
  const int r = n + in.firstVisibleRow - 2;
  out.hit = true;
  out.row = r;
  // A shift click leaves the anchor alone, so later ones extend from the same row. With anchor 2,
  // r 7 and 6 rows, the range is 2 to 5, while out.row stays 7.
  if (in.shift == 1) {
    out.shiftSelect = true;
    out.fromRow = clampRow(std::min(r, in.anchorRow), in.rows);
    out.toRow = clampRow(std::max(r, in.anchorRow), in.rows);
    out.currentRow = clampRow(r, in.rows);
  } else {
    out.anchorRow = r;
  }
  return out;
}

}  // namespace pickgrid
