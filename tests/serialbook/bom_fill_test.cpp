// The bill-of-materials fill: only the managed components become lines,
// with the bill's quantity and free items; a second fill adds them again.

#include "serialbook/bom_fill.h"
#include "serialbook/mod_pulic.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

// Marks three demo items as kept by serial, by batch and by neither, then runs fillFromBom twice
// over one list document, once with batches left out and once with them listed. The rows it leaves
// are flattened to pipe-joined text, so their number, order and values are compared in one go. The
// item flags have to be set before the fill, since the expected binvsn and binvbatch follow them.
TEST(SerialbookBomFill, OnlyManagedComponentsWithTheBillsQuantityAndFreeItems) {
  db::Connection conn = serialbooktest::openDemo();
  // SA001 is kept by serial, RM001 by batch, PT001 by neither.
  conn.Execute(QStringLiteral("update Inventory set bSerial = 1 where cInvCode = N'SA001'"));
  conn.Execute(QStringLiteral("update Inventory set bSerial = 0, bInvBatch = 1 where cInvCode = N'RM001'"));
  conn.Execute(QStringLiteral("update Inventory set bSerial = 0, bInvBatch = 0 where cInvCode = N'PT001'"));
  // PT001 stands first, so a fill that failed to skip it would shift all the expected lines. The
  // quantities are text, and 0.25 shows that a fraction survives the fill.
  std::vector<BomComponent> bill(3);
  bill[0].invcode = QStringLiteral("PT001");
  bill[0].cqty = QStringLiteral("3");
  bill[1].invcode = QStringLiteral("SA001");
  bill[1].cqty = QStringLiteral("1");
  bill[1].free[0] = QStringLiteral("红");
  bill[2].invcode = QStringLiteral("RM001");
  bill[2].cqty = QStringLiteral("0.25");
  struct Case {
    bool batches;
    QStringList rows;  // code|quantity|cfree1|binvsn|binvbatch|father
  };
  const Case cases[] = {
      {false, {QStringLiteral("SA001|1|红|1|0|P1")}},
      {true, {QStringLiteral("SA001|1|红|1|0|P1"), QStringLiteral("RM001|0.25||0|1|P1")}},
  };
  for (const Case& c : cases) {
    // One document for both runs: creating it inside the inner loop would hide whether the second
    // fill appends or replaces.
    listdoc::ListDoc lines(serialbooktest::listDocument({}));
    for (int run = 1; run <= 2; ++run) {
      // The return value counts the lines added by this call, not those in the document: with
      // batches it is 2 each time, though 4 rows stand at the end.
      EXPECT_EQ(fillFromBom(conn, bill, QStringLiteral("P1"), c.batches, lines), c.rows.size());
    }
    QStringList got;
    QStringList keys;
    for (const xml::Node& row : lines.rows()) {
      got << QStringList{attributeText(row, QStringLiteral("cinvcode")),
                         attributeText(row, QStringLiteral("iusequantity")),
                         attributeText(row, QStringLiteral("cfree1")),
                         attributeText(row, QStringLiteral("binvsn")),
                         attributeText(row, QStringLiteral("binvbatch")),
                         attributeText(row, QStringLiteral("ifatherid"))}
                 .join(QLatin1Char('|'));
      EXPECT_EQ(attributeText(row, QStringLiteral("editprop")), QStringLiteral("A"));
      keys << attributeText(row, QStringLiteral("autoid2"));
    }
    EXPECT_EQ(got, c.rows + c.rows) << "run twice, added twice";
    // Two rows sharing an autoid2 would leave fewer keys than rows, for instance 3 against 4.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), got.size()) << "every line its own key";
    EXPECT_FALSE(attributeText(lines.rows().item(0), QStringLiteral("cinvname")).isEmpty());
  }
}

}  // namespace
}  // namespace serialbook
