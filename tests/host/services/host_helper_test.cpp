// The host helper: texts in the login's language, list-document conversions,
// rounding and formats, null conversion, GUIDs, the process-wide instance.

#include "env_fixture.h"

#include "host/services/core/host_helper_service.h"
#include "host/services/core/text_service.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

using host::HostHelperService;

// Texts; a missing one is logged in a temporary data folder.
class HostHelperTexts : public hosttest::TempFolders {};

// One helper is read under three languages in turn, which shows that the language is looked up at
// each GetString call and not fixed by the constructor.
TEST_F(HostHelperTexts, FollowTheLanguageRegionSetAfterConstruction) {
  // A table line is a key, a tab and the text. K.Cn stands in the zh table alone, so asking for it
  // under en-us below has to fall back to the simplified text.
  const host::TableTextService texts(host::parseTextTable("K.Caption\t库存管理\nK.Cn\t只有简体\n", "zh"),
                                     host::parseTextTable("K.Caption\t庫存管理\n", "tw"),
                                     host::parseTextTable("K.Caption\tInventory Management\n", "en"));
  // The helper is given the address of the tables, so texts is declared before it and outlives it.
  HostHelperService helper(QStringLiteral("en-us"), &texts);
  EXPECT_EQ(helper.languageRegion(), QStringLiteral("en-us"));
  EXPECT_EQ(helper.GetString(QStringLiteral("K.Caption")), QStringLiteral("Inventory Management"));
  EXPECT_EQ(helper.GetString(QStringLiteral("K.Cn")), QStringLiteral("只有简体"));
  helper.setLanguageRegion(QStringLiteral("zh-TW"));
  EXPECT_EQ(helper.GetString(QStringLiteral("K.Caption")), QStringLiteral("庫存管理"));
  helper.setLanguageRegion(QStringLiteral("zh-cn"));
  EXPECT_EQ(helper.GetString(QStringLiteral("K.Caption")), QStringLiteral("库存管理"));
}

// No tables are passed here, so the text has to come from the ones the helper uses by default. The
// caption tests of the message boxes expect this same text under zh-tw.
TEST_F(HostHelperTexts, TheDefaultHelperReadsTheBuiltInTables) {
  HostHelperService helper(QStringLiteral("zh-tw"));
  EXPECT_EQ(helper.GetString(QStringLiteral("Vela.ST.QsKCGLSQL.frmvaliddate.01175")), QStringLiteral("庫存管理"));
}

// A table with nulls, an empty text, Chinese text and a quote, in a
// temporary database.
class ConversionTest : public hosttest::TempFolders {
 protected:
  // The base check runs first because the database file is created inside the temporary folder.
  void SetUp() override {
    TempFolders::SetUp();
    connection_.Open(QStringLiteral("sqlite:") + path() + QStringLiteral("/account.db;mode=create"));
    // The rows differ where a conversion could blur them: row 2 has nulls where row 3 has an empty
    // text and a zero, and row 4 holds quotes and markup characters that XML must escape. The
    // doubled quote in O''Brien is SQL escaping, so the stored name has one.
    connection_.Execute(
        QStringLiteral("CREATE TABLE inv (id INTEGER PRIMARY KEY, code nvarchar(20) NOT NULL, name nvarchar(40), "
                       "qty decimal(18,4), d datetime);"
                       "INSERT INTO inv VALUES (1, 'A01', '螺栓 M8×20', 12.5, '2024-03-05 08:30:00');"
                       "INSERT INTO inv VALUES (2, 'A02', NULL, NULL, NULL);"
                       "INSERT INTO inv VALUES (3, 'B01', '', 0, '2024-02-29 00:00:00');"
                       "INSERT INTO inv VALUES (4, 'B02', '垫圈 \"特\" O''Brien <&>', -3.25, NULL);"));
  }

