#pragma once
// What the workbench's tick, selection and command handlers share inside the
// component: the run's source and login, the order-line query, and row keys
// read from cells (whole numbers only, so a cell's text never reaches SQL).

#include <QString>
#include <QtGlobal>

#include <stdexcept>
#include <vector>

#include "platform/db/fwd.h"
namespace hostapi {
class QsLogin;
class VouchList;
}  // namespace hostapi

namespace earmarklot {

class ReservationDataSource;

// A cell's key refused: its text, for the clerk, says which.
struct KeyRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A tick its work tables did not take (the statement failed or was
// refused): the tables are as they were, and the grid puts the tick back.
// Its text, for the clerk, says so and why.
struct TickNotWritten : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A row key from a cell's text. A text that is not a whole number is refused
// with the clerk's text (KeyRefused).
qlonglong cellKey(const QString& cellText);
// "<column> = <key>" for a selection routine's condition.
QString keyCondition(const char* column, qlonglong key);

// The keys in column `key` of the head rows whose "selcol" cell, in upper
// case, is "Y", in grid order; each refused as cellKey refuses.
std::vector<qlonglong> tickedHeadIds(const hostapi::VouchList& heads, const QString& key);
// The keys of every head row.
std::vector<qlonglong> allHeadIds(const hostapi::VouchList& heads, const QString& key);

// Whether a grid counts as filled: a second row, or a key in row 1.
bool hasDataRow(const hostapi::VouchList& list);

}  // namespace earmarklot
