/*
 * Shows the voucher list as a QTableView over VouchListModel and gives forms a grid whose row
 * numbers count the header rows first. Calls from the form arrive with grid rows, which
 * dataIndex() and gridRow() convert to and from the model's 0-based data rows. What the clerk does
 * reaches the form through events(), which may be null and is tested before use. row_ and col_
 * mirror the current cell, with row_ 0 when there is no data row. After the model changes its rows
 * or columns, recordCount_, row_, the sort mark and the column widths have to be brought into line
 * with it.
 */
#include "host/ui/controls/vouch_list_widget.h"

#include "host/ui/controls/batch_modify_dialog.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/db/recordset.h"
#include "platform/ui/services.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"
#include "platform/xml/dom.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace host {

namespace {

// Letter case is ignored only for "True"; "1" and "-1" are compared exactly. Any other text, the
// empty one included, is false, so an attribute read with value_or(QString()) counts as false when
// it is absent.
bool trueText(const QString& text) {
  return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1") ||
         text == QStringLiteral("-1");
}

// The answers are bit values, one bit to a button. A button that is not listed gives 0, and its
// event is still raised with that number.
int mouseButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

// The modifiers add up as bits: Shift with Alt gives 1 + 4 = 5, and no modifier gives 0.
int shiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

// A cell's text editor with a "..." button at its right end that asks the
// form for a reference value.
class BrowseEdit : public QLineEdit {
 public:
  BrowseEdit(QWidget* parent, std::function<void()> browse) : QLineEdit(parent) {
    setFrame(false);
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setObjectName(QStringLiteral("browseButton"));
    button_->setCursor(Qt::ArrowCursor);
    // The editor keeps the focus, so pressing the button does not commit
    // the typed text first.
    button_->setFocusPolicy(Qt::NoFocus);
    // The callback is moved into the connection, so the button owns it for as long as the editor
    // lives. For a grid cell it runs browseCell, which closes this very editor before it asks the
    // form.
    QObject::connect(button_, &QToolButton::clicked, this, [browse = std::move(browse)] { browse(); });
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLineEdit::resizeEvent(event);
    // The button is a little wider than it is high but takes at most half the editor. At height
    // 22, a width of 80 gives min(26, 40) = 26, and a width of 30 gives min(26, 15) = 15. The
    // right text margin below is the same width, so typed text does not run under the button.
    const int w = std::min(height() + 4, width() / 2);
    button_->setGeometry(width() - w, 0, w, height());
    setTextMargins(0, 0, w, 0);
  }

 private:
  QToolButton* button_ = nullptr;
};

// Writes the settings in the name=value;name=value form that applyPrintSettings reads back.
// takePrintSettings also compares these texts to detect a change, so the order and spelling of the
// parts must stay fixed. The three values go through one arg() call, so a percent sign in a
// printer name is not taken for a place marker.
QString printSettingsText(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  return QStringLiteral("orientation=%1;paper=%2;printer=%3")
      .arg(layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
           layout.pageSize().key(), printer.printerName());
}

}  // namespace

// The heading of a grid with two header rows: each column's group above,
// one heading over neighbouring shown columns of the same group, and its
// caption below; a column without a group shows its caption over both rows.
// Each section paints its own share of its group's heading.
class GroupedHeader final : public QHeaderView {
 public:
  GroupedHeader(const VouchListModel& model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model) {}

 protected:
  // The base class answers the height of one header row. Doubling it here makes room for the group
  // band, and InitHead calls updateGeometry() so that a change in the number of header rows takes
  // effect.
  QSize sectionSizeFromContents(int logical) const override {
    QSize size = QHeaderView::sectionSizeFromContents(logical);
    if (model_.headRows() > 1) size.setHeight(size.height() * 2);
    return size;
  }

  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    const QString group = groupOf(logical);
    if (model_.headRows() < 2 || group.isEmpty()) {
      QHeaderView::paintSection(painter, rect, logical);
      return;
    }
    // The run of columns sharing the heading is searched in visual order, because neighbours on
    // the screen need not be neighbours in the model. It starts at this section and grows both
    // ways while sameGroup holds.
    int first = visualIndex(logical), last = first;
    while (first > 0 && sameGroup(first - 1, group)) --first;
    while (last < count() - 1 && sameGroup(last + 1, group)) ++last;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const int half = rect.height() / 2;
    painter->save();
    // The group's heading is drawn at its full width but clipped to this section, so the slices
    // painted by the neighbours join into one centred text. Two sections of width 80 at 100 and
    // 180 both draw a cell from 100 to 260, and each shows only its own half. The painter is
    // restored before the caption is drawn.
    painter->setClipRect(rect);
    // Section -1 marks the group band as no column at all, so paintCell never puts a sort arrow on
    // it.
    paintCell(painter, QRect(left, rect.top(), right - left, half), group, -1);
    painter->restore();
    paintCell(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
              model_.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(), logical);
  }

 private:
  QString groupOf(int logical) const {
    const auto& columns = model_.columns();
    return logical >= 0 && logical < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(logical)].group
                                                                      : QString();
  }
  // A hidden column answers false and so ends the run, as does a column of another group. The
  // caller keeps `visual` between 0 and count() - 1.
  bool sameGroup(int visual, const QString& group) const {
    const int logical = logicalIndex(visual);
    return logical >= 0 && !isSectionHidden(logical) && groupOf(logical) == group;
  }
  void paintCell(QPainter* painter, const QRect& cell, const QString& text, int logical) const {
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = cell;
    option.section = logical;
    option.orientation = Qt::Horizontal;
    option.text = text;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    // The arrow is set here because these cells bypass QHeaderView::paintSection. Ascending maps
    // to SortDown as in QHeaderView itself, so grouped and ungrouped columns show the same arrow
    // for the same order.
    if (logical >= 0 && isSortIndicatorShown() && sortIndicatorSection() == logical)
      option.sortIndicator =
          sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
  }

  const VouchListModel& model_;
};

// Editors of the data cells: a drop-down list when the form fills choices
// for the cell, else a text box with the reference button.
class VouchListWidget::CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(VouchListWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The row after the last data row is the sum line; it is no row of the document, so the form
    // is not asked for choices and no reference button is offered.
    if (index.row() >= grid_->model_.dataRowCount()) return QStyledItemDelegate::createEditor(parent, option, index);
    QStringList choices;
    if (grid_->events()) grid_->events()->FillList(grid_->gridRow(index.row()), index.column(), choices);
    if (!choices.isEmpty()) {
      auto* box = new QComboBox(parent);
      // The list only proposes values: being editable, the box also takes a text that is not among
      // the choices.
      box->setEditable(true);
      box->setFrame(false);
      box->addItems(choices);
      return box;
    }
    const int row = grid_->gridRow(index.row());
    const int col = index.column();
    // A local copy lets the button's callback hold the grid itself rather than this delegate. Row
    // and column are captured as grid numbers, the form browseCell expects.
    VouchListWidget* grid = grid_;
    return new BrowseEdit(parent, [grid, row, col] { grid->browseCell(row, col); });
  }

 private:
  VouchListWidget* grid_;
};

