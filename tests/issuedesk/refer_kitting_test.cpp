// Kitting by priority on the refer form: the pre-checks and their message
// order, the priority order, and the command's flow into the kit counts and
// issue quantities, with a kitting service that records what it is given.

#include "issuedesk/core/refer_kitting.h"

#include "refer_lists_support.h"
#include "support.h"

#include "host/services/refer/refer_object.h"
#include "hostapi/kitting.h"
#include "issuedesk/mod_main.h"
#include "platform/com/dictionary.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "support/clerk_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace issuedesktest {
namespace {

using issuedesk::KittingOutcome;
using listdoc::ListDoc;

// Records each call; answers the kit counts the test gives it.
struct ServiceLog {
  // Calls are appended here, so an empty list proves the service was not reached, and "Mo0" means
  // the Mo call with mode 0.
  QStringList calls;      // "Mo" or "Om" with the mode
  QStringList headOrder;  // head keys in the order the recordset gives them
  // These two are overwritten at each call, so they hold what the latest call was given.
  QString bodyKeys, invCodes;
  QStringList warehouses;
  // Keyed by head key. A head left out of the map gets no entry in the returned dictionary, which
  // is how a test plays a service that says nothing about that head.
  std::map<QString, double> answer;
};
// Namespace-wide because the code under test creates the service through its registered class, not
// through the test. The log therefore has to live outside the instance, and SetUp clears it for
// each test.
ServiceLog serviceLog;

// Stands in for the kitting service. It computes nothing: both calls write their arguments to
// serviceLog and return the prepared answer.
class RecordingService final : public hostapi::KittingService {
 public:
  com::Dictionary KitByPriorityMo(db::Recordset& priorities, QString& bodyKeys, hostapi::ReferObject&,
                                  hostapi::KittingForm& form, int& mode, QString& invCodes) override {
    // The two calls differ in the name of the head key column, "modid" here and "modetailsid" for
    // Om. Reading the wrong one would spoil headOrder.
    return record(QStringLiteral("Mo%1").arg(mode), QStringLiteral("modid"), priorities, bodyKeys, form, invCodes);
  }
  com::Dictionary KitByPriorityOm(db::Recordset& priorities, QString& bodyKeys, hostapi::ReferObject&,
                                  hostapi::KittingForm& form, int& mode, QString& invCodes) override {
    return record(QStringLiteral("Om%1").arg(mode), QStringLiteral("modetailsid"), priorities, bodyKeys, form,
                  invCodes);
  }

