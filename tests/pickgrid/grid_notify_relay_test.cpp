// The grid's reference, drop-down, drop and print-settings notifications
// reach the hosting form as the list's events, and the form's answers go back.

#include "pickgrid/ref_make_vouch_of_nq.h"

#include "pickgrid/list_support.h"

#include "common/listdoc/listdoc.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace pickgridtest;
using pickgrid::RefMakeVouchOfNq;

// Stands in for the hosting form: each handler writes one line to log and, where the event asks
// something, answers through its reference parameters. The tests compare the whole log, so an
// extra, missing or reordered event fails them.
struct RelayForm : pickgrid::RefMakeVouchOfNqEvents {
  QStringList log;
  void HeadBrowUser(QVariant& RetValue, int& Row, int& col) override {
    log << QStringLiteral("HeadBrowUser %1,%2").arg(Row).arg(col);
    // This answer is handed on: it comes back as sRet in onHeadBrowUser, as NewValue in
    // HeadCellValueChanged, and ends in the cell.
    RetValue = QStringLiteral("M09");
  }
  void onHeadBrowUser(int Row, int col, const QString& sKey, QString& sRet, QString&) override {
    log << QStringLiteral("onHeadBrowUser %1,%2 %3 %4").arg(Row).arg(col).arg(sKey, sRet);
  }
  void HeadCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool&) override {
    log << QStringLiteral("HeadCellValueChanged %1,%2 %3->%4")
               .arg(Row)
               .arg(col)
               .arg(oldValue.toString(), NewValue.toString());
  }
  void BodyFillList(int R, int C, QVariant& pCom) override {
    log << QStringLiteral("BodyFillList %1,%2").arg(R).arg(C);
    pCom = QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
  }
  void ResultDragDrop(QVariant& Source, double& X, double& Y) override {
    // Logs 1 when Source holds no QObject. The drop test builds its event by hand, with no widget
    // as drag source, so it expects 1.
    log << QStringLiteral("ResultDragDrop %1 %2 %3").arg(Source.value<QObject*>() == nullptr).arg(X).arg(Y);
    Source = QVariant::fromValue(static_cast<QObject*>(nullptr));
  }
  void HeadPrintSettingChanged(const QVariant& local, const QVariant& module) override {
    // Keeps just the first of the settings separated by semicolons, so the log does not depend on
    // what follows it in the string.
    log << QStringLiteral("HeadPrintSettingChanged %1 %2").arg(module.toString(), local.toString().section(';', 0, 0));
  }
};

class GridNotifyRelay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    qputenv("WARESIDE_CONFIG_DIR", config.path().toUtf8());
    control = std::make_unique<RefMakeVouchOfNq>();
    // The form is attached before Init, so an event sent during set-up would show in the log and
    // fail the test.
    control->setEvents(&form);
    control->resize(900, 600);
    control->show();
    control->Init(false, columnSet(), xml::DomDocument(), 20, 1, 1, columnSet(), columnSet());
    const QString rows = stockList(row("", "M01", "螺栓", "01", "B1", "3") + row("", "M02", "螺母", "01", "B1", "2"));
    // The text is parsed once per list, so each setter gets a document of its own. The parentheses
    // around the member-pointer expression are needed because a call binds tighter than .* does.
    for (auto set : {&RefMakeVouchOfNq::SetHeadDom, &RefMakeVouchOfNq::SetBodyDom, &RefMakeVouchOfNq::SetResultDom})
      ((*control).*set)(QVariant::fromValue(listdoc::ListDoc::fromXml(rows).document()));
  }
  void TearDown() override {
    control.reset();
    qunsetenv("WARESIDE_CONFIG_DIR");
  }

  QTemporaryDir config;
  ui::ScriptedUi script;
  ui::ScopedServices use{script};
  // Declared before control: members are destroyed in reverse order, so the form outlives the
  // control that was given its address.
  RelayForm form;
  std::unique_ptr<RefMakeVouchOfNq> control;
};

TEST_F(GridNotifyRelay, AReferenceAnswerOfTheFormLandsInTheHeadCell) {
  const int col = control->GetHeadColIndex(QStringLiteral("cinvcode"));
  ASSERT_GT(col, 0);
  // Row 0 is the header, so row 2 is the second data line, M02, which is the old value in the log.
  ASSERT_TRUE(control->HeadList().browseCell(2, col));
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("HeadBrowUser 2,%1").arg(col),
                                   QStringLiteral("onHeadBrowUser 2,%1 cinvcode M09").arg(col),
                                   QStringLiteral("HeadCellValueChanged 2,%1 M02->M09").arg(col)}));
  EXPECT_EQ(control->HeadTextMatrix(2, QStringLiteral("cinvcode")), QStringLiteral("M09"));
}

TEST_F(GridNotifyRelay, TheFormFillsTheBodyCellsDropDownList) {
  auto& view = *qobject_cast<QTableView*>(control->BodyList().widget());
  const QModelIndex cell = view.model()->index(0, control->GetBodyColIndex(QStringLiteral("cwhcode")));
  view.setCurrentIndex(cell);
  view.edit(cell);
  QApplication::processEvents();
  // Model row 0 is grid row 1: the events count the header as row 0, the Qt model does not.
  EXPECT_EQ(form.log, QStringList{QStringLiteral("BodyFillList 1,%1").arg(cell.column())});
  // Qt item views make a cell's editor a child of the viewport, so that is where the box is looked
  // for.
  auto* box = view.viewport()->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentText(), QStringLiteral("01"));
}

TEST_F(GridNotifyRelay, ADropOnTheResultListIsReportedInTwips) {
  auto& view = *qobject_cast<QTableView*>(control->ResultList().widget());
  QMimeData data;
  data.setText(QStringLiteral("x"));
  QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &enter);
  QDropEvent drop(QPointF(10, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
  // One pixel is 15 twips here: the drop at (10, 20) gives 10 * 15 = 150 and 20 * 15 = 300.
  EXPECT_EQ(form.log, QStringList{QStringLiteral("ResultDragDrop 1 150 300")});
}

TEST_F(GridNotifyRelay, ChangedPrintSettingsOfTheHeadListReachTheForm) {
  QTemporaryDir dir;
  script.answerDialog([&](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    // Another kind of dialog is rejected, which leaves the log empty and fails the test.
    if (print == nullptr) return int(QDialog::Rejected);
    print->printer()->setOutputFileName(dir.filePath(QStringLiteral("head.pdf")));
    print->printer()->setPageOrientation(QPageLayout::Landscape);
    return int(QDialog::Accepted);
  });
  control->HeadList().VchLstPrint();
  // T02 is the cKey of columnSet(), so the event names the column set the settings belong to.
  EXPECT_EQ(form.log, QStringList{QStringLiteral("HeadPrintSettingChanged T02 orientation=landscape")});
}

}  // namespace
