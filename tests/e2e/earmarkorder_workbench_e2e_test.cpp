// Material-line reservation through the portal on the demo account, for
// production and outsourcing orders: the clerk chooses the reservation in
// the menu and confirms the order filter; the workbench opens in reserve
// mode; he ticks the first order, calculates, allocates automatically and
// saves; the lines hold more locked. Switched to release, he ticks the
// order again, its lines show what they hold; he calculates, takes every
// release row and saves: the lines hold nothing locked.

#include "e2e/portal_e2e.h"
#include "earmarkorder/cls_stock_reserv_batch.h"
#include "earmarkorder/frm_stock_reserv.h"
#include "earmarkorder/session.h"
#include "earmarkorder/workbench_profiles.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

class EarmarkorderWorkbenchE2E : public e2e::PortalE2E<::testing::TestWithParam<bool>> {
 protected:
  // The reservation of the entry object the portal made for its functions.
  earmarkorder::Session& session() {
    const auto entry = std::dynamic_pointer_cast<earmarkorder::clsStockReservBatch>(
        portal_->entryObject(QString::fromUtf16(earmarkorder::kEntryClassName)));
    if (!entry) throw std::logic_error("the portal has made no reservation entry");
    return entry->session();
  }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openPortal()); }
  void TearDown() override {
    form_ = nullptr;
    closePortal();
  }

  bool mo() const { return GetParam(); }
  const earmarklot::WorkbenchProfile& profile() const {
    return mo() ? earmarkorder::productionWorkbenchProfile() : earmarkorder::outsourcingWorkbenchProfile();
  }
  double number(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, account_);
    return rs.Eof() ? 0 : rs.Fields(0).Value().toDouble();
  }
  hostapi::VouchList& grid(const char* name) { return form_->grid(QString::fromLatin1(name)); }
  void click(const char* button) {
    static_cast<QAbstractButton*>(form_->control(QString::fromLatin1(button)))->click();
    QApplication::processEvents();
  }
  QStringList messages() { return script_.messages(); }
  // A saved run starts over: the order heads again, the material lines and
  // the demand, stock and allocation rows gone. That empty workbench is the
  // clerk's sign that the save went through; no message says it.
  void expectStartedOver() {
    for (const char* name : {"ListtopRight", "ListMid", "ListbottomLeft", "Listbottomright"})
      EXPECT_EQ(grid(name).rows(), 1) << name << " is emptied by the save";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }

  // Ticks the head of `id` in the head grid as the clerk does.
  void tickHead(const QString& id) {
    hostapi::VouchList& heads = grid("ListTopLeft");
    const std::vector<int> rows = heads.RowsWhere(profile().headKey, {id});
    ASSERT_EQ(rows.size(), 1u) << id.toStdString();
    heads.setRow(rows.front());
    heads.setTextMatrix(rows.front(), 0, QStringLiteral("Y"));
    form_->ListSelectClick(QStringLiteral("ListTopLeft"), true);
  }
  // The material lines the line grid lists.
  QStringList listedLines() {
    QStringList ids;
    for (int r = 1; r < grid("ListtopRight").rows(); ++r)
      ids << grid("ListtopRight").TextMatrix(r, profile().lineTickKey);
    return ids;
  }
  // What the lines hold locked, by the account.
  double locked(const QStringList& ids) {
    return number(QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where isotype = %1 and isodid "
                                 "in (%2)")
                      .arg(mo() ? 7 : 8)
                      .arg(values::sqlLiteralList(ids)));
  }
  // What the line grid shows locked.
  double shownLocked() {
    double sum = 0;
    for (int r = 1; r < grid("ListtopRight").rows(); ++r)
      sum += grid("ListtopRight").TextMatrix(r, QStringLiteral("yylqty")).toDouble();
    return sum;
  }

  earmarklot::StockReservForm* form_ = nullptr;
};

