/*
 * Shows a model's rows in a table and carries the clerk's changes back along two paths. An edited
 * quantity goes to the model at once through quantityEdited(), while ticks stay in the table until
 * commit() copies them. Table row r is model row r throughout, and model columns sit one to the
 * right of their own index.
 */
#include "host/ui/stockrefer/stock_refer_dialog.h"

#include "host/services/referclient/refer_texts.h"
#include "platform/values/values.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace host::stockrefer {

StockReferDialog::StockReferDialog(StockReferModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("StockReferDialog"));
  const auto text = stockReferText;
  setWindowTitle(model.kind() == RowKind::Stock     ? text("TitleStock")
                 : model.kind() == RowKind::Inbound ? text("TitleInbound")
                                                    : text("TitleReturn"));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("rows"));
  const QStringList captions = model.captions();
  table_->setColumnCount(static_cast<int>(captions.size()) + 1);
  table_->setHorizontalHeaderLabels(QStringList{text("Select")} + captions);
  table_->setRowCount(model.rowCount());
  filling_ = true;
  for (int r = 0; r < model.rowCount(); ++r) {
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    tick->setCheckState(model.ticked(r) ? Qt::Checked : Qt::Unchecked);
    table_->setItem(r, 0, tick);
    for (int c = 0; c < captions.size(); ++c) {
      auto* cell = new QTableWidgetItem(model.text(r, c));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Only the quantity cell can be edited; with quantityColumn() 3, that is table column 4.
      if (c == model.quantityColumn()) flags |= Qt::ItemIsEditable;
      cell->setFlags(flags);
      table_->setItem(r, tableColumn(c), cell);
    }
  }
  filling_ = false;
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(table_, &QTableWidget::cellChanged, this, &StockReferDialog::quantityEdited);
  layout->addWidget(table_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(referclient::referText("Picker.Ok"));
  buttons->button(QDialogButtonBox::Cancel)->setText(referclient::referText("Picker.Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(760, 360);
}

void StockReferDialog::quantityEdited(int row, int column) {
  // Ticking a box also fires cellChanged, with column 0, so anything but the quantity column is
  // passed over.
  if (filling_ || column != tableColumn(model_.quantityColumn())) return;
  QTableWidgetItem* cell = table_->item(row, column);
  const std::optional<double> typed = values::toNumber(cell->text().trimmed());
  // Text that is no number never reaches the model; a number the model refuses ends in the same
  // restore.
  if (!typed || !model_.setQuantity(row, *typed)) {
    // setText() fires cellChanged again, and the flag makes that nested call return at once
    // instead of setting the restored quantity anew.
    filling_ = true;
    cell->setText(model_.text(row, model_.quantityColumn()));
    filling_ = false;
  }
}

void StockReferDialog::commit() {
  // Writes unticked rows too, so a tick the model held beforehand is cleared. The rows must still
  // be in model order.
  for (int r = 0; r < model_.rowCount(); ++r) model_.tick(r, table_->item(r, 0)->checkState() == Qt::Checked);
}

}  // namespace host::stockrefer
