// Statement texts run with their values bound, on each engine.

#include "db_fixture.h"

#include "platform/db/command.h"
#include "platform/db/text_command.h"

#include <QDateTime>

namespace {

using dbtest::Engine;

// Checks how bound values become typed input parameters and how a text runs with them. The first
// three tests only build commands or value lists and look at them, so they need no open database.
// The parameterised tests then pass the same kind of list, of name, value, type and size, to
// openText and executeText over the items rows on each engine. An entry that states no type takes
// the one boundType derives from its value, so the table here also decides what the later tests
// bind by default.
TEST(BoundType, FollowsTheValuesType) {
  // Narrow and unsigned integers share Integer, while both 64-bit kinds need BigInt. A date
  // without a time is bound like a date with one, and a byte array or a null falls back to text.
  const struct {
    QVariant value;
    db::DataType type;
  } cases[] = {
      {QVariant(true), db::DataType::Boolean},
      {QVariant(7), db::DataType::Integer},
      {QVariant(7u), db::DataType::Integer},
      {QVariant::fromValue<short>(7), db::DataType::Integer},
      {QVariant(7ll), db::DataType::BigInt},
      {QVariant(7ull), db::DataType::BigInt},
      {QVariant(2.5), db::DataType::Double},
      {QVariant(QDate(2024, 3, 5)), db::DataType::DBTimeStamp},
      {QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 0))), db::DataType::DBTimeStamp},
      {QVariant(QStringLiteral("A01")), db::DataType::VarWChar},
      {QVariant(QByteArray("ab")), db::DataType::VarWChar},
      {QVariant(), db::DataType::VarWChar},
  };
  for (const auto& c : cases) {
    // An invalid QVariant has no type name, so the null case is traced under a word of its own.
    SCOPED_TRACE(c.value.typeName() ? c.value.typeName() : "null");
    EXPECT_EQ(db::boundType(c.value), c.type);
  }
}

// The connection is never opened: building a command and reading its parameters back needs no
// database. One entry is named and one is not, and the text keeps both placeholders as written.
TEST(TextCommand, HoldsTheValuesAsInputParametersInTheirOrder) {
  db::Connection connection;
  const db::Command command = db::textCommand(connection, QStringLiteral("select 1 where a = @a and b = ?"),
                                              {{QStringLiteral("@a"), 3}, {QString(), QStringLiteral("x")}});
  EXPECT_EQ(command.CommandType(), db::adCmdText);
  EXPECT_EQ(command.CommandText(), QStringLiteral("select 1 where a = @a and b = ?"));
  // The lines below index the parameters, so a wrong count has to end the test here.
  ASSERT_EQ(command.Parameters().Count(), 2);
  EXPECT_EQ(command.Parameters().Item(0).Name(), QStringLiteral("@a"));
  EXPECT_EQ(command.Parameters().Item(0).Type(), db::DataType::Integer);
  EXPECT_EQ(command.Parameters().Item(0).Value(), QVariant(3));
  EXPECT_EQ(command.Parameters().Item(1).Direction(), db::ParameterDirection::Input);
  EXPECT_EQ(command.Parameters().Item(1).Value(), QVariant(QStringLiteral("x")));
}

