// The weighing desk through the portal on the demo account: the clerk opens
// it from the menu, weighs a single parcel and a trade of two with typed
// weights, the out-vouchers are audited by the desk's timer (the one short
// of stock is shown and logged), the list is queried, and the window closes.

#include "e2e/portal_e2e.h"
#include "support/demo_environment.h"

#include "host/services/account/login.h"
#include "host/ui/help/help_viewer.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/values.h"
#include "weighout/desk_texts.h"
#include "weighout/frm_ckcz_list.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString weighedText(db::Connection& c, const QString& sql) {
  db::Recordset rs = db::openText(c, sql);
  if (rs.Eof()) return QString();
  const QVariant v = rs.Fields(0).Value();
  return values::isNumberType(v.typeId()) ? QString::number(v.toDouble()) : values::text(v);
}

bool settle(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

class WeighoutDeskE2E : public e2e::PortalE2E<> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openPortal());
    script_.setAcknowledgeOkOnly(true);
  }
  void TearDown() override { closePortal(false); }
};

TEST_F(WeighoutDeskE2E, WeighAuditQueryAndClose) {
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST021099")));
  auto* form = qobject_cast<weighout::FrmCKCZList*>(portal_->activeForm());
  ASSERT_NE(form, nullptr);
  weighout::WeighDesk& desk = form->desk();

  // A single parcel with a typed weight.
  form->setBatchWeighing(true);
  form->setTypedWeight(QStringLiteral("1.5"));
  form->scanWaybill(QStringLiteral("SF1000000001"));
  // A trade of two parcels whose out-voucher is short of stock.
  form->setParcelCountText(QStringLiteral("2"));
  form->setTypedWeight(QStringLiteral("1"));
  form->scanWaybill(QStringLiteral("SF1000000002"));
  form->setTypedWeight(QStringLiteral("0.75"));
  form->scanWaybill(QStringLiteral("SF2-B"));
  EXPECT_EQ(desk.state.rows.size(), 3u);
  EXPECT_EQ(weighedText(account_,
                        QStringLiteral("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'")),
            QStringLiteral("1.5"));
  EXPECT_EQ(
      weighedText(account_, QStringLiteral("select fEBweight from rdrecord32 where cEBExpressCode = N'SF1000000002'")),
      QStringLiteral("1.75"));
  EXPECT_EQ(weighedText(account_,
                        QStringLiteral("select all_ExpressCode from EB_Trade where cExpressCode = N'SF1000000002'")),
            QStringLiteral("SF1000000002,SF2-B"));
  EXPECT_EQ(desk.state.iFormState, 2);

  // The timer audits both out-vouchers: one audited, the short one shown and logged.
  ASSERT_TRUE(settle([&] { return desk.state.dicAuditQueue.isEmpty(); }));
  EXPECT_FALSE(
      weighedText(account_, QStringLiteral("select cHandler from rdrecord32 where cEBExpressCode = N'SF1000000001'"))
          .isEmpty());
  EXPECT_TRUE(
      weighedText(account_, QStringLiteral("select cHandler from rdrecord32 where cEBExpressCode = N'SF1000000002'"))
          .isEmpty());
  EXPECT_TRUE(script_.messages().join(QLatin1Char('\n')).contains(desk.context().text(weighout::kShortageKey)));
  EXPECT_TRUE(weighedText(account_, QStringLiteral("select cErrLog from EB_ErrLog where tid = N'SF1000000002'"))
                  .contains(desk.context().text(weighout::kShortageKey)));

  // A trade of three: after its main parcel the labels of the two others
  // are previewed for printing; a new count gives the trade up.
  form->setParcelCountText(QStringLiteral("3"));
  form->setTypedWeight(QStringLiteral("2"));
  form->scanWaybill(QStringLiteral("YT1000000003"));
  script_.answerDialog(QDialog::Rejected, QStringLiteral("CKPrintPreview"));
  form->RunToolbarCommand(QStringLiteral("shipprint"));
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog).size(), 1u);
  form->setParcelCountText(QStringLiteral("1"));
  EXPECT_EQ(desk.state.iScanned, 0);

  // The list queried through the filter: every weighed waybill; scanning
  // is then refused until the list is cleared.
  script_.answerDialog(QDialog::Accepted);
  form->RunToolbarCommand(QStringLiteral("Filter"));
  EXPECT_EQ(desk.state.iFormState, 3);
  EXPECT_TRUE(desk.state.bQueryState);
  EXPECT_GE(desk.state.rows.size(), 4u);
  form->scanWaybill(QStringLiteral("SF1000000007"));
  EXPECT_EQ(script_.messages().last(), desk.context().text(weighout::kQueryStateKey));
  form->RunToolbarCommand(QStringLiteral("Clear"));
  EXPECT_FALSE(desk.state.bQueryState);

  // Closing with a trade waiting for parcels asks first; No keeps the window.
  form->setParcelCountText(QStringLiteral("2"));
  form->setTypedWeight(QStringLiteral("1.2"));
  form->scanWaybill(QStringLiteral("SF1000000007"));
  ASSERT_EQ(desk.state.iScanned, 1);
  const QString pending = desk.context().text(weighout::kPendingOnCloseKey, {QStringLiteral("TB24060007")});
  script_.answerMsgBox(ui::No, pending);
  EXPECT_FALSE(form->close());
  script_.answerMsgBox(ui::Yes, pending);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
}

