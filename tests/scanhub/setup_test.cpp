// The scan service's set-up: the rule of a voucher type, the scan options,
// the parser and the three empty lists.
#include "support.h"

#include "scanhub/cls_bar_parser.h"
#include "scanhub/mod_pub.h"

#include "common/listdoc/listdoc.h"
#include "platform/com/object.h"

#include <QRegularExpression>

namespace scanhubtest {
namespace {

using scanhub::ScanhubSrv;

// The options sit in the account's database and outlast a test, so they go back to the defaults
// both before a test, whatever ran earlier, and after it, even when it failed.
class ScanSetup : public ::testing::Test {
 protected:
  void SetUp() override { resetScanOptions(); }
  void TearDown() override { resetScanOptions(); }
};

// Sets up a fresh service for each row's rule and voucher type. A refused row is judged by its
// message alone, so the three flags written in such a row are not compared.
TEST_F(ScanSetup, RuleSelectionAndItsFlagsAsATable) {
  struct Case {
    const char* what;
    QString rule;
    QString type;
    bool ok;
    const char* messageKey;  // when refused
    bool cusBarShow;
    bool taskDetailShow;
    bool importBatch;
  };
  // The two rules share type 08 and differ in bshowdetail alone, so the flag tells which was
  // taken: '0' in the first gives false, '1' in the second would give true.
  const QString two = QStringLiteral(
      "<r><scanrulers cvouchtype='08'><notaskscan bshowdetail='0'/></scanrulers>"
      "<scanrulers cvouchtype='08'><notaskscan bshowdetail='1'/></scanrulers></r>");
  // The bCheck rows show that two things must meet: a checkfield element has to be there, and the
  // field read is the first one of the rule, here the one in scanruler with '1', not the '0'
  // inside checkfield. The import batch rows insert their attribute by replacing the text
  // "<sourcecheck " of the base rule, so that spelling, with its blank, must stay in baseRule;
  // otherwise the replacement does nothing and the row tests the plain rule.
  const Case cases[] = {
      {"plain rule", baseRule(), "08", true, nullptr, false, true, false},
      {"no rule for the type", baseRule(), "32", false, scanhub::kNoRuleKey, false, true, false},
      {"a quote in the type selects nothing", baseRule(), "0'8", false, scanhub::kNoRuleKey, false, true, false},
      {"not XML", QStringLiteral("<rules><scanrulers"), "08", false, scanhub::kRuleNotLoadedKey, false, true, false},
      {"the first of two rules", two, "08", true, nullptr, false, false, false},
      {"notaskscan without bshowdetail", baseRule(QStringLiteral("<notaskscan/>")), "08", true, nullptr, false, true,
       false},
      {"bshowdetail false still shows", baseRule(QStringLiteral("<notaskscan bshowdetail='false'/>")), "08", true,
       nullptr, false, true, false},
      {"checkfield with the first field's bCheck 1",
       QStringLiteral("<r><scanrulers cvouchtype='08'><scanruler><field bCheck='1'/></scanruler>"
                      "<checkfield><field bCheck='0'/></checkfield></scanrulers></r>"),
       "08", true, nullptr, true, true, false},
      {"bCheck 1 without checkfield",
       QStringLiteral("<r><scanrulers cvouchtype='08'><scanruler><field bCheck='1'/></scanruler></scanrulers></r>"),
       "08", true, nullptr, false, true, false},
      {"import batch",
       baseRule().replace(QStringLiteral("<sourcecheck "), QStringLiteral("<sourcecheck bImportBatch='1' ")), "08",
       true, nullptr, false, true, true},
      {"import batch needs exactly 1",
       baseRule().replace(QStringLiteral("<sourcecheck "), QStringLiteral("<sourcecheck bImportBatch='true' ")), "08",
       true, nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanSetUp setUp(c.rule, c.type);
    EXPECT_EQ(setUp.ok, c.ok) << setUp.message.toStdString();
    EXPECT_EQ(setUp.srv.isInitialised(), c.ok);
    if (!c.ok) {
      // The set-up's login is made with the default language en-us, which is why the refusal can
      // be compared with the English text of the key.
      EXPECT_EQ(setUp.message, englishText(c.messageKey));
      continue;
    }
    EXPECT_EQ(setUp.srv.bCheckCusBarShow, c.cusBarShow);
    EXPECT_EQ(setUp.srv.bTaskDetailShow, c.taskDetailShow);
    EXPECT_EQ(setUp.srv.bImportBatch, c.importBatch);
  }
}

// Each row changes one option on top of the defaults. resetScanOptions turns brecordbcdetails on,
// so the record column is true except in the rows that change that very option.
TEST_F(ScanSetup, OptionsAsATable) {
  struct Case {
    const char* option;
    const char* value;
    const char* type;
    bool addLine, sort, excess, disUnfinished, record;
  };
  // Truth values are read without regard to case, and a number other than 0 counts as true, as
  // "-1" and "2" show. The switch bsmboxaddline turns adding on for type kc01, in either case, and
  // leaves it off for 08, while bsmaddline does so for 08.
  const Case cases[] = {
      {"bsmaddline", "1", "08", true, false, false, false, true},
      {"bsmaddline", "TRUE", "08", true, false, false, false, true},
      {"bsmboxaddline", "true", "08", false, false, false, false, true},
      {"bsmboxaddline", "true", "kc01", true, false, false, false, true},
      {"bsmboxaddline", "true", "KC01", true, false, false, false, true},
      {"bscansort", "-1", "08", false, true, false, false, true},
      {"ballowexcessscan", "2", "08", false, false, true, false, true},
      {"bdiskcscanunfinished", "true", "08", false, false, false, true, true},
      {"brecordbcdetails", "0", "08", false, false, false, false, false},
      // An option nobody has set, or one that is no truth value, leaves its
      // switch off and the set-up goes on.
      {"brecordbcdetails", "", "08", false, false, false, false, false},
      {"bscansort", "maybe", "08", false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + "=" + c.value + " on " + c.type);
    // Without this the option of the previous row would still be stored and would mix into this
    // one, since the fixture resets once per test and not once per row.
    resetScanOptions();
    setScanOption(QLatin1String(c.option), QLatin1String(c.value));
    // The rule has to carry the row's type in the same spelling, or the set-up for kc01 would find
    // no rule and be refused before an option could be checked.
    QString rule = baseRule().replace(QStringLiteral("cvouchtype='08'"),
                                      QStringLiteral("cvouchtype='%1'").arg(QLatin1String(c.type)));
    ScanSetUp setUp(rule, QLatin1String(c.type));
    ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
    EXPECT_EQ(setUp.s().m_bSmAddLine, c.addLine);
    EXPECT_EQ(setUp.s().m_bScanSort, c.sort);
    EXPECT_EQ(setUp.s().m_bAllowExcessScan, c.excess);
    EXPECT_EQ(setUp.srv.m_bDisKCScanUnFinished, c.disUnfinished);
    EXPECT_EQ(setUp.s().m_bRecordBCDetails, c.record);
  }
}

TEST_F(ScanSetup, ListsStartEmptyWithTheViewsColumnsAndTheScanColumnsOnce) {
  ScanSetUp setUp(baseRule());
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  // Two decimals are what the demo account's quantity option holds; the rounding expected in the
  // task list tests rests on the same setting.
  EXPECT_EQ(setUp.s().m_sQtyFormat, QStringLiteral("#,##0.00"));
  for (const xml::DomDocument& list : {setUp.srv.GetTaskDom(), setUp.srv.GetDetailDom(), setUp.srv.GetErrDom()}) {
    listdoc::ListDoc doc(list);
    EXPECT_EQ(doc.rowCount(), 0);
    const QStringList columns = doc.columnNames();
    for (const char* column : {"barcode", "cinvcode", "iquantity", "qty", "csource", "csrcsubid", "ccusbarcode",
                               "cmemo", "fscanqty", "dmaketime", "computername", "ip", "cmaker", "cvouchtype",
                               "isboxbar", "csrcsubid1", "csrcsubid4", "taskguid"}) {
      if (QLatin1String(column) == QLatin1String("iquantity")) continue;  // a task attribute, not a view column
      EXPECT_TRUE(columns.contains(QLatin1String(column))) << column;
    }
    // The contains check above would also pass with a doubled column, so cmaker is counted to show
    // that merging the two sets of columns adds it once.
    EXPECT_EQ(columns.count(QStringLiteral("cmaker")), 1);
  }
  // The getters hand out copies.
  xml::DomDocument copy = setUp.srv.GetTaskDom();
  // The row goes into the copy. Were the getter to hand out the service's own document, the list
  // fetched on the next line would have 1 row instead of 0.
  copy.selectSingleNode(QStringLiteral("//rs:data")).appendChild(copy.createElement(QStringLiteral("z:row")));
  EXPECT_EQ(listdoc::ListDoc(setUp.srv.GetTaskDom()).rowCount(), 0);
}

// A parser a rule names: it takes the login and may hand back another.
class NamedParser : public com::Object, public scanhub::IBarParser {
 public:
  // Static because the service gets its parser from the registry, so the test has no instance to
  // ask before set-up ends. The count runs on across instances, and a test must set it to 0 first.
  static inline int logins = 0;
  // The login comes in by reference, so assigning to it replaces the caller's login. A language
  // other than the default en-us makes the exchange visible.
  void initlogin(std::shared_ptr<hostapi::VelaLogin>& login) override {
    ++logins;
    login = clientLogin(QStringLiteral("zh-tw"));
  }
  // Leaves its arguments untouched and returns false; the test below looks at how a parser is
  // created and logged in, not at reading a bar code.
  bool GetBarCodeInfo(QString&, xml::DomDocument&, short&, db::Connection&, QString&, xml::DomDocument*) override {
    return false;
  }
};

// The registry can create this class, but it does not implement IBarParser, which gives a refusal
// different from that of an unknown name.
class NotAParser : public com::Object {};

// Four set-ups follow the objname attribute: empty gives the built-in ClsBarParser, a registered
// parser is used and logged in, and a class of the wrong kind or an unknown name refuses the
// set-up. Both registrations are made before the first set-up, because the name is looked up while
// the set-up runs.
TEST_F(ScanSetup, TheRulesParserComesFromTheClassRegistry) {
  com::ScopedClass named(QStringLiteral("Tests.NamedParser"), [] { return std::make_shared<NamedParser>(); });
  com::ScopedClass other(QStringLiteral("Tests.NotAParser"), [] { return std::make_shared<NotAParser>(); });
  {
    ScanSetUp setUp(baseRule(QStringLiteral("<Parser objname=''/>")));
    ASSERT_TRUE(setUp.ok);
    EXPECT_NE(dynamic_cast<scanhub::ClsBarParser*>(setUp.s().m_oParser), nullptr);
  }
  {
    NamedParser::logins = 0;
    ScanSetUp setUp(baseRule(QStringLiteral("<Parser objname='Tests.NamedParser'/>")));
    ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
    EXPECT_NE(dynamic_cast<NamedParser*>(setUp.s().m_oParser), nullptr);
    EXPECT_EQ(NamedParser::logins, 1);
    EXPECT_EQ(setUp.login->LanguageRegion(), QStringLiteral("zh-tw"));  // the parser's login comes back
  }
  {
    ScanSetUp setUp(baseRule(QStringLiteral("<Parser objname='Tests.NotAParser'/>")));
    EXPECT_FALSE(setUp.ok);
    EXPECT_FALSE(setUp.srv.isInitialised());
    EXPECT_EQ(setUp.message, englishText("Wareside.Scanhub.NotAParser").arg(QStringLiteral("Tests.NotAParser")));
  }
  {
    ScanSetUp setUp(baseRule(QStringLiteral("<Parser objname='Tests.Missing'/>")));
    EXPECT_FALSE(setUp.ok);
    // Checks just that the message names the class, so the rest of its wording may change without
    // breaking the test.
    EXPECT_TRUE(setUp.message.contains(QStringLiteral("Tests.Missing"))) << setUp.message.toStdString();
  }
}

TEST(ScanModule, AttributeReadersAndGuids) {
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral("<f a='false' b='0' c='' d='x'/>")));
  const xml::Node f = doc.documentElement();
  struct Case {
    const char* name;
    const char* text;
    bool flag;
  };
  // As a flag, an empty or missing attribute and "0" are off, and other text is on. That includes
  // the word "false", so a rule switches such an attribute off with 0.
  for (const Case& c : {Case{"a", "false", true}, Case{"b", "0", false}, Case{"c", "", false}, Case{"d", "x", true},
                        Case{"missing", "", false}}) {
    EXPECT_EQ(scanhub::GetAttrText(f, QLatin1String(c.name)), QLatin1String(c.text)) << c.name;
    EXPECT_EQ(scanhub::GetAttrFlag(f, QLatin1String(c.name)), c.flag) << c.name;
  }
  EXPECT_EQ(scanhub::GetAttrText(xml::Node(), QStringLiteral("a")), QString());
  EXPECT_FALSE(scanhub::GetAttrFlag(xml::Node(), QStringLiteral("a")));
  const QString plain = scanhub::NewGuidText(QString(), true);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(plain).hasMatch()) << plain.toStdString();
  // Without the compact form the text keeps its four hyphens, 32 digits and 4 hyphens making 36
  // characters; braces would make it 38 and fail the pattern.
  const QString braced = scanhub::NewGuidText(QStringLiteral("{}"), false);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(braced).hasMatch()) << braced.toStdString();
  EXPECT_NE(scanhub::NewTempTableName(), scanhub::NewTempTableName());
  EXPECT_TRUE(scanhub::NewTempTableName().startsWith(QStringLiteral("Korvane_") + scanhub::GetComputerNameText() +
                                                     QLatin1Char('_')));
  // The computer name becomes part of the temporary table's name, and a hyphen is not allowed in
  // an SQL name written without quotes.
  EXPECT_FALSE(scanhub::GetComputerNameText().contains(QLatin1Char('-')));
}

