// The module procedures: rights by mode, reading a row's attributes, a
// field's value as a grid shows it, GUID texts and byte lengths.

#include "serialbook/mod_pulic.h"
#include "common/module/texts.h"
#include "serialbook/session.h"
#include "support.h"

#include "hostapi/text.h"
#include "platform/ui/scripted_ui.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace serialbook {
namespace {

using serialbooktest::ScriptedLogin;

// Pins down the module's procedures: the login calls and message boxes of each permission mode,
// the context built from a login, and the conversions that need neither.
// serialbooktest::archiveSession() hands back the same session on each call, so the fixture resets
// it before and after each test; otherwise a login set in one test could show in the next. The
// conversion tests use no fixture, as they touch neither the session nor the UI.
class SerialbookRights : public ::testing::Test {
 protected:
  void SetUp() override { resetSession(serialbooktest::archiveSession()); }
  void TearDown() override {
    resetSession(serialbooktest::archiveSession());
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script_.unusedAnswers().isEmpty());
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

TEST_F(SerialbookRights, EachModeAsksAsItShouldAndShowsItsRefusal) {
  struct Case {
    int mode;
    bool held;
    bool result;
    QStringList calls;
    QString message;  // the start of the box's text, empty: no box
    int style;
  };
  const QString id = QStringLiteral("ST070203");
  const QString begin = archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kBeginRefusedKey));
  const QString check = archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kCheckRefusedKey));
  // Mode 0 passes 0 to TaskExec, mode 1 passes -1 and mode 2 passes 1. Mode 1 clears the error
  // before it asks, and a refusal in mode 1 or 2 clears it once more afterwards. The refusal in
  // mode 1 puts the host's own text above the module's, while mode 2 shows the module's text alone
  // and with style 48. Mode 5 makes no call and yields true even though the right is not held.
  const Case cases[] = {
      {0, true, true, {QStringLiteral("TaskExec ST070203 0"), QStringLiteral("ClearError")}, {}, 0},
      {1, true, true, {QStringLiteral("ClearError"), QStringLiteral("TaskExec ST070203 -1")}, {}, 0},
      {1,
       false,
       false,
       {QStringLiteral("ClearError"), QStringLiteral("TaskExec ST070203 -1"), QStringLiteral("ClearError")},
       QStringLiteral("refused by the host\r\n") + begin,
       0},
      {2, true, true, {QStringLiteral("TaskExec ST070203 1")}, {}, 0},
      {2, false, false, {QStringLiteral("TaskExec ST070203 1"), QStringLiteral("ClearError")}, check, 48},
      {5, false, true, {}, {}, 0},
  };
  for (const Case& c : cases) {
    ScriptedLogin login;
    if (c.held) login.held << id;
    // An answer is queued only where a box is expected, since TearDown reports any that is left
    // over.
    if (!c.message.isEmpty()) script_.answerMsgBox(ui::Ok, c.message);
    // The script gathers calls over all the cases, so each case compares with the count from
    // before its own request.
    const int before = static_cast<int>(script_.calls().size());
    EXPECT_EQ(RequestFunctionPermission(serialbooktest::archiveSession().context, login, id, c.mode), c.result)
        << c.mode;
    EXPECT_EQ(login.calls, c.calls) << c.mode;
    if (c.message.isEmpty()) {
      EXPECT_EQ(static_cast<int>(script_.calls().size()), before) << c.mode;
    } else {
      // Has to be an ASSERT, because back() below needs at least one call.
      ASSERT_EQ(static_cast<int>(script_.calls().size()), before + 1) << c.mode;
      const auto& box = script_.calls().back();
      EXPECT_EQ(box.prompt, c.message);
      EXPECT_EQ(box.style, c.style);
      EXPECT_EQ(box.title, archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kCaptionKey)));
    }
  }
  EXPECT_FALSE(begin.isEmpty());
  // If the key came back instead of a text, both sides of the comparisons above could agree on the
  // bare key and prove nothing.
  EXPECT_NE(begin, QString::fromLatin1(kBeginRefusedKey)) << "the host has the text";
}