 private:
  // Shared by both calls. It is static because its only state is serviceLog.
  static com::Dictionary record(const QString& call, const QString& headKey, db::Recordset& priorities,
                                const QString& bodyKeys, hostapi::KittingForm& form, const QString& invCodes) {
    serviceLog.calls << call;
    // The cursor is rewound first, so the log holds the full order wherever the caller left the
    // recordset. The loop ends with the cursor past the last row.
    for (priorities.MoveFirst(); !priorities.Eof(); priorities.MoveNext())
      serviceLog.headOrder << priorities.Fields(headKey).Value().toString();
    serviceLog.bodyKeys = bodyKeys;
    serviceLog.invCodes = invCodes;
    // Asked through the form, which shows that the form in the context reached the service.
    serviceLog.warehouses = form.AcceptedWarehouses();
    com::Dictionary kits;
    for (const auto& [key, count] : serviceLog.answer) kits.Add(key, count);
    return kits;
  }
};

// Offers one fixed warehouse, "01", which the kit count test looks for in the log.
class Form final : public hostapi::KittingForm {
 public:
  QStringList AcceptedWarehouses() const override { return {QStringLiteral("01")}; }
};

// Columns of a head list in the modid layout. yxj holds the priority and iqty the kit count that
// kitting rewrites.
const QStringList kHeadColumns = {"selcol", "modid", "qty", "iqty", "yxj"};
const QStringList kBodyColumns = {"selcol",   "allocateid", "modid",        "invcode",      "qty",    "fvflag",
                                  "isnqty",   "issqty",     "replenishqty", "iinvexchrate", "qty_xy", "qty_xyjs",
                                  "qty_cksl", "qty_ckjs",   "qty_sub",      "js_sub"};

// Builds one head. A null yxj leaves the attribute out, so the cell is null, while "" or "  "
// gives a cell that is present but blank. The priority cases need both kinds. By default the head
// has quantity 10 and 10 kits.
Row head(const QString& key, const QString& yxj, bool ticked = true, const QString& qty = "10",
         const QString& kits = "10") {
  Row r = {{"modid", key}, {"qty", qty}, {"iqty", kits}};
  if (ticked) r.push_back({"selcol", "Y"});
  if (!yxj.isNull()) r.push_back({"yxj", yxj});
  return r;
}

Row line(const QString& key, const QString& headKey, const QString& qty, bool ticked = true) {
  Row r = {{"allocateid", key}, {"modid", headKey}, {"invcode", "I" + key}, {"qty", qty},
           {"fvflag", "True"},  {"isnqty", qty},    {"iinvexchrate", "0"},  {"qty_cksl", "0"}};
  if (ticked) r.push_back({"selcol", "Y"});
  return r;
}

class KittingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the answer map as well as the records, so kit counts from an earlier test cannot leak
    // into this one.
    serviceLog = ServiceLog{};
    script.setAcknowledgeOkOnly(true);
  }
  // Registered under the service's class name for as long as the fixture lives. The factory makes
  // a new object at each creation, so nothing may be kept in the service itself between runs.
  const com::ScopedClass service_{QString::fromUtf16(hostapi::kKittingServiceClassName),
                                  [] { return std::make_shared<RecordingService>(); }};

  // Fills the three grids together. With no results given, the result grid still gets its columns
  // and simply has no rows.
  void load(const std::vector<Row>& heads, const std::vector<Row>& lines, const std::vector<Row>& results = {}) {
    grids.load(*grids.lists.head, listOf(kHeadColumns, heads));
    grids.load(*grids.lists.body, listOf(kBodyColumns, lines));
    grids.load(*grids.lists.result, listOf({"selcol", "allocateid", "iquantity"}, results));
  }

  // Builds a context on the fixture's own grids, form and callbacks. It holds pointers and lambdas
  // that refer to the fixture, so it must not outlive the test.
  issuedesk::KittingContext context(int mode = 0) {
    issuedesk::KittingContext c;
    c.mode = mode;
    c.lists = grids.lists;
    c.warehouseBox = QStringLiteral("原料库");
    c.refer = &refer;  // handed through to the service only
    c.form = &form;
    // The mode is needed in two places, the kitting itself and the quantity rules. Both are set
    // from one argument so that they agree.
    c.quantities.mode = mode;
    c.loadLMString = [this] { ++lmLoads; };
    c.stockSearch = [this](ListDoc& body) { searched << columnOf(body, "allocateid").join(','); };
    return c;
  }

  // Runs the command and hands back its outcome. The service check also applies to refused runs,
  // so the service has to be created before the warehouse, priority and menu checks can end the
  // command.
  KittingOutcome run(const issuedesk::KittingContext& c, const QString& menu = QString()) {
    std::shared_ptr<hostapi::KittingService> service;
    const KittingOutcome outcome = issuedesk::RunKitting(c, menu, service);
    EXPECT_NE(service, nullptr) << "a new service is made at every run";
    return outcome;
  }

  // Order matters from here on: script has to be declared before use, which is built from it, and
  // is destroyed after it.
  ReferGrids grids;
  host::refer::ReferObject refer{0};
  ui::ScriptedUi script;
  ui::ScopedServices use{script};
  Form form;
  int lmLoads = 0;
  QStringList searched;
};

