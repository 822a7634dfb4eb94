// The refer form's hand-off to the stock search (plss, ahss) on the demo
// account: the work table of each mode gets exactly the chosen lines with the
// quantities the component list shows, in one transaction, with keys and
// quantities checked and bound; the search form is driven with the mode's
// flags; refusals and failures leave the previous rows.

#include "stock_search_support.h"
#include "support/account_engine.h"

#include "host/services/core/host_helper_service.h"
#include "issuedesk/mod_main.h"
#include "platform/db/fault_switch.h"
#include "support/clerk_language.h"

#include <map>
#include <memory>

namespace issuedesktest {
namespace {

using issuedesk::StockSearchInput;

// Opens the form in mode 0 before each test and clears the work tables afterwards. The helpers
// read back what a search wrote and spell out the calls a RecordingSearch is expected to note, so
// each test can compare both.
class ReferStockSearchTest : public StockSearchFixture {
 protected:
  void SetUp() override {
    StockSearchFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works without the
    // form.
    ASSERT_NE(open(0), nullptr);
  }
  void TearDown() override {
    // Modes 0 and 1 stand for the two kinds of work table. Only rows of this instance and of the
    // invented other clerk are deleted, so other users' rows are left alone.
    for (int mode : {0, 1}) {
      exec(QStringLiteral("delete from %1 where userid in (?, N'someone else')").arg(workTable(mode)), {instance()});
    }
    StockSearchFixture::TearDown();
  }

  // The values of one row by lower-cased column name.
  std::map<QString, QVariant> rowOf(const QString& sql, const QVariantList& values) {
    db::Recordset rs = query(sql, values);
    std::map<QString, QVariant> row;
    EXPECT_FALSE(rs.Eof()) << sql.toStdString();
    // EXPECT records the missing row but does not leave the function, and ASSERT cannot be used
    // where a value is returned. The caller gets an empty map, on which at() throws.
    if (rs.Eof()) return row;
    // Names are lowered because the select lists, the tables and the literals in the tests differ
    // in case.
    for (int i = 0; i < rs.Fields().Count(); ++i) row[rs.Fields(i).Name().toLower()] = rs.Fields(i).Value();
    return row;
  }
  // The work table is shared between clerks, so a row is identified by userid and line key
  // together.
  std::map<QString, QVariant> workRow(int mode, const QString& key) {
    return rowOf(QStringLiteral("select * from %1 where userid = ? and %2 = ?").arg(workTable(mode), keyColumn(mode)),
                 {instance(), key.toLongLong()});
  }
  // The view is read by the line key alone; it gives the values that the copy is measured against.
  std::map<QString, QVariant> viewRow(int mode, const QString& key) {
    return rowOf(QStringLiteral("select * from %1 where %2 = ?").arg(sourceView(mode), keyColumn(mode)),
                 {key.toLongLong()});
  }
  // The kind of order comes first, then "1" for plss, which takes all chosen lines, or "0" for
  // ahss, which takes one. For plss in mode 3 this gives "PrcWw 1".
  static QString flag(int mode, const QString& isBat) {
    return (outsourcing(mode) ? QStringLiteral("PrcWw ") : QStringLiteral("Prc ")) + isBat;
  }
  // Modes 2 and 3 are the transfer modes and give 1; modes 0 and 1 give 0.
  static QString right(int mode) { return QStringLiteral("PrcRight %1").arg(mode >= 2 ? 1 : 0); }
};

TEST_F(ReferStockSearchTest, TheCopyFillsEveryColumnOfTheWorkTableByPosition) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const int viewColumns = outsourcing(mode) ? 105 : 115;
    // One userid and 105 view columns leave 7 trailing nulls to reach 113; one userid and 115
    // leave 6 to reach 122. The insert goes by position, so a column added to the table or to the
    // list on its own would make the counts differ.
    const int values = outsourcing(mode) ? 113 : 122;
    EXPECT_EQ(issuedesk::workTableSelectList(mode, false).size(), viewColumns);
    // The condition is never true: the query returns the table's columns without any row.
    db::Recordset table = query(QStringLiteral("select * from %1 where 1=2").arg(workTable(mode)));
    EXPECT_EQ(table.Fields().Count(), values) << "the work table takes the copy's values";
    // userid, the view's columns and the nulls left to the stock procedures.
    const QString insert = issuedesk::workTableInsert(mode, false, 1);
    // Cuts out the text between the first select and its from. Counting by commas works only while
    // no selected expression contains a comma itself, as a call with two arguments would.
    const QString selected = insert.section(QStringLiteral(" select "), 1).section(QStringLiteral(" from "), 0, 0);
    EXPECT_EQ(selected.split(u',').size(), values);
    EXPECT_TRUE(selected.endsWith(QStringLiteral(",null"))) << selected.toStdString();
  }
  // The one-line search selects the same columns, in the same places.
  for (int mode = 0; mode < 4; ++mode) {
    const QStringList plain = issuedesk::workTableSelectList(mode, false);
    const QStringList aliased = issuedesk::workTableSelectList(mode, true);
    ASSERT_EQ(aliased.size(), plain.size());
    // An alias may change where a value comes from but never its place, because the target column
    // is decided by position.
    for (int i = 0; i < plain.size(); ++i)
      EXPECT_TRUE(aliased[i] == plain[i] || aliased[i].endsWith(" as " + plain[i]));
  }
}