// The archive's context is built when the module login is set and kept in
// the session: the login's user and language speak in the texts and the
// boxes' caption; without a login the default language does.
TEST_F(SerialbookRights, ContextIsBuiltFromTheModuleLogin) {
  auto login = std::make_shared<ScriptedLogin>();
  login->language = QStringLiteral("zh-tw");
  setModuleLogin(serialbooktest::archiveSession(), login);
  EXPECT_EQ(serialbooktest::archiveSession().g_oLogin, login);
  // A reference, not a copy: the checks after resetSession read the same object and so see the
  // user gone.
  const modsvc::ComponentContext& context = serialbooktest::archiveSession().context;
  EXPECT_EQ(context.language, archiveContextOf(login.get()).language);
  EXPECT_EQ(context.userId, QStringLiteral("demo"));
  EXPECT_EQ(languageRegion(serialbooktest::archiveSession()), QStringLiteral("zh-tw"));
  const QString caption = modsvc::text(kCaptionKey, QStringLiteral("zh-tw"));
  EXPECT_EQ(archiveText(serialbooktest::archiveSession().context, QString::fromLatin1(kCaptionKey)), caption);
  EXPECT_NE(caption, modsvc::text(kCaptionKey, QStringLiteral("zh-cn"))) << "the languages differ";
  script_.answerMsgBox(ui::Ok, QStringLiteral("a box"));
  ArchiveMessageBox(serialbooktest::archiveSession().context, QStringLiteral("a box"));
  ASSERT_FALSE(script_.calls().empty());
  EXPECT_EQ(script_.calls().back().title, caption);
  resetSession(serialbooktest::archiveSession());
  EXPECT_TRUE(context.userId.isEmpty());
  EXPECT_EQ(languageRegion(serialbooktest::archiveSession()), modsvc::defaultLanguage());
  // The reset clears the user but must leave the caption key set, as boxes shown without a login
  // need a caption too.
  EXPECT_EQ(context.captionKey, QLatin1String(kCaptionKey));
}

TEST(SerialbookModule, XmlAttributeValueFindsExactThenCaseBlindOnlyForMixedNames) {
  // One name is stored with capitals and one without, so that both directions of the lookup are
  // tried.
  const xml::DomDocument doc = serialbooktest::listDocument(
      {{{QStringLiteral("cInvCode"), QStringLiteral("A1")}, {QStringLiteral("cinvsn"), QStringLiteral("S1")}}});
  const xml::Node row = doc.documentNode().selectSingleNode(QStringLiteral("//z:row"));
  ASSERT_FALSE(row.isNull());
  struct Case {
    const char* name;
    QVariant expected;
  };
  // A miss has two results: a name all in lower case gives a valid empty text, one with capitals
  // gives an invalid value.
  const Case cases[] = {
      {"cInvCode", QStringLiteral("A1")},  // exact
      {"cinvcode", QString()},             // lower case, not there: empty text
      {"CINVCODE", QStringLiteral("A1")},  // capitals: case-blind walk
      {"cinvsn", QStringLiteral("S1")},
      {"cInvSN", QStringLiteral("S1")},
      {"cBatch", QVariant()},  // nowhere: an empty value
  };
  for (const Case& c : cases) {
    const QVariant got = XmlAttributeValue(row, QString::fromLatin1(c.name));
    // Validity is compared on its own, because toString gives an empty text for an invalid value
    // as well.
    EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.name;
    EXPECT_EQ(got.toString(), c.expected.toString()) << c.name;
  }
}