  // The condition is spliced in before the ORDER BY, and an empty one selects the whole table.
  // Sorting by id fixes the order, so the tests can address rows by index. The batch lock lets
  // edits wait until UpdateBatch.
  db::Recordset open(const QString& where = QString()) {
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM inv ") + where + QStringLiteral(" ORDER BY id"), connection_,
            db::adOpenStatic, db::adLockBatchOptimistic);
    return rs;
  }

  // Every field of every visible row, nulls as invalid QVariants.
  static std::vector<QVariantList> rowsOf(db::Recordset& rs) {
    std::vector<QVariantList> rows;
    // With no rows there is nothing to move to, so MoveFirst is not called. Otherwise the walk
    // starts at the first row wherever the cursor stood and leaves it at Eof, so a caller that
    // needs a current row must move again.
    if (rs.RecordCount() == 0) return rows;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      QVariantList row;
      for (int i = 0; i < rs.Fields().Count(); ++i) row << rs.Fields(i).Value();
      rows.push_back(row);
    }
    return rows;
  }

  HostHelperService helper_;
  // Members of this class are destroyed before those of the base, so the connection goes before
  // the temporary folder that holds its file.
  db::Connection connection_;
};

// The source goes to a document and back twice, once directly and once through its XML text, and
// is compared with the copy by field name, field type and value.
TEST_F(ConversionTest, RecordsetToDocumentAndBackKeepsNullsChineseTextAndTypes) {
  db::Recordset source = open();
  const xml::DomDocument doc = helper_.RecordsetToDom(source);

  // A list document: one z:row per record under rs:data, nulls as absent attributes.
  const xml::NodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
  ASSERT_EQ(rows.length(), 4);
  EXPECT_EQ(rows.item(0).getAttribute("name"), std::optional<QString>(QStringLiteral("螺栓 M8×20")));
  EXPECT_FALSE(rows.item(1).hasAttribute("name"));
  // An empty text is an attribute that is present with no content, while the null in the row
  // before has no attribute. This difference is what lets the way back tell the two apart.
  EXPECT_EQ(rows.item(2).getAttribute("name"), std::optional<QString>(QString()));

  // Through the text as well, as documents travel between components.
  xml::DomDocument reloaded;
  ASSERT_TRUE(reloaded.loadXML(doc.xml()));
  for (const xml::DomDocument& d : {doc, reloaded}) {
    db::Recordset copy = helper_.DomToRecordset(d);
    // A recordset made from a document is detached: it has no connection until one is set.
    EXPECT_EQ(copy.ActiveConnection(), nullptr);
    ASSERT_EQ(copy.Fields().Count(), source.Fields().Count());
    for (int i = 0; i < copy.Fields().Count(); ++i) {
      EXPECT_EQ(copy.Fields(i).Name(), source.Fields(i).Name());
      EXPECT_EQ(copy.Fields(i).Type(), source.Fields(i).Type());
    }
    // The source is read again on each turn, which works because rowsOf goes back to the first row
    // itself.
    const std::vector<QVariantList> expected = rowsOf(source);
    const std::vector<QVariantList> got = rowsOf(copy);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t r = 0; r < got.size(); ++r) {
      for (int c = 0; c < got[r].size(); ++c) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
        // Nullness is compared on its own because Qt holds a null QString equal to an empty one,
        // so the value comparison alone could miss a null that came back as an empty text.
        EXPECT_EQ(got[r][c].isNull(), expected[r][c].isNull());
        EXPECT_EQ(got[r][c], expected[r][c]);
      }
    }
  }
}

