// The query of the selection form up to the view seam: the run's state from
// the clerk's choices, the warehouse table of the run, the stops with their
// messages, the earlier view closed, and a failing statement at each step
// that leaves the form usable and the tables of the run before.

#include "kit_fixture.h"

#include "kitwatch/kit_module.h"
#include "kitwatch/query/query_run.h"
#include "kitwatch/session.h"
#include "kitwatch/view_seams.h"
#include "platform/db/fault_switch.h"
#include "support/print_qstring.h"

#include <memory>
#include <vector>

namespace kittest {
namespace {

// A view that records what the query run asked of it.
class RecordingView final : public kitwatch::KitResultView {
 public:
  QWidget* Widget() override { return nullptr; }
  // The arguments are references the run passes in; only the pair 1 and 1 counts as a proper exit,
  // so a call with either value different leaves the flag false.
  void ExitForm(int& cancel, int& unloadMode) override { exited = cancel == 1 && unloadMode == 1; }
  // Joins both captions with a bar so that one comparison checks them together, as in "1|1".
  void SetCountCaptions(const QString& count, const QString& selCount) override { captions = count + '|' + selCount; }
  void GETBOMID(const QString&) override {}
  bool exited = false;
  QString captions;
};

// One row of the table below. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct StructuralCase {
  const char* name;
  const char* box;
  const char* rights;
  const char* expected;
};

// In the first row the box splits at its commas into four pieces: the blanks around 01 and 02 go,
// the empty third piece is dropped and the quote in O'K is doubled. The rights N'09' do not appear
// there, because a filled box takes their place. In the second row a box of blanks counts as
// empty.
const StructuralCase kFactoryCases[] = {
    {"BoxCodesTrimmedAndQuoted", " 01, 02 ,,O'K", "N'09'", "N'01',N'02',N'O''K'"},
    {"EmptyBoxTakesTheRights", "  ", "N'09'", "N'09'"},
};

class FactoryCondition : public ::testing::TestWithParam<StructuralCase> {};

TEST_P(FactoryCondition, IsBuiltFromTheBoxOrTheRights) {
  const StructuralCase& c = GetParam();
  EXPECT_EQ(kitwatch::factoryCondition(QString::fromUtf8(c.box), QString::fromUtf8(c.rights)),
            QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Kitting, FactoryCondition, ::testing::ValuesIn(kFactoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarehouseFill, ChosenCodesOrRightsInTheFactories) {
  // With codes chosen, and neither rights nor factories given, the statement reads Warehouse
  // alone, without the factory join. The quote in O'K must come out doubled or it would end its
  // literal early.
  EXPECT_EQ(
      kitwatch::warehouseFillSql(QStringLiteral("T"), {QStringLiteral("01"), QStringLiteral("O'K")}, QString(), {}),
      QStringLiteral("insert into T (cwhcode) select cWhCode from Warehouse where cWhCode in (N'01',N'O''K')"));
  // With no code chosen the rights and the factories narrow the fill instead. The rights come as
  // plain literals and leave with the N prefix, and a warehouse whose bMRP is null counts as 1.
  EXPECT_EQ(kitwatch::warehouseFillSql(QStringLiteral("T"), {}, QStringLiteral("'01','02'"), {QStringLiteral("F1")}),
            QStringLiteral("insert into T (cwhcode) select Warehouse.cWhCode from Warehouse left join factory on "
                           "Warehouse.cfactorycode = factory.cfactorycode where 1=1 and Warehouse.cWhCode in "
                           "(N'01',N'02') and factory.cfactorycode in (N'F1') and isnull(Warehouse.bMRP,1)=1"));
  // Rights that are no list of codes never reach a statement.
  EXPECT_THROW(kitwatch::warehouseFillSql(QStringLiteral("T"), {}, QStringLiteral("'01') or (1=1"), {}),
               std::invalid_argument);
}

class QueryRun : public KitFixture {
 protected:
  // Leaves one known order line, 8 of KW34P1 on KWQ1, and removes what an earlier run left, since
  // the inserts use fixed keys. Details are deleted before their order and inserted after it.
  void SetUp() override {
    KitFixture::SetUp();
    for (const char* sql :
         {"delete from SO_SODetails where cSOCode like 'KWQ%'", "delete from SO_SOMain where cSOCode like 'KWQ%'",
          "insert into SO_SOMain (ID, cSOCode, dDate) values (936001, 'KWQ1', '2026-06-01')",
          "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, dPreDate) values "
          "(936001, 'KWQ1', 1, 'KW34P1', 8, '2026-06-10')"})
      exec(QString::fromUtf8(sql));
    session().messageSink = [this](const QString& m) { messages_ << m; };
    // The session gets a bare pointer while the fixture keeps ownership. Each view sits in its own
    // allocation, so the pointer to the first one still holds when the vector grows for the
    // second.
    session().resultViewFactory = [this](kitwatch::Session&) {
      views_.push_back(std::make_unique<RecordingView>());
      return views_.back().get();
    };
  }

  // Choices that run through as they stand: one of two warehouses ticked and one order line
  // picked. The tests change single fields of a copy, so a different outcome comes from that
  // change.
  kitwatch::QueryInput input() const {
    kitwatch::QueryInput in;
    in.draft.orderType = 0;
    in.draft.orderTypeName = QStringLiteral("Sales");
    in.draft.closeState = QStringLiteral("Vela.Rb.Zr_Kitwatch.Res1120");
    in.warehouses = {{QStringLiteral("KW1"), QStringLiteral("Kit counted"), true},
                     {QStringLiteral("KW2"), QStringLiteral("Kit not counted"), false}};
    in.viewFrom = QStringLiteral("2026-06-01");
    in.viewTo = QStringLiteral("2026-06-30");
    in.hasOrderRows = true;
    in.picks = {{QStringLiteral("KWQ1"), QStringLiteral("KW34P1"), QStringLiteral("1")}};
    return in;
  }

  // Resets the closed flag so that it speaks of this run alone. Messages are not cleared here; a
  // test that runs more than once clears them itself or checks them over all its runs.
  bool run(const kitwatch::QueryInput& in) {
    closed_ = false;
    kitwatch::QueryHooks hooks;
    // Every question is answered no, so a query that has to ask stops there.
    hooks.confirm = [](const QString&) { return false; };
    hooks.closeForm = [this] { closed_ = true; };
    return kitwatch::RunQuery(session(), in, hooks);
  }

  QStringList messages_;
  std::vector<std::unique_ptr<RecordingView>> views_;
  bool closed_ = false;
};

TEST_F(QueryRun, OpensAViewOverTheTickedWarehouseAndClosesTheEarlierOne) {
  ASSERT_TRUE(run(input())) << messages_.join('\n').toStdString();
  EXPECT_TRUE(closed_);
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_EQ(views_[0]->captions, QStringLiteral("1|1"));
  EXPECT_EQ(session().g_frmView, views_[0].get());
  EXPECT_EQ(session().g_sWhList, QStringLiteral("'KW1'"));
  EXPECT_EQ(session().g_sWhNames, QStringLiteral("'Kit counted'"));
  EXPECT_TRUE(session().g_bSingleWh);
  EXPECT_EQ(session().g_sSingleWh, QStringLiteral("'KW1'"));
  // The condition kept in the session is a select over the run's warehouse table, not a list of
  // codes, so its rows change when that table is refilled.
  EXPECT_EQ(session().g_sWhCondition.simplified(),
            QStringLiteral("select cwhcode from ") + kitwatch::WarehouseTable(session()));
  EXPECT_EQ(rows(session().g_sWhCondition), QStringLiteral("KW1"));
  // The 8 comes from the seeded order line and the 1 from the priority of the pick.
  EXPECT_EQ(rows(QStringLiteral("select cSoCode, iPrtDemandQty, Priority from %1").arg(session().ProductDemandTable())),
            QStringLiteral("KWQ1|8|1"));
  EXPECT_EQ(session().g_dViewFrom, QStringLiteral("2026-06-01"));
  EXPECT_EQ(session().g_sViewDate, QStringLiteral("2026-06-01"));

  // Both ticked: every warehouse, and no single warehouse kept from before.
  kitwatch::QueryInput both = input();
  both.warehouses[1].ticked = true;
  both.viewFrom.clear();  // keeps the last run's first day
  ASSERT_TRUE(run(both)) << messages_.join('\n').toStdString();
  // The second run asked the first view to exit; the fixture still owns that view, so its record
  // can be read here.
  EXPECT_TRUE(views_[0]->exited);
  EXPECT_EQ(session().g_frmView, views_[1].get());
  EXPECT_EQ(session().g_sWhList, QStringLiteral("'KW1','KW2'"));
  EXPECT_FALSE(session().g_bSingleWh);
  // The first run left 'KW1' here, so a run over several warehouses has to clear it.
  EXPECT_TRUE(session().g_sSingleWh.isEmpty());
  EXPECT_EQ(rows(session().g_sWhCondition + QStringLiteral(" order by cwhcode")), QStringLiteral("KW1\nKW2"));
  EXPECT_EQ(session().g_dViewFrom, QStringLiteral("2026-06-01"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// The change is a plain function pointer, so the lambdas in the table cannot capture anything.
struct StopCase {
  const char* name;
  void (*change)(kitwatch::QueryInput&);
  const char* message;
};

// Each row spoils one choice of the working input. Message texts appear as their resource keys,
// joined with the word concerned: Msg170, then the order type name Sales, then "!". The last row
// grows the single pick to 101 copies, which brings up the question that the hook answers no, so
// no text is expected.
const StopCase kStopCases[] = {
    {"NoWarehouses", [](kitwatch::QueryInput& in) { in.warehouses.clear(); },
     "Vela.Rb.Zr_Kitwatch.Msg170Vela.Rb.Zr_Kitwatch.WarehouseWord!"},
    {"NoTickedOrder", [](kitwatch::QueryInput& in) { in.picks.clear(); }, "Vela.Rb.Zr_Kitwatch.Msg170Sales!"},
    {"NotADate", [](kitwatch::QueryInput& in) { in.viewTo = QStringLiteral("x"); }, "Vela.Rb.Zr_Kitwatch.Msg040: x"},
    {"PriorityNotAWholeNumber", [](kitwatch::QueryInput& in) { in.picks[0].priority = QStringLiteral("1.5"); },
     "Vela.Rb.Zr_Kitwatch.DemandPriorityKWQ1 / KW34P1: 1.5"},
    {"MoreThanAHundredAnsweredNo", [](kitwatch::QueryInput& in) { in.picks.resize(101, in.picks[0]); }, ""},
};

class QueryRunStops : public QueryRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(QueryRunStops, ShowsItsMessageAndKeepsTheForm) {
  kitwatch::QueryInput in = input();
  GetParam().change(in);
  EXPECT_FALSE(run(in));
  EXPECT_FALSE(closed_);
  EXPECT_EQ(messages_.join('\n'), QString::fromUtf8(GetParam().message));
  // No view was opened earlier in this test, so null shows that the stopped query opened none.
  EXPECT_EQ(session().g_frmView, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kitting, QueryRunStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fails the first statement of a run, then the second, and so on. The loop ends at the first n
// beyond the run's last statement, where the fault does not fire and the query must succeed.
TEST_F(QueryRun, AFailingStatementIsShownAndTheFormStaysUsable) {
  int failed = 0;
  for (int n = 1;; ++n) {
    messages_.clear();
    bool opened = false;
    {
      // The fault lives only in this block, so the repeat run below is not hit by it.
      db::testing::StatementFault fault(n);
      opened = run(input());
      if (!fault.fired()) {
        EXPECT_TRUE(opened) << messages_.join('\n').toStdString();
        break;
      }
    }
    ++failed;
    EXPECT_FALSE(opened) << n;
    EXPECT_FALSE(closed_) << n;
    EXPECT_EQ(messages_.size(), 1) << n;
    // The same choices run again once the database answers.
    messages_.clear();
    EXPECT_TRUE(run(input())) << n << messages_.join('\n').toStdString();
  }
  // Guards against an empty pass: if the fault did not fire, the loop would end at once with
  // nothing tested.
  EXPECT_GT(failed, 5);
}

TEST_F(QueryRun, AFailingStatementLeavesTheWarehousesAndDemandOfTheRunBefore) {
  ASSERT_TRUE(run(input())) << messages_.join('\n').toStdString();
  // Both tables as one text, each sorted so that row order cannot make equal contents differ.
  const auto tables = [this] {
    return rows(QStringLiteral("select cwhcode from %1 order by cwhcode").arg(kitwatch::WarehouseTable(session()))) +
           QStringLiteral("\n--\n") +
           rows(QStringLiteral("select cSoCode, Priority from %1 order by Priority")
                    .arg(session().ProductDemandTable()));
  };
  const QString before = tables();
  ASSERT_EQ(before, QStringLiteral("KW1\n--\nKWQ1|1"));
  kitwatch::QueryInput both = input();
  // The second warehouse makes a refilled warehouse table differ from the one before, so a change
  // left behind by a failed run shows up.
  both.warehouses[1].ticked = true;
  both.picks[0].priority = QStringLiteral("2");
  int failed = 0;
  for (int n = 1;; ++n) {
    messages_.clear();
    QString statement;
    {
      db::testing::StatementFault fault(n);
      const bool opened = run(both);
      if (!fault.fired()) {
        EXPECT_TRUE(opened) << messages_.join('\n').toStdString();
        break;
      }
      EXPECT_FALSE(opened) << n;
      // Taken while the fault still exists, to name the statement if the comparison below fails.
      statement = fault.failedStatement();
    }
    ++failed;
    // Compared outside the fault's block, so the reading statements are not the ones made to fail.
    EXPECT_EQ(tables(), before) << n << ": " << statement.toStdString();
  }
  EXPECT_GT(failed, 5);
  // The only pick asked for priority 2 but is stored as 1.
  EXPECT_EQ(tables(), QStringLiteral("KW1\nKW2\n--\nKWQ1|1")) << "the run after goes through";
}

TEST_F(QueryRun, DropWorkTablesDropsTheRunsTables) {
  // The run comes first so that there are work tables to drop.
  ASSERT_TRUE(run(input()));
  kitwatch::DropWorkTables(session());
  for (const QString& table : kitwatch::WorkTableNames(session()))
    EXPECT_EQ(first(QStringLiteral("select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME = ?"), {table}),
              QStringLiteral("0"))
        << table.toStdString();
}

}  // namespace
}  // namespace kittest