VouchListWidget::VouchListWidget(QWidget* parent) : QTableView(parent) {
  // The header is replaced first because the connections and settings further down attach to
  // whatever horizontalHeader() returns at that moment. model_ is a member and already constructed
  // here, so the header can keep a reference to it.
  setHorizontalHeader(new GroupedHeader(model_, this));
  setModel(&model_);
  setItemDelegate(new CellDelegate(this));
  // Drops are reported to the form; the grid itself takes nothing in.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  // Fixed row heights keep scrolling and layout independent of the row count.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(22);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  setAlternatingRowColors(true);
  // Scroll is raised for each change of the bar's value, whether the clerk moved it or code did,
  // for example through setTopRow or Locate.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (events()) events()->Scroll();
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (events()) events()->Scroll();
  });
  // A click on a column's heading orders the rows by it, the next click the
  // other way round.
  horizontalHeader()->setSortIndicatorShown(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    const Qt::SortOrder order = model_.sortColumn() == section && model_.sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    model_.sort(section, order);
    showSortOrder();
  });
  applyColumnWidths();
}

// Replaces the columns by those of a column set. A text that is not XML, or one without
// VelaColSet, throws before anything of the grid has changed. Columns are first collected with
// their positions, then sorted, and only then handed to the model, because whether an unmarked
// column may be edited is known only after the whole set has been read.
void VouchListWidget::InitHead(const QString& colSetXml) {
  xml::DomDocument dom;
  if (!dom.loadXML(colSetXml))
    throw std::runtime_error("the grid's column set is not XML: " + dom.parseError().reason.toStdString());
  const xml::Node root = dom.selectSingleNode(QStringLiteral("//VelaColSet"));
  if (root.isNull()) throw std::runtime_error("the grid's column set has no VelaColSet element");
  colSetKey_ = root.getAttribute(u"cKey").value_or(QString());
  struct Placed {
    int pos;
    int order;
    GridColumn column;
    bool marked;  // carries bEditable
  };
  std::vector<Placed> placed;
  int order = 0;
  // A set that marks columns editable (bEditable) names every column the
  // clerk may edit; a set that marks none leaves each column editable.
  bool marksEditable = false;
  bool grouped = false;  // some column names a group: two header rows
  for (const xml::Node& n : root.selectNodes(QStringLiteral("Data/ColSet"))) {
    GridColumn c;
    c.field = n.getAttribute(u"cFld").value_or(QString());
    // An element without a field name is no column, and its other attributes do not count either:
    // its group does not add a second header row and its bEditable does not mark the set.
    if (c.field.isEmpty()) continue;
    c.caption = n.getAttribute(u"cCaption").value_or(QString());
    // The presence of cGroup is what counts. Even an empty one gives the grid two header rows,
    // though that column then shows its caption over both.
    if (const std::optional<QString> group = n.getAttribute(u"cGroup")) {
      grouped = true;
      c.group = *group;
    }
    bool ok = false;
    // A missing, unreadable, zero or negative width leaves GridColumn's default of 80 in place.
    const int width = n.getAttribute(u"iWidth").value_or(QString()).toInt(&ok);
    if (ok && width > 0) c.width = width;
    // The defaults of the two flags differ: without bVisible a column is shown, without bNeedSum
    // it has no sum. A bVisible that is present but empty hides the column, since trueText takes
    // only true values.
    c.visible = !n.hasAttribute(u"bVisible") || trueText(*n.getAttribute(u"bVisible"));
    c.needSum = trueText(n.getAttribute(u"bNeedSum").value_or(QString()));
    c.format = n.getAttribute(u"cFormat").value_or(QString());
    const std::optional<QString> editable = n.getAttribute(u"bEditable");
    if (editable) marksEditable = true;
    c.revisable = !editable || trueText(*editable);
    const int pos = n.getAttribute(u"iColPos").value_or(QString()).toInt(&ok);
    // A column without a readable iColPos gets 1 << 20 = 1048576 and so goes behind those with
    // smaller positions. The sort is stable, so equal positions keep the order of the document:
    // positions 3, none, 1 come out as 1, 3, none.
    placed.push_back({ok ? pos : 1 << 20, order++, std::move(c), editable.has_value()});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.pos < b.pos; });
  std::vector<GridColumn> columns;
  for (Placed& p : placed) {
    // Example: with bEditable "1" on A, "0" on B and none on C, only A stays open to edits. Had
    // none of the three carried the attribute, all of them would.
    if (marksEditable && !p.marked) p.column.revisable = false;
    columns.push_back(std::move(p.column));
  }
  // row_ counts the header rows, so it moves with their number to stay on the same data row: going
  // from one header row to two turns row 5 into 6. This must run before setHeadRows, since it
  // needs the old count. A row_ of 0, meaning no row, is left alone.
  if (row_ >= model_.headRows()) row_ += (grouped ? 2 : 1) - model_.headRows();
  model_.setHeadRows(grouped ? 2 : 1);
  model_.setColumns(std::move(columns));
  showSortOrder();
  applyColumnWidths();
  horizontalHeader()->updateGeometry();
}

// Answers the width stored in the column set, not the one on the screen, which fitting or the
// clerk may have changed. A hidden column and a column outside the grid both give 0.
int VouchListWidget::ColWidth(int col) const {
  if (col < 0 || col >= cols()) return 0;
  const GridColumn& c = model_.columns()[static_cast<std::size_t>(col)];
  return c.visible ? c.width : 0;
}

// Visibility has to be set before fitting, because fitColumns asks isColumnHidden to decide which
// columns it measures. Fitting starts afresh here, so widths the clerk dragged are replaced.
void VouchListWidget::applyColumnWidths() {
  for (int c = 0; c < model_.columnCount(); ++c)
    setColumnHidden(c, !model_.columns()[static_cast<std::size_t>(c)].visible);
  fitColumns(0, model_.dataRowCount() - 1, true);
}

