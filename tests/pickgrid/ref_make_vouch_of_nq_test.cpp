/*
 * Drives the refer grid control through its own widgets, with scripted dialogs and a recording
 * form, and checks the event log beside the state of the lists, toolbar and boxes. A test starts
 * with make() or initLikeTheForm(), acts by key, click or member call, then reads form.log and the
 * control's answers. Many tests compare the log whole, so the order and absence of events count as
 * much as their presence. Grid rows and toolbar positions count from 1, while Qt model rows and
 * action lists count from 0; the tests convert between them by hand.
 */
#include "pickgrid/ref_make_vouch_of_nq.h"

#include "pickgrid/list_support.h"
#include "pickgrid/sum_paging.h"

#include "common/listdoc/listdoc.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/colset.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/com/object.h"
#include "platform/sys/registry.h"
#include "platform/ui/scripted_ui.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace {

using namespace pickgridtest;
using pickgrid::ListKind;
using pickgrid::RefMakeVouchOfNq;

// Wraps list text in the QVariant form that the control's list setters take. Each call parses
// anew, so two lists filled from the same text do not start from one document.
QVariant dom(const QString& text) { return QVariant::fromValue(listdoc::ListDoc::fromXml(text).document()); }

// Reads the stored page size straight from the registry, past the control, so that a test can tell
// what was written from what the control merely remembers.
QString stored() {
  return sys::registryGetString(pickgrid::kPageSizeRoot, pickgrid::kPageSizeKey, pickgrid::kPageSizeValue);
}

// The column-set service: a column set per key, the keys asked for recorded.
struct ColumnSets : hostapi::ColumnSetService {
  // Static because the registered factory makes the objects and the test never holds one; the keys
  // must outlive them. A test that reads the list clears it first.
  static inline QStringList keys;
  QString current;
  void init(const QString&, const QString&) override {}
  void setColMode(const QString& key, int, int) override {
    keys << key;
    current = key;
  }
  QString GetSqlString() const override { return {}; }
  QString GetOrderString() const override { return {}; }
  QString getColInfo() const override {
    // The search text must match the start of columnSet() exactly. With the key ST_MOHead the
    // result begins with cKey='ST_MOHead', which is how a test sees whose column set a list was
    // given.
    QString set = columnSet();
    return set.replace(QStringLiteral("cKey='T02'"), QStringLiteral("cKey='%1'").arg(current));
  }
  int ShowSetting(QWidget*) override { return 0; }
  int colIndex(const QString&) const override { return -1; }
  void refresh() override {}
};

// A login object that answers the members Init reads.
struct SessionLogin : hostapi::VelaLogin {
  QString region = QStringLiteral("en-US");
  bool Login(const QString&) override { return true; }
  QString cAcc_Id() const override { return QStringLiteral("001"); }
  QString cAccName() const override { return QStringLiteral("Acme stores"); }
  QString cUserId() const override { return QStringLiteral("demo"); }
  QString cUserName() const override { return QStringLiteral("Demo clerk"); }
  QString cSub_Id() const override { return QStringLiteral("ST"); }
  QString KoDbName() const override { return QStringLiteral("db-001"); }
  QString KoCurrentDb() const override { return QStringLiteral("current"); }
  QString ConnectionString() const override { return QStringLiteral("conn"); }
  QString CurDate() const override { return QStringLiteral("2026-12-13"); }
  QString LanguageRegion() const override { return region; }
  QString GetIstallPath() const override { return QStringLiteral("/opt/"); }
  QString GetAuthString(const QString&, const QString&, const QString&) const override { return {}; }
  QString AuthString() const override { return {}; }
  void setAuthString(const QString&) override {}
  bool TaskExec(const QString&, int, int) override { return true; }
  QString ShareString() const override { return {}; }
  long ErrorNumber() const override { return 0; }
  void ClearError() override {}
};

// The hosting form: records the events and answers as scripted.
struct Form : pickgrid::RefMakeVouchOfNqEvents {
  RefMakeVouchOfNq* control = nullptr;
  QStringList log;
  int refuseBodyRow = 0;         // onBodySelecting answers bChange = False for this row
  bool refuseCellCheck = false;  // onBodyCellCheck answers bChange = False

  void HeadSelectClick(bool Selected) override { log << QStringLiteral("HeadSelectClick %1").arg(Selected); }
  void BodySelectClick(bool Selected, int Row) override {
    log << QStringLiteral("BodySelectClick %1 %2").arg(Selected).arg(Row);
  }
  void onHeadSelecting(int Row, bool&, QString&) override { log << QStringLiteral("onHeadSelecting %1").arg(Row); }
  void onBodySelecting(int Row, bool& bChange, QString&) override {
    log << QStringLiteral("onBodySelecting %1").arg(Row);
    // bChange is only ever set to false here, so an accepted row shows that the control's own
    // starting value means yes.
    if (Row == refuseBodyRow) bChange = false;
  }
  void onHeadSelected(int Row, QString&) override { log << QStringLiteral("onHeadSelected %1").arg(Row); }
  void onBodySelected(int Row, QString&) override { log << QStringLiteral("onBodySelected %1").arg(Row); }
  void onBodyUnSelected(int Row, QString&) override { log << QStringLiteral("onBodyUnSelected %1").arg(Row); }
  void onHeadUnSelected(int Row, QString&) override { log << QStringLiteral("onHeadUnSelected %1").arg(Row); }
  void BodyClick() override { log << QStringLiteral("BodyClick"); }
  void GetBodyListClickedRow(int Row) override { log << QStringLiteral("GetBodyListClickedRow %1").arg(Row); }
  void BodyCellValueChanged(int Row, int col, QVariant& NewValue, QVariant& oldValue, bool&) override {
    log << QStringLiteral("BodyCellValueChanged %1,%2 %3->%4")
               .arg(Row)
               .arg(col)
               .arg(oldValue.toString(), NewValue.toString());
  }
  void onBodyCellCheck(const QString& sKey, QString& sRet, bool& bChange, int Row, int col, QString&) override {
    log << QStringLiteral("onBodyCellCheck %1 %2 %3,%4").arg(sKey, sRet).arg(Row).arg(col);
    if (refuseCellCheck) {
      // Gives a replacement value together with the refusal, so the test also proves that a
      // refused answer is not written to the cell.
      sRet = QStringLiteral("999");
      bChange = false;
    }
  }
  void ButtonOnCommand(const QVariant& enumType, const QString& b, const QString& m) override {
    log << QStringLiteral("ButtonOnCommand %1 %2 %3").arg(enumType.toInt()).arg(b, m);
  }
  void ButtonOnPreCommand(const QVariant& enumType, const QString& b, const QString& m) override {
    log << QStringLiteral("ButtonOnPreCommand %1 %2 %3").arg(enumType.toInt()).arg(b, m);
  }
  void onButtonClick(const QString& key, QString&) override { log << QStringLiteral("onButtonClick ") + key; }
  int refuseCheck = 0;  // CheckValueChangeBefore answers bCancel = True for this box
  void CheckValueChangeBefore(int i, const QString& name, const QString&, const QString& progId,
                              bool& bCancel) override {
    log << QStringLiteral("CheckValueChangeBefore %1 %2 %3").arg(i).arg(name, progId);
    if (i == refuseCheck) bCancel = true;
  }
  void CheckClick(int i, const QString& name, const QString&, const QString&) override {
    log << QStringLiteral("CheckClick %1 %2").arg(i).arg(name);
  }
  void btnQueryClick() override { log << QStringLiteral("btnQueryClick"); }
  void BtnClick() override { log << QStringLiteral("BtnClick"); }
  void CkckChange() override { log << QStringLiteral("CkckChange"); }
  void ShowBody(int value) override { log << QStringLiteral("ShowBody %1").arg(value); }
  void EdtAccepted() override { log << QStringLiteral("EdtAccepted"); }
  void DisplayStyleChange(const QString& style, int Index, int data) override {
    log << QStringLiteral("DisplayStyleChange %1 %2 %3").arg(style).arg(Index).arg(data);
  }
  void VoucherHeadBrowUser(QVariant& Index, QVariant& RetValue) override {
    log << QStringLiteral("VoucherHeadBrowUser %1").arg(Index.toInt());
    // A value that fits no item of the two-item panel: if the control did take it back, the answer
    // D01 would not reach item 0 and the test would fail.
    Index = 99;  // not taken back
    RetValue = QStringLiteral("D01");
  }
  void VoucherHeadCellCheck(QVariant& Index, QString& RetValue, QVariant& bChanged) override {
    log << QStringLiteral("VoucherHeadCellCheck %1 %2").arg(Index.toInt()).arg(RetValue);
    // The refusal is the number 0 in a QVariant, not a bool. Other texts leave bChanged untouched
    // and are accepted.
    if (RetValue == QLatin1String("bad")) bChanged = 0;
  }
  void SelectAll(bool IsHead, bool Selected, bool&) override {
    log << QStringLiteral("SelectAll head=%1 %2").arg(IsHead).arg(Selected);
  }
};

