// Clerks in processes of their own on one account (test_clerk_process): an
// exclusive task one holds is refused to the others until its process ends,
// however it ends. Runs on both engines.

#include "fixture.h"

#include "host/services/account/account_admin.h"

#include <QProcess>
#include <QThread>
#include <memory>

namespace accounttest {
namespace {

const QString kEdit = QStringLiteral("ST070202");  // exclusive in every account

class ClerkProcesses : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    for (const char* user : {"wang", "li"}) {
      addUser(QString::fromUtf8(user), QString::fromUtf8(user).toUpper());
      host::admin::grantRight(conn(), accountId(), QString::fromUtf8(user), kEdit);
    }
  }
  void TearDown() override {
    for (auto& p : processes_) {
      p->kill();
      p->waitForFinished(10000);
    }
    AccountTest::TearDown();
  }

  // Starts a clerk's process beginning `task` as `user`; its first line.
  QString startClerk(const QString& user, const QString& task = kEdit) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(WARESIDE_CLERK_PROCESS), {connectionText(), user, task});
    QString line;
    if (p->waitForStarted(10000) && p->waitForReadyRead(60000)) line = QString::fromUtf8(p->readLine()).trimmed();
    processes_.push_back(std::move(p));
    return line;
  }
  QProcess& last() { return *processes_.back(); }

  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(ClerkProcesses, AnExclusiveTaskIsHeldUntilTheHoldersProcessEndsHoweverItEnds) {
  for (const bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "killed" : "ended its work");
    const QString held = startClerk(QStringLiteral("wang"));
    ASSERT_TRUE(held.startsWith(QLatin1String("held "))) << held.toStdString();
    QProcess& holder = last();

    const QString refused = startClerk(QStringLiteral("li"));
    EXPECT_TRUE(refused.startsWith(QLatin1String("refused "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QLatin1String("wang WANG"))) << refused.toStdString();
    auto here = logIn(QStringLiteral("li"));
    ASSERT_NE(here, nullptr);
    EXPECT_FALSE(here->TaskExec(kEdit, hostapi::TaskBegin));
    EXPECT_EQ(here->ErrorNumber(), host::Login::TaskInUse);

    if (crash) {
      holder.kill();  // no log-off: the session's rows stay behind
    } else {
      holder.closeWriteChannel();
    }
    ASSERT_TRUE(holder.waitForFinished(30000));
    // A server notices a killed client's connection a moment after the
    // process has gone: the task comes free within seconds, not at once.
    bool taken = false;
    for (int tries = 0; tries < 100 && !taken; ++tries) {
      here->ClearError();
      taken = here->TaskExec(kEdit, hostapi::TaskBegin);
      if (!taken) QThread::msleep(100);
    }
    EXPECT_TRUE(taken) << here->ShareString().toStdString();
    EXPECT_TRUE(here->TaskExec(kEdit, hostapi::TaskEnd));
    here->LogOff();
  }
}

}  // namespace
}  // namespace accounttest
