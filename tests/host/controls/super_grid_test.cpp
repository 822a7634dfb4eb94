// The plain grid: its cells as the grid counts them (header rows included),
// counts that grow and shrink, the heading from its header rows or a format
// string, widths, colours, and the click, scroll and key notifications.

#include "hostapi/super_grid.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/controls/super_grid_model.h"
#include "host/ui/controls/super_grid_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QKeyEvent>

#include <memory>
#include <vector>

namespace {

using host::SuperGridModel;
using host::SuperGridWidget;

// A grid of a header row and three data rows of two columns.
void fillThree(SuperGridModel& m) {
  m.setCols(2);
  m.setRows(1);
  m.setFixedRows(1);
  m.setRowTexts(0, QStringList{"Code", "Name"});
  m.appendRow(QStringList{"A", "Bolt"});
  m.appendRow(QStringList{"B", "Nut"});
  m.appendRow(QStringList{"C", "Washer"});
}

TEST(SuperGridModel, CellsCountHeaderRowsAndTheTableShowsTheRowsBelowThem) {
  SuperGridModel m;
  fillThree(m);
  EXPECT_EQ(m.rows(), 4);
  EXPECT_EQ(m.rowCount(), 3);
  EXPECT_EQ(m.text(2, 1), QStringLiteral("Nut"));
  EXPECT_EQ(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Nut"));
  EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
  // Outside the grid: nothing read, nothing written.
  EXPECT_EQ(m.text(4, 0), QString());
  EXPECT_EQ(m.text(0, 2), QString());
  m.setText(9, 0, QStringLiteral("x"));
  m.setText(1, 5, QStringLiteral("x"));
  EXPECT_EQ(m.rows(), 4);
  EXPECT_EQ(m.cols(), 2);

  // Two header rows: the heading shows both, the table starts lower.
  m.setFixedRows(2);
  EXPECT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Code\nA"));
  EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("B"));
}

TEST(SuperGridModel, CountsGrowAndShrink) {
  struct Case {
    int rows, cols, fixedRows;
    int wantRows, wantFixed, wantCols;
    const char* kept;  // text of cell (1, 0) afterwards
  };
  const Case cases[] = {
      {1, 2, 1, 1, 1, 2, ""},   // back to the header row only
      {6, 2, 1, 6, 1, 2, "A"},  // empty rows added
      {0, 2, 1, 0, 0, 2, ""},   // no rows: no header rows either
      {4, 1, 1, 4, 1, 1, "A"},  // a column dropped, the first kept
      {4, 3, 1, 4, 1, 3, "A"},  // a column added
  };
  for (const Case& c : cases) {
    SuperGridModel m;
    fillThree(m);
    m.setBackColor(3, 1, 0xFF0000);
    m.setRows(c.rows);
    m.setCols(c.cols);
    m.setFixedRows(c.fixedRows);
    EXPECT_EQ(m.rows(), c.wantRows) << c.rows;
    EXPECT_EQ(m.fixedRows(), c.wantFixed) << c.rows;
    EXPECT_EQ(m.cols(), c.wantCols) << c.cols;
    EXPECT_EQ(m.text(1, 0), QString::fromUtf8(c.kept)) << c.rows;
    if (c.wantRows > 3 && c.wantCols > 1)
      EXPECT_EQ(m.backColor(3, 1), 0xFF0000);
    else
      EXPECT_EQ(m.backColor(3, 1), -1) << "a colour leaves with its cell";
  }
}

TEST(SuperGridModel, FormatStringWidthsAlignmentAndColours) {
  SuperGridModel m;
  m.setFormatString(QStringLiteral("|存货编码|数量"));
  EXPECT_EQ(m.cols(), 3);
  EXPECT_EQ(m.rows(), 1);
  EXPECT_EQ(m.fixedRows(), 1);
  EXPECT_EQ(m.text(0, 1), QStringLiteral("存货编码"));
  EXPECT_EQ(m.width(2), SuperGridModel::kDefaultWidth);
  m.setWidth(0, 0);
  m.setWidth(1, 120);
  EXPECT_EQ(m.width(0), 0);
  EXPECT_EQ(m.width(1), 120);
  EXPECT_EQ(m.width(7), 0);

  m.appendRow(QStringList{"", "A01", "12.5"});
  m.setAlignment(2, 2);
  EXPECT_EQ(m.alignment(2), 2);
  EXPECT_TRUE(m.data(m.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

  m.setRowBackColor(1, 16777214);
  EXPECT_EQ(m.backColor(1, 0), 16777214);
  EXPECT_EQ(m.data(m.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0xFE));
  m.setBackColor(1, 0, -1);
  EXPECT_EQ(m.backColor(1, 0), -1);

  m.clearTexts();
  EXPECT_EQ(m.text(1, 1), QString());
  EXPECT_EQ(m.text(0, 1), QString());
  EXPECT_EQ(m.rows(), 2) << "Clear empties the cells and keeps the counts";
}

class GridEvents final : public hostapi::SuperGridEvents {
 public:
  void CellClick(int shift) override { heard << QStringLiteral("click:%1").arg(shift); }
  void DblClick() override { heard << QStringLiteral("double"); }
  void Scroll(int top) override { heard << QStringLiteral("scroll:%1").arg(top); }
  void KeyDown(int& keyCode, int) override {
    heard << QStringLiteral("key");
    if (swallow) keyCode = 0;
  }
  QStringList heard;
  bool swallow = false;
};

TEST(SuperGridWidget, ClicksScrollAndKeysReachTheForm) {
  host::registerControls();
  std::unique_ptr<hostapi::SuperGrid> grid(hostapi::createSuperGrid());
  GridEvents events;
  grid->setEvents(&events);
  grid->setCols(3);
  grid->setRows(1);
  grid->setFixedRows(1);
  for (int i = 1; i <= 200; ++i) grid->AddRow({QString(), QString::number(i)});
  EXPECT_EQ(grid->Rows(), 201);
  EXPECT_EQ(grid->TextMatrix(120, 1), QStringLiteral("120"));

  grid->clickCell(5, 0, 2);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->Col(), 0);
  grid->clickCell(300, 0, 0);  // outside: nothing
  EXPECT_EQ(grid->Row(), 5);

  grid->widget()->resize(300, 200);
  grid->widget()->show();
  QApplication::processEvents();
  EXPECT_EQ(grid->TopRow(), 1);
  grid->scrollRowToTop(40);
  EXPECT_EQ(grid->TopRow(), 40);
  grid->scrollRowToTop(40);  // no change: no second report

  events.swallow = true;
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(grid->widget(), &down);
  EXPECT_EQ(events.heard, (QStringList{"click:2", "scroll:40", "key"}));

  grid->setRows(1);
  EXPECT_EQ(grid->TopRow(), 1) << "an empty grid's top row is its first data row";
}

}  // namespace
