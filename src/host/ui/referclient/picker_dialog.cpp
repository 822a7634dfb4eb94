/*
 * Shows a PickList in a dialog's table and carries the clerk's choice back into it. fillRows()
 * draws the rows the list lets through and keepTicks() reads their marks back into ticks_, so a
 * change of search or class runs keepTicks(), narrows the list, then runs fillRows(). Two indexes
 * are in play: shown_ maps a table row to a list row, while ticks_ is indexed by list row. Filters
 * act on the list at once, but its choice changes only in commit().
 */
#include "host/ui/referclient/picker_dialog.h"

#include "host/services/referclient/refer_texts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace host::referclient {
namespace {

constexpr int kRowsInSight = 10;

}  // namespace

PickerDialog::PickerDialog(PickList& list, QWidget* parent) : QDialog(parent), list_(list) {
  setObjectName(QStringLiteral("ReferPicker"));
  setWindowTitle(referText("Picker.Title"));
  const int offset = firstDataColumn();
  const int columns = static_cast<int>(list_.columns().size());
  // Starts from the choice the list already holds, and gives ticks_ one entry per list row before
  // fillRows() reads it.
  for (int r = 0; r < list_.rowCount(); ++r) ticks_.push_back(list_.chosen(r));
  table_ = new QTableWidget(0, columns + offset, this);
  table_->setObjectName(QStringLiteral("rows"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(list_.several() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  // Rows as tall as a list row: one line of text with a little room, the
  // tick box fits in it; the header's default leaves them taller.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  QStringList headers;
  if (list_.several()) headers << QString();
  for (const auto& column : list_.columns()) headers << column.caption;
  table_->setHorizontalHeaderLabels(headers);
  // The rows go in before the widths are worked out, since resizeColumnToContents() below measures
  // the cells.
  fillRows();
  if (list_.several()) table_->setColumnWidth(0, 28);
  int total = 0;
  for (int c = 0; c < columns + offset; ++c) {
    // The check column counts as having no given width, but the second test below passes it over,
    // so it keeps its 28 pixels and still adds to the total.
    const int width = c < offset ? 0 : list_.columns()[static_cast<size_t>(c - offset)].width;
    // A column without a given width takes that of its caption and cells.
    if (width > 0)
      table_->setColumnWidth(c, width);
    else if (c >= offset)
      table_->resizeColumnToContents(c);
    total += table_->columnWidth(c);
  }
  // Wide enough for the columns as given, within reason, and tall enough for
  // ten rows below the captions (and the scroll bar, when the columns are
  // wider than that).
  const int width = total + 2 * table_->frameWidth() + 24;
  const int maxWidth = 900;
  // A width of 950 is cut to 900 and the height grows by one scroll bar; at 900 or less nothing is
  // added.
  const int scrollBar = width > maxWidth ? table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  table_->setMinimumSize(std::min(width, maxWidth), table_->horizontalHeader()->sizeHint().height() +
                                                        kRowsInSight * table_->verticalHeader()->defaultSectionSize() +
                                                        2 * table_->frameWidth() + scrollBar);
  if (!list_.several()) connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(referText("Picker.Ok"));
  buttons->button(QDialogButtonBox::Cancel)->setText(referText("Picker.Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &PickerDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PickerDialog::reject);
  auto* layout = new QVBoxLayout(this);
  if (list_.searchable()) {
    search_ = new QLineEdit(list_.search(), this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(referText("Picker.Search"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
      // The marks are read while the table still shows the old rows; after fillRows() those of
      // rows the search hides would be gone.
      keepTicks();
      list_.setSearch(text);
      fillRows();
    });
    layout->addWidget(search_);
  }
  if (list_.classes().empty()) {
    layout->addWidget(table_);
  } else {
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("classes"));
    tree_->setHeaderHidden(true);
    tree_->setMinimumWidth(180);
    auto* all = new QTreeWidgetItem(tree_, QStringList(referText("Picker.All")));
    // An empty code marks the "all" entry, so choosing it hands chooseClass() an empty string.
    all->setData(0, Qt::UserRole, QString());
    std::map<QString, QTreeWidgetItem*> items;
    // Parents first: a shorter code never stands under a longer one.
    std::vector<PickList::ItemClass> classes = list_.classes();
    // Codes 0102, 02, 01 come out as 02, 01, 0102: equal lengths keep the list's order. items.at()
    // below throws when a parent has not been added yet, so the loop relies on this sorting.
    std::stable_sort(classes.begin(), classes.end(),
                     [](const auto& a, const auto& b) { return a.code.size() < b.code.size(); });
    for (const PickList::ItemClass& c : classes) {
      const QString parentCode = list_.parentClass(c.code);
      QTreeWidgetItem* parentItem = parentCode.isEmpty() ? all : items.at(parentCode);
      auto* item = new QTreeWidgetItem(parentItem, QStringList(QStringLiteral("(%1)%2").arg(c.code, c.name)));
      item->setData(0, Qt::UserRole, c.code);
      items[c.code] = item;
    }
    tree_->expandAll();
    // Selected before the connection below is made, so opening the dialog does not fill the table
    // a second time.
    tree_->setCurrentItem(all);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
      if (!current) return;
      keepTicks();
      list_.chooseClass(current->data(0, Qt::UserRole).toString());
      fillRows();
    });
    auto* split = new QSplitter(this);
    split->addWidget(tree_);
    split->addWidget(table_);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
  }
  layout->addWidget(buttons);
}

// Rebuilds the table from the list's current filter. Table row r shows list row shown_[r]: if the
// filter leaves list rows 4 and 9, table row 1 stands for row 9 and takes its check from
// ticks_[9]. When several rows may be chosen, each row must get its check item in column 0,
// because keepTicks() reads it without testing for null.
void PickerDialog::fillRows() {
  const int offset = firstDataColumn();
  const int columns = static_cast<int>(list_.columns().size());
  shown_ = list_.shownRows();
  table_->clearContents();
  table_->setRowCount(static_cast<int>(shown_.size()));
  for (int r = 0; r < static_cast<int>(shown_.size()); ++r) {
    const int row = shown_[static_cast<size_t>(r)];
    if (list_.several()) {
      auto* check = new QTableWidgetItem;
      check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      check->setCheckState(ticks_[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
      table_->setItem(r, 0, check);
    }
    const QVariantList& values = list_.row(row);
    // A row with fewer values than columns leaves its last cells empty; surplus values are not
    // shown.
    for (int c = 0; c < columns && c < values.size(); ++c) {
      auto* cell = new QTableWidgetItem(values[c].isNull() ? QString() : values[c].toString());
      table_->setItem(r, c + offset, cell);
    }
  }
}

// Reads the marks of the shown rows only, so the entries of hidden rows stay as they were. With
// single choice a selected row replaces whatever was ticked before, and when no row is selected
// the earlier tick stands.
void PickerDialog::keepTicks() {
  for (int r = 0; r < table_->rowCount(); ++r) {
    const int row = shown_[static_cast<size_t>(r)];
    if (list_.several()) {
      ticks_[static_cast<size_t>(row)] = table_->item(r, 0)->checkState() == Qt::Checked;
    } else if (table_->selectionModel()->isRowSelected(r, QModelIndex())) {
      std::fill(ticks_.begin(), ticks_.end(), false);
      ticks_[static_cast<size_t>(row)] = true;
    }
  }
}

// The marks on screen may be newer than ticks_, so they are read first. The old choice is then
// cleared and the ticked rows are chosen in list order, hidden ones included.
void PickerDialog::commit() {
  keepTicks();
  list_.clearChoice();
  for (int r = 0; r < list_.rowCount(); ++r)
    if (ticks_[static_cast<size_t>(r)]) list_.choose(r, true);
}

}  // namespace host::referclient