// An edited recordset: row 1 renamed and its quantity made null, row 2
// deleted, a row 5 added.
void editRows(db::Recordset& rs) {
  // The caller's recordset must hold at least two rows, as the edits go by position: the first row
  // is changed, the next one deleted.
  rs.MoveFirst();
  rs.Fields(QStringLiteral("name")).setValue(QStringLiteral("六角螺栓"));
  // An invalid QVariant writes a null.
  rs.Fields(QStringLiteral("qty")).setValue(QVariant());
  rs.MoveNext();
  rs.Delete();
  // The new row names three of the five columns, so qty and d stay null in it.
  rs.AddNew({QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name")},
            {5, QStringLiteral("C01"), QStringLiteral("新物料")});
}

// RecordsetToListDom writes pending changes as changes, so a recordset read from its document
// still knows what was inserted, deleted and updated, and can save it later.
TEST_F(ConversionTest, TheListFormCarriesEditsToTheNextRecordset) {
  db::Recordset source = open();
  // The round trip detaches the recordset, so the edits cannot reach the database before a
  // connection is set further down.
  db::Recordset rs = helper_.DomToRecordset(helper_.RecordsetToDom(source));
  editRows(rs);

  const xml::DomDocument pending = helper_.RecordsetToListDom(rs);
  EXPECT_EQ(pending.selectNodes(QStringLiteral("//rs:insert/z:row")).length(), 1);
  EXPECT_EQ(pending.selectNodes(QStringLiteral("//rs:delete/z:row")).length(), 1);
  EXPECT_EQ(pending.selectNodes(QStringLiteral("//rs:update")).length(), 1);
  db::Recordset again = helper_.DomToRecordset(pending);
  again.MoveFirst();
  // The status and the original value both survive the document: the first row is still marked as
  // modified and remembers its name from before the edit.
  EXPECT_EQ(again.Status(), db::adRecModified);
  EXPECT_EQ(again.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("六角螺栓"));
  EXPECT_EQ(again.Fields(QStringLiteral("name")).OriginalValue().toString(), QStringLiteral("螺栓 M8×20"));
  again.MoveLast();
  EXPECT_EQ(again.Status(), db::adRecNew);
  EXPECT_EQ(again.Fields(QStringLiteral("name")).Value().toString(), QStringLiteral("新物料"));
  EXPECT_TRUE(again.Fields(QStringLiteral("qty")).Value().isNull());

  // Given a connection, the detached copy writes its changes.
  again.setActiveConnection(connection_);
  again.UpdateBatch();
  // A new select shows what the database holds, not what the batch recordset remembers.
  db::Recordset after = open();
  const std::vector<QVariantList> rows = rowsOf(after);
  // Four rows less the deleted id 2 plus the new id 5 are four again, now with ids 1, 3, 4 and 5.
  // So index 1 is id 3 and index 3 is the new row.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][2].toString(), QStringLiteral("六角螺栓"));
  EXPECT_EQ(rows[1][0].toInt(), 3);
  EXPECT_EQ(rows[3][2].toString(), QStringLiteral("新物料"));
}

// RecordsetToDom gets the same edits as the list form above but writes the outcome and not the
// changes: the deleted row is gone, and the others are plain rows.
TEST_F(ConversionTest, TheDocumentHoldsTheRowsAsTheyNowStandAsPlainRows) {
  db::Recordset source = open();
  db::Recordset rs = helper_.DomToRecordset(helper_.RecordsetToDom(source));
  editRows(rs);

  const xml::DomDocument doc = helper_.RecordsetToDom(rs);
  for (const char* wrapper : {"//rs:insert", "//rs:update", "//rs:delete", "//rs:original"}) {
    SCOPED_TRACE(wrapper);
    EXPECT_EQ(doc.selectNodes(QString::fromUtf8(wrapper)).length(), 0);
  }
  // Every row once, directly under rs:data, in the recordset's order: what
  // "//z:row" finds is what the recordset now holds.
  const xml::NodeList rows = doc.selectNodes(QStringLiteral("//z:row"));
  ASSERT_EQ(rows.length(), 4);
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/z:row")).length(), 4);
  // An absent qty stands for null. Row 1 lost its quantity in the edit and row 5 was never given
  // one, while row 3 has an attribute because its 0 is a value.
  const struct {
    const char* id;
    const char* code;
    std::optional<QString> name;
    bool hasQty;
  } expected[] = {{"1", "A01", QStringLiteral("六角螺栓"), false},
                  {"3", "B01", QString(), true},
                  {"4", "B02", QStringLiteral("垫圈 \"特\" O'Brien <&>"), true},
                  {"5", "C01", QStringLiteral("新物料"), false}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.item(i).getAttribute("id"), std::optional<QString>(QString::fromUtf8(expected[i].id)));
    EXPECT_EQ(rows.item(i).getAttribute("code"), std::optional<QString>(QString::fromUtf8(expected[i].code)));
    EXPECT_EQ(rows.item(i).getAttribute("name"), expected[i].name);
    EXPECT_EQ(rows.item(i).hasAttribute("qty"), expected[i].hasQty);
  }
  // Unchanged columns of the edited row keep their values.
  EXPECT_TRUE(rows.item(0).hasAttribute("d"));

  // A recordset opened from it has no pending change: nothing to write.
  db::Recordset plain = helper_.DomToRecordset(doc);
  EXPECT_EQ(plain.RecordCount(), 4);
  for (plain.MoveFirst(); !plain.Eof(); plain.MoveNext()) EXPECT_EQ(plain.Status(), db::adRecUnmodified);
}