TEST_F(ReferStockSearchTest, PlssCopiesTheChosenLinesWithTheQuantitiesShown) {
  // Three lines are chosen in each mode: one with all quantities, one without qty_sub, and one
  // that already has a result line and must not be copied.
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    const QStringList keys = demoKeys(mode, 3);
    ASSERT_EQ(keys.size(), 3);
    // Rows that must go (this instance's last search) and rows that must
    // stay (another clerk's search of the same line, the other kind's table).
    exec(QStringLiteral("insert into %1 (userid, %2, qty_cksl) values (?, 999999, 5)")
             .arg(workTable(mode), keyColumn(mode)),
         {instance()});
    exec(QStringLiteral("insert into %1 (userid, %2, qty_cksl) values (N'someone else', ?, 77)")
             .arg(workTable(mode), keyColumn(mode)),
         {keys[1].toLongLong()});
    // The neighbouring mode is of the other kind: 0 goes with 1 and 2 with 3, in both directions.
    exec(QStringLiteral("insert into %1 (userid, %2, qty_cksl) values (?, 424242, 1)")
             .arg(workTable(mode + (outsourcing(mode) ? -1 : 1)), keyColumn(mode + (outsourcing(mode) ? -1 : 1))),
         {instance()});

    // 0.00 is used so that the quantities have to be compared as numbers; it comes back as 0
    // below.
    Row noSub = line(mode, keys[1], QStringLiteral("7.5"), QStringLiteral("0.00"), QString(), QStringLiteral("0.00"));
    noSub.erase(noSub.begin() + 4);  // no qty_sub attribute: allocated 0
    const listdoc::ListDoc body =
        components(mode, {line(mode, keys[0], "10", "2", "10", "2"), noSub, line(mode, keys[2], "3", "0", "3", "0")});
    RecordingSearch search;
    // Mode 3 runs the silent path and the others the visible one, so both ways of starting the
    // search form are covered.
    const bool silent = mode == 3;
    EXPECT_TRUE(issuedesk::plss(input(mode, body, resultsFor(mode, {keys[2]})), search, silent));

    EXPECT_EQ(workRows(mode, instance()), (QStringList{keys[0] + ":10:2:10:2", keys[1] + ":7.5:0:0:0"}))
        << "the line with a result line is left out, the old rows are gone";
    // The other clerk's row for the same line keeps its 77. The quantities its insert did not set
    // read as 0.
    EXPECT_EQ(workRows(mode, QStringLiteral("someone else")), QStringList{keys[1] + ":77:0:0:0"});
    // The order matters as well as the content: kind and right are set before the form is loaded
    // or shown, and nothing else is called.
    EXPECT_EQ(search.calls, (QStringList{flag(mode, "1"), right(mode), silent ? "loadHidden" : "showModal"}));
    EXPECT_TRUE(script_.calls().empty());

    // Every order-line column came from the view, under its own name.
    const auto copied = workRow(mode, keys[0]);
    const auto source = viewRow(mode, keys[0]);
    for (const QString& column : issuedesk::workTableSelectList(mode, false)) {
      const QString c = column.toLower();
      // These four are taken from the component list and not from the view, and were compared
      // above.
      if (c == "qty_cksl" || c == "qty_ckjs" || c == "qty_sub" || c == "js_sub") continue;
      ASSERT_TRUE(copied.count(c) && source.count(c)) << c.toStdString();
      // Null is compared on its own because a null value and an empty text both turn into an empty
      // string.
      EXPECT_EQ(copied.at(c).isNull(), source.at(c).isNull()) << c.toStdString();
      if (!source.at(c).isNull()) {
        EXPECT_EQ(copied.at(c).toString(), source.at(c).toString()) << c.toStdString();
      }
    }
    // Cleared within the loop because a later mode that uses the same table expects exactly its
    // own rows there.
    exec(QStringLiteral("delete from %1 where userid = ?").arg(workTable(mode + (outsourcing(mode) ? -1 : 1))),
         {instance()});
    exec(QStringLiteral("delete from %1 where userid = N'someone else'").arg(workTable(mode)));
  }
}

