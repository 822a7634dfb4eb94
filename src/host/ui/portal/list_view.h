#pragma once
// What the portal's read-only list windows share: a table that selects
// whole rows and cannot be edited, filled from a list's query with captions
// and codes shown in the clerk's language.

#include <QtCore/qnamespace.h>
#include <QString>
#include <functional>

class QTableWidget;
class QWidget;

namespace host {

struct VoucherListTable;

// The role of a row's first cell that holds the row's id (VoucherListTable::ids).
inline constexpr int kListRowIdRole = Qt::UserRole + 1;

QTableWidget* newListTable(QWidget* parent, const QString& objectName);

// Fills `table` with `data`: captions and coded values (demand types,
// movement types) through `text` (a message key to the clerk's text), the
// other values as cellText shows them; numbers right-aligned; each row's id
// on its first cell.
void fillListTable(QTableWidget* table, const VoucherListTable& data,
                   const std::function<QString(const QString&)>& text);

// The id of the table's current row, or -1 when no row is current.
int currentListRowId(const QTableWidget* table);

// Selects the row whose id is `id`, else the first row; nothing for an empty table.
void selectListRow(QTableWidget* table, int id);

}  // namespace host