// The text follows the value and not the column's declared scale: 12.5 in a decimal(18,4) stays
// "12.5". A time of midnight is dropped, so the first date is "2024-03-05", while 08:30:05 is
// kept.
TEST_F(ConversionTest, FieldTextGivesTheValueAsTextAndNullAsEmpty) {
  connection_.Execute(QStringLiteral(
      "CREATE TABLE kinds (id INTEGER PRIMARY KEY, t nvarchar(20), n decimal(18,4), i int, d datetime, b bit);"
      "INSERT INTO kinds VALUES (1, '1,000', 12.5, 7, '2024-03-05 00:00:00', 1);"
      "INSERT INTO kinds VALUES (2, NULL, NULL, NULL, NULL, NULL);"
      "INSERT INTO kinds VALUES (3, '', -0.125, 0, '2024-02-29 08:30:05', 0);"));
  db::Recordset rs;
  rs.Open(QStringLiteral("SELECT t, n, i, d FROM kinds ORDER BY id"), connection_);
  // Null and the empty text both come out as "", so FieldText cannot tell them apart.
  const char* expected[3][4] = {
      {"1,000", "12.5", "7", "2024-03-05"}, {"", "", "", ""}, {"", "-0.125", "0", "2024-02-29 08:30:05"}};
  int r = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++r) {
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
      EXPECT_EQ(helper_.FieldText(rs.Fields(c)), QString::fromUtf8(expected[r][c]));
    }
  }
  // The count proves that the loop visited the three rows; with no rows the checks inside it would
  // pass without running.
  EXPECT_EQ(r, 3);
}

// The condition 1 = 0 selects no rows but still yields the columns. The document must describe
// them apart from the rows, or the recordset read from it could not take a new one.
TEST_F(ConversionTest, AnEmptyRecordsetKeepsItsColumnsAndTakesNewRows) {
  db::Recordset empty = open(QStringLiteral("WHERE 1 = 0"));
  db::Recordset rs = helper_.DomToRecordset(helper_.RecordsetToDom(empty));
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.Fields().Count(), 5);
  rs.AddNew({QStringLiteral("id"), QStringLiteral("code")}, {9, QStringLiteral("Z9")});
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Fields(QStringLiteral("code")).Value().toString(), QStringLiteral("Z9"));
}

// The second document is well-formed XML and loads, so the refusal comes from DomToRecordset
// finding no list in it.
TEST_F(ConversionTest, AClosedRecordsetOrADocumentThatIsNoListAreRefused) {
  db::Recordset closed;
  EXPECT_THROW(helper_.RecordsetToDom(closed), db::Error);
  xml::DomDocument notAList;
  ASSERT_TRUE(notAList.loadXML(QStringLiteral("<orders><order id='1'/></orders>")));
  EXPECT_THROW(helper_.DomToRecordset(notAList), db::Error);
}

TEST(HostHelperNumbers, RoundByFormatRoundsHalfAwayToTheFormatsPlaces) {
  const struct {
    double value;
    const char* format;
    double expected;
  } cases[] = {
      {2.675, "#,##0.00", 2.68},
      {2.665, "#,##0.00", 2.67},
      {1.005, "0.00", 1.01},
      {-2.675, "#,##0.00", -2.68},
      {2.5, "#,##0", 3.0},
      {-2.5, "#,##0", -3.0},
      {1234.56789, "#,##0.000", 1234.568},
      {0.125, "#.##", 0.13},
      {12.34567, "#,##0.00##", 12.3457},
      {7.5, "0.", 8.0},
      {123.456, "", 123.456},
      {0.0, "#,##0.00", 0.0},
      {3.0, "#,##0.000000", 3.0},
  };
  const HostHelperService helper;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.format);
    EXPECT_DOUBLE_EQ(helper.RoundByFormat(c.value, QString::fromUtf8(c.format)), c.expected);
  }
}

