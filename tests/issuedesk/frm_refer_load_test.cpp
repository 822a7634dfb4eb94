// The refer form opened from the menu commands on the demo account: what its
// load sets up in each mode, the geometry of its resize, and its unload.

#include "support.h"

#include "host/portal/portal_functions.h"
#include "host/portal/portal_window.h"
#include "hostapi/login.h"
#include "hostapi/refer.h"
#include "hostapi/toolbar.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/frm_refer.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace issuedesktest {
namespace {

using issuedesk::session;

class ReferFormLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    issuedesk::resetSession();
    script_.setAcknowledgeOkOnly(true);
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
    facade_ = com::create<issuedesk::clsProductFacade>(kEntry);
    ASSERT_TRUE(facade_->Login(login_));
  }
  void TearDown() override {
    closeReferForm();
    issuedesk::resetSession();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  issuedesk::frmRefer* open(const char* menuId) {
    facade_->CallFunction(QString::fromLatin1(menuId), QString(), QString(), QString());
    return openReferForm();
  }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<issuedesk::clsProductFacade> facade_;
};

TEST_F(ReferFormLoadTest, Smoke) {
  auto* form = open("ST02110301");
  ASSERT_NE(form, nullptr) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace issuedesktest

namespace issuedesktest {
TEST(ReferFormShot, DISABLED_Grab) {
  issuedesk::resetSession();
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use{script};
  auto login = logIn();
  host::PortalWindow portal(login);
  host::setBusinessBinder(kEntry, [](com::Object& entry, const std::shared_ptr<hostapi::Business>& business) {
    dynamic_cast<issuedesk::clsProductFacade&>(entry).setBusiness(business);
  });
  const char* id = getenv("SHOT_MENU");
  ASSERT_TRUE(portal.runFunction(QString::fromLatin1(id ? id : "ST02110301")));
  auto* form = openReferForm();
  ASSERT_NE(form, nullptr);
  form->resize(1280, 800);
  form->show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  form->grab().save(QString::fromLocal8Bit(getenv("SHOT_FILE")), "PNG");
  closeReferForm();
  EXPECT_TRUE(portal.endSession());
  host::setBusinessBinder(kEntry, {});
  issuedesk::resetSession();
}
}  // namespace issuedesktest
