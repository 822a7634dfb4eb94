#pragma once
// One demo account for the whole test binary, in a temporary folder that also
// holds the program's data folder (error.log, click.log) and registry. The
// binary runs with a QApplication on the offscreen platform.

#include "host/services/account/login.h"
#include "issuedesk/cls_product_facade.h"
#include "issuedesk/forms/frm_main.h"
#include "issuedesk/forms/frm_refer.h"
#include "platform/ui/scripted_ui.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QString>
#include <memory>

namespace issuedesktest {

// The entry class's name and the refusal of a second refer form.
inline const QString kEntry = QString::fromUtf16(issuedesk::kEntryClassName);
inline const QString kSecondForm = QStringLiteral("批量发料窗体不能同时打开多个！");

QString demoConnectionText();
QString scratchFolder();

// Logs into the demo account; null (and a failed expectation) when refused.
std::shared_ptr<host::ClientLogin> logIn(const QString& user = QStringLiteral("demo"));

// The open refer form (one that has not unloaded), or null.
issuedesk::frmRefer* openReferForm();
// Closes the open refer form (its unload runs) and deletes it.
void closeReferForm();

// Rows of KoSystem..Ua_Task under a task code: the tasks left registered.
int registeredTasks(const QString& taskCode);

// The entry object logged into the demo account, with dialogs scripted
// (message boxes with only an OK button are acknowledged). Each test has an
// entry object of its own, and so a fresh session, and ends with the refer
// form closed, the entry object dropped and no scripting fault.
class EntryFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs a menu command; the refer form it opened, or null.
  issuedesk::frmRefer* openMenu(const QString& menuId);
  // The same for the command of a refer form mode (0 to 3).
  issuedesk::frmRefer* openMode(int mode);
  // The session of the test's entry object.
  issuedesk::Session& session() const { return facade_->session(); }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  std::shared_ptr<issuedesk::clsProductFacade> facade_;
};

}  // namespace issuedesktest