TEST(HostHelperNumbers, RoundByFormatGivesPlusZeroAndRefusesFormatsThatAreNotNumberFormats) {
  const HostHelperService helper;
  const double zero = helper.RoundByFormat(-0.001, QStringLiteral("#,##0.00"));
  EXPECT_EQ(zero, 0.0);
  // Minus zero compares equal to zero, so the sign bit has to be looked at separately. Without
  // this a small negative amount could be shown as -0.00.
  EXPECT_FALSE(std::signbit(zero));
  for (const char* bad : {"yyyy-mm-dd", "0.0.0", "0%", "$#,##0.00", "0.0,0", ",##0"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(helper.RoundByFormat(1.5, QString::fromUtf8(bad)), values::Error);
  }
  // NaN passes through without an error. It is unequal even to itself, so isnan does the check.
  EXPECT_TRUE(std::isnan(helper.RoundByFormat(std::nan(""), QStringLiteral("0.00"))));
}

// A negative number of decimals counts as none, so -1 gives "#,##0". The format is then fed to
// RoundByFormat to show that the two agree: six places turn 1.23456789 into 1.234568.
TEST(HostHelperNumbers, FormatOfDecimalsIsTheGroupedFormatWithThatManyPlaces) {
  const struct {
    int decimals;
    const char* format;
    double rounded;  // 1.23456789 rounded by the format
  } cases[] = {
      {0, "#,##0", 1.0}, {1, "#,##0.0", 1.2}, {2, "#,##0.00", 1.23}, {6, "#,##0.000000", 1.234568}, {-1, "#,##0", 1.0}};
  const HostHelperService helper;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decimals);
    const QString format = helper.FormatOfDecimals(c.decimals);
    EXPECT_EQ(format, QString::fromUtf8(c.format));
    EXPECT_DOUBLE_EQ(helper.RoundByFormat(1.23456789, format), c.rounded);
  }
}

// Zero and false must pass unchanged, as they are values and not nulls. Both forms of null, the
// invalid QVariant and the one holding nullptr, become an empty text that is itself not null.
TEST(HostHelperValues, NullToEmptyTurnsOnlyNullIntoTheEmptyText) {
  const HostHelperService helper;
  const struct {
    QVariant in;
    QVariant out;
  } cases[] = {
      {QVariant(), QVariant(QStringLiteral(""))},
      {QVariant::fromValue(nullptr), QVariant(QStringLiteral(""))},
      {QVariant(0), QVariant(0)},
      {QVariant(0.0), QVariant(0.0)},
      {QVariant(false), QVariant(false)},
      {QVariant(QStringLiteral("物料")), QVariant(QStringLiteral("物料"))},
      {QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0)))},
  };
  for (const auto& c : cases) {
    // An invalid QVariant has no type name, and a null pointer must not reach the trace.
    SCOPED_TRACE(c.in.typeName() ? c.in.typeName() : "invalid");
    const QVariant got = helper.NullToEmpty(c.in);
    EXPECT_FALSE(got.isNull());
    // QVariant compares numbers across types, so 0 would equal 0.0. The type is compared as well
    // to show that it was kept.
    EXPECT_EQ(got.metaType(), c.out.metaType());
    EXPECT_EQ(got, c.out);
  }
}

// A null QString counts as blank like an empty one, but the text is not trimmed: a single space is
// not blank.
TEST(HostHelperValues, IsBlankIsTrueOnlyForTheEmptyText) {
  const HostHelperService helper;
  EXPECT_TRUE(helper.IsBlank(QString()));
  EXPECT_TRUE(helper.IsBlank(QStringLiteral("")));
  EXPECT_FALSE(helper.IsBlank(QStringLiteral(" ")));
  EXPECT_FALSE(helper.IsBlank(QStringLiteral("0")));
}