// Each test makes its control itself, by make() or initLikeTheForm(), because some need a registry
// value or a registered class in place before the constructor runs.
class RefMakeVouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    qputenv("WARESIDE_CONFIG_DIR", config.path().toUtf8());
  }
  void TearDown() override {
    // The control writes its page size back when it ends, so it is destroyed while the temporary
    // directory is still set in the environment.
    control.reset();
    qunsetenv("WARESIDE_CONFIG_DIR");
  }
  void make() {
    control = std::make_unique<RefMakeVouchOfNq>();
    form.control = control.get();
    // Attached before any Init, so events raised during set-up are recorded too. The check-box
    // test relies on this when it expects an empty log after Init.
    control->setEvents(&form);
    control->resize(900, 600);
    // The control is really shown, since the tests ask for visibility, click positions and popup
    // places.
    control->show();
  }
  // Init as the refer form does for mode 0, with the refer object's layout.
  void initLikeTheForm() {
    make();
    int mode = 0;
    xml::DomDocument layout;
    ASSERT_TRUE(layout.loadXML(host::refer::ReferObject(0).ControlXmlString(mode)));
    // Page size 20, 3 pages, page 2 current. The middle page leaves room to move both ways, and
    // the paging tests count from it.
    control->Init(false, columnSet(), layout, 20, 3, 2, columnSet(), columnSet());
  }
  // Ticks as the clerk does, by a Space key on the mark column of row r, so the rules and the
  // form's events run. A second call on the same row unticks it.
  void tick(ListKind kind, int r) {
    hostapi::VouchList& g = control->list(kind).VouchList();
    g.setRow(r);
    g.setCol(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(g.widget(), &press);
  }
  // One letter a data row, Y for a mark and - for none, with the header row 0 left out. With only
  // row 1 of three ticked the answer is "Y--".
  QString ticks(ListKind kind) const {
    hostapi::VouchList& g = control->list(kind).VouchList();
    QString t;
    for (int r = 1; r < g.rows(); ++r) t += g.TextMatrix(r, 0).isEmpty() ? '-' : 'Y';
    return t;
  }
  // The first two lines share warehouse 01 and the third has 02, a difference the warehouse rule
  // test needs.
  QString threeLines() const {
    return stockList(row("", "M01", "螺栓", "01", "B1", "3") + row("", "M02", "螺母", "01", "B1", "2") +
                     row("", "M03", "垫圈", "02", "B1", "5"));
  }

  QTemporaryDir config;
  ui::ScriptedUi script;
  ui::ScopedServices useScript{script};
  // Stands before control, so it is destroyed after it, and the control never holds the address of
  // a dead form.
  Form form;
  std::unique_ptr<RefMakeVouchOfNq> control;
};

TEST_F(RefMakeVouchTest, PageSizeComesFromTheRegistryAndGoesBackWhenTheControlEnds) {
  make();
  EXPECT_EQ(control->PageSize(), 30);  // no value: 30, written back
  EXPECT_EQ(stored(), QStringLiteral("30"));
  EXPECT_EQ(control->CurrentPage(), 1);
  EXPECT_EQ(control->pageSizeBox()->text(), QStringLiteral("30"));
  // Ending the control is what stores the size, so the second half first destroys this one and
  // then puts its own value in the registry.
  control.reset();

  sys::registrySetString(pickgrid::kPageSizeRoot, pickgrid::kPageSizeKey, pickgrid::kPageSizeValue, "45.6");
  make();
  // The stored text need not be a whole number: 45.6 is rounded to 46.
  EXPECT_EQ(control->PageSize(), 46);
  control->setPageSize(60);
  EXPECT_EQ(control->pageSizeBox()->text(), QStringLiteral("60"));
  control.reset();
  EXPECT_EQ(stored(), QStringLiteral("60"));
}

// Init's numbers replace the registry's page size, and with both sum flags unset the three lists
// get SumStyle 2. Column 3 for cwhcode shows that the column sets were applied.
TEST_F(RefMakeVouchTest, InitKeepsTheLayoutSetsColumnsAndPagesAndLetsTheGridsSum) {
  initLikeTheForm();
  EXPECT_FALSE(control->layoutDocument().selectSingleNode(QStringLiteral("//*[@name='ylll']")).isNull());
  EXPECT_EQ(control->PageSize(), 20);
  EXPECT_EQ(control->PageCount(), 3);
  EXPECT_EQ(control->CurrentPage(), 2);
  EXPECT_EQ(control->pageSizeBox()->text(), QStringLiteral("20"));
  EXPECT_EQ(control->HeadColSetXml(), columnSet());
  for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result}) {
    EXPECT_EQ(control->list(kind).VouchList().SumStyle(), 2);
    EXPECT_EQ(control->list(kind).VouchList().GetColIndex(QStringLiteral("cwhcode")), 3);
  }
}

TEST_F(RefMakeVouchTest, InitWithAFlagSetLeavesTheSumStyleAndAbsentColumnSetsAlone) {
  make();
  // Set before Init, because Init is where the flag is looked at. IsSumB alone is enough to keep
  // the head list, too, from getting SumStyle 2.
  control->IsSumB = true;
  control->Init(false, std::nullopt, xml::DomDocument(), 10, 1, 1);
  EXPECT_NE(control->HeadList().SumStyle(), 2);
  EXPECT_TRUE(control->HeadColSetXml().isEmpty());
  // No column set was given, so the list knows no columns and a search by name answers -1.
  EXPECT_EQ(control->HeadList().GetColIndex(QStringLiteral("cwhcode")), -1);
}

TEST_F(RefMakeVouchTest, ListsGoInAndComeOutAsListDocuments) {
  initLikeTheForm();
  control->SetListDom(dom(threeLines()), dom(stockList(row("Y", "M09", "销", "01", "", "1"))));
  // rows() counts the header: three lines make 4, one line makes 2, and a list never filled has 1.
  EXPECT_EQ(control->HeadList().rows(), 4);
  EXPECT_EQ(control->BodyList().rows(), 2);
  EXPECT_EQ(control->ResultList().rows(), 1);  // not given: left as it was
  EXPECT_EQ(control->HeadTextMatrix(2, QStringLiteral("cinvcode")), QStringLiteral("M02"));
  EXPECT_EQ(control->HeadTextMatrix(2, 1), QStringLiteral("M02"));
  control->setHeadTextMatrix(3, QStringLiteral("cbatch"), QStringLiteral("B7"));
  // The document is built from the grid's present state, so the cell set to B7 just above comes
  // out again in the line of M03.
  EXPECT_EQ(listdoc::ListDoc(control->GetHeadDom(false)).rowCount(), 3);
  EXPECT_EQ(
      listdoc::ListDoc(control->GetHeadDom(false)).rowByKey("cinvcode", "M03").getAttribute(u"cbatch").value_or(""),
      QStringLiteral("B7"));
  EXPECT_EQ(listdoc::ListDoc(control->GetBodyDom(true)).rowCount(), 1);
  EXPECT_EQ(listdoc::ListDoc(control->GetHeadLine(1)).rowCount(), 1);

  // Empty and foreign values change nothing.
  control->SetHeadDom(QVariant());
  control->SetHeadDom(QVariant(42));
  EXPECT_EQ(control->HeadList().rows(), 4);

  // The line goes in at row 2, after M09 in row 1, and the head line it was taken from stays in
  // the head list.
  EXPECT_EQ(control->AddBodyLine(2, control->GetHeadLine(1)).toInt(), 1);
  EXPECT_EQ(control->BodyTextMatrix(1, QStringLiteral("cinvcode")), QStringLiteral("M09"));
  EXPECT_EQ(control->BodyTextMatrix(2, QStringLiteral("cinvcode")), QStringLiteral("M01"));
  // An update replaces the row in place: row 1 turns from M09 into M02 and the number of rows does
  // not change.
  EXPECT_TRUE(control->UpdateBodyLine(1, control->GetHeadLine(2)).toBool());
  EXPECT_EQ(control->BodyTextMatrix(1, QStringLiteral("cinvcode")), QStringLiteral("M02"));
  control->RemoveBodyAll();
  EXPECT_EQ(control->BodyList().rows(), 1);  // the header stays
  EXPECT_EQ(control->GetBodyColName(1), QStringLiteral("cinvcode"));
  EXPECT_EQ(control->GetBodyColIndex(QStringLiteral("iquantity")), 5);
}