TEST_F(KittingTest, CheckPriorityMessagesInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<Row> heads, lines;
    // A key into the texts table below, not the text itself, so one case covers all three
    // languages.
    const char* message;  // the refusal; nullptr: the check passes
  };
  struct Texts {
    const char16_t* zhCN;
    const char16_t* zhTW;
    const char* enUS;
  };
  const std::map<std::string, Texts> texts{
      {"NoComponents",
       {u"没有子件,请先选择父件带出子件！", u"沒有子件,請先選擇父件帶出子件！",
        "There are no component lines: choose the parent items first to bring out their components!"}},
      {"NoComponentTicked",
       {u"没有选中子件记录,请先选择子件！", u"沒有選中子件記錄,請先選擇子件！",
        "No component line is ticked; tick the component lines first!"}},
      {"PriorityRequired",
       {u"选中的父件优先级必填！", u"選中的父件優先級必填！", "Every ticked parent item needs a priority!"}},
      {"PriorityRepeated",
       {u"优先级不允许重复！", u"優先級不允許重複！", "Two parent items cannot have the same priority!"}},
  };
  // Both lines are ticked, so these cases get past the two component checks and reach the priority
  // checks.
  const std::vector<Row> twoLines = {line("1", "H1", "20"), line("2", "H2", "20")};
  // The first two cases also lack a priority, which shows that the component checks come first.
  // "03" and "3" clash because priorities are compared as numbers, and an unticked head may repeat
  // a priority or have none.
  const Case cases[] = {
      {"no component lines, priorities missing too", {head("H1", QString())}, {}, "NoComponents"},
      {"lines but none ticked", {head("H1", QString())}, {line("1", "H1", "20", false)}, "NoComponentTicked"},
      {"an empty priority cell beside a complete one", {head("H1", "1"), head("H2", "")}, twoLines, "PriorityRequired"},
      {"a missing priority", {head("H1", QString()), head("H2", "2")}, twoLines, "PriorityRequired"},
      {"a blank priority", {head("H1", "  "), head("H2", "2")}, twoLines, "PriorityRequired"},
      {"two heads with one priority",
       {head("H1", "3"), head("H2", "5"), head("H3", "3")},
       twoLines,
       "PriorityRepeated"},
      {"the same number written twice", {head("H1", "03"), head("H2", "3")}, twoLines, "PriorityRepeated"},
      {"2 and 1", {head("H1", "2"), head("H2", "1")}, twoLines, nullptr},
      {"10 and 9", {head("H1", "10"), head("H2", "9")}, twoLines, nullptr},
      {"unticked heads are not checked",
       {head("H1", "1"), head("H2", "1", false), head("H3", "", false)},
       twoLines,
       nullptr},
  };
  testsupport::ClerkLanguage language;
  // Each case runs once per language, with the grids loaded anew each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* lang : {"zh-cn", "zh-tw", "en-us"}) {
      SCOPED_TRACE(lang);
      language.set(lang);
      load(c.heads, c.lines);
      // The script keeps its messages across rounds, so the count before the check marks where
      // this round's messages begin.
      const std::size_t before = script.messages().size();
      EXPECT_EQ(issuedesk::CheckPriority(grids.lists), c.message == nullptr);
      const QStringList shown = script.messages().mid(static_cast<qsizetype>(before));
      // Stays empty for a case that passes, so the comparison below also proves that no message
      // was shown.
      QStringList expected;
      if (c.message) {
        const Texts& t = texts.at(c.message);
        const std::string l = lang;
        expected << (l == "zh-cn"   ? QString::fromUtf16(t.zhCN)
                     : l == "zh-tw" ? QString::fromUtf16(t.zhTW)
                                    : QString::fromUtf8(t.enUS));
      }
      EXPECT_EQ(shown, expected);
      if (c.message) {
        // Looked at only after a refusal, since a passing first case would leave no call to read.
        EXPECT_EQ(script.calls().back().style, ui::Information);
      }
    }
  }
}