// Measures the data rows first to last together with the headings and the sum line. With reset the
// earlier widths are forgotten and each column is placed again; without it a column can only grow,
// and one that needs no more is not touched. An empty range such as (0, -1) measures just the
// headings and the sum line.
void VouchListWidget::fitColumns(int first, int last, bool reset) {
  // A long page is measured on its first rows, so that loading stays quick.
  constexpr int kMeasuredRows = 1000;
  const int n = model_.columnCount();
  // resize() keeps what is already known and fills in only new columns. -1 stands for never
  // placed: no real width equals it, so resizeEvent leaves such a column alone.
  contentWidths_.resize(static_cast<std::size_t>(n), 0);
  placedWidths_.resize(static_cast<std::size_t>(n), -1);
  first = std::max(first, 0);
  // Bounds the range by the rows there are and by 1000 rows from its start. For 3000 loaded rows,
  // 0 to 2999 becomes 0 to 999; for 200 rows added at 5000, all of 5000 to 5199 is measured.
  last = std::min({last, model_.dataRowCount() - 1, first + kMeasuredRows - 1});
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The delegate's size hint does not include the grid line drawn within the cell's width, so one
  // pixel is added while the grid is shown.
  const int gridLine = showGrid() ? 1 : 0;
  for (int c = 0; c < n; ++c) {
    int& content = contentWidths_[static_cast<std::size_t>(c)];
    if (c == VouchListModel::kTickColumn || isColumnHidden(c)) {
      // The tick column holds only ticks: its header's caption is its widest text.
      content = isColumnHidden(c) ? 0 : horizontalHeader()->sectionSizeHint(c);
      if (reset) placeColumn(c);
      continue;
    }
    int need = std::max(reset ? 0 : content, horizontalHeader()->sectionSizeHint(c));
    const auto measure = [&](int row) {
      const QModelIndex at = model_.index(row, c);
      if (QAbstractItemDelegate* delegate = itemDelegateForIndex(at))
        need = std::max(need, delegate->sizeHint(option, at).width() + gridLine);
    };
    for (int r = first; r <= last; ++r) measure(r);
    // The sum line is the model row just behind the last data row. It is measured apart from the
    // range, since a total may be wider than any value above it.
    if (model_.sumShown()) measure(model_.dataRowCount());
    // Leaving early keeps a width that the clerk dragged: the column is placed again only when its
    // contents now need more than before.
    if (!reset && need == content) continue;
    content = need;
    placeColumn(c);
  }
}

// Sets the width and remembers it in placedWidths_. resizeEvent compares the two to tell a column
// that still has its fitted width from one the clerk dragged, so a width set by fitting must go
// through here. contentWidths_ must already hold the column's need.
void VouchListWidget::placeColumn(int col) {
  const auto c = static_cast<std::size_t>(col);
  // A view not shown yet has no width of its own to bound the columns by;
  // when it is shown, resizeEvent bounds them.
  const int view = isVisible() ? viewport()->width() : 0;
  const int width = fittedColumnWidth(model_.columns()[c].width, contentWidths_[c], view);
  setColumnWidth(col, width);
  placedWidths_[c] = width;
}

// A column count of 1 is the tick column alone, so the columns are then taken from the document's
// own names. They are in place before the document is set and measured. row_ is assigned directly,
// to the first data row or to 0 for an empty list, so loading raises no CurrentRowChanged by way
// of moveRow.
void VouchListWidget::SetListDom(const xml::DomDocument& listDocument) {
  // A grid that was never given a column set shows the document's columns.
  if (model_.columnCount() <= 1) {
    std::vector<GridColumn> columns;
    for (const QString& name : listdoc::ListDoc(listDocument).columnNames()) {
      GridColumn c;
      c.field = name;
      columns.push_back(c);
    }
    model_.setColumns(std::move(columns));
  }
  model_.setDocument(listdoc::ListDoc(listDocument));
  row_ = model_.dataRowCount() > 0 ? model_.headRows() : 0;
  recordCount_ = model_.dataRowCount();
  showSortOrder();
  applyColumnWidths();
}

// A null recordset empties the grid. Otherwise the rows are added behind the present ones when
// loadMode_ is 0 and there are rows already; in other cases they replace the list through
// SetListDom, which also supplies columns to a grid that has none.
void VouchListWidget::SetVchLstRst(db::Recordset* recordset) {
  if (recordset == nullptr) {
    // An empty grid keeps the schema of what it showed.
    listdoc::ListDoc empty = listdoc::ListDoc(model_.document().document().cloneDocument());
    // The rows are taken out of a clone, so the document the model is still showing keeps its
    // nodes until setDocument replaces it.
    for (const xml::Node& r : empty.rows()) r.parentNode().removeChild(r);
    model_.setDocument(empty);
    row_ = 0;
    recordCount_ = 0;
    showSortOrder();
    applyColumnWidths();
    return;
  }
  const listdoc::ListDoc loaded = listdoc::ListDoc::fromRecordset(*recordset);
  if (loadMode_ == 0 && model_.dataRowCount() > 0) {
    // Added after the rows there are, in one insertion.
    std::vector<std::vector<xml::Attribute>> values;
    for (const xml::Node& r : loaded.rows()) values.push_back(listdoc::ListDoc::columnValues(r));
    const int at = model_.dataRowCount();
    model_.insertRows(at, values);
    recordCount_ = model_.dataRowCount();
    showSortOrder();
    // Only the new rows are measured and columns only widen: 20 rows added to 50 measure 50 to 69,
    // and what the first 50 needed is still held in contentWidths_.
    fitColumns(at, at + static_cast<int>(values.size()) - 1, false);
    return;
  }
  SetListDom(loaded.document());
}

// With bSelect the answer is the document of the chosen rows alone. Without it a clone of the
// whole list is given, so that changes the caller makes to it do not reach the grid.
xml::DomDocument VouchListWidget::GetListDom(bool bSelect) const {
  if (bSelect) return model_.document().chosenDocument().document();
  return model_.document().document().cloneDocument();
}

xml::DomDocument VouchListWidget::GetBodyLine(int row) const {
  // rowNode is null outside the data rows, so a header row, the sum line or a row past the end
  // throws instead of giving an empty document.
  const xml::Node node = model_.rowNode(dataIndex(row));
  if (node.isNull()) throw std::out_of_range("the grid has no data row " + std::to_string(row));
  // The schema and this one row: built as text, so the cost does not grow
  // with the length of the list.
  const xml::DomDocument dom = model_.document().document();
  const xml::Node root = dom.documentElement();
  QString text = QStringLiteral("<") + root.nodeName();
  // The root's attributes are written out again with the characters escaped that would break a
  // double-quoted value. Name prefixes declared on the root need to come along, as the text uses
  // rs:data and the schema element uses s:.
  for (const xml::Attribute& a : root.attributes())
    text += QLatin1Char(' ') + a.name + QStringLiteral("=\"") + a.value.toHtmlEscaped() + QLatin1Char('"');
  text += QLatin1Char('>');
  if (const xml::Node schema = dom.selectSingleNode(QStringLiteral("//s:Schema")); !schema.isNull())
    text += schema.xml();
  text +=
      QStringLiteral("<rs:data>") + node.xml() + QStringLiteral("</rs:data></") + root.nodeName() + QLatin1Char('>');
  xml::DomDocument line;
  if (!line.loadXML(text)) throw std::runtime_error("the grid could not copy row " + std::to_string(row));
  return line;
}