// The form is asked after the mark is already set, so a refusal has to take it off again. That
// set-back is reported as onBodyUnSelected but raises no second BodySelectClick, and unticking a
// row asks onBodySelecting just as ticking does.
TEST_F(RefMakeVouchTest, ASelectClickTheFormRefusesSetsTheMarkBackAndReportsIt) {
  initLikeTheForm();
  control->SetBodyDom(dom(threeLines()));
  form.refuseBodyRow = 2;
  tick(ListKind::Body, 1);
  tick(ListKind::Body, 2);  // refused: unticked again
  EXPECT_EQ(ticks(ListKind::Body), QStringLiteral("Y--"));
  tick(ListKind::Body, 1);  // unticking row 1 is accepted
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("BodySelectClick 1 1"), QStringLiteral("onBodySelecting 1"),
                                   QStringLiteral("onBodySelected 1"), QStringLiteral("BodySelectClick 1 2"),
                                   QStringLiteral("onBodySelecting 2"), QStringLiteral("onBodyUnSelected 2"),
                                   QStringLiteral("BodySelectClick 0 1"), QStringLiteral("onBodySelecting 1"),
                                   QStringLiteral("onBodyUnSelected 1")}));
  EXPECT_EQ(ticks(ListKind::Body), QStringLiteral("---"));
}

TEST_F(RefMakeVouchTest, TheHeadRuleFromTheRulesDocumentRunsBeforeTheFormHearsOfTheClick) {
  initLikeTheForm();
  control->SetRulesString(
      QStringLiteral("<rules><rule><head error='仓库不同'><c name='cwhcode'/></head><body error=''/></rule></rules>"));
  // The rule is written out again from the parsed document, hence double quotes where the source
  // has single ones. A list the document has no rule for gets an empty rule element.
  EXPECT_EQ(control->list(ListKind::Head).Rule(),
            QStringLiteral("<rule error=\"仓库不同\"><c name=\"cwhcode\"/></rule>"));
  EXPECT_EQ(control->list(ListKind::Result).Rule(), QStringLiteral("<rule></rule>"));
  control->SetHeadDom(dom(threeLines()));
  // Queued before the ticks, because the message box opens inside the second one. The check for
  // unused answers further down proves that it was really shown.
  script.answerMsgBox(ui::Ok, QStringLiteral("仓库不同"));
  tick(ListKind::Head, 1);
  tick(ListKind::Head, 3);
  // Row 1 is in warehouse 01 and row 3 in 02, so they may not be ticked together. The new tick
  // wins: row 3 keeps its mark and row 1 loses it.
  EXPECT_EQ(ticks(ListKind::Head), QStringLiteral("--Y"));
  // The first three entries belong to the tick of row 1. Dropping row 1's mark by the rule raises
  // no event of its own.
  EXPECT_EQ(form.log.mid(3), (QStringList{QStringLiteral("HeadSelectClick 1"), QStringLiteral("onHeadSelecting 3"),
                                          QStringLiteral("onHeadSelected 3")}));
  EXPECT_TRUE(script.unusedAnswers().isEmpty());

  // The refer object's own rules accept any rows.
  control->SetRulesString(host::refer::ReferObject(0).RulesXmlString());
  control->SelectHeadAll();
  EXPECT_EQ(ticks(ListKind::Head), QStringLiteral("YYY"));
  control->UnSelectHeadAll();
  EXPECT_EQ(ticks(ListKind::Head), QStringLiteral("---"));
  // A document without a rule element is refused by an exception, not taken as having no rules.
  EXPECT_THROW(control->SetRulesString(QStringLiteral("<rules/>")), std::runtime_error);
}

TEST_F(RefMakeVouchTest, ACellCheckRefusalKeepsTheOldValue) {
  initLikeTheForm();
  control->SetBodyDom(dom(threeLines()));
  QAbstractItemModel& model = *qobject_cast<QTableView*>(control->BodyList().widget())->model();
  // Writes through the model with EditRole, as a cell editor does when it closes. Index (0, 5) is
  // grid row 1, column iquantity.
  model.setData(model.index(0, 5), QStringLiteral("8"), Qt::EditRole);
  EXPECT_EQ(control->BodyTextMatrix(1, QStringLiteral("iquantity")), QStringLiteral("8"));
  // From here on the form answers 999 and refuses. The cell must keep 8, so neither the 9 entered
  // nor the 999 offered may land.
  form.refuseCellCheck = true;
  model.setData(model.index(0, 5), QStringLiteral("9"), Qt::EditRole);
  EXPECT_EQ(control->BodyTextMatrix(1, QStringLiteral("iquantity")), QStringLiteral("8"));
  EXPECT_EQ(form.log,
            (QStringList{
                QStringLiteral("BodyCellValueChanged 1,5 3->8"), QStringLiteral("onBodyCellCheck iquantity 8 1,5"),
                QStringLiteral("BodyCellValueChanged 1,5 8->9"), QStringLiteral("onBodyCellCheck iquantity 9 1,5")}));
}

// A click needs both press and release at one point of the viewport. Model row 1 is clicked, so
// the form hears of row 2.
TEST_F(RefMakeVouchTest, ABodyClickReportsTheClickedRowAndSelectAllIsAskedOfTheForm) {
  initLikeTheForm();
  control->SetBodyDom(dom(threeLines()));
  QTableView& view = *qobject_cast<QTableView*>(control->BodyList().widget());
  const QPointF at = view.visualRect(view.model()->index(1, 2)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &press);
  QApplication::sendEvent(view.viewport(), &release);
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("BodyClick"), QStringLiteral("GetBodyListClickedRow 2")}));
  form.log.clear();
  control->BodyList().selectAll(true);
  control->ResultList().selectAll(true);  // the result list's select-all is not the form's question
  // head=0 names the body list and the 1 says that rows are to be selected. The result list's call
  // adds no line.
  EXPECT_EQ(form.log, QStringList{QStringLiteral("SelectAll head=0 1")});
}

TEST_F(RefMakeVouchTest, TheToolbarShowsTheStripWithCaptionsAndThePageButtonsFollowThePages) {
  initLikeTheForm();
  const std::vector<pickgrid::StripButton>& strip = control->Toolbar();
  ASSERT_EQ(strip.size(), 39u);  // 37 positions and the layout document's two
  // The strip is a vector counted from 0, so the layout's two buttons at [35] and [36] are
  // positions 36 and 37, and tlbHelp at [37] is position 38.
  EXPECT_EQ(strip[35].key, QStringLiteral("fdgz"));
  EXPECT_EQ(strip[36].key, QStringLiteral("sd"));
  EXPECT_EQ(strip[37].key, QStringLiteral("tlbHelp"));
  EXPECT_FALSE(strip[0].caption.isEmpty());
  EXPECT_TRUE(strip[0].dropDown);
  hostapi::KoToolbar& bar = control->KoToolbar();
  const int previous = pickgrid::buttonIndex(strip, QStringLiteral("tlbPrevious"));
  const int last = pickgrid::buttonIndex(strip, QStringLiteral("tlbLast"));
  // The new page state alone does not touch the buttons: after Init they keep their first state
  // until UpdateToolbar() is called.
  EXPECT_FALSE(bar.buttonEnabled(previous));  // disabled from the start
  control->UpdateToolbar();                   // page 2 of 3
  EXPECT_TRUE(bar.buttonEnabled(previous));
  EXPECT_TRUE(bar.buttonEnabled(last));
  control->setCurrentPage(3);
  control->UpdateToolbar();
  EXPECT_TRUE(bar.buttonEnabled(previous));
  EXPECT_FALSE(bar.buttonEnabled(last));
  // The current page is still 3 here. A page count of 1 switches the previous button off whatever
  // the current page is.
  control->setPageCount(1);
  control->UpdateToolbar();
  EXPECT_FALSE(bar.buttonEnabled(previous));
}

