// What the product grid shows: in add mode the archived ones among the
// serials the host hands over and each of the others as a new row (twice
// when listed twice); in browse mode every archived product.

#include "serialbook/cls_sn_archives.h"
#include "serialbook/frm_sn_archives_rules.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"
#include "support.h"
#include "support/print_qstring.h"

#include "host/services/filter/filter_items.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

using serialbooktest::listDocument;

// Flattens product grids into strings that can be compared. SetUp seeds an archive with two
// serials of item FG1, each test asks loadProductGrid for its documents, and rowsOf turns the
// body's rows into text in grid order. Add mode is fed a host document of serials, browse mode a
// condition, which the last test takes from the archive's filter. Seeding and loading share the
// one connection opened in SetUp.
class SerialbookProductGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession(serialbooktest::archiveSession());
    conn_ = serialbooktest::openDemo();
    serialbooktest::clearArchive(conn_);
    QString message;
    clsSNArchives archive;
    // Each serial is saved on its own, with an empty component document. The quote in P'2 makes
    // the later lookups cope with one in stored data. A failed save here ends SetUp, and the test
    // body is then not run.
    for (const char* serial : {"P-1", "P'2"})
      ASSERT_TRUE(archive.SaveData(nullptr, conn_,
                                   listDocument({{{QStringLiteral("cinvcode"), QStringLiteral("FG1")},
                                                  {QStringLiteral("cinvsn"), QString::fromUtf8(serial)}}}),
                                   listDocument({}), message))
          << message.toStdString();
  }
  void TearDown() override { resetSession(serialbooktest::archiveSession()); }

  // Only the length of autoid2 goes into the text, because a new row's key is generated and can't
  // be written down in an expectation. A new row reads "A|N-1|1|38"; an archived one starts with
  // the bar, its editprop being empty.
  static QStringList rowsOf(const listdoc::ListDoc& doc) {
    QStringList out;
    for (const xml::Node& row : doc.rows())
      out << attributeText(row, QStringLiteral("editprop")) + QLatin1Char('|') +
                 attributeText(row, QStringLiteral("cinvsn")) + QLatin1Char('|') +
                 attributeText(row, QStringLiteral("iusequantity")) + QLatin1Char('|') +
                 QString::number(attributeText(row, QStringLiteral("autoid2")).size());
    return out;
  }

  db::Connection conn_;
};

TEST_F(SerialbookProductGrid, AddModeShowsTheArchivedAndAddsTheOthersAsOftenAsListed) {
  const auto shown = [](std::initializer_list<const char*> serials) {
    std::vector<serialbooktest::Row> rows;
    for (const char* s : serials)
      rows.push_back(
          {{QStringLiteral("cinvcode"), QStringLiteral("FG1")}, {QStringLiteral("cinvsn"), QString::fromUtf8(s)}});
    return listDocument(rows);
  };
  struct Case {
    const char* what;
    // An initializer_list only refers to its elements. They live as long as the cases array
    // because that is initialised directly with braces; a Case copied out of it would not keep
    // them alive.
    std::initializer_list<const char*> serials;
    QStringList rows;
    bool addedNew;
  };
  // In the first case P'2 comes back unmarked and N-1, listed second and fourth, gives two rows
  // marked A, so four serials make four rows in the host's order. One new row is enough to set
  // addedNew.
  const Case cases[] = {
      {"one archived, two not, one of them twice",
       {"P'2", "N-1", "N-2", "N-1"},
       {QStringLiteral("|P'2|1|38"), QStringLiteral("A|N-1|1|38"), QStringLiteral("A|N-2|1|38"),
        QStringLiteral("A|N-1|1|38")},
       true},
      {"all archived", {"P-1", "P'2"}, {QStringLiteral("|P-1|1|38"), QStringLiteral("|P'2|1|38")}, false},
      {"a serial that would end its literal", {"x' or '1'='1"}, {QStringLiteral("A|x' or '1'='1|1|38")}, true},
  };
  for (const Case& c : cases) {
    const xml::DomDocument doc = shown(c.serials);
    const ProductGridDocuments grid = loadProductGrid(conn_, true, QString(), &doc, true);
    EXPECT_EQ(rowsOf(grid.body), c.rows) << c.what;
    EXPECT_EQ(grid.addedNew, c.addedNew) << c.what;
    EXPECT_EQ(grid.head.rowCount(), 0) << c.what;
  }
  // The new rows' keys are set on the host's rows as well, each its own.
  const xml::DomDocument doc = shown({"N-1", "N-1"});
  const ProductGridDocuments grid = loadProductGrid(conn_, true, QString(), &doc, true);
  const xml::NodeList given = doc.documentNode().selectNodes(QStringLiteral("//z:row"));
  ASSERT_EQ(given.length(), 2);
  EXPECT_EQ(attributeText(given.item(0), QStringLiteral("autoid2")),
            attributeText(grid.body.rows().item(0), QStringLiteral("autoid2")));
  // Both rows carry the serial N-1, so a key looked up or made per serial, not per row, would fail
  // here.
  EXPECT_NE(attributeText(given.item(0), QStringLiteral("autoid2")),
            attributeText(given.item(1), QStringLiteral("autoid2")));
}

TEST_F(SerialbookProductGrid, BrowseModeListsEveryArchivedProduct) {
  // The condition 1=1 excludes nothing, and there is no host document to pass in this mode.
  const ProductGridDocuments grid = loadProductGrid(conn_, false, QStringLiteral("1=1"), nullptr, true);
  EXPECT_EQ(rowsOf(grid.body), (QStringList{QStringLiteral("|P-1|1|38"), QStringLiteral("|P'2|1|38")}));
  EXPECT_FALSE(grid.addedNew);
}

// The archive's query as its filter makes it: a serial is found by any part
// of it, the item by its code as a whole.
TEST_F(SerialbookProductGrid, TheQueryFindsASerialByAnyPartOfIt) {
  struct Case {
    const char* what;
    const char* code;
    const char* serial;
    QStringList rows;
  };
  // An empty code or serial does not narrow the result: "P" alone finds both products. "FG" finds
  // none although FG1 starts with it, while "2" is enough for P'2.
  const Case cases[] = {
      {"the whole serial", "", "P'2", {QStringLiteral("|P'2|1|38")}},
      {"its start", "", "P", {QStringLiteral("|P-1|1|38"), QStringLiteral("|P'2|1|38")}},
      {"its end", "", "-1", {QStringLiteral("|P-1|1|38")}},
      {"a part no serial has", "", "Q", {}},
      {"the item and a part", "FG1", "2", {QStringLiteral("|P'2|1|38")}},
      {"part of the item's code", "FG", "", {}},
  };
  for (const Case& c : cases) {
    // Loaded anew for each case, so that no value set for the case before is still in the
    // condition.
    host::filter::Items filter =
        host::filter::Items::load(conn_, QString(), QStringLiteral("KoSTSNArchFilter"), QStringLiteral("ST"));
    // Filter items are counted from 1, so the last index is count() itself.
    for (int i = 1; i <= filter.count(); ++i) {
      const QString key = filter.at(i).Key().toLower();
      if (key == QLatin1String("cinvsn")) filter.at(i).SetValue(QString::fromUtf8(c.serial));
      if (key == QLatin1String("cinvcode")) filter.at(i).SetValue(QString::fromUtf8(c.code));
    }
    const ProductGridDocuments grid = loadProductGrid(conn_, false, filter.sqlText(), nullptr, false);
    EXPECT_EQ(rowsOf(grid.body), c.rows) << c.what << ": " << filter.sqlText().toStdString();
  }
}

}  // namespace
}  // namespace serialbook