QVariant VouchListWidget::AddLine(int row, const xml::DomDocument& rows) {
  std::vector<std::vector<xml::Attribute>> values;
  for (const xml::Node& r : listdoc::ListDoc(rows).rows()) values.push_back(listdoc::ListDoc::columnValues(r));
  // A row within the header counts as the first data row, and one past the end as the end. With
  // one header row and 10 data rows, row 0 gives index 0, row 5 gives 4 and row 99 gives 10, which
  // appends.
  const int at = std::clamp(dataIndex(std::max(row, model_.headRows())), 0, model_.dataRowCount());
  model_.insertRows(at, values);
  recordCount_ = model_.dataRowCount();
  showSortOrder();  // added rows stand where they were put: the list is no longer sorted
  fitColumns(at, at + static_cast<int>(values.size()) - 1, false);
  return static_cast<int>(values.size());
}

// Uses only the first row of `line`. False means that `line` holds no row or that the model did
// not replace the target row; the widths are then left as they are.
QVariant VouchListWidget::UpdateLine(int row, const xml::DomDocument& line) {
  const xml::NodeList rows = listdoc::ListDoc(line).rows();
  if (rows.isEmpty()) return false;
  if (!model_.replaceRow(dataIndex(row), listdoc::ListDoc::columnValues(rows.item(0)))) return false;
  fitColumns(dataIndex(row), dataIndex(row), false);
  return true;
}

void VouchListWidget::RemoveItem(int row) {
  model_.removeDataRow(dataIndex(row));
  recordCount_ = model_.dataRowCount();
  // When the current row number now lies past the end it falls back to the last data row, or to 0
  // when no data row is left.
  if (row_ >= rows()) row_ = rows() > model_.headRows() ? rows() - 1 : 0;
}

// Moves the current row for the form. A number outside the grid is brought to the nearest end, and
// a header row is only noted in row_ without moving the view's current cell. The flag is held
// during setCurrentIndex so that currentChanged, which runs inside it, does not report the move as
// the clerk's.
void VouchListWidget::setRow(int row) {
  row_ = std::clamp(row, 0, rows() - 1);
  const QScopedValueRollback byCode(movingByCode_, true);
  if (row_ >= model_.headRows()) setCurrentIndex(model_.index(dataIndex(row_), std::max(col_, 0)));
}

// Notes the column even when there is no current data row; the view's cell then stays where it is.
// The move is marked as made by code, as in setRow.
void VouchListWidget::setCol(int col) {
  col_ = std::clamp(col, 0, std::max(cols() - 1, 0));
  const QScopedValueRollback byCode(movingByCode_, true);
  if (row_ >= model_.headRows()) setCurrentIndex(model_.index(dataIndex(row_), col_));
}

// Raises CurrentRowChanged only for a real change to a data row made by the clerk. row_ is set
// first, so the handler already reads the new row. On a mouse press this runs before the view's
// own handling; the currentChanged that follows finds the row unchanged and raises nothing more.
void VouchListWidget::moveRow(int row, bool byClerk) {
  const int before = row_;
  row_ = row;
  if (byClerk && row_ != before && row_ >= model_.headRows() && events()) events()->CurrentRowChanged();
}

// Copies the model's sort state to the heading and sorts nothing itself. It has to follow each
// call that may sort the rows or forget their order, or the arrow would show an order that no
// longer holds.
void VouchListWidget::showSortOrder() {
  QHeaderView* header = horizontalHeader();
  if (model_.sortColumn() < 0) {
    header->setSortIndicatorShown(false);
    return;
  }
  header->setSortIndicatorShown(true);
  header->setSortIndicator(model_.sortColumn(), model_.sortOrder());
}

// Gives "field asc" or "field desc", a form setSortString takes back, and an empty text while the
// rows stand as loaded.
QString VouchListWidget::SortString() const {
  if (model_.sortColumn() < 0) return {};
  return GetColName(model_.sortColumn()) +
         (model_.sortOrder() == Qt::AscendingOrder ? QStringLiteral(" asc") : QStringLiteral(" desc"));
}