// The quantity format has the account's decimal places; a Null count is
// none, and an account without the option is an error.
TEST(ScanModule, TheQuantityFormatHasTheAccountsDecimalPlaces) {
  db::Connection conn = openAccount();
  // The changes below stay in this transaction and are rolled back, so other tests still find the
  // account's own decimals. Reading and writing must therefore share this one connection.
  conn.BeginTrans();
  // The placeholder takes raw SQL, which lets the same statement set the quoted text N'3' and a
  // bare null.
  const QString places =
      QStringLiteral("update accinformation set cValue = %1 where cSysID = N'AA' and cName = N'iStrsQuanDecDgt'");
  conn.Execute(places.arg(QStringLiteral("N'3'")));
  EXPECT_EQ(scanhub::GetQuantityFormat(conn), QStringLiteral("#,##0.000"));
  conn.Execute(places.arg(QStringLiteral("null")));
  EXPECT_EQ(scanhub::GetQuantityFormat(conn), QStringLiteral("#,##0"));
  // Has to come last: once the row is gone, the update above would find nothing to change.
  conn.Execute(QStringLiteral("delete from accinformation where cSysID = N'AA' and cName = N'iStrsQuanDecDgt'"));
  EXPECT_THROW(scanhub::GetQuantityFormat(conn), std::exception);
  conn.RollbackTrans();
}

TEST(ScanModule, RoundingByTheQuantityFormat) {
  struct Case {
    QVariant value;
    const char* format;
    double expected;
  };
  // Halves round away from zero, so "2.5" becomes 3 where rounding to even would give 2. The value
  // -1.005 is stored in binary slightly nearer to zero, yet -1.01 is expected, so rounding must
  // work on the decimal digits and not on the raw double. Empty text counts as 0.
  const Case cases[] = {
      {1234.5678, "#,##0.00", 1234.57},      {4.996, "#,##0.00", 5.0},    {QString(), "#,##0.00", 0.0},
      {QStringLiteral("2.5"), "#,##0", 3.0}, {-1.005, "#,##0.00", -1.01}, {7, "#,##0.0000", 7.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(scanhub::FormatToDouble(c.value, QLatin1String(c.format)), c.expected)
        << c.value.toString().toStdString();
  // Letters raise an error here, unlike empty text; a caller that accepts free text has to expect
  // the exception.
  EXPECT_THROW(scanhub::FormatToDouble(QStringLiteral("abc"), QStringLiteral("#,##0")), std::exception);
}

}  // namespace
}  // namespace scanhubtest