TEST_F(RefMakeVouchTest, ThePageButtonsMoveThePageThenTheButtonsFollowAndTheFormHearsOfIt) {
  initLikeTheForm();  // page 2 of 3
  const std::vector<pickgrid::StripButton>& strip = control->Toolbar();
  hostapi::KoToolbar& bar = control->KoToolbar();
  // Four letters for first, previous, next and last, E for enabled. Page 2 of 3 gives "EEEE", page
  // 1 "--EE" and page 3 "EE--".
  auto states = [&] {
    QString s;
    for (const char* key : {"tlbFirst", "tlbPrevious", "tlbNext", "tlbLast"})
      s += bar.buttonEnabled(pickgrid::buttonIndex(strip, QString::fromLatin1(key))) ? 'E' : '-';
    return s;
  };
  control->UpdateToolbar();
  struct Step {
    const char* button;
    int page;
    const char* states;
  };
  // The steps form a chain, each starting on the page the one before it left: 2, 3, 2, 1, 3, 2, 1.
  // A new step must fit the page in front of it, and the checks after the loop need page 1.
  const Step steps[] = {
      {"tlbNext", 3, "EE--"}, {"tlbPrevious", 2, "EEEE"}, {"tlbFirst", 1, "--EE"},
      {"tlbLast", 3, "EE--"}, {"tlbPrevious", 2, "EEEE"}, {"tlbPrevious", 1, "--EE"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    form.log.clear();
    bar.clickButton(QString::fromLatin1(step.button));
    EXPECT_EQ(control->CurrentPage(), step.page);
    EXPECT_EQ(control->PageCount(), 3);
    EXPECT_EQ(states(), QString::fromLatin1(step.states));
    // A plain button has an empty menu key, so the first line ends in a space. The second event
    // repeats the command with the button's key alone.
    EXPECT_EQ(form.log, (QStringList{QStringLiteral("ButtonOnCommand 0 %1 ").arg(step.button),
                                     QStringLiteral("onButtonClick %1").arg(step.button)}));
  }
  // A disabled button is not pressed; a command the host reports anyway is
  // kept within the pages and still reaches the form.
  form.log.clear();
  bar.clickButton(QStringLiteral("tlbPrevious"));
  EXPECT_TRUE(form.log.isEmpty());
  // Enabled by hand on page 1, so the command arrives where it should not be possible. The page
  // stays at 1 and the button is switched off again along with tlbFirst.
  bar.SetButtonEnable(pickgrid::buttonIndex(strip, QStringLiteral("tlbPrevious")), true);
  bar.clickButton(QStringLiteral("tlbPrevious"));
  EXPECT_EQ(control->CurrentPage(), 1);
  EXPECT_EQ(states(), QStringLiteral("--EE"));
  EXPECT_EQ(form.log.size(), 2);
  // A page count the host lowered: the last page is the new last one.
  control->setCurrentPage(3);
  control->setPageCount(2);
  bar.clickButton(QStringLiteral("tlbNext"));
  EXPECT_EQ(control->CurrentPage(), 2);
  EXPECT_EQ(states(), QStringLiteral("EE--"));
  // Other buttons leave the page alone.
  bar.clickButton(QStringLiteral("tlbPageSize"));
  EXPECT_EQ(control->CurrentPage(), 2);
}

TEST_F(RefMakeVouchTest, TheHiddenHelpAndExitStayInTheStripButOnlyTheLastTwoShow) {
  initLikeTheForm();
  const std::vector<pickgrid::StripButton>& strip = control->Toolbar();
  // buttonIndex() counts from 1, so tlbHelpHide at 22 and tlbExitHide at 23 are actions [21] and
  // [22] in the Qt list below.
  EXPECT_EQ(pickgrid::buttonIndex(strip, QStringLiteral("tlbHelpHide")), 22);
  EXPECT_EQ(pickgrid::buttonIndex(strip, QStringLiteral("tlbExitHide")), 23);
  EXPECT_EQ(pickgrid::buttonIndex(strip, QStringLiteral("tlbFirst")), 26);
  EXPECT_EQ(pickgrid::buttonIndex(strip, QStringLiteral("tlbLast")), 29);
  // The layout document's two buttons stand before them: help and exit close the strip.
  EXPECT_EQ(pickgrid::buttonIndex(strip, QStringLiteral("tlbHelp")), 38);
  EXPECT_EQ(pickgrid::buttonIndex(strip, QStringLiteral("tlbExit")), 39);
  auto* bar = qobject_cast<QToolBar*>(control->KoToolbar().widget());
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> actions = bar->actions();
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(strip.size()));
  // The strip and the toolbar's actions run in step, one action for each strip entry, which is why
  // a single index serves both.
  for (std::size_t i = 0; i < strip.size(); ++i) {
    const bool hidden = strip[i].key == QLatin1String("tlbHelpHide") || strip[i].key == QLatin1String("tlbExitHide");
    EXPECT_EQ(actions[static_cast<qsizetype>(i)]->isVisible(), !hidden) << strip[i].key.toStdString();
  }
  EXPECT_EQ(actions[22]->text(), actions[38]->text());  // the same caption, only one shown
  EXPECT_FALSE(actions[22]->text().isEmpty());
  // Shown anew (list mode), the strip keeps them hidden.
  control->SetFilterOne();
  EXPECT_FALSE(bar->actions()[21]->isVisible());
  EXPECT_FALSE(bar->actions()[22]->isVisible());
  EXPECT_TRUE(bar->actions()[38]->isVisible());
  // The exit the clerk sees reaches the form under the key its dispatcher knows.
  form.log.clear();
  // A hidden button does not react to a click, so only tlbExit can bring the exit command to the
  // form.
  control->KoToolbar().clickButton(QStringLiteral("tlbExitHide"));
  EXPECT_TRUE(form.log.isEmpty());
  control->KoToolbar().clickButton(QStringLiteral("tlbExit"));
  EXPECT_EQ(form.log,
            (QStringList{QStringLiteral("ButtonOnCommand 0 tlbExit "), QStringLiteral("onButtonClick tlbExit")}));
}

TEST_F(RefMakeVouchTest, AToolbarCommandIsHandledAndThenReachesTheForm) {
  initLikeTheForm();
  control->SetBodyDom(dom(threeLines()));
  // A menu pick gives three events: the pre-command as the menu opens, then the command with type
  // 1, then both keys joined by &. Selecting rows this way raises no row event and no SelectAll
  // event.
  control->KoToolbar().clickMenu(QStringLiteral("tlbSel"), QStringLiteral("tlbBody"));
  EXPECT_EQ(ticks(ListKind::Body), QStringLiteral("YYY"));
  control->KoToolbar().clickMenu(QStringLiteral("tlbSel"), QStringLiteral("tlbHead"));
  EXPECT_EQ(form.log,
            (QStringList{
                QStringLiteral("ButtonOnPreCommand 0 tlbSel "), QStringLiteral("ButtonOnCommand 1 tlbSel tlbBody"),
                QStringLiteral("onButtonClick tlbSel&tlbBody"), QStringLiteral("ButtonOnPreCommand 0 tlbSel "),
                QStringLiteral("ButtonOnCommand 1 tlbSel tlbHead"), QStringLiteral("onButtonClick tlbSel&tlbHead")}));

  // Export of the empty head list: the message instead, and the form still hears of it.
  form.log.clear();
  // The head list is still empty, so export stops at a critical message. Without a queued answer
  // the script would have nothing to reply with.
  script.answerMsgBox(ui::Ok);
  control->KoToolbar().clickButton(QStringLiteral("tlbExport"));
  ASSERT_EQ(script.calls(ui::ScriptedUi::Call::MsgBox).size(), 1u);
  EXPECT_EQ(script.calls(ui::ScriptedUi::Call::MsgBox)[0].style, ui::Critical);
  EXPECT_EQ(form.log,
            (QStringList{QStringLiteral("ButtonOnCommand 0 tlbExport "), QStringLiteral("onButtonClick tlbExport")}));

  // In IsBS mode the column-setting command does nothing but reach the form.
  form.log.clear();
  control->IsBS = true;
  control->KoToolbar().clickMenu(QStringLiteral("tlbLM"), QStringLiteral("tlbBody"));
  // Under IsBS the menu pick brings no ButtonOnPreCommand, unlike the picks above, and no
  // column-setting dialog opens.
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("ButtonOnCommand 1 tlbLM tlbBody"),
                                   QStringLiteral("onButtonClick tlbLM&tlbBody")}));
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