// Reads a field name and, after it, an optional direction. Spaces are collapsed and the direction
// ignores case, so "cCode   DESC" sorts descending; a missing second word means ascending. An
// empty text or an unknown field only forgets the sort mark and leaves the rows in their present
// order.
void VouchListWidget::setSortString(const QString& sort) {
  const QStringList words = sort.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const int col = words.isEmpty() ? -1 : model_.columnOf(words.constFirst());
  if (col < 0) {
    model_.forgetSort();
  } else {
    const bool descending = words.size() > 1 && words.at(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
    model_.sort(col, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  }
  showSortOrder();
}

void VouchListWidget::LockCell(bool lock, const QString& colKey, int row) {
  const int col = model_.columnOf(colKey);
  // An unknown key gives column -1 and so fails the same test that keeps the tick column from
  // being locked.
  if (col > VouchListModel::kTickColumn && row >= model_.headRows() && row < rows())
    model_.setCellDisabled(dataIndex(row), col, lock);
}

int VouchListWidget::RemoveRows(std::vector<int> dataRows) {
  // Repeats must go before the count below: a row listed twice would raise `above` twice and pull
  // the current row up too far.
  std::sort(dataRows.begin(), dataRows.end());
  dataRows.erase(std::unique(dataRows.begin(), dataRows.end()), dataRows.end());
  std::vector<int> indexes;
  indexes.reserve(dataRows.size());
  int above = 0;  // removed rows above the current one
  bool currentGoes = false;
  for (int r : dataRows) {
    if (r < model_.headRows() || r >= rows()) continue;
    indexes.push_back(dataIndex(r));
    // Example with one header row, ten data rows and row 6 current: removing 2, 4 and 6 gives
    // above = 2, so the current row becomes 4. That is where the former row 7 now stands, behind
    // 1, 3 and 5.
    above += r < row_ ? 1 : 0;
    currentGoes = currentGoes || r == row_;
  }
  const int removed = model_.removeDataRows(std::move(indexes));
  if (removed == 0) return 0;
  recordCount_ = model_.dataRowCount();
  // The current row stays on its row; a removed one gives way to the row
  // that comes into its place (the last row at the end of the list).
  row_ = std::min(row_ - above, rows() - 1);
  // Applies when no data row is left. With two header rows the line above then gives 1, a row of
  // the heading, which is turned into 0 for no row.
  if (currentGoes && row_ < model_.headRows()) row_ = rows() > model_.headRows() ? model_.headRows() : 0;
  const QScopedValueRollback byCode(movingByCode_, true);
  if (row_ >= model_.headRows()) setCurrentIndex(model_.index(dataIndex(row_), std::max(col_, 0)));
  return removed;
}

// The count includes the header rows and cannot go below them. With one header row and 10 data
// rows, 6 removes grid rows 6 to 10 and leaves five data rows, while 14 adds three at the end. The
// added rows carry no values, so there is nothing to measure for the widths.
void VouchListWidget::setRows(int count) {
  count = std::max(count, model_.headRows());
  if (count < rows()) {
    std::vector<int> going;
    going.reserve(static_cast<std::size_t>(rows() - count));
    for (int r = count; r < rows(); ++r) going.push_back(r);
    RemoveRows(std::move(going));
  } else if (count > rows()) {
    const int at = model_.dataRowCount();
    model_.insertRows(at, std::vector<std::vector<xml::Attribute>>(static_cast<std::size_t>(count - rows())));
    recordCount_ = model_.dataRowCount();
    showSortOrder();
  }
}

void VouchListWidget::SetColumnText(const QString& colKey, const QString& text) {
  model_.storeColumn(model_.columnOf(colKey), text);
}

void VouchListWidget::SetCellTexts(const QString& colKey, const std::vector<int>& dataRows, const QStringList& texts) {
  std::vector<int> indexes;
  indexes.reserve(dataRows.size());
  // Rows are converted but not filtered here, because indexes[i] has to stay paired with texts[i].
  // storeColumn passes over those outside the list.
  for (int r : dataRows) indexes.push_back(dataIndex(r));
  model_.storeColumn(model_.columnOf(colKey), indexes, texts);
}

std::vector<int> VouchListWidget::RowsWhere(const QString& colKey, const QStringList& values) const {
  std::vector<int> found = model_.rowsWhere(model_.columnOf(colKey), values);
  for (int& r : found) r = gridRow(r);
  return found;
}

// The model answers 0-based data rows; they are turned into grid rows in place, under the same
// keys.
QHash<QString, int> VouchListWidget::RowsByKey(const QString& colKey) const {
  QHash<QString, int> byKey = model_.rowsByText(model_.columnOf(colKey));
  for (auto it = byKey.begin(); it != byKey.end(); ++it) it.value() = gridRow(it.value());
  return byKey;
}

// Widens columns where the formatted texts need it but never narrows them, unlike DoFormat, which
// fits them from scratch.
void VouchListWidget::Refresh() {
  model_.refreshFormats();
  fitColumns(0, model_.dataRowCount() - 1, false);
}

void VouchListWidget::EndInput() {
  if (!isEditing()) return;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  // Committing comes before closing so that the typed text reaches the model. It may set the
  // keep-focus flag, which is why the base class's closeEditor is called directly and not the
  // override, which would act on it.
  commitData(editor);
  // Input ends here: a handler's wish to keep the cursor in the cell does
  // not open the editor again.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // Reads the flag just to clear it; left standing, it would reopen an editor the next time one is
  // closed.
  model_.takeKeepFocus();
}

int VouchListWidget::TopRow() const {
  const int top = rowAt(0);
  // rowAt gives -1 when no row lies at the top edge; the answer is then the first data row, or 0
  // for an empty list. With the sum line at the top, 10 data rows and one header row, gridRow
  // gives 11 and the bound brings it back to row 10.
  return top < 0 ? (model_.dataRowCount() > 0 ? model_.headRows() : 0) : std::min(gridRow(top), rows() - 1);
}

void VouchListWidget::setTopRow(int row) {
  if (row < model_.headRows() || row >= rows()) return;
  scrollTo(model_.index(dataIndex(row), 0), QAbstractItemView::PositionAtTop);
}

QString VouchListWidget::TextMatrix(int row, int col) const {
  if (row >= 0 && row < model_.headRows()) {
    const GridColumn* c = col >= 0 && col < cols() ? &model_.columns()[static_cast<std::size_t>(col)] : nullptr;
    if (!c) return {};
    // The lower header row holds the captions (as the heading shows them),
    // the upper one the groups.
    return row == model_.headRows() - 1 ? model_.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString() : c->group;
  }
  // Data rows answer the stored text, not the formatted one the cell shows.
  return model_.cellText(dataIndex(row), col);
}

QString VouchListWidget::TextMatrix(int row, const QString& key) const { return TextMatrix(row, model_.columnOf(key)); }

// Header rows change the column's caption or group, data rows the stored text. Neither way raises
// CellValueChanged, which belongs to commitEdit.
void VouchListWidget::setTextMatrix(int row, int col, const QString& text) {
  if (row >= 0 && row < model_.headRows()) {
    if (GridColumn* c = model_.column(col)) {
      (row == model_.headRows() - 1 ? c->caption : c->group) = text;
      emit model_.headerDataChanged(Qt::Horizontal, col, col);
      // The empty range measures the headings and the sum line only: no data cell has changed, and
      // the new caption may need more room.
      fitColumns(0, -1, false);
    }
    return;
  }
  model_.storeCell(dataIndex(row), col, text);
}

void VouchListWidget::setTextMatrix(int row, const QString& key, const QString& text) {
  setTextMatrix(row, model_.columnOf(key), text);
}

QString VouchListWidget::GetColName(int col) const {
  if (col < 0 || col >= cols()) return {};
  return model_.columns()[static_cast<std::size_t>(col)].field;
}

// A row above 0 means a single cell, 0 or less the whole column. With two header rows, row 1 is a
// heading and the call does nothing.
void VouchListWidget::DisableTextMatrix(bool disable, int col, int row) {
  if (row > 0) {
    if (row >= model_.headRows()) model_.setCellDisabled(dataIndex(row), col, disable);
    return;
  }
  if (GridColumn* c = model_.column(col)) c->disabled = disable;
}

void VouchListWidget::SetFieldRevisable(int index, bool enabled) {
  // The index counts from 1, so 1 is the tick column at 0. An index outside the columns gives a
  // null column and is passed over.
  if (GridColumn* c = model_.column(index - 1)) c->revisable = enabled;
}

// Looks for the text inside the displayed cells, ignoring case, and makes the first cell found the
// current one. The clerk is asked only when the call is interactive and brings no text; the last
// text searched for is offered again. False means nothing was found, asked or given.
bool VouchListWidget::Locate(bool interactive, const QString& text) {
  QString wanted = text;
  if (interactive && wanted.isEmpty()) {
    const std::optional<QString> answer = ui::inputBox(QStringLiteral("查找内容"), QStringLiteral("定位"), lastLocate_);
    if (!answer || answer->isEmpty()) return false;
    wanted = *answer;
  }
  if (wanted.isEmpty()) return false;
  lastLocate_ = wanted;
  const int n = model_.dataRowCount();
  const int c0 = std::max(col_, 0);
  // From the cell after the current one, round the list once.
  const int start = std::max(dataIndex(row_), 0) * cols() + c0 + 1;
  // Cells are numbered row by row and the count wraps round. With 3 rows of 4 columns and the
  // current cell at data row 1, column 2, the search starts at 1 * 4 + 2 + 1 = 7 and ends with
  // cell 6, the current one. With no rows total is 0 and the loop, with its remainder, is never
  // entered.
  const int total = n * cols();
  for (int k = 0; k < total; ++k) {
    const int at = (start + k) % total;
    const int r = at / cols();
    const int c = at % cols();
    if (isColumnHidden(c) || c == VouchListModel::kTickColumn) continue;
    if (model_.displayText(r, c).contains(wanted, Qt::CaseInsensitive)) {
      // The clerk's search moves the cell as his keys would.
      setCurrentIndex(model_.index(r, c));
      row_ = gridRow(r);
      col_ = c;
      scrollTo(model_.index(r, c));
      return true;
    }
  }
  return false;
}

// One line per row with tabs between the cells, the captions first. The tick column, hidden
// columns and the sum line are left out, and the cells are given as displayed.
QString VouchListWidget::exportText() const {
  QStringList lines;
  QStringList cells;
  for (int c = 1; c < cols(); ++c)
    if (!isColumnHidden(c)) cells << model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  lines << cells.join(QLatin1Char('\t'));
  for (int r = 0; r < model_.dataRowCount(); ++r) {
    cells.clear();
    for (int c = 1; c < cols(); ++c)
      if (!isColumnHidden(c)) cells << model_.displayText(r, c);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Without a path the clerk is asked for one. An existing file is overwritten. False covers a
// cancelled dialog, a file that cannot be opened, which is also reported, and a write that took
// fewer bytes than given.
bool VouchListWidget::VchLstPrintToFile(const QString& path) {
  QString target = path;
  if (target.isEmpty()) {
    QFileDialog dialog(this, hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Print.ExportTitle")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    if (ui::runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    target = dialog.selectedFiles().constFirst();
  }
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ui::msgBox(QStringLiteral("无法写入文件 ") + target + QStringLiteral("：") + file.errorString(), ui::Critical);
    return false;
  }
  const QByteArray bytes = exportText().toUtf8();
  return file.write(bytes) == bytes.size();
}

// The layout is read completely into local values and taken over only at the end, so a layout that
// throws leaves the previous one in force. A blank text drops the layout, and printing goes back
// to the shown columns.
void VouchListWidget::SetPrintFormat(const QString& layout) {
  if (layout.trimmed().isEmpty()) {
    printFormat_.clear();
    printTitle_.clear();
    printColumns_.clear();
    return;
  }
  xml::DomDocument dom;
  if (!dom.loadXML(layout))
    throw std::runtime_error("the grid's print layout is not XML: " + dom.parseError().reason.toStdString());
  const xml::Node root = dom.documentElement();
  if (root.isNull() || !root.hasName(u"PrintFormat"))
    throw std::runtime_error("the grid's print layout has no PrintFormat element");
  std::vector<PrintColumn> columns;
  for (const xml::Node& n : root.selectNodes(QStringLiteral("Column"))) {
    PrintColumn column;
    column.key = n.getAttribute(u"key").value_or(QString()).trimmed();
    if (column.key.isEmpty()) throw std::runtime_error("a column of the grid's print layout has no key");
    column.caption = n.getAttribute(u"caption").value_or(QString());
    // A missing, unreadable or negative width becomes 0, which printHtml takes as no width given.
    column.width = std::max(0, n.getAttribute(u"width").value_or(QString()).toInt());
    columns.push_back(std::move(column));
  }
  printFormat_ = layout;
  printTitle_ = root.getAttribute(u"title").value_or(QString());
  printColumns_ = std::move(columns);
}

QString VouchListWidget::printHtml() const {
  // The columns to print: the layout's, in its order, with its captions and
  // widths; without a layout the shown columns as they stand.
  struct Printed {
    int col;
    QString caption;
    int width;
  };
  std::vector<Printed> printed;
  if (printFormat_.isEmpty()) {
    for (int c = 1; c < cols(); ++c)
      if (!isColumnHidden(c)) printed.push_back({c, TextMatrix(0, c), 0});
  } else {
    for (const PrintColumn& column : printColumns_) {
      const int c = GetColIndex(column.key);
      // Passes over keys the grid does not have and the tick column. Hidden columns are not tested
      // here, so a layout can print a column that the screen does not show.
      if (c < 1) continue;
      printed.push_back({c, column.caption.isEmpty() ? TextMatrix(0, c) : column.caption, column.width});
    }
  }
  QString html;
  if (!printTitle_.isEmpty()) html += QStringLiteral("<h3>") + htmlEscaped(printTitle_) + QStringLiteral("</h3>");
  html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='2'><tr>");
  for (const Printed& p : printed)
    html += (p.width > 0 ? QStringLiteral("<th width='%1'>").arg(p.width) : QStringLiteral("<th>")) +
            htmlEscaped(p.caption) + QStringLiteral("</th>");
  html += QStringLiteral("</tr>");
  for (int r = 0; r < model_.dataRowCount(); ++r) {
    html += QStringLiteral("<tr>");
    for (const Printed& p : printed)
      html += QStringLiteral("<td>") + htmlEscaped(model_.displayText(r, p.col)) + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  if (model_.sumShown()) {
    html += QStringLiteral("<tr>");
    // The sums come from the model's display text for its last row, so they print as the grid
    // shows them.
    for (const Printed& p : printed)
      html += QStringLiteral("<td>") +
              htmlEscaped(model_.data(model_.index(model_.dataRowCount(), p.col), Qt::DisplayRole).toString()) +
              QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  // The footer: <表尾> holding <字段> items, each printed as a line.
  QString footer = footer_;
  footer.remove(QStringLiteral("<表尾>")).remove(QStringLiteral("</表尾>"));
  QStringList parts;
  // Once the outer tags are gone, "<字段>A</字段><字段>B</字段>" splits at the closing tags into "<字段>A"
  // and "<字段>B", leaving A and B. Blank items are dropped, and the rest go into one paragraph with
  // spaces between them.
  for (const QString& part : footer.split(QStringLiteral("</字段>"), Qt::SkipEmptyParts)) {
    QString item = part;
    item.remove(QStringLiteral("<字段>"));
    item = item.trimmed();
    if (!item.isEmpty()) parts << htmlEscaped(item);
  }
  if (!parts.isEmpty())
    html += QStringLiteral("<p>") + parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")) + QStringLiteral("</p>");
  return html;
}

// Reads the text written by printSettingsText. Names it does not know are passed over, and a part
// that is missing leaves the printer's own setting as it is.
void VouchListWidget::applyPrintSettings(QPrinter& printer) const {
  if (printSettings_.isEmpty()) return;
  for (const QString& item : printSettings_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = item.section(QLatin1Char('='), 0, 0);
    // Takes everything behind the first equals sign, so a value that contains one itself stays
    // whole.
    const QString value = item.section(QLatin1Char('='), 1);
    if (name == QLatin1String("printer") && !value.isEmpty()) {
      printer.setPrinterName(value);
    } else if (name == QLatin1String("orientation")) {
      printer.setPageOrientation(value == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait);
    } else if (name == QLatin1String("paper")) {
      // The paper is stored by its key, so the page sizes are tried one by one until a key
      // matches. Without a match the printer keeps its paper.
      for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(sizeId) == value) {
          printer.setPageSize(QPageSize(sizeId));
          break;
        }
      }
    }
  }
}

// Raises PrintSettingsChanged only when the settings differ from the ones held, and stores them
// first so that they are current when the handler runs. The column set's key goes along to tell
// which list they belong to.
void VouchListWidget::takePrintSettings(const QPrinter& printer) {
  const QString now = printSettingsText(printer);
  if (now == printSettings_) return;
  printSettings_ = now;
  if (events()) events()->PrintSettingsChanged(printSettings_, colSetKey_);
}

void VouchListWidget::VchLstPreview() {
  QPrinter printer;
  // With nothing stored yet, the printer's defaults are noted before the dialog opens. Otherwise
  // takePrintSettings would report a change even when the clerk altered nothing.
  if (printSettings_.isEmpty()) printSettings_ = printSettingsText(printer);
  applyPrintSettings(printer);
  QPrintPreviewDialog dialog(&printer, this);
  // Built once before the dialog. The preview asks to be painted again whenever its page setup
  // changes, and each time the same text is laid out anew for the printer it passes in.
  const QString html = printHtml();
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [html](QPrinter* p) {
    QTextDocument document;
    document.setHtml(html);
    document.print(p);
  });
  ui::runDialog(dialog);
  takePrintSettings(printer);
}

void VouchListWidget::VchLstPrint() {
  QPrinter printer;
  if (printSettings_.isEmpty()) printSettings_ = printSettingsText(printer);
  applyPrintSettings(printer);
  QPrintDialog dialog(&printer, this);
  if (ui::runDialog(dialog) != QDialog::Accepted) return;
  // Reached only after the clerk accepted, so settings from a cancelled dialog are neither stored
  // nor reported.
  takePrintSettings(printer);
  QTextDocument document;
  document.setHtml(printHtml());
  document.print(&printer);
}

// Only style 2 shows the sum line; other numbers hide it but are kept as given.
void VouchListWidget::setSumStyle(int style) {
  sumStyle_ = style;
  model_.setSumShown(style == 2);
}

void VouchListWidget::CalcSum() {
  model_.recalcSums();
  if (!model_.sumShown()) return;
  model_.refreshFormats();
  fitColumns(0, -1, false);
}

void VouchListWidget::DoFormat() {
  model_.refreshFormats();
  // Formatted values may need other widths than the stored ones.
  fitColumns(0, model_.dataRowCount() - 1, true);
}

void VouchListWidget::ShowBatchModify() {
  // One value for the current column, asked once and written to every ticked
  // row (every row when none is ticked) that the form allows.
  const int c = col_;
  if (c <= VouchListModel::kTickColumn || c >= cols()) return;
  const QString key = GetColName(c);
  // One item, the element named by the column's key; the form may mark it
  // (reftype "3": a date; "ref": a value from a reference, which the dialog
  // offers through its reference button).
  QString itemXml = QStringLiteral("<items><") + key + QStringLiteral(" caption=\"") +
                    TextMatrix(0, c).toHtmlEscaped() + QStringLiteral("\"/></items>");
  // The form may rewrite the item through the reference, so the text is parsed only afterwards. If
  // it no longer parses or lacks the element, reftype stays empty and the plain input box is used.
  if (events()) events()->BatchModify(itemXml);
  QString reftype;
  xml::DomDocument items;
  if (items.loadXML(itemXml))
    if (const xml::Node item = items.selectSingleNode(QStringLiteral("//") + key))
      reftype = item.getAttribute(QStringLiteral("reftype")).value_or(QString());
  std::optional<QString> value;
  if (reftype == QLatin1String("ref")) {
    BatchModifyDialog dialog(
        TextMatrix(0, c),
        [this, key](const QString& shown) {
          // The form gets a copy of the text shown and may change it; left unchanged, the same
          // text goes back to the dialog.
          QString chosen = shown;
          if (events()) events()->BatchModifyBrowse(chosen, key);
          return chosen;
        },
        this);
    if (ui::runDialog(dialog) != QDialog::Accepted) return;
    value = dialog.value();
  } else {
    value = ui::inputBox(TextMatrix(0, c), QStringLiteral("批量修改"));
  }
  // No value means the clerk cancelled. An empty text is a value: it skips the date check and is
  // written to the rows, clearing their cells.
  if (!value) return;
  if (reftype == QLatin1String("3") && !value->trimmed().isEmpty()) {
    const QDateTime date = values::dateTimeFromText(*value);
    if (!date.isValid()) {
      ui::msgBox(QStringLiteral("录入的日期不合法，请重新录入！"), ui::OkOnly, QStringLiteral("批量修改"));
      return;
    }
    // Only the date is kept, in one fixed form, so all rows receive the same text however it was
    // typed.
    value = date.date().toString(QStringLiteral("yyyy-MM-dd"));
  }
  // Settled once before the loop, so that a handler changing ticks along the way cannot switch the
  // run between ticked rows and all rows.
  const bool anyTicked = model_.document().chosenCount() > 0;
  for (int r = 0; r < model_.dataRowCount(); ++r) {
    if (anyTicked && !model_.ticked(r)) continue;
    // The form starts from the grid's own answer and may change it. Each row is then written
    // through commitEdit, so CellValueChanged is raised row by row and a handler can still correct
    // the text.
    bool canModify = model_.cellEditable(r, c);
    if (events()) events()->AllowBatchModify(canModify, gridRow(r), key);
    if (canModify) model_.commitEdit(r, c, *value);
  }
}

int VouchListWidget::ColPoint(const QString& column) const {
  const int c = model_.columnOf(column);
  // -1 stands both for an unknown column and for one whose decimal places were never set.
  return c < 0 ? -1 : model_.columns()[static_cast<std::size_t>(c)].point;
}

int VouchListWidget::headerOffset() const { return horizontalHeader()->height(); }

void VouchListWidget::AddItem(const QString& tabbedTexts, int index) {
  // Texts fill the columns from 0 on, so the first one belongs to the tick column: a row of two
  // values starts with a tab. Texts beyond the last column are dropped, and columns without a text
  // get no value.
  const QStringList texts = tabbedTexts.split(QLatin1Char('\t'));
  std::vector<xml::Attribute> values;
  for (int c = 0; c < std::min(static_cast<int>(texts.size()), cols()); ++c)
    values.push_back({GetColName(c), texts[c]});
  model_.insertRows(
      index < model_.headRows() ? model_.dataRowCount() : std::min(dataIndex(index), model_.dataRowCount()), {values});
  recordCount_ = model_.dataRowCount();
  showSortOrder();
}

int VouchListWidget::rowHeight(int row) const {
  // The one header widget stands for all header rows, so its height is divided among them: 44
  // pixels with two header rows answer 22 for each.
  return row < model_.headRows() ? horizontalHeader()->height() / model_.headRows()
                                 : QTableView::rowHeight(dataIndex(row));
}

void VouchListWidget::setRowHeight(int row, int height) {
  if (row >= model_.headRows()) QTableView::setRowHeight(dataIndex(row), height);
}

void VouchListWidget::mousePressEvent(QMouseEvent* event) {
  // The pressed row is the grid's row from now on, also when the press
  // lands on a tick box (which moves no current cell): the tick's
  // SelectClick reads Row() to know which row it was.
  const QModelIndex at = indexAt(event->position().toPoint());
  // The sum line is excluded, so pressing it leaves the current row as it was. The move comes
  // before MouseDown so that its handler also reads the pressed row.
  if (at.isValid() && at.row() < model_.dataRowCount()) moveRow(gridRow(at.row()), true);
  if (events())
    events()->MouseDown(mouseButton(event->button()), shiftState(event->modifiers()), qRound(event->position().x()),
                        qRound(event->position().y()));
  QTableView::mousePressEvent(event);
}

void VouchListWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The view handles the release first, so MouseUp and Click find its effects already in place.
  // Click follows MouseUp and is raised for the left button only.
  QTableView::mouseReleaseEvent(event);
  if (events()) {
    events()->MouseUp(mouseButton(event->button()), shiftState(event->modifiers()), qRound(event->position().x()),
                      qRound(event->position().y()));
    if (event->button() == Qt::LeftButton) events()->Click();
  }
}

void VouchListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (events()) events()->DblClick();
}

// The form sees each key before the grid does and can swallow it by setting the number to 0, in
// KeyDown or in KeyPress. No other change is read back: the grid goes on with the original event.
void VouchListWidget::keyPressEvent(QKeyEvent* event) {
  if (events()) {
    int key = event->key();
    events()->KeyDown(key, shiftState(event->modifiers()));
    if (key == 0) return;  // the form took the key
    if (!event->text().isEmpty()) {
      int ascii = event->text().at(0).unicode();
      events()->KeyPress(ascii);
      if (ascii == 0) return;
    }
  }
  // Space on the tick column ticks the row, as a click on the box does.
  const QModelIndex current = currentIndex();
  // F4 asks for a reference on the current cell.
  if (event->key() == Qt::Key_F4 && current.isValid() && browseCell(gridRow(current.row()), current.column())) return;
  if (event->key() == Qt::Key_Space && current.isValid() && current.column() == VouchListModel::kTickColumn &&
      current.row() < model_.dataRowCount()) {
    // Raised as an event, like a tick by the clerk. The sum line was excluded above, as it has no
    // row to tick.
    model_.setTicked(current.row(), !model_.ticked(current.row()), true);
    return;
  }
  QTableView::keyPressEvent(event);
}

// Asks the form for a reference value and commits it to the cell. True means the cell could be
// browsed, even if nothing was chosen; false lets F4 go on to the view's own key handling. Header
// rows, the sum line, the tick column and cells closed to edits answer false.
bool VouchListWidget::browseCell(int row, int col) {
  if (row < model_.headRows() || row >= rows() || col <= VouchListModel::kTickColumn || col >= cols() ||
      !model_.cellEditable(dataIndex(row), col))
    return false;
  // An open editor gives way to the answer; what was typed in it is dropped.
  if (isEditing())
    if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
  QString retValue;
  int r = row;
  int c = col;
  if (events()) events()->Browse(retValue, r, c);
  // The handler may have redirected r and c, so the row is checked again before it is used. An
  // empty answer means nothing was chosen. The keep-focus flag is read only after a successful
  // commit, and then opens the editor on the cell that was written.
  if (!retValue.isEmpty() && r >= model_.headRows() && r < rows() && model_.commitEdit(dataIndex(r), c, retValue) &&
      model_.takeKeepFocus()) {
    const QModelIndex at = model_.index(dataIndex(r), c);
    setCurrentIndex(at);
    edit(at);
  }
  return true;
}

void VouchListWidget::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void VouchListWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void VouchListWidget::dropEvent(QDropEvent* event) {
  // Qt gives a null source for a drag that began in another application, and the form receives it
  // as such. The position is in the viewport's pixels, not a cell.
  QObject* source = event->source();
  if (events()) events()->DragDrop(source, qRound(event->position().x()), qRound(event->position().y()));
  event->acceptProposedAction();
}

void VouchListWidget::keyReleaseEvent(QKeyEvent* event) {
  if (events()) {
    int key = event->key();
    // The form gets a local copy; unlike KeyDown, setting it to 0 has no effect.
    events()->KeyUp(key, shiftState(event->modifiers()));
  }
  QTableView::keyReleaseEvent(event);
}

void VouchListWidget::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  if (events()) events()->GotFocus();
}

