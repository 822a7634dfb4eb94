/*
 * Shows a PickList as a table and writes the clerk's choice back into it. The constructor copies
 * captions, widths and rows once, so later changes to the list do not appear. The list is held by
 * reference and must outlive the dialog. Until commit() the choice exists only in the check boxes
 * or the selection, and several() must not change between construction and commit().
 */
#include "host/referclient/picker_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace host::referclient {

PickerDialog::PickerDialog(PickList& list, QWidget* parent) : QDialog(parent), list_(list) {
  setObjectName(QStringLiteral("ReferPicker"));
  setWindowTitle(QStringLiteral("参照"));
  const int offset = firstDataColumn();
  const int columns = static_cast<int>(list_.columns().size());
  table_ = new QTableWidget(list_.rowCount(), columns + offset, this);
  table_->setObjectName(QStringLiteral("rows"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(list_.several() ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  QStringList headers;
  if (list_.several()) headers << QString();
  for (const auto& column : list_.columns()) headers << column.caption;
  table_->setHorizontalHeaderLabels(headers);
  for (int r = 0; r < list_.rowCount(); ++r) {
    if (list_.several()) {
      auto* check = new QTableWidgetItem;
      check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      check->setCheckState(list_.chosen(r) ? Qt::Checked : Qt::Unchecked);
      table_->setItem(r, 0, check);
    }
    const QVariantList& values = list_.row(r);
    // A row with fewer values than columns leaves its last cells without items; surplus values are
    // ignored.
    for (int c = 0; c < columns && c < values.size(); ++c) {
      auto* cell = new QTableWidgetItem(values[c].isNull() ? QString() : values[c].toString());
      table_->setItem(r, c + offset, cell);
    }
  }
  if (list_.several()) table_->setColumnWidth(0, 28);
  int total = 0;
  for (int c = 0; c < columns + offset; ++c) {
    // The check column counts as 0 here and so keeps its 28 pixels; with an offset of 1, table
    // column 1 takes the width of list column 0.
    const int width = c < offset ? 0 : list_.columns()[static_cast<size_t>(c - offset)].width;
    if (width > 0) table_->setColumnWidth(c, width);
    total += table_->columnWidth(c);
  }
  // Wide enough for the columns as given, within reason.
  table_->setMinimumSize(std::min(total + 2 * table_->frameWidth() + 24, 900), 240);
  // Only for a single choice: with check boxes, the row clicked need not be a ticked one.
  if (!list_.several())
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &PickerDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PickerDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addWidget(buttons);
}

void PickerDialog::commit() {
  // Cleared first because the loop only adds rows. With several() the ticks decide and the
  // highlighted rows do not count.
  list_.clearChoice();
  for (int r = 0; r < list_.rowCount(); ++r) {
    const bool chosen = list_.several() ? table_->item(r, 0)->checkState() == Qt::Checked
                                        : table_->selectionModel()->isRowSelected(r, QModelIndex());
    if (chosen) list_.choose(r, true);
  }
}

}  // namespace host::referclient