TEST_F(RefMakeVouchTest, ListModeHidesTheBodyListAndMakesCaptionedButtonsPlain) {
  make();
  int mode = 0;
  xml::DomDocument layout;
  ASSERT_TRUE(layout.loadXML(host::refer::ReferObject(0).ControlXmlString(mode)));
  // The first argument turns list mode on, so here Init itself hides the body list, with no call
  // to SetFilterOne() or SetIsList().
  control->Init(true, columnSet(), layout, 20, 1, 1);
  EXPECT_TRUE(control->list(ListKind::Body).isHidden());
  EXPECT_FALSE(control->list(ListKind::Head).isHidden());
  // Buttons without a caption are skipped; the rule tested here is about captioned ones, which
  // lose both the drop-down mark and their menu.
  for (const pickgrid::StripButton& b : control->Toolbar())
    if (!b.caption.isEmpty()) {
      EXPECT_FALSE(b.dropDown) << b.key.toStdString();
      EXPECT_TRUE(b.menu.empty()) << b.key.toStdString();
    }
}

TEST_F(RefMakeVouchTest, TheLayoutCheckBoxesKeepTheirValuesInTheLayoutDocument) {
  initLikeTheForm();
  ASSERT_NE(control->KoCheckBox(7), nullptr);
  // The layout has seven boxes. Asking for one past the end gives null, which a loop over the
  // boxes can use as its end.
  EXPECT_EQ(control->KoCheckBox(8), nullptr);
  EXPECT_TRUE(control->KoCheckBox(1)->isChecked());  // ylll starts at 1
  // The name is found whatever its case, while an unknown name reads as 0, the same as an unticked
  // box.
  EXPECT_EQ(control->GetCheckValue(QStringLiteral("YLLL")), 1);
  EXPECT_EQ(control->GetCheckValue(QStringLiteral("nosuchbox")), 0);
  EXPECT_TRUE(form.log.isEmpty());  // the defaults are not clicks

  // atfl excludes ylll: box 1 is set back and clicks in turn (its own set-back
  // of box 2 finds it already ticked, which is no click).
  control->KoCheckBox(2)->click();
  EXPECT_EQ(control->GetCheckValue(QStringLiteral("atfl")), 1);
  EXPECT_EQ(control->GetCheckValue(QStringLiteral("ylll")), 0);
  // The events are nested: while box 2 is still changing, box 1 goes through its own question and
  // click, so CheckClick 1 comes before CheckClick 2.
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("CheckValueChangeBefore 2 atfl KoCheckBox(2)"),
                                   QStringLiteral("CheckValueChangeBefore 1 ylll KoCheckBox(1)"),
                                   QStringLiteral("CheckClick 1 ylll"), QStringLiteral("CheckClick 2 atfl")}));

  // A refused box goes back, with no CheckClick.
  form.log.clear();
  // The form answers bCancel = true for box 3. Both the widget and the layout document must show
  // the old value, since the two are kept in step.
  form.refuseCheck = 3;
  control->KoCheckBox(3)->click();
  EXPECT_FALSE(control->KoCheckBox(3)->isChecked());
  EXPECT_EQ(control->GetCheckValue(QStringLiteral("bl")), 0);
  EXPECT_EQ(form.log, QStringList{QStringLiteral("CheckValueChangeBefore 3 bl KoCheckBox(3)")});
  control->SetCheckBoxEnable(3, false);
  EXPECT_FALSE(control->KoCheckBox(3)->isEnabled());

  // UpKoShowBody puts the show-body switch over its siblings, the boxes too.
  QWidget* parent = control->KoShowBody()->parentWidget();
  // raise() moves a widget to the end of its parent's child list, the top of the stack. It puts
  // box 1 there first, so that UpKoShowBody() has something to do.
  control->KoCheckBox(1)->raise();
  ASSERT_NE(parent->children().last(), control->KoShowBody());
  control->UpKoShowBody();
  EXPECT_EQ(parent->children().last(), control->KoShowBody());
}

TEST_F(RefMakeVouchTest, TheFilterHeaderReportsToTheForm) {
  initLikeTheForm();
  // Codes are added to those in the box, and case does not count in finding duplicates: "A01,a01"
  // leaves A01, B02 is added after a comma and a space, and b02 changes nothing. Three calls thus
  // raise two CkckChange events.
  control->setSetCkckText(QStringLiteral("A01,a01"));
  control->setSetCkckText(QStringLiteral("B02"));
  control->setSetCkckText(QStringLiteral("b02"));
  EXPECT_EQ(control->Getckck()->text(), QStringLiteral("A01, B02"));
  control->queryButton()->click();
  control->warehouseButton()->click();
  control->KoShowBody()->click();
  EXPECT_EQ(form.log,
            (QStringList{QStringLiteral("CkckChange"), QStringLiteral("CkckChange"), QStringLiteral("btnQueryClick"),
                         QStringLiteral("BtnClick"), QStringLiteral("ShowBody 1")}));
}

TEST_F(RefMakeVouchTest, APageSizeTheClerkEntersIsAcceptedOnlyWhenUsable) {
  initLikeTheForm();  // page 2 of 3, size 20
  QLineEdit& box = *control->pageSizeBox();
  for (const char* text : {"abc", "0", "-5", "20"}) {
    box.setText(QString::fromLatin1(text));
    // setText() does not raise editingFinished, so the test raises it, as Enter or leaving the box
    // would.
    emit box.editingFinished();
    EXPECT_EQ(box.text(), QStringLiteral("20")) << text;
  }
  EXPECT_EQ(control->CurrentPage(), 2);
  box.setText(QStringLiteral("50"));
  emit box.editingFinished();
  EXPECT_EQ(control->PageSize(), 50);
  // With 50 lines a page the old page 2 would show other rows, so an accepted size goes back to
  // page 1. The four refused texts, among them the unchanged 20, left the page at 2 and raised no
  // event.
  EXPECT_EQ(control->CurrentPage(), 1);
  EXPECT_EQ(form.log, QStringList{QStringLiteral("EdtAccepted")});
}

TEST_F(RefMakeVouchTest, SetKeyTakesTheColumnSetsOfTheKeysGiven) {
  {
    // The service is registered for this block alone. The checks stand after it, which shows that
    // SetKey fetched the column sets at once and kept the result.
    const com::ScopedClass columnSets(QStringLiteral("VelaColset.clsColSet"),
                                      [] { return std::make_shared<ColumnSets>(); });
    ColumnSets::keys.clear();
    make();
    // The key made of blanks counts as not given: the service is not asked for it, and the body
    // list stays without columns.
    control->SetKey(QStringLiteral("ST_MOHead"), QStringLiteral("  "), QStringLiteral("ST_MOResultOut"));
  }
  EXPECT_EQ(ColumnSets::keys, (QStringList{QStringLiteral("ST_MOHead"), QStringLiteral("ST_MOResultOut")}));
  EXPECT_TRUE(control->HeadColSetXml().contains(QStringLiteral("cKey='ST_MOHead'")));
  EXPECT_TRUE(control->BodyColSetXml().isEmpty());
  EXPECT_TRUE(control->ResultColSetXml().contains(QStringLiteral("cKey='ST_MOResultOut'")));
  EXPECT_EQ(control->HeadList().GetColIndex(QStringLiteral("cbatch")), 4);
  EXPECT_EQ(control->BodyList().GetColIndex(QStringLiteral("cbatch")), -1);
  EXPECT_EQ(control->ResultList().GetColIndex(QStringLiteral("cbatch")), 4);
}

// Items count from 0 in the order of the rows, so cdepcode is item 0 and cmocode item 1.
QString voucherFormat() {
  return QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
      "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
      "<s:AttributeType name='FieldName' rs:number='1'><s:datatype dt:type='string' "
      "dt:maxLength='40'/></s:AttributeType>"
      "<s:AttributeType name='CardItemName' rs:number='2'><s:datatype dt:type='string' "
      "dt:maxLength='40'/></s:AttributeType>"
      "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>"
      "<z:row FieldName='cdepcode' CardItemName='部门'/><z:row FieldName='cmocode' CardItemName='订单号'/>"
      "</rs:data></xml>");
}

