// The filter header's logic without its widgets: the card by mode and boxes,
// the template queries on the demo account, the date box, the issue-warehouse
// box and picker, and the warehouse-inventory checks.

#include "support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/core/host_helper_service.h"
#include "issuedesk/core/refer_filter_header.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace issuedesktest {
namespace {

using issuedesk::WorkingWay;
using listdoc::ListDoc;

// Each call opens a connection of its own. A transaction begun on the returned connection
// therefore covers what goes through it and not the work of another demo() connection.
db::Connection demo() {
  db::Connection conn;
  conn.Open(demoConnectionText());
  return conn;
}

// Reads the first field of each row as text, in the order the query gives. A query without rows
// yields an empty list, so the fixtures take value(0), which is then an empty string instead of an
// index error.
QStringList firstColumn(const db::Connection& conn, const QString& sql) {
  QStringList out;
  db::Recordset rs;
  rs.Open(sql, conn);
  // State is tested before Eof because a statement that returns no rowset leaves the recordset
  // closed, and the cursor properties of a closed recordset can't be read.
  for (; rs.State() == db::adStateOpen && !rs.Eof(); rs.MoveNext()) out << rs.Fields(0).Value().toString();
  return out;
}

// Component rows with one column of inventory codes.
ListDoc componentRows(const QString& invKey, const QStringList& codes) {
  // An ADO rowset in its XML form with a schema and no rows yet. The key replaces %1 as the
  // column's name and is used again as the attribute name on each row, so it must be a valid XML
  // name.
  QString text =
      QStringLiteral(
          "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
          "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
          "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
          "<s:AttributeType name='selcol' rs:number='1' rs:nullable='true'><s:datatype "
          "dt:type='string'/></s:AttributeType>"
          "<s:AttributeType name='%1' rs:number='2' rs:nullable='true'><s:datatype dt:type='string'/></s:AttributeType>"
          "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data/></xml>")
          .arg(invKey);
  ListDoc list = ListDoc::fromXml(text);
  // The new rows must hang under rs:data, where the rowset form keeps its rows. They are appended
  // in the order of the codes, so the first code becomes row 1.
  xml::Node data = list.document().selectSingleNode(QStringLiteral("//rs:data"));
  for (const QString& code : codes) {
    xml::Node row = list.document().createElement(u"z:row");
    // Each row is marked as selected, so the results below depend on the inventory codes alone and
    // not on the selection column.
    row.setAttribute(u"selcol", QStringLiteral("Y"));
    row.setAttribute(invKey, code);
    data.appendChild(row);
  }
  return list;
}

// ------------------------------------------------------------------ card and template

struct CardCase {
  // One row of the decision table: the mode and the four boxes go in, and the card number comes
  // out. The expected text "keep" stands for the card that was passed in.
  int mode;
  WorkingWay boxes;
  const char* expected;
};

// In modes 0 and 1, box 1 gives the first card and box 3 or box 4 beside it moves to the next:
// mode 0 goes from ST10 to ST11, mode 1 from ST13 to ST14. In modes 2 and 3 boxes 3 and 4 change
// nothing, so mode 2 with boxes 1, 3 and 4 is still ST10. Box 2 gives ST12 in modes 0 and 2 and
// ST15 in modes 1 and 3, whatever boxes 3 and 4 say.
TEST(FilterCard, ByModeAndBoxes) {
  const CardCase cases[] = {
      {0, {true, false, false, false}, "ST10"},
      {0, {true, false, true, false}, "ST11"},
      {0, {true, false, false, true}, "ST11"},
      {0, {false, true, false, false}, "ST12"},
      {0, {false, true, true, false}, "ST12"},
      {1, {true, false, false, false}, "ST13"},
      {1, {true, false, true, false}, "ST14"},
      {1, {true, false, false, true}, "ST14"},
      {1, {false, true, false, true}, "ST15"},
      {2, {true, false, false, false}, "ST10"},
      {2, {true, false, true, true}, "ST10"},
      {2, {false, true, false, false}, "ST12"},
      {3, {true, false, false, false}, "ST13"},
      {3, {true, false, false, true}, "ST13"},
      {3, {false, true, false, false}, "ST15"},
      // Neither box 1 nor box 2: the card stays.
      {0, {false, false, true, false}, "keep"},
      {2, {false, false, false, false}, "keep"},
      {7, {true, false, false, false}, "keep"},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " boxes " << c.boxes.box1 << c.boxes.box2 << c.boxes.box3
                                    << c.boxes.box4);
    // The third argument is the current card. As "keep" is no card number in the table, getting it
    // back proves that the function returned its input for an undecided case, such as mode 7.
    EXPECT_EQ(issuedesk::FilterCardOf(c.mode, c.boxes, QStringLiteral("keep")), QString::fromLatin1(c.expected));
  }
}