// The toolbar shows the desk's hidden strip bound under "ST20" and hands
// the clicks back to it; the list names the express company; F1 opens the
// desk's help page in the clerk's language.
TEST_F(WeighoutDeskE2E, ToolbarStripCompanyNameAndHelp) {
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST021099")));
  auto* form = qobject_cast<weighout::FrmCKCZList*>(portal_->activeForm());
  ASSERT_NE(form, nullptr);
  const hostapi::CommonToolbar& strip = form->toolbarStrip();
  EXPECT_EQ(strip.listId(), QStringLiteral("ST20"));
  EXPECT_EQ(strip.host(), form->toolbar());
  EXPECT_FALSE(strip.Visible);
  // Opened (state 1): the toolbar shows the strip's switches.
  for (const char* key : {"Print", "Clear", "Location", "Filter"}) {
    const int at = strip.Buttons.indexOf(QString::fromLatin1(key));
    ASSERT_GT(at, 0) << key;
    EXPECT_EQ(form->toolbar()->buttonEnabled(at), strip.Buttons.buttons[size_t(at - 1)].enabled) << key;
  }
  EXPECT_FALSE(form->toolbar()->buttonEnabled(strip.Buttons.indexOf(QStringLiteral("Clear"))));

  form->setBatchWeighing(true);
  form->setTypedWeight(QStringLiteral("1.5"));
  form->scanWaybill(QStringLiteral("SF1000000001"));
  ASSERT_EQ(form->desk().state.rows.size(), 1u);
  EXPECT_EQ(form->list()->TextMatrix(1, QStringLiteral("iebexpresscoid")), QStringLiteral("顺丰速运"));
  EXPECT_TRUE(form->toolbar()->buttonEnabled(strip.Buttons.indexOf(QStringLiteral("Clear"))));
  // A click on the host toolbar reaches the desk through the strip.
  form->toolbar()->clickButton(QStringLiteral("Clear"));
  EXPECT_TRUE(form->desk().state.rows.empty());

  // F1 in the list, which leaves it to the window.
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(form->list()->widget(), &f1);
  host::HelpWindow* help = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* h = dynamic_cast<host::HelpWindow*>(w); h && h->isVisible()) help = h;
  if (!help) help = form->findChild<host::HelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->page().endsWith(QStringLiteral("/15032100.html"))) << help->page().toStdString();
  EXPECT_TRUE(help->browser()->toPlainText().contains(form->desk().context().text(weighout::kCaptionKey)));
  help->close();
  ASSERT_TRUE(settle([&] { return form->desk().state.dicAuditQueue.isEmpty(); }));
  EXPECT_TRUE(form->close());
}

}  // namespace