TEST_F(ReferStockSearchTest, AhssTakesTheCurrentLineAndTheTransferredQuantitiesInTheTransferModes) {
  // The transferred quantities differ from the issued ones on these lines.
  const QString production = demoKeys(0, 1).value(0), outsourced = demoKeys(1, 1).value(0);
  // Adding 4.5 to the issued quantity, with null taken as 0, makes the two differ. If they were
  // equal, a copy from the wrong column would go unnoticed.
  exec(QStringLiteral("update mom_moallocate set TransQty = isnull(IssQty, 0) + 4.5 where AllocateId = ?"),
       {production.toLongLong()});
  exec(QStringLiteral("update OM_MOMaterials set fTransQty = isnull(iSendQTY, 0) + 4.5 where MOMaterialsID = ?"),
       {outsourced.toLongLong()});
  // Pairs a work table column with the view column that fills it when ahss runs in a transfer
  // mode.
  struct Alias {
    const char* column;
    const char* transferred;
  };
  const std::vector<Alias> productionAliases = {
      {"issqty", "ftransqty"}, {"isnum", "ftransnum"}, {"iunnum", "funtransnum"}, {"isnqty", "funtransqty"}};
  // Two targets, isendnum and isnum, are filled from the same ftransnum, so the pairs cannot be
  // read backwards.
  const std::vector<Alias> outsourcingAliases = {
      {"isendqty", "ftransqty"}, {"isendnum", "ftransnum"}, {"isnum", "ftransnum"}, {"iunnum", "funtransnum"}};
  for (int mode = 0; mode < 4; ++mode) {
    for (bool single : {true, false}) {
      SCOPED_TRACE(QStringLiteral("mode %1 %2").arg(mode).arg(single ? "ahss" : "plss").toStdString());
      const QStringList keys = demoKeys(mode, 2);
      const QString current = outsourcing(mode) ? outsourced : production;
      const QString other = keys[0] == current ? keys[1] : keys[0];
      // The current line is put second, so that taking simply the first line of the list would
      // fail the test.
      StockSearchInput in = input(
          mode, components(mode, {line(mode, other, "1", "0", "1", "0"), line(mode, current, "2", "0", "2", "0")}));
      // Set for plss too, which must ignore it and still copy both lines.
      in.currentBodyId = current;
      RecordingSearch search;
      ASSERT_TRUE(single ? issuedesk::ahss(in, search) : issuedesk::plss(in, search, false));
      if (single) {
        EXPECT_EQ(workRows(mode, instance()), QStringList{current + ":2:0:2:0"}) << "only the current line";
        EXPECT_EQ(search.calls, (QStringList{flag(mode, "0"), right(mode), "showModal"}));
      } else {
        EXPECT_EQ(workRows(mode, instance()).size(), 2);
      }
      const auto copied = workRow(mode, current);
      const auto source = viewRow(mode, current);
      for (const Alias& a : outsourcing(mode) ? outsourcingAliases : productionAliases) {
        // The transferred quantity is used only when both conditions hold. In modes 2 and 3 plss
        // still copies the issued one, and ahss does so in modes 0 and 1.
        const QString from = single && mode >= 2 ? QString::fromLatin1(a.transferred) : QString::fromLatin1(a.column);
        EXPECT_DOUBLE_EQ(copied.at(a.column).toDouble(), source.at(from).toDouble()) << a.column;
      }
      if (mode >= 2) {
        const char* issued = outsourcing(mode) ? "isendqty" : "issqty";
        EXPECT_NE(source.at(issued).toDouble(), source.at("ftransqty").toDouble()) << "the case tells them apart";
      }
    }
  }
  // These are order tables of the account, which TearDown does not touch, so the change is taken
  // back here.
  exec(QStringLiteral("update mom_moallocate set TransQty = null where AllocateId = ?"), {production.toLongLong()});
  exec(QStringLiteral("update OM_MOMaterials set fTransQty = null where MOMaterialsID = ?"), {outsourced.toLongLong()});
}

