// Two scan services and two barcode parsers in one process, made by class
// name as the scan panel makes them, for two clerks (other users, login
// dates and languages) on vouchers of their own, side by side and after each
// other: each service books only its own voucher's codes into its own lists,
// stamps them with its own clerk's name, refuses in its own clerk's language
// and takes back only what it scanned; each parser refuses in the language of
// the login it was handed, whatever the other did before or meanwhile.

#include "scanhub/cls_bar_parser.h"
#include "support.h"
#include "support/print_qstring.h"
#include "support/two_entry_codes.h"

#include "host/services/account/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

namespace scanhubtest::entries {
namespace {

constexpr const char* kUnknown = testsupport::kTwoEntryUnknownCode;

void dropOwnRows() {
  db::Connection conn = openAccount();
  testsupport::dropTwoEntryCodes(conn);
}

void addOwnRecords() {
  db::Connection conn = openAccount();
  testsupport::addTwoEntryCodes(conn);
}

std::shared_ptr<hostapi::VelaLogin> logIn(const QString& user, const QString& date, const QString& language) {
  QString error;
  // The demo's users have their ids as passwords, but for demo, which has none.
  const QString password = user == QLatin1String("demo") ? QString() : user;
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, password, date, language, &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

QString textIn(const QString& language, const char* key) {
  return hostapi::textService().GetResString(QString::fromLatin1(key), language);
}

QStringList column(const xml::DomDocument& list, const char* name) {
  QStringList values;
  for (const auto& row : rowsOf(list))
    values << (row.count(QLatin1String(name)) ? row.at(QLatin1String(name)) : QStringLiteral("-"));
  return values;
}

// The rule of a voucher type: task lines with item, quantity and line id,
// matched on the item; the built-in parser.
QString ruleOf(const QString& type) {
  return QStringLiteral(
             "<rules><scanrulers cvouchtype='%1'><sourcecheck vouchname='csource'/><copytaskfield>"
             "<field source='' vouchname='cinvcode' barname='cinvcode'/>"
             "<field source='' vouchname='iquantity' barname='iquantity' datatype='float'/>"
             "<field source='' vouchname='autoid' barname='csrcsubid'/></copytaskfield>"
             "<scanruler><field source='' bscantask='1' barname='cinvcode'/></scanruler>"
             "</scanrulers></rules>")
      .arg(type);
}

// A scan service made by class name and set up for a clerk on a voucher of
// its own (its type and lines).
struct ScanDesk {
  QString language;
  std::shared_ptr<hostapi::VelaLogin> login;
  db::Connection conn = openAccount();
  std::shared_ptr<scanhub::ScanhubSrv> srv;
  xml::DomDocument head, body;

  ScanDesk(const QString& user, const QString& date, const QString& lang, const QString& type,
           const std::vector<Row>& lines)
      : language(lang), login(logIn(user, date, lang)) {
    srv = std::dynamic_pointer_cast<scanhub::ScanhubSrv>(
        com::createObject(QString::fromUtf16(scanhub::kServiceClassName)));
    EXPECT_NE(srv, nullptr);
    if (!srv || !login) return;
    QString message;
    EXPECT_TRUE(srv->Init(login, conn, nullptr, type, QString(), message, ruleOf(type))) << message.toStdString();
    head = headOf({{"csource", ""}, {"cvouchtype", type}});
    body = listOf(lines);
    srv->GetTaskFromBody(head, body);
  }

  struct Scan {
    bool ok = false;
    QString error;
    xml::DomDocument info;
  };
  Scan scan(const char* code) {
    Scan s;
    xml::DomDocument lines, results;
    s.ok = srv->BarScan(QString::fromLatin1(code), head, body, s.error, lines, results, s.info);
    return s;
  }
  bool takeBack(const char* code, QString& error) {
    xml::DomDocument removed;
    return srv->RemoveScannedCode(QString::fromLatin1(code), removed, error);
  }
  QString text(const char* key) const { return textIn(language, key); }
  QString refusal(const char* key) const { return text(key) + QStringLiteral("\r\n"); }
};

class ScanhubTwoEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    resetScanOptions();
    // A code is scanned once: a repeat is refused.
    setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
    addOwnRecords();
  }
  void TearDown() override {
    dropOwnRows();
    resetScanOptions();
  }
};

TEST_F(ScanhubTwoEntries, EachServiceScansForItsOwnClerkAndVoucherSideBySideAndAfterEachOther) {
  const std::vector<Row> receipt{{{"cinvcode", "TA"}, {"iquantity", "3"}, {"autoid", "1"}}};
  const std::vector<Row> purchase{{{"cinvcode", "TA"}, {"iquantity", "2"}, {"autoid", "1"}},
                                  {{"cinvcode", "TB"}, {"iquantity", "1"}, {"autoid", "2"}}};
  ScanDesk first(QStringLiteral("demo"), QStringLiteral("2024-06-03"), QStringLiteral("en-us"), QStringLiteral("08"),
                 receipt);
  auto second = std::make_unique<ScanDesk>(QStringLiteral("clerk"), QStringLiteral("2024-06-05"),
                                           QStringLiteral("zh-tw"), QStringLiteral("01"), purchase);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(first.login->cUserName(), second->login->cUserName());
  for (const char* key : {scanhub::kCodeScannedKey, scanhub::kUnknownBarcodeKey, scanhub::kNotScannedKey})
    ASSERT_NE(first.text(key), second->text(key)) << key;

  // Side by side: each books its own voucher's lines, and a code the other
  // scanned is no repeat here.
  ScanDesk::Scan scanned = first.scan("TWO-A1");
  ASSERT_TRUE(scanned.ok) << scanned.error.toStdString();
  EXPECT_EQ(column(scanned.info, "barcode"), QStringList{"TWO-A1"});
  scanned = second->scan("TWO-A1");
  ASSERT_TRUE(scanned.ok) << scanned.error.toStdString();
  scanned = second->scan("TWO-B1");
  ASSERT_TRUE(scanned.ok) << scanned.error.toStdString();
  EXPECT_EQ(column(scanned.info, "barcode"), QStringList{"TWO-B1"});

  // Each refuses in its own clerk's language: a repeat, an unknown code.
  scanned = first.scan("TWO-A1");
  EXPECT_FALSE(scanned.ok);
  EXPECT_EQ(scanned.error, first.refusal(scanhub::kCodeScannedKey));
  scanned = second->scan("TWO-A1");
  EXPECT_FALSE(scanned.ok);
  EXPECT_EQ(scanned.error, second->refusal(scanhub::kCodeScannedKey));
  scanned = first.scan(kUnknown);
  EXPECT_FALSE(scanned.ok);
  EXPECT_TRUE(scanned.error.startsWith(first.text(scanhub::kUnknownBarcodeKey))) << scanned.error.toStdString();
  scanned = second->scan(kUnknown);
  EXPECT_FALSE(scanned.ok);
  EXPECT_TRUE(scanned.error.startsWith(second->text(scanhub::kUnknownBarcodeKey))) << scanned.error.toStdString();

  // Each list holds its own voucher's codes, made by its own clerk.
  EXPECT_EQ(column(first.srv->GetDetailDom(), "barcode"), QStringList{"TWO-A1"});
  EXPECT_EQ(column(first.srv->GetDetailDom(), "cmaker"), QStringList{first.login->cUserName()});
  EXPECT_EQ(column(first.srv->GetDetailDom(), "cvouchtype"), QStringList{"08"});
  EXPECT_EQ(column(first.srv->GetTaskDom(), "fscanqty"), QStringList{"1"});
  EXPECT_EQ(column(second->srv->GetDetailDom(), "barcode"), (QStringList{"TWO-A1", "TWO-B1"}));
  EXPECT_EQ(column(second->srv->GetDetailDom(), "cmaker"),
            (QStringList{second->login->cUserName(), second->login->cUserName()}));
  EXPECT_EQ(column(second->srv->GetDetailDom(), "cvouchtype"), (QStringList{"01", "01"}));
  EXPECT_EQ(column(second->srv->GetTaskDom(), "fscanqty"), (QStringList{"1", "1"}));
  EXPECT_EQ(column(first.srv->GetErrDom(), "barcode"), (QStringList{"TWO-A1", kUnknown}));
  EXPECT_EQ(column(second->srv->GetErrDom(), "barcode"), (QStringList{"TWO-A1", kUnknown}));
  EXPECT_EQ(first.srv->GetScanDirection(QStringLiteral("08")), QStringLiteral("入库"));

  // Each takes back only what it scanned, and refuses the other's code.
  QString error;
  EXPECT_FALSE(first.takeBack("TWO-B1", error));
  EXPECT_EQ(error, first.text(scanhub::kNotScannedKey).arg(QStringLiteral("TWO-B1")));
  ASSERT_TRUE(second->takeBack("TWO-A1", error)) << error.toStdString();
  EXPECT_EQ(column(second->srv->GetDetailDom(), "barcode"), QStringList{"TWO-B1"});
  EXPECT_EQ(column(first.srv->GetDetailDom(), "barcode"), QStringList{"TWO-A1"});
  EXPECT_EQ(column(first.srv->GetTaskDom(), "fscanqty"), QStringList{"1"});

  // After each other: the second gone, the first goes on as its own clerk's.
  second.reset();
  scanned = first.scan("TWO-A2");
  ASSERT_TRUE(scanned.ok) << scanned.error.toStdString();
  scanned = first.scan(kUnknown);
  EXPECT_TRUE(scanned.error.startsWith(first.text(scanhub::kUnknownBarcodeKey))) << scanned.error.toStdString();
  EXPECT_EQ(column(first.srv->GetDetailDom(), "barcode"), (QStringList{"TWO-A1", "TWO-A2"}));
  EXPECT_EQ(column(first.srv->GetTaskDom(), "fscanqty"), QStringList{"2"});

  // One set up after the second is gone starts empty, as its own clerk's.
  ScanDesk third(QStringLiteral("sales"), QStringLiteral("2024-06-07"), QStringLiteral("zh-tw"), QStringLiteral("08"),
                 receipt);
  ASSERT_TRUE(third.login && third.srv && third.srv->isInitialised());
  EXPECT_EQ(column(third.srv->GetDetailDom(), "barcode"), QStringList{});
  EXPECT_EQ(column(third.srv->GetErrDom(), "barcode"), QStringList{});
  scanned = third.scan("TWO-A2");
  ASSERT_TRUE(scanned.ok) << scanned.error.toStdString();
  scanned = third.scan("TWO-A2");
  EXPECT_EQ(scanned.error, third.refusal(scanhub::kCodeScannedKey));
  EXPECT_EQ(column(third.srv->GetDetailDom(), "cmaker"), QStringList{third.login->cUserName()});

  // The first saves its codes under its clerk's name; the third's stay unsaved.
  first.conn.BeginTrans();
  ASSERT_TRUE(first.srv->SaveScanDetail(first.conn, error, QStringLiteral("TWO-V1"))) << error.toStdString();
  first.conn.CommitTrans();
  QStringList saved;
  db::Connection account = openAccount();
  for (db::Recordset rs = db::openText(account, QStringLiteral("select barcode, cmaker, cvouchtype from "
                                                               "zr_bar_scandetails where barcode like N'TWO-%' "
                                                               "order by barcode"));
       !rs.Eof(); rs.MoveNext())
    saved << QStringLiteral("%1 %2 %3")
                 .arg(values::text(rs.Fields(0).Value()), values::text(rs.Fields(1).Value()),
                      values::text(rs.Fields(2).Value()));
  const QString maker = first.login->cUserName();
  EXPECT_EQ(saved, (QStringList{"TWO-A1 " + maker + " 08", "TWO-A2 " + maker + " 08"}));
  scanned = third.scan(kUnknown);
  EXPECT_TRUE(scanned.error.startsWith(third.text(scanhub::kUnknownBarcodeKey))) << scanned.error.toStdString();
}

TEST_F(ScanhubTwoEntries, EachParserRefusesInTheLanguageOfItsOwnLoginSideBySideAndAfterEachOther) {
  const auto parserObject = [] {
    auto parser = std::dynamic_pointer_cast<scanhub::ClsBarParser>(
        com::createObject(QString::fromUtf16(scanhub::kParserClassName)));
    EXPECT_NE(parser, nullptr);
    return parser;
  };
  struct Parsed {
    bool found = false;
    QString error;
    QStringList codes;
  };
  db::Connection conn = openAccount();
  const auto parse = [&conn](scanhub::ClsBarParser& parser, const char* code) {
    Parsed p;
    xml::DomDocument rows;
    p.found = parser.BarParser(conn, QStringLiteral("08"), QString::fromLatin1(code), rows, p.error);
    if (p.found) p.codes = column(rows, "barcode");
    return p;
  };
  const auto unknownIn = [](const QString& language) { return textIn(language, scanhub::kUnknownBarcodeKey); };
  ASSERT_NE(unknownIn(QStringLiteral("en-us")), unknownIn(QStringLiteral("zh-tw")));
  ASSERT_NE(unknownIn(QStringLiteral("zh-tw")), unknownIn(QStringLiteral("zh-cn")));

  auto firstLogin = logIn(QStringLiteral("demo"), QStringLiteral("2024-06-03"), QStringLiteral("en-us"));
  auto secondLogin = logIn(QStringLiteral("clerk"), QStringLiteral("2024-06-05"), QStringLiteral("zh-tw"));
  ASSERT_TRUE(firstLogin && secondLogin);
  auto first = parserObject();
  auto second = parserObject();
  auto loginless = parserObject();
  ASSERT_TRUE(first && second && loginless);
  first->initlogin(firstLogin);
  second->initlogin(secondLogin);

  // Side by side, in turns: each refuses in its own login's language, and
  // one never handed a login in Chinese.
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    EXPECT_EQ(parse(*first, kUnknown).error, unknownIn(QStringLiteral("en-us")));
    EXPECT_EQ(parse(*second, kUnknown).error, unknownIn(QStringLiteral("zh-tw")));
    EXPECT_EQ(parse(*loginless, kUnknown).error, unknownIn(QStringLiteral("zh-cn")));
    const Parsed found = parse(*second, "TWO-B1");
    EXPECT_TRUE(found.found) << found.error.toStdString();
    EXPECT_EQ(found.codes, QStringList{"TWO-B1"});
  }

  // After each other: the second and its login gone, the first goes on in
  // its own language; one made after them speaks its own.
  second.reset();
  secondLogin.reset();
  EXPECT_EQ(parse(*first, kUnknown).error, unknownIn(QStringLiteral("en-us")));
  auto thirdLogin = logIn(QStringLiteral("sales"), QStringLiteral("2024-06-07"), QStringLiteral("zh-tw"));
  ASSERT_NE(thirdLogin, nullptr);
  auto third = parserObject();
  ASSERT_NE(third, nullptr);
  third->initlogin(thirdLogin);
  EXPECT_EQ(parse(*third, kUnknown).error, unknownIn(QStringLiteral("zh-tw")));
  EXPECT_EQ(parse(*first, kUnknown).error, unknownIn(QStringLiteral("en-us")));
  EXPECT_EQ(parse(*loginless, kUnknown).error, unknownIn(QStringLiteral("zh-cn")));
}

}  // namespace
}  // namespace scanhubtest::entries