// The queries serve for their column layout, so each must open on the account, hold no record and
// still carry the named fields.
TEST(FilterTemplate, TheQueriesGiveTheHeaderFieldsAndNoRow) {
  const db::Connection conn = demo();
  struct Expect {
    int mode;
    // A subset of the columns, written in lower case. Further columns in the query do not fail the
    // test.
    QStringList fields;
  };
  const Expect expects[] = {
      {0, {"duedates", "duedatee", "startdates", "startdatee", "m_allocateid", "m_invcode", "m_whcode", "m_demdate"}},
      {2, {"duedates", "m_whname"}},
      {1,
       {"darrivedates", "darrivedatee", "ddates", "ddatee", "dstartdates", "dstartdatee", "m_cinvcode", "m_cwhcode",
        "m_drequireddate"}},
      {3, {"ddates", "m_cwhname"}},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.mode);
    db::Recordset rs;
    rs.Open(issuedesk::FilterTemplateQuery(e.mode), conn);
    // Fatal on purpose: Eof and Fields below need an open recordset.
    ASSERT_EQ(rs.State(), db::adStateOpen);
    EXPECT_TRUE(rs.Eof());
    QSet<QString> names;
    // Field names are folded to lower case, so the spelling of a column in the query may change
    // without breaking this check, but a new expected name must be written in lower case.
    for (int i = 0; i < rs.Fields().Count(); ++i) names.insert(rs.Fields(i).Name().toLower());
    for (const QString& field : e.fields) EXPECT_TRUE(names.contains(field)) << field.toStdString();
  }
  // A mode outside 0 to 3 throws here, unlike FilterCardOf, which answers an unknown mode with the
  // card it was given.
  EXPECT_THROW(issuedesk::FilterTemplateQuery(4), std::invalid_argument);
}

// ------------------------------------------------------------------ date box

