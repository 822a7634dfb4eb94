#pragma once
// The host's plain grid ("Hadrin.SuperGrid"): a table of texts, counted from
// row 0 and column 0, whose first FixedRows() rows are its header rows (shown
// as the heading, never scrolled away) and whose first FixedCols() columns
// are drawn as fixed columns. Forms write and read its cells through
// TextMatrix; the grid holds nothing but texts, widths and colours.
//
// Notifications go to one SuperGridEvents listener. A component creates a
// grid with hostapi::createSuperGrid(); the host installs the factory at start.

#include "hostapi/control_factory.h"

#include <QString>
#include <QStringList>

#include <utility>

class QWidget;

namespace hostapi {

// What the grid reports. Every member has an empty default.
class SuperGridEvents {
 public:
  virtual ~SuperGridEvents() = default;
  // The clerk clicked a cell: Row() and Col() tell which, Shift and Ctrl as
  // held at the click are in `shift` (1 Shift, 2 Ctrl, as a form reads them).
  virtual void CellClick(int /*shift*/) {}
  virtual void DblClick() {}
  // The grid scrolled; topRow is the new top row (the first row shown below
  // the header rows, counted as TextMatrix counts rows).
  virtual void Scroll(int /*topRow*/) {}
  // A key went down on the grid; setting keyCode to 0 swallows it.
  virtual void KeyDown(int& /*keyCode*/, int /*shift*/) {}
};

class SuperGrid {
 public:
  virtual ~SuperGrid() = default;

  virtual QWidget* widget() = 0;
  virtual void setEvents(SuperGridEvents* events) = 0;  // not owned; nullptr: none

  // Empties every cell (row and column counts stay).
  virtual void Clear() = 0;
  // Row and column counts, header rows and fixed columns included. Fewer
  // rows drop the last ones, more add empty rows; the same for columns. The
  // fixed counts never exceed the counts (a smaller count lowers them).
  virtual int Rows() const = 0;
  virtual void setRows(int rows) = 0;
  virtual int Cols() const = 0;
  virtual void setCols(int cols) = 0;
  virtual int FixedRows() const = 0;
  virtual void setFixedRows(int rows) = 0;
  virtual int FixedCols() const = 0;
  virtual void setFixedCols(int cols) = 0;

  // A cell's text; "" outside the grid. Writing outside the grid is passed
  // over.
  virtual QString TextMatrix(int row, int col) const = 0;
  virtual void setTextMatrix(int row, int col, const QString& text) = 0;
  // Writes a whole row at once (cells past the columns passed over): one
  // refresh for the row, however many columns it has.
  virtual void setRowTexts(int row, const QStringList& texts) = 0;
  // Adds a row after the last one holding the given texts; answers its row.
  virtual int AddRow(const QStringList& texts) = 0;

  // The header as one text: the captions of the columns separated by "|",
  // written into row 0 (the columns grow to the captions given; one header
  // row, no fixed column unless set).
  virtual void setFormatString(const QString& format) = 0;

  // Column width in pixels; 0 hides the column.
  virtual int ColWidth(int col) const = 0;
  virtual void setColWidth(int col, int width) = 0;
  // Widens a column to what its heading and its texts need (never narrower
  // than it is, never past `maxWidth`).
  virtual void fitColWidth(int col, int maxWidth) = 0;
  // How a column's cells are aligned: 0 left, 1 centre, 2 right.
  virtual int ColAlignment(int col) const = 0;
  virtual void setColAlignment(int col, int alignment) = 0;

  // The current cell: the cell last clicked, or set here.
  virtual int Row() const = 0;
  virtual void setRow(int row) = 0;
  virtual int Col() const = 0;
  virtual void setCol(int col) = 0;
  // The first row shown below the header rows; setting it scrolls there.
  virtual int TopRow() const = 0;
  virtual void setTopRow(int row) = 0;

  // A cell's background as 0xRRGGBB; -1 (the start) draws the grid's own.
  virtual qint64 CellBackColor(int row, int col) const = 0;
  virtual void setCellBackColor(int row, int col, qint64 rgb) = 0;
  // Gives every cell of the row one background (0xRRGGBB, -1 the grid's own).
  virtual void setRowBackColor(int row, qint64 rgb) = 0;

  // What the clerk does, for forms and tests that drive the grid without a
  // mouse: a click on a cell (it becomes current, then CellClick is raised
  // with `shift`), and a scroll that brings `topRow` to the top (Scroll is
  // raised when the top row changed).
  virtual void clickCell(int row, int col, int shift) = 0;
  virtual void scrollRowToTop(int topRow) = 0;
};

// Created through the host's factory: see control_factory.h.
using SuperGridFactory = ControlFactory<SuperGrid>::Make;
inline void setSuperGridFactory(SuperGridFactory factory) { ControlFactory<SuperGrid>::install(std::move(factory)); }
inline SuperGrid* createSuperGrid(QWidget* parent = nullptr) {
  return ControlFactory<SuperGrid>::create(parent, "plain grid");
}

}  // namespace hostapi
