// The workflow window through the portal on the demo account: for a voucher
// of each family the stock clerk submits it in his window, the approver
// returns it, the clerk submits it again, it is approved, the approval
// undone, disapproved, that undone, verified automatically and unverified;
// every step answers true, the voucher's state follows, and the decisions
// are announced. A closed sales order's approval is refused with its
// reason; so are a decision by the clerk, who lacks the approval right, the
// approver's approval of his own submission and a submission of an approved
// voucher. The buttons read as the decisions are named, in each language.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "host/ui/portal/workflow_window.h"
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
  void TearDown() override { closePortal(false); }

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
  void chooseType(const QString& type) { window_->types()->setCurrentIndex(window_->types()->findData(type)); }
  QString press(const char* action) {
    window_->button(QString::fromLatin1(action))->click();
    return window_->answer()->text();
  }

  // The stock clerk's own workflow window.
  std::unique_ptr<host::WorkflowWindow> clerkWindow(const QString& language = QStringLiteral("zh-cn"),
                                                    const QString& user = QStringLiteral("clerk")) {
    QString error;
    auto login = host::ClientLogin::logIn(testsupport::DemoEnvironment::connectionText(), user,
                                          user == QLatin1String("demo") ? QString() : user,
                                          QStringLiteral("2024-06-03"), language, &error);
    EXPECT_NE(login, nullptr) << error.toStdString();
    if (!login) return nullptr;
    return std::make_unique<host::WorkflowWindow>(login);
  }
  // Presses an action in the clerk's window on a voucher of a type.
  static QString pressIn(host::WorkflowWindow& w, const QString& type, int id, const char* action) {
    w.types()->setCurrentIndex(w.types()->findData(type));
    w.refresh();
    EXPECT_TRUE(w.chooseVoucher(id));
    w.button(QString::fromLatin1(action))->click();
    return w.answer()->text();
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
  const Step road[] = {{"submit", 1, 0},    {"reject", 1, 1}, {"submit", 1, 0}, {"agree", 2, 0},   {"undo", 1, 0},
                       {"disagree", -1, 0}, {"undo", 1, 0},   {"verify", 2, 0}, {"unverify", 1, 0}};
  const auto clerk = clerkWindow();
  ASSERT_NE(clerk, nullptr);
  for (const char* typeKey : {"17", "sa18", "01", "FC03Rb153", "ZrJCGH001", "ZrJCGH003", "ZrJCGH005"}) {
    const QString type = QString::fromLatin1(typeKey);
    SCOPED_TRACE(typeKey);
    chooseType(type);
    const int id = demoVoucher(type, QStringLiteral("01"));
    ASSERT_GT(id, 0) << "the demo has a new voucher of the type";
    ASSERT_TRUE(window_->chooseVoucher(id));
    for (const Step& step : road) {
      SCOPED_TRACE(step.action);
      if (QLatin1String(step.action) == QLatin1String("submit")) {
        EXPECT_EQ(pressIn(*clerk, type, id, step.action), done);
      } else {
        ASSERT_TRUE(window_->chooseVoucher(id));
        EXPECT_EQ(press(step.action), done);
      }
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

TEST_F(FlowgateWorkflowE2E, DecisionsAreRefusedToTheClerkToTheSubmitterAndOnAnApprovedVoucher) {
  const QString notDone = text("Wareside.Flowgate.Window.Answer.False") + QStringLiteral(" — ");
  const QString type = QStringLiteral("16");
  chooseType(type);
  const int id = demoVoucher(type, QStringLiteral("01"));
  ASSERT_GT(id, 0);
  const QString code = rowOf(type, id).code;
  const auto clerk = clerkWindow();
  ASSERT_NE(clerk, nullptr);
  // The approver submits the quotation himself: he may not approve it.
  ASSERT_TRUE(window_->chooseVoucher(id));
  ASSERT_EQ(press("submit"), text("Wareside.Flowgate.Window.Answer.True"));
  ASSERT_TRUE(window_->chooseVoucher(id));
  EXPECT_EQ(press("agree"), notDone + text("Wareside.Flowgate.OwnSubmission").arg(code));
  EXPECT_EQ(rowOf(type, id).state, 1);
  // The clerk may submit, not decide.
  ASSERT_TRUE(window_->chooseVoucher(id));
  ASSERT_EQ(press("withdraw"), text("Wareside.Flowgate.Window.Answer.True"));
  ASSERT_EQ(pressIn(*clerk, type, id, "submit"), text("Wareside.Flowgate.Window.Answer.True"));
  for (const char* action : {"agree", "disagree", "reject", "verify"}) {
    SCOPED_TRACE(action);
    const QString answer = pressIn(*clerk, type, id, action);
    EXPECT_TRUE(answer.startsWith(notDone)) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QLatin1String(host::workflow::kApprovalRight))) << answer.toStdString();
    EXPECT_EQ(rowOf(type, id).state, 1);
    EXPECT_EQ(rowOf(type, id).returnCount, 0);
  }
  // The approver approves what the clerk submitted; nobody submits it again.
  ASSERT_TRUE(window_->chooseVoucher(id));
  ASSERT_EQ(press("agree"), text("Wareside.Flowgate.Window.Answer.True"));
  EXPECT_EQ(pressIn(*clerk, type, id, "submit"), notDone + text("Wareside.Flowgate.SubmitApproved").arg(code));
  EXPECT_EQ(rowOf(type, id).state, 2);
  // A return is announced as every decision is, by the type's audit notice.
  const int returned = demoVoucher(QStringLiteral("17"), QStringLiteral("02"));
  ASSERT_GT(returned, 0);
  chooseType(QStringLiteral("17"));
  ASSERT_TRUE(window_->chooseVoucher(returned));
  ASSERT_EQ(press("reject"), text("Wareside.Flowgate.Window.Answer.True"));
  EXPECT_EQ(window_->notifications()->item(window_->notifications()->rowCount() - 1, 1)->text(),
            QStringLiteral("17.Audit"));
}

TEST_F(FlowgateWorkflowE2E, TheButtonsReadAsTheDecisionsAreNamedInEachLanguage) {
  const struct {
    const char* language;
    const char* verify;
    const char* unverify;
  } cases[] = {{"zh-cn", "自动审核", "取消自动审核"},
               {"zh-tw", "自動審核", "取消自動審核"},
               {"en-us", "Automatic verify", "Undo automatic verify"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const auto w = clerkWindow(QString::fromLatin1(c.language), QStringLiteral("demo"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->button(QStringLiteral("verify"))->text(), QString::fromUtf8(c.verify));
    EXPECT_EQ(w->button(QStringLiteral("unverify"))->text(), QString::fromUtf8(c.unverify));
  }
}

}  // namespace
