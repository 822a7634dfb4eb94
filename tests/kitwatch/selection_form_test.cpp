// The selection form's warehouse list and factory picker: the list's
// statement by rights and factory box, its row texts, what the factory
// picker is asked and what its choice does to the box; and the clerk's
// "show net" choice kept from one query to the next.

#include "kit_fixture.h"

#include "host/ui/controls/register_controls.h"

#include "hostapi/ref_service.h"
#include "hostapi/super_grid.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/query/frm_qlzw_rules.h"
#include "kitwatch/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "support/print_qstring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace kittest {
namespace {

struct WarehouseSqlCase {
  const char* name;
  const char* rights;
  const char* box;
  const char* terms;  // what stands between " where 1=1 " and the planning terms
};

const WarehouseSqlCase kWarehouseSqlCases[] = {
    {"NoRightsNoFactory", "", "", ""},
    {"RightsOnly", "'01','0''2'", "", " and  WareHouse.cWhcode IN (N'01',N'0''2')"},
    {"FactoriesTrimmedEachPiece", "", " 01, 02 ", " and factory.cfactorycode in ( N'01',N'02' )"},
    {"EmptyPiecesLeftOut", "", "01,,", " and factory.cfactorycode in ( N'01' )"},
    {"QuoteInAFactoryStaysInItsLiteral", "N'01'", "F'1",
     " and  WareHouse.cWhcode IN (N'01') and factory.cfactorycode in ( N'F''1' )"},
};

class WarehouseSql : public ::testing::TestWithParam<WarehouseSqlCase> {};

TEST_P(WarehouseSql, NarrowsByRightsAndFactories) {
  const WarehouseSqlCase& c = GetParam();
  const QString sql = kitwatch::warehouseListSql(QString::fromUtf8(c.rights), QString::fromUtf8(c.box));
  const QString head = QStringLiteral(" where 1=1 ");
  const QString tail = QStringLiteral(" and bMRP=1 AND isnull(WareHouse.bInAvailCalcu,0) =1 ");
  const qsizetype from = sql.indexOf(head) + head.size(), to = sql.indexOf(tail);
  ASSERT_GT(to, from - 1) << sql.toStdString();
  EXPECT_EQ(sql.mid(from, to - from), QString::fromUtf8(c.terms));
}

INSTANTIATE_TEST_SUITE_P(Cases, WarehouseSql, ::testing::ValuesIn(kWarehouseSqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarehouseRowText, PadsTheCodeAndNamesTheFactory) {
  struct Case {
    const char* code;
    const char* name;
    const char* factory;
    const char* text;
  };
  const Case cases[] = {
      {"01", "Main", "", "01        Main"},
      {"123456789", "Nine", "North", "123456789 Nine (North) "},
      {"1234567890", "Ten", "", "1234567890Ten"},
      {"12345678901", "Eleven", "F", "12345678901Eleven (F) "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        kitwatch::warehouseRowText(QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.factory)),
        QString::fromUtf8(c.text));
}

TEST(FactoryPickFilter, TheReadRightsOrNone) {
  EXPECT_EQ(kitwatch::factoryPickFilter(QString()), QString());
  EXPECT_EQ(kitwatch::factoryPickFilter(QStringLiteral("'01','02'")),
            QStringLiteral(" #FN[cfactorycode] IN(N'01',N'02')"));
  // Rights that are no list of codes never reach the picker's condition.
  EXPECT_THROW(kitwatch::factoryPickFilter(QStringLiteral("'01') or (1=1")), std::invalid_argument);
}

// The host's reference service as the picker sees it: what it was set, and
// a scripted answer.
struct PickScript {
  QStringList calls;  // property settings in order
  bool shown = true;
  QString error;
  QString chosenSql;  // the rows the clerk chose; "" for none (cancelled)
  std::shared_ptr<db::Connection> conn;
};

class ScriptedRefService final : public hostapi::RefService {
 public:
  explicit ScriptedRefService(PickScript& script) : script_(script) {}
  QString RefID() const override { return refId_; }
  void setRefID(const QString& id) override { refId_ = id, script_.calls << QStringLiteral("RefID=") + id; }
  long Mode() const override { return 0; }
  void setMode(long mode) override { script_.calls << QStringLiteral("Mode=%1").arg(mode); }
  bool Web() const override { return false; }
  void setWeb(bool web) override { script_.calls << QStringLiteral("Web=%1").arg(web); }
  QString FillText() const override { return QString(); }
  void setFillText(const QString&) override {}
  QString FilterSQL() const override { return QString(); }
  void setFilterSQL(const QString& condition) override { script_.calls << QStringLiteral("filtersql=") + condition; }
  QString MetaXML() const override { return QString(); }
  void setMetaXML(const QString& meta) override { script_.calls << QStringLiteral("MetaXML=") + meta; }
  bool ShowRef(std::shared_ptr<hostapi::VelaLogin>, std::shared_ptr<db::Recordset>&,
               std::shared_ptr<db::Recordset>& result, QString& error) override {
    script_.calls << QStringLiteral("ShowRef");
    if (!script_.shown) {
      error = script_.error;
      return false;
    }
    if (!script_.chosenSql.isEmpty())
      result = std::make_shared<db::Recordset>(db::openText(*script_.conn, script_.chosenSql));
    return true;
  }
  bool ShowRefSecond(std::shared_ptr<hostapi::VelaLogin> login, std::shared_ptr<db::Recordset>& first,
                     std::shared_ptr<db::Recordset>& second, QString& error) override {
    return ShowRef(login, first, second, error);
  }

 private:
  PickScript& script_;
  QString refId_;
};

struct FactoryPickCase {
  const char* name;
  const char* box;
  bool shown;
  const char* chosen;  // the chosen rows' statement
  const char* newBox;
  bool changed;
};

const char kTwoChosen[] = "select N'01' as cfactorycode union all select N'02' as cfactorycode";

const FactoryPickCase kFactoryPickCases[] = {
    {"SeveralChosenFillTheBox", "", true, kTwoChosen, "01,02", true},
    {"SeveralChosenReplaceTheBox", "03", true, kTwoChosen, "01,02", true},
    {"TheSameFactoriesChangeNothing", " 01,02 ", true, kTwoChosen, "01,02", false},
    {"CancelledLeavesTheBox", "03", true, "", "03", false},
    {"AFailedPickerLeavesTheBox", "03", false, "", "03", false},
};

class FactoryPicker : public KitFixture, public ::testing::WithParamInterface<FactoryPickCase> {};

TEST_P(FactoryPicker, AsksForTheFactoriesAndFillsTheBox) {
  const FactoryPickCase& c = GetParam();
  PickScript script;
  script.shown = c.shown;
  script.error = QStringLiteral("the picker failed");
  script.chosenSql = QString::fromUtf8(c.chosen);
  script.conn = shared_;
  com::ScopedClass fake(QString::fromUtf16(hostapi::kRefServiceClassName),
                        [&script] { return std::make_shared<ScriptedRefService>(script); });
  const kitwatch::FactoryPick pick = kitwatch::PickFactories(session(), QString::fromUtf8(c.box));
  // The factory reference, several rows at once, with no rights condition
  // for a clerk the host does not restrict.
  EXPECT_EQ(script.calls.join(QLatin1Char('\n')),
            QStringLiteral("filtersql=\nRefID=Factory_AA\nMode=0\nfiltersql=\nWeb=0\nMetaXML=") +
                QLatin1String(kitwatch::kFactoryPickMeta) + QStringLiteral("\nShowRef"));
  EXPECT_EQ(pick.shown, c.shown);
  EXPECT_EQ(pick.error, c.shown ? QString() : script.error);
  EXPECT_EQ(pick.box, QString::fromUtf8(c.newBox));
  EXPECT_EQ(pick.changed, c.changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryPicker, ::testing::ValuesIn(kFactoryPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The form: it opens with every warehouse ticked; a pick that changes the
// factories lists their warehouses, none ticked; a cancelled pick leaves
// the list and its ticks.
class SelectionFormFactories : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    host::registerControls();
    exec(QStringLiteral("delete from factory where cfactorycode in ('KWF1', 'KWF2')"));
    exec(QStringLiteral(
        "insert into factory (cfactorycode, cfactoryname) values ('KWF1', N'Kit north'), ('KWF2', N'Kit south')"));
    exec(QStringLiteral("update Warehouse set cfactorycode = 'KWF1', bMRP = 1 where cWhCode = 'KW1'"));
  }
  void TearDown() override {
    exec(QStringLiteral("update Warehouse set cfactorycode = null where cWhCode = 'KW1'"));
    exec(QStringLiteral("delete from factory where cfactorycode in ('KWF1', 'KWF2')"));
    KitFixture::TearDown();
  }
  static QStringList listed(kitwatch::FrmQlzw& form) {
    QStringList out;
    for (int i = 0; i < form.warehouseList().count(); ++i) {
      const QListWidgetItem* item = form.warehouseList().item(i);
      out << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
    }
    return out;
  }
};

TEST_F(SelectionFormFactories, OpensAllTickedAndAPickListsThatFactorysWarehousesNoneTicked) {
  kitwatch::FrmQlzw form(session(), kitwatch::SelectionDraft{}, QString());
  form.loadLists();
  ASSERT_GT(form.warehouseList().count(), 1);
  // The form opens with every warehouse ticked, the all-warehouses box too.
  auto allTicked = [&form] {
    for (int i = 0; i < form.warehouseList().count(); ++i)
      if (form.warehouseList().item(i)->checkState() != Qt::Checked) return false;
    return true;
  };
  EXPECT_TRUE(allTicked());
  EXPECT_TRUE(form.allWarehousesBox().isChecked());
  // One row cleared clears the box and ticked again ticks it; the box
  // cleared clears every row and ticked ticks them all.
  form.warehouseList().item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form.allWarehousesBox().isChecked());
  EXPECT_EQ(form.warehouseList().item(0)->checkState(), Qt::Checked);
  form.warehouseList().item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(form.allWarehousesBox().isChecked());
  form.allWarehousesBox().setChecked(false);
  EXPECT_EQ(listed(form).filter(QStringLiteral("[x]")), QStringList());
  form.allWarehousesBox().setChecked(true);
  ASSERT_TRUE(allTicked());

  PickScript script;
  script.conn = shared_;
  script.chosenSql = QStringLiteral("select N'KWF1' as cfactorycode");
  com::ScopedClass fake(QString::fromUtf16(hostapi::kRefServiceClassName),
                        [&script] { return std::make_shared<ScriptedRefService>(script); });
  form.pickFactories();
  EXPECT_EQ(form.factoryBox().text(), QStringLiteral("KWF1"));
  EXPECT_EQ(listed(form), QStringList{QStringLiteral("KW1       Kit counted (Kit north) ")});
  EXPECT_FALSE(form.allWarehousesBox().isChecked());

  // Ticks survive a pick the clerk cancels.
  form.warehouseList().item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(form.allWarehousesBox().isChecked());
  script.chosenSql.clear();
  form.pickFactories();
  EXPECT_EQ(form.factoryBox().text(), QStringLiteral("KWF1"));
  EXPECT_EQ(listed(form), QStringList{QStringLiteral("KW1       Kit counted (Kit north)  [x]")});

  // A factory without a counted warehouse: an empty list.
  form.factoryBox().setText(QStringLiteral("KWF2"));
  form.factoryBoxChanged();
  EXPECT_TRUE(listed(form).isEmpty());
  EXPECT_FALSE(form.allWarehousesBox().isChecked());
}

TEST_F(KitFixture, TheShowNetChoiceIsKeptForTheNextForm) {
  host::registerControls();
  for (bool show : {true, false, true}) {
    kitwatch::StoreShowNet(show);
    EXPECT_EQ(kitwatch::StoredShowNet(), show);
    kitwatch::FrmQlzw form(session(), kitwatch::SelectionDraft{}, QString());
    EXPECT_EQ(form.showNetBox().isChecked(), show);
  }
  // The query keeps the clerk's choice even when it stops for want of orders.
  kitwatch::FrmQlzw form(session(), kitwatch::SelectionDraft{}, QString());
  form.showNetBox().setChecked(false);
  EXPECT_FALSE(form.query());
  EXPECT_FALSE(kitwatch::StoredShowNet());
  EXPECT_FALSE(session().g_bShowNet);
  kitwatch::FrmQlzw next(session(), kitwatch::SelectionDraft{}, QString());
  next.showNetBox().setChecked(true);
  EXPECT_FALSE(next.query());
  EXPECT_TRUE(kitwatch::StoredShowNet());
  kitwatch::StoreShowNet(false);
}

// The order grid of the form: a header row of captions over the listed
// orders; a click on a tick cell ticks by the list's rules and shows the
// tick and the priority in the grid, clicks elsewhere change nothing.
TEST_F(KitFixture, TheOrderGridShowsTheListAndTakesTickClicks) {
  host::registerControls();
  kitwatch::FrmQlzw form(session(), kitwatch::SelectionDraft{}, QString());
  form.loadLists();
  hostapi::SuperGrid& grid = form.orderGrid();
  ASSERT_EQ(grid.FixedRows(), 1);
  ASSERT_EQ(grid.Cols(), 10);
  EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Vela.Rb.Zr_Kitwatch.Res740"));
  // The last column marks an order nothing can be reserved for.
  EXPECT_EQ(grid.TextMatrix(0, 9), QLatin1String(kitwatch::kCloseStateCaptionKey));
  for (int r = 1; r < grid.Rows(); ++r)
    EXPECT_EQ(grid.TextMatrix(r, 9),
              form.orderList().order(r).closed ? QStringLiteral("Vela.Rb.Zr_Kitwatch.Res1130") : QString())
        << r;
  EXPECT_EQ(grid.ColWidth(8), 0) << "sales orders serve no other order";
  ASSERT_EQ(grid.Rows(), form.orderList().rowCount() + 1);
  if (grid.Rows() < 3) GTEST_SKIP() << "the demo lists fewer than two sales orders";
  EXPECT_EQ(grid.TextMatrix(1, 2), form.orderList().order(1).soCode);

  struct Click {
    int row, col, shift;
    const char* ticks;  // column 0 of rows 1 and 2 afterwards
    const char* priorities;
  } const clicks[] = {
      {1, 2, 0, ",", "1,2"},    // not the tick column
      {0, 0, 0, ",", "1,2"},    // the header row
      {2, 0, 0, ",Y", "2,1"},   // a plain click: the only ticked row, first
      {1, 0, 2, "Y,Y", "2,1"},  // Ctrl: added last
      {2, 0, 2, "Y,", "2,1"},   // Ctrl on a ticked row: out, numbers stay
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(QStringLiteral("%1,%2,%3").arg(c.row).arg(c.col).arg(c.shift).toStdString());
    grid.clickCell(c.row, c.col, c.shift);
    EXPECT_EQ(grid.TextMatrix(1, 0) + QLatin1Char(',') + grid.TextMatrix(2, 0), QLatin1String(c.ticks));
    EXPECT_EQ(grid.TextMatrix(1, 1) + QLatin1Char(',') + grid.TextMatrix(2, 1), QLatin1String(c.priorities));
  }
  form.selectAll();
  EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("Y"));
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("2"));
}

}  // namespace
}  // namespace kittest