TEST_P(EarmarkorderWorkbenchE2E, ReserveAndReleaseMaterialLinesThroughTheWorkbench) {
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  ASSERT_TRUE(portal_->runFunction(mo() ? QStringLiteral("ST030803") : QStringLiteral("ST030804")));
  auto* wb = dynamic_cast<earmarkorder::frmStockReserv*>(session().g_frmReserv.get());
  ASSERT_NE(wb, nullptr);
  form_ = &wb->form();
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(form_->IsRelease());
  ASSERT_GT(grid("ListTopLeft").rows(), 1) << "the demo lists no order";
  const QString head = grid("ListTopLeft").TextMatrix(1, profile().headKey);

  tickHead(head);
  if (HasFatalFailure()) return;
  const QStringList lines = listedLines();
  ASSERT_FALSE(lines.isEmpty());
  const double before = locked(lines);
  EXPECT_NEAR(shownLocked(), before, 1e-6);
  click("AllStepButton");
  form_->ButtonClick(QStringLiteral("tlbBatchPos"));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_GT(grid("ListMid").rows(), 1);
  form_->ButtonClick(QStringLiteral("tlbOK"));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(number(QStringLiteral("select count(*) from KoSystem..Ua_Task")), 0);
  const double reserved = locked(lines);
  EXPECT_GT(reserved, before);
  // The run is listed afresh, nothing ticked.
  EXPECT_EQ(grid("ListtopRight").rows(), 1);
  expectStartedOver();

  // Release mode offers the order, whose lines show what they hold.
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  click("rFree");
  ASSERT_TRUE(form_->IsRelease());
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  tickHead(head);
  if (HasFatalFailure()) return;
  EXPECT_NEAR(shownLocked(), locked(listedLines()), 1e-6);
  EXPECT_NEAR(locked(listedLines()), reserved, 1e-6);
  click("AllStepButton");
  ASSERT_GT(grid("ListMid").rows(), 1);
  form_->setActiveList(QStringLiteral("ListMid"));
  form_->ButtonClick(QStringLiteral("tlbSel"));
  form_->ButtonClick(QStringLiteral("tlbOK"));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  expectStartedOver();
  EXPECT_NEAR(locked(lines), 0, 1e-6) << "every lock of the order's lines is given back";
}

// The clerk who looked at the demand rows' quantities at the right of the
// grid and then switches to release finds the release rows from their
// first column: the tick and the order, not the middle grid's old place.
TEST_P(EarmarkorderWorkbenchE2E, TheReleaseGridOpensAtItsFirstColumn) {
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  ASSERT_TRUE(portal_->runFunction(mo() ? QStringLiteral("ST030803") : QStringLiteral("ST030804")));
  auto* wb = dynamic_cast<earmarkorder::frmStockReserv*>(session().g_frmReserv.get());
  ASSERT_NE(wb, nullptr);
  form_ = &wb->form();
  form_->window()->show();
  QApplication::processEvents();
  ASSERT_GT(grid("ListTopLeft").rows(), 1) << "the demo lists no order";
  const QString head = grid("ListTopLeft").TextMatrix(1, profile().headKey);
  tickHead(head);
  if (HasFatalFailure()) return;
  click("AllStepButton");
  ASSERT_GT(grid("ListMid").rows(), 1);
  QApplication::processEvents();
  auto* mid = qobject_cast<QAbstractScrollArea*>(grid("ListMid").widget());
  ASSERT_NE(mid, nullptr);
  // The clerk goes to the last column of the first demand row.
  grid("ListMid").setCol(grid("ListMid").cols() - 1);
  grid("ListMid").setRow(1);
  mid->horizontalScrollBar()->setValue(mid->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  ASSERT_GT(mid->horizontalScrollBar()->value(), 0) << "the demand grid is wider than its band";

  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  click("rFree");
  ASSERT_TRUE(form_->IsRelease());
  ASSERT_GT(grid("ListTopLeft").rows(), 1) << "the demo holds no reservation of the kind";
  tickHead(grid("ListTopLeft").TextMatrix(1, profile().headKey));
  if (HasFatalFailure()) return;
  click("AllStepButton");
  ASSERT_GT(grid("ListMid").rows(), 1);
  grid("ListMid").setRow(1);
  QApplication::processEvents();
  EXPECT_EQ(mid->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(grid("ListMid").col(), 0);
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  form_->Unload();
}

// Every order at once: the automatic allocation never takes more of a stock
// row than the lock may take (the demo has stock with a transfer pending
// and floating-rate lots heavier than their pieces at the item's rate), so
// the save goes through.
TEST_P(EarmarkorderWorkbenchE2E, EveryOrderAllocatedAutomaticallySavesWithoutARefusal) {
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  ASSERT_TRUE(portal_->runFunction(mo() ? QStringLiteral("ST030803") : QStringLiteral("ST030804")));
  auto* wb = dynamic_cast<earmarkorder::frmStockReserv*>(session().g_frmReserv.get());
  ASSERT_NE(wb, nullptr);
  form_ = &wb->form();
  form_->setActiveList(QStringLiteral("ListTopLeft"));
  form_->ButtonClick(QStringLiteral("tlbSel"));
  ASSERT_FALSE(listedLines().isEmpty());
  click("AllStepButton");
  form_->ButtonClick(QStringLiteral("tlbBatchPos"));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  form_->ButtonClick(QStringLiteral("tlbOK"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EarmarkorderWorkbenchE2E, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Production") : std::string("Outsourcing");
                         });

}  // namespace
