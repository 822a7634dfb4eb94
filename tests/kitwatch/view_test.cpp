// The kitting result view on a real result: it loads both lists, moves by
// day with its page buttons, refuses a drill-down on a header row and
// prepares the detail report of a component cell, hands its lists to the
// print control, and stays usable after a failing statement. With
// KIT_VIEW_SHOTS set it also saves what it looks like at 1280x800.

#include "kit_fixture.h"

#include "host/db/account/account_object.h"
#include "host/demo/demo_column_sets.h"
#include "host/services/colset/colset_service.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/text_service.h"
#include "host/services/filter/filter_service.h"
#include "host/services/report/report_service.h"
#include "host/ui/controls/register_controls.h"
#include "host/ui/report/install_report_windows.h"
#include "hostapi/filter.h"
#include "hostapi/host_helper.h"
#include "hostapi/print_control.h"
#include "hostapi/report_data.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "hostapi/vouch_list.h"
#include "kitwatch/demo/demo_column_sets.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/view/cls_rpt_detail.h"
#include "kitwatch/view/forms/frm_qlzw_view2.h"
#include "kitwatch/view/view_services.h"
#include "kitwatch/view_seams.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/fake_system.h"
#include "support/qt_application.h"
#include "support/stub_login.h"
#include "support/sweep_share.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace kittest {
namespace {

[[maybe_unused]] ::testing::Environment* const kitViewApplication =
    ::testing::AddGlobalTestEnvironment(new testsupport::QtApplication("test_kitwatch"));

// The print control as the view hands it the documents.
struct KeptPrint {
  QString data, style, action;
  int exportTask = 0;
};
KeptPrint& keptPrint() {
  static KeptPrint kept;
  return kept;
}
class PrintControlDouble final : public hostapi::PrintControl {
 public:
  int SetDataStyleXML(const QString& data, bool, const QString& style, bool, const QString&) override {
    keptPrint().data = data;
    keptPrint().style = style;
    return data.isEmpty() || style.isEmpty() ? 1 : 0;
  }
  void PrintEx(bool, QWidget*) override { keptPrint().action = QStringLiteral("print"); }
  void PrintPreview(QWidget*) override { keptPrint().action = QStringLiteral("preview"); }
  bool ExportToFile(int task, const QString&, const QString&, const QString&, const QString&, QWidget*) override {
    keptPrint().action = QStringLiteral("export");
    keptPrint().exportTask = task;
    return true;
  }
  bool ExportPdf(const QString&) override { return true; }
};

// A login on the fixture's account.
class KitViewLogin final : public testsupport::StubVelaLogin {
 public:
  QString KoDbName() const override { return testsupport::demoAccount(); }
  QString ConnectionString() const override { return testsupport::demoAccount(); }
};

class KitView : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    host::registerColumnSetClass();
    host::registerControls();
    host::installDemoColumnSets(conn_, kitwatch::demoColumnSets());
    for (const char* sql :
         {"update Inventory set bComsume = 1, cComUnitCode = (select min(cComUnitCode) from ComputationUnit) where "
          "cInvCode like 'KW34%'",
          "delete from SO_SODetails where cInvCode like 'KW34%'", "delete from SO_SOMain where ID = 934201",
          "insert into SO_SOMain (ID, cSOCode, dDate, cVerifier) values (934201, 'SOV1', '2026-05-01', null)",
          "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, dPreDate) values (934201, 'SOV1', 1, "
          "'KW34P1', 10, "
          "'2026-06-01')"})
      exec(QString::fromUtf8(sql));
    const QString line = first(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = 'SOV1'"));
    Session& s = session();
    s.g_SysLogin = std::make_shared<testsupport::FakeSystem>(conn_);
    s.g_Account = host::Account::load(conn_);
    s.g_iOrderType = 0;
    s.g_dViewFrom = QStringLiteral("2026-06-01");
    s.g_dViewTo = QStringLiteral("2026-06-03");
    s.messageSink = [this](const QString& m) { messages_ << m; };
    s.g_Login = std::make_shared<KitViewLogin>();
    hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
    host::report::registerReportClass();
    host::report::installReportWindows();
    kitwatch::registerReportClasses();
    host::report::setReportObserver([this](const host::report::ReportRequest& request, QWidget* window) {
      reports_.push_back(request);
      shownReport_.clear();
      if (auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReportRows")))
        for (int r = 0; r < table->rowCount(); ++r) {
          QStringList cells;
          for (int c = 0; c < table->columnCount(); ++c)
            cells << table->horizontalHeaderItem(c)->text() + QLatin1Char('=') +
                         (table->item(r, c) ? table->item(r, c)->text() : QString());
          shownReport_ << cells;
        }
      window->close();
    });
    addDemand(1, kP1, QStringLiteral("KW34P1"), 10, line.toInt(), 1, line);
    exec(QStringLiteral("update %1 set cSoCode = 'SOV1'").arg(session().ProductDemandTable()));
  }
  void TearDown() override {
    host::report::setReportObserver(nullptr);
    if (view_) {
      int cancel = 1, mode = 1;
      view_->ExitForm(cancel, mode);
      delete view_;
      view_ = nullptr;
    }
    KitFixture::TearDown();
  }
  kitwatch::frmQlzw_View2& open() {
    view_ = new kitwatch::frmQlzw_View2(session());
    view_->resize(1280, 760);
    view_->Form_Load();
    return *view_;
  }
  using Session = kitwatch::Session;
  kitwatch::frmQlzw_View2* view_ = nullptr;
  QStringList messages_;
  std::vector<host::report::ReportRequest> reports_;
  // The rows of the last report shown, each as "caption=cell" texts.
  QList<QStringList> shownReport_;
  // Cells of the last report's rows under the captions of the report
  // column keys `keys` ("Depth" for "Vela.Rb.Zr_Kitwatch.RptCol.Depth"), a
  // row a line of "|"-joined cells.
  QString shownColumns(const QStringList& keys) const {
    QStringList lines;
    for (const QStringList& row : shownReport_) {
      QStringList cells;
      for (const QString& key : keys) {
        const QString caption = hostapi::hostHelper().GetString(QStringLiteral("Vela.Rb.Zr_Kitwatch.RptCol.") + key);
        for (const QString& cell : row)
          if (cell.section(QLatin1Char('='), 0, 0) == caption) cells << cell.section(QLatin1Char('='), 1);
      }
      lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
  }
  com::ScopedClass printDouble_{QString::fromLatin1(hostapi::kPrintControlClassName),
                                [] { return std::make_shared<PrintControlDouble>(); }};
};

TEST_F(KitView, LoadsBothListsAndMovesByDay) {
  kitwatch::frmQlzw_View2& v = open();
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(v.productList().rows(), 2);  // the header and the one product
  EXPECT_EQ(v.productList().TextMatrix(1, QStringLiteral("cSOcode")), QStringLiteral("SOV1"));
  EXPECT_EQ(v.productList().TextMatrix(1, QStringLiteral("iPriority")), QStringLiteral("1"));
  EXPECT_TRUE(v.productList().isTicked(1));
  ASSERT_GT(v.componentRows(), 2) << "the component list has rows below its two header rows";
  EXPECT_EQ(v.viewDate(), QStringLiteral("2026-06-01"));
  EXPECT_FALSE(v.toolbarButtonEnabled(QStringLiteral("PageFirst")));
  EXPECT_FALSE(v.toolbarButtonEnabled(QStringLiteral("PageUp")));
  EXPECT_TRUE(v.toolbarButtonEnabled(QStringLiteral("PageDown")));
  EXPECT_EQ(v.toolbarButtonTip(QStringLiteral("PageUp")), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res700"));
  // No single warehouse: no reservation, and the tip says why.
  EXPECT_FALSE(v.toolbarButtonEnabled(QStringLiteral("Reserv")));
  EXPECT_EQ(v.toolbarButtonTip(QStringLiteral("Reserv")),
            QStringLiteral("Wareside.Kitwatch.View.ReserveNeedsOneWarehouse"));

  struct Step {
    const char* key;
    const char* date;
    bool back, forward;
  } const steps[] = {{"PageDown", "2026-06-02", true, true},
                     {"PageLast", "2026-06-03", true, false},
                     {"pagefirst", "2026-06-03", true, false},  // keys compare exactly
                     {"PageFirst", "2026-06-01", false, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    v.ToolbarCommand(QString::fromLatin1(s.key));
    EXPECT_EQ(v.viewDate(), QString::fromLatin1(s.date));
    EXPECT_EQ(v.toolbarButtonEnabled(QStringLiteral("PageUp")), s.back);
    EXPECT_EQ(v.toolbarButtonEnabled(QStringLiteral("PageLast")), s.forward);
    EXPECT_GT(v.componentRows(), 2);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Reserve is offered for a run over exactly one warehouse that is not a
// forecast; greyed, its tip says why in the clerk's language.
TEST_F(KitView, AGreyedReserveSaysWhy) {
  const struct {
    const char* name;
    bool oneWarehouse;
    int orderType;
    bool enabled;
    const char* tip;  // the reason's key, or "" for the button's own tip
  } cases[] = {
      {"several warehouses", false, 0, false, "Wareside.Kitwatch.View.ReserveNeedsOneWarehouse"},
      {"one warehouse", true, 0, true, ""},
      {"a forecast over one warehouse", true, 2, false, "Wareside.Kitwatch.View.ReserveNotForForecasts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session().g_bSingleWh = c.oneWarehouse;
    session().g_iOrderType = c.orderType;
    kitwatch::frmQlzw_View2& v = open();
    EXPECT_EQ(v.toolbarButtonEnabled(QStringLiteral("Reserv")), c.enabled);
    const QString tip = v.toolbarButtonTip(QStringLiteral("Reserv"));
    if (*c.tip) {
      EXPECT_EQ(tip, QString::fromLatin1(c.tip));
    } else {
      EXPECT_FALSE(tip.isEmpty());
      EXPECT_FALSE(tip.startsWith(QStringLiteral("Wareside.Kitwatch.View.Reserve"))) << tip.toStdString();
    }
    int cancel = 1, mode = 1;
    view_->ExitForm(cancel, mode);
    delete view_;
    view_ = nullptr;
  }
}

// The column-set service as a clerk who confirms a changed layout.
class ConfirmingColumnSet final : public host::ColSetService {
 public:
  int ShowSetting(QWidget*) override {
    ++shown();
    return 1;
  }
  static int& shown() {
    static int count = 0;
    return count;
  }
};

// A confirmed column layout re-lays the focused list from the run's result:
// the components and their figures stay what the query found.
TEST_F(KitView, AConfirmedColumnLayoutReLaysTheFocusedListOnTheSameResult) {
  kitwatch::frmQlzw_View2& v = open();
  // The component list as the view shows it.
  auto shown = [&v] {
    QStringList out;
    for (int r = 2; r < v.componentRows(); ++r)
      out << QStringList{v.componentCell(r, QStringLiteral("cInvCode")), v.componentCell(r, QStringLiteral("ZYKC")),
                         v.componentCell(r, QStringLiteral("JXQL"))}
                 .join(QLatin1Char('|'));
    return out;
  };
  const QStringList components = shown();
  ASSERT_FALSE(components.isEmpty());
  com::ScopedClass confirming(QString::fromLatin1(host::kColumnSetClassName),
                              [] { return std::make_shared<ConfirmingColumnSet>(); });
  const int before = ConfirmingColumnSet::shown();
  for (int list : {1, 0, 1}) {
    SCOPED_TRACE(list);
    v.setFocusedList(list);
    v.ToolbarCommand(QStringLiteral("SetCatalog"));
    EXPECT_EQ(shown(), components);
    EXPECT_EQ(v.productList().TextMatrix(1, QStringLiteral("cSOcode")), QStringLiteral("SOV1"));
  }
  EXPECT_EQ(ConfirmingColumnSet::shown() - before, 3);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KitView, DrillDownPreparesTheStockDetailOfTheClickedComponent) {
  kitwatch::frmQlzw_View2& v = open();
  ASSERT_GT(v.componentRows(), 2);
  // Neither header row opens anything: their cells are captions.
  ASSERT_EQ(v.componentList().FixedRows(), 2);
  for (int header : {0, 1}) {
    v.BodyGrid_DblClick(header, QStringLiteral("YLKC"));
    EXPECT_TRUE(session().g_DetailFromRow);
    EXPECT_TRUE(session().g_DetailPartList.isEmpty()) << header;
    EXPECT_TRUE(reports_.empty()) << header;
  }

  int rowOfA = -1;
  for (int r = 2; r < v.componentRows(); ++r)
    if (v.componentCell(r, QStringLiteral("cInvCode")) == QLatin1String("KW34A")) rowOfA = r;
  ASSERT_GT(rowOfA, 1);
  v.BodyGrid_DblClick(rowOfA, QStringLiteral("YLKC"));
  EXPECT_EQ(session().g_DetailPartList, QStringLiteral("'%1'").arg(kA));
  // A's stock in the counted and the uncounted warehouse, by warehouse.
  EXPECT_EQ(rows(QStringLiteral("select cWhCode, iQuantity from tempdb..T34_Zr_Rb_XCLDetail_ order by cWhCode")),
            QStringLiteral("KW1|30\nKW2|100"));
  // The report engine showed those rows under the stock report's id.
  ASSERT_EQ(reports_.size(), 1u) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(reports_[0].name, QLatin1String(kitwatch::kStockDetailReport));
  EXPECT_EQ(reports_[0].rows, 2);

  // The level report of the lowest level shows the products and components.
  v.cmdLevelReport_Click();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1].name, QLatin1String(kitwatch::kLevelReport));
  EXPECT_GT(reports_[1].rows, 1);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// The level report over a two-level bill (P1 of A twice, S1 and Q; S1 of
// B): each row after its parent, with its depth in the tree, 1 for the
// product; a chosen level ends the tree there; a level the list is not at
// takes the list there first.
TEST_F(KitView, TheLevelReportShowsTheBillInTreeOrderWithDepths) {
  exec(QStringLiteral("delete from bom_opcomponent where BomId = ? and ComponentId = ?"), {kBomS1, kS2});
  exec(QStringLiteral("update %1 set socode = 'SOV1'").arg(session().ProductDemandTable()));
  kitwatch::frmQlzw_View2& v = open();
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  const QStringList columns{QStringLiteral("Depth"), QStringLiteral("Item"), QStringLiteral("Order"),
                            QStringLiteral("Demand")};

  v.cmdLevelReport_Click();
  ASSERT_EQ(reports_.size(), 1u) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(reports_[0].name, QLatin1String(kitwatch::kLevelReport));
  // S1 shows once under the order line: as a component of P1 and the
  // parent of B.
  const QString lowest = QStringLiteral(
      "1|KW34P1|SOV1|10.00\n"
      "2|KW34A|SOV1|31.00\n"
      "2|KW34S1|SOV1|10.00\n"
      "3|KW34B|SOV1|30.00\n"
      "2|KW34'Q|SOV1|5.00");
  EXPECT_EQ(shownColumns(columns), lowest);

  v.chkLowestLevel().setChecked(false);
  v.TxtLevel().setText(QStringLiteral("1"));
  v.cmdLevelReport_Click();
  ASSERT_EQ(reports_.size(), 2u) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(shownColumns(columns), QStringLiteral("1|KW34P1|SOV1|10.00\n"
                                                  "2|KW34A|SOV1|31.00\n"
                                                  "2|KW34S1|SOV1|10.00\n"
                                                  "2|KW34'Q|SOV1|5.00"));

  // Level 2 asked of the report alone: the list goes to that level first
  // (its materials are then B's), and the report shows the same tree.
  v.TxtLevel().setText(QStringLiteral("2"));
  v.cmdLevelReport_Click();
  ASSERT_EQ(reports_.size(), 3u) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(shownColumns(columns), lowest);
  QStringList listed;
  for (int r = 2; r < v.componentRows(); ++r) listed << v.componentCell(r, QStringLiteral("cInvCode"));
  EXPECT_EQ(listed.join(QLatin1Char(' ')), QStringLiteral("KW34B"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();

  // A level the box cannot give is refused in the clerk's words; the list
  // stays as it was.
  v.TxtLevel().setText(QStringLiteral("99999"));
  for (auto command : {&kitwatch::frmQlzw_View2::cmdLevel_Click, &kitwatch::frmQlzw_View2::cmdLevelReport_Click}) {
    try {
      (v.*command)();
      ADD_FAILURE() << "the level was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), session().KitText("Vela.Rb.Zr_Kitwatch.LevelRefused"));
    }
  }
  EXPECT_EQ(v.componentCell(2, QStringLiteral("cInvCode")), QStringLiteral("KW34B"));
  EXPECT_EQ(reports_.size(), 3u);
}

// The component list's two header rows: the groups above the captions,
// which select all and select none leave as they are; its figures are read only.
TEST_F(KitView, TheComponentListsHeaderRowsStayOutOfTheChoice) {
  kitwatch::frmQlzw_View2& v = open();
  hostapi::VouchList& list = v.componentList();
  ASSERT_EQ(list.FixedRows(), 2);
  ASSERT_GT(list.rows(), 2);
  EXPECT_EQ(list.TextMatrix(0, QStringLiteral("cInvCode")), QStringLiteral("Wareside.Kitwatch.View.GroupMaterial"));
  EXPECT_EQ(list.TextMatrix(0, QStringLiteral("XQL")), QString()) << "a column without a group";
  const QString caption = list.TextMatrix(1, QStringLiteral("selcol"));
  EXPECT_FALSE(caption.isEmpty());
  // The figures are the result: no cell of a component row takes typing.
  for (const char* key : {"YLKC", "cInvCode", "JXQL"})
    EXPECT_FALSE(list.isCellEditable(2, list.GetColIndex(QLatin1String(key)))) << key;
  v.setFocusedList(1);
  for (const char* command : {"SltAll", "SltNone"}) {
    SCOPED_TRACE(command);
    v.ToolbarCommand(QString::fromLatin1(command));
    const QString want = QLatin1String(command) == QLatin1String("SltAll") ? QStringLiteral("Y") : QString();
    for (int r = 2; r < list.rows(); ++r) EXPECT_EQ(list.TextMatrix(r, QStringLiteral("selcol")), want) << r;
    EXPECT_EQ(list.TextMatrix(0, QStringLiteral("selcol")), QString());
    EXPECT_EQ(list.TextMatrix(1, QStringLiteral("selcol")), caption);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

// Purchase commands that order, for the first ticked component row, what a
// test says of its item and demand: a purchase order line saved straight
// into the account, as a document saves it.
class OrderingCommands final : public kitwatch::ShortageCommands {
 public:
  explicit OrderingCommands(db::Connection& conn) : conn_(conn) {}
  bool MakeReservation(kitwatch::Session&, const kitwatch::ShortageLists&, short&, QString&) override { return false; }
  void CreatePurchaseDoc(kitwatch::Session& s, const kitwatch::ShortageLists& lists, short&) override {
    const kitwatch::ViewListCells& c = lists.components;
    for (int row = 2; row < c.Rows(); ++row) {
      if (c.TextMatrix(row, QStringLiteral("selcol")) != QLatin1String("Y")) continue;
      db::Recordset key =
          db::openText(conn_,
                       QStringLiteral("select cInvCode, isotype, csocode, rowno from %1 where AutoID = ?")
                           .arg(kitwatch::ResultTable(s)),
                       db::positional({c.TextMatrix(row, QStringLiteral("AutoID"))}));
      const int poid = 934900 + ++made;
      db::executeText(conn_, QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate) values (?, ?, '2026-06-01')"),
                      db::positional({poid, QStringLiteral("KWPO%1").arg(made)}));
      db::executeText(conn_,
                      QStringLiteral("insert into Po_Podetails (ID, POID, cInvCode, iQuantity, sotype, csoordercode, "
                                     "iorderseq) select isnull(max(ID),0) + 1, ?, ?, ?, ?, ?, ? from Po_Podetails"),
                      db::positional({poid, key.Fields(0).Value(), quantity, key.Fields(1).Value(),
                                      key.Fields(2).Value(), key.Fields(3).Value()}));
      return;
    }
  }
  double quantity = 0;
  int made = 0;

 private:
  db::Connection& conn_;
};

// The commands of one call, over commands the test keeps for what they count.
class ForwardingCommands final : public kitwatch::ShortageCommands {
 public:
  explicit ForwardingCommands(std::shared_ptr<kitwatch::ShortageCommands> to) : to_(std::move(to)) {}
  bool MakeReservation(kitwatch::Session& s, const kitwatch::ShortageLists& lists, short& kind,
                       QString& sErr) override {
    return to_->MakeReservation(s, lists, kind, sErr);
  }
  void CreatePurchaseDoc(kitwatch::Session& s, const kitwatch::ShortageLists& lists, short& kind) override {
    to_->CreatePurchaseDoc(s, lists, kind);
  }

 private:
  std::shared_ptr<kitwatch::ShortageCommands> to_;
};

TEST_F(KitView, AfterAPurchaseDocumentTheRowShowsWhatIsStillShort) {
  exec(QStringLiteral("delete from Po_Podetails where POID between 934900 and 934999"));
  exec(QStringLiteral("delete from Po_Pomain where POID between 934900 and 934999"));
  kitwatch::frmQlzw_View2& v = open();
  hostapi::VouchList& list = v.componentList();
  int row = 0;
  for (int r = 2; r < list.rows() && row == 0; ++r)
    if (values::val(list.TextMatrix(r, QStringLiteral("JXQL"))) > 2) row = r;
  ASSERT_GT(row, 0) << "a component row with a net shortage above 2";
  const QString asRead = list.TextMatrix(row, QStringLiteral("JXQL"));
  const int decimals = static_cast<int>(asRead.size() - asRead.indexOf(QLatin1Char('.')) - 1);
  QStringList others;
  for (int r = 2; r < list.rows(); ++r)
    if (r != row) others << list.TextMatrix(r, QStringLiteral("JXQL"));
  v.setFocusedList(1);
  v.ToolbarCommand(QStringLiteral("SltNone"));
  list.setTextMatrix(row, QStringLiteral("selcol"), QStringLiteral("Y"));
  auto commands = std::make_shared<OrderingCommands>(conn_);
  session().shortageCommandsFactory = [commands] { return std::make_unique<ForwardingCommands>(commands); };
  struct Step {
    double quantity;
    QString shown;
  } const steps[] = {{2, QString::number(values::val(asRead) - 2, 'f', decimals)},
                     {values::val(asRead) - 2, QString()}};
  for (const Step& s : steps) {
    commands->quantity = s.quantity;
    v.ToolbarMenuCommand(QStringLiteral("CreatePO"), QStringLiteral("CreatePoOrder"));
    EXPECT_EQ(list.TextMatrix(row, QStringLiteral("JXQL")), s.shown);
    EXPECT_EQ(list.TextMatrix(row, QStringLiteral("selcol")), QStringLiteral("Y"));
  }
  session().shortageCommandsFactory = nullptr;
  EXPECT_EQ(commands->made, 2);
  QStringList after;
  for (int r = 2; r < list.rows(); ++r)
    if (r != row) after << list.TextMatrix(r, QStringLiteral("JXQL"));
  EXPECT_EQ(after, others);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KitView, PrintsBothListsThroughThePrintControl) {
  kitwatch::frmQlzw_View2& v = open();
  keptPrint() = {};
  v.ToolbarMenuCommand(QStringLiteral("Output"), QStringLiteral("output2"));
  EXPECT_EQ(keptPrint().action, QStringLiteral("export"));
  EXPECT_EQ(keptPrint().exportTask, 2);
  EXPECT_TRUE(keptPrint().data.contains(QStringLiteral("<单元>SOV1</单元>")));
  EXPECT_TRUE(keptPrint().data.contains(QStringLiteral("<单元>KW34A</单元>")));
  EXPECT_TRUE(keptPrint().style.contains(QStringLiteral("打印方向=\"横向\"")));
  keptPrint() = {};
  v.ToolbarCommand(QStringLiteral("Output"));  // loads the documents, outputs nothing
  EXPECT_FALSE(keptPrint().data.isEmpty());
  EXPECT_EQ(keptPrint().action, QString());
}

// The printed and previewed outlook is titled by the orders it was made
// for, in the clerk's language: a sales-order outlook is no production one.
TEST_F(KitView, ThePrintedTitleSaysWhichOrdersTheOutlookIsFor) {
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
  const QString language = session().g_sLanguage;
  const std::pair<const char*, const char*> cases[] = {{"zh-cn", "<标题>销售订单齐料展望分析表</标题>"},
                                                       {"en-us", "<标题>Sales order kitting outlook</标题>"}};
  for (const auto& [clerkLanguage, title] : cases) {
    SCOPED_TRACE(clerkLanguage);
    session().g_sLanguage = QString::fromLatin1(clerkLanguage);
    kitwatch::frmQlzw_View2& v = open();
    keptPrint() = {};
    v.ToolbarCommand(QStringLiteral("Preview"));
    EXPECT_EQ(keptPrint().action, QStringLiteral("preview"));
    EXPECT_TRUE(keptPrint().data.contains(QString::fromUtf8(title))) << keptPrint().data.left(400).toStdString();
    int cancel = 1, mode = 1;
    view_->ExitForm(cancel, mode);
    delete view_;
    view_ = nullptr;
  }
  session().g_sLanguage = language;
}

TEST_F(KitView, AFailingStatementLeavesTheViewUsable) {
  kitwatch::frmQlzw_View2& v = open();
  {
    db::testing::StatementFault fault(QStringLiteral("Zr_Rb_XCLDetail_"));
    int rowOfA = 2;
    v.BodyGrid_DblClick(rowOfA, QStringLiteral("YLKC"));
  }
  ASSERT_EQ(messages_.size(), 1);
  {
    db::testing::StatementFault fault(QStringLiteral("_Temp_GridBody"));
    v.ToolbarCommand(QStringLiteral("PageDown"));
  }
  EXPECT_EQ(messages_.size(), 2);
  // The next command works on the view as it stands.
  v.ToolbarCommand(QStringLiteral("PageFirst"));
  EXPECT_EQ(v.viewDate(), QStringLiteral("2026-06-01"));
  EXPECT_GT(v.componentRows(), 2);
  EXPECT_EQ(messages_.size(), 2);
}

TEST_F(KitView, LooksOnScreen) {
  const QByteArray dir = qgetenv("KIT_VIEW_SHOTS");
  if (dir.isEmpty()) GTEST_SKIP() << "KIT_VIEW_SHOTS names no folder";
  hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
  QDir().mkpath(QString::fromLocal8Bit(dir));
  for (const char* language : {"zh-cn", "en-us"}) {
    session().g_sLanguage = QString::fromLatin1(language);
    kitwatch::frmQlzw_View2& v = open();
    v.SetCountCaptions(QStringLiteral("1"), QStringLiteral("1"));
    v.show();
    QApplication::processEvents();
    EXPECT_TRUE(v.grab().save(QString::fromLocal8Bit(dir) +
                              QStringLiteral("/kitwatch_view_%1.png").arg(QLatin1String(language))));
    int cancel = 1, mode = 1;
    view_->ExitForm(cancel, mode);
    delete view_;
    view_ = nullptr;
  }
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

class KitViewRecompute : public KitView {
 protected:
  QString componentCodes(kitwatch::frmQlzw_View2& v) {
    QStringList codes;
    for (int r = 2; r < v.componentRows(); ++r)
      codes << v.componentCell(r, QStringLiteral("cInvCode")) + QLatin1Char('|') +
                   v.componentCell(r, QStringLiteral("XQL"));
    codes.sort();  // rows of one order line come in no fixed order
    return codes.join(QLatin1Char('\n'));
  }
};

TEST_F(KitViewRecompute, RebuildsTheOutlookOfTheTickedProducts) {
  kitwatch::frmQlzw_View2& v = open();
  const QString loaded = componentCodes(v);
  ASSERT_FALSE(loaded.isEmpty());
  v.ToolbarCommand(QStringLiteral("Outlook"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(componentCodes(v), loaded);

  // Nothing ticked: the list is empty, no message, and a day move keeps it so.
  v.setFocusedList(0);
  v.ToolbarCommand(QStringLiteral("SltNone"));
  v.ToolbarCommand(QStringLiteral("Outlook"));
  EXPECT_EQ(v.componentRows(), 2);
  v.ToolbarCommand(QStringLiteral("PageDown"));
  EXPECT_EQ(v.componentRows(), 2);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();

  // A priority that is no whole number is refused with a message.
  v.ToolbarCommand(QStringLiteral("SltAll"));
  v.productList().setTextMatrix(1, QStringLiteral("iPriority"), QStringLiteral("1'x"));
  v.ToolbarCommand(QStringLiteral("Outlook"));
  EXPECT_EQ(messages_.size(), 1);
}

// Each statement of the recompute fails in turn: the clerk reads why, and
// the next recompute on the same view gives the outlook of a clean one.
TEST_F(KitViewRecompute, AFailingStatementInTheRecomputeIsShownAndTheViewStaysUsable) {
  kitwatch::frmQlzw_View2& v = open();
  v.ToolbarCommand(QStringLiteral("Outlook"));
  const QString clean = componentCodes(v);
  ASSERT_FALSE(clean.isEmpty());
  ASSERT_TRUE(messages_.isEmpty());
  int lastFailed = 0;
  for (int n = testsupport::sweepFirst(); n < 400; n += testsupport::sweepStride()) {
    messages_.clear();
    {
      db::testing::StatementFault fault(n);
      v.ToolbarCommand(QStringLiteral("Outlook"));
    }
    if (messages_.isEmpty()) break;  // the recompute ran past its last statement
    lastFailed = n;
    SCOPED_TRACE(n);
    messages_.clear();
    v.ToolbarCommand(QStringLiteral("Outlook"));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(componentCodes(v), clean);
  }
  EXPECT_GT(lastFailed, 3) << "the recompute runs its statements";
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// A new query started from the view closes the view: the work tables go at
// once, the window only after the command that started it has returned.
TEST_F(KitView, AQueryFromTheViewClosesItAfterItsCommandReturned) {
  kitwatch::frmQlzw_View2& v = open();
  QPointer<kitwatch::frmQlzw_View2> watched(&v);
  bool stillThereInside = false;
  session().selectionRunner = [&] {
    int cancel = 1, mode = 1;
    watched->ExitForm(cancel, mode);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(mode, 0);
    stillThereInside = !watched.isNull();
  };
  v.ToolbarCommand(QStringLiteral("Query"));
  session().selectionRunner = nullptr;
  EXPECT_TRUE(stillThereInside);
  ASSERT_FALSE(watched.isNull()) << "the view outlives its own command";
  EXPECT_EQ(first(QStringLiteral("select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME = ?"),
                  {session().ComponentTable()})
                .toInt(),
            0);
  for (int i = 0; i < 5 && !watched.isNull(); ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  EXPECT_TRUE(watched.isNull());
  view_ = nullptr;
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// The report engine's manager as the tests hand it: the account's filter of
// the report's title, opened without its dialog, kept to be looked at.
class AccountReportManager final : public hostapi::ReportManager {
 public:
  explicit AccountReportManager(std::shared_ptr<hostapi::VelaLogin> login) : login_(std::move(login)) {}
  std::shared_ptr<hostapi::FilterSrv> ReportFilterByName(const QString& title) override {
    asked = title;
    kept = com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
    QString text;
    long reserved = 1;
    kept->OpenFilter(login_, QString(), title, QStringLiteral("SA"), text, reserved);
    return kept;
  }
  QString asked;
  std::shared_ptr<hostapi::FilterSrv> kept;

 private:
  std::shared_ptr<hostapi::VelaLogin> login_;
};

// The refresh of the production report (MoveDataDetail), with the report's
// filter from the engine's manager and without one: the rows are the
// released orders' material not issued by the view date, of the view's
// parts, whatever the filter's items held before.
class KitReportRefresh : public KitView, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    KitView::SetUp();
    host::filter::registerFilterClass();
  }
  // Parts of the demo with production material not issued, quoted and joined.
  QString openMaterialParts(int count = 2) {
    QStringList quoted;
    for (const QString& id :
         rows(QStringLiteral(
                  "select distinct top %1 Rs.ComponentId from v_mom_moallocate Rs inner join v_mom_orderdetail R "
                  "on R.MoDid = Rs.MoDid where R.Status = 3 and Rs.Qty - isnull(Rs.IssQty,0) > 0 order by "
                  "Rs.ComponentId")
                  .arg(count))
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      quoted << QLatin1Char('\'') + id + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
  }
  QString expectedRows(const QString& date, const QString& parts) {
    return rows(
        QStringLiteral("select Rs.ComponentId, R.MoCode, R.MoSeq, Rs.Qty - isnull(Rs.IssQty,0) from "
                       "v_mom_moallocate Rs inner join v_mom_orderdetail R on R.MoDid = Rs.MoDid where R.Status = 3 "
                       "and Rs.DemDate <= '%1' and Rs.Qty - isnull(Rs.IssQty,0) > 0 and Rs.ComponentId in (%2) "
                       "order by 1, 2, 3")
            .arg(date, parts));
  }
  QString preparedRows() {
    return rows(
        QStringLiteral("select partid, MoCode, SortSeq, iOpenQty from TEMPDB..[%1] order by 1, 2, 3")
            .arg(
                kitwatch::detailTables(session(), static_cast<int>(kitwatch::DetailReport::ProductionNotIssued)).main));
  }
};

TEST_P(KitReportRefresh, TheProductionReportTakesTheViewDateAndParts) {
  const bool withFilter = GetParam();
  Session& s = session();
  s.g_DetailPartList = openMaterialParts();
  ASSERT_FALSE(s.g_DetailPartList.isEmpty()) << "the demo has production material not issued";
  auto manager = std::make_shared<AccountReportManager>(s.g_Login);
  auto data = std::make_shared<kitwatch::clsRpt_Detail>(static_cast<int>(kitwatch::DetailReport::ProductionNotIssued),
                                                        session_);
  data->ReportTitle = QStringLiteral("生产未领明细表");
  for (const char* date : {"2099-12-31", "2000-01-01"}) {
    s.g_sViewDate = QString::fromLatin1(date);
    if (withFilter) data->ObjReportManager = manager;
    data->mConn = shared_;
    ASSERT_TRUE(data->MoveDataDetail()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(data->ObjReportManager, nullptr);
    EXPECT_EQ(data->objFilter, nullptr);
    EXPECT_EQ(preparedRows(), expectedRows(s.g_sViewDate, s.g_DetailPartList)) << date;
    if (withFilter) {
      ASSERT_NE(manager->kept, nullptr);
      EXPECT_EQ(manager->asked, QStringLiteral("生产未领明细表"));
      EXPECT_EQ(manager->kept->Item(1).ValueText(), s.g_sViewDate);
    }
  }
  EXPECT_FALSE(expectedRows(QStringLiteral("2099-12-31"), s.g_DetailPartList).isEmpty());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kitting, KitReportRefresh, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithFilter" : "WithoutFilter"; });

// A failing statement of the refresh: the clerk reads why, the call says
// it failed, and the next refresh prepares the rows.
TEST_F(KitView, AFailingRefreshIsShownAndTheNextOnePrepares) {
  Session& s = session();
  s.g_sViewDate = QStringLiteral("2099-12-31");
  s.g_DetailPartList = QStringLiteral("'%1'").arg(kA);
  const std::pair<kitwatch::DetailReport, const char*> cases[] = {
      {kitwatch::DetailReport::ProductionNotIssued, "Zr_Rb_MOZTDetail2_"},
      {kitwatch::DetailReport::Stock, "ZrRb4_XCLDetail_"}};
  for (const auto& [report, statement] : cases) {
    messages_.clear();
    const int kind = static_cast<int>(report);
    auto data = std::make_shared<kitwatch::clsRpt_Detail>(kind, session_);
    data->mConn = shared_;
    {
      db::testing::StatementFault fault(QString::fromLatin1(statement));
      EXPECT_FALSE(data->MoveDataDetail()) << kind;
    }
    ASSERT_EQ(messages_.size(), 1) << kind;
    EXPECT_TRUE(messages_[0].startsWith(session().KitText("Vela.Rb.Zr_Kitwatch.cls400"))) << messages_[0].toStdString();
    data->mConn = shared_;
    EXPECT_TRUE(data->MoveDataDetail()) << messages_.join(QLatin1Char('\n')).toStdString();
  }
  // The stock report's rows: A's stock by warehouse.
  EXPECT_EQ(rows(QStringLiteral("select cWhCode, iQuantity from TEMPDB..[%1] order by cWhCode")
                     .arg(kitwatch::detailTables(s, static_cast<int>(kitwatch::DetailReport::Stock)).main)),
            QStringLiteral("KW1|30\nKW2|100"));
}

// The report window's refresh: the production report opened from the view's
// Detail button shows the rows of the parts the outlook hands it when the
// clerk refreshes it.
TEST_F(KitReportRefresh, TheReportWindowRefreshesItsRows) {
  QPointer<QWidget> window;
  host::report::setReportObserver([&](const host::report::ReportRequest& request, QWidget* shown) {
    reports_.push_back(request);
    window = shown;
  });
  kitwatch::frmQlzw_View2& v = open();
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  script.answerDialog(2, QStringLiteral("frmRptSel"));
  v.ToolbarCommand(QStringLiteral("Detail"));
  ASSERT_EQ(reports_.size(), 1u) << messages_.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(window);
  auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReportRows"));
  auto* refresh = window->findChild<QPushButton*>(QStringLiteral("ReportRefresh"));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(table->rowCount(), 0) << "the fixture's parts have no production material";
  // The clerk reads captions, not field names; the part id stays out.
  QStringList headers, expectedHeaders;
  for (int c = 0; c < table->columnCount(); ++c) headers << table->horizontalHeaderItem(c)->text();
  for (const char* key :
       {"ProductionOrder", "Line", "Item", "ItemName", "SizeModel", "NeededBy", "Required", "Issued", "Open"})
    expectedHeaders << hostapi::hostHelper().GetString(QStringLiteral("Vela.Rb.Zr_Kitwatch.RptCol.") +
                                                       QLatin1String(key));
  EXPECT_EQ(headers, expectedHeaders);

  Session& s = session();
  s.g_DetailPartList = openMaterialParts(1);
  ASSERT_FALSE(s.g_DetailPartList.isEmpty());
  s.g_sViewDate = QStringLiteral("2099-12-31");
  refresh->click();
  const QString expected =
      rows(QStringLiteral(
               "select count(*) from v_mom_moallocate Rs inner join v_mom_orderdetail R on R.MoDid = Rs.MoDid where "
               "R.Status = 3 and Rs.Qty - isnull(Rs.IssQty,0) > 0 and Rs.ComponentId in (%1)")
               .arg(s.g_DetailPartList));
  EXPECT_EQ(QString::number(table->rowCount()), expected);
  EXPECT_GT(table->rowCount(), 0);
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  window->close();
}

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// A recompute at a level, with nothing changed, shows the stock the first
// query showed: each explosion starts from stock pools filled for the run's
// demand, with the run's warehouses and LP option.
struct LevelRecomputeCase {
  const char* name;
  bool lpFree;
  bool onlyKw1;  // the run chose KW1 alone; a counted KW3 holds 100 A besides
  // Per component row: item|demand|free stock|usable free stock|net, sorted;
  // at the lowest level and at level 1.
  const char* lowest;
  const char* level1;
};

// P1 10 on one sales line. Free stock: A 30 less 5 stopped in KW1 (KW2 is
// not counted), and 100 in KW3 when the run counts it; B 50 in KW1 (its 4
// reserved belong to another line). Demand: A 2 + 1 at 10% scrap a P1 =
// 31, covered by 125 free, or 25 of it by KW1 alone; S1 10; Q 1 in 2 = 5;
// B 3 an S1 = 30, an LP item that takes free stock only when the run allows
// it; S2 10; C a fixed 2 an S2 = 20. Usable free stock is the smaller of
// free stock and demand; zero figures show blank.
const LevelRecomputeCase kLevelRecomputeCases[] = {
    {"allWarehouses", false, false,
     "KW34'Q|5.00|||5.00\nKW34A|31.00|125.00|31.00|\nKW34B|30.00|50.00|30.00|30.00\nKW34C|20.00|||20.00\n"
     "KW34S1|10.00|||10.00\nKW34S2|10.00|||10.00",
     "KW34'Q|5.00|||5.00\nKW34A|31.00|125.00|31.00|\nKW34S1|10.00|||10.00"},
    {"kw1AndLpFree", true, true,
     "KW34'Q|5.00|||5.00\nKW34A|31.00|25.00|25.00|6.00\nKW34B|30.00|50.00|30.00|\nKW34C|20.00|||20.00\n"
     "KW34S1|10.00|||10.00\nKW34S2|10.00|||10.00",
     "KW34'Q|5.00|||5.00\nKW34A|31.00|25.00|25.00|6.00\nKW34S1|10.00|||10.00"},
};

class KitViewLevelRecompute : public KitView, public ::testing::WithParamInterface<LevelRecomputeCase> {
 protected:
  void SetUp() override {
    KitView::SetUp();
    exec(QStringLiteral("delete from Warehouse where cWhCode = 'KW3'"));
    exec(QStringLiteral(
        "insert into Warehouse (cWhCode, cWhName, bInAvailCalcu) values ('KW3', N'Kit counted too', 1)"));
    exec(QStringLiteral(
             "insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity, fStopQuantity) "
             "values (?, 'KW3', 'KW34A', 0, '', 100, 0)"),
         {kA});
  }
  void TearDown() override {
    if (conn_.State() != 0) {
      exec(QStringLiteral("delete from CurrentStock where cWhCode = 'KW3'"));
      exec(QStringLiteral("delete from Warehouse where cWhCode = 'KW3'"));
      exec(kitwatch::dropTableSql(QStringLiteral("T34_kitwh")));
    }
    KitView::TearDown();
  }
  QString figures(kitwatch::frmQlzw_View2& v) {
    QStringList lines;
    for (int r = 2; r < v.componentRows(); ++r) {
      QStringList cells;
      for (const char* key : {"cInvCode", "XQL", "ZYKC", "ZYKCZYL", "JXQL"})
        cells << v.componentCell(r, QLatin1String(key));
      lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
  }
};

TEST_P(KitViewLevelRecompute, ShowsTheFiguresOfTheFirstQuery) {
  const LevelRecomputeCase& c = GetParam();
  Session& s = session();
  s.g_bLpFree = c.lpFree;
  s.bKeepZeroNet = true;
  if (c.onlyKw1) {
    exec(kitwatch::dropTableSql(QStringLiteral("T34_kitwh")));
    exec(QStringLiteral("create table T34_kitwh (cwhcode nvarchar(20))"));
    exec(QStringLiteral("insert into T34_kitwh (cwhcode) values ('KW1')"));
    s.g_sWhCondition = QStringLiteral("select cwhcode from T34_kitwh");
  }
  // The query hands the parent stock out before it opens the view.
  exec(QStringLiteral("exec proc_cal_Parent ?, ?, ?, ?, 1, '2026-06-01', ?"),
       {s.g_sWhCondition, session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable(),
        c.lpFree ? 1 : 0});
  kitwatch::frmQlzw_View2& v = open();
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  const QString lowest = QString::fromUtf8(c.lowest), level1 = QString::fromUtf8(c.level1);
  EXPECT_EQ(figures(v), lowest);

  struct Step {
    const char* how;
    bool lowestBox;
    const char* level;
    bool outlook;
  } const steps[] = {
      {"level button, lowest", true, "", false},          {"level button, level 1", false, "1", false},
      {"level button, level 1 again", false, "1", false}, {"level button, lowest after a level", true, "", false},
      {"outlook at level 1", false, "1", true},           {"outlook at the lowest level", true, "", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    v.chkLowestLevel().setChecked(step.lowestBox);
    v.TxtLevel().setText(QString::fromLatin1(step.level));
    if (step.outlook)
      v.ToolbarCommand(QStringLiteral("Outlook"));
    else
      v.cmdLevel_Click();
    EXPECT_EQ(figures(v), step.lowestBox ? lowest : level1);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kitting, KitViewLevelRecompute, ::testing::ValuesIn(kLevelRecomputeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kittest

namespace kittest {
namespace {

// Every figure of every row of the outlook against what a planner works
// out by hand from the account's own documents and stock, before and after
// a recompute at the lowest level and at level 1.
//
// P1 10 on the sales line SOV1/1, all warehouses. Components (per P1): A
// 2 + 1 at 10% scrap = 31, followed by no demand, a pegged item; S1 1,
// semi-finished, whose B (3 an S1 = 30) and S2 (1 an S1 = 10, semi-finished
// with C a fixed 2 = 20) follow the order line; Q 1 in 2 = 5. Nothing of P1,
// S1 or S2 is in stock, so every component's net demand starts from its
// whole demand.
//
// A (no demand of its own: the row of type 0 without an order):
//   stock: KW1 30 of which 6 are locked for an export line outside the run
//   (the lock left 24 on hand), 5 stopped; KW2 100, a warehouse whose
//   stock is not free stock (the available quantity reads every one).
//   documents: a purchase order 10 - 3 arrived - 2 received = 5 on the way;
//   an arrival of 6 not yet in; export goods of 10 - 4 = 6 waiting to come
//   in; an audited inspection of 4; an export order 9 - 2 = 7 to go out.
//   free stock 24 - 5 = 19 of a demand 31 (30 before scrap): net 12; on the way in 5, arrived
//   6 + 6 + 4 = 16, in 21, out 7; on hand (every warehouse) 124, available
//   124 - 5 stopped + 21 - 7 = 133, after the net demand 121; stock left
//   24 - 7 out - 5 stopped - 12 = 0; no top stock, so all 133 is above it.
// B (an LP item on special order, kept to the order line):
//   stock: 4 reserved to the line, 4 to another line, 50 free; the LP item
//   takes no free stock. On order for the line 7; on order without a
//   demand 5, which is not the line's.
//   reserved 4 of 30: net 26; free 50, of which it could take 30 - 4 = 26;
//   on hand for the line 4, available 4 + 7 = 11, after the net demand -15;
//   stock left 4 - 26 = -22; safety 50 (39 below), top 5 (6 above), low 10.
// C 20, Q 5, S1 10, S2 10: nothing but their demand.
const char* const kFigureColumns[] = {
    "cInvCode", "isotype", "csocode", "rowno",    "XQL",   "dXQL",    "isnqty", "YLKC",    "ZYKC", "ZYKCZYL", "JXQL",
    "DJL",      "YQGL",    "DDZT",    "DHDJ",     "DBZT",  "RKHJ",    "YDGL",   "DFHL",    "DBDF", "CKHJ",    "BHGP",
    "KYL",      "SJKYL",   "XCKYL",   "iSafeNum", "DYAQL", "iTopSum", "CCL",    "iLowSum", "DQL"};

// One expected result row: its key, then the figures that are not zero
// (zero figures show blank; a shortfall or excess that is none is null).
QString figureRow(const char* item, int type, const char* order, const char* line,
                  std::initializer_list<std::pair<const char*, const char*>> figures) {
  QStringList cells{QString::fromUtf8(item), QString::number(type), QString::fromUtf8(order), QString::fromUtf8(line)};
  for (std::size_t c = 4; c < std::size(kFigureColumns); ++c) {
    const QString column = QString::fromLatin1(kFigureColumns[c]);
    QString cell = column == QLatin1String("DYAQL") || column == QLatin1String("CCL") || column == QLatin1String("DQL")
                       ? QStringLiteral("null")
                       : QString();
    for (const auto& [name, value] : figures)
      if (column == QLatin1String(name)) cell = QString::fromLatin1(value);
    cells << cell;
  }
  return cells.join(QLatin1Char('|'));
}

// A component of the order line with nothing but its demand.
QString demandOnlyRow(const char* item, const char* demand, const char* shortBy) {
  return figureRow(item, 1, "SOV1", "1",
                   {{"XQL", demand},
                    {"dXQL", demand},
                    {"isnqty", demand},
                    {"JXQL", demand},
                    {"SJKYL", shortBy},
                    {"XCKYL", shortBy}});
}

// A's row: on hand `onHand` under its key in the run's warehouses.
QString rowA(bool allWarehouses) {
  return figureRow("KW34A", 0, "", "null",
                   {{"XQL", "31.00"},
                    {"dXQL", "30.00"},
                    {"isnqty", "31.00"},
                    {"ZYKC", "19.00"},
                    {"ZYKCZYL", "19.00"},
                    {"JXQL", "12.00"},
                    {"DJL", "5.00"},
                    {"DDZT", "5.00"},
                    {"DHDJ", "16.00"},
                    {"RKHJ", "21.00"},
                    {"YDGL", "7.00"},
                    {"CKHJ", "7.00"},
                    {"KYL", allWarehouses ? "133.00" : "33.00"},
                    {"SJKYL", allWarehouses ? "121.00" : "21.00"},
                    {"CCL", allWarehouses ? "133.00" : "33.00"}});
}

// B's row: with LP items free to take free stock, the 26 its reserved
// stock leaves short come from the 50 free, and nothing is short.
QString rowB(bool lpFree) {
  if (lpFree)
    return figureRow("KW34B", 1, "SOV1", "1",
                     {{"XQL", "30.00"},
                      {"dXQL", "30.00"},
                      {"isnqty", "30.00"},
                      {"YLKC", "4.00"},
                      {"ZYKC", "50.00"},
                      {"ZYKCZYL", "26.00"},
                      {"DDZT", "7.00"},
                      {"RKHJ", "7.00"},
                      {"KYL", "11.00"},
                      {"SJKYL", "11.00"},
                      {"XCKYL", "4.00"},
                      {"iSafeNum", "50.00"},
                      {"DYAQL", "39.00"},
                      {"iTopSum", "5.00"},
                      {"CCL", "6.00"},
                      {"iLowSum", "10.00"}});
  return figureRow("KW34B", 1, "SOV1", "1",
                   {{"XQL", "30.00"},
                    {"dXQL", "30.00"},
                    {"isnqty", "30.00"},
                    {"YLKC", "4.00"},
                    {"ZYKC", "50.00"},
                    {"ZYKCZYL", "26.00"},
                    {"JXQL", "26.00"},
                    {"DDZT", "7.00"},
                    {"RKHJ", "7.00"},
                    {"KYL", "11.00"},
                    {"SJKYL", "-15.00"},
                    {"XCKYL", "-22.00"},
                    {"iSafeNum", "50.00"},
                    {"DYAQL", "39.00"},
                    {"iTopSum", "5.00"},
                    {"CCL", "6.00"},
                    {"iLowSum", "10.00"}});
}

// The run's warehouses and LP option: every warehouse and no free stock
// for LP items, or KW1 alone (all of A's documents are of KW1; its 100 in
// KW2 are no longer on hand for the run) with LP items taking free stock.
struct FiguresCase {
  const char* name;
  bool onlyKw1;
  bool lpFree;
};

void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }

class KitViewFigures : public KitView, public ::testing::WithParamInterface<FiguresCase> {
 protected:
  void SetUp() override {
    KitView::SetUp();
    line_ = first(QStringLiteral("select iSOsID from SO_SODetails where cSOCode = 'SOV1'"));
    const QString statements[] = {
        // The demand builder keys the product's line by its order's code.
        QStringLiteral("update %1 set socode = 'SOV1'").arg(session().ProductDemandTable()),
        QStringLiteral("update Inventory_sub set iRequireTrackStyle = 0 where cInvSubCode = 'KW34A'"),
        QStringLiteral("update Inventory set bspecialorder = 1, iSafeNum = 50, iTopSum = 5, iLowSum = 10 where "
                       "cInvCode = 'KW34B'"),
        QStringLiteral("update Inventory set iId = 934011, bService = 0 where cInvCode = 'KW34A'"),
        QStringLiteral("delete from ST_PELockedSum where itemid in (%1, %2)").arg(kA).arg(kB),
        QStringLiteral("delete from Po_Podetails where POID between 934301 and 934309"),
        QStringLiteral("delete from Po_Pomain where POID between 934301 and 934309"),
        QStringLiteral("delete from Pu_ArrivalVouchs where id = 934301"),
        QStringLiteral("delete from Pu_ArrivalVouch where id = 934301"),
        QStringLiteral("delete from EX_StockWait where autoid = 934301"),
        QStringLiteral("delete from qmInspectVouchers where id = 934301"),
        QStringLiteral("delete from qmInspectVoucher where id = 934301"),
        QStringLiteral("delete from ex_orderdetail where cInvCode like 'KW34%'"),
        QStringLiteral("delete from ex_order where cCode like 'KW34%'"),
        // A: the lock moved 6 of KW1's 30 out of the on-hand quantity.
        QStringLiteral("update CurrentStock set iQuantity = 24, ipeqty = 6 where ItemId = %1 and cWhCode = 'KW1'")
            .arg(kA),
        QStringLiteral(
            "insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, isotype, isodid, iquantity, inum) "
            "values (%1, 'KW1', 'KW34A', '', 3, '934999', 6, 0)")
            .arg(kA),
        // B: 4 reserved to the order line (its code and line on the stock row).
        QStringLiteral(
            "insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, csocode, isoseq, iQuantity) "
            "values (%1, 'KW1', 'KW34B', 1, '%2', 'SOV1', 1, 4)")
            .arg(kB)
            .arg(line_),
        QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (934301, 'KW34PA', "
                       "'2026-05-01', N'普通采购', 'v'), (934302, 'KW34PB', '2026-05-01', N'普通采购', 'v')"),
        QStringLiteral(
            "insert into Po_Podetails (ID, POID, cInvCode, iQuantity, iArrQTY, iReceivedQTY, sotype, sodid) values "
            "(934301, 934301, 'KW34A', 10, 3, 2, 0, null), (934302, 934302, 'KW34B', 7, 0, 0, 1, '%1'), "
            "(934303, 934302, 'KW34B', 5, 0, 0, 0, null)")
            .arg(line_),
        QStringLiteral(
            "insert into Pu_ArrivalVouch (id, cCode, ibilltype, dDate) values (934301, 'KW34AA', 0, '2026-05-01')"),
        QStringLiteral("insert into Pu_ArrivalVouchs (autoid, id, cInvCode, cWhCode, cbCloser, bgsp, iquantity, "
                       "fRefuseQuantity, fValidInQuan, fInValidInQuan, fDegradeInQuantity, fDTQuantity) values "
                       "(934301, 934301, 'KW34A', 'KW1', null, 0, 6, 0, 0, 0, 0, 0)"),
        QStringLiteral(
            "insert into EX_StockWait (autoid, cCode, dDate, bInFlag, cWhcode, cInvCode, fQuantity, fDoneQuantity) "
            "values (934301, 'KW34WA', '2026-05-01', 1, 'KW1', 'KW34A', 10, 4)"),
        QStringLiteral(
            "insert into qmInspectVoucher (id, cCode, cVouchType, RejectID, cVerifier, bFlag, cSourceID, dDate) "
            "values (934301, 'KW34QA', 'QM02', 0, 'v', 0, null, '2026-05-01')"),
        QStringLiteral("insert into qmInspectVouchers (autoid, id, cInvCode, cWhcode, fQuantity) values "
                       "(934301, 934301, 'KW34A', 'KW1', 4)"),
        QStringLiteral("insert into ex_order (cCode, dDate, cVerifier) values ('KW34EA', '2026-05-01', 'v')"),
        QStringLiteral(
            "insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity, iFHQuantity, dPreDate) select id, 1, "
            "'KW34A', 9, 2, '2026-05-01' from ex_order where cCode = 'KW34EA'"),
    };
    for (const QString& sql : statements) exec(sql);
  }
  void TearDown() override {
    if (conn_.State() != 0) {
      for (const char* sql :
           {"delete from ST_PELockedSum where itemid = 934011",
            "delete from Po_Podetails where POID between 934301 and 934309",
            "delete from Po_Pomain where POID between 934301 and 934309",
            "delete from Pu_ArrivalVouchs where id = 934301", "delete from Pu_ArrivalVouch where id = 934301",
            "delete from EX_StockWait where autoid = 934301", "delete from qmInspectVouchers where id = 934301",
            "delete from qmInspectVoucher where id = 934301", "delete from ex_orderdetail where cInvCode like 'KW34%'",
            "delete from ex_order where cCode like 'KW34%'"})
        exec(QString::fromUtf8(sql));
      exec(kitwatch::dropTableSql(QStringLiteral("T34_kitwh")));
    }
    KitView::TearDown();
  }
  // The result rows as the view shows them, sorted.
  QString figures() {
    QStringList columns;
    for (const char* c : kFigureColumns) columns << QString::fromLatin1(c);
    QStringList lines =
        rows(QStringLiteral("select %1 from %2").arg(columns.join(QLatin1Char(',')), kitwatch::ResultTable(session())))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines.join(QLatin1Char('\n'));
  }
  // The view's own cells of the shown quantity columns agree with the table.
  QString shown(kitwatch::frmQlzw_View2& v) {
    QStringList lines;
    for (int r = 2; r < v.componentRows(); ++r) {
      QStringList cells;
      for (const char* key :
           {"cInvCode", "XQL", "YLKC", "ZYKC", "ZYKCZYL", "JXQL", "DDZT", "DHDJ", "RKHJ", "KYL", "SJKYL"})
        cells << v.componentCell(r, QLatin1String(key));
      lines << cells.join(QLatin1Char('|'));
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
  }
  QString shownFromTable() {
    QStringList lines =
        rows(QStringLiteral("select cInvCode, XQL, YLKC, ZYKC, ZYKCZYL, JXQL, DDZT, DHDJ, RKHJ, KYL, SJKYL "
                            "from %1")
                 .arg(kitwatch::ResultTable(session())))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines.join(QLatin1Char('\n'));
  }
  QString line_;
};

QString joinedRows(QStringList lines) {
  lines.sort();
  return lines.join(QLatin1Char('\n'));
}

TEST_P(KitViewFigures, EveryRowsFiguresBeforeAndAfterARecompute) {
  const FiguresCase& run = GetParam();
  Session& s = session();
  s.bKeepZeroNet = true;
  s.g_bLpFree = run.lpFree;
  if (run.onlyKw1) {
    exec(kitwatch::dropTableSql(QStringLiteral("T34_kitwh")));
    exec(QStringLiteral("create table T34_kitwh (cwhcode nvarchar(20))"));
    exec(QStringLiteral("insert into T34_kitwh (cwhcode) values ('KW1')"));
    s.g_sWhCondition = QStringLiteral("select cwhcode from T34_kitwh");
    s.g_sWhList = QStringLiteral("'KW1'");
  }
  // The query hands the parent stock out before it opens the view.
  exec(QStringLiteral("exec proc_cal_Parent ?, ?, ?, ?, 1, '2026-06-01', ?"),
       {s.g_sWhCondition, session().StockPoolTable(), session().StockUseTable(), session().ProductDemandTable(),
        run.lpFree ? 1 : 0});
  kitwatch::frmQlzw_View2& v = open();
  ASSERT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  const QString c = demandOnlyRow("KW34C", "20.00", "-20.00"), q = demandOnlyRow("KW34'Q", "5.00", "-5.00"),
                s1 = demandOnlyRow("KW34S1", "10.00", "-10.00"), s2 = demandOnlyRow("KW34S2", "10.00", "-10.00");
  const QString lowest = joinedRows({rowA(!run.onlyKw1), rowB(run.lpFree), c, q, s1, s2});
  const QString level1 = joinedRows({rowA(!run.onlyKw1), q, s1});
  EXPECT_EQ(figures(), lowest);
  EXPECT_EQ(shown(v), shownFromTable());

  struct Step {
    const char* how;
    bool lowestBox;
    const char* level;
  } const steps[] = {{"lowest", true, ""}, {"level 1", false, "1"}, {"lowest after level 1", true, ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    v.chkLowestLevel().setChecked(step.lowestBox);
    v.TxtLevel().setText(QString::fromLatin1(step.level));
    v.cmdLevel_Click();
    EXPECT_EQ(figures(), step.lowestBox ? lowest : level1);
    EXPECT_EQ(shown(v), shownFromTable());
  }

  // The level report of the same run, in tree order: each row's demand,
  // stock on hand in the counted warehouses, net demand, and what the row
  // has available (its reserved and free stock with what comes in less what
  // goes out and what is stopped) before and after its net demand.
  v.chkLowestLevel().setChecked(true);
  v.cmdLevelReport_Click();
  ASSERT_FALSE(reports_.empty()) << messages_.join(QLatin1Char('\n')).toStdString();
  // A (no order, on hand 24 in KW1 either way): free 19 + 21 in - 7 out - 5 stopped.
  const QString aReport = QStringLiteral("2|KW34A|||31.00|24.00|12.00|28.00|16.00");
  const QString bReport = run.lpFree ? QStringLiteral("3|KW34B|SOV1|1|30.00|4.00|0.00|37.00|37.00")
                                     : QStringLiteral("3|KW34B|SOV1|1|30.00|4.00|26.00|11.00|-15.00");
  EXPECT_EQ(
      shownColumns({QStringLiteral("Depth"), QStringLiteral("Item"), QStringLiteral("Order"), QStringLiteral("Line"),
                    QStringLiteral("Demand"), QStringLiteral("OnHand"), QStringLiteral("NetDemand"),
                    QStringLiteral("Available"), QStringLiteral("ActuallyAvailable")}),
      QStringList({QStringLiteral("1|KW34P1|SOV1|1|10.00|0.00|10.00|0.00|-10.00"), aReport,
                   QStringLiteral("2|KW34S1|SOV1|1|10.00|0.00|10.00|0.00|-10.00"), bReport,
                   QStringLiteral("3|KW34S2|SOV1|1|10.00|0.00|10.00|0.00|-10.00"),
                   QStringLiteral("4|KW34C|SOV1|1|20.00|0.00|20.00|0.00|-20.00"),
                   QStringLiteral("2|KW34'Q|SOV1|1|5.00|0.00|5.00|0.00|-5.00")})
          .join(QLatin1Char('\n')));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kitting, KitViewFigures,
                         ::testing::Values(FiguresCase{"allWarehouses", false, false},
                                           FiguresCase{"kw1AndLpFree", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kittest
