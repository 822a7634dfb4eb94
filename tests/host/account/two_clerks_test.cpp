// Two clerks on one account at once, each with a connection of their own:
// vouchers saved together get distinct numbers and move the stock by both;
// a save made while the other clerk's transaction is open waits for it and
// then checks what it wrote, so that stock and component lines are never
// taken twice; and a clerk who waits too long for the other's lock is told
// so, with the connection's lock time-out kept as T-SQL keeps it. Runs on
// both engines.

#include "common/listdoc/listdoc.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/login.h"
#include "host/services/account/register.h"
#include "host/services/voucherco/register.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/db/errors.h"
#include "platform/db/recordset.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using host::sql::scalar;
using testsupport::onPostgres;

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
    return documentOf(view, {values});
  }

  xml::DomDocument documentOf(const QString& view, const std::vector<std::map<QString, QVariant>>& rows) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select *, 'A' as editprop from %1 where 1=2").arg(view), run, db::adOpenStatic,
            db::adLockBatchOptimistic);
    for (const auto& values : rows) {
      rs.AddNew();
      for (const auto& [name, value] : values) rs.Fields(name).setValue(value);
      rs.Update();
    }
    listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(rs);
    doc.removeInsertWrappers();
    return doc.document();
  }

  // Saves a material-out voucher of `line` from warehouse 03, proposing
  // `code`, in the clerk's open transaction; the voucher's id, or empty with
  // `error` set (empty too when the stock check refused it). Throws what the
  // database throws.
  QString save(const QString& code, const std::map<QString, QVariant>& line, bool checkStock) {
    return saveLines(code, {line}, checkStock);
  }

  // The same with several lines.
  QString saveLines(const QString& code, std::vector<std::map<QString, QVariant>> lines, bool checkStock) {
    const xml::DomDocument head =
        document(QStringLiteral("RecordOutQ"), {{QStringLiteral("ddate"), QStringLiteral("2030-03-15")},
                                                {QStringLiteral("cwhcode"), QStringLiteral("03")},
                                                {QStringLiteral("cmaker"), QStringLiteral("demo")},
                                                {QStringLiteral("ccode"), code}});
    for (auto& row : lines) row[QStringLiteral("editprop")] = QStringLiteral("A");
    const xml::DomDocument body = documentOf(QStringLiteral("recordoutsq"), lines);
    QString id;
    xml::DomDocument check;
    bool checkLimits = false;
    if (!co->Save(QStringLiteral("11"), head, body, error, run, id, check, checkStock, checkLimits, false))
      return QString();
    return id;
  }

  // Saves a material-out voucher of `quantity` of SA001 from warehouse 03,
  // proposing `code`, in a transaction of its own; the voucher's id, or empty
  // with `error` set.
  QString saveVoucher(const QString& code, double quantity) {
    try {
      run.BeginTrans();
      const QString id =
          save(code, {{QStringLiteral("cinvcode"), QStringLiteral("SA001")}, {QStringLiteral("iquantity"), quantity}},
               false);
      if (id.isEmpty()) {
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

  // Saves `vouchers` (one line each) in one transaction, as a run does,
  // committed when every one was saved, else rolled back; the ids saved.
  QStringList saveRun(const std::vector<std::map<QString, QVariant>>& vouchers) {
    QStringList ids;
    try {
      run.BeginTrans();
      for (const auto& line : vouchers) {
        const QString id = save(QString(), line, true);
        if (id.isEmpty()) {
          run.RollbackTrans();
          if (error.isEmpty()) error = QStringLiteral("refused by the stock check");
          return {};
        }
        ids << id;
      }
      run.CommitTrans();
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
      if (run.InTransaction()) run.RollbackTrans();
      return {};
    }
    return ids;
  }
};

class TwoClerks : public ::testing::Test {
 protected:
  void SetUp() override {
    account_ = testsupport::demoAccount();
    ASSERT_FALSE(account_.isEmpty());
    host::registerAccountClasses();
    host::registerVoucherCOClass();
    admin_.Open(account_);
  }
  double stock() {
    return scalar(admin_, QStringLiteral(
                              "select sum(iQuantity) from CurrentStock where cWhCode = N'03' and cInvCode = N'SA001'"))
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
  for (const QString& id : all)
    EXPECT_FALSE(id.isEmpty()) << first.error.toStdString() << " / " << second.error.toStdString();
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

using Line = std::map<QString, QVariant>;

Line issue(const char* item, double quantity, const Line& more = {}) {
  Line line{{QStringLiteral("cinvcode"), QLatin1String(item)}, {QStringLiteral("iquantity"), quantity}};
  for (const auto& [name, value] : more) line[name] = value;
  return line;
}

// The free stock of `item` in warehouse 03 (no batch, vendor or demand) made
// `quantity`, all of it available, on an account that forbids negative stock.
void setFreeStock(db::Connection& admin, const char* item, double quantity) {
  host::sql::exec(
      admin,
      QStringLiteral("update accinformation set cValue = N'false' where cSysID = N'ST' and cName = N'bAllowZeroOut'"));
  host::sql::exec(
      admin,
      QStringLiteral("update CurrentStock set iQuantity = 0, ipeqty = 0, fStopQuantity = 0, fOutQuantity = 0, "
                     "fTransOutQuantity = 0 where cWhCode = N'03' and cInvCode = @inv"),
      {{QStringLiteral("@inv"), QLatin1String(item)}});
  const long long changed = host::sql::exec(
      admin,
      QStringLiteral("update CurrentStock set iQuantity = @qty where cWhCode = N'03' and cInvCode = @inv and "
                     "isnull(cBatch, N'') = N'' and isnull(cvmivencode, N'') = N'' and isnull(isotype, 0) = 0 and "
                     "isnull(cFree1, N'') = N''"),
      {{QStringLiteral("@inv"), QLatin1String(item)}, {QStringLiteral("@qty"), quantity}});
  if (changed == 0)
    host::sql::exec(admin,
                    QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, iQuantity) "
                                   "values ((select isnull(max(ItemId), 0) + 1 from CurrentStock), N'03', @inv, @qty)"),
                    {{QStringLiteral("@inv"), QLatin1String(item)}, {QStringLiteral("@qty"), quantity}});
}

// The row version of production allocation line `id` as the refer lists'
// documents carry it.
QString listedVersion(db::Connection& c, int id) {
  db::Recordset list;
  list.Open(QStringLiteral("select kots from v_st_moallocate where allocateid = %1").arg(id), c);
  const listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(list);
  return doc.rowCount() == 1 ? listdoc::ListDoc::value(doc.rows().item(0), "kots").value_or(QString()) : QString();
}

// The first clerk saves his run and keeps its transaction open; the second
// saves his meanwhile and, once the first has committed, must be refused
// with nothing of his run written, whatever his check read before.
TEST_F(TwoClerks, ASaveWhileTheOtherClerksIsOpenChecksWhatTheOtherWrote) {
  constexpr int kAllocation = 1;  // SA001 from warehouse 03
  struct Case {
    const char* what;
    std::vector<Line> first;
    std::vector<Line> second;
    const char* says;  // in the second clerk's error; empty: refused by the stock check
  };
  const QString version = listedVersion(admin_, kAllocation);
  ASSERT_FALSE(version.isEmpty());
  const Line componentLine{{QStringLiteral("impoids"), kAllocation}, {QStringLiteral("corkots"), version}};
  const Case cases[] = {
      {"both take 8 of 10", {issue("SA001", 8)}, {issue("SA001", 8)}, ""},
      {"both issue on one component line as it was listed",
       {issue("SA001", 5, componentLine)},
       {issue("SA001", 5, componentLine)},
       "changed by someone else"},
      {"whole runs of two vouchers",
       {issue("SA001", 6), issue("SA002", 6)},
       {issue("SA002", 6), issue("SA003", 1)},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* item : {"SA001", "SA002", "SA003"}) setFreeStock(admin_, item, 10);
    const double issuedBefore =
        scalar(admin_, QStringLiteral("select isnull(IssQty, 0) from mom_moallocate where AllocateId = 1")).toDouble();
    const long long vouchersBefore = scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong();

    Clerk first(account_), second(account_);
    ASSERT_TRUE(first.co && second.co);
    first.run.BeginTrans();
    for (const Line& line : c.first)
      ASSERT_FALSE(first.save(QString(), line, true).isEmpty()) << first.error.toStdString();

    std::atomic<bool> done{false};
    QStringList secondIds;
    std::thread other([&] {
      secondIds = second.saveRun(c.second);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    first.run.CommitTrans();
    other.join();

    EXPECT_TRUE(secondIds.isEmpty()) << "the second clerk's run was saved on top of the first's";
    if (*c.says)
      EXPECT_TRUE(second.error.contains(QLatin1String(c.says))) << second.error.toStdString();
    else
      EXPECT_EQ(second.error, QStringLiteral("refused by the stock check"));
    EXPECT_EQ(scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong(),
              vouchersBefore + static_cast<long long>(c.first.size()))
        << "nothing of the second run is written";
    EXPECT_EQ(scalar(admin_, QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")).toLongLong(), 0);
    double firstIssue = 0;
    for (const Line& line : c.first)
      if (line.count(QStringLiteral("impoids"))) firstIssue += line.at(QStringLiteral("iquantity")).toDouble();
    EXPECT_DOUBLE_EQ(
        scalar(admin_, QStringLiteral("select isnull(IssQty, 0) from mom_moallocate where AllocateId = 1")).toDouble(),
        issuedBefore + firstIssue);
  }
}

// Two clerks audit the same voucher at once: the second waits for the
// first's audit and is told the voucher is audited; the first's stays.
TEST_F(TwoClerks, AVoucherAuditedByBothAtOnceIsAuditedOnce) {
  setFreeStock(admin_, "SA001", 10);
  Clerk first(account_), second(account_);
  ASSERT_TRUE(first.co && second.co);
  const QString id = first.saveVoucher(QString(), 1);
  ASSERT_FALSE(id.isEmpty()) << first.error.toStdString();

  first.run.BeginTrans();
  QString firstError;
  ASSERT_TRUE(first.co->Audit(QStringLiteral("11"), id, firstError, first.run)) << firstError.toStdString();
  bool secondAudited = true;
  QString secondError;
  std::thread other([&] {
    try {
      second.run.BeginTrans();
      secondAudited = second.co->Audit(QStringLiteral("11"), id, secondError, second.run);
      if (secondAudited)
        second.run.CommitTrans();
      else
        second.run.RollbackTrans();
    } catch (const std::exception& e) {
      secondError = QString::fromUtf8(e.what());
      secondAudited = false;
      if (second.run.InTransaction()) second.run.RollbackTrans();
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  first.run.CommitTrans();
  other.join();
  EXPECT_FALSE(secondAudited);
  EXPECT_TRUE(secondError.contains(QLatin1String("already audited"))) << secondError.toStdString();
}

// A clerk whose save waits longer than his lock time-out for the other
// clerk is told, in his language, which voucher and which row he waited on,
// and nothing of his save stays.
TEST_F(TwoClerks, ALockTimeOutNamesTheVoucherKindAndTheRowInTheClerksLanguage) {
  setFreeStock(admin_, "SA001", 10);
  const long long vouchersBefore = scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong();
  Clerk first(account_), second(account_);
  ASSERT_TRUE(first.co && second.co);
  first.run.BeginTrans();
  ASSERT_FALSE(first.save(QString(), issue("SA001", 1), true).isEmpty()) << first.error.toStdString();

  second.run.Execute(QStringLiteral("set lock_timeout 300"));
  QString message;
  try {
    // (an embedded account's transaction waits for the writer as it begins:
    // the time-out comes there, before the save)
    second.run.BeginTrans();
    second.save(QString(), issue("SA001", 1), true);
    message = second.error;
  } catch (const db::Error& e) {
    message = e.message();
  }
  if (second.run.InTransaction()) second.run.RollbackTrans();
  first.run.RollbackTrans();
  if (onPostgres()) {
    // the second clerk waits on the first's turn at the voucher numbers
    EXPECT_EQ(message, QStringLiteral("The material-out voucher was not saved: another user kept the voucher numbers "
                                      "of card 0412 locked longer than the lock time-out allows. Nothing of it was "
                                      "written; save it again when the other user has finished."));
  } else {
    EXPECT_EQ(message, kLockTimeOut);
  }
  EXPECT_EQ(scalar(admin_, QStringLiteral("select count(*) from rdrecord11")).toLongLong(), vouchersBefore);
}

// The stock rows of a voucher's keys are locked together; when another
// clerk holds one of them, the time-out names that one, not the first the
// voucher checks.
TEST_F(TwoClerks, ALockTimeOutOnTheStockNamesTheStockRowWaitedOn) {
  for (const char* item : {"SA001", "SA002"}) setFreeStock(admin_, item, 10);
  Clerk clerk(account_);
  ASSERT_TRUE(clerk.co);
  clerk.run.Execute(QStringLiteral("set lock_timeout 300"));
  db::Connection holder;
  holder.Open(account_);
  holder.BeginTrans();
  holder.Execute(
      QStringLiteral("update CurrentStock set iQuantity = iQuantity where cWhCode = N'03' and cInvCode = N'SA002'"));

  QString message;
  try {
    // (an embedded account's transaction waits for the writer as it begins)
    clerk.run.BeginTrans();
    EXPECT_TRUE(clerk.saveLines(QString(), {issue("SA002", 1), issue("SA001", 1)}, true).isEmpty());
    message = clerk.error;
  } catch (const db::Error& e) {
    message = e.message();
  }
  if (clerk.run.InTransaction()) clerk.run.RollbackTrans();
  holder.RollbackTrans();
  if (onPostgres()) {
    EXPECT_EQ(message, QStringLiteral("The material-out voucher was not saved: another user kept the stock of item "
                                      "SA002 in warehouse 03 locked longer than the lock time-out allows. Nothing of "
                                      "it was written; save it again when the other user has finished."));
  } else {
    EXPECT_EQ(message, kLockTimeOut);
  }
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
  holder.Execute(QStringLiteral(
      "update CurrentStock set iQuantity = iQuantity + 1 where cWhCode = N'03' and cInvCode = N'SA001'"));

  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction);
    QElapsedTimer clock;
    clock.start();
    try {
      // (an embedded account's transaction waits for the writer as it begins)
      if (inTransaction) waiter.BeginTrans();
      waiter.Execute(QStringLiteral(
          "update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'03' and cInvCode = N'SA001'"));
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
  waiter.Execute(QStringLiteral(
      "update CurrentStock set iQuantity = iQuantity - 1 where cWhCode = N'03' and cInvCode = N'SA001'"));
  EXPECT_DOUBLE_EQ(
      stock(),
      before -
          1 * scalar(admin_,
                     QStringLiteral("select count(*) from CurrentStock where cWhCode = N'03' and cInvCode = N'SA001'"))
                  .toDouble());
  waiter.Execute(QStringLiteral(
      "update CurrentStock set iQuantity = iQuantity + 1 where cWhCode = N'03' and cInvCode = N'SA001'"));
}

}  // namespace