// The checks follow a fixed order: something must be chosen, it must have no result lines, and
// then a warehouse is needed. Each refusal shows one message and leaves the search form and both
// work tables alone.
TEST_F(ReferStockSearchTest, RefusalsAreToldInOrderAndChangeNothing) {
  const QStringList p = demoKeys(0, 2), o = demoKeys(1, 2);
  const auto keysOf = [&](int mode) { return outsourcing(mode) ? o : p; };
  // The instance's last search, which a refusal leaves as it is.
  for (int mode : {0, 1}) {
    RecordingSearch search;
    ASSERT_TRUE(issuedesk::plss(input(mode, components(mode, {line(mode, keysOf(mode)[0], "9", "0", "9", "0")})),
                                search, true));
  }
  // Both tables are remembered, since a refusal in one mode must not touch the other kind's table
  // either.
  QStringList before0 = workRows(0, instance()), before1 = workRows(1, instance());

  struct Case {
    const char* name;
    int mode;
    bool single;      // ahss
    int checked;      // checked lines (the first n keys)
    int withResults;  // of them, the first n have result lines
    const char* warehouse;
    bool box5;
    int current;      // index of the current line; -1 none
    QString message;  // empty: the search goes on
  };
  // Two cases fix the order: with result lines and no warehouse, the result lines are named.
  // Others fix the exception: box 5 replaces the warehouse in modes 0 and 1, but mode 3 is refused
  // in spite of it. Blanks count as no warehouse.
  const Case cases[] = {
      {"nothing checked", 0, false, 0, 0, "01", false, -1, QStringLiteral("子件列表没有选中的数据！")},
      {"nothing checked, results", 1, false, 0, 0, "01", false, -1, QStringLiteral("子件列表没有选中的数据！")},
      {"every line has results", 1, false, 2, 2, "01", false, -1, QStringLiteral("数据已发料，不可重复搜索库存！")},
      {"results come before the warehouse", 2, false, 1, 1, "", false, -1,
       QStringLiteral("数据已发料，不可重复搜索库存！")},
      {"transfer without warehouse", 2, false, 2, 0, "", false, -1, issuedesk::ClerkText(issuedesk::kNoIssueWarehouse)},
      {"transfer without warehouse, box 5", 3, false, 2, 0, "", true, -1,
       issuedesk::ClerkText(issuedesk::kNoIssueWarehouse)},
      {"issue with blanks for a warehouse", 0, false, 2, 0, "  ", false, -1,
       issuedesk::ClerkText(issuedesk::kNoIssueWarehouse)},
      {"issue from the lines' warehouses", 0, false, 2, 0, "", true, -1, {}},
      {"outsourced issue from the lines' warehouses", 1, false, 2, 1, "", true, -1, {}},
      {"no current line", 0, true, 2, 0, "01", false, -1, issuedesk::ClerkText(issuedesk::kNoCurrentComponent)},
      {"current line not checked", 1, true, 1, 0, "01", false, 1, issuedesk::ClerkText(issuedesk::kNoCurrentComponent)},
      {"current line has results", 2, true, 2, 1, "01", false, 0, QStringLiteral("数据已发料，不可重复搜索库存！")},
      {"current line without a warehouse", 3, true, 2, 0, "", false, 1,
       issuedesk::ClerkText(issuedesk::kNoIssueWarehouse)},
      {"current line", 3, true, 2, 1, "01", false, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList keys = keysOf(c.mode);
    std::vector<Row> rows;
    // Only checked lines get a row. In the case with one checked line and current index 1, the
    // current key is therefore missing from the list, which counts as no current line.
    for (int i = 0; i < c.checked; ++i) rows.push_back(line(c.mode, keys[i], "4", "0", "4", "0"));
    StockSearchInput in = input(c.mode, components(c.mode, rows), resultsFor(c.mode, keys.mid(0, c.withResults)));
    in.warehouseText = QString::fromLatin1(c.warehouse);
    in.ownWarehouse = c.box5;
    in.currentBodyId = c.current < 0 ? QString() : keys[c.current];
    RecordingSearch search;
    // The script keeps the messages of all cases so far, so each case counts from here.
    const std::size_t shown = script_.calls().size();
    const bool prepared = c.single ? issuedesk::ahss(in, search) : issuedesk::plss(in, search, false);
    if (!c.message.isEmpty()) {
      EXPECT_FALSE(prepared);
      ASSERT_EQ(script_.calls().size(), shown + 1);
      EXPECT_EQ(script_.calls().back().prompt, c.message);
      // 64 is the information icon with a lone OK button. Errors, in the tests further down, come
      // with style 0.
      EXPECT_EQ(script_.calls().back().style, 64);
      EXPECT_TRUE(search.calls.isEmpty());
      EXPECT_EQ(workRows(0, instance()), before0);
      EXPECT_EQ(workRows(1, instance()), before1);
    } else {
      EXPECT_TRUE(prepared);
      EXPECT_EQ(script_.calls().size(), shown);
      EXPECT_EQ(search.calls.size(), 3);
      // ahss writes one row; plss writes the checked lines less those with results, so 2 - 0 = 2
      // and 2 - 1 = 1 in the two issue cases.
      EXPECT_EQ(workRows(c.mode, instance()).size(), c.single ? 1 : c.checked - c.withResults);
      // A search that went through has replaced this instance's rows, so the refusals after it
      // must be measured against the new ones.
      before0 = workRows(0, instance());
      before1 = workRows(1, instance());
    }
  }
}

// The refusals the refer form's commands share reach an English-speaking
// clerk in English.
TEST_F(ReferStockSearchTest, SharedRefusalsComeInTheClerksLanguage) {
  const testsupport::ClerkLanguage english("en-us");
  const QStringList keys = demoKeys(2, 2);
  // Mode 2 is a transfer mode, where the warehouse is required whatever the lines say.
  StockSearchInput in =
      input(2, components(2, {line(2, keys[0], "4", "0", "4", "0"), line(2, keys[1], "4", "0", "4", "0")}));
  RecordingSearch search;
  in.warehouseText = QString();
  EXPECT_FALSE(issuedesk::plss(in, search, false));
  // With the warehouse filled in again, the missing current line is all that is left for ahss to
  // refuse.
  in.warehouseText = QStringLiteral("01");
  in.currentBodyId = QString();
  EXPECT_FALSE(issuedesk::ahss(in, search));
  const std::size_t shown = script_.calls().size();
  // Has to be fatal: with fewer than two messages the unsigned shown - 2 would wrap round to a
  // huge index.
  ASSERT_GE(shown, 2u);
  EXPECT_EQ(script_.calls()[shown - 2].prompt, QStringLiteral("The issue warehouse may not be empty!"));
  EXPECT_EQ(script_.calls()[shown - 1].prompt, QStringLiteral("No component line is selected!"));
  EXPECT_TRUE(search.calls.isEmpty());
}

// The search's own refusals: nothing ticked, and lines already issued.
TEST_F(ReferStockSearchTest, ItsRefusalsComeInTheClerksLanguage) {
  struct Texts {
    const char* language;
    const char16_t* noneTicked;
    const char16_t* issued;
  };
  const Texts languages[] = {
      {"zh-tw", u"子件列表沒有選中的資料！", u"資料已發料，不可重複搜尋庫存！"},
      {"en-us", u"No line of the component list is ticked!",
       u"These lines are already issued: their stock cannot be searched again!"},
  };
  const QStringList keys = demoKeys(1, 1);
  testsupport::ClerkLanguage language;
  for (const Texts& t : languages) {
    SCOPED_TRACE(t.language);
    language.set(t.language);
    RecordingSearch search;
    // Taking zero keys gives an empty result list, so only the empty component list can cause the
    // refusal.
    StockSearchInput none = input(1, components(1, {}), resultsFor(1, keys.mid(0, 0)));
    // A warehouse is given in both inputs to rule out the warehouse message.
    none.warehouseText = QStringLiteral("01");
    EXPECT_FALSE(issuedesk::plss(none, search, false));
    EXPECT_EQ(script_.calls().back().prompt, QString::fromUtf16(t.noneTicked));
    // The only line has a result line, so nothing is left to search for.
    StockSearchInput issued =
        input(1, components(1, {line(1, keys[0], "4", "0", "4", "0")}), resultsFor(1, keys.mid(0, 1)));
    issued.warehouseText = QStringLiteral("01");
    EXPECT_FALSE(issuedesk::plss(issued, search, false));
    EXPECT_EQ(script_.calls().back().prompt, QString::fromUtf16(t.issued));
    EXPECT_TRUE(search.calls.isEmpty());
  }
}

TEST_F(ReferStockSearchTest, KeysAndQuantitiesAreCheckedAndBound) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const QStringList keys = demoKeys(mode, 2);
    RecordingSearch first;
    // The rows of this search are the ones each bad input below must leave in place.
    ASSERT_TRUE(issuedesk::plss(input(mode, components(mode, {line(mode, keys[0], "9", "1", "9", "1")})), first, true));
    const QStringList before = workRows(mode, instance());
    ASSERT_EQ(before, QStringList{keys[0] + ":9:1:9:1"});

    // Blank quantities are nothing to issue, as missing ones are.
    RecordingSearch blank;
    // An empty text and one of blanks both become 0, while the 2 beside them is kept, which gives
    // 0:0:2:0.
    ASSERT_TRUE(issuedesk::plss(input(mode, components(mode, {line(mode, keys[1], "", "  ", "2", "")})), blank, true));
    EXPECT_EQ(workRows(mode, instance()), QStringList{keys[1] + ":0:0:2:0"});
    // The search with blanks replaced the row, so it is written again to match what was remembered
    // in before.
    ASSERT_TRUE(issuedesk::plss(input(mode, components(mode, {line(mode, keys[0], "9", "1", "9", "1")})), first, true));

    // A null key stands for a valid one, so that the quantity is at fault; a null quantity stands
    // for the crafted text.
    struct Bad {
      const char* key;
      const char* quantity;
      const char* mentioned;  // in the description shown
    };
    // Pasted into a statement, this text would end it and then empty the work table; bound or
    // checked as a value it is merely not a number. The comparison with before would show the
    // difference.
    const QString crafted = QStringLiteral("0 where 1=0; delete from %1; --").arg(workTable(mode));
    // The key of twenty nines consists of digits only but exceeds a 64-bit integer, whose largest
    // value has 19 digits. It is refused like a text that is no number.
    const Bad bad[] = {
        {"", "1", "not a whole number"},
        {"12.5", "1", "12.5"},
        {"1' or '1'='1", "1", "not a whole number"},
        {"99999999999999999999", "1", "not a whole number"},
        {nullptr, "abc", "\"abc\""},
        {nullptr, "1,qty_sub=99", "1,qty_sub=99"},
        {nullptr, nullptr, "not a number"},
    };
    for (const Bad& b : bad) {
      const QString quantity = b.quantity ? QString::fromLatin1(b.quantity) : crafted;
      SCOPED_TRACE(quantity.toStdString());
      const QString key = b.key ? QString::fromLatin1(b.key) : keys[1];
      RecordingSearch search;
      const std::size_t shown = script_.calls().size();
      // The good line comes first and the bad one second, with the bad text as qty_sub. If the
      // good line were written before the other was checked, its 5 would replace the 9 and show up
      // below.
      EXPECT_FALSE(issuedesk::plss(input(mode, components(mode, {line(mode, keys[0], "5", "0", "5", "0"),
                                                                 line(mode, key, "5", "0", quantity, "0")})),
                                   search, true));
      // The search runs silently here, yet the error is shown: silent hides the search form, not
      // failures.
      ASSERT_EQ(script_.calls().size(), shown + 1);
      EXPECT_EQ(script_.calls().back().style, 0) << "an error, with its description";
      EXPECT_TRUE(script_.calls().back().prompt.contains(QLatin1String(b.mentioned)))
          << script_.calls().back().prompt.toStdString();
      EXPECT_TRUE(search.calls.isEmpty());
      EXPECT_EQ(workRows(mode, instance()), before);
    }
  }
}