TEST(CheckDate, Normalises) {
  // Dashes, dots and slashes may be mixed, since what counts is the digits left without them:
  // eight are a full date, six get the century 20 in front. So 991231 becomes 2099-12-31 and not a
  // date in 1999. The result must exist in the calendar: 29 February passes for 2024 and fails for
  // 2023.
  const struct {
    const char* typed;
    const char* expected;
  } cases[] = {
      {"20240105", "2024-01-05"},
      {"2024-01-05", "2024-01-05"},
      {"2024.01.05", "2024-01-05"},
      {"2024/01/05", "2024-01-05"},
      {"2024/01-05", "2024-01-05"},
      {"240105", "2024-01-05"},
      {"24-01-05", "2024-01-05"},
      {"24.1.05", ""},   // five digits
      {"2024-1-5", ""},  // 202415: read as 2020-24-15
      {"20241305", ""},  // month 13
      {"20230229", ""},
      {"20240229", "2024-02-29"},
      {"991231", "2099-12-31"},
      {"", ""},
      {"2024010", ""},
      {"2024ab05", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An empty answer stands for a refused text and for an empty box alike, so a caller that must
    // tell them apart has to look at the typed text as well.
    EXPECT_EQ(issuedesk::CheckDate(QString::fromLatin1(c.typed)), QString::fromLatin1(c.expected));
  }
}

// ------------------------------------------------------------------ warehouse picker and box

TEST(WarehousePicker, TheDataRightListStaysInside) {
  // An empty rights text means no limit, so the query has no where clause at all.
  EXPECT_EQ(issuedesk::WarehousePickerSql(QString()),
            QStringLiteral(" select cwhcode, cwhname from Warehouse order by cwhcode"));
  // The rights text goes into the In list as it is and must already be a list of quoted codes. The
  // brackets hold the OR together, so a further condition joined with and would apply to both of
  // its sides.
  EXPECT_EQ(issuedesk::WarehousePickerSql(QStringLiteral("'01','03'")),
            QStringLiteral(" select cwhcode, cwhname from Warehouse where (cWhCode In ('01','03') OR "
                           "ISNULL(cWhCode,N'') = N'') order by cwhcode"));
}

// Extra warehouses inside a transaction that is rolled back: codes with
// letters and quotes the demo does not have.
class WarehouseBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The transaction has to begin before the inserts, otherwise the rollback in TearDown would
    // not remove the two warehouses.
    conn_ = demo();
    conn_.BeginTrans();
    conn_.Execute(QStringLiteral("insert into Warehouse (cWhCode, cWhName) values (N'ab1', N'Alpha库')"));
    // The doubled quotes are SQL escapes: the stored code is q'1 and the stored name O'Neil库.
    conn_.Execute(QStringLiteral("insert into Warehouse (cWhCode, cWhName) values (N'q''1', N'O''Neil库')"));
    const QStringList codes = firstColumn(conn_, QStringLiteral("select cWhCode from Warehouse where cWhCode = '01'"));
    // The tests rely on exactly one warehouse 01. Its name is then read from the account, so they
    // do not depend on how the account spells it.
    ASSERT_EQ(codes, QStringList{QStringLiteral("01")});
    firstName_ = firstColumn(conn_, QStringLiteral("select cWhName from Warehouse where cWhCode = '01'")).value(0);
  }
  // GoogleTest runs TearDown even when a fatal assertion ends SetUp, so the inserts are rolled
  // back in that case too.
  void TearDown() override { conn_.RollbackTrans(); }

  // Asks through conn_, because the two added warehouses are uncommitted and belong to that
  // connection's transaction. Leaving auth out means no limit by rights.
  issuedesk::WarehouseEntry check(const QString& typed, const QString& auth = QString()) {
    return issuedesk::CheckWarehouseEntry(conn_, typed, auth);
  }

  db::Connection conn_;
  QString firstName_;  // the name of warehouse 01
};

