/*
 * Gives the scan tests a shared demo account, logins on it, and builders for the XML that the
 * service reads. The environment object is registered before the tests run, and each helper that
 * needs the database opens its own connection through the environment's connection text. Scan
 * options are rows in that account, shared by the whole suite, so a test sets them before it
 * builds a ScanSetUp and resets them afterwards. Documents are put together as text and parsed,
 * and rowsOf turns lists back into maps that tests can compare.
 */
#include "support.h"

#include "support/demo_environment.h"
#include "wareside/registration.h"

#include "host/services/account/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/text_command.h"
#include "platform/xml/dom.h"

namespace scanhubtest {
namespace {

// Static initialisation registers the environment before the test runner starts. GoogleTest takes
// ownership of the object, so it must not be deleted here; the variable exists for the effect of
// its initialiser.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_scanhub", &host::registerAll));

// The ampersand must be replaced first, or the later entities would be escaped again, "&lt;"
// turning into "&amp;lt;". Apostrophes can stay, because listOf puts values in double quotes.
QString escaped(QString text) {
  return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
      .replace(QLatin1Char('"'), QLatin1String("&quot;"))
      .replace(QLatin1Char('<'), QLatin1String("&lt;"))
      .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }

db::Connection openAccount() {
  db::Connection conn;
  conn.Open(demoConnectionText());
  return conn;
}

std::shared_ptr<hostapi::VelaLogin> clientLogin(const QString& languageRegion) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), QStringLiteral("demo"), QString(),
                                        QStringLiteral("2024-06-03"), languageRegion, &error);
  // ASSERT_NE cannot be used in a function that returns a value, so a failed login is reported
  // here and a null pointer still goes back to the caller.
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

QString englishText(const char* key) {
  return hostapi::textService().GetResString(QString::fromLatin1(key), QStringLiteral("en-us"));
}

xml::DomDocument listOf(const std::vector<Row>& rows) {
  QString text = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly'/></s:Schema><rs:data>");
  for (const Row& row : rows) {
    text += QStringLiteral("<z:row");
    // Both places are filled by one arg call, so a value that itself contains "%1" is not filled
    // in again. Names are written unescaped and must be valid attribute names.
    for (const auto& [name, value] : row) text += QStringLiteral(" %1=\"%2\"").arg(name, escaped(value));
    text += QStringLiteral("/>");
  }
  text += QStringLiteral("</rs:data></xml>");
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(text)) << doc.parseError().reason.toStdString();
  return doc;
}

xml::DomDocument headOf(const Row& row, const QString& isred) {
  xml::DomDocument doc = listOf({row});
  // Null and empty differ: a null isred adds no element, while an empty text that is not null adds
  // checkoptional with an empty isred.
  if (!isred.isNull()) {
    xml::Node check = doc.createElement(QStringLiteral("checkoptional"));
    check.setAttribute(QStringLiteral("isred"), isred);
    doc.documentElement().appendChild(check);
  }
  return doc;
}

std::vector<std::map<QString, QString>> rowsOf(const xml::DomDocument& list) {
  std::vector<std::map<QString, QString>> rows;
  for (const xml::Node& row : list.selectNodes(QStringLiteral("//z:row"))) {
    std::map<QString, QString> values;
    for (const xml::Attribute& a : row.attributes())
      if (!a.name.startsWith(QLatin1String("xmlns"))) values[a.name] = a.value;
    rows.push_back(values);
  }
  return rows;
}

void setScanOption(const QString& name, const QString& value) {
  db::Connection conn = openAccount();
  // This updates and does not insert, so the option needs an existing row in the account. The
  // values are bound in the order of the question marks, value before name.
  db::executeText(conn, QStringLiteral("update accinformation set cValue = ? where cSysID = N'KC' and cName = ?"),
                  db::positional({value, name}));
}

// An option that a test changes must be listed here, or its value stays in the account for the
// tests that follow.
void resetScanOptions() {
  for (const char* name : {"bkcscanonces", "bkcscanboxonces", "brecordbcdetails"})
    setScanOption(QLatin1String(name), QStringLiteral("true"));
  for (const char* name : {"bsmaddline", "bsmboxaddline", "bscansort", "ballowexcessscan", "bdiskcscanunfinished"})
    setScanOption(QLatin1String(name), QStringLiteral("false"));
}

// The extra text lands after scanruler, inside scanrulers. Tests replace pieces of this text, such
// as cvouchtype='08', so its spelling and single quotes matter.
QString baseRule(const QString& extra) {
  return QStringLiteral(
             "<rules><scanrulers cvouchtype='08'>"
             "<sourcecheck vouchname='csource'/>"
             "<copytaskfield>"
             "<field source='' vouchname='cinvcode' barname='cinvcode'/>"
             "<field source='' vouchname='cfree1' barname='cfree1'/>"
             "<field source='' vouchname='iquantity' barname='iquantity' datatype='float'/>"
             "<field source='' vouchname='autoid' barname='csrcsubid'/>"
             "</copytaskfield>"
             "<scanruler>"
             "<field source='' bscantask='1' barname='cinvcode'/>"
             "<field source='' bscantask='1' barname='cfree1' cannull='1'/>"
             "</scanruler>") +
         extra + QStringLiteral("</scanrulers></rules>");
}

ScanSetUp::ScanSetUp(const QString& rule, const QString& type) : conn(openAccount()), login(clientLogin()) {
  // Init runs in the body, when all members are initialised, so the default of ok cannot overwrite
  // its result. A refusal is kept in ok and message for the test to check.
  ok = srv.Init(login, conn, nullptr, type, QString(), message, rule);
}

}  // namespace scanhubtest
