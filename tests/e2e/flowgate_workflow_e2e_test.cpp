// The workflow window through the portal on the demo account: for a voucher
// of each family the clerk submits it, the approver returns it, the clerk
// submits it again, it is approved, the approval undone, disapproved, that
// undone, verified automatically and unverified; every step answers true,
// the voucher's state follows, and the decisions are announced. A closed
// sales order's approval is refused with its reason.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "host/account/login.h"
#include "host/portal/portal_window.h"
#include "host/portal/workflow_window.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/values.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

class FlowgateWorkflowE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openPortal(QStringLiteral("2024-06-03")));
    portal_->show();
    ASSERT_TRUE(portal_->runFunction(QStringLiteral("SA990101")));
    ASSERT_EQ(portal_->workArea()->count(), 1);
    window_ = qobject_cast<host::WorkflowWindow*>(portal_->workArea()->widget(0));
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    closePortal(false);
  }

  static QString text(const char* key) {
    return hostapi::textService().GetResString(QString::fromLatin1(key), QStringLiteral("zh-cn"));
  }

  // The demo voucher of a type whose code ends so.
  int demoVoucher(const QString& type, const QString& codeEnd) {
    for (const host::WorkflowVoucherRow& row : host::workflowVouchers(account_, type))
      if (row.code.startsWith(QStringLiteral("WF")) && row.code.endsWith(codeEnd)) return row.id;
    return -1;
  }
  host::WorkflowVoucherRow rowOf(const QString& type, int id) {
    for (const host::WorkflowVoucherRow& row : host::workflowVouchers(account_, type))
      if (row.id == id) return row;
    return {};
  }
  void chooseType(const QString& type) {
    window_->types()->setCurrentIndex(window_->types()->findData(type));
  }
  QString press(const char* action) {
    window_->button(QString::fromLatin1(action))->click();
    return window_->answer()->text();
  }

  host::WorkflowWindow* window_ = nullptr;
};

TEST_F(FlowgateWorkflowE2E, EachFamilyGoesTheWholeRoadThroughTheWindow) {
  const QString done = text("Wareside.Flowgate.Window.Answer.True");
  struct Step {
    const char* action;
    int state;
    int returns;
  };
  const Step road[] = {{"submit", 1, 0}, {"reject", 1, 1},   {"submit", 1, 0}, {"agree", 2, 0},   {"undo", 1, 0},
                       {"disagree", -1, 0}, {"undo", 1, 0}, {"verify", 2, 0},  {"unverify", 1, 0}};
  for (const char* typeKey : {"17", "sa18", "01", "FC03Rb153", "ZrJCGH001", "ZrJCGH003", "ZrJCGH005"}) {
    const QString type = QString::fromLatin1(typeKey);
    SCOPED_TRACE(typeKey);
    chooseType(type);
    const int id = demoVoucher(type, QStringLiteral("01"));
    ASSERT_GT(id, 0) << "the demo has a new voucher of the type";
    ASSERT_TRUE(window_->chooseVoucher(id));
    for (const Step& step : road) {
      SCOPED_TRACE(step.action);
      ASSERT_TRUE(window_->chooseVoucher(id));
      EXPECT_EQ(press(step.action), done);
      const host::WorkflowVoucherRow row = rowOf(type, id);
      EXPECT_EQ(row.state, step.state);
      EXPECT_EQ(row.returnCount, step.returns);
    }
    EXPECT_GE(window_->notifications()->rowCount(), 4) << "approval, disapproval and their undoing announced";
  }
}

TEST_F(FlowgateWorkflowE2E, AClosedSalesOrderAndAStaleApprovalAreRefusedWithTheirReasons) {
  chooseType(QStringLiteral("17"));
  const int closed = demoVoucher(QStringLiteral("17"), QStringLiteral("CL"));
  ASSERT_GT(closed, 0);
  ASSERT_TRUE(window_->chooseVoucher(closed));
  EXPECT_EQ(press("agree"), text("Wareside.Flowgate.Window.Answer.False") + QStringLiteral(" — ") +
                                text("Vela.SA.xsglsql_2.flowgate.019"));
  EXPECT_EQ(rowOf(QStringLiteral("17"), closed).state, 1);
  // Approved under the workflow's control: it cannot be withdrawn.
  const int approved = demoVoucher(QStringLiteral("17"), QStringLiteral("04"));
  ASSERT_TRUE(window_->chooseVoucher(approved));
  EXPECT_EQ(press("withdraw"), text("Wareside.Flowgate.Window.Answer.False") + QStringLiteral(" — ") +
                                   text("Vela.SA.xsglsql_2.flowgate.018"));
  EXPECT_EQ(rowOf(QStringLiteral("17"), approved).state, 2);
}

}  // namespace
