/*
 * Checks that rowsets written in ADO's persisted XML form come back with the same columns, rows
 * and pending changes, and that documents or values that cannot be held are refused with
 * db::Error. Many tests build a PersistedRowset with column() and row(), write it to a DOM
 * document, look at its markup through XPath, and read it again, often through serialized text
 * with roundTrip(). Others hand the reader literal XML that is unusual, unusable or damaged.
 * Parameterized suites run one check over tables of types, schemas and bad documents. The tests
 * share no changing state.
 */
#include "platform/db/rowset_xml.h"
#include "platform/values/dates.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <functional>
#include <random>

namespace {

using db::ColumnInfo;
using db::DataType;
using db::PersistedRow;
using db::PersistedRowset;
using db::RowState;

// A size, precision or scale of 0 stands for not given; the schema tests rely on the writer then
// putting in the type's own figures, such as length 4 and precision 10 for an Integer.
ColumnInfo column(const QString& name, DataType type, int size = 0, int precision = 0, int scale = 0) {
  ColumnInfo c;
  c.name = name;
  c.type = type;
  c.definedSize = size;
  c.precision = precision;
  c.scale = scale;
  // Set for these three types alone. The schema tests still expect rs:fixedlength on an Integer or
  // a GUID, so the writer must derive it from the type there and not from this flag.
  c.fixedLength = type == DataType::WChar || type == DataType::Char || type == DataType::Binary;
  return c;
}

// Values stand in column order, one per column, with an invalid QVariant for null. The original
// values matter for a Modified row; the rows built here in other states leave them empty.
PersistedRow row(std::vector<QVariant> values, RowState state = RowState::Unchanged,
                 std::vector<QVariant> original = {}) {
  PersistedRow r;
  r.values = std::move(values);
  r.state = state;
  r.original = std::move(original);
  return r;
}

// Starts from a fresh document, so nothing but the writer's output can be found in it.
// WriterRefusesWhatXmlCannotHold calls the writer directly instead, because it needs a document
// that already has content.
xml::DomDocument written(const PersistedRowset& rs) {
  xml::DomDocument doc;
  db::writeRowsetXml(rs, doc);
  return doc;
}

// Serializing and parsing again brings in escaping and attribute normalization, which reading the
// written DOM directly would skip. A line break in a value, for one, survives this path only if it
// is written as a character reference.
PersistedRowset roundTrip(const PersistedRowset& rs) {
  const xml::DomDocument doc = written(rs);
  // Through the text as well, as documents travel.
  xml::DomDocument again;
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not compile
  // in a function that returns one. After a failed load the test goes on to the reader.
  EXPECT_TRUE(again.loadXML(doc.xml())) << again.parseError().reason.toStdString();
  return db::readRowsetXml(again);
}

// ------------------------------------------------------------------ types

struct TypeCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* name;
  DataType type;
  // Passed to column() as they stand. The type of the column read back is compared with the one
  // written, but these three are not; RowsetSchema looks at how they are written.
  int size, precision, scale;
  QVariant value;     // written
  QVariant expected;  // read back
  const char* text;   // the attribute text in the document
};

// Leaving out the time gives midnight, which is also what a date-only value reads back as in the
// type table.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms));
}

class RowsetTypes : public ::testing::TestWithParam<TypeCase> {};

// Each case runs in two halves: the markup of the written document is checked first, then the
// values after a full round trip. An error made alike by writer and reader would pass the second
// half but not the first.
TEST_P(RowsetTypes, RoundTripWithNullAndTextForm) {
  const TypeCase& c = GetParam();
  PersistedRowset rs;
  // The id column gives the XPath queries something to find each row by, even where v is null and
  // leaves no attribute.
  rs.columns = {column("id", DataType::Integer), column("v", c.type, c.size, c.precision, c.scale)};
  rs.rows = {row({1, c.value}), row({2, QVariant()})};

  const xml::DomDocument doc = written(rs);
  const xml::Node first = doc.selectSingleNode(QStringLiteral("//rs:data/z:row[@id='1']"));
  ASSERT_FALSE(first.isNull());
  // getAttribute returns an optional, so a missing attribute differs from an empty one. That is
  // what VarWCharEmpty needs: an empty text must be written as v="", since leaving it out would
  // mean null.
  EXPECT_EQ(first.getAttribute("v"), QString::fromUtf8(c.text));
  // A null is an absent attribute.
  EXPECT_FALSE(doc.selectSingleNode(QStringLiteral("//z:row[@id='2']")).hasAttribute("v"));

  const PersistedRowset back = roundTrip(rs);
  ASSERT_EQ(back.columns.size(), 2u);
  EXPECT_EQ(back.columns[1].name, QStringLiteral("v"));
  // Both tiny integer types are expected back as TinyInt, so an UnsignedTinyInt column changes its
  // type on the way.
  EXPECT_EQ(back.columns[1].type, c.type == DataType::UnsignedTinyInt ? DataType::TinyInt : c.type);
  ASSERT_EQ(back.rows.size(), 2u);
  const QVariant got = back.rows[0].values[1];
  // The type is checked on its own because QVariant compares numbers across types: an int 12
  // equals a qlonglong 12, so the comparison of values below would not notice the difference.
  EXPECT_EQ(got.typeId(), c.expected.typeId()) << got.typeName();
  // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place. Exact equality is
  // demanded by the RowsetNumbers tests further down.
  if (c.expected.typeId() == QMetaType::Double)
    EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble());
  else
    EXPECT_EQ(got, c.expected);
  // The absent attribute must come back as an invalid variant, not as 0 or an empty text of the
  // column's type.
  EXPECT_FALSE(back.rows[1].values[1].isValid());
  EXPECT_EQ(back.rows[0].values[0], QVariant::fromValue<qlonglong>(1));
}

