// The reservation workbench through the portal on the demo account: the
// clerk opens the sales reservation, ticks the orders of a made product's
// line kept by the lot and of a pegged line (their lines follow into the line
// grid), runs the end-item step with its button, lets the allocation be
// filled, takes one off a stock row's allocation and saves: the pegged stock
// is locked for its line and the lot stock moves by reservation vouchers.
// Switched to release, he ticks the same orders, lists what they hold,
// releases all of it and saves: the stock ends as it began. And the
// production-order hand-over: the clerk picks an order, its lines are run
// in all steps and the workbench opens modal. And the workbench's tools on
// the demo's rows: an order line linked to a production-order line, typed
// and picked, which the steps then read; the run's warehouses picked; the
// due date of the pegged demand rows; the current-stock report of one demand
// row and of all of them.

#include "e2e/earmarklot_e2e.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/workbench_output.h"

#include "support/demo_environment.h"
#include "support/print_qstring.h"

#include "host/services/account/login.h"
#include "host/services/report/report_service.h"
#include "host/ui/portal/portal_window.h"
#include "host/ui/referclient/picker_dialog.h"
#include "hostapi/vouch_list.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/default_ui.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <memory>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

const QString kWorkbenchSalesReservation = QStringLiteral("ST03080101");
const QString kProductionOrderHandOver = QStringLiteral("ST03080103");

class EarmarklotWorkbenchE2E : public e2e::EarmarklotPortalE2E {
 protected:
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    ASSERT_NO_FATAL_FAILURE(openPortal());
  }
  void TearDown() override {
    form_.reset();
    source_.reset();
    closePortal();
  }

  double number(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, account_);
    return rs.Eof() ? 0 : rs.Fields(0).Value().toDouble();
  }
  // The first column of every row, as text ("" for a null).
  QStringList texts(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, account_);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext())
      out << (rs.Fields(0).Value().isNull() ? QString() : rs.Fields(0).Value().toString());
    return out;
  }

  // The menu's sales reservation with the filter confirmed on its default
  // items: the workbench opens on the orders without a message.
  void open() {
    script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
    ASSERT_TRUE(portal_->runFunction(kWorkbenchSalesReservation));
    form_ = std::dynamic_pointer_cast<earmarklot::StockReservForm>(session().g_frmReserv);
    ASSERT_NE(form_, nullptr);
    form_->ensureLoaded();
    source_ = session().g_oDataSource;
    ASSERT_NE(source_, nullptr);
    ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  }

  hostapi::VouchList& grid(const char* name) { return form_->grid(QString::fromLatin1(name)); }
  // A saved run starts over: the order heads again, the order lines and the
  // demand, stock and allocation rows gone. That empty workbench is the
  // clerk's sign that the save went through; no message says it.
  void expectStartedOver() {
    for (const char* name : {"ListtopRight", "ListMid", "ListbottomLeft", "Listbottomright"})
      EXPECT_EQ(grid(name).rows(), 1) << name << " is emptied by the save";
    EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  }
  void click(const char* button) {
    static_cast<QPushButton*>(form_->control(QString::fromLatin1(button)))->click();
    QApplication::processEvents();
  }

  // The order (head id) of the first listed line `condition` picks.
  QString orderOf(const QString& condition) {
    return QString::number(static_cast<long long>(number(QStringLiteral("select id from ") + source_->OrderBodyTable() +
                                                         QStringLiteral(" where keyid = (select min(keyid) from ") +
                                                         source_->OrderBodyTable() + QStringLiteral(" where ") +
                                                         condition + QStringLiteral(")"))));
  }

  // Ticks a head in the head grid as the clerk does: its lines follow.
  void tickHead(const QString& id) {
    hostapi::VouchList& heads = grid("ListTopLeft");
    const std::vector<int> rows = heads.RowsWhere(QStringLiteral("id"), {id});
    ASSERT_EQ(rows.size(), 1u) << id.toStdString();
    heads.setRow(rows.front());
    heads.setTextMatrix(rows.front(), 0, QStringLiteral("Y"));
    form_->ListSelectClick(QStringLiteral("ListTopLeft"), true);
  }
  double linesOf(const QString& id, const QString& more = QString()) {
    return number(QStringLiteral("select count(*) from ") + source_->OrderBodyTable() + QStringLiteral(" where id = ") +
                  id + more);
  }

  // The messages shown since the last call.
  QStringList newMessages() {
    const QStringList all = script_.messages();
    const QStringList fresh = all.mid(seen_);
    seen_ = all.size();
    return fresh;
  }

  // The clerk types into a cell of a grid as into its editor.
  void type(const char* gridName, int row, const char* column, const QString& text) {
    hostapi::VouchList& list = grid(gridName);
    const int col = list.GetColIndex(QString::fromLatin1(column));
    ASSERT_GE(col, 0) << column;
    auto* view = qobject_cast<QTableView*>(list.widget());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->model()->setData(view->model()->index(row - 1, col), text, Qt::EditRole)) << column;
    QApplication::processEvents();
  }

  qsizetype seen_ = 0;
  std::shared_ptr<earmarklot::StockReservForm> form_;
  std::shared_ptr<earmarklot::ReservationDataSource> source_;
};

