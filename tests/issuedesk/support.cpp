/*
 * Sets up the demo account for the test binary and gives the tests their way into the program.
 * Each fixture test logs in, hands that login to a new entry object and runs menu commands through
 * it. Refer forms are not tracked here: they are found among the application's top-level widgets,
 * so opening and closing both rest on that one search.
 */
#include "support.h"

#include "support/demo_environment.h"

#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <stdexcept>

namespace issuedesktest {
namespace {

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::DemoEnvironment("test_issuedesk", &host::registerAll));

}  // namespace

QString demoConnectionText() { return testsupport::DemoEnvironment::connectionText(); }
QString scratchFolder() { return testsupport::DemoEnvironment::folder(); }

std::shared_ptr<host::ClientLogin> logIn(const QString& user) {
  QString error;
  auto login = host::ClientLogin::logIn(demoConnectionText(), user, QString(), QStringLiteral("2024-06-03"),
                                        QStringLiteral("zh-cn"), &error);
  EXPECT_NE(login, nullptr) << error.toStdString();
  return login;
}

issuedesk::frmRefer* openReferForm() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<issuedesk::frmRefer*>(w); form && !form->isUnloaded()) return form;
  return nullptr;
}

void closeReferForm() {
  // Becomes null if the close or the deferred deletion below destroys the form, which makes the
  // final delete harmless.
  QPointer<issuedesk::frmRefer> form = openReferForm();
  if (!form) return;
  // Unloaded first, so that result lines a test left behind raise no question.
  form->Form_Unload();
  form->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete form.data();
}

int registeredTasks(const QString& taskCode) {
  db::Connection conn;
  conn.Open(demoConnectionText());
  db::Recordset rs;
  // A count without grouping yields one row even when nothing matches, so no Eof check is needed.
  rs.Open(
      QStringLiteral("select count(*) as n from KoSystem..Ua_Task where cAuth_Id = '") + taskCode + QLatin1Char('\''),
      conn);
  return rs.Fields(QStringLiteral("n")).Value().toInt();
}

void EntryFixture::SetUp() {
  script_.setAcknowledgeOkOnly(true);
  login_ = logIn();
  ASSERT_NE(login_, nullptr);
  facade_ = com::create<issuedesk::clsProductFacade>(kEntry);
  ASSERT_TRUE(facade_->Login(login_));
}

// Also runs after a failed SetUp, when facade_ may be null. Faults are checked last to include
// those raised while closing.
void EntryFixture::TearDown() {
  closeReferForm();
  facade_.reset();
  EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
}

issuedesk::frmRefer* EntryFixture::openMenu(const QString& menuId) {
  // A form that was already open is returned too, even if this command opened none.
  facade_->CallFunction(menuId, QString(), QString(), QString());
  return openReferForm();
}

issuedesk::frmRefer* EntryFixture::openMode(int mode) {
  const issuedesk::MenuCommand* command = issuedesk::findModeCommand(mode);
  if (command == nullptr) throw std::invalid_argument("no menu command has that refer form mode");
  return openMenu(QString::fromLatin1(command->menuId));
}

}  // namespace issuedesktest