TEST_F(RefMakeVouchTest, TheHeadPanelTakesAFormatAndAsksTheForm) {
  initLikeTheForm();
  // Neither an empty value nor a number is a document, so the panel stays without items and no
  // error is raised.
  control->SetVouchDom(QVariant());   // nothing
  control->SetVouchDom(QVariant(3));  // nothing
  EXPECT_EQ(control->VoucherObject().itemCount(), 0);
  control->SetVouchDom(QVariant::fromValue(listdoc::ListDoc::fromXml(voucherFormat()).document()));
  hostapi::VoucherHead& head = control->VoucherObject();
  ASSERT_EQ(head.itemCount(), 2);
  EXPECT_EQ(head.VoucherMode(), 1);
  EXPECT_EQ(head.ItemState(1).sFieldname, QStringLiteral("cmocode"));

  // Browsing writes the form's answer into the item without a VoucherHeadCellCheck; text entered
  // by hand goes through that check.
  head.browse(0);
  EXPECT_EQ(head.headerText(QStringLiteral("cdepcode")), QStringLiteral("D01"));
  head.enterText(1, QStringLiteral("MO-7"));
  head.enterText(1, QStringLiteral("bad"));  // refused by the form
  EXPECT_EQ(head.headerText(QStringLiteral("cmocode")), QStringLiteral("MO-7"));
  EXPECT_EQ(form.log,
            (QStringList{QStringLiteral("VoucherHeadBrowUser 0"), QStringLiteral("VoucherHeadCellCheck 1 MO-7"),
                         QStringLiteral("VoucherHeadCellCheck 1 bad")}));
  const xml::DomDocument dom = control->GetVouchDom();
  // The panel's values come out as attributes of one row, named by field. The refused "bad" is not
  // among them.
  EXPECT_EQ(listdoc::ListDoc(dom).rows().item(0).getAttribute(u"cmocode").value_or(QString()), QStringLiteral("MO-7"));
}

TEST_F(RefMakeVouchTest, PictureWithDemoLikeRows) {
  initLikeTheForm();
  control->SetHeadDom(
      dom(stockList(row("Y", "P1001", "电机总成", "01", "", "10") + row("", "P1002", "控制柜", "01", "", "4"))));
  control->SetBodyDom(dom(stockList(row("Y", "M0101", "六角螺栓 M8×30", "01", "B2026-03", "120") +
                                    row("", "M0205", "弹簧垫圈 8", "02", "B2026-01", "60") +
                                    row("", "M0310", "焊接支架", "01", "B2026-02", "-4"))));
  control->SetResultDom(dom(stockList(row("", "M0101", "六角螺栓 M8×30", "01", "B2026-03", "120"))));
  QApplication::processEvents();
  // The picture is for viewing, with long Chinese names, a negative quantity and ticked lines. It
  // is compared with nothing, and the test fails only if it is empty or cannot be saved.
  const QImage image = control->grab().toImage();
  ASSERT_FALSE(image.isNull());
  ASSERT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("pickgrid_refmakevouch.png"))));
}

}  // namespace

// The form puts its own items on the two filter buttons' menus; the host
// toolbar shows them and reports a pick as a menu command.
TEST_F(RefMakeVouchTest, AddButtonMenuPutsItemsOnAButtonsMenuAndTheToolbarShowsThem) {
  initLikeTheForm();
  const int filterSetup = pickgrid::buttonIndex(control->Toolbar(), QStringLiteral("tlbFilterSetup"));
  const int filter = pickgrid::buttonIndex(control->Toolbar(), QStringLiteral("tlbFilter"));
  ASSERT_GT(filterSetup, 0);
  ASSERT_GT(filter, 0);
  EXPECT_TRUE(control->KoToolbar().ButtonMenus(filterSetup).empty());
  control->AddButtonMenu(filterSetup, 1, QStringLiteral("tlbResult"), QStringLiteral("所属子件过滤条件"));
  // Menu positions count from 1. Adding at 1 again pushes the first item down, so tlbBody ends up
  // before tlbResult; position 9 in an empty or short menu means the end.
  control->AddButtonMenu(filterSetup, 1, QStringLiteral("tlbBody"), QStringLiteral("父件选择过滤条件"));  // goes before
  control->AddButtonMenu(filter, 1, QStringLiteral("tlbHead"), QStringLiteral("父件选择"));
  control->AddButtonMenu(filter, 9, QStringLiteral("tlbBody"), QStringLiteral("所属子件"));  // past the end: appended
  const int before = static_cast<int>(control->Toolbar().size());
  control->AddButtonMenu(0, 1, QStringLiteral("x"), QStringLiteral("x"));  // no such button
  // The highest valid button is before, so 0 and before + 1 lie just outside on either side. Both
  // calls are ignored.
  control->AddButtonMenu(before + 1, 1, QStringLiteral("x"), QStringLiteral("x"));
  EXPECT_EQ(static_cast<int>(control->Toolbar().size()), before);

  auto shown = [this](int index) {
    QStringList items;
    for (const hostapi::ButtonMenu& m : control->KoToolbar().ButtonMenus(index))
      items << m.key + QLatin1Char(' ') + m.text;
    return items;
  };
  EXPECT_EQ(shown(filterSetup),
            (QStringList{QStringLiteral("tlbBody 父件选择过滤条件"), QStringLiteral("tlbResult 所属子件过滤条件")}));
  EXPECT_EQ(shown(filter), (QStringList{QStringLiteral("tlbHead 父件选择"), QStringLiteral("tlbBody 所属子件")}));
  // i counts positions from 1, hence i - 1 into the vector. This proves that the ignored calls
  // left no item on some other button.
  for (int i = 1; i <= before; ++i)
    if (i != filter && i != filterSetup) {
      const std::vector<pickgrid::ToolbarMenuItem>& menu = control->Toolbar()[static_cast<std::size_t>(i - 1)].menu;
      EXPECT_EQ(control->KoToolbar().ButtonMenus(i).size(), menu.size()) << i;  // other buttons keep theirs
      EXPECT_FALSE(std::any_of(menu.begin(), menu.end(),
                               [](const pickgrid::ToolbarMenuItem& m) { return m.key == QLatin1String("x"); }));
    }

  form.log.clear();
  control->KoToolbar().clickMenu(QStringLiteral("tlbFilterSetup"), QStringLiteral("tlbResult"));
  // Looks for the lines instead of comparing the whole log, so other events from the same pick do
  // not matter here.
  EXPECT_TRUE(form.log.contains(QStringLiteral("ButtonOnCommand 1 tlbFilterSetup tlbResult")))
      << form.log.join(u'|').toStdString();
  EXPECT_TRUE(form.log.contains(QStringLiteral("onButtonClick tlbFilterSetup&tlbResult")));
  // SetFilterOne takes the items away again.
  control->SetFilterOne();
  EXPECT_TRUE(control->KoToolbar().ButtonMenus(filterSetup).empty());
  EXPECT_TRUE(control->KoToolbar().ButtonMenus(filter).empty());
}

TEST_F(RefMakeVouchTest, UpdateSumlineTakesAwayOnlyASumRowAtTheEndAndOnlyUnderTheListsFlag) {
  initLikeTheForm();
  // UpdateSumline knows a sum row by this caption in the mark column, so the test writes it there
  // to turn an ordinary line into one.
  const QString caption =
      hostapi::textService().GetResString(QStringLiteral("Vela.ST.Default.00418"), QStringLiteral("zh-CN"));
  ASSERT_FALSE(caption.isEmpty());
  struct Case {
    ListKind kind;
    bool isBody, IsSum, IsSumB, removed;
  };
  // removed is true just where the list's own flag is set: IsSum for the head, IsSumB for the
  // body. The mixed cases show that neither flag reaches across to the other list.
  const Case cases[] = {
      {ListKind::Head, false, false, false, false},  // no flag: the grids sum by themselves
      {ListKind::Head, false, false, true, false},   // the body's flag leaves the head alone
      {ListKind::Head, false, true, false, true},   {ListKind::Body, true, false, false, false},
      {ListKind::Body, true, true, false, false},  // the head's flag leaves the body alone
      {ListKind::Body, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "isBody=" << c.isBody << " IsSum=" << c.IsSum << " IsSumB=" << c.IsSumB);
    // Both lists are filled anew for each case, because an earlier case may have taken away a row
    // or left the caption in it.
    control->SetListDom(dom(threeLines()), dom(threeLines()));
    hostapi::VouchList& g = control->list(c.kind).VouchList();
    g.setTextMatrix(3, 0, caption);
    control->IsSum = c.IsSum;
    control->IsSumB = c.IsSumB;
    control->AddSumLine(&g, c.isBody);
    control->RefreshSumLine(&g, c.isBody);
    EXPECT_EQ(g.rows(), 4);  // these two change nothing
    control->UpdateSumline(c.isBody);
    // Header and three lines make 4 rows, and taking the sum row away leaves 3. The second call
    // then finds M02 at the end, without the caption, and must leave it.
    EXPECT_EQ(g.rows(), c.removed ? 3 : 4);
    // A data row at the end is never taken for a sum row.
    control->UpdateSumline(c.isBody);
    EXPECT_EQ(g.rows(), c.removed ? 3 : 4);
    EXPECT_EQ(control->list(c.kind).VouchList().TextMatrix(2, QStringLiteral("cinvcode")), QStringLiteral("M02"));
  }
}

