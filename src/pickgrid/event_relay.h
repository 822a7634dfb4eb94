#pragma once
// How RefMakeVouchOfNq turns a list's notifications into the host's events and
// applies the host's by-reference answers. These are the sequences of the
// control without the grid: the caller passes in what it reads from the grid
// (the field name of a column, the row's selection mark) as functions.

#include "pickgrid/ref_make_vouch_events.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace pickgrid {

// The field name of a grid column (the grid numbers fields from 1 and columns
// from 0, so column c is field c + 1).
using FieldNameOfColumn = std::function<QString(int col)>;

// Browse (a list's reference button): the list's BrowUser event by reference,
// then on<List>BrowUser with sRet starting as RetValue's text; RetValue ends as
// sRet. Each step runs even when an earlier one failed.
void relayBrowUser(RefMakeVouchOfNqEvents& host, ListKind list, QVariant& RetValue, int& Row, int& col,
                   const FieldNameOfColumn& fieldName, QString& sErr);

// Cell value changed: the list's CellValueChanged event by reference, then
// on<List>CellCheck with sRet starting as NewValue's text and bChange True;
// NewValue ends as sRet when bChange stayed True, else as oldValue. Each step
// runs even when an earlier one failed.
void relayCellValueChanged(RefMakeVouchOfNqEvents& host, ListKind list, int Row, int col, QVariant& NewValue,
                           QVariant& oldValue, bool& KeepFocus, const FieldNameOfColumn& fieldName, QString& sErr);

// Click: the list's Click event; the body list then reports its current row.
void relayClick(RefMakeVouchOfNqEvents& host, ListKind list, int currentRow);

// Select click, after the list's own rule enforcement: the sum handling, the
// list's SelectClick, on<List>Selecting (bChange False sets the mark back),
// then on<List>Selected when the row is now marked "Y", else
// on<List>UnSelected (the result list has none).
struct RowMark {
  std::function<QString()> get;  // the row's first cell
  std::function<void(const QString&)> set;
};
void relaySelectClick(RefMakeVouchOfNqEvents& host, ListKind list, bool Selected, int Row, const RowMark& mark,
                      const std::function<void()>& sumHandling, QString& sErr);

}  // namespace pickgrid