// As text, "10" would come before "2" and "9". As numbers the order is 1, 2, 9, 9, 10, with the
// leading space in " 1" ignored. B and E tie at 9 and keep their document order.
TEST_F(KittingTest, GetPrioritySortsAsNumbers) {
  const ListDoc heads =
      listOf(kHeadColumns, {head("A", "10"), head("B", "9"), head("C", "2"), head("D", " 1"), head("E", "9")});
  const std::unique_ptr<db::Recordset> sorted = issuedesk::GetPriority(heads);
  ASSERT_NE(sorted, nullptr);
  QStringList order;
  for (sorted->MoveFirst(); !sorted->Eof(); sorted->MoveNext()) order << sorted->Fields("modid").Value().toString();
  EXPECT_EQ(order, (QStringList{"D", "C", "B", "E", "A"}));
  EXPECT_EQ(columnOf(heads, "modid"), (QStringList{"A", "B", "C", "D", "E"})) << "the document itself is not changed";

  // A priority that is no number gives a null recordset and one message quoting the text, so
  // callers must test the result before using it.
  EXPECT_EQ(issuedesk::GetPriority(listOf(kHeadColumns, {head("A", "1"), head("B", "x")})), nullptr);
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages().front().contains("x"));
}

TEST_F(KittingTest, KitCountsBecomeIqtyAndTheLinesFollow) {
  load({head("H1", "2"), head("H2", "1", true, "10", "7"), head("H3", "", false)},
       {line("1", "H1", "20"), line("2", "H2", "30"), line("3", "H3", "5", false)});
  serviceLog.answer = {{"H1", 4}};  // H2 left out: keeps its kit count
  EXPECT_EQ(run(context(0), "tlbHead"), KittingOutcome::Kitted);
  EXPECT_EQ(serviceLog.calls, QStringList{"Mo0"});
  EXPECT_EQ(serviceLog.headOrder, (QStringList{"H2", "H1"})) << "priority 1 before 2";
  EXPECT_EQ(serviceLog.bodyKeys, "N'1',N'2'");
  EXPECT_EQ(serviceLog.invCodes, "N'I1',N'I2'");
  EXPECT_EQ(serviceLog.warehouses, QStringList{"01"});
  // H1 takes the service's 4, H2 keeps its 7 because the answer has no entry for it, and unticked
  // H3 keeps 10.
  EXPECT_EQ(gridColumn(*grids.lists.head, "iqty"), (QStringList{"4", "7", "10"}));
  // Line 1 follows 4 kits of H1: 20 x 4 / 10; line 2 follows H2's 7 kits.
  EXPECT_EQ(gridColumn(*grids.lists.body, "qty_cksl"), (QStringList{"8", "21", "0"}));
  EXPECT_EQ(gridColumn(*grids.lists.body, "qty_sub"), (QStringList{"8", "21", ""}));
  EXPECT_EQ(lmLoads, 1);
  EXPECT_TRUE(searched.isEmpty());
  EXPECT_TRUE(script.messages().isEmpty());
}

