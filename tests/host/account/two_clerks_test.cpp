// Two clerks on one account at once, each with a connection of their own:
// vouchers saved together get distinct numbers and move the stock by both,
// and a clerk who waits too long for the other's lock is told so, with the
// connection's lock time-out kept as T-SQL keeps it. Runs on both engines.

#include "common/listdoc/listdoc.h"
#include "host/account/login.h"
#include "host/account/register.h"
#include "host/account/sql_util.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <atomic>
#include <thread>

namespace {

using host::sql::scalar;

const QString kLockTimeOut = QStringLiteral("Lock request time out period exceeded.");

// One clerk: a login, the voucher component and the connection a run saves on.
struct Clerk {
  std::shared_ptr<host::Login> login;
  std::shared_ptr<hostapi::VoucherCO> co;
  db::Connection run;
  QString error;

  explicit Clerk(const QString& account) {
    login = host::Login::logIn(account, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                               QStringLiteral("en-us"), &error);
    if (!login) return;
    co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    if (!co->IniLogin(login, error)) co.reset();
    run.Open(account);
  }

  xml::DomDocument document(const QString& view, const std::map<QString, QVariant>& values) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select *, 'A' as editprop from %1 where 1=2").arg(view), run, db::adOpenStatic,
            db::adLockBatchOptimistic);
    rs.AddNew();
    for (const auto& [name, value] : values) rs.Fields(name).setValue(value);
    rs.Update();
    listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rs);
    doc.removeInsertWrappers();
    return doc.document();
  }

  // Saves a material-out voucher of `quantity` of SA001 from warehouse 03,
  // proposing `code`, in a transaction of its own; the voucher's id, or empty
  // with `error` set.
  QString saveVoucher(const QString& code, double quantity) {
    try {
      const xml::DomDocument head = document(QStringLiteral("RecordOutQ"),
                                             {{QStringLiteral("ddate"), QStringLiteral("2030-03-15")},
                                              {QStringLiteral("cwhcode"), QStringLiteral("03")},
                                              {QStringLiteral("cmaker"), QStringLiteral("demo")},
                                              {QStringLiteral("ccode"), code}});
      const xml::DomDocument body = document(QStringLiteral("recordoutsq"),
                                             {{QStringLiteral("cinvcode"), QStringLiteral("SA001")},
                                              {QStringLiteral("iquantity"), quantity},
                                              {QStringLiteral("editprop"), QStringLiteral("A")}});
      run.BeginTrans();
      QString id;
      xml::DomDocument check;
      bool checkStock = false, checkLimits = false;
      if (!co->Save(QStringLiteral("11"), head, body, error, run, id, check, checkStock, checkLimits, false)) {
        run.RollbackTrans();
        return QString();
      }
      run.CommitTrans();
      return id;
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      if (run.InTransaction()) run.RollbackTrans();
      return QString();
    }
  }
};

class TwoClerks : public ::testing::Test {
 protected:
  void SetUp() override {
    account_ = testsupport::demoAccount();
    ASSERT_FALSE(account_.isEmpty());
    host::registerAccountClasses();
    admin_.Open(account_);
  }
  double stock() {
    return scalar(admin_, QStringLiteral("select sum(iQuantity) from CurrentStock where cWhCode = N'03' and cInvCode = N'SA001'"))
        .toDouble();
  }

  QString account_;
  db::Connection admin_;
};

TEST_F(TwoClerks, VouchersSavedTogetherGetDistinctNumbersAndMoveTheStockByBoth) {
  Clerk first(account_), second(account_);
  ASSERT_TRUE(first.co) << first.error.toStdString();
  ASSERT_TRUE(second.co) << second.error.toStdString();
  const double before = stock();
  const long long vouchers = scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong();
  constexpr int kRounds = 4;
  std::atomic<int> ready{0};
  QStringList ids[2];
  auto work = [&](Clerk& clerk, QStringList& out) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    // both propose the same numbers: the second to save one gets the next free
    for (int i = 0; i < kRounds; ++i) out << clerk.saveVoucher(QStringLiteral("CK20300300%1").arg(i + 50), 1);
  };
  std::thread a([&] { work(first, ids[0]); });
  std::thread b([&] { work(second, ids[1]); });
  a.join();
  b.join();
  const QStringList all = ids[0] + ids[1];
  for (const QString& id : all) EXPECT_FALSE(id.isEmpty()) << first.error.toStdString() << " / " << second.error.toStdString();
  const int saved = int(all.size() - all.count(QString()));

  EXPECT_EQ(scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong(), vouchers + saved);
  EXPECT_EQ(scalar(admin_, QStringLiteral("select count(distinct cCode) from rdrecord11")).toLongLong(),
            scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong())
      << "no number twice";
  // every voucher whole: each head has its line
  EXPECT_EQ(scalar(admin_, QStringLiteral("select count(*) from rdrecord11 h where not exists "
                                          "(select 1 from rdrecords11 l where l.ID = h.ID)"))
                .toLongLong(),
            0);
  EXPECT_DOUBLE_EQ(stock(), before - saved) << "no stock change lost";
}

TEST_F(TwoClerks, ALockTimeOutReachesTheClerkAndTheTimeOutOutlivesARollback) {
  db::Connection holder, waiter;
  holder.Open(account_);
  waiter.Open(account_);
  // set inside a transaction that is rolled back: T-SQL keeps it for the session
  waiter.BeginTrans();
  waiter.Execute(QStringLiteral("set lock_timeout 300"));
  waiter.RollbackTrans();

  holder.BeginTrans();
  holder.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + 1 where cWhCode = N'03' and cInvCode = N'SA001'"));

  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction);
    QElapsedTimer clock;
    clock.start();
    try {
      // (an embedded account's transaction waits for the writer as it begins)
      if (inTransaction) waiter.BeginTrans();
      waiter.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'03' and cInvCode = N'SA001'"));
      ADD_FAILURE() << "the update did not wait for the other clerk's lock";
    } catch (const std::exception& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), kLockTimeOut);
    }
    EXPECT_LT(clock.elapsed(), 10000) << "the 300 ms time-out was lost";
    if (waiter.InTransaction()) waiter.RollbackTrans();
  }
  holder.RollbackTrans();
  // the lock gone, the same statement runs, and nothing of the failed ones stayed
  const double before = stock();
  waiter.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'03' and cInvCode = N'SA001'"));
  EXPECT_DOUBLE_EQ(stock(), before - 1 * scalar(admin_, QStringLiteral("select count(*) from CurrentStock where cWhCode = N'03' and cInvCode = N'SA001'")).toDouble());
  waiter.Execute(QStringLiteral("update CurrentStock set iQuantity = iQuantity + 1 where cWhCode = N'03' and cInvCode = N'SA001'"));
}

}  // namespace