// Values may come back in another type than they were written from: an int as qlonglong, a QDate
// as a date-time at midnight, a QUuid as upper-case text in braces. BigInt uses 9007199254740993,
// which is 2^53 + 1 and has no double, so a detour through double would return 9007199254740992.
// Currency keeps four decimals, so 1.23456 is written as 1.2346. Numeric and Decimal are written
// without an exponent, while Double uses one for large and small values: 1e20 is 1E+20 in a Double
// column but 100000000000000000000 in a Numeric one.
INSTANTIATE_TEST_SUITE_P(
    Types, RowsetTypes,
    ::testing::Values(
        TypeCase{"Integer", DataType::Integer, 4, 10, 0, 123456, QVariant::fromValue<qlonglong>(123456), "123456"},
        TypeCase{"IntegerNegative", DataType::Integer, 4, 10, 0, -7, QVariant::fromValue<qlonglong>(-7), "-7"},
        TypeCase{"SmallInt", DataType::SmallInt, 2, 5, 0, 12, QVariant::fromValue<qlonglong>(12), "12"},
        TypeCase{"TinyInt", DataType::TinyInt, 1, 3, 0, 255, QVariant::fromValue<qlonglong>(255), "255"},
        TypeCase{"BigInt", DataType::BigInt, 8, 19, 0, QVariant::fromValue<qlonglong>(9007199254740993LL),
                 QVariant::fromValue<qlonglong>(9007199254740993LL), "9007199254740993"},
        TypeCase{"Double", DataType::Double, 8, 15, 0, 1.5, 1.5, "1.5"},
        // 15 digits ("0.3") would read back as another double: the 17 that read back as this one.
        TypeCase{"DoubleSum", DataType::Double, 8, 15, 0, 0.1 + 0.2, 0.1 + 0.2, "0.30000000000000004"},
        TypeCase{"DoubleSeventeenDigits", DataType::Double, 8, 15, 0, 2.9223372036854776, 2.9223372036854776,
                 "2.9223372036854776"},
        TypeCase{"DoubleLargeSixteenDigits", DataType::Double, 8, 15, 0, 1.234567890123456e20, 1.234567890123456e20,
                 "1.234567890123456E+20"},
        TypeCase{"DoubleLarge", DataType::Double, 8, 15, 0, 1e20, 1e20, "1E+20"},
        TypeCase{"DoubleSmall", DataType::Double, 8, 15, 0, 0.00001, 0.00001, "1E-05"},
        TypeCase{"DoubleFourDecimals", DataType::Double, 8, 15, 0, 0.0001, 0.0001, "0.0001"},
        TypeCase{"DoubleWhole", DataType::Double, 8, 15, 0, 123456789012345.0, 123456789012345.0, "123456789012345"},
        TypeCase{"Single", DataType::Single, 4, 7, 0, 2.25, 2.25, "2.25"},
        TypeCase{"Currency", DataType::Currency, 8, 19, 0, 12.5, 12.5, "12.5"},
        TypeCase{"CurrencyRounded", DataType::Currency, 8, 19, 0, 1.23456, 1.2346, "1.2346"},
        // The double nearest 1.00005 lies below the half; the decimal it shows does not.
        TypeCase{"CurrencyHalfAway", DataType::Currency, 8, 19, 0, 1.00005, 1.0001, "1.0001"},
        TypeCase{"CurrencyLarge", DataType::Currency, 8, 19, 0, 12345678901.23456, 12345678901.2346,
                 "12345678901.2346"},
        TypeCase{"Numeric", DataType::Numeric, 19, 18, 6, 1234567.891, 1234567.891, "1234567.891"},
        TypeCase{"NumericTiny", DataType::Numeric, 19, 28, 10, 1e-7, 1e-7, "0.0000001"},
        TypeCase{"NumericBig", DataType::Numeric, 19, 38, 2, 1e20, 1e20, "100000000000000000000"},
        TypeCase{"NumericText", DataType::Numeric, 19, 18, 2, QStringLiteral("12.50"), 12.5, "12.50"},
        // More than 15 significant digits: the shortest text that reads back as the same double.
        TypeCase{"NumericSeventeenDigits", DataType::Numeric, 19, 28, 6, 2.9223372036854776, 2.9223372036854776,
                 "2.9223372036854776"},
        TypeCase{"NumericSum", DataType::Numeric, 19, 28, 6, 0.1 + 0.2, 0.1 + 0.2, "0.30000000000000004"},
        TypeCase{"NumericLong", DataType::Numeric, 19, 28, 6, 1234567890.1234567, 1234567890.1234567,
                 "1234567890.1234567"},
        TypeCase{"Decimal", DataType::Decimal, 16, 18, 2, -3.25, -3.25, "-3.25"},
        TypeCase{"BooleanTrue", DataType::Boolean, 2, 0, 0, true, true, "True"},
        TypeCase{"BooleanFalse", DataType::Boolean, 2, 0, 0, false, false, "False"},
        TypeCase{"TimeStamp", DataType::DBTimeStamp, 16, 23, 3, at(2024, 3, 5), at(2024, 3, 5), "2024-03-05T00:00:00"},
        TypeCase{"TimeStampFraction", DataType::DBTimeStamp, 16, 23, 3, at(2024, 3, 5, 13, 4, 5, 120),
                 at(2024, 3, 5, 13, 4, 5, 120), "2024-03-05T13:04:05.120"},
        TypeCase{"TimeStampFromDate", DataType::DBTimeStamp, 16, 23, 3, QDate(2023, 12, 31), at(2023, 12, 31),
                 "2023-12-31T00:00:00"},
        TypeCase{"VariantDate", DataType::Date, 16, 0, 0, at(1999, 1, 2, 3, 4, 5), at(1999, 1, 2, 3, 4, 5),
                 "1999-01-02T03:04:05"},
        TypeCase{"DBDate", DataType::DBDate, 6, 0, 0, QDate(2024, 3, 5), at(2024, 3, 5), "2024-03-05"},
        TypeCase{"DBTime", DataType::DBTime, 6, 0, 0, QTime(13, 4, 5), QTime(13, 4, 5), "13:04:05"},
        TypeCase{"VarWChar", DataType::VarWChar, 50, 0, 0, QStringLiteral("plain"), QStringLiteral("plain"), "plain"},
        TypeCase{"VarWCharEmpty", DataType::VarWChar, 50, 0, 0, QString(""), QString(""), ""},
        TypeCase{"VarWCharChinese", DataType::VarWChar, 50, 0, 0, QString::fromUtf8("材料出库单 数量"),
                 QString::fromUtf8("材料出库单 数量"), "材料出库单 数量"},
        TypeCase{"VarWCharMarkup", DataType::VarWChar, 50, 0, 0, QStringLiteral("a'b\"c&d<e>f"),
                 QStringLiteral("a'b\"c&d<e>f"), "a'b\"c&d<e>f"},
        TypeCase{"VarWCharLines", DataType::VarWChar, 50, 0, 0, QStringLiteral("one\r\ntwo\tthree"),
                 QStringLiteral("one\r\ntwo\tthree"), "one\r\ntwo\tthree"},
        TypeCase{"WChar", DataType::WChar, 10, 0, 0, QStringLiteral("ab        "), QStringLiteral("ab        "),
                 "ab        "},
        TypeCase{"VarChar", DataType::VarChar, 30, 0, 0, QStringLiteral("code"), QStringLiteral("code"), "code"},
        TypeCase{"Char", DataType::Char, 4, 0, 0, QStringLiteral("01  "), QStringLiteral("01  "), "01  "},
        TypeCase{"LongVarWChar", DataType::LongVarWChar, 0, 0, 0, QStringLiteral("memo"), QStringLiteral("memo"),
                 "memo"},
        TypeCase{"LongVarChar", DataType::LongVarChar, 0, 0, 0, QStringLiteral("text"), QStringLiteral("text"), "text"},
        TypeCase{"Guid", DataType::GUID, 16, 0, 0, QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")),
                 QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
        TypeCase{"Binary", DataType::Binary, 4, 0, 0, QByteArray::fromHex("00ff10a0"), QByteArray::fromHex("00ff10a0"),
                 "00ff10a0"},
        TypeCase{"VarBinary", DataType::VarBinary, 50, 0, 0, QByteArray("AB"), QByteArray("AB"), "4142"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ schema as ADO writes it

struct SchemaCase {
  // Used as the test's name, under the same limits as in TypeCase.
  const char* name;
  ColumnInfo column;
  std::vector<std::pair<const char*, const char*>> datatype;  // every attribute of s:datatype, in order
};

// For flags that column() has no parameter for, such as rowVersion and maybeNull. The column is
// taken by value, so the change stays within the one case.
ColumnInfo with(ColumnInfo c, const std::function<void(ColumnInfo&)>& change) {
  change(c);
  return c;
}

class RowsetSchema : public ::testing::TestWithParam<SchemaCase> {};

// Compares the whole attribute list at once, so an extra, missing or reordered attribute fails as
// well as a wrong value.
TEST_P(RowsetSchema, DataTypeAttributes) {
  PersistedRowset rs;
  // A single column and no rows: the schema must come out complete without any data, and the XPath
  // below can match just one s:datatype.
  rs.columns = {GetParam().column};
  const xml::DomDocument doc = written(rs);
  const xml::Node dt = doc.selectSingleNode(QStringLiteral("//s:AttributeType/s:datatype"));
  ASSERT_FALSE(dt.isNull());
  std::vector<xml::Attribute> expected;
  for (const auto& [n, v] : GetParam().datatype) expected.push_back({n, v});
  EXPECT_EQ(dt.attributes(), expected);
}

// Several types share a dt:type and are told apart by rs:dbtype: i8 alone is BigInt, and with
// currency it is Currency. The reader needs both to get the type back. Columns without a size get
// the type's own, as the Decimal built with size 0 gets 16; long texts get 2^30 - 1 for
// LongVarWChar and 2^31 - 1 for LongVarChar, plus rs:long. The rowVersion flag adds nothing to
// s:datatype, and rs:maybenull appears just where it is false.
INSTANTIATE_TEST_SUITE_P(
    Types, RowsetSchema,
    ::testing::Values(
        SchemaCase{"Integer",
                   column("c", DataType::Integer),
                   {{"dt:type", "int"}, {"dt:maxLength", "4"}, {"rs:precision", "10"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"SmallInt",
                   column("c", DataType::SmallInt),
                   {{"dt:type", "i2"}, {"dt:maxLength", "2"}, {"rs:precision", "5"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"TinyInt",
                   column("c", DataType::TinyInt),
                   {{"dt:type", "ui1"}, {"dt:maxLength", "1"}, {"rs:precision", "3"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"BigInt",
                   column("c", DataType::BigInt),
                   {{"dt:type", "i8"}, {"dt:maxLength", "8"}, {"rs:precision", "19"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"Double",
                   column("c", DataType::Double),
                   {{"dt:type", "float"}, {"dt:maxLength", "8"}, {"rs:precision", "15"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"Single",
                   column("c", DataType::Single),
                   {{"dt:type", "r4"}, {"dt:maxLength", "4"}, {"rs:precision", "7"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"Currency",
                   column("c", DataType::Currency),
                   {{"dt:type", "i8"},
                    {"rs:dbtype", "currency"},
                    {"dt:maxLength", "8"},
                    {"rs:precision", "19"},
                    {"rs:fixedlength", "true"}}},
        SchemaCase{"Numeric",
                   column("c", DataType::Numeric, 19, 18, 6),
                   {{"dt:type", "number"},
                    {"rs:dbtype", "numeric"},
                    {"dt:maxLength", "19"},
                    {"rs:scale", "6"},
                    {"rs:precision", "18"},
                    {"rs:fixedlength", "true"}}},
        SchemaCase{"Decimal",
                   column("c", DataType::Decimal, 0, 10, 0),
                   {{"dt:type", "number"},
                    {"rs:dbtype", "decimal"},
                    {"dt:maxLength", "16"},
                    {"rs:scale", "0"},
                    {"rs:precision", "10"},
                    {"rs:fixedlength", "true"}}},
        SchemaCase{"Boolean",
                   column("c", DataType::Boolean),
                   {{"dt:type", "boolean"}, {"dt:maxLength", "2"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"TimeStamp",
                   column("c", DataType::DBTimeStamp),
                   {{"dt:type", "dateTime"},
                    {"rs:dbtype", "timestamp"},
                    {"dt:maxLength", "16"},
                    {"rs:scale", "3"},
                    {"rs:precision", "23"},
                    {"rs:fixedlength", "true"}}},
        SchemaCase{"VariantDate",
                   column("c", DataType::Date),
                   {{"dt:type", "dateTime"},
                    {"rs:dbtype", "variantdate"},
                    {"dt:maxLength", "16"},
                    {"rs:fixedlength", "true"}}},
        SchemaCase{"VarWChar", column("c", DataType::VarWChar, 40), {{"dt:type", "string"}, {"dt:maxLength", "40"}}},
        SchemaCase{"WChar",
                   column("c", DataType::WChar, 2),
                   {{"dt:type", "string"}, {"dt:maxLength", "2"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"VarChar",
                   column("c", DataType::VarChar, 30),
                   {{"dt:type", "string"}, {"rs:dbtype", "str"}, {"dt:maxLength", "30"}}},
        SchemaCase{"Char",
                   column("c", DataType::Char, 3),
                   {{"dt:type", "string"}, {"rs:dbtype", "str"}, {"dt:maxLength", "3"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"NText",
                   column("c", DataType::LongVarWChar),
                   {{"dt:type", "string"}, {"dt:maxLength", "1073741823"}, {"rs:long", "true"}}},
        SchemaCase{"Text",
                   column("c", DataType::LongVarChar),
                   {{"dt:type", "string"}, {"rs:dbtype", "str"}, {"dt:maxLength", "2147483647"}, {"rs:long", "true"}}},
        SchemaCase{"Guid",
                   column("c", DataType::GUID),
                   {{"dt:type", "uuid"}, {"dt:maxLength", "16"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"VarBinary", column("c", DataType::VarBinary, 50), {{"dt:type", "bin.hex"}, {"dt:maxLength", "50"}}},
        SchemaCase{"RowVersion",
                   with(column("c", DataType::Binary, 8), [](ColumnInfo& c) { c.rowVersion = true; }),
                   {{"dt:type", "bin.hex"}, {"dt:maxLength", "8"}, {"rs:fixedlength", "true"}}},
        SchemaCase{"NotNull",
                   with(column("c", DataType::VarWChar, 5), [](ColumnInfo& c) { c.maybeNull = false; }),
                   {{"dt:type", "string"}, {"dt:maxLength", "5"}, {"rs:maybenull", "false"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the frame around the rows: namespaces, element names, and which column properties are
// written on s:AttributeType. The same document is then read back to show that the properties
// survive.
TEST(RowsetXml, DocumentShape) {
  PersistedRowset rs;
  ColumnInfo id = column("id", DataType::Integer);
  // The two flags go to different places. A false nullable means that rs:nullable is left out of
  // s:AttributeType, and a false maybeNull is written on s:datatype, so neither shows in the
  // attributes expected for id below.
  id.nullable = false;
  id.maybeNull = false;
  id.keyColumn = true;
  id.autoIncrement = true;
  id.baseTable = QStringLiteral("Shippers");
  id.baseColumn = QStringLiteral("ShipperID");
  id.baseCatalog = QStringLiteral("acc");
  ColumnInfo name = column("name", DataType::VarWChar, 40);
  name.writeUnknown = true;
  rs.columns = {id, name};
  const xml::DomDocument doc = written(rs);
  const xml::Node root = doc.documentElement();
  EXPECT_EQ(root.nodeName(), QStringLiteral("xml"));
  // Compared as an ordered list, so both the order of the declarations and the exact case of the
  // URIs count.
  const std::vector<xml::Attribute> ns = {{"xmlns:s", "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"},
                                          {"xmlns:dt", "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"},
                                          {"xmlns:rs", "urn:schemas-microsoft-com:rowset"},
                                          {"xmlns:z", "#RowsetSchema"}};
  EXPECT_EQ(root.attributes(), ns);
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("/xml/s:Schema")).getAttribute("id"), QStringLiteral("RowsetSchema"));
  const xml::Node et = doc.selectSingleNode(QStringLiteral("/xml/s:Schema/s:ElementType"));
  EXPECT_EQ(et.attributes(),
            (std::vector<xml::Attribute>{{"name", "row"}, {"content", "eltOnly"}, {"rs:updatable", "true"}}));
  // The number written counts columns from 1, where the vector counts from 0. Only flags that are
  // set appear: id has no rs:writeunknown and name has no rs:keycolumn.
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//s:AttributeType[@name='id']")).attributes(),
            (std::vector<xml::Attribute>{{"name", "id"},
                                         {"rs:number", "1"},
                                         {"rs:basecatalog", "acc"},
                                         {"rs:basetable", "Shippers"},
                                         {"rs:basecolumn", "ShipperID"},
                                         {"rs:keycolumn", "true"},
                                         {"rs:autoincrement", "true"}}));
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//s:AttributeType[@name='name']")).attributes(),
            (std::vector<xml::Attribute>{
                {"name", "name"}, {"rs:number", "2"}, {"rs:nullable", "true"}, {"rs:writeunknown", "true"}}));
  // The s:extends element has to follow the column definitions, which the last() predicate checks
  // whatever their number.
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//s:ElementType/*[last()]")).nodeName(), QStringLiteral("s:extends"));
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//s:extends")).getAttribute("type"), QStringLiteral("rs:rowbase"));
  // The rowset has no rows, yet the rs:data element must be there.
  EXPECT_FALSE(doc.selectSingleNode(QStringLiteral("/xml/rs:data")).isNull());

  // Read straight from the DOM that was written, so a failure here lies with the reader or the
  // writer and not with serializing or parsing.
  const PersistedRowset back = db::readRowsetXml(doc);
  ASSERT_EQ(back.columns.size(), 2u);
  const ColumnInfo& bid = back.columns[0];
  EXPECT_FALSE(bid.nullable);
  EXPECT_FALSE(bid.maybeNull);
  EXPECT_TRUE(bid.keyColumn);
  EXPECT_TRUE(bid.autoIncrement);
  // column() left fixedLength false and precision 0 for this Integer. The true and the 10 come
  // from what the writer put into s:datatype, so the column read back is fuller than the one
  // written.
  EXPECT_TRUE(bid.fixedLength);
  EXPECT_EQ(bid.precision, 10);
  EXPECT_EQ(bid.baseTable, QStringLiteral("Shippers"));
  EXPECT_EQ(bid.baseColumn, QStringLiteral("ShipperID"));
  EXPECT_EQ(bid.baseCatalog, QStringLiteral("acc"));
  const ColumnInfo& bname = back.columns[1];
  EXPECT_TRUE(bname.nullable);
  EXPECT_TRUE(bname.maybeNull);
  EXPECT_TRUE(bname.writeUnknown);
  EXPECT_EQ(bname.definedSize, 40);
  EXPECT_TRUE(bname.updatable);
}

// An attribute name cannot hold a blank or be empty, and an element cannot have two attributes of
// the same name. The writer therefore needs other attribute names for "Order ID", the second qty
// and the unnamed column. Those must not collide with the real name c0 or with each other, and the
// original names must still come back.
TEST(RowsetXml, ColumnNamesThatAreNotXmlNamesSurvive) {
  PersistedRowset rs;
  rs.columns = {column("Order ID", DataType::Integer), column("c0", DataType::Integer),
                column("qty", DataType::Integer),      column("qty", DataType::Integer),
                column("", DataType::Integer),         column(QString::fromUtf8("数量"), DataType::Integer)};
  rs.rows = {row({1, 2, 3, 4, 5, 6})};
  const xml::DomDocument doc = written(rs);
  xml::DomDocument again;
  // The parser is the judge here: a bad or repeated attribute name should already fail at this
  // load, and the message then shows the text.
  ASSERT_TRUE(again.loadXML(doc.xml())) << doc.xml().toStdString();
  const PersistedRowset back = db::readRowsetXml(again);
  ASSERT_EQ(back.columns.size(), rs.columns.size());
  for (size_t i = 0; i < rs.columns.size(); ++i) {
    EXPECT_EQ(back.columns[i].name, rs.columns[i].name);
    // The row holds 1 to 6 in column order, so a value that lands under the wrong column shows up,
    // even between the two columns named qty.
    EXPECT_EQ(back.rows[0].values[i], QVariant::fromValue<qlonglong>(static_cast<qlonglong>(i + 1)));
  }
  // Chinese characters are allowed in XML names, so this column keeps its own name as the
  // attribute and needs no substitute.
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//z:row")).getAttribute(QString::fromUtf8("数量")),
            QStringLiteral("6"));
}

// ------------------------------------------------------------------ pending changes

TEST(RowsetXml, PendingChangesTravelAsAdoWritesThem) {
  // Seven rows in mixed states, each with its own id, so that both the grouping in the document
  // and the order after reading can be checked.
  PersistedRowset rs;
  rs.columns = {column("id", DataType::Integer), column("name", DataType::VarWChar, 20),
                column("qty", DataType::Double)};
  rs.rows = {
      row({1, "kept", 1.0}),
      row({2, "changed", 2.0}, RowState::Modified, {2, "before", 2.0}),
      row({3, QVariant(), 3.0}, RowState::Modified, {3, "was set", 3.0}),  // changed to null
      row({4, "new", QVariant()}, RowState::Inserted),
      row({5, "new too", 5.5}, RowState::Inserted),
      row({6, "gone", 6.0}, RowState::Deleted),
      row({7, "last", 7.0}),
  };
  const xml::DomDocument doc = written(rs);
  // A path with z:row directly under rs:data does not see rows nested in rs:insert, rs:delete or
  // rs:update, so this counts the unchanged rows 1 and 7 alone.
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/z:row")).length(), 2);
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/rs:insert/z:row")).length(), 2);
  // The two new rows are neighbours and share one rs:insert, whereas each of the two changed rows
  // has an rs:update of its own.
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/rs:insert")).length(), 1);
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/rs:delete/z:row")).length(), 1);
  EXPECT_EQ(doc.selectNodes(QStringLiteral("//rs:data/rs:update")).length(), 2);
  const xml::Node update = doc.selectSingleNode(QStringLiteral("//rs:update"));
  // The old values come before the new ones within an update.
  EXPECT_EQ(update.firstChild().nodeName(), QStringLiteral("rs:original"));
  EXPECT_EQ(update.selectSingleNode(QStringLiteral("rs:original/z:row")).getAttribute("name"),
            QStringLiteral("before"));
  // The relative path takes just the direct child of rs:update, which is the new row; the old one
  // sits a level deeper inside rs:original.
  EXPECT_EQ(update.selectSingleNode(QStringLiteral("z:row")).getAttribute("name"), QStringLiteral("changed"));

  const PersistedRowset back = roundTrip(rs);
  // Grouping by state must not move rows: the loop compares them by position, so a deleted or
  // inserted row has to come back at the place it had.
  ASSERT_EQ(back.rows.size(), rs.rows.size());
  for (size_t i = 0; i < rs.rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.rows[i].state, rs.rows[i].state);
    for (size_t c = 0; c < 3; ++c) {
      const QVariant& want = rs.rows[i].values[c];
      const QVariant& got = back.rows[i].values[c];
      if (!want.isValid()) {
        EXPECT_FALSE(got.isValid());
      } else {
        // Compared as text because the types differ: the id is written from an int and comes back
        // as a qlonglong.
        EXPECT_EQ(got.toString(), want.toString());
      }
    }
  }
  EXPECT_EQ(back.rows[1].original[1], QStringLiteral("before"));
  EXPECT_EQ(back.rows[2].original[1], QStringLiteral("was set"));
  // The change to null must come back as null and not be filled in from the original row, which
  // holds "was set".
  EXPECT_FALSE(back.rows[2].values[1].isValid());
}

// ------------------------------------------------------------------ documents written by ADO

const char* const kAdoStyle = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
	xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly' rs:updatable='true' rs:CommandTimeout='30'>
		<s:AttributeType name='ShipperID' rs:number='1' rs:basetable='Shippers' rs:basecolumn='ShipperID'
			 rs:keycolumn='true' rs:autoincrement='true' rs:maydefer='false'>
			<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'
			 rs:maybenull='false'/>
		</s:AttributeType>
		<s:AttributeType name="CompanyName" rs:number="2" rs:writeunknown="true">
			<s:datatype dt:type="string" dt:maxLength="40" rs:maybenull="false"/>
		</s:AttributeType>
		<s:AttributeType name='Phone' rs:number='3' rs:writeunknown='true'>
			<s:datatype dt:type='string' dt:maxLength='24' rs:nullable='true'/>
		</s:AttributeType>
		<s:AttributeType name='Active' rs:number='4' rs:nullable='true'>
			<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='Note' rs:number='5'/>
		<s:AttributeType name='Odd' rs:number='6'>
			<s:datatype dt:type='mystery' dt:maxLength='8'/>
		</s:AttributeType>
		<s:AttributeType name='Amount' rs:number='7'>
			<s:datatype dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='2' rs:precision='18' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:AttributeType name='Stamp' rs:number='8' rs:rowver='true'>
			<s:datatype dt:type='bin.hex' dt:maxLength='8' rs:fixedlength='true'/>
		</s:AttributeType>
		<s:extends type='rs:rowbase'/>
	</s:ElementType>
</s:Schema>
<rs:data>
	<z:row Phone='(503) 555-9831' ShipperID='1' CompanyName='Speedy &amp; Co' Active='True' Note='n' Odd='x' Amount='12.50' Stamp='00000000000007d1'/>
	<z:row ShipperID="2" CompanyName="United" Active="false" Unknown="ignored"/>
	<z:row xmlns:z='#RowsetSchema' ShipperID='3' CompanyName='Federal' Active='1'/>
	<z:row ShipperID='4' CompanyName='Four' Active='-1'/>
	<z:row ShipperID='5' CompanyName='Five' Active='0'/>
	<rs:insert>
		<z:row ShipperID='6' CompanyName='Pending'/>
	</rs:insert>
</rs:data>
</xml>)";

// The document differs from what the writer here produces: both kinds of quotes, attributes out of
// column order, attributes no column declares, and a namespace declared again on a row. None of
// that may stop the reader or shift a value into another column.
TEST(RowsetXml, ReadsADocumentInAdoStyle) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QString::fromUtf8(kAdoStyle))) << doc.parseError().reason.toStdString();
  const PersistedRowset rs = db::readRowsetXml(doc);
  // The attribute Unknown on the second row adds no column; the schema alone decides which there
  // are.
  ASSERT_EQ(rs.columns.size(), 8u);
  EXPECT_EQ(rs.columns[0].type, DataType::Integer);
  EXPECT_FALSE(rs.columns[0].maybeNull);
  EXPECT_TRUE(rs.columns[0].keyColumn);
  EXPECT_TRUE(rs.columns[0].autoIncrement);
  EXPECT_TRUE(rs.columns[0].updatable);
  EXPECT_EQ(rs.columns[1].type, DataType::VarWChar);
  EXPECT_EQ(rs.columns[1].definedSize, 40);
  // No rs:nullable on the column and rs:maybenull='false' on s:datatype are two separate facts,
  // read from two elements.
  EXPECT_FALSE(rs.columns[1].maybeNull);
  EXPECT_TRUE(rs.columns[1].writeUnknown);
  EXPECT_TRUE(rs.columns[2].nullable);  // found on s:datatype
  EXPECT_TRUE(rs.columns[3].nullable);
  EXPECT_EQ(rs.columns[3].type, DataType::Boolean);
  EXPECT_EQ(rs.columns[4].type, DataType::VarWChar);  // no s:datatype
  EXPECT_EQ(rs.columns[5].type, DataType::VarWChar);  // unknown dt:type
  // The dt:type is just number here; rs:dbtype='numeric' settles the type.
  EXPECT_EQ(rs.columns[6].type, DataType::Numeric);
  EXPECT_EQ(rs.columns[6].precision, 18);
  EXPECT_EQ(rs.columns[6].scale, 2);
  EXPECT_TRUE(rs.columns[7].rowVersion);

  ASSERT_EQ(rs.rows.size(), 6u);
  const auto& r0 = rs.rows[0].values;
  // Phone is the first attribute in this row's text but the third column, so values must be placed
  // by name and not by position.
  EXPECT_EQ(r0[0], QVariant::fromValue<qlonglong>(1));
  EXPECT_EQ(r0[1], QStringLiteral("Speedy & Co"));
  EXPECT_EQ(r0[2], QStringLiteral("(503) 555-9831"));
  EXPECT_EQ(r0[3], true);
  EXPECT_EQ(r0[4], QStringLiteral("n"));
  EXPECT_EQ(r0[5], QStringLiteral("x"));
  EXPECT_DOUBLE_EQ(r0[6].toDouble(), 12.5);
  EXPECT_EQ(r0[7], QByteArray::fromHex("00000000000007d1"));
  // The second row has no Phone attribute.
  EXPECT_FALSE(rs.rows[1].values[2].isValid());
  // Booleans are accepted as True, false, 1, -1 and 0, in the order of the first five rows,
  // without regard to case; any nonzero number shown here counts as true.
  const std::vector<bool> active = {true, false, true, true, false};
  for (size_t i = 0; i < active.size(); ++i) EXPECT_EQ(rs.rows[i].values[3], active[i]) << i;
  EXPECT_EQ(rs.rows[5].state, RowState::Inserted);
  // The inserted row gives no Active, which must stay null and not turn into false.
  EXPECT_FALSE(rs.rows[5].values[3].isValid());
}

// The schema lists b before a, but their numbers say the opposite, and the number wins. The
// document also declares no namespaces, so the reader has to find s:, rs: and z: elements by their
// prefixed names.
TEST(RowsetXml, ColumnOrderFollowsRsNumber) {
  xml::DomDocument doc;
  ASSERT_TRUE(
      doc.loadXML(QStringLiteral("<xml><s:Schema><s:ElementType name='row'>"
                                 "<s:AttributeType name='b' rs:number='2'/><s:AttributeType name='a' rs:number='1'/>"
                                 "</s:ElementType></s:Schema><rs:data><z:row a='1' b='2'/></rs:data></xml>")));
  const PersistedRowset rs = db::readRowsetXml(doc);
  ASSERT_EQ(rs.columns.size(), 2u);
  EXPECT_EQ(rs.columns[0].name, QStringLiteral("a"));
  // Index 0 is a, so its value is "1". It is a text because a column without s:datatype is read as
  // VarWChar.
  EXPECT_EQ(rs.rows[0].values[0], QStringLiteral("1"));
}

// ------------------------------------------------------------------ errors

struct BadDocument {
  const char* name;
  // Must load as XML, because the test asserts that first; the fault has to be one that the rowset
  // reader finds.
  const char* text;
};

class NotARowset : public ::testing::TestWithParam<BadDocument> {};

// The error must be a db::Error with a message. Any other exception is not caught here and fails
// the test, as does a document that reads without complaint.
TEST_P(NotARowset, GivesADatabaseError) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QString::fromUtf8(GetParam().text)));
  try {
    db::readRowsetXml(doc);
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_FALSE(e.message().isEmpty());
  }
}

// The first three lack something the schema needs: the schema itself, its s:ElementType, or a
// column's name. The others have a valid schema and one value that does not fit its type. BadDate
// has the right form but names a day that does not exist, so checking the pattern alone would let
// it through.
INSTANTIATE_TEST_SUITE_P(
    Documents, NotARowset,
    ::testing::Values(
        BadDocument{"NoSchema", "<xml><rs:data><z:row a='1'/></rs:data></xml>"},
        BadDocument{"NoElementType", "<xml><s:Schema id='RowsetSchema'/><rs:data/></xml>"},
        BadDocument{"NamelessColumn",
                    "<xml><s:Schema><s:ElementType><s:AttributeType/></s:ElementType></s:Schema></xml>"},
        BadDocument{
            "BadInteger",
            "<xml><s:Schema><s:ElementType><s:AttributeType name='n'><s:datatype dt:type='int'/></s:AttributeType>"
            "</s:ElementType></s:Schema><rs:data><z:row n='abc'/></rs:data></xml>"},
        BadDocument{
            "BadDate",
            "<xml><s:Schema><s:ElementType><s:AttributeType name='d'><s:datatype dt:type='dateTime'/></s:AttributeType>"
            "</s:ElementType></s:Schema><rs:data><z:row d='2024-02-30T00:00:00'/></rs:data></xml>"},
        BadDocument{
            "BadBoolean",
            "<xml><s:Schema><s:ElementType><s:AttributeType name='b'><s:datatype dt:type='boolean'/></s:AttributeType>"
            "</s:ElementType></s:Schema><rs:data><z:row b='maybe'/></rs:data></xml>"},
        BadDocument{
            "BadHex",
            "<xml><s:Schema><s:ElementType><s:AttributeType name='h'><s:datatype dt:type='bin.hex'/></s:AttributeType>"
            "</s:ElementType></s:Schema><rs:data><z:row h='zz'/></rs:data></xml>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Date values are read by the one date reader: what it takes for a date, a
// document may hold, and both read the same date.
TEST(RowsetXml, DatesReadAsTheDateReaderReadsThem) {
  // Covers ISO forms with T or a blank, fractions, single digits, slashes, digits without
  // separators, month first with PM, a month name, a time alone and a trailing Z.
  const char* const texts[] = {"2024-03-05T08:30:00",
                               "2024-03-05 08:30:00.250",
                               "2024-3-5 8:30",
                               "2024/03/05",
                               "20240305",
                               "3/5/2024 8:30 PM",
                               "Mar 5 2024",
                               "08:30:15",
                               "2024-03-05T08:30:00Z"};
  QString xmlText = QStringLiteral(
      "<xml><s:Schema><s:ElementType><s:AttributeType name='d'><s:datatype dt:type='dateTime'/></s:AttributeType>"
      "</s:ElementType></s:Schema><rs:data>");
  // The texts go into the markup unescaped, so a text added here must not hold a quote, an
  // ampersand or a less-than sign.
  for (const char* t : texts) xmlText += QStringLiteral("<z:row d='%1'/>").arg(QLatin1String(t));
  xmlText += QStringLiteral("</rs:data></xml>");
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(xmlText));
  const PersistedRowset rs = db::readRowsetXml(doc);
  ASSERT_EQ(rs.rows.size(), std::size(texts));
  for (size_t i = 0; i < rs.rows.size(); ++i) {
    // The expected value comes from the date reader itself, so the loop proves agreement and not
    // correctness. The validity check keeps two invalid dates from passing as equal, and the two
    // fixed dates after the loop pin the meaning.
    const QDateTime expected = values::dateTimeFromText(QString::fromLatin1(texts[i]));
    ASSERT_TRUE(expected.isValid()) << texts[i];
    EXPECT_EQ(rs.rows[i].values[0].toDateTime(), expected) << texts[i];
  }
  EXPECT_EQ(rs.rows[2].values[0].toDateTime(), at(2024, 3, 5, 8, 30));
  // A time without a date falls on 1899-12-30, the zero day of OLE Automation dates.
  EXPECT_EQ(rs.rows[7].values[0].toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(8, 30, 15)));
}

TEST(RowsetXml, EmptyDocumentIsAnError) {
  xml::DomDocument doc;
  // A document into which nothing was loaded has no root element; the reader must refuse it like
  // any other document without a schema.
  EXPECT_THROW(db::readRowsetXml(doc), db::Error);
}

// Damaged texts (truncated, bytes changed, pieces cut out, random) never crash:
// they fail to load, or fail to read with db::Error, or read.
TEST(RowsetXml, DamagedTextsNeverCrash) {
  // One column for each family of values (whole number, text, decimal, date, boolean, bytes), so
  // that the damage can reach each kind of value parser.
  PersistedRowset rs;
  rs.columns = {column("id", DataType::Integer),
                column("name", DataType::VarWChar, 20),
                column("qty", DataType::Numeric, 19, 18, 2),
                column("d", DataType::DBTimeStamp),
                column("ok", DataType::Boolean),
                column("bin", DataType::VarBinary, 8)};
  // Unchanged, inserted and modified rows together produce every container but rs:delete, and the
  // markup and non-ASCII characters put entities and multi-byte sequences where bytes get cut or
  // changed.
  rs.rows = {row({1, QString::fromUtf8("甲&<>'\""), 1.25, at(2024, 1, 1), true, QByteArray("x")}),
             row({2, "b", QVariant(), QVariant(), false, QVariant()}, RowState::Inserted),
             row({3, "c", 3.0, at(2024, 1, 2), true, QByteArray("y")}, RowState::Modified,
                 {3, "old", 2.0, at(2024, 1, 1), false, QByteArray("z")})};
  const QByteArray text = written(rs).xmlUtf8();
  // A fixed seed makes each run damage the texts in the same way, so a failure can be repeated.
  std::mt19937 rng(20240305);
  // Mostly characters that mean something in XML, so that random texts often come close to tags,
  // references and prefixed names. The terminating NUL is left out below by taking sizeof minus 1.
  const char alphabet[] = "<>/='\" &;:zrsxa1#\n";
  int loaded = 0, readOk = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    QByteArray t = text;
    // The four kinds of damage take turns, 750 times each.
    switch (i % 4) {
      case 0:
        // The new length is between 0 and size - 1, so at least the last byte is lost.
        t.truncate(static_cast<qsizetype>(rng() % static_cast<unsigned>(text.size())));
        break;
      case 1:
        // The limit is drawn again before each pass, which gives between one and four changed
        // bytes.
        for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k)
          t[static_cast<qsizetype>(rng() % static_cast<unsigned>(t.size()))] = alphabet[rng() % (sizeof alphabet - 1)];
        break;
      case 2: {
        // Takes out up to 39 bytes; near the end QByteArray::remove stops at the last byte. A draw
        // of 0 leaves the text whole.
        const qsizetype from = static_cast<qsizetype>(rng() % static_cast<unsigned>(t.size()));
        t.remove(from, static_cast<qsizetype>(rng() % 40));
        break;
      }
      default: {
        // Up to 199 bytes with no relation to the written document. The resize does not set new
        // bytes, so the loop must fill each of them.
        t.resize(static_cast<qsizetype>(rng() % 200));
        for (char& c : t) c = alphabet[rng() % (sizeof alphabet - 1)];
        break;
      }
    }
    xml::DomDocument doc;
    // The bytes are handed over as they are, since turning them into a QString first would replace
    // broken UTF-8 before the parser saw it.
    if (!doc.loadUtf8(t)) {
      EXPECT_FALSE(doc.parseError().reason.isEmpty());
      continue;
    }
    ++loaded;
    try {
      const PersistedRowset back = db::readRowsetXml(doc);
      // A damaged document that still reads must give complete rows, with one value per column,
      // because callers index values by column.
      for (const auto& r : back.rows) EXPECT_EQ(r.values.size(), back.columns.size());
      ++readOk;
    } catch (const db::Error&) {
      ++refused;
    }
  }
  // Without these the test could pass while proving nothing, for instance if no damaged text got
  // past the parser and the reader was never reached.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(readOk, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(loaded, readOk + refused);
}

}  // namespace

namespace {

// A float column's value reopens as the very double that was saved, in the
// usual form (15 digits, an exponent for large and small values) wherever
// that form reads back the same.
TEST(RowsetNumbers, DoublesReopenAsTheSameDouble) {
  // Holds values for which 15 digits are too few, and the ends of the range: the smallest
  // subnormal, the smallest normal and the largest double. The last one is stored as
  // 1000000000000000.25, since doubles are 0.125 apart there; 15 digits would give 1E+15 and lose
  // the fraction.
  const double values[] = {2.9223372036854776,
                           0.1 + 0.2,
                           1234567890.1234567,
                           -98765.43210987654,
                           1e300 / 3,
                           5e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           1.0 / 3,
                           1e15 + 0.3};
  for (const double v : values) {
    PersistedRowset rs;
    rs.columns = {column("v", DataType::Double, 8, 15)};
    rs.rows = {row({v})};
    // Exact comparison on purpose, unlike in RowsetTypes, where a few units in the last place may
    // differ.
    EXPECT_EQ(roundTrip(rs).rows[0].values[0].toDouble(), v) << v;
  }
}

// A decimal, numeric or currency value reopens as the very double that was
// saved, whatever its number of digits, as long as it is within the
// column's decimals (currency: 4); the text never has an exponent.
TEST(RowsetNumbers, DecimalsReopenAsTheSameDouble) {
  // The tiny and huge values are those that default number formatting would write with an
  // exponent. 9007199254740993.0 has no double of its own and is already 9007199254740992 when it
  // is stored, so that is the number expected back.
  const double values[] = {2.9223372036854776,
                           0.1 + 0.2,
                           1234567890.1234567,
                           -98765.43210987654,
                           9007199254740993.0,
                           1.5e-20,
                           123456789012345680000.0,
                           0.1,
                           -0.0,
                           1e-7};
  for (const DataType type : {DataType::Numeric, DataType::Decimal, DataType::Currency}) {
    for (const double v : values) {
      PersistedRowset rs;
      // The same size, precision and scale are given for the three types. Currency is still
      // expected to round to 4 decimals and not to the 6 given here.
      rs.columns = {column("v", type, 19, 28, 6)};
      rs.rows = {row({v})};
      // The written document is a temporary that ends with this statement, so the text is kept as
      // a value of its own.
      const std::optional<QString> text = written(rs).selectSingleNode(QStringLiteral("//z:row")).getAttribute("v");
      ASSERT_TRUE(text.has_value());
      EXPECT_FALSE(text->contains(QLatin1Char('E')) || text->contains(QLatin1Char('e'))) << text->toStdString();
      const double back = roundTrip(rs).rows[0].values[0].toDouble();
      // Currency gives 1234567890.1235 for 1234567890.1234567, and 0 for 1.5e-20. Numeric and
      // Decimal are expected back unrounded although the scale is 6: 1.5e-20 stays 1.5e-20.
      // Negative zero compares equal to zero, so its sign is not checked.
      if (type == DataType::Currency)
        EXPECT_EQ(back, values::roundTo(v, 4, values::Rounding::HalfAway)) << text->toStdString();
      else
        EXPECT_EQ(back, v == 0 ? 0.0 : v) << text->toStdString();
    }
  }
}

}  // namespace

namespace {

// ------------------------------------------------------------------ values a document cannot hold

// A list document with a text column of declared length 5 (`name`), one
// declared with rs:maxLength (`code`), a numeric and a float column; the
// third row, a changed one kept with its original, carries `bad`.
QString documentWithThirdRow(const QString& bad) {
  // The argument is a piece of markup, a whole attribute or several, placed in the rs:original row
  // of the update. That makes it row 3, after the plain row and the inserted one. Both markers are
  // filled by one call of arg, so a percent sign in the argument is not taken for a marker. The
  // name in row 2 is two surrogate pairs and a letter, 2 + 2 + 1 = 5 units, which just fits the
  // declared 5.
  return QStringLiteral(
             "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
             "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
             "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
             "<s:ElementType name='row' content='eltOnly'>"
             "<s:AttributeType name='name' rs:number='1'><s:datatype dt:type='string' "
             "dt:maxLength='5'/></s:AttributeType>"
             "<s:AttributeType name='code' rs:number='2'><s:datatype dt:type='string' "
             "rs:maxLength='3'/></s:AttributeType>"
             "<s:AttributeType name='qty' rs:number='3'><s:datatype dt:type='number' rs:dbtype='numeric' "
             "dt:maxLength='19' "
             "rs:scale='4' rs:precision='18'/></s:AttributeType>"
             "<s:AttributeType name='f' rs:number='4'><s:datatype dt:type='float' dt:maxLength='8'/></s:AttributeType>"
             "</s:ElementType></s:Schema><rs:data>"
             "<z:row name='abcde' code='abc' qty='1.5' f='2'/>"
             "<rs:insert><z:row name='%2' qty='-0.25'/></rs:insert>"
             "<rs:update><rs:original><z:row name='x' %1/></rs:original><z:row name='y'/></rs:update>"
             "</rs:data></xml>")
      .arg(bad, QString(QChar(0xD840)) + QChar(0xDC00) + QChar(0xD840) + QChar(0xDC01) + QStringLiteral("a"));
}

// Values a column cannot hold are refused with the row (from 1) and the
// column named, never taken as they stand: a text longer than the column's
// declared length (counted in UTF-16 units, as the recordset counts it) and
// NaN or an infinity, in any spelling, in a number column.
TEST(RowsetXml, ValuesTheirColumnCannotHoldAreRefused) {
  struct Case {
    // Read as UTF-8, so characters outside ASCII are given as their bytes.
    const char* attribute;
    // The part of the message expected right after "row 3, ". Some cases give just its beginning.
    const char* named;
  };
  // The second case has three characters of four UTF-8 bytes each. Each takes two UTF-16 units, so
  // the value counts as 6 against the declared 5, although a count of code points would give 3 and
  // let it in. The spellings of infinity differ in case, sign and surrounding blanks, and the
  // message quotes the value as it stood.
  const Case cases[] = {
      {"name='abcdef'", "column name: the value has 6 characters, more than the 5 the column declares"},
      {"name='\xF0\xA0\x80\x80\xF0\xA0\x80\x81\xF0\xA0\x80\x82'", "column name: the value has 6 characters"},
      {"code='abcd'", "column code: the value has 4 characters, more than the 3"},
      {"qty='NaN'", "column qty: the value \"NaN\" is not a finite number"},
      {"qty='nan'", "column qty: the value \"nan\" is not a finite number"},
      {"qty='INF'", "column qty: the value \"INF\" is not a finite number"},
      {"qty='-INF'", "column qty: the value \"-INF\" is not a finite number"},
      {"qty=' inf '", "column qty: the value \" inf \" is not a finite number"},
      {"qty='Infinity'", "column qty: the value \"Infinity\" is not a finite number"},
      {"qty='+infinity'", "column qty: the value \"+infinity\" is not a finite number"},
      {"f='NaN'", "column f: the value \"NaN\" is not a finite number"},
      {"f='-Infinity'", "column f: the value \"-Infinity\" is not a finite number"},
  };
  for (const Case& c : cases) {
    xml::DomDocument doc;
    ASSERT_TRUE(doc.loadXML(documentWithThirdRow(QString::fromUtf8(c.attribute))))
        << doc.parseError().reason.toStdString();
    try {
      db::readRowsetXml(doc);
      // Records the failure and goes on, where FAIL would leave the function and skip the
      // remaining cases.
      ADD_FAILURE() << "no error for " << c.attribute;
    } catch (const db::Error& e) {
      // Row 3 shows that rows are counted through the whole rs:data, across rs:insert and
      // rs:update, and that the original values are checked too and not just the current ones.
      EXPECT_TRUE(e.message().contains(QStringLiteral("row 3, ") + QString::fromUtf8(c.named)))
          << e.message().toStdString();
    }
  }

  // Within the lengths (two characters beyond the BMP are four units) and finite: read.
  xml::DomDocument doc;
  // The counterpart to the refusals: a text of exactly the declared length, an exponent in a
  // numeric column, and a large but finite float.
  ASSERT_TRUE(doc.loadXML(documentWithThirdRow(QStringLiteral("name='vwxyz' code='a' qty='-1e3' f='1E+300'"))));
  const PersistedRowset rs = db::readRowsetXml(doc);
  ASSERT_EQ(rs.rows.size(), 3u);
  EXPECT_EQ(rs.rows[1].values[0].toString().size(), 5);
  EXPECT_EQ(rs.rows[2].original[0], QVariant(QStringLiteral("vwxyz")));
  EXPECT_EQ(rs.rows[2].original[2].toDouble(), -1000.0);
  EXPECT_EQ(rs.rows[2].values[0], QVariant(QStringLiteral("y")));
  // The code column declares its length with rs:maxLength instead of dt:maxLength, and the reader
  // takes either.
  EXPECT_EQ(rs.columns[1].definedSize, 3);
}

// A character reference to a character XML does not have ends the value no
// more: the document does not load, and the error names the row (the n-th
// z:row) and the column (the attribute).
TEST(RowsetXml, CharacterReferencesXmlDoesNotHaveAreRefused) {
  // A NUL, a control character, a lone surrogate and a number just past the last code point,
  // 10FFFF; one in decimal and three in hexadecimal form.
  for (const char* reference : {"&#0;", "&#x1;", "&#xD800;", "&#x110000;"}) {
    xml::DomDocument doc;
    // The load itself must fail. The value is also longer than the column's 5, but that check
    // belongs to the rowset reader, which is not reached.
    EXPECT_FALSE(doc.loadXML(documentWithThirdRow(QStringLiteral("name='ab%1cd'").arg(QLatin1String(reference)))));
    const QString reason = doc.parseError().reason;
    // The message quotes the reference as it was typed, not the character it stands for, which
    // could not be shown.
    EXPECT_TRUE(reason.contains(QStringLiteral("\"%1\" stands for").arg(QLatin1String(reference))))
        << reason.toStdString();
    EXPECT_TRUE(reason.contains(QLatin1String("in attribute \"name\" of <z:row> number 3"))) << reason.toStdString();
  }
}

// What the writer cannot write as XML 1.0 is refused before anything is
// written, naming the row, the column and the character: a control character
// other than tab, line feed and carriage return (as a NUL is), and a number
// that is NaN or infinite. The document is left as it was.
TEST(RowsetXml, WriterRefusesWhatXmlCannotHold) {
  struct Case {
    QVariant value;
    DataType type;
    QString named;
  };
  std::vector<Case> cases;
  // Runs through the 32 control characters less the three XML allows, which leaves 29 cases.
  for (char16_t c = 0; c < 0x20; ++c) {
    if (c == u'\t' || c == u'\n' || c == u'\r') continue;
    // The hexadecimal code is padded to two digits, so character 11 becomes B, then 0B, and is
    // named U+000B.
    const QString named = c == 0 ? QStringLiteral("a NUL character")
                                 : QStringLiteral("the control character U+00") +
                                       QString::number(c, 16).toUpper().rightJustified(2, u'0');
    // A QString carries its length, so the NUL stays inside the value as its third character and
    // does not end it.
    cases.push_back({QStringLiteral("ab") + QChar(c), DataType::VarWChar, named});
  }
  cases.push_back({std::nan(""), DataType::Double, QStringLiteral("the number NaN is not a finite number")});
  cases.push_back({HUGE_VAL, DataType::Double, QStringLiteral("the number INF is not a finite number")});
  cases.push_back({-HUGE_VAL, DataType::Numeric, QStringLiteral("the number -INF is not a finite number")});
  cases.push_back({HUGE_VAL, DataType::Currency, QStringLiteral("the number INF")});
  cases.push_back({std::nan(""), DataType::Single, QStringLiteral("the number NaN")});
  // The Integer column shows that the check looks at the value, not just at columns of a floating
  // type.
  cases.push_back({std::nan(""), DataType::Integer, QStringLiteral("the number NaN")});

  for (const Case& c : cases) {
    // The value in an unchanged row, a new one, and a changed one (as its
    // value and as its original).
    for (int way = 0; way < 4; ++way) {
      // Built anew for each way, so the bad value is in exactly one place.
      PersistedRowset rs;
      rs.columns = {column("id", DataType::Integer), column("v", c.type, 20, 18, 4)};
      const QVariant fine = c.type == DataType::VarWChar ? QVariant(QStringLiteral("ok")) : QVariant(1.5);
      // Two good rows come first. A writer that checked row by row while writing would already
      // have put them into the document before it met the bad one.
      rs.rows = {row({1, fine}), row({2, fine}, RowState::Inserted)};
      if (way == 0) rs.rows.push_back(row({3, c.value}));
      if (way == 1) rs.rows.push_back(row({3, c.value}, RowState::Inserted));
      if (way == 2) rs.rows.push_back(row({3, c.value}, RowState::Modified, {3, fine}));
      // The bad value is in the original alone, so the current values being fine is not enough.
      if (way == 3) rs.rows.push_back(row({3, fine}, RowState::Modified, {3, c.value}));
      xml::DomDocument doc;
      // Gives the document content of its own, so that the comparison after the refusal can tell
      // whether the writer cleared or changed it.
      ASSERT_TRUE(doc.loadXML(QStringLiteral("<kept/>")));
      try {
        db::writeRowsetXml(rs, doc);
        ADD_FAILURE() << "no error for " << c.named.toStdString() << " written the way " << way;
      } catch (const db::Error& e) {
        // Rows count from 1, whatever their state, and the original of a changed row is reported
        // under that row's number.
        EXPECT_TRUE(e.message().contains(QStringLiteral("row 3, column v: "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
      }
      // Holds only if the writer checks the whole rowset before it touches the document.
      EXPECT_EQ(doc.xml(), QStringLiteral("<kept/>"));
    }
  }
}

// Every document the writer writes is read again: a text longer than its
// column's size (which a database that does not hold text to its declared
// length gives) makes the column declare the length of its longest value;
// lengths are UTF-16 units on both sides.
TEST(RowsetXml, DeclaredLengthsHoldTheValuesWritten) {
  const QString beyondBmp = QString(QChar(0xD840)) + QChar(0xDC00);  // one character, two units
  struct Case {
    DataType type;
    int size;
    QVariant value;
    QVariant original;  // of a changed row (null: unchanged)
    int declared;       // the dt:maxLength written
  };
  // The length declared is the larger of the column's size and its longest value: "abc" in a
  // column of 3 keeps 3, "abcdef" raises it to 6. Two characters beyond the BMP count as 4 units
  // and so exceed 3. The number 123456 is measured by its text, six digits.
  const Case cases[] = {
      {DataType::VarWChar, 3, QStringLiteral("abc"), {}, 3},
      {DataType::VarWChar, 3, QStringLiteral("abcdef"), {}, 6},
      {DataType::VarChar, 2, QStringLiteral("abcd"), {}, 4},
      {DataType::WChar, 4, QStringLiteral("abcde"), {}, 5},
      {DataType::VarWChar, 2, beyondBmp, {}, 2},
      {DataType::VarWChar, 3, beyondBmp + beyondBmp, {}, 4},
      {DataType::VarWChar, 3, QStringLiteral("ab"), QStringLiteral("abcdefg"), 7},  // the original is the longest
      {DataType::VarWChar, 3, 123456, {}, 6},                                       // a number in a text column
  };
  for (const Case& c : cases) {
    PersistedRowset rs;
    rs.columns = {column("v", c.type, c.size)};
    // A short first row, so the length must come from the longest value of the column and not from
    // its first.
    rs.rows = {row({QStringLiteral("a")})};
    if (c.original.isNull())
      rs.rows.push_back(row({c.value}));
    else
      rs.rows.push_back(row({c.value}, RowState::Modified, {c.original}));
    const xml::DomDocument doc = written(rs);
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//s:datatype")).getAttribute("dt:maxLength"),
              QString::number(c.declared))
        << c.value.toString().toStdString();
    // The reader refuses a text longer than its column declares, so a length written too small
    // would show up here as a db::Error.
    const PersistedRowset back = roundTrip(rs);
    ASSERT_EQ(back.rows.size(), 2u);
    // Compared as text because the number in the text column comes back as a string.
    EXPECT_EQ(back.rows[1].values[0].toString(), c.value.toString());
    if (!c.original.isNull()) {
      EXPECT_EQ(back.rows[1].original[0], c.original);
    }
    // The widened length becomes the column's size after reading; the original size, such as 3 for
    // "abcdef", is not kept.
    EXPECT_EQ(back.columns[0].definedSize, c.declared);
  }
}

}  // namespace
