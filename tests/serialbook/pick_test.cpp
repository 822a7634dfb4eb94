// What a component takes from the serials and batches chosen in the serial
// grid's reference: one row per new serial (none twice), a batch as much as
// the component still lacks, each linked to the component and its product.

#include "serialbook/archive_pick.h"
#include "serialbook/mod_pulic.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

// Runs addChosenStock on a serial grid's document and compares the whole grid afterwards, the rows
// that were there before included. Each case names a component, the rows already listed and the
// stock chosen; the new rows are expected after the old ones, in the order chosen. serialRowsText
// turns each row into one line of eight values joined by bars, with empty places for attributes
// that have no text, so the expected strings have to follow its column order.
QStringList serialRowsText(const listdoc::ListDoc& doc) {
  QStringList out;
  for (const xml::Node& row : doc.rows()) {
    QStringList parts;
    for (const char* c : {"editprop", "ichildid", "ifatherid", "cinvcode", "cinvsn", "cbatch", "iqty", "cfree1"})
      parts << attributeText(row, QString::fromLatin1(c));
    out << parts.join(QLatin1Char('|'));
  }
  return out;
}

TEST(SerialbookPick, ChosenSerialsAndBatchesBecomeLinkedRows) {
  using serialbooktest::Row;
  // Both components belong to product P1. C1 needs 2 pieces and has a free item of its own; C2
  // needs 1.5 and has none, so a free item in its rows can only come from the batch.
  const listdoc::ListDoc components(
      serialbooktest::listDocument({Row{{QStringLiteral("autoid2"), QStringLiteral("C1")},
                                        {QStringLiteral("ifatherid"), QStringLiteral("P1")},
                                        {QStringLiteral("cinvcode"), QStringLiteral("PT017")},
                                        {QStringLiteral("iusequantity"), QStringLiteral("2")},
                                        {QStringLiteral("cfree1"), QStringLiteral("红")}},
                                    Row{{QStringLiteral("autoid2"), QStringLiteral("C2")},
                                        {QStringLiteral("ifatherid"), QStringLiteral("P1")},
                                        {QStringLiteral("cinvcode"), QStringLiteral("SA009")},
                                        {QStringLiteral("iusequantity"), QStringLiteral("1.5")}}}));
  const xml::Node remote = components.rows().item(0);
  const xml::Node board = components.rows().item(1);

  struct Case {
    const char* what;
    xml::Node component;
    std::vector<Row> already;
    std::vector<ChosenStock> chosen;
    QStringList expected;
  };
  // The quantity is left unset here, yet the expected rows show 1: a serial stands for one piece.
  auto serial = [](const char* s) {
    ChosenStock c;
    c.cinvsn = QString::fromLatin1(s);
    return c;
  };
  auto batch = [](const char* b, double q, const char* free1 = "") {
    ChosenStock c;
    c.cbatch = QString::fromLatin1(b);
    c.quantity = q;
    c.free[0] = QString::fromUtf8(free1);
    return c;
  };
  // In the second case the listed S-1 carries no link to the component, and it still keeps S-1
  // from being added. In the third, C2 lacks 1.5: B1 gives its 1, B2 gives 0.5 of its 4, and B3
  // gets no row because nothing is lacking any more. In the last, the row marked D stays in the
  // grid but its 1.5 is not counted, so B1 supplies the full 1.5 out of 5.
  const Case cases[] = {
      {"two serials in the order chosen, the component's free item",
       remote,
       {},
       {serial("S-2"), serial("S-1")},
       {QStringLiteral("A|C1|P1|PT017|S-2||1|红"), QStringLiteral("A|C1|P1|PT017|S-1||1|红")}},
      {"a serial listed already is not added again",
       remote,
       {Row{{QStringLiteral("cinvsn"), QStringLiteral("S-1")}, {QStringLiteral("iqty"), QStringLiteral("1")}}},
       {serial("S-1"), serial("S-3")},
       {QStringLiteral("||||S-1||1|"), QStringLiteral("A|C1|P1|PT017|S-3||1|红")}},
      {"batches fill what the component lacks, then nothing",
       board,
       {},
       {batch("B1", 1), batch("B2", 4, "蓝"), batch("B3", 9)},
       {QStringLiteral("A|C2|P1|SA009||B1|1|"), QStringLiteral("A|C2|P1|SA009||B2|0.5|蓝")}},
      {"a deleted row does not count",
       board,
       {Row{{QStringLiteral("editprop"), QStringLiteral("D")},
            {QStringLiteral("cbatch"), QStringLiteral("B0")},
            {QStringLiteral("iqty"), QStringLiteral("1.5")}}},
       {batch("B1", 5)},
       {QStringLiteral("D|||||B0|1.5|"), QStringLiteral("A|C2|P1|SA009||B1|1.5|")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh for each case, because addChosenStock changes the document in place.
    listdoc::ListDoc serials(serialbooktest::listDocument(c.already));
    addChosenStock(serials, c.component, c.chosen);
    EXPECT_EQ(serialRowsText(serials), c.expected);
  }
}

}  // namespace
}  // namespace serialbook