// An empty id acts like the head menu, and ids match whatever their case. An unknown id ends the
// command before the service is called.
TEST_F(KittingTest, MenuIdChoosesWhetherTheStockSearchFollows) {
  struct Case {
    const char* menu;
    KittingOutcome outcome;
    int serviceCalls;
    QStringList searched;
  };
  const Case cases[] = {
      {"", KittingOutcome::Kitted, 1, {}},
      {"TLBHEAD", KittingOutcome::Kitted, 1, {}},
      {"tlbBody", KittingOutcome::KittedAndSearched, 1, {"1"}},
      {"tlbOther", KittingOutcome::OtherMenu, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    // Reloaded for each case because a run writes to the grids. The emptied answer also shows that
    // a run counts as kitted when the service returns no counts.
    load({head("H1", "1")}, {line("1", "H1", "20")});
    serviceLog = ServiceLog{};
    searched.clear();
    EXPECT_EQ(run(context(0), c.menu), c.outcome);
    EXPECT_EQ(serviceLog.calls.size(), c.serviceCalls);
    EXPECT_EQ(searched, c.searched);
  }
}

TEST_F(KittingTest, StopsBeforeTheServiceWhenAPreCheckFails) {
  // Both heads have priority 1, so the blank warehouse and the repeated priority are wrong at
  // once, and the outcome tells which check runs first.
  load({head("H1", "1"), head("H2", "1")}, {line("1", "H1", "20"), line("2", "H2", "20")});
  issuedesk::KittingContext blank = context(0);
  // A box holding only spaces counts as no warehouse.
  blank.warehouseBox = QStringLiteral("   ");
  EXPECT_EQ(run(blank), KittingOutcome::NoWarehouse);
  EXPECT_EQ(script.messages(), QStringList{issuedesk::ClerkText(issuedesk::kNoIssueWarehouse)})
      << "the box is checked before the priorities";
  EXPECT_EQ(run(context(0)), KittingOutcome::CheckFailed);
  EXPECT_EQ(script.messages().back(), QStringLiteral("优先级不允许重复！"));
  EXPECT_TRUE(serviceLog.calls.isEmpty());
  // A refused run must leave the kit counts as they were.
  EXPECT_EQ(gridColumn(*grids.lists.head, "iqty"), (QStringList{"10", "10"}));
}

TEST_F(KittingTest, LinesWithResultLinesAreNotKittedAndNoneLeftEndsSilently) {
  load({head("H1", "1"), head("H2", "2")}, {line("1", "H1", "20"), line("2", "H2", "20")},
       {{{"allocateid", "1"}, {"iquantity", "3"}}});
  serviceLog.answer = {{"H2", 5}};
  EXPECT_EQ(run(context(0)), KittingOutcome::Kitted);
  EXPECT_EQ(serviceLog.bodyKeys, "N'2'");
  EXPECT_EQ(serviceLog.headOrder, QStringList{"H2"});

  // Now the only ticked line has a result line, so nothing remains. That is no error: the run ends
  // without a message or a service call.
  load({head("H1", "1")}, {line("1", "H1", "20")}, {{{"allocateid", "1"}, {"iquantity", "3"}}});
  serviceLog = ServiceLog{};
  EXPECT_EQ(run(context(0)), KittingOutcome::NothingToKit);
  EXPECT_TRUE(serviceLog.calls.isEmpty());
  EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(KittingTest, OutsourcingOrdersUseTheirOwnCall) {
  // Mode 3 uses other column names: heads are keyed by modetailsid, lines by momaterialsid, and
  // the quantity is in iquantity.
  const QStringList heads = {"selcol", "modetailsid", "iquantity", "iqty", "yxj"};
  const QStringList lines = {"selcol",   "momaterialsid", "modetailsid",  "cinvcode", "iquantity",
                             "bfvqty",   "iqty",          "iinvexchrate", "qty_xy",   "qty_xyjs",
                             "qty_cksl", "qty_ckjs",      "qty_sub",      "js_sub"};
  // Priorities 9 and 10 are chosen because a text sort would put D2 first.
  grids.load(
      *grids.lists.head,
      listOf(heads, {{{"selcol", "Y"}, {"modetailsid", "D1"}, {"iquantity", "10"}, {"iqty", "10"}, {"yxj", "9"}},
                     {{"selcol", "Y"}, {"modetailsid", "D2"}, {"iquantity", "4"}, {"iqty", "4"}, {"yxj", "10"}}}));
  grids.load(*grids.lists.body, listOf(lines, {{{"selcol", "Y"},
                                                {"momaterialsid", "M1"},
                                                {"modetailsid", "D2"},
                                                {"cinvcode", "X"},
                                                {"iquantity", "8"},
                                                {"bfvqty", "False"},
                                                {"iqty", "8"},
                                                {"iinvexchrate", "0"}}}));
  grids.load(*grids.lists.result, listOf({"selcol", "momaterialsid", "iquantity"}, {}));
  serviceLog.answer = {{"D2", 3}};
  EXPECT_EQ(run(context(3)), KittingOutcome::Kitted);
  EXPECT_EQ(serviceLog.calls, QStringList{"Om3"});
  // Every ticked head goes over, 9 before 10; D1 has no line and gets no count.
  EXPECT_EQ(serviceLog.headOrder, (QStringList{"D1", "D2"}));
  // D1 keeps its 10 because the answer has no entry for it.
  EXPECT_EQ(gridColumn(*grids.lists.head, "iqty"), (QStringList{"10", "3"}));
  // The line needs 8 for D2's quantity of 4, so 3 kits take 8 x 3 / 4 = 6.
  EXPECT_EQ(gridColumn(*grids.lists.body, "qty_cksl"), QStringList{"6"});
}

}  // namespace
}  // namespace issuedesktest