void VouchListWidget::focusOutEvent(QFocusEvent* event) {
  // While a cell is being edited the focus has gone to the grid's own editor, so the form is not
  // asked to validate.
  if (events() && state() != QAbstractItemView::EditingState) {
    bool cancel = false;
    events()->Validate(cancel);
    if (cancel) {
      // Setting the focus inside the event that takes it away would interfere with the change
      // under way, so it is done from the event loop. The early return also keeps LostFocus from
      // being raised for a leave that was refused.
      QTimer::singleShot(0, this, [this] { setFocus(); });
      return;
    }
  }
  QTableView::focusOutEvent(event);
  if (events()) events()->LostFocus();
}

void VouchListWidget::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // The bound follows the view; a column the clerk sized himself keeps his width.
  if (event->size().width() != event->oldSize().width())
    for (int c = 0; c < std::min(model_.columnCount(), static_cast<int>(placedWidths_.size())); ++c)
      if (!isColumnHidden(c) && columnWidth(c) == placedWidths_[static_cast<std::size_t>(c)]) placeColumn(c);
  // Raised for a change of height as well, and after the columns have been bounded, so the handler
  // finds their new widths.
  if (events()) events()->Resize();
}

void VouchListWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid() && current.row() < model_.dataRowCount()) {
    // The column is set before moveRow so that a CurrentRowChanged handler reads both parts of the
    // new cell. An invalid index or the sum line leaves row_ and col_ on the last data cell.
    col_ = current.column();
    moveRow(gridRow(current.row()), !movingByCode_);
  }
}

// The delegate commits an edit before it asks for the editor to be closed, so by now the model's
// flag holds the handler's answer. EndInput goes round this override to end input for good.
void VouchListWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  // The form asked to keep the cursor in the cell it refused.
  if (model_.takeKeepFocus()) {
    const QModelIndex at = currentIndex();
    // Editing starts again from the event loop, once the present closing has run to its end. With
    // the grid as the timer's context the call is dropped if the grid is destroyed first.
    QTimer::singleShot(0, this, [this, at] { edit(at); });
  }
}

}  // namespace host