TEST_F(RefMakeVouchTest, TheMembersLeftToTheHostDoNothingAndAnswerFalseOrEmpty) {
  initLikeTheForm();
  control->SetHeadDom(dom(threeLines()));
  const QString before = ticks(ListKind::Head);

  // These calls are accepted without effect, so what was just set cannot be read back: the getters
  // answer an invalid QVariant and the ticks stay as they were.
  control->setFilters(QStringLiteral("cinvcode='M01'"));
  EXPECT_FALSE(control->Filters().isValid());
  control->setLineSelected(1, true);
  EXPECT_FALSE(control->LineSelected(1).isValid());
  EXPECT_EQ(ticks(ListKind::Head), before);

  xml::DomDocument domFilter;
  ASSERT_TRUE(domFilter.loadXML(QStringLiteral("<f a='1'/>")));
  QString sErr = QStringLiteral("kept");
  EXPECT_FALSE(control->GetFilter(QStringLiteral("ST"), nullptr, domFilter, sErr));
  EXPECT_EQ(sErr, QStringLiteral("kept"));
  EXPECT_FALSE(domFilter.selectSingleNode(QStringLiteral("/f[@a='1']")).isNull());

  QString sColKey = QStringLiteral("key");
  // Values unlike each other and unlike the control's own page state, so a write to any of the
  // reference parameters would show.
  int iPageSize = 7, iPageCount = 8, iCurPage = 9;
  xml::DomDocument domHead = control->GetHeadDom(false), domBody;
  EXPECT_FALSE(control->GetVchData(QStringLiteral("ref"), QVariant(), nullptr, sColKey, sErr, iPageSize, iPageCount,
                                   iCurPage, domHead, &domBody));
  EXPECT_EQ(sColKey, QStringLiteral("key"));
  EXPECT_EQ(sErr, QStringLiteral("kept"));
  EXPECT_EQ(iPageSize, 7);
  EXPECT_EQ(iPageCount, 8);
  EXPECT_EQ(iCurPage, 9);
  EXPECT_EQ(listdoc::ListDoc(domHead).rowCount(), 3);
  EXPECT_EQ(control->PageSize(), 20);  // the control's own page state is not touched
  EXPECT_EQ(control->HeadList().rows(), 4);
}

TEST_F(RefMakeVouchTest, InitWithALoginTakesItsFieldsAndLanguageAndWithoutOneKeepsThem) {
  make();
  int mode = 0;
  xml::DomDocument layout;
  ASSERT_TRUE(layout.loadXML(host::refer::ReferObject(0).ControlXmlString(mode)));
  SessionLogin login;
  // The login is the last argument, so the two column sets in front of it are passed as nullopt to
  // reach it.
  control->Init(false, columnSet(), layout, 20, 1, 1, std::nullopt, std::nullopt, &login);
  EXPECT_EQ(control->cAccName, QStringLiteral("Acme stores"));
  EXPECT_EQ(control->cUserId, QStringLiteral("demo"));
  EXPECT_EQ(control->cUserName, QStringLiteral("Demo clerk"));
  EXPECT_EQ(control->KoDbName, QStringLiteral("db-001"));
  EXPECT_EQ(control->LanguageID(), QStringLiteral("en-US"));
  // The login's region is handed on to the three lists, not just kept in the control.
  for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result})
    EXPECT_EQ(control->list(kind).VouchList().LocalID(), QStringLiteral("en-US"));

  // A second Init without a login leaves the fields and the language as they are.
  control->Init(false, columnSet(), layout, 20, 1, 1);
  EXPECT_EQ(control->cUserId, QStringLiteral("demo"));
  EXPECT_EQ(control->KoDbName, QStringLiteral("db-001"));
  EXPECT_EQ(control->LanguageID(), QStringLiteral("en-US"));
}

TEST_F(RefMakeVouchTest, TheHiddenStyleBoxFollowsTheLanguageAndReportsANewChoice) {
  make();
  auto* box = control->findChild<QComboBox*>(QStringLiteral("cboStyle"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isVisible());
  struct Case {
    const char* language;
    QStringList entries;
  };
  // The last case differs from the second in letter case alone and falls back to the zh-CN
  // entries.
  const Case cases[] = {
      {"zh-CN", {"表体全部显示模式", "表体追加显示模式", "表体显示表头高亮行模式"}},
      {"en-US", {"Display all body", "Display selected", "Display only the current line"}},
      {"zh-TW", {"表體全部顯示模式", "表體追加顯示模式", "表體顯示表頭高亮行模式"}},
      {"en-us", {"表体全部显示模式", "表体追加显示模式", "表体显示表头高亮行模式"}},  // the comparison is exact
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Each change of language fills the box anew and puts it on entry 1, with the entry's index as
    // its data. No event may come from this, although the current entry changes.
    control->setLanguageID(QString::fromLatin1(c.language));
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) {
      shown << box->itemText(i);
      EXPECT_EQ(box->itemData(i).toInt(), i);
    }
    EXPECT_EQ(shown, c.entries);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->currentText(), c.entries[1]);
  }
  EXPECT_TRUE(form.log.filter(QStringLiteral("DisplayStyleChange")).isEmpty());  // filling is no choice

  control->setLanguageID(QStringLiteral("en-US"));
  // The box stands on 1 after the refill, so this is a real change. Qt reports a current index
  // only when it differs, so the repeated call adds no event.
  box->setCurrentIndex(2);
  box->setCurrentIndex(2);  // no change: nothing to report
  box->setCurrentIndex(0);
  EXPECT_EQ(
      form.log.filter(QStringLiteral("DisplayStyleChange")),
      QStringList({"DisplayStyleChange Display only the current line 2 2", "DisplayStyleChange Display all body 0 0"}));
}