// A part may be a code or a name in any case, with blanks around it, and the answer uses the
// stored spelling: AB1 comes back as ab1 with the name Alpha库.
TEST_F(WarehouseBoxTest, NamesAndCodesInAnyCase) {
  const struct {
    QString typed;
    // Names are listed once per warehouse while the codes keep one entry per typed part. Typing 01
    // and then the name of 01 gives one name but the codes 01 and 01.
    QString names;
    QStringList codes;
    // The accepted codes as SQL text literals joined by commas, with inner quotes doubled, so the
    // code q'1 is written N'q''1'.
    QString sCkck;
  } cases[] = {
      {firstName_, firstName_, {"01"}, "N'01'"},
      {"01", firstName_, {"01"}, "N'01'"},
      {" 01 ", firstName_, {"01"}, "N'01'"},
      {"AB1", "Alpha库", {"ab1"}, "N'ab1'"},
      {"alpha库", "Alpha库", {"ab1"}, "N'ab1'"},
      {"01,AB1", firstName_ + ",Alpha库", {"01", "ab1"}, "N'01',N'ab1'"},
      {"01," + firstName_, firstName_, {"01", "01"}, "N'01',N'01'"},
      {"q'1", "O'Neil库", {"q'1"}, "N'q''1'"},
      {"o'neil库", "O'Neil库", {"q'1"}, "N'q''1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const issuedesk::WarehouseEntry entry = check(c.typed);
    EXPECT_TRUE(entry.accepted);
    EXPECT_EQ(entry.names, c.names);
    EXPECT_EQ(entry.codes, c.codes);
    EXPECT_EQ(entry.sCkck, c.sCkck);
    // The round trip matters because sCkck is the form that is kept: reading it back must give the
    // same codes, with repeats and quotes intact.
    EXPECT_EQ(issuedesk::CkckCodes(entry.sCkck), c.codes);
  }
}

// An empty part between two commas counts as unknown, and so does the mere beginning of a name,
// such as Alpha for Alpha库. The text with quotes is compared as a value and matches no warehouse.
TEST_F(WarehouseBoxTest, UnknownPartsRefuseTheWholeEntry) {
  for (const QString& typed : {QStringLiteral("zz"), QStringLiteral("01,zz"), QStringLiteral("01,,ab1"),
                               QStringLiteral("x' or '1'='1"), QStringLiteral("Alpha")}) {
    SCOPED_TRACE(typed.toStdString());
    const issuedesk::WarehouseEntry entry = check(typed);
    EXPECT_FALSE(entry.accepted);
    // There is no partial result: for "01,zz" the valid 01 is dropped as well.
    EXPECT_TRUE(entry.codes.isEmpty());
    EXPECT_TRUE(entry.sCkck.isEmpty());
  }
}

TEST_F(WarehouseBoxTest, DataRightsLimitTheEntry) {
  // Warehouse ab1 exists in this transaction, so the refusal can come from the rights alone.
  EXPECT_FALSE(check(QStringLiteral("ab1"), QStringLiteral("'01'")).accepted);
  EXPECT_TRUE(check(QStringLiteral("01"), QStringLiteral("'01'")).accepted);
  // The rights hold codes, yet a typed name is measured against them too: Alpha库 is found as ab1,
  // which is in the list.
  EXPECT_TRUE(check(QStringLiteral("Alpha库"), QStringLiteral("'01','ab1'")).accepted);
}

// A refused entry names its first refused part and tells a warehouse outside
// the rights from one that does not exist.
TEST_F(WarehouseBoxTest, ARefusalTellsAWarehouseWithoutRightFromAMissingOne) {
  // Parts are judged from left to right and the first failure decides. With rights to 01, "01,
  // alpha库 ,zz" stops at alpha库, which exists as ab1, so withoutRight is true. "01,zz,ab1" stops
  // at zz, which does not exist, so withoutRight is false although ab1 would fail by rights.
  const struct {
    QString typed;
    QString auth;
    QString refusedPart;
    bool withoutRight;
  } cases[] = {
      {"ab1", "'01'", "ab1", true},       {"01, alpha库 ,zz", "'01'", "alpha库", true},
      {"01,zz,ab1", "'01'", "zz", false}, {"zz", "", "zz", false},
      {"01,,ab1", "'01'", "", false},     {"x' or '1'='1", "'01'", "x' or '1'='1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const issuedesk::WarehouseEntry entry = check(c.typed, c.auth);
    EXPECT_FALSE(entry.accepted);
    // The part comes back as typed, without the blanks around it. It can be empty in a refused
    // entry, as for "01,,ab1", so accepted is the flag to test and not this text.
    EXPECT_EQ(entry.refusedPart, c.refusedPart);
    EXPECT_EQ(entry.withoutRight, c.withoutRight);
  }
}

TEST_F(WarehouseBoxTest, TheBoxAndTheCodesMoveTogether) {
  QString box = QStringLiteral("ab1");
  QString sCkck;
  // The box is both the typed text and the output. The check returns its result by value before
  // TakeWarehouseEntry writes to the box.
  issuedesk::TakeWarehouseEntry(check(box), QString(), box, sCkck);
  EXPECT_EQ(box, QStringLiteral("Alpha库"));
  EXPECT_EQ(sCkck, QStringLiteral("N'ab1'"));

  // A refused second part brings the old text back and keeps the old codes.
  const QString old = box;
  box = QStringLiteral("01,zz");
  // The first part, 01, is valid here, so this also shows that neither the box nor the codes take
  // over half of an entry.
  issuedesk::TakeWarehouseEntry(check(box), old, box, sCkck);
  EXPECT_EQ(box, old);
  EXPECT_EQ(sCkck, QStringLiteral("N'ab1'"));

  // An emptied box empties the codes.
  box = QStringLiteral("  ");
  // A blank entry is accepted with no codes, which is how the warehouse limit is cleared. Refusing
  // it would bring the old name back.
  const issuedesk::WarehouseEntry emptied = check(box);
  EXPECT_TRUE(emptied.accepted);
  issuedesk::TakeWarehouseEntry(emptied, old, box, sCkck);
  // The box keeps the blanks as typed; what counts as empty is the code list.
  EXPECT_EQ(box, QStringLiteral("  "));
  EXPECT_EQ(sCkck, QString());
}

TEST(WarehouseRights, ALimitedClerkChoosesAmongHisWarehouses) {
  QString error;
  const auto clerk = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("clerk"), QStringLiteral("clerk"),
                                              QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(clerk, nullptr) << error.toStdString();
  const QString rights = issuedesk::WarehouseRights(*clerk);
  // An empty text would mean an unlimited user, so the clerk's limit must be present before the
  // queries below say anything about it.
  ASSERT_FALSE(rights.isEmpty());
  const db::Connection conn = demo();
  // The clerk writes to 01 and 02 only (05 he may only read).
  EXPECT_EQ(firstColumn(conn, issuedesk::WarehousePickerSql(rights)), (QStringList{"01", "02"}));
  EXPECT_TRUE(issuedesk::CheckWarehouseEntry(conn, QStringLiteral("02"), rights).accepted);
  // The first part is within the rights and the second is not. As 05 exists, the refusal is
  // reported as a missing right and not as an unknown warehouse.
  const issuedesk::WarehouseEntry readOnly = issuedesk::CheckWarehouseEntry(conn, QStringLiteral("02,05"), rights);
  EXPECT_FALSE(readOnly.accepted);
  EXPECT_TRUE(readOnly.withoutRight);
  EXPECT_EQ(readOnly.refusedPart, QStringLiteral("05"));
  const auto demoUser = logIn();
  ASSERT_NE(demoUser, nullptr);
  // The other login has no limit, which is written as an empty text. The same warehouse 05 then
  // passes.
  EXPECT_EQ(issuedesk::WarehouseRights(*demoUser), QString());
  EXPECT_TRUE(issuedesk::CheckWarehouseEntry(conn, QStringLiteral("05"), QString()).accepted);
}

// The reader takes literals with or without the N prefix, in either case, and blanks around them.
// It undoes doubled quotes, so n'a''b' gives a'b, and an empty literal is a code of its own and
// not skipped.
TEST(CkckCodes, ReadsTheAcceptedList) {
  EXPECT_EQ(issuedesk::CkckCodes(QString()), QStringList());
  EXPECT_EQ(issuedesk::CkckCodes(QStringLiteral("  ")), QStringList());
  EXPECT_EQ(issuedesk::CkckCodes(QStringLiteral("'01','03'")), (QStringList{"01", "03"}));
  EXPECT_EQ(issuedesk::CkckCodes(QStringLiteral(" N'01' , n'a''b','' ")), (QStringList{"01", "a'b", ""}));
  // In order: no quotes, an unclosed literal, a missing comma, a trailing comma, an undoubled
  // inner quote and a leading comma. Each throws, so a damaged list can't pass as a shorter one.
  for (const char* bad : {"01", "N'01", "N'01' N'02'", "N'01',", "'a'b'", ",N'01'"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(issuedesk::CkckCodes(QString::fromLatin1(bad)), std::invalid_argument);
  }
}

// ------------------------------------------------------------------ warehouse-inventory checks

class ChkInvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = demo();
    // A warehouse, an item it lists and an item of the archive it does not.
    warehouse_ = firstColumn(conn_, QStringLiteral("select min(cWhCode) from WhInvContrapose")).value(0);
    // The query uses min(), which gives one row with null even when the table is empty. That null
    // reads as an empty text, so the test is for an empty string and not for an empty list.
    ASSERT_FALSE(warehouse_.isEmpty());
    allowed_ = firstColumn(conn_, QStringLiteral("select min(cInvCode) from WhInvContrapose where cWhCode = '") +
                                      warehouse_ + QLatin1Char('\''))
                   .value(0);
    // This item exists in the archive but is not listed for warehouse_. It may still be listed for
    // another warehouse, so tests using it must pass just warehouse_ as accepted.
    notAllowed_ = firstColumn(conn_, QStringLiteral("select min(cInvCode) from Inventory where cInvCode not in "
                                                    "(select cInvCode from WhInvContrapose where cWhCode = '") +
                                         warehouse_ + QStringLiteral("')"))
                      .value(0);
    ASSERT_FALSE(allowed_.isEmpty());
    ASSERT_FALSE(notAllowed_.isEmpty());
  }

  db::Connection conn_;
  QString warehouse_, allowed_, notAllowed_;
};

TEST_F(ChkInvTest, NamesTheItemsNoAcceptedWarehouseLists) {
  const QString sCkck = QStringLiteral("N'") + warehouse_ + QLatin1Char('\'');
  // Five rows lead to one answer. The listed item is fine both times, the unknown item is left out
  // although its quote must not break the query, and the unlisted item is named once even though
  // it also occurs in lower case.
  const ListDoc rows = componentRows(QStringLiteral("invcode"), {allowed_, notAllowed_, QStringLiteral("no such item'"),
                                                                 notAllowed_.toLower(), allowed_});
  EXPECT_EQ(issuedesk::ChkInvCodes(conn_, rows, QStringLiteral("invcode"), sCkck), QStringList{notAllowed_});
  // The inventory column of outsourcing rows.
  const ListDoc outsourcing = componentRows(QStringLiteral("cinvcode"), {notAllowed_});
  EXPECT_EQ(issuedesk::ChkInvCodes(conn_, outsourcing, QStringLiteral("cinvcode"), sCkck), QStringList{notAllowed_});
  // The key has to be the column the rows really carry. With the other key no code is found, and
  // the answer is an empty list instead of an error.
  EXPECT_EQ(issuedesk::ChkInvCodes(conn_, outsourcing, QStringLiteral("invcode"), sCkck), QStringList());
}

TEST_F(ChkInvTest, WithoutAcceptedWarehousesEveryKnownItemIsNamed) {
  const ListDoc rows =
      componentRows(QStringLiteral("invcode"), {allowed_, QStringLiteral("no such item"), notAllowed_});
  // With no accepted warehouse there is no list an item could stand in, so even allowed_ is named.
  // The unknown code is still left out because the archive does not hold it.
  EXPECT_EQ(issuedesk::ChkInvCodes(conn_, rows, QStringLiteral("invcode"), QString()),
            (QStringList{allowed_, notAllowed_}));
}

// The item to be named comes after 1200 unknown codes, so it falls in the last part. Losing the
// remainder when the rows are split would make the answer empty.
TEST_F(ChkInvTest, ManyRowsAreAskedInParts) {
  QStringList codes;
  for (int i = 0; i < 1200; ++i) codes << QStringLiteral("nothing%1").arg(i);
  codes << notAllowed_;
  const ListDoc rows = componentRows(QStringLiteral("invcode"), codes);
  EXPECT_EQ(issuedesk::ChkInvCodes(conn_, rows, QStringLiteral("invcode"),
                                   QStringLiteral("N'") + warehouse_ + QLatin1Char('\'')),
            QStringList{notAllowed_});
}

TEST(ChkInv, QuestionAndRowsToUncheck) {
  // The question comes in the clerk's language, the codes joined by commas.
  struct Case {
    const char* language;
    const char16_t* question;
  };
  for (const Case& c : {Case{"zh-cn", u"存货A1,B2在仓库存货对照表中不存在,是否继续?"},
                        Case{"en-us", u"The item A1,B2 is not in the warehouse's item list. Continue?"},
                        Case{"zh-tw", u"存貨A1,B2在倉庫存貨對照表中不存在，是否繼續？"}}) {
    SCOPED_TRACE(c.language);
    // The language is set on the shared default helper and outlives this test, which is why it is
    // set to zh-cn again after the loop.
    host::defaultHostHelper().setLanguageRegion(QLatin1String(c.language));
    EXPECT_EQ(issuedesk::ChkInvQuestion({QStringLiteral("A1"), QStringLiteral("B2")}), QString::fromUtf16(c.question));
  }
  host::defaultHostHelper().setLanguageRegion(QStringLiteral("zh-cn"));
  const ListDoc rows = componentRows(QStringLiteral("invcode"), {"A1", "b2", "C3", "a1"});
  // Row numbers count from 1 and codes match in any case: a1 finds rows 1 and 4, B2 finds row 2,
  // and C3 in row 3 stays checked.
  EXPECT_EQ(
      issuedesk::ChkInvRowsToUncheck(rows, QStringLiteral("invcode"), {QStringLiteral("a1"), QStringLiteral("B2")}),
      (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(issuedesk::ChkInvRowsToUncheck(rows, QStringLiteral("invcode"), {}).empty());
}

TEST(ChkWareInv, ReadsTheAccountOption) {
  db::Connection conn = demo();
  // The option belongs to the whole account, so the changes and the deletion below are made in a
  // transaction and rolled back at the end.
  conn.BeginTrans();
  const QString update =
      QStringLiteral("update accinformation set cValue = N'%1' where cSysID = 'st' and cCaption = N'检查仓库存货关系'");
  // The script must be declared before the object that installs it. Locals are destroyed in
  // reverse order, so the installed services go before the script they refer to.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  script.setAcknowledgeOkOnly(true);

  conn.Execute(update.arg(QStringLiteral("true")));
  EXPECT_TRUE(issuedesk::ChkWareInv(conn));
  // The stored words true and False are both understood, so letter case does not matter, and
  // neither brings up a message.
  conn.Execute(update.arg(QStringLiteral("False")));
  EXPECT_FALSE(issuedesk::ChkWareInv(conn));
  EXPECT_TRUE(script.messages().isEmpty());

  // A value that is no truth value counts as switched off, and the user is told by one message.
  conn.Execute(update.arg(QStringLiteral("perhaps")));
  EXPECT_FALSE(issuedesk::ChkWareInv(conn));
  ASSERT_EQ(script.messages().size(), 1);

  conn.Execute(QStringLiteral("delete from accinformation where cSysID = 'st' and cCaption = N'检查仓库存货关系'"));
  // A missing option also counts as switched off. It adds a second message, which carries the text
  // EOF because the lookup found no record.
  EXPECT_FALSE(issuedesk::ChkWareInv(conn));
  ASSERT_EQ(script.messages().size(), 2);
  EXPECT_TRUE(script.messages().at(1).contains(QStringLiteral("EOF")));
  const auto boxes = script.calls(ui::ScriptedUi::Call::MsgBox);
  // Style 0 is the message box with just an OK button, so these messages inform and ask for no
  // decision.
  for (const auto& box : boxes) EXPECT_EQ(box.style, 0);
  conn.RollbackTrans();
  EXPECT_TRUE(script.faults().isEmpty());
}

}  // namespace
}  // namespace issuedesktest