TEST(SerialbookModule, FieldDisplayValueByTypeAndColumn) {
  using T = db::DataType;
  struct Case {
    T type;
    const char* name;
    QVariant value;
    QVariant expected;
    int expectedType;  // QMetaType id, or 0 for a null value
  };
  // A null in a price column stays null, whatever the case of its name, while a null in other
  // decimal or double columns becomes 0; iinvsprice counts among the latter. The integer 7 comes
  // back as the double 7.0, and a currency value passes unchanged. Booleans become 1 or 0, with
  // null as 0. A GUID column gives SQL text: NULL without quotes, or an N'...' literal with inner
  // quotes doubled, so O'Neil becomes N'O''Neil'.
  const Case cases[] = {
      {T::Decimal, "iprice", QVariant(), QVariant(), 0},
      {T::Decimal, "IPrice", QVariant(), QVariant(), 0},
      {T::Decimal, "iquantity", QVariant(), 0, QMetaType::Int},
      {T::Double, "iinvsprice", QVariant(), 0, QMetaType::Int},
      {T::Integer, "autoid", 7, 7.0, QMetaType::Double},
      {T::Currency, "imoney", QVariant(qlonglong(12)), QVariant(qlonglong(12)), QMetaType::LongLong},
      {T::VarWChar, "cinvcode", QVariant(), QString(), QMetaType::QString},
      {T::VarWChar, "cinvcode", QStringLiteral("A1"), QStringLiteral("A1"), QMetaType::QString},
      {T::Boolean, "bflag", true, 1, QMetaType::Int},
      {T::Boolean, "bflag", false, 0, QMetaType::Int},
      {T::Boolean, "bflag", QVariant(), 0, QMetaType::Int},
      {T::GUID, "gid", QVariant(), QStringLiteral("NULL"), QMetaType::QString},
      {T::GUID, "gid", QStringLiteral("O'Neil"), QStringLiteral("N'O''Neil'"), QMetaType::QString},
  };
  for (const Case& c : cases) {
    const QVariant got = FieldDisplayValue(c.type, QString::fromLatin1(c.name), c.value);
    const std::string what = std::string(c.name) + " type " + std::to_string(static_cast<int>(c.type));
    if (c.expectedType == 0) {
      EXPECT_TRUE(got.isNull()) << what;
      continue;
    }
    // QVariant compares numbers across types, so 7 and 7.0 would count as equal; only this check
    // tells them apart.
    EXPECT_EQ(got.typeId(), c.expectedType) << what;
    EXPECT_EQ(got, c.expected) << what;
  }
  EXPECT_TRUE(IsPriceColumn(QStringLiteral("FTOPCOST")));
  EXPECT_FALSE(IsPriceColumn(QStringLiteral("iinvsprice")));
}

TEST(SerialbookModule, GuidTextsAndByteLengths) {
  const QString a = NewGuidString();
  const QString b = NewGuidString();
  // 32 hex digits, 4 hyphens and 2 braces make 38.
  EXPECT_EQ(a.size(), 38);
  EXPECT_TRUE(a.startsWith(QLatin1Char('{')) && a.endsWith(QLatin1Char('}')));
  EXPECT_EQ(a, a.toUpper());
  EXPECT_NE(a, b);
  struct Case {
    QString text;
    int bytes;
  };
  // A Chinese character counts as two bytes and an ASCII letter as one, so "序列a" gives 2 + 2 + 1 =
  // 5; in UTF-8 it would be 7.
  const Case cases[] = {
      {QStringLiteral("序列a"), 5}, {QString(), 0}, {QStringLiteral("ABC"), 3}, {QStringLiteral("号"), 2}};
  for (const Case& c : cases) EXPECT_EQ(AnsiByteLength(c.text), c.bytes) << c.text.toStdString();
  // Only a null is replaced, by an empty text; the number 3 comes back as it is.
  EXPECT_EQ(NullToEmpty(QVariant()), QVariant(QString()));
  EXPECT_EQ(NullToEmpty(3), QVariant(3));
}

}  // namespace
}  // namespace serialbook

namespace serialbook {
namespace {

// Hands the key back as the text, so that a test can pass its own template where a key is expected
// and needs no stored texts.
class FixedTexts : public hostapi::TextService {
 public:
  QString GetResString(const QString& key, const QString&) const override { return key; }
};

TEST(SerialbookModule, TextsWithParametersAreFilledInOnePass) {
  const FixedTexts texts;
  struct Case {
    const char* text;
    QStringList params;
    const char* expected;
  };
  // In the third case the value for %1 is itself "%2" and must stay as it is; chained QString::arg
  // calls would fill it again and give "[x] keeps x". A placeholder without a value, such as %3
  // with one parameter, is left standing, and so is a lone percent sign.
  const Case cases[] = {
      {"[%1] of [%2]", {QStringLiteral("A'1"), QStringLiteral("P")}, "[A'1] of [P]"},
      {"%2 before %1", {QStringLiteral("a"), QStringLiteral("b")}, "b before a"},
      {"[%1] keeps %2 given as a value", {QStringLiteral("%2"), QStringLiteral("x")}, "[%2] keeps x given as a value"},
      {"%3 has no value, 100%", {QStringLiteral("a")}, "%3 has no value, 100%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts.GetResStringWithParams(QString::fromUtf8(c.text), QStringLiteral("zh-cn"), c.params),
              QString::fromUtf8(c.expected))
        << c.text;
}

}  // namespace
}  // namespace serialbook