// The first entry states a type and a size, the second a type alone and the third neither, which
// covers each way to fill an entry. A size that is not given stays 0.
TEST(TextCommand, BindsAGivenTypeAndSizeElseTheValuesType) {
  db::Connection connection;
  const db::Command command = db::textCommand(
      connection, QStringLiteral("select 1 where a = ? and b = ? and c = ?"),
      {{QString(), 3, db::DataType::VarWChar, 60}, {QString(), 4, db::DataType::BigInt}, {QString(), 5}});
  ASSERT_EQ(command.Parameters().Count(), 3);
  const struct {
    db::DataType type;
    int size;
  } expected[] = {{db::DataType::VarWChar, 60}, {db::DataType::BigInt, 0}, {db::DataType::Integer, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(command.Parameters().Item(i).Type(), expected[i].type);
    EXPECT_EQ(command.Parameters().Item(i).Size(), expected[i].size);
    // The values run 3, 4, 5, so parameter i holds 3 + i. The first is declared as text and must
    // still hold the integer 3.
    EXPECT_EQ(command.Parameters().Item(i).Value(), QVariant(3 + i)) << "the value stays as it was given";
  }
}

TEST(Positional, BindsEachValueInOrderByOneTypeOrARule) {
  const QVariantList values{QVariant(7), QVariant(7ll), QVariant(QStringLiteral("A01")), QVariant()};
  const struct {
    const char* what;
    db::BoundValues bound;
    std::vector<db::DataType> types;
    int size;
  } cases[] = {
      {"by the value",
       db::positional(values),
       {db::DataType::Integer, db::DataType::BigInt, db::DataType::VarWChar, db::DataType::VarWChar},
       0},
      {"one type",
       db::positional(values, db::DataType::VarWChar, 60),
       {db::DataType::VarWChar, db::DataType::VarWChar, db::DataType::VarWChar, db::DataType::VarWChar},
       60},
      {"a rule",
       db::positional(values,
                      [](const QVariant& v) {
                        // The rule is asked about each value by itself: only 7ll is a LongLong, so
                        // the second entry alone becomes BigInt, and the null gets Variant like
                        // the rest.
                        return v.typeId() == QMetaType::LongLong ? db::DataType::BigInt : db::DataType::Variant;
                      }),
       {db::DataType::Variant, db::DataType::BigInt, db::DataType::Variant, db::DataType::Variant},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.bound.size(), values.size());
    for (std::size_t i = 0; i < c.bound.size(); ++i) {
      // With no name, an entry can be matched to its question mark by its place in the list only.
      EXPECT_TRUE(c.bound[i].name.isEmpty());
      EXPECT_EQ(c.bound[i].value, values[qsizetype(i)]);
      EXPECT_EQ(c.bound[i].type, c.types[i]) << i;
      EXPECT_EQ(c.bound[i].size, c.size) << i;
    }
  }
}

// Gives the shared items fixture a suite name of its own, so that the instantiation below runs
// these tests once on each engine. The connection comes from the base class.
class TextCommandTest : public dbtest::EngineItemsTest {};

INSTANTIATE_TEST_SUITE_P(Engines, TextCommandTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         dbtest::engineTestName);

// The conditions are chosen so that a lost binding shows in the ids. By name, code B01 brings row
// 3 and n = 12 brings row 6; dropping either value would leave one id instead of two.
TEST_P(TextCommandTest, OpensTheRowsOfBoundValuesByNameAndPosition) {
  const struct {
    const char* what;
    QString text;
    db::BoundValues values;
    std::vector<int> ids;
  } cases[] = {
      {"by name",
       QStringLiteral("SELECT id FROM items WHERE code = @code OR n = @n ORDER BY id"),
       {{QStringLiteral("@code"), QStringLiteral("B01")}, {QStringLiteral("@n"), 12}},
       {3, 6}},
      {"by position",
       QStringLiteral("SELECT id FROM items WHERE qty > ? AND n < ? ORDER BY id"),
       {{QString(), 1.5}, {QString(), 5}},
       {1, 5}},
      {"a quote is data",
       QStringLiteral("SELECT id FROM items WHERE name = @name ORDER BY id"),
       {{QStringLiteral("@name"), QStringLiteral("O'Brien")}},
       {6}},
      {"a statement in a value is data",
       QStringLiteral("SELECT id FROM items WHERE name = @name ORDER BY id"),
       {{QStringLiteral("@name"), QStringLiteral("x'; DELETE FROM items; --")}},
       {}},
      {"a date",
       QStringLiteral("SELECT id FROM items WHERE d >= @from ORDER BY id"),
       {{QStringLiteral("@from"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))}},
       {1, 2, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db::Recordset rows = db::openText(connection_, c.text, c.values);
    // This holds for the case that finds no ids as well: a select without matches is an open,
    // empty recordset, not a closed one.
    ASSERT_EQ(rows.State(), db::adStateOpen);
    EXPECT_EQ(dbtest::visibleIds(rows), c.ids);
  }
  // The empty id list of the DELETE case alone would not show whether its statement also ran, so
  // the rows are counted again without a filter once every case is done.
  db::Recordset all = db::openText(connection_, QStringLiteral("SELECT id FROM items"));
  EXPECT_EQ(all.RecordCount(), 6) << "nothing was deleted";
}

// Here the entries state their types instead of leaving them to the value. A stated type must not
// change what matches: 12 bound as BigInt still finds row 6 by its n.
TEST_P(TextCommandTest, OpensTheRowsOfValuesBoundAsTheTypesGiven) {
  const struct {
    const char* what;
    QString text;
    db::BoundValues values;
    std::vector<int> ids;
  } cases[] = {
      {"texts of one size",
       QStringLiteral("SELECT id FROM items WHERE code = ? OR code = ? ORDER BY id"),
       db::positional({QStringLiteral("B01"), QStringLiteral("D01")}, db::DataType::VarWChar, 60),
       {3, 6}},
      {"a whole number as a big integer",
       QStringLiteral("SELECT id FROM items WHERE n = ? ORDER BY id"),
       {{QString(), 12, db::DataType::BigInt}},
       {6}},
      {"a text and a whole number by name",
       QStringLiteral("SELECT id FROM items WHERE code = @code OR n = @n ORDER BY id"),
       {{QStringLiteral("@code"), QStringLiteral("A01"), db::DataType::VarWChar, 20},
        {QStringLiteral("@n"), 7, db::DataType::Integer}},
       {1, 3}},
      {"values of any type",
       QStringLiteral("SELECT id FROM items WHERE code = ? OR qty > ? ORDER BY id"),
       db::positional({QStringLiteral("B02"), 50.0}, db::DataType::Variant),
       {4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db::Recordset rows = db::openText(connection_, c.text, c.values);
    ASSERT_EQ(rows.State(), db::adStateOpen);
    EXPECT_EQ(dbtest::visibleIds(rows), c.ids);
  }
}

TEST_P(TextCommandTest, ExecutesAndCountsTheRecordsItChanged) {
  EXPECT_EQ(db::executeText(connection_, QStringLiteral("UPDATE items SET n = @n WHERE code = @a OR code = @b"),
                            {{QStringLiteral("@n"), 40},
                             {QStringLiteral("@a"), QStringLiteral("A01")},
                             {QStringLiteral("@b"), QStringLiteral("B01")}}),
            2);
  // Reads the new value back, so that the count of 2 is known to stand for rows 1 and 3 and no
  // others.
  db::Recordset changed = db::openText(connection_, QStringLiteral("SELECT id FROM items WHERE n = @n ORDER BY id"),
                                       {{QStringLiteral("@n"), 40}});
  EXPECT_EQ(dbtest::visibleIds(changed), (std::vector<int>{1, 3}));
  // Id 99 is not among the six rows, so this changes nothing. What matters is that openText
  // accepts a text that yields no rows and returns a closed recordset instead of throwing.
  db::Recordset none =
      db::openText(connection_, QStringLiteral("UPDATE items SET n = 0 WHERE id = @id"), {{QStringLiteral("@id"), 99}});
  EXPECT_EQ(none.State(), db::adStateClosed) << "a text without rows opens nothing";
}

TEST_P(TextCommandTest, AnErrorReachesTheCaller) {
  EXPECT_THROW(
      db::executeText(connection_, QStringLiteral("UPDATE no_such_table SET n = @n"), {{QStringLiteral("@n"), 1}}),
      db::Error);
  // Nothing is bound to @missing. Were it taken as NULL, the comparison would match no row and the
  // mistake would look like an empty result.
  EXPECT_THROW(db::openText(connection_, QStringLiteral("SELECT id FROM items WHERE n = @missing")), db::Error);
  // The text is valid by itself, so the error can only come from the connection that was never
  // opened.
  db::Connection closed;
  EXPECT_THROW(db::openText(closed, QStringLiteral("SELECT 1")), db::Error);
}

}  // namespace
