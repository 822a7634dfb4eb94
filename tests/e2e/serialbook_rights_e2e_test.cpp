// A clerk who may look at the serial-number archive but not add to it or
// change it: the archive opened in add mode refuses with the host's reason
// and shows nothing; opened from the menu it lists the archive, and its
// modify command refuses the same way, leaving the window browsing.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"

#include "host/services/account/account_admin.h"
#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/portal.h"
#include "hostapi/services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xml/dom.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

const QString kViewer = QStringLiteral("snviewer");

// Sets up login_, account_ and portal_ itself instead of calling openPortal(), because the portal
// here must belong to the restricted clerk kViewer. TearDown still closes it the same way as the
// other suites.
class SerialbookRightsE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override {
    {
      // This connection serves only the user setup and goes out of scope with the block, before
      // the clerk logs in. The tests query through account_ instead.
      db::Connection system;
      system.Open(testsupport::DemoEnvironment::connectionText());
      db::Recordset known =
          db::openText(system, QStringLiteral("select count(*) from KoSystem..Ua_User where cUser_Id = ?"),
                       db::positional({kViewer}));
      // Adding the user and granting the rights happen together, and only when the count is 0. On
      // a database that already has the user, neither is repeated, so a right added to the list
      // below does not reach an existing clerk.
      if (known.Fields(0).Value().toInt() == 0) {
        host::admin::UserSpec viewer;
        viewer.id = kViewer;
        host::admin::addUser(system, viewer, QStringLiteral("001"));
        // Every right of the archive but adding and changing it.
        for (const char* right : {"ST070201", "ST070203", "ST070204"})
          host::admin::grantRight(system, QStringLiteral("001"), kViewer, QString::fromLatin1(right));
      }
    }
    QString error;
    login_ = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), kViewer, QString(), today(),
                                      QStringLiteral("zh-cn"), &error);
    // A failed login leaves login_ null with the reason in error. The fatal assertion ends SetUp
    // here, so no portal is built on a null login and the test body does not run.
    ASSERT_NE(login_, nullptr) << error.toStdString();
    account_.Open(testsupport::DemoEnvironment::connectionText());
    portal_ = std::make_unique<host::PortalWindow>(login_);
  }
  void TearDown() override { closePortal(); }

  int archivedProducts() {
    db::Recordset rs = db::openText(account_, QStringLiteral("select count(*) from ST_SNArchives_Products"));
    return rs.Fields(0).Value().toInt();
  }
  // The refusal: the host's reason, then the archive's own line.
  QString refusal() const { return hostapi::hostHelper().GetString(QStringLiteral("Vela.ST.QsKCGLSQL.modmain.03080")); }
  // The host's reason names the clerk and the right.
  static bool namesTheRight(const QString& message) {
    // ST070202 is the one right between ST070201 and ST070204 that SetUp does not grant, so a
    // refusal must name it.
    return message.contains(kViewer) && message.contains(QStringLiteral("ST070202"));
  }
};

TEST_F(SerialbookRightsE2E, AddAndModifyAreRefusedBrowsingIsNot) {
  // Counted before either attempt, so the comparison at the end covers both the add and the
  // modify.
  const int before = archivedProducts();
  auto object = com::createObject(QStringLiteral("Serialbook.clsSNArchives"));
  auto* entry = dynamic_cast<hostapi::IArchiveEntry*>(object.get());
  ASSERT_NE(entry, nullptr);
  entry->SetbusinessObject(portal_->business());
  xml::DomDocument shown;
  ASSERT_TRUE(
      shown.loadXML(QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
                                   "<rs:data><z:row cinvcode=\"FG001\" cinvsn=\"NR-0001\"/></rs:data></xml>")));
  // The answer is queued first because the message box comes up while Show is still running.
  script_.answerMsgBox(ui::Ok);
  entry->Show(login_, account_, QString(), &shown, QStringLiteral("add"));
  ASSERT_EQ(script_.messages().size(), 1);
  // The leading line break makes the archive's line the last one, with the host's reason in front
  // of it.
  EXPECT_TRUE(script_.messages().constFirst().endsWith(QStringLiteral("\r\n") + refusal()))
      << script_.messages().constFirst().toStdString();
  EXPECT_TRUE(namesTheRight(script_.messages().constFirst()));
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog).size(), 0u) << "no window in add mode";
  EXPECT_EQ(portal_->activeForm(), nullptr);

  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST070201")));
  QWidget* browse = portal_->activeForm();
  ASSERT_NE(browse, nullptr);
  auto* modify = browse->findChild<QPushButton*>(QStringLiteral("Modify"));
  auto* save = browse->findChild<QPushButton*>(QStringLiteral("Save"));
  ASSERT_NE(modify, nullptr);
  ASSERT_NE(save, nullptr);
  // This test saves nothing, so the rows listed must already be in the demo account.
  EXPECT_GT(browse->findChild<QTableWidget*>(QStringLiteral("VoucherTop"))->rowCount(), 0);
  script_.answerMsgBox(ui::Ok);
  modify->click();
  // Messages accumulate over the test: the first came from add mode, the second from this click,
  // hence constLast below.
  ASSERT_EQ(script_.messages().size(), 2);
  EXPECT_TRUE(script_.messages().constLast().endsWith(QStringLiteral("\r\n") + refusal()));
  EXPECT_TRUE(namesTheRight(script_.messages().constLast()));
  EXPECT_FALSE(save->isEnabled()) << "still browsing";
  EXPECT_TRUE(modify->isEnabled());
  EXPECT_EQ(archivedProducts(), before);
  browse->close();
}

}  // namespace