TEST_F(EarmarklotWorkbenchE2E, ReserveAndReleaseThroughTheWorkbench) {
  open();
  if (HasFatalFailure()) return;
  const QString made =
      orderOf(QStringLiteral("csrpolicy = N'LP' and isnull(modid,0) = 0 and partid in (select ParentId "
                             "from bom_parent)"));
  const QString pegged = orderOf(QStringLiteral("csrpolicy = N'PE'"));
  ASSERT_NE(made, "0");
  ASSERT_NE(pegged, "0");

  // What the warehouses hold, what is locked, the vouchers.
  const QString totalStock =
      QStringLiteral("select isnull(sum(isnull(iQuantity,0) + isnull(ipeqty,0)),0) from CurrentStock");
  const QString locks = QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum");
  const QString journal = QStringLiteral("select count(*) from ST_PELockedDetail");
  const QString vouchers = QStringLiteral("select count(*) from rdrecord08");
  const double stockBefore = number(totalStock);
  const double locksBefore = number(locks);
  const double journalBefore = number(journal);
  const double vouchersBefore = number(vouchers);

  // Ticked heads: their lines follow into the line grid and are ticked in
  // the work table.
  tickHead(made);
  if (made != pegged) tickHead(pegged);
  const double ticked = linesOf(made) + (made != pegged ? linesOf(pegged) : 0);
  // The locks the ticked orders' demands hold: a release of the orders gives
  // back all of them, those of earlier reservations too.
  QStringList demands;
  {
    db::Recordset rs;
    rs.Open(QStringLiteral("select distinct idemandtype, cdemandid from ") + source_->OrderBodyTable() +
                QStringLiteral(" where selcol = N'Y'"),
            account_);
    for (; !rs.Eof(); rs.MoveNext())
      demands << QStringLiteral("(isotype = %1 and isodid = %2)")
                     .arg(rs.Fields(0).Value().toInt())
                     .arg(values::sqlLiteral(rs.Fields(1).Value().toString()));
  }
  ASSERT_FALSE(demands.isEmpty());
  const QString locksOfTicked = locks + QStringLiteral(" where ") + demands.join(QStringLiteral(" or "));
  const double tickedLocksBefore = number(locksOfTicked);
  EXPECT_EQ(grid("ListtopRight").rows() - 1, ticked);
  EXPECT_EQ(number(QStringLiteral("select count(*) from ") + source_->OrderBodyTable() +
                   QStringLiteral(" where selcol = N'Y'")),
            ticked);

  // The end-item step with its button: the demand rows, nothing allocated
  // yet.
  click("EndStepButton");
  EXPECT_EQ(session().g_iLastStep, 2);
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(grid("ListMid").rows() - 1, number(QStringLiteral("select count(*) from ") + source_->ReservInvTable()));
  EXPECT_EQ(number(QStringLiteral("select isnull(sum(bcylqty),0) from ") + source_->ReservDetailTable()), 0);

  // Automatic allocation fills the allocation from the stock rows.
  form_->ButtonClick(QStringLiteral("tlbbatchpos"));
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  const QString allocatedSql = QStringLiteral("select isnull(sum(bcylqty),0) from ") + source_->ReservDetailTable();
  ASSERT_GT(number(allocatedSql), 0);
  ASSERT_GT(grid("ListbottomLeft").rows(), 1);

  // One off a stock row's allocation: the table and the grids follow.
  hostapi::VouchList& stock = grid("ListbottomLeft");
  int row = 0;
  for (int r = 1; r < stock.rows() && row == 0; ++r)
    if (stock.TextMatrix(r, QStringLiteral("yfpqty")).toDouble() >= 2) row = r;
  ASSERT_GT(row, 0) << "no stock row holds 2 or more";
  const QString stockKey = stock.TextMatrix(row, QStringLiteral("keyid"));
  const double before = stock.TextMatrix(row, QStringLiteral("yfpqty")).toDouble();
  const double allocatedBefore = number(allocatedSql);
  QString value = QString::number(before - 1);
  form_->ListbottomLeft_CellValueChanged(row, stock.GetColIndex(QStringLiteral("yfpqty")), value,
                                         stock.TextMatrix(row, QStringLiteral("yfpqty")));
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_DOUBLE_EQ(value.toDouble(), before - 1);
  EXPECT_DOUBLE_EQ(number(QStringLiteral("select yfpqty from ") + source_->ReservResultTable() +
                          QStringLiteral(" where keyid = ") + stockKey),
                   before - 1);
  EXPECT_NEAR(number(allocatedSql), allocatedBefore - 1, 1e-6);

  // What the save must lock and move: the allocations on PE and LP stock.
  const auto allocatedOn = [&](const char* policy) {
    return number(QStringLiteral("select isnull(sum(d.bcylqty),0) from ") + source_->ReservDetailTable() +
                  QStringLiteral(" d inner join ") + source_->ReservResultTable() +
                  QStringLiteral(" s on s.keyid = d.stockkeyid where isnull(s.csrpolicy,'') = N'") +
                  QLatin1String(policy) + QStringLiteral("' and d.bcylqty > 0"));
  };
  const double peAllocated = allocatedOn("pe");
  const double lpAllocated = allocatedOn("lp");
  ASSERT_GT(peAllocated, 0);
  ASSERT_GT(lpAllocated, 0);

  form_->ButtonClick(QStringLiteral("tlbok"));
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_NEAR(number(locks), locksBefore + peAllocated, 1e-6);
  EXPECT_GT(number(journal), journalBefore);
  EXPECT_GT(number(vouchers), vouchersBefore) << "the lot stock moved by reservation vouchers";
  EXPECT_NEAR(number(totalStock), stockBefore, 1e-6) << "a reservation only moves stock between buckets";
  EXPECT_EQ(grid("ListMid").rows(), 1) << "the workbench starts over on the rebuilt orders";
  expectStartedOver();

  // Release: the filter again for the new mode, the same heads ticked, what
  // they hold listed, all of it released and saved.
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  static_cast<QAbstractButton*>(form_->control(QStringLiteral("rFree")))->click();
  QApplication::processEvents();
  ASSERT_FALSE(session().g_bReserveMode);
  source_ = session().g_oDataSource;
  ASSERT_NE(source_, nullptr);
  tickHead(made);
  if (made != pegged) tickHead(pegged);
  ASSERT_GT(grid("ListtopRight").rows(), 1);
  click("AllStepButton");
  EXPECT_EQ(session().g_iLastStep, 4);
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_GT(grid("ListMid").rows(), 1);
  form_->ListSelectAll(QStringLiteral("ListMid"), true);
  EXPECT_GT(number(QStringLiteral("select isnull(sum(yfpqty),0) from ") + source_->ReservResultTable()), 0);
  const double vouchersReserved = number(vouchers);
  form_->ButtonClick(QStringLiteral("tlbok"));
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  expectStartedOver();
  EXPECT_NEAR(number(locksOfTicked), 0, 1e-6) << "the orders hold no lock";
  EXPECT_NEAR(number(locks), locksBefore - tickedLocksBefore, 1e-6) << "other orders' locks stay";
  EXPECT_GT(number(vouchers), vouchersReserved) << "the lot stock went back by vouchers of its own";
  EXPECT_NEAR(number(totalStock), stockBefore, 1e-6);
  EXPECT_EQ(number(QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")), 0);
  form_->Unload();
}

// The portal's hand-over: the clerk picks a production order, its lines are
// run in all steps before the workbench appears, and the workbench is shown
// modal on their demand rows; closing it returns to the portal.
TEST_F(EarmarklotWorkbenchE2E, ProductionOrderHandOverOpensTheWorkbenchModal) {
  bool shownModal = false;
  int demandRows = 0;
  bool stepsLocked = false;
  script_.answerDialog(QDialog::Accepted, QStringLiteral("ProductionOrderChooser"));
  script_.answerDialog(
      [&](QDialog& window) {
        shownModal = window.isModal();
        auto form = std::dynamic_pointer_cast<earmarklot::StockReservForm>(session().g_frmReserv);
        EXPECT_NE(form, nullptr);
        if (form) {
          demandRows = form->grid(QStringLiteral("ListMid")).rows() - 1;
          stepsLocked = !form->control(QStringLiteral("AllStepButton"))->isEnabled();
        }
        return static_cast<int>(QDialog::Rejected);
      },
      QStringLiteral("frmStockReserv"));
  ASSERT_TRUE(portal_->runFunction(kProductionOrderHandOver));
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(shownModal);
  EXPECT_GT(demandRows, 0) << "the order's lines were run before the window appeared";
  EXPECT_TRUE(stepsLocked) << "the steps are not run again on the handed-over lines";
  EXPECT_TRUE(session().g_bForMO);
}

// The hand-over as the clerk checks it: the run made at opening shows its
// stock and allocation rows, and the save reserves what it allocated for
// the line's demand. Handed over again, the order finds no free stock: the
// window closes without asking about rows nothing could be saved from.
TEST_F(EarmarklotWorkbenchE2E, ProductionOrderHandOverShowsItsStockRowsAndReservesThem) {
  const QString held = QStringLiteral(
      "select isnull(sum(s.iQuantity), 0) from CurrentStock s where s.cInvCode = N'PT003' and s.isotype = 1 and "
      "s.isodid = (select min(a.SoDId) from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
      "inner join mom_order o on o.MoId = d.MoId where o.MoCode = N'MO2026000004' and a.InvCode = N'PT003')");
  const double heldBefore = number(held);
  const double free =
      number(QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where "
                            "cInvCode = N'PT003' and isnull(isotype, 0) = 0"));
  ASSERT_GT(free, 0) << "the demo keeps free stock of the order's pegged-by-lot component";
  bool detailShown = false;
  int stockRows = 0, allocationRows = 0;
  double allocated = 0;
  script_.answerDialog(QDialog::Accepted, QStringLiteral("ProductionOrderChooser"));
  script_.answerDialog(
      [&](QDialog& window) {
        auto form = std::dynamic_pointer_cast<earmarklot::StockReservForm>(session().g_frmReserv);
        EXPECT_NE(form, nullptr);
        if (!form) return static_cast<int>(QDialog::Rejected);
        QWidget* stock = form->grid(QStringLiteral("ListbottomLeft")).widget();
        detailShown =
            static_cast<QCheckBox*>(form->control(QStringLiteral("ChkMx")))->isChecked() && stock->isVisibleTo(&window);
        stockRows = form->grid(QStringLiteral("ListbottomLeft")).rows() - 1;
        allocationRows = form->grid(QStringLiteral("Listbottomright")).rows() - 1;
        allocated = number(QStringLiteral("select isnull(sum(yfpqty), 0) from ") +
                           session().g_oDataSource->ReservResultTable() + QStringLiteral(" where cinvcode = N'PT003'"));
        form->ButtonClick(QStringLiteral("tlbok"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("frmStockReserv"));
  ASSERT_TRUE(portal_->runFunction(kProductionOrderHandOver));
  EXPECT_TRUE(detailShown) << "the stock and allocation band is shown";
  EXPECT_GT(stockRows, 0);
  EXPECT_GT(allocationRows, 0);
  EXPECT_GT(allocated, 0);
  EXPECT_EQ(script_.messages(), QStringList{QStringLiteral("预留成功!")});
  EXPECT_NEAR(number(held), heldBefore + allocated, 1e-6) << "the allocated stock went to the line's demand";

  bool asked = true;
  script_.answerDialog(QDialog::Accepted, QStringLiteral("ProductionOrderChooser"));
  script_.answerDialog(
      [&](QDialog&) {
        auto form = std::dynamic_pointer_cast<earmarklot::StockReservForm>(session().g_frmReserv);
        EXPECT_NE(form, nullptr);
        if (!form) return static_cast<int>(QDialog::Rejected);
        EXPECT_GT(form->grid(QStringLiteral("ListMid")).rows(), 1) << "the demand rows are listed";
        const int before = script_.messages().size();
        form->ButtonClick(QStringLiteral("tlbExit"));
        asked = script_.messages().size() > before;
        return static_cast<int>(QDialog::Rejected);
      },
      QStringLiteral("frmStockReserv"));
  ASSERT_TRUE(portal_->runFunction(kProductionOrderHandOver));
  EXPECT_FALSE(asked) << script_.messages().join(QLatin1Char('\n')).toStdString();
}

// A handed-over material line earmarked for a sales-order line counts the
// stock already held under that line as reserved, as the sales run does:
// SA003 of SO2026000001 line 1, whose stock the demo holds under that line.
TEST_F(EarmarklotWorkbenchE2E, AHandedOverLineCountsTheStockHeldForItsSalesOrderLine) {
  const QString line = texts(QStringLiteral("select convert(nvarchar(40), d.iSOsID) from SO_SODetails d where "
                                            "d.cSOCode = N'SO2026000001' and d.iRowNo = 1"))
                           .value(0);
  ASSERT_FALSE(line.isEmpty());
  const QString order =
      texts(
          QStringLiteral("select min(o.MoCode) from mom_moallocate a inner join mom_orderdetail d on d.MoDId = a.MoDId "
                         "inner join mom_order o on o.MoId = d.MoId where a.InvCode = N'SA003' and a.SoType = 1 and "
                         "a.SoDId = ") +
          values::sqlLiteral(line))
          .value(0);
  ASSERT_FALSE(order.isEmpty()) << "a production order's SA003 is earmarked for the line";
  const double held =
      number(QStringLiteral("select isnull(sum(iQuantity), 0) from CurrentStock where cInvCode = N'SA003' "
                            "and isotype = 1 and isodid = ") +
             values::sqlLiteral(line));
  ASSERT_GT(held, 0) << "the demo holds SA003 under the line";
  double demand = 0, reserved = -1;
  script_.answerDialog(
      [&](QDialog& chooser) {
        auto* orders = chooser.findChild<QTreeWidget*>(QStringLiteral("orders"));
        const QList<QTreeWidgetItem*> found =
            orders ? orders->findItems(order, Qt::MatchExactly, 0) : QList<QTreeWidgetItem*>{};
        if (found.isEmpty()) return static_cast<int>(QDialog::Rejected);
        orders->setCurrentItem(found.front());
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ProductionOrderChooser"));
  script_.answerDialog(
      [&](QDialog&) {
        const QString inv = session().g_oDataSource->ReservInvTable();
        const QString where =
            QStringLiteral(" where cinvcode = N'SA003' and isotype = 1 and isodid = ") + values::sqlLiteral(line);
        demand = number(QStringLiteral("select isnull(sum(xqqty), 0) from ") + inv + where);
        reserved = number(QStringLiteral("select isnull(sum(yylqty), 0) from ") + inv + where);
        return static_cast<int>(QDialog::Rejected);
      },
      QStringLiteral("frmStockReserv"));
  ASSERT_TRUE(portal_->runFunction(kProductionOrderHandOver));
  ASSERT_GT(demand, 0) << "the line's SA003 is among the demand rows";
  EXPECT_NEAR(reserved, std::min(held, demand), 1e-6);
}

// The hand-over as the clerk sees it, saved as pictures in the clerk's
// language when WARESIDE_SCREENSHOT_DIR names a folder (skipped otherwise):
// the order chooser, the workbench on the first order's lines, and the box
// that tells how the save went, shown as the program shows its boxes. Each
// language reserves the same order: run one at a time on a fresh account.
class EarmarklotHandOverLooks : public EarmarklotWorkbenchE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(EarmarklotHandOverLooks, OnScreen) {
  const QString folder = qEnvironmentVariable("WARESIDE_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "WARESIDE_SCREENSHOT_DIR names no folder";
  const QString language = QString::fromLatin1(GetParam());
  closePortal(false);
  account_.Close();
  ASSERT_NO_FATAL_FAILURE(openPortal(today(), language));
  const auto save = [&](QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(name + QLatin1Char('_') + language + QStringLiteral(".png"))));
  };
  script_.answerDialog(
      [&](QDialog& chooser) {
        chooser.resize(640, 360);
        save(chooser, QStringLiteral("handover_chooser"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ProductionOrderChooser"));
  script_.answerDialog(
      [&](QDialog& window) {
        window.resize(1280, 760);
        save(window, QStringLiteral("handover_workbench"));
        auto form = std::dynamic_pointer_cast<earmarklot::StockReservForm>(session().g_frmReserv);
        if (form) form->ButtonClick(QStringLiteral("tlbok"));
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("frmStockReserv"));
  ASSERT_TRUE(portal_->runFunction(kProductionOrderHandOver));
  const auto boxes = script_.calls(ui::ScriptedUi::Call::MsgBox);
  ASSERT_FALSE(boxes.empty());
  auto box = ui::makeMessageBox(boxes.back().prompt, boxes.back().style, boxes.back().title);
  save(*box, QStringLiteral("handover_saved_box"));
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100);
}

INSTANTIATE_TEST_SUITE_P(Languages, EarmarklotHandOverLooks, ::testing::Values("zh-cn", "en-us"),
                         [](const auto& info) { return std::string(info.index == 0 ? "zhCN" : "enUS"); });

// The order line of the per-order fans that the demo's production orders
// were made for: typed codes (a whole code, a part naming one order, a part
// naming two, refused), a line number, then a line picked in the host's
// reference. The work table (read through a connection of its own) and the
// cells agree after each; the steps then carry the link into the demand rows.
TEST_F(EarmarklotWorkbenchE2E, AnOrderLineLinkedToAProductionOrderLineTypedOrPickedReachesTheSteps) {
  open();
  if (HasFatalFailure()) return;
  const QString lineDemand =
      texts(QStringLiteral("select SoDId from v_mom_orderdetail where Mocode = N'MOSR101' and MoSeq = 1")).value(0);
  ASSERT_FALSE(lineDemand.isEmpty());
  const QString key = texts(QStringLiteral("select min(keyid) from ") + source_->OrderBodyTable() +
                            QStringLiteral(" where idemandtype = 1 and cdemandid = ") + values::sqlLiteral(lineDemand))
                          .value(0);
  ASSERT_FALSE(key.isEmpty()) << "the order line is listed";
  tickHead(orderOf(QStringLiteral("keyid = ") + key));
  if (HasFatalFailure()) return;
  hostapi::VouchList& lines = grid("ListtopRight");
  const std::vector<int> found = lines.RowsWhere(QStringLiteral("keyid"), {key});
  ASSERT_EQ(found.size(), 1u);
  const int row = found.front();
  lines.setRow(row);
  form_->ListtopRight_LinkRowChanged();
  ASSERT_TRUE(lines.isCellEditable(row, lines.GetColIndex(QStringLiteral("mocode"))));

  const auto lineId = [&](const char* code, int seq) {
    return texts(QStringLiteral("select MoDId from v_mom_orderdetail where Mocode = N'%1' and MoSeq = %2")
                     .arg(QString::fromLatin1(code))
                     .arg(seq))
        .value(0);
  };
  // "code|line|line id" as the table holds it and as the cells show it.
  const auto tableLink = [&] {
    return texts(
               QStringLiteral("select isnull(mocode, N'') + N'|' + isnull(convert(nvarchar(10), moseq), N'') + N'|' + "
                              "isnull(convert(nvarchar(10), modid), N'') from ") +
               source_->OrderBodyTable() + QStringLiteral(" where keyid = ") + key)
        .value(0);
  };
  const auto cellLink = [&] {
    return QStringList{lines.TextMatrix(row, QStringLiteral("mocode")), lines.TextMatrix(row, QStringLiteral("moseq")),
                       lines.TextMatrix(row, QStringLiteral("modid"))}
        .join(QLatin1Char('|'));
  };
  const QString refused = QStringLiteral("输入的生产订单号不合法!");
  struct Typed {
    const char* what;
    const char* column;
    QString text;
    QString link;  // table and cells afterwards
    QStringList messages;
  };
  const Typed typed[] = {
      {"a part naming two orders", "mocode", "MOSR10", "||", {refused}},
      {"a part naming one order: its whole code", "mocode", "1010", "MOSR1010||", {}},
      {"a whole code that is part of another", "mocode", "mosr101", "MOSR101||", {}},
      {"a line number: its line too", "moseq", "1", "MOSR101|1|" + lineId("MOSR101", 1), {}},
      {"the code cleared: no link", "mocode", "", "||", {}},
  };
  newMessages();
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.what);
    type("ListtopRight", row, t.column, t.text);
    EXPECT_EQ(tableLink(), t.link);
    EXPECT_EQ(cellLink(), t.link);
    EXPECT_EQ(newMessages(), t.messages);
  }

  // Picked: the reference offers the released lines of special-order items
  // made for this line's demand.
  const QString picked = lineId("MOSR1010", 1);
  QStringList offered;
  script_.answerDialog(
      [&](QDialog& dialog) {
        QTableWidget* table = dynamic_cast<host::referclient::PickerDialog&>(dialog).table();
        int pick = -1;
        for (int r = 0; r < table->rowCount(); ++r) {
          offered << table->item(r, 3)->text() + QLatin1Char('/') + table->item(r, 4)->text();
          if (table->item(r, 0)->text() == picked) pick = r;
        }
        table->selectRow(pick);
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  ASSERT_TRUE(lines.browseCell(row, lines.GetColIndex(QStringLiteral("mocode"))));
  EXPECT_EQ(offered, (QStringList{"MOSR101/1", "MOSR1010/1"}));
  EXPECT_EQ(tableLink(), "MOSR1010|1|" + picked);
  EXPECT_EQ(cellLink(), "MOSR1010|1|" + picked);
  EXPECT_EQ(newMessages(), QStringList());

  // The steps read the link: the line's materials come from the linked
  // production-order line, and its demand rows carry it.
  click("AllStepButton");
  ASSERT_EQ(newMessages(), QStringList());
  EXPECT_FALSE(texts(QStringLiteral("select distinct modid from ") + source_->ReservInvTable() +
                     QStringLiteral(" where modid = ") + picked)
                   .isEmpty());
  EXPECT_EQ(texts(QStringLiteral("select distinct modid from ") + source_->ReservInvTable() +
                  QStringLiteral(" where isnull(modid, 0) <> 0")),
            QStringList{picked})
      << "no other line carries a link";
  form_->Unload();
}

// The run's warehouses from the host's reference, the due date of the
// demo's pegged demand rows, and the current-stock report of one demand row
// and of all of them.
TEST_F(EarmarklotWorkbenchE2E, WarehousesDueDateAndStockReportOnTheDemoRows) {
  open();
  if (HasFatalFailure()) return;

  // The picker opens with the box's warehouses ticked; two left ticked, the
  // others unticked: the box holds their codes.
  const QStringList warehouses = texts(QStringLiteral("select cWhCode from Warehouse order by cWhCode")).mid(0, 2);
  ASSERT_EQ(warehouses.size(), 2);
  QStringList before =
      static_cast<QLineEdit*>(form_->control(QStringLiteral("tWHCode")))->text().split(QLatin1Char(','));
  before.sort();
  QStringList ticked;
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& picker = dynamic_cast<host::referclient::PickerDialog&>(dialog);
        QTableWidget* table = picker.table();
        for (int r = 0; r < table->rowCount(); ++r) {
          const QString code = table->item(r, picker.firstDataColumn())->text();
          if (table->item(r, 0)->checkState() == Qt::Checked) ticked << code;
          table->item(r, 0)->setCheckState(warehouses.contains(code) ? Qt::Checked : Qt::Unchecked);
        }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("ReferPicker"));
  click("cmdwh");
  EXPECT_EQ(ticked, before);
  EXPECT_EQ(static_cast<QLineEdit*>(form_->control(QStringLiteral("tWHCode")))->text(),
            warehouses.join(QLatin1Char(',')));
  ASSERT_EQ(newMessages(), QStringList());
  static_cast<QLineEdit*>(form_->control(QStringLiteral("tWHCode")))->clear();

  // The pegged order's demand rows.
  tickHead(orderOf(QStringLiteral("csrpolicy = N'PE'")));
  if (HasFatalFailure()) return;
  click("EndStepButton");
  ASSERT_EQ(newMessages(), QStringList());
  hostapi::VouchList& mid = grid("ListMid");
  ASSERT_GT(mid.rows(), 1);
  const QString peDates = QStringLiteral("select isnull(convert(nvarchar(10), reservdvdate, 120), N'') from ") +
                          source_->ReservInvTable() + QStringLiteral(" where lower(csrpolicy) = N'pe' order by keyid");
  const auto peCells = [&] {
    QStringList out;
    for (int r = 1; r < mid.rows(); ++r)
      if (mid.TextMatrix(r, QStringLiteral("csrpolicy")).compare(QLatin1String("pe"), Qt::CaseInsensitive) == 0)
        out << mid.TextMatrix(r, QStringLiteral("reservdvdate")).left(10);
    return out;
  };
  ASSERT_FALSE(peCells().isEmpty()) << "the demo's pegged line has demand rows";
  const QString question = QStringLiteral("是否将失效日期应用到PE预留的记录？");
  const QString date = QDate::currentDate().addDays(30).toString(Qt::ISODate);
  auto* dateBox = static_cast<QLineEdit*>(form_->control(QStringLiteral("EdtDvDate")));
  dateBox->setText(date);
  script_.answerMsgBox(ui::Yes, question);
  click("BtnDvDate");
  EXPECT_EQ(newMessages(), QStringList{question});
  const QStringList taken(peCells().size(), date);
  EXPECT_EQ(texts(peDates), taken);
  EXPECT_EQ(peCells(), taken);
  // A date that is none: refused once, nothing changed.
  dateBox->setText(QStringLiteral("2024-13-45"));
  script_.answerMsgBox(ui::Yes, question);
  click("BtnDvDate");
  EXPECT_EQ(newMessages(), (QStringList{question, QStringLiteral("预留到期日期不是有效的日期！")}));
  EXPECT_EQ(texts(peDates), taken);
  EXPECT_EQ(peCells(), taken);

  // The current-stock report: what the report object was asked.
  std::vector<host::report::ReportRequest> requests;
  const host::report::ReportObserver previous =
      host::report::setReportObserver([&](const host::report::ReportRequest& r, QWidget* window) {
        requests.push_back(r);
        window->close();
      });
  const auto cells = [&](int r) {
    return earmarklot::DemandKeyCells{
        mid.TextMatrix(r, QStringLiteral("cinvcode")), mid.TextMatrix(r, QStringLiteral("isotype")),
        mid.TextMatrix(r, QStringLiteral("cSoCode")), mid.TextMatrix(r, QStringLiteral("iSoSeq"))};
  };
  const earmarklot::DemandKeyCells first = cells(1);
  ASSERT_EQ(first.soType, QStringLiteral("1")) << "the pegged line's demand is the line";
  mid.setRow(1);
  form_->setActiveList(QStringLiteral("ListMid"));
  // Chosen from the stock button's menu on the window's toolbar, as the
  // clerk chooses them.
  form_->hostToolbar().clickMenu(QStringLiteral("tlbStock"), QStringLiteral("tlbRow"));
  std::vector<earmarklot::DemandKeyCells> all;
  for (int r = 1; r < mid.rows(); ++r) all.push_back(cells(r));
  form_->hostToolbar().clickMenu(QStringLiteral("tlbStock"), QStringLiteral("tlbbatch"));
  host::report::setReportObserver(previous);
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) EXPECT_EQ(r.name, QStringLiteral("现存量查询"));
  EXPECT_EQ(requests[0].condition,
            QStringLiteral("I.cInvCode = %1 and CS.iSoType = %2 and CS.cSoCode = %3 and CS.iSoSeq = %4")
                .arg(values::sqlLiteral(first.invCode), values::sqlLiteral(first.soType),
                     values::sqlLiteral(first.soCode), values::sqlLiteral(first.soSeq)));
  EXPECT_EQ(requests[1].condition, QStringLiteral("(") + earmarklot::stockQueryCondition(all) + QStringLiteral(")"));
  EXPECT_EQ(newMessages(), QStringList());
  form_->Unload();
}

}  // namespace