// Here -1 gives an empty format, unlike FormatOfDecimals, which gives "#,##0" for it. With an
// empty format RoundByFormat leaves the value unrounded.
TEST(HostHelperValues, FormatOfFieldTypeIsTheFormatWithThatManyDecimals) {
  const HostHelperService helper;
  const struct {
    short type;
    const char* format;
  } cases[] = {{0, "#,##0"}, {2, "#,##0.00"}, {4, "#,##0.0000"}, {-1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(helper.FormatOfFieldType(c.type), QString::fromUtf8(c.format));
  }
}

TEST_F(HostHelperTexts, GetUserTextIsTheKeysTextInTheUsersLanguage) {
  const host::TableTextService texts(host::parseTextTable("K.Caption\t库存管理\n", "zh"),
                                     host::parseTextTable("K.Caption\t庫存管理\n", "tw"),
                                     host::parseTextTable("K.Caption\tInventory Management\n", "en"));
  HostHelperService helper(QStringLiteral("zh-tw"), &texts);
  EXPECT_EQ(helper.GetUserText(QStringLiteral("K.Caption")), QStringLiteral("庫存管理"));
  helper.setLanguageRegion(QStringLiteral("en-us"));
  EXPECT_EQ(helper.GetUserText(QStringLiteral("K.Caption")), QStringLiteral("Inventory Management"));
}

TEST(HostHelperValues, NewGuidIsABracedUpperCaseGuidDifferentEachTime) {
  const HostHelperService helper;
  // The pattern is anchored at both ends, so neither lower-case digits nor text outside the braces
  // would match.
  const QRegularExpression shape(
      QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  const QString a = helper.NewGuid();
  const QString b = helper.NewGuid();
  EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
  EXPECT_TRUE(shape.match(b).hasMatch()) << b.toStdString();
  EXPECT_NE(a, b);
}

// Addresses are compared, since the question is which helper object is in use. Each guard puts
// back the helper that was there before it, so nested guards unwind in order: inner, other,
// default.
TEST(ProcessHostHelper, IsTheDefaultUntilAnotherIsInstalled) {
  EXPECT_EQ(&host::hostHelper(), &host::defaultHostHelper());
  HostHelperService other(QStringLiteral("en-us"));
  {
    host::ScopedHostHelper use(other);
    EXPECT_EQ(&host::hostHelper(), &other);
    // The helper is declared outside the block of its guard, so it is still alive when the guard
    // restores the previous one.
    HostHelperService inner;
    {
      host::ScopedHostHelper nested(inner);
      EXPECT_EQ(&host::hostHelper(), &inner);
    }
    EXPECT_EQ(&host::hostHelper(), &other);
  }
  EXPECT_EQ(&host::hostHelper(), &host::defaultHostHelper());
}

// A leading zero does not matter, so "08" is the same type as "8", but "8x" is not read as 8.
TEST(HostHelperVouchers, AVoucherTypesDirectionAndAValueInFilterForm) {
  const HostHelperService helper;
  struct Direction {
    const char* type;
    bool known;
    const char* direction;
  };
  const Direction directions[] = {{"8", true, "1"}, {"08", true, "1"}, {"1", true, "1"},  {"10", true, "1"},
                                  {"9", true, "0"}, {"11", true, "0"}, {"32", true, "0"}, {"12", false, "x"},
                                  {"", false, "x"}, {"8x", false, "x"}};
  for (const Direction& d : directions) {
    SCOPED_TRACE(d.type);
    // The preset "x" shows that an unknown type leaves the caller's text untouched; the result
    // must be checked before the direction is used.
    QString direction = QStringLiteral("x");
    EXPECT_EQ(helper.VoucherDirection(QLatin1String(d.type), direction), d.known);
    EXPECT_EQ(direction, QLatin1String(d.direction));
  }
  struct Value {
    QVariant value;
    const char* filter;
  };
  // Texts are quoted with inner quotes doubled, so O'Neil becomes 'O''Neil'. Numbers stand bare,
  // null is the word Null, and dates go between # signs, with the time added for a QDateTime.
  const Value values[] = {{QStringLiteral("01"), "'01'"},
                          {QStringLiteral("O'Neil"), "'O''Neil'"},
                          {QVariant(), "Null"},
                          {2.5, "2.5"},
                          {7, "7"},
                          {QDate(2026, 6, 1), "#2026-06-01#"},
                          {QDateTime(QDate(2026, 6, 1), QTime(8, 30)), "#2026-06-01 08:30:00#"}};
  for (const Value& v : values) {
    SCOPED_TRACE(v.filter);
    EXPECT_EQ(helper.FilterValue(v.value), QLatin1String(v.filter));
  }
}

}  // namespace
