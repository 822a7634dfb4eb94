/*
 * Sets up the tables of the list windows and fills them from a query's result, turning message
 * keys and codes into shown text through the caller's function. The row's id travels on its first
 * cell under kListRowIdRole: fillListTable writes it, currentListRowId reads it and selectListRow
 * searches for it. A fill drops the selection, so a caller that wants to keep it reads the id
 * first and selects it again afterwards.
 */
#include "host/ui/portal/list_view.h"

#include "host/ui/portal/voucher_list.h"

#include <QHeaderView>
#include <QTableWidget>

namespace host {
namespace {

// The caption of a coded value: its message key's text, the code itself
// when the code has no text.
QString codeText(const VoucherListColumn& column, const QString& code,
                 const std::function<QString(const QString&)>& text) {
  // Both arguments go in through one call, so a percent sign inside the code is not taken for a
  // placeholder. A lock movement "X" gives "Wareside.Host.Locks.Movement.X".
  const QString key =
      QStringLiteral("Wareside.Host.Locks.%1.%2")
          .arg(column.kind == VoucherListColumn::LockMove ? QStringLiteral("Movement") : QStringLiteral("DemandType"),
               code);
  const QString shown = text(key);
  // Relies on `text` giving back the key itself when it has no entry for it.
  return shown == key ? code : shown;
}

}  // namespace

QTableWidget* newListTable(QWidget* parent, const QString& objectName) {
  auto* t = new QTableWidget(parent);
  t->setObjectName(objectName);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->setVisible(false);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

void fillListTable(QTableWidget* table, const VoucherListTable& data,
                   const std::function<QString(const QString&)>& text) {
  table->clear();
  table->setColumnCount(int(data.columns.size()));
  QStringList captions;
  for (const auto& c : data.columns) captions << text(c.caption);
  table->setHorizontalHeaderLabels(captions);
  table->setRowCount(int(data.rows.size()));
  for (int r = 0; r < int(data.rows.size()); ++r) {
    for (int c = 0; c < int(data.columns.size()); ++c) {
      const auto& column = data.columns[size_t(c)];
      // Each row must hold at least as many cells as there are columns; nothing here checks it.
      QString shown = cellText(column, data.rows[size_t(r)][size_t(c)]);
      const bool coded = column.kind == VoucherListColumn::DemandType || column.kind == VoucherListColumn::LockMove;
      if (coded && !shown.isEmpty()) shown = codeText(column, shown, text);
      auto* item = new QTableWidgetItem(shown);
      if (column.kind == VoucherListColumn::Amount || column.kind == VoucherListColumn::UnitCost)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c == 0 && r < int(data.ids.size())) item->setData(kListRowIdRole, data.ids[size_t(r)]);
      table->setItem(r, c, item);
    }
  }
  table->resizeColumnsToContents();
}

int currentListRowId(const QTableWidget* table) {
  const int row = table->currentRow();
  const QTableWidgetItem* first = row >= 0 ? table->item(row, 0) : nullptr;
  return first ? first->data(kListRowIdRole).toInt() : -1;
}

void selectListRow(QTableWidget* table, int id) {
  // With no match, such as for the -1 of currentListRowId, the first row stays chosen.
  int row = table->rowCount() > 0 ? 0 : -1;
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0) && table->item(r, 0)->data(kListRowIdRole).toInt() == id) row = r;
  if (row >= 0) table->selectRow(row);
}

}  // namespace host