// Fails the first statement, then the second, and so on until a run needs fewer statements than n.
// Every point where the write can break off is reached without the test knowing the statements.
TEST_F(ReferStockSearchTest, AFailingStatementLeavesThePreviousRows) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    const QStringList keys = demoKeys(mode, 3);
    RecordingSearch first;
    ASSERT_TRUE(issuedesk::plss(input(mode, components(mode, {line(mode, keys[0], "9", "1", "9", "1")})), first, true));
    const QStringList before = workRows(mode, instance());
    const listdoc::ListDoc next =
        components(mode, {line(mode, keys[0], "1", "0", "1", "0"), line(mode, keys[1], "2", "0", "2", "0"),
                          line(mode, keys[2], "3", "0", "3", "0")});
    int failures = 0;
    // The bound only keeps the loop from running on if the fault were to fire each time.
    for (int n = 1; n < 50; ++n) {
      SCOPED_TRACE(n);
      RecordingSearch search;
      const std::size_t shown = script_.calls().size();
      // Built before the fault is armed, so that only statements run by plss are counted.
      const StockSearchInput in = input(mode, next);
      auto fault = std::make_unique<db::testing::StatementFault>(n);
      const bool prepared = issuedesk::plss(in, search, true);
      // Read while the fault still exists. It is then removed before the checks, whose own queries
      // must not be hit by it.
      const bool fired = fault->fired();
      const QString failed = fault->failedStatement();
      fault.reset();
      // The fault was never reached, so this run is a plain success: three lines are written and
      // the loop ends.
      if (!fired) {
        EXPECT_TRUE(prepared);
        EXPECT_EQ(workRows(mode, instance()).size(), 3);
        break;
      }
      ++failures;
      EXPECT_FALSE(prepared);
      // The failed write must have closed its transaction, or the connection would carry it into
      // whatever runs next.
      EXPECT_FALSE(conn().InTransaction());
      EXPECT_EQ(workRows(mode, instance()), before) << failed.toStdString();
      EXPECT_TRUE(search.calls.isEmpty());
      ASSERT_EQ(script_.calls().size(), shown + 1);
      EXPECT_EQ(script_.calls().back().prompt, testsupport::failedWriteMessage());
      EXPECT_EQ(script_.calls().back().style, 0);
    }
    // One delete, one copy and three updates make 5, so the run with n = 6 is the first to
    // succeed. Another statement in the write, or another line in next, changes this number.
    EXPECT_EQ(failures, 5) << "the delete, the copy and an update per line each failed once";
  }
}

}  // namespace
}  // namespace issuedesktest
