// The refer object's lists against the demo account, per mode: paging,
// conditions, key lists, and the " 1=2 " condition that runs no query.

#include "host/services/refer/refer_object.h"

#include "common/listdoc/listdoc.h"
#include "platform/com/dictionary.h"
#include "platform/db/recordset.h"
#include "support.h"

#include <gtest/gtest.h>
#include <QSet>

#include <stdexcept>

namespace {

using host::refer::ReferObject;
using listdoc::ListDoc;

// Reads the first field without testing for the end of the set, so the query has to return a row.
// A "select count(*)" without grouping does, even when nothing matches.
long long countOf(db::Connection& c, const QString& text) {
  db::Recordset rs;
  rs.Open(text, c);
  const long long n = rs.Fields(0).Value().toLongLong();
  rs.Close();
  return n;
}

using refertest::column;

// Runs every test once per mode. The base fixture supplies refer_, account_ and info_; expected
// values are read through account_, apart from the object under test.
class ReferModeTest : public refertest::ReferModeFixture {
 protected:
  ReferModeTest() : ReferModeFixture(QStringLiteral("Korvane_test_1")) {}
  // The last three arguments are references that GetDataHead fills in; page is also read, as the
  // page wanted. Taking "all" by value lets the tests pass a plain true or false.
  xml::DomDocument heads(bool all, long pageSize, long& pageCount, long& page, long& records) {
    return refer_->GetDataHead(all, pageSize, pageCount, page, records);
  }
  // Counts straight from the head view, so conditions set on refer_ have no effect on it and it
  // can serve as the expected value.
  long long openHeads() {
    return countOf(account_, QStringLiteral("select count(*) from %1 where iqty > 0").arg(info_.headView));
  }
};

TEST_P(ReferModeTest, HeadPagesCoverEveryOpenHeadOnce) {
  const long long expected = openHeads();
  ASSERT_GT(expected, 5) << "the demo account needs open orders in every mode";
  long pageCount = 0, page = 1, records = 0;
  const xml::DomDocument first = heads(false, 5, pageCount, page, records);
  EXPECT_EQ(records, expected);
  // Rounds up: 11 open heads at 5 a page give (11 + 4) / 5 = 3 pages.
  EXPECT_EQ(pageCount, (expected + 4) / 5);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(ListDoc(first).rowCount(), 5);

  QStringList paged;
  for (long p = 1; p <= pageCount; ++p) {
    // Fresh variables for each round keep the call from overwriting p or the pageCount that bounds
    // the loop.
    long pc = 0, cur = p, rc = 0;
    const xml::DomDocument doc = heads(false, 5, pc, cur, rc);
    EXPECT_EQ(cur, p);
    const int rows = ListDoc(doc).rowCount();
    // The last page holds the remainder: with 11 heads on 3 pages that is 11 - 2 * 5 = 1 row. With
    // 10 heads it is a full 5, not an empty extra page.
    EXPECT_EQ(rows, p < pageCount ? 5 : static_cast<int>(expected - (pageCount - 1) * 5)) << "page " << p;
    paged << column(doc, info_.headKey);
  }
  // With the "all" flag the page size of 5 is ignored and everything comes as one page, even
  // though the page asked for is 0.
  long pc = 0, cur = 0, rc = 0;
  const QStringList everything = column(heads(true, 5, pc, cur, rc), info_.headKey);
  EXPECT_EQ(pc, 1);
  EXPECT_EQ(everything.size(), expected);
  // The lists are compared in order, so the pages must follow the same sort as the full list. The
  // set below then shows that no key comes twice.
  EXPECT_EQ(paged, everything);
  EXPECT_EQ(QSet<QString>(everything.begin(), everything.end()).size(), everything.size());
}

// The page number is corrected in the caller's variable, not just inside the query: 1000 comes
// back as the last page and -3 as 1.
TEST_P(ReferModeTest, PageOutsideTheListIsClamped) {
  long pageCount = 0, page = 1000, records = 0;
  const xml::DomDocument last = heads(false, 5, pageCount, page, records);
  EXPECT_EQ(page, pageCount);
  long pc = 0, cur = pageCount, rc = 0;
  EXPECT_EQ(column(last, info_.headKey), column(heads(false, 5, pc, cur, rc), info_.headKey));
  page = -3;
  heads(false, 5, pageCount, page, records);
  EXPECT_EQ(page, 1);
  // Without a page size every head comes on one page.
  page = 2;
  EXPECT_EQ(ListDoc(heads(false, 0, pageCount, page, records)).rowCount(), records);
  EXPECT_EQ(pageCount, 1);
  EXPECT_EQ(page, 1);
}

TEST_P(ReferModeTest, InitAgainKeepsOneWorkingConnection) {
  // The test needs this copy to share its state with the object's own connection; otherwise the
  // closing done by the second init would not show here.
  const db::Connection first = refer_->conn();
  refer_->init(std::make_shared<testsupport::FakeSystem>(account_), QStringLiteral("Korvane_test_2"));
  EXPECT_EQ(first.State(), 0) << "the first connection is closed";
  long pageCount = 0, page = 1, records = 0;
  heads(false, 5, pageCount, page, records);
  EXPECT_EQ(records, openHeads());
}

TEST_P(ReferModeTest, HeadRowsCarryTheColumnsTheFormReads) {
  long pageCount = 0, page = 1, records = 0;
  const ListDoc doc(heads(false, 3, pageCount, page, records));
  const QStringList columns = doc.columnNames();
  for (const QString& name : {info_.headKey, QStringLiteral("selcol"), QStringLiteral("iqty"), QStringLiteral("yxj")})
    EXPECT_TRUE(columns.contains(name)) << name.toStdString();
  const QStringList modeColumns =
      info_.outsourcing ? QStringList{"iquantity", "ccode", "cinvcode", "cvencode", "cdefine16", "isourcemocode"}
                        : QStringList{"qty", "impqty", "mocode", "moseq", "invname", "define16", "molotcode"};
  for (const QString& name : modeColumns) EXPECT_TRUE(columns.contains(name)) << name.toStdString();
  // The lookups above are case-sensitive, so a column name that kept its capitals from the view
  // would not be found.
  for (const QString& name : columns) EXPECT_EQ(name, name.toLower());
  // The priority is a whole number the clerk fills in: empty on every head.
  EXPECT_EQ(column(doc.document(), QStringLiteral("yxj")), QStringList(3, QStringLiteral("<null>")));
  const QString schema = doc.xml();
  // Cuts the schema from this column's name to its closing tag, so that an int type declared for
  // another column cannot satisfy the check.
  const qsizetype at = schema.indexOf(QStringLiteral("name=\"yxj\""));
  ASSERT_GE(at, 0);
  EXPECT_TRUE(schema.mid(at, schema.indexOf(QStringLiteral("</s:AttributeType>"), at) - at)
                  .contains(QStringLiteral("dt:type=\"int\"")))
      << "yxj is declared a whole number";
}

TEST_P(ReferModeTest, ConditionNarrowsTheHeads) {
  long pageCount = 0, page = 1, records = 0;
  // value(0) gives an empty text when no head came back, so the assertion below reports it instead
  // of an index out of range.
  const QString key = column(heads(false, 1, pageCount, page, records), info_.headKey).value(0);
  ASSERT_FALSE(key.isEmpty());
  refer_->setWhereHead(QStringLiteral(" %1 = %2 ").arg(info_.headKey, key));
  const xml::DomDocument one = heads(false, 10, pageCount, page, records);
  EXPECT_EQ(records, 1);
  EXPECT_EQ(pageCount, 1);
  EXPECT_EQ(column(one, info_.headKey), QStringList{key});

  // The filter dialog's path (all rows) takes WhereAll when it is set.
  refer_->setWhereHead(QString());
  refer_->setWhereAll(QStringLiteral(" %1 = %2 ").arg(info_.headKey, key));
  bool all = true;
  EXPECT_EQ(column(refer_->GetDataHead(all, 10, pageCount, page, records), info_.headKey), QStringList{key});
  // WhereAll is still set here, but a call without the "all" flag must not apply it: every open
  // head is counted again.
  heads(false, 10, pageCount, page, records);
  EXPECT_EQ(records, openHeads());
  refer_->setWhereAll(QString());

  // Complete heads come only with the filter's "all" flag or for a return.
  refer_->setWhereHead(QStringLiteral(" iqty <= 0 "));
  // The condition is added to the mode's own iqty > 0, and no head meets both, hence 0 records.
  // Each of the two flags below lifts the mode's part.
  heads(false, 10, pageCount, page, records);
  EXPECT_EQ(records, 0);
  const long long complete =
      countOf(account_, QStringLiteral("select count(*) from %1 where iqty <= 0").arg(info_.headView));
  ASSERT_GT(complete, 0) << "the demo account needs complete order lines in every mode";
  refer_->setbIsAll(true);
  heads(false, 10, pageCount, page, records);
  EXPECT_EQ(records, complete);
  // Switched off again so that the return flag alone has to bring the complete heads.
  refer_->setbIsAll(false);
  refer_->setIsRed(true);
  heads(false, 10, pageCount, page, records);
  EXPECT_EQ(records, complete);
}

TEST_P(ReferModeTest, ComponentFieldsOfTheFilterHeaderSelectHeadsByTheirLines) {
  // The query button's condition names header fields of both kinds.
  const QString lines =
      info_.outsourcing ? QStringLiteral("om_momaterialsbody_fl") : QStringLiteral("v_mom_moallocate");
  const QString invcode = info_.outsourcing ? QStringLiteral("cinvcode") : QStringLiteral("invcode");
  db::Recordset rs;
  // Takes an item code from a line whose head is open, so at least one head is bound to match
  // further down.
  rs.Open(QStringLiteral("select top 1 l.%1 from %2 l inner join %3 h on h.%4 = l.%4 where h.iqty > 0 order by l.%1")
              .arg(invcode, lines, info_.headView, info_.headKey),
          account_);
  ASSERT_FALSE(rs.Eof());
  const QString code = rs.Fields(0).Value().toString();
  rs.Close();
  // The exists clause counts a head once even if several of its lines carry the item; a plain join
  // would count it once per line.
  const long long expected =
      countOf(account_, QStringLiteral("select count(*) from %1 h where h.iqty > 0 and exists (select 1 from %2 l "
                                       "where l.%3 = h.%3 and l.%4 = '%5')")
                            .arg(info_.headView, lines, info_.headKey, invcode, code));
  ASSERT_GT(expected, 0);
  // The "m_" prefix marks a column of the lines, while the head key without it stays a column of
  // the head. Both kinds have to work within one text.
  refer_->setWhereHead(QStringLiteral(" m_%1 in ('%2') and %3 > 0").arg(invcode, code, info_.headKey));
  long pageCount = 0, page = 1, records = 0;
  heads(false, 1000, pageCount, page, records);
  EXPECT_EQ(records, expected);
  // Guards against a condition that is quietly ignored, which would list every open head.
  EXPECT_LT(records, openHeads());
}

TEST_P(ReferModeTest, NothingConditionRunsNoQuery) {
  refer_->setWhereHead(QStringLiteral(" 1=2 "));
  refer_->setAppendCondition(QStringLiteral(" 1=2 "));
  refer_->conn().Close();  // any query would fail now
  // Starts from 9 so that the zeros checked below must have been written by the call.
  long pageCount = 9, page = 9, records = 9;
  const ListDoc head(heads(false, 5, pageCount, page, records));
  EXPECT_EQ(head.rowCount(), 0);
  // The empty list still carries its columns, although no query ran to supply them.
  EXPECT_TRUE(head.columnNames().contains(info_.headKey));
  EXPECT_EQ(records, 0);
  EXPECT_EQ(pageCount, 0);
  const ListDoc body(refer_->GetDataBody(false));
  EXPECT_EQ(body.rowCount(), 0);
  EXPECT_TRUE(body.columnNames().contains(info_.bodyKey));
  // A real condition does query (and fails on the closed connection).
  refer_->setWhereHead(QString());
  EXPECT_ANY_THROW(heads(false, 5, pageCount, page, records));
}

TEST_P(ReferModeTest, BodiesOfTheNamedHeads) {
  long pageCount = 0, page = 1, records = 0;
  const QStringList keys = column(heads(false, 2, pageCount, page, records), info_.headKey);
  ASSERT_EQ(keys.size(), 2);
  refer_->setAppendCondition(QStringLiteral("'%1','%2'").arg(keys[0], keys[1]));
  const ListDoc body(refer_->GetDataBody(false));
  // The "all" flag is off, so lines whose qty_xy is null or zero are left out of the expected
  // count too. The keys go in bare here, but quoted in the append condition.
  const long long expected =
      countOf(account_, QStringLiteral("select count(*) from %1 where %2 in (%3, %4) and isnull(qty_xy, 0) <> 0")
                            .arg(info_.bodyView, info_.bodyHeadKey, keys[0], keys[1]));
  ASSERT_GT(expected, 0);
  EXPECT_EQ(body.rowCount(), expected);
  for (const QString& k : column(body.document(), info_.bodyHeadKey)) EXPECT_TRUE(keys.contains(k)) << k.toStdString();
  const QStringList columns = body.columnNames();
  for (const char* name : {"selcol", "qty_xy", "qty_xyjs", "qty_cksl", "qty_ckjs", "qty_sub", "js_sub", "kots"})
    EXPECT_TRUE(columns.contains(QString::fromLatin1(name))) << name;
  EXPECT_TRUE(columns.contains(info_.bodyKey));
  const QStringList modeColumns =
      info_.outsourcing
          ? QStringList{"iquantity", "cinvaddcode", "cinvstd", "cdefine22", "cinvdefine16"}
          : QStringList{"qty", "invcode", "opseq", "opdecs", "define37", "invdefine1", "wccode", "wcname"};
  for (const QString& name : modeColumns) EXPECT_TRUE(columns.contains(name)) << name.toStdString();

  // The body filter names the view's columns qualified and upper-cased.
  const QString firstLine = column(body.document(), info_.bodyKey).value(0);
  refer_->setWhereBody(
      QStringLiteral(" (1=1)  AND (%1.%2 = %3)").arg(info_.bodyView.toUpper(), info_.bodyKey.toUpper(), firstLine));
  EXPECT_EQ(column(refer_->GetDataBody(false), info_.bodyKey), QStringList{firstLine});

  // The append condition still names two heads with lines, so the empty result comes from the body
  // filter alone.
  refer_->setWhereBody(QStringLiteral(" 1=2 "));
  EXPECT_EQ(ListDoc(refer_->GetDataBody(false)).rowCount(), 0);
}

TEST_P(ReferModeTest, KeyListIsBoundNeverPasted) {
  // A row id that is no head's matches nothing.
  refer_->setAppendCondition(QStringLiteral("'999999999'"));
  EXPECT_EQ(ListDoc(refer_->GetDataBody(false)).rowCount(), 0);
  // A text that is not a list of quoted row ids is refused, whatever it holds.
  for (const char* text : {"'1') or (1=1", "'1'' or ''1''=''1'", "1", "'1',", "'1' '2'", "'1", "'x'"}) {
    refer_->setAppendCondition(QString::fromLatin1(text));
    // The setter takes any text; the refusal comes only when the body list is asked for.
    EXPECT_THROW(refer_->GetDataBody(false), std::invalid_argument) << text;
  }
}

TEST_P(ReferModeTest, ExitClosesTheConnection) {
  com::Dictionary caller;
  refer_->ExitRefer(caller);
  EXPECT_EQ(refer_->conn().State(), 0);
  long pageCount = 0, page = 1, records = 0;
  // After ExitRefer the object has to answer with a logic_error, so callers can tell a finished
  // refer object by the exception type.
  EXPECT_THROW(heads(false, 5, pageCount, page, records), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReferModeTest, ::testing::Values(0, 1, 2, 3));

TEST(ReferCondition, SelectsNothing) {
  struct Case {
    const char* text;
    bool nothing;
  };
  // Blanks and enclosing parentheses do not matter, but the rest must be exactly 1=2. "11=2"
  // contains that text and still does not count, nor does "1=2 or 1=1", which selects everything.
  // An empty text means no condition, so it is false as well.
  const Case cases[] = {{" 1=2 ", true},  {"1=2", true}, {"( 1 = 2 )", true},   {" (1=2) ", true},
                        {" 1=1 ", false}, {"", false},   {"1=2 or 1=1", false}, {"11=2", false}};
  for (const Case& c : cases) EXPECT_EQ(ReferObject::selectsNothing(QString::fromLatin1(c.text)), c.nothing) << c.text;
}

}  // namespace
