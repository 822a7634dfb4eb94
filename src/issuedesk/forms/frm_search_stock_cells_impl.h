#pragma once
// Inside the stock search form: cells of its lists by column name, and the
// run it works on.

#include "hostapi/vouch_list.h"
#include "platform/db/fwd.h"

#include <QString>
#include <QVariantList>

namespace issuedesk {
struct Session;
}

namespace issuedesk::searchcells {

// A cell's text by column name; "" when the list has no such column.
inline QString cell(const hostapi::VouchList& list, int row, const QString& column) {
  const int col = list.GetColIndex(column);
  return col < 0 ? QString() : list.TextMatrix(row, col);
}
// Writes a cell by column name; a list without the column is left alone.
inline void setCell(hostapi::VouchList& list, int row, const QString& column, const QString& text) {
  const int col = list.GetColIndex(column);
  if (col >= 0) list.setTextMatrix(row, col, text);
}
// A number as a cell shows it: its general decimal text.
QString numberText(double value);
// The key of a stock line.
inline QString lineKey(const QString& autoid, const QString& dsource) { return autoid + QChar(0x1f) + dsource; }

// The session's refer object's connection and the run's instance id; throw
// std::runtime_error without a refer object.
db::Connection referConnection(const Session& s);
QString runId(const Session& s);
// Runs a statement on the refer object's connection, its "?" markers bound in order.
void execute(const Session& s, const QString& text, const QVariantList& values);

}  // namespace issuedesk::searchcells