namespace {

// The drop-down menu of a toolbar button, as the clerk opens it.
QMenu* dropDownOf(pickgrid::RefMakeVouchOfNq& control, const QString& key) {
  auto* bar = qobject_cast<QToolBar*>(control.KoToolbar().widget());
  // indexOf() counts from 1 and answers 0 for an unknown key, hence the test for 0 and the at - 1
  // for the action list.
  const int at = pickgrid::hostStrip(control.Toolbar()).indexOf(key);
  if (bar == nullptr || at == 0) return nullptr;
  return bar->actions().value(at - 1)->menu();
}

TEST_F(RefMakeVouchTest, InIsBSModeADropDownGivesWayToTheHeadOrBodyChoice) {
  initLikeTheForm();
  for (ListKind kind : {ListKind::Head, ListKind::Body, ListKind::Result})
    control->list(kind).VouchList().SetListDom(listdoc::ListDoc::fromXml(threeLines()).document());
  control->IsBS = true;
  QApplication::processEvents();  // the toolbar's buttons in their places
  // Opens a button's own drop-down and expects the control to close it at once and offer the "fs"
  // menu in its place. The control remembers the button, so a later trigger of father or sun acts
  // for the key opened last.
  auto open = [&](const QString& key) {
    QMenu* dropDown = dropDownOf(*control, key);
    if (dropDown == nullptr) return static_cast<QMenu*>(nullptr);
    dropDown->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_FALSE(dropDown->isVisible()) << key.toStdString();
    return control->findChild<QMenu*>(QStringLiteral("fs"));
  };
  QMenu* fs = open(QStringLiteral("tlbSel"));
  ASSERT_NE(fs, nullptr);
  EXPECT_TRUE(fs->isVisible());
  const hostapi::ButtonGeometry button = control->KoToolbar().buttonGeometry(QStringLiteral("tlbSel"));
  // The menu's corner lies at the button's lower left: left, and top + height, both taken in
  // toolbar pixels and mapped to the screen.
  EXPECT_EQ(fs->pos(), control->KoToolbar().widget()->mapToGlobal(QPoint(button.left, button.top + button.height)));
  QAction* father = fs->findChild<QAction*>(QStringLiteral("father"));
  QAction* sun = fs->findChild<QAction*>(QStringLiteral("sun"));
  ASSERT_NE(father, nullptr);
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(father->text(), QStringLiteral("父件"));
  EXPECT_EQ(sun->text(), QStringLiteral("子件"));
  EXPECT_TRUE(form.log.isEmpty()) << form.log.join(QStringLiteral(" / ")).toStdString();  // no ButtonOnPreCommand

  // sun after tlbSel: the body and the result list are chosen, the head is not.
  sun->trigger();
  EXPECT_EQ(ticks(ListKind::Head), QStringLiteral("---"));
  EXPECT_EQ(ticks(ListKind::Body), QStringLiteral("YYY"));
  EXPECT_EQ(ticks(ListKind::Result), QStringLiteral("YYY"));
  // The choice goes to the form as a single ButtonOnCommand with tlbbody in lower case; no
  // onButtonClick follows, unlike a normal menu pick.
  EXPECT_EQ(form.log, QStringList{QStringLiteral("ButtonOnCommand 1 tlbSel tlbbody")});

  // father after tlbSel chooses the head rows; after tlbUnSel it clears them.
  form.log.clear();
  open(QStringLiteral("tlbSel"));
  // The pointers found at the first opening are used again, so the menu and its two actions must
  // live on between openings.
  father->trigger();
  EXPECT_EQ(ticks(ListKind::Head), QStringLiteral("YYY"));
  open(QStringLiteral("tlbUnSel"));
  father->trigger();
  EXPECT_EQ(ticks(ListKind::Head), QStringLiteral("---"));
  open(QStringLiteral("tlbUnSel"));
  sun->trigger();
  EXPECT_EQ(ticks(ListKind::Body), QStringLiteral("---"));
  EXPECT_EQ(ticks(ListKind::Result), QStringLiteral("---"));
  EXPECT_EQ(form.log, (QStringList{QStringLiteral("ButtonOnCommand 1 tlbSel tlbhead"),
                                   QStringLiteral("ButtonOnCommand 1 tlbUnSel tlbhead"),
                                   QStringLiteral("ButtonOnCommand 1 tlbUnSel tlbbody")}));

  // A list command runs on the list chosen: locate in the body list.
  script.answerInput(QStringLiteral("M03"));
  open(QStringLiteral("tlbLocal"));
  sun->trigger();
  EXPECT_EQ(control->BodyList().Row(), 3);
  EXPECT_EQ(control->HeadList().Row(), 1);

  // The language follows the control's.
  control->setLanguageID(QStringLiteral("en-US"));
  open(QStringLiteral("tlbSel"));
  // The caption is read after the menu has been opened again, following the change of language.
  EXPECT_EQ(father->text(), QStringLiteral("Parent items"));
  fs->hide();
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

TEST_F(RefMakeVouchTest, WithoutIsBSTheDropDownOpensAndThePreCommandReachesTheForm) {
  initLikeTheForm();
  QMenu* dropDown = dropDownOf(*control, QStringLiteral("tlbSel"));
  ASSERT_NE(dropDown, nullptr);
  dropDown->popup(QPoint(0, 0));
  QApplication::processEvents();
  EXPECT_TRUE(dropDown->isVisible());
  // Without IsBS the choice menu does not even exist in the control, and the opening of the
  // drop-down itself raises the pre-command.
  EXPECT_EQ(control->findChild<QMenu*>(QStringLiteral("fs")), nullptr);
  EXPECT_EQ(form.log, QStringList{QStringLiteral("ButtonOnPreCommand 0 tlbSel ")});
  dropDown->hide();
}

}  // namespace

namespace {

TEST_F(RefMakeVouchTest, TheDateButtonWritesTheDayTheClerkPicksIntoTheDateBox) {
  initLikeTheForm();
  control->Getckrq()->setText(QStringLiteral("2026-12-01"));
  QApplication::processEvents();
  QDate openedOn;
  QPoint placedAt;
  // The dialog runs inside click(), so the calendar can be examined only from this function. It
  // stores the opening date and place for later checks, picks another day and accepts.
  script.answerDialog(
      [&](QDialog& dialog) {
        auto* calendar = dialog.findChild<QCalendarWidget*>();
        if (calendar == nullptr) return int(QDialog::Rejected);
        openedOn = calendar->selectedDate();
        placedAt = dialog.pos();
        calendar->setSelectedDate(QDate(2026, 12, 24));
        return int(QDialog::Accepted);
      },
      QStringLiteral("datePicker"));
  control->dateButton()->click();
  EXPECT_EQ(control->Getckrq()->text(), QStringLiteral("2026-12-24"));
  // The calendar opens on the date that stood in the box, not on today.
  EXPECT_EQ(openedOn, QDate(2026, 12, 1));
  // The dialog's corner is placed at the lower left corner of the date box, in screen coordinates.
  EXPECT_EQ(placedAt, control->Getckrq()->mapToGlobal(QPoint(0, control->Getckrq()->height())));
  EXPECT_EQ(control->dateButton()->text(), QStringLiteral("..."));

  // Closing the calendar without a choice leaves the box as it was.
  script.answerDialog(int(QDialog::Rejected), QStringLiteral("datePicker"));
  control->dateButton()->click();
  EXPECT_EQ(control->Getckrq()->text(), QStringLiteral("2026-12-24"));
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
  EXPECT_TRUE(script.faults().isEmpty());
}

}  // namespace

namespace {

TEST_F(RefMakeVouchTest, EveryToolbarButtonWithAPictureShowsIt) {
  initLikeTheForm();
  auto* bar = qobject_cast<QToolBar*>(control->KoToolbar().widget());
  ASSERT_NE(bar, nullptr);
  const hostapi::ButtonStrip strip = pickgrid::hostStrip(control->Toolbar());
  const QList<QAction*> actions = bar->actions();
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(strip.buttons.size()));
  QStringList withoutPicture;
  for (std::size_t i = 0; i < strip.buttons.size(); ++i) {
    const hostapi::ToolButton& b = strip.buttons[i];
    // Separators have no picture by nature and would otherwise land in withoutPicture.
    if (b.style == hostapi::tbrSeparator) continue;
    if (b.image.isEmpty()) {
      withoutPicture << b.key;
      continue;
    }
    SCOPED_TRACE(b.key.toStdString());
    // Two things are checked: that the image list knows the key, and that the toolbar action
    // really got an icon from it.
    EXPECT_NE(control->ImageList().find(b.image), nullptr);
    EXPECT_FALSE(actions[static_cast<qsizetype>(i)]->icon().isNull());
  }
  // The hidden help and exit buttons are the only ones the pictures leave out.
  EXPECT_EQ(withoutPicture, (QStringList{QStringLiteral("tlbHelpHide"), QStringLiteral("tlbExitHide")}));

  // A picture the host adds shows once the strip is shown again.
  control->AddGraph(control->ImageList(), 1, QStringLiteral("printer"), 1118, 2);  // no such format: nothing
  EXPECT_EQ(control->ImageList().find(QStringLiteral("printer"))->resource, 314);
  // Adding under a key already present replaces the entry: the resource goes from 314 to 1118.
  control->AddGraph(control->ImageList(), 1, QStringLiteral("printer"), 1118, 1);
  EXPECT_EQ(control->ImageList().find(QStringLiteral("printer"))->resource, 1118);
  // Taken as an image before the strip is shown again. Afterwards the toolbar's actions are
  // fetched anew, since the old ones may be gone.
  const QImage before = actions[0]->icon().pixmap(16, 16).toImage();
  control->SetFilterOne();
  const QImage after =
      qobject_cast<QToolBar*>(control->KoToolbar().widget())->actions()[0]->icon().pixmap(16, 16).toImage();
  EXPECT_NE(before, after);
}

}  // namespace
