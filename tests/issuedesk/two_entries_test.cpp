// Two entry objects in one process, each logged in as another clerk on
// another date, side by side and then one after the other: each keeps its
// own login, environment, main window and refer context, and ending one
// leaves the other's window and state alone.

#include "support.h"

#include "host/services/refer/refer_object.h"
#include "hostapi/login.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

namespace issuedesktest {
namespace {

using issuedesk::clsProductFacade;

struct Clerk {
  const char* user;
  const char* password;
  const char* date;  // the login date
};
constexpr Clerk kDemo{"demo", "", "2024-06-03"};
constexpr Clerk kClerk{"clerk", "clerk", "2024-06-05"};

QString menuOfMode(int mode) { return QString::fromLatin1(issuedesk::findModeCommand(mode)->menuId); }

class TwoEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override { script_.setAcknowledgeOkOnly(true); }
  void TearDown() override {
    closeReferForm();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  // An entry object logged in as `clerk` on its date.
  std::shared_ptr<clsProductFacade> entryOf(const Clerk& clerk) {
    QString error;
    auto login = host::ClientLogin::logIn(demoConnectionText(), QString::fromLatin1(clerk.user),
                                          QString::fromLatin1(clerk.password), QString::fromLatin1(clerk.date),
                                          QStringLiteral("zh-cn"), &error);
    EXPECT_NE(login, nullptr) << error.toStdString();
    auto entry = com::create<clsProductFacade>(kEntry);
    EXPECT_TRUE(login && entry->Login(login));
    logins_.push_back(login);
    return entry;
  }

  // What the open refer form shows of the clerk it works for: the login's
  // user and the issue date box, which starts at the login date.
  static void expectSeenBy(issuedesk::frmRefer& form, const Clerk& clerk) {
    ASSERT_NE(form.LoginObj(), nullptr);
    EXPECT_EQ(form.LoginObj()->cUserId(), QString::fromLatin1(clerk.user));
    EXPECT_EQ(form.grid().Getckrq()->text(), QString::fromLatin1(clerk.date));
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::vector<std::shared_ptr<host::ClientLogin>> logins_;
};

TEST_F(TwoEntriesTest, SideBySideAndAfterEachOtherNeitherSeesTheOthersLoginWindowOrReferContext) {
  auto first = entryOf(kDemo);
  auto second = entryOf(kClerk);
  ASSERT_FALSE(HasFailure());

  // Side by side: the first command of each prepares that entry's own environment.
  first->CallFunction(menuOfMode(0), QString(), QString(), QString());
  issuedesk::frmRefer* form = openReferForm();
  ASSERT_NE(form, nullptr) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectSeenBy(*form, kDemo);
  // One refer form in the process: the other entry's command is refused.
  second->CallFunction(menuOfMode(2), QString(), QString(), QString());
  ASSERT_FALSE(script_.messages().isEmpty());
  EXPECT_EQ(script_.messages().back(), kSecondForm);
  EXPECT_EQ(openReferForm(), form);
  closeReferForm();

  second->CallFunction(menuOfMode(2), QString(), QString(), QString());
  QPointer<issuedesk::frmRefer> secondForm = openReferForm();
  ASSERT_FALSE(secondForm.isNull()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectSeenBy(*secondForm, kClerk);
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);

  const issuedesk::Session& a = first->session();
  const issuedesk::Session& b = second->session();
  EXPECT_EQ(&secondForm->session(), &b);
  EXPECT_EQ(a.context.userId, QStringLiteral("demo"));
  EXPECT_EQ(b.context.userId, QStringLiteral("clerk"));
  ASSERT_NE(a.g_oSys, nullptr);
  ASSERT_NE(b.g_oSys, nullptr);
  EXPECT_EQ(a.g_oSys->cUserId(), QStringLiteral("demo"));
  EXPECT_EQ(b.g_oSys->cUserId(), QStringLiteral("clerk"));
  EXPECT_NE(a.g_frmMain, b.g_frmMain);
  // Each refer context is its own command's, on its own system object; the
  // first one's stays after its form closed.
  ASSERT_NE(a.g_oRefer, nullptr);
  ASSERT_NE(b.g_oRefer, nullptr);
  EXPECT_NE(a.g_oRefer, b.g_oRefer);
  const auto* referA = dynamic_cast<const host::refer::ReferObject*>(a.g_oRefer.get());
  const auto* referB = dynamic_cast<const host::refer::ReferObject*>(b.g_oRefer.get());
  ASSERT_NE(referA, nullptr);
  ASSERT_NE(referB, nullptr);
  EXPECT_EQ(referA->moLogin(), a.g_oSys);
  EXPECT_EQ(referB->moLogin(), b.g_oSys);

  // The first entry logging off ends its own main window only: the other's
  // refer form stays open and holds its task.
  EXPECT_TRUE(first->LogOffFacade());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(a.g_frmMain, nullptr);
  EXPECT_FALSE(a.g_bEnvReady);
  EXPECT_NE(b.g_frmMain, nullptr);
  EXPECT_TRUE(b.g_bEnvReady);
  ASSERT_FALSE(secondForm.isNull()) << "the other entry's refer form was closed";
  EXPECT_FALSE(secondForm->isUnloaded());
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 1);
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ST010102")), 0);

  // After each other: the second entry goes; the first prepares again and
  // works as its own clerk on its own date.
  second.reset();
  first->CallFunction(menuOfMode(1), QString(), QString(), QString());
  form = openReferForm();
  ASSERT_NE(form, nullptr) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectSeenBy(*form, kDemo);
  EXPECT_EQ(&form->session(), &first->session());
  ASSERT_NE(first->session().g_oSys, nullptr);
  EXPECT_EQ(first->session().g_oSys->cUserId(), QStringLiteral("demo"));
  closeReferForm();
  EXPECT_EQ(registeredTasks(QStringLiteral("ASM0402")), 0);
}

}  // namespace
}  // namespace issuedesktest
