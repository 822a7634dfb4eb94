// The account object and the server-side login wrapper, and their class names.

#include "fixture.h"

#include "host/db/account/account_object.h"
#include "host/services/account/qs_login.h"
#include "host/services/account/register.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"

#include <QDir>
#include <QFileInfo>

namespace accounttest {
namespace {

// Checks how rows of accinformation become digits, format strings and stock rules, and how login
// wrappers hand out connections to the account. The option tests change rows with SQL first and
// then call loadAccount, which logs in and reads through a new wrapper each time. The wrapper
// tests keep several wrappers over one login object and compare their connections by state,
// identity and number. The last test reaches the same classes through their registered names.
class AccountObjectTest : public AccountTest {
 protected:
  // The wrapper lives only for this call, so the returned pointer alone has to keep the account
  // usable afterwards. The error is overwritten on success as well as on failure, and a failed
  // load gives null.
  std::shared_ptr<hostapi::Account> loadAccount(QString* error = nullptr) {
    auto login = logIn(QStringLiteral("demo"));
    EXPECT_NE(login, nullptr);
    host::QsLogin qs;
    const bool ok = qs.Load(login);
    if (error) *error = qs.lastError();
    return ok ? qs.GetAccount() : nullptr;
  }
  // A null value is written as SQL null and an empty one as '', so both kinds of missing value can
  // be set up. For example, id 19 with a null value and fallback 5 becomes cValue = null, cDefault
  // = '5'. The row must already exist, because this is an update.
  void setOption(int id, const QString& value, const QString& fallback) {
    conn().Execute(
        QStringLiteral("update accinformation set cValue = %1, cDefault = %2 where cSysID = 'AA' and cID = %3")
            .arg(value.isNull() ? QStringLiteral("null") : QLatin1Char('\'') + value + QLatin1Char('\''),
                 QLatin1Char('\'') + fallback + QLatin1Char('\''))
            .arg(id));
  }
};

TEST_F(AccountObjectTest, DecimalsAndFormatsComeFromTheOptions) {
  struct Case {
    const char* what;
    QString quan, num, exch;  // cValue of AA 19, 42, 43 (null: none)
    int quanDigits, numDigits, exchDigits;
    const char* quanFormat;
    const char* numFormat;
    const char* exchFormat;
  };
  // The third row covers the fallback: a null and an empty cValue both give the default 5, while
  // the 6 that is set wins over it. The digits give the zeros after the point, so 3 makes
  // #,##0.000, and 0 drops the point as well.
  const Case cases[] = {
      {"as created", QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"), 2, 2, 2, "#,##0.00", "#,##0.00",
       "#,##0.00"},
      {"set", QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("4"), 3, 0, 4, "#,##0.000", "#,##0",
       "#,##0.0000"},
      {"defaults", QString(), QStringLiteral(""), QStringLiteral("6"), 5, 5, 6, "#,##0.00000", "#,##0.00000",
       "#,##0.000000"},
  };
  // Each pass writes all three options, so no case depends on what the one before it left behind.
  for (const Case& c : cases) {
    setOption(19, c.quan, QStringLiteral("5"));
    setOption(42, c.num, QStringLiteral("5"));
    setOption(43, c.exch, QStringLiteral("5"));
    QString error;
    auto account = loadAccount(&error);
    ASSERT_NE(account, nullptr) << c.what << ": " << error.toStdString();
    EXPECT_EQ(account->QuanDecDgt(), c.quanDigits) << c.what;
    EXPECT_EQ(account->NumDecDgt(), c.numDigits) << c.what;
    EXPECT_EQ(account->ExchRateDecDgt(), c.exchDigits) << c.what;
    EXPECT_EQ(account->FormatQuanDecString(), QString::fromUtf8(c.quanFormat)) << c.what;
    EXPECT_EQ(account->FormatNumDecString(), QString::fromUtf8(c.numFormat)) << c.what;
    EXPECT_EQ(account->FormatExchDecString(), QString::fromUtf8(c.exchFormat)) << c.what;
  }
}

// The two faults add up: option 42 still holds the word when the row of option 19 is deleted. The
// second error must name AA 19, so the test also fixes which option is reported when both are bad.
TEST_F(AccountObjectTest, AMissingOrBrokenDecimalOptionFailsTheLoad) {
  conn().Execute(QStringLiteral("update accinformation set cValue = 'two' where cSysID = 'AA' and cID = 42"));
  QString error;
  EXPECT_EQ(loadAccount(&error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("AA 42"))) << error.toStdString();
  conn().Execute(QStringLiteral("delete from accinformation where cSysID = 'AA' and cID = 19"));
  EXPECT_EQ(loadAccount(&error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("AA 19"))) << error.toStdString();
}

TEST_F(AccountObjectTest, OptionsByNameOrBySystemAndName) {
  conn().Execute(
      QStringLiteral("update accinformation set cValue = null, cDefault = 'y' where cName = 'IsRedComplement'"));
  conn().Execute(QStringLiteral("update accinformation set cValue = 'true' where cName = 'bComplementMustApply'"));
  auto account = loadAccount();
  ASSERT_NE(account, nullptr);
  // The system id may stand in front of the name, here ST before bComplementMustApply. The next
  // line finds the same row without the prefix and in lower case.
  EXPECT_EQ(account->AccountInfo(QStringLiteral("STbComplementMustApply")), QVariant(QStringLiteral("true")));
  EXPECT_EQ(account->AccountInfo(QStringLiteral("bcomplementmustapply")), QVariant(QStringLiteral("true")));
  EXPECT_EQ(account->AccountInfo(QStringLiteral("IsRedComplement")), QVariant(QStringLiteral("y")));  // cDefault
  EXPECT_EQ(account->AccountInfo(QStringLiteral("iStrsQuanDecDgt")), QVariant(QStringLiteral("2")));
  EXPECT_EQ(account->AccountInfo(QStringLiteral("dSTFirstDate")), QVariant(QString()));  // a row with no value
  // A name with no row gives a null variant; the lookup does not fail.
  EXPECT_TRUE(account->AccountInfo(QStringLiteral("AANoSuchOption")).isNull());
  EXPECT_EQ(account->PriceDecDgt(), 2);
  EXPECT_EQ(account->FormatPriceDecString(), QStringLiteral("#,##0.00"));
}

// The availability formula follows the stock options of available stock,
// the same for batch-managed and other items; the issue rules are the
// options' texts and the floating-rate rule a truth value.
TEST_F(AccountObjectTest, StockRulesComeFromTheStockOptions) {
  // Only two of the four movement options are switched off. The other two stay as created, so the
  // loop below can tell whether each attribute follows its own option.
  conn().Execute(QStringLiteral(
      "update accinformation set cValue = 'false' where cSysID = 'ST' and cName in ('bOnCheck', 'bOnTransOut')"));
  conn().Execute(
      QStringLiteral("update accinformation set cValue = 'true' where cSysID = 'ST' and cName = 'FloatRateRule'"));
  // the account has both options, empty: this test gives them its own values
  conn().Execute(
      QStringLiteral("delete from accinformation where cSysID = 'ST' and cName in ('BatchOut', 'InOutTrace')"));
  // One option carries its text in cValue, the other has a null cValue and its text in cDefault,
  // so both ways of finding a text are covered.
  conn().Execute(
      QStringLiteral("insert into accinformation (cSysID, cID, cName, cValue, cDefault) values "
                     "(N'ST', 901, N'BatchOut', N'近效期先出', N''), (N'ST', 902, N'InOutTrace', null, N'后进先出')"));
  auto account = loadAccount();
  ASSERT_NE(account, nullptr);
  const auto formula = account->ControlFormula();
  ASSERT_NE(formula, nullptr);
  // Both elements must carry the same four flags, because the options make no difference between
  // them.
  for (const char* element : {"//batch", "//normal"}) {
    const xml::Node node = formula->selectSingleNode(QLatin1String(element));
    ASSERT_FALSE(node.isNull()) << element;
    EXPECT_EQ(node.getAttribute(u"boncheck"), QStringLiteral("false")) << element;
    EXPECT_EQ(node.getAttribute(u"bondispatch"), QStringLiteral("true")) << element;
    EXPECT_EQ(node.getAttribute(u"bontransout"), QStringLiteral("false")) << element;
    EXPECT_EQ(node.getAttribute(u"bontransway"), QStringLiteral("true")) << element;
  }
  EXPECT_EQ(account->BatchOut(), QString::fromUtf8("近效期先出"));
  EXPECT_EQ(account->InOutTrace(), QString::fromUtf8("后进先出"));  // cDefault
  EXPECT_TRUE(account->FloatRateRule());

  // Now the rows are gone altogether, which is a different case from a row with a null value. The
  // text rules must then come back empty, while the dispatch flag falls back to true.
  conn().Execute(QStringLiteral(
      "delete from accinformation where cSysID = 'ST' and cName in ('BatchOut', 'InOutTrace', 'bOnDispatch')"));
  conn().Execute(
      QStringLiteral("update accinformation set cValue = 'false' where cSysID = 'ST' and cName = 'FloatRateRule'"));
  // The options are read again through a new login and wrapper.
  account = loadAccount();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->BatchOut(), QString());
  EXPECT_EQ(account->InOutTrace(), QString());
  EXPECT_FALSE(account->FloatRateRule());
  // An option the account lacks counts the movement.
  EXPECT_EQ(account->ControlFormula()->selectSingleNode(QStringLiteral("//normal")).getAttribute(u"bondispatch"),
            QStringLiteral("true"));
}

TEST_F(AccountObjectTest, TheWrapperKeepsOneOpenConnectionWithoutTimeOut) {
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  // The subsystem given here is the one the wrapper must report below, under both of its names.
  ASSERT_TRUE(login->Login(QStringLiteral("ST")));
  host::QsLogin qs;
  ASSERT_TRUE(qs.Load(login)) << qs.lastError().toStdString();
  EXPECT_EQ(qs.OldLogin(), login);
  EXPECT_EQ(qs.SubSystem(), QStringLiteral("ST"));
  EXPECT_EQ(qs.cSub_Id(), QStringLiteral("ST"));
  EXPECT_EQ(qs.cUserId(), QStringLiteral("demo"));
  EXPECT_EQ(qs.cAcc_Id(), QStringLiteral("001"));
  db::Connection c = qs.AccountConnection();
  EXPECT_EQ(c.State(), db::adStateOpen);
  EXPECT_EQ(c.CursorLocation(), db::adUseClient);
  EXPECT_EQ(c.CommandTimeout(), 0);
  // Asking twice must give the same connection. Equality means identity here: the fixture's
  // connection reaches the same account and still compares unequal.
  EXPECT_TRUE(qs.AccountConnection() == c);
  EXPECT_FALSE(c == conn());
  // a caller that closed it gets it open again
  c.Close();
  EXPECT_EQ(qs.AccountConnection().State(), db::adStateOpen);
  db::Recordset rs;
  // A query shows that the reopened connection really reaches the account, beyond what its state
  // says.
  rs.Open(QStringLiteral("select count(*) from accinformation"), qs.AccountConnection());
  EXPECT_GT(rs.Fields(0).Value().toInt(), 0);

  // a fresh wrapper gives a fresh connection
  host::QsLogin second;
  ASSERT_TRUE(second.Load(login));
  EXPECT_FALSE(second.AccountConnection() == qs.AccountConnection());
}

// Connections open to the account: on SQLite the account file's handles in
// this process, on PostgreSQL the server's sessions on the account's
// database (the one counting among them). Kept closed ones are closed first.
class ServedLoginTest : public AccountObjectTest {
 protected:
  // The tests use only the difference between two counts, so handles that were open beforehand do
  // not matter.
  int openConnections() {
    if (testsupport::onPostgres()) {
      // The counting session is opened on first use and then kept. It is therefore part of both
      // the earlier and the later count and cancels out.
      if (native_.State() != db::adStateOpen) native_ = testsupport::openAccountNative(path());
      db::Recordset rs;
      rs.Open(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()"), native_);
      return rs.Fields(0).Value().toInt();
    }
    // The links in /proc/self/fd show resolved paths, so the account's path has to be resolved as
    // well before the two can match. If the file is missing the path is empty, and the test in the
    // loop keeps the count at 0.
    const QString target = QFileInfo(path()).canonicalFilePath();
    int count = 0;
    // The entries are links, and those that lead to no ordinary file, such as pipes and sockets,
    // are listed only with the System filter.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
      if (!target.isEmpty() && fd.symLinkTarget() == target) ++count;
    return count;
  }
  db::Connection native_;
};

// A second wrapper over a login object that a live wrapper serves reads the
// account through that one's open connection instead of opening one for the
// read alone, and opens its own when first asked for it: the first's stays
// the first's, open and untouched.
TEST_F(ServedLoginTest, ASecondWrapperReadsTheAccountThroughTheServingConnection) {
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  host::QsLogin first;
  ASSERT_TRUE(first.Load(login)) << first.lastError().toStdString();
  // Asking for the connection makes sure it is open before the count is taken, and the copy lets
  // later lines check that it was left alone.
  const db::Connection served = first.AccountConnection();
  // Handles kept after a close would otherwise blur the count: one could vanish or be used again
  // between the two measurements.
  db::closeIdleConnections();
  const int before = openConnections();

  host::QsLogin second;
  ASSERT_TRUE(second.Load(login)) << second.lastError().toStdString();
  EXPECT_EQ(openConnections(), before) << "the load opened no connection";
  ASSERT_NE(second.GetAccount(), nullptr);
  // The two wrappers must hold separate account objects, although the values in them agree.
  EXPECT_NE(second.GetAccount(), first.GetAccount()) << "the account is read afresh";
  EXPECT_EQ(second.GetAccount()->QuanDecDgt(), first.GetAccount()->QuanDecDgt());
  EXPECT_EQ(served.State(), db::adStateOpen);
  // Reading through the first wrapper's connection must not leave a transaction open on it.
  EXPECT_FALSE(served.InTransaction());

  // This is the first request for the second wrapper's own connection, so exactly one more may be
  // open afterwards.
  db::Connection own = second.AccountConnection();
  EXPECT_EQ(openConnections(), before + 1) << "its own, opened when asked";
  EXPECT_FALSE(own == served);
  EXPECT_EQ(own.CursorLocation(), db::adUseClient);
  EXPECT_EQ(own.CommandTimeout(), 0);
  // The copy in own sees the close too, because copies of a connection share its state.
  second.closeConnection();
  EXPECT_EQ(own.State(), db::adStateClosed);
  EXPECT_EQ(served.State(), db::adStateOpen) << "closing the second's leaves the first's";
  EXPECT_TRUE(first.AccountConnection() == served);
}

// The serving connection is read only when it holds no transaction, whose
// work a read there would see before its commit; nor once it was closed.
TEST_F(ServedLoginTest, ABusyOrClosedServingConnectionIsNotReadThrough) {
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  host::QsLogin first;
  ASSERT_TRUE(first.Load(login)) << first.lastError().toStdString();
  db::Connection served = first.AccountConnection();
  // The value is taken before the transaction starts, as the yardstick for both later loads.
  const int committed = first.GetAccount()->QuanDecDgt();
  served.BeginTrans();
  // The pending value differs from the committed one. With 2 committed the transaction holds 4,
  // and a read through the serving connection would return 4 where 2 is expected.
  served.Execute(
      QStringLiteral("update accinformation set cValue = '%1' where cSysID = 'AA' and cID = 19").arg(committed + 2));
  {
    // The second wrapper lives only in this block, so it is gone before the rollback. The
    // transaction is checked while the wrapper still exists, after its load.
    host::QsLogin second;
    ASSERT_TRUE(second.Load(login)) << second.lastError().toStdString();
    EXPECT_EQ(second.GetAccount()->QuanDecDgt(), committed) << "the account as committed";
    EXPECT_TRUE(served.InTransaction()) << "the first's transaction is left open";
  }
  served.RollbackTrans();

  // The first wrapper stays alive with its connection closed, so the third load meets a serving
  // wrapper that has nothing open to lend.
  first.closeConnection();
  host::QsLogin third;
  ASSERT_TRUE(third.Load(login)) << third.lastError().toStdString();
  EXPECT_EQ(served.State(), db::adStateClosed) << "a closed one is not opened again for the read";
  EXPECT_EQ(third.GetAccount()->QuanDecDgt(), committed);
  EXPECT_FALSE(third.AccountConnection() == served);
}

TEST_F(AccountObjectTest, TheClassesAreCreatedByName) {
  host::registerAccountClasses();
  host::registerAccountClasses();  // twice does no harm
  auto qs = com::create<hostapi::QsLogin>(QStringLiteral("qscommon.login"));
  ASSERT_NE(qs, nullptr);
  // Before a load the wrapper has no login to return, and asking it for a connection throws.
  EXPECT_EQ(qs->OldLogin(), nullptr);
  EXPECT_THROW(qs->AccountConnection(), db::Error);
  auto fresh = com::create<hostapi::VelaLogin>(QStringLiteral("VelaLogin.clsLogin"));
  ASSERT_NE(fresh, nullptr);
  // A login object that has not logged in refuses the task check, and the wrapper refuses to load
  // it.
  EXPECT_FALSE(fresh->TaskExec(QStringLiteral("ASM0402"), hostapi::TaskCheck));
  EXPECT_FALSE(qs->Load(fresh));  // not logged in
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  // The same wrapper that refused the login above is used again, so a failed load must not spoil
  // it for a later one.
  EXPECT_TRUE(qs->Load(login));
  EXPECT_EQ(qs->GetAccount()->QuanDecDgt(), 2);
}

}  // namespace
}  // namespace accounttest
