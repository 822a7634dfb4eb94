// The lines a clerk adds, the find and the kept column layout as data: each
// new line is "A" under a key of its own and linked to the rows above it; a
// find goes round from the row after the current one; a layout reads back
// as it was kept, and a damaged one gives what can be read of it.

#include "serialbook/archive_lines.h"
#include "serialbook/archive_settings.h"
#include "serialbook/mod_pulic.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

// Checks the functions that work on the grids' data, with no window opened. In the first test the
// order of adding matters: the product's autoid2 goes into the component, and the finished
// component node goes into the serial lines. rowText joins the chosen attributes of a row with
// bars, so one comparison covers the whole row and an empty attribute still keeps its place. The
// find works on plain lists of cell texts, and the layouts go through their text form and through
// the kept settings.
QString rowText(const xml::Node& row, const QStringList& columns) {
  QStringList out;
  for (const QString& c : columns) out << attributeText(row, c);
  return out.join(QLatin1Char('|'));
}

TEST(SerialbookLines, NewLinesAreAddedUnderTheirOwnKeysAndLinked) {
  listdoc::ListDoc products(serialbooktest::listDocument({}));
  listdoc::ListDoc components(serialbooktest::listDocument({}));
  listdoc::ListDoc serials(serialbooktest::listDocument({}));
  const xml::Node product = addProductLine(products);
  const QString productKey = attributeText(product, QStringLiteral("autoid2"));
  xml::Node component = addComponentLine(components, productKey);
  // Set before the serial lines are added, because addSerialLine takes cinvcode and cfree2 from
  // the component as it stands at the call.
  component.setAttribute("cinvcode", QStringLiteral("PT'17"));
  component.setAttribute("cfree2", QStringLiteral("红"));
  const xml::Node serial = addSerialLine(serials, component);
  const xml::Node second = addSerialLine(serials, component);
  const QStringList columns = {QStringLiteral("editprop"),     QStringLiteral("autoid"),   QStringLiteral("ifatherid"),
                               QStringLiteral("ichildid"),     QStringLiteral("cinvcode"), QStringLiteral("cfree2"),
                               QStringLiteral("iusequantity"), QStringLiteral("iqty")};
  const QString componentKey = attributeText(component, QStringLiteral("autoid2"));
  EXPECT_EQ(rowText(product, columns), QStringLiteral("A|0|||||1|"));
  EXPECT_EQ(rowText(component, columns), QStringLiteral("A|0|%1||PT'17|红|1|").arg(productKey));
  // ifatherid names the product and ichildid the component. A serial line counts in iqty, while
  // the two lines above it carry their 1 in iusequantity.
  EXPECT_EQ(rowText(serial, columns), QStringLiteral("A|0|%1|%2|PT'17|红||1").arg(productKey, componentKey));
  QStringList keys{productKey, componentKey, attributeText(serial, QStringLiteral("autoid2")),
                   attributeText(second, QStringLiteral("autoid2"))};
  keys.removeDuplicates();
  EXPECT_EQ(keys.size(), 4) << "every line its own key";
  EXPECT_EQ(keys.filter(QStringLiteral("{")).size(), 4);
  EXPECT_EQ(serials.rowCount(), 2);
}

TEST(SerialbookLines, FindGoesRoundFromTheRowAfterTheCurrentOne) {
  const std::vector<QStringList> rows = {{QStringLiteral("FG005"), QStringLiteral("SN-1")},
                                         {QStringLiteral("FG005"), QStringLiteral("sn-2")},
                                         {QStringLiteral("PT'17"), QStringLiteral("X")}};
  struct Case {
    const char* text;
    int current;
    int found;
  };
  // With -1 as the current row the search starts at row 0. From row 1, "sn-" finds nothing in row
  // 2 and goes round to row 0. Letter case does not matter, and an empty text finds nothing.
  const Case cases[] = {{"sn-", -1, 0},  {"SN-", 0, 1},   {"sn-", 1, 0}, {"'", 0, 2},
                        {"fg005", 2, 0}, {"none", 0, -1}, {"", 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(seekRow(rows, QString::fromLatin1(c.text), c.current), c.found) << c.text << "/" << c.current;
  EXPECT_EQ(seekRow({}, QStringLiteral("x"), 0), -1);
}

TEST(SerialbookLines, ColumnLayoutReadsBackAsKept) {
  // A width of 0 is a valid entry and has to survive the round trip.
  const std::vector<ColumnLayout> kept = {
      {QStringLiteral("cinvcode"), 120}, {QStringLiteral("cinvname"), 0}, {QStringLiteral("cinvsn"), 88}};
  EXPECT_EQ(layoutOf(layoutText(kept)), kept);
  // Only "a:10" and "e:7" are whole entries: b has no width, the width of c is no number, that of
  // d is negative, and ":5" has no name. Each is dropped without spoiling the ones after it.
  EXPECT_EQ(layoutOf(QStringLiteral("a:10;b;c:x;d:-4;:5;e:7")),
            (std::vector<ColumnLayout>{{QStringLiteral("a"), 10}, {QStringLiteral("e"), 7}}));
  // Each grid is kept under its own name, so the empty text saved for VoucherTop must leave
  // VoucherLeft as it was.
  saveGridLayout(QStringLiteral("VoucherLeft"), layoutText(kept));
  saveGridLayout(QStringLiteral("VoucherTop"), QString());
  EXPECT_EQ(layoutOf(readGridLayout(QStringLiteral("VoucherLeft"))), kept);
  EXPECT_TRUE(readGridLayout(QStringLiteral("VoucherTop")).isEmpty());
}

}  // namespace
}  // namespace serialbook
