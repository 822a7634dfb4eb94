// A list of 100,000 rows: loading it, and every operation that does not
// depend on the place of the row, stay within bounds a clerk does not notice.
#include "host/controls/grid_support.h"
#include "host/ui/controls/vouch_list_widget.h"

#include "common/listdoc/listdoc.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

constexpr int kRows = 100000;

TEST(VouchListScale, HundredThousandRows) {
  const xml::DomDocument document =
      listdoc::ListDoc::fromXml(gridtest::listDocument(gridtest::numberedRows(kRows))).document();
  host::VouchListWidget grid;
  grid.InitHead(gridtest::columnSet());
  grid.resize(800, 600);

  QElapsedTimer timer;
  timer.start();
  grid.SetListDom(document);
  grid.setSumStyle(2);
  const qint64 loadMs = timer.elapsed();
  EXPECT_LT(loadMs, 3000) << "loading took " << loadMs << " ms";
  ASSERT_EQ(grid.rows(), kRows + 1);
  EXPECT_DOUBLE_EQ(grid.columnSum(3), double(kRows) * (kRows + 1) / 2);

  // Operations on single rows, at the far end of the list, 1,000 times each.
  timer.restart();
  for (int i = 0; i < 1000; ++i) {
    const int row = kRows - i;
    EXPECT_EQ(grid.TextMatrix(row, "cInvCode"), QStringLiteral("C%1").arg(row));
    grid.setTicked(row, true);
    grid.model().commitEdit(row - 1, 2, QStringLiteral("Renamed %1").arg(row));
    (void)grid.model().data(grid.model().index(row - 1, 3), Qt::DisplayRole);
  }
  const qint64 cellsMs = timer.elapsed();
  EXPECT_LT(cellsMs, 1000) << "1,000 cell operations took " << cellsMs << " ms";

  timer.restart();
  for (int i = 0; i < 200; ++i) (void)grid.GetBodyLine(kRows - i);
  const qint64 linesMs = timer.elapsed();
  EXPECT_LT(linesMs, 1000) << "200 body lines took " << linesMs << " ms";

  timer.restart();
  grid.setTopRow(kRows - 10);
  grid.setRow(kRows);
  grid.AddLine(1, listdoc::ListDoc::fromXml(gridtest::listDocument("<z:row modid='0' iQty='1'/>")).document());
  grid.RemoveItem(1);
  EXPECT_EQ(grid.rows(), kRows + 1);
  const qint64 moveMs = timer.elapsed();
  EXPECT_LT(moveMs, 1000) << "scroll, add and remove took " << moveMs << " ms";

  EXPECT_EQ(listdoc::ListDoc(grid.GetListDom(true)).rowCount(), 1000);
  EXPECT_EQ(grid.TextMatrix(kRows, "cInvName"), QStringLiteral("Renamed %1").arg(kRows));
}

}  // namespace
