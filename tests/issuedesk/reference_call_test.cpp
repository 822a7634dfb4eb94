// The reference call that the result list and the splitter share: its rules
// as tables (the order line's demand, the fixed-rate check, the typed batch's
// match, the note), and the call itself under each of its list rules with
// an item loader, a voucher component and a stock reference service that
// record what they are asked.

#include "issuedesk/core/reference_call.h"
#include "refer_lists_support.h"
#include "reference_fakes.h"
#include "support/clerk_language.h"
#include "support/print_qstring.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/stock_refer.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/session.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace issuedesktest {
namespace {

namespace references = issuedesk::references;

// Makes the column reader that a CallSite expects out of a plain table. The lookup walks the table
// and compares names without regard to case, so a cell listed as "MOMaterialsID" also answers to
// "momaterialsid", which an ordinary map search would miss. The table moves into the returned
// function, so the reader stays valid after the caller's braces are gone.
std::function<QString(const QString&)> cellsOf(std::map<QString, QString> cells) {
  return [cells = std::move(cells)](const QString& column) {
    for (const auto& [name, text] : cells)
      if (name.compare(column, Qt::CaseInsensitive) == 0) return text;
    // A column that is not listed reads as a null string, so a test makes a cell empty by leaving
    // it out.
    return QString();
  };
}

// Modes 0 and 1 yield a demand, type 7 with the allocateid cell and type 8 with the MOMaterialsID
// cell; modes 2 and 3 yield type 0 and no id. The cells also hold isodid D1, which no case
// expects, so a rule that fell back on the line's own demand would fail here.
TEST(ReferenceCallRules, TheOrderLineDemandByMode) {
  const auto cell = cellsOf({{"allocateid", "A7"}, {"MOMaterialsID", "M8"}, {"isodid", "D1"}});
  const struct {
    int mode;
    int type;
    const char* id;
  } cases[] = {{0, 7, "A7"}, {1, 8, "M8"}, {2, 0, ""}, {3, 0, ""}};
  for (const auto& c : cases) {
    const references::Demand d = references::orderLineDemand(c.mode, cell);
    EXPECT_EQ(d.type, c.type) << c.mode;
    EXPECT_EQ(d.id, QString::fromLatin1(c.id)) << c.mode;
  }
}

// The rate is judged as text, not as a number: in group 1 the texts "0" and "" are refused, while
// "0.00" and a single space pass. Groups 2 and 0 pass even with the two texts that group 1
// refuses, so both the group and the exact text matter.
TEST(ReferenceCallRules, AFixedRateItemRefusesOnlyTheRatesZeroAndEmpty) {
  const struct {
    int group;
    const char* rate;
    bool refused;
  } cases[] = {{1, "0", true},  {1, "", true},   {1, "0.00", false}, {1, " ", false},
               {1, "2", false}, {2, "0", false}, {0, "", false}};
  for (const auto& c : cases)
    EXPECT_EQ(references::fixedRateWithoutRate(c.group, QString::fromLatin1(c.rate)), c.refused)
        << c.group << " '" << c.rate << "'";
}

// A batch is found when one row's whole value equals the typed text: B1 is not found in a list
// holding just B10, and "B1 " with its trailing space is not B1. The value ending in a quote and a
// comma would trip a search through a joined text of all batches. The last argument decides
// whether case counts.
TEST(ReferenceCallRules, ATypedBatchIsMatchedWhole) {
  const struct {
    std::vector<const char*> batches;
    const char* typed;
    Qt::CaseSensitivity cs;
    bool found;
  } cases[] = {
      {{"B1", "B10"}, "B1", Qt::CaseSensitive, true},  {{"B1", "B10"}, "B10", Qt::CaseSensitive, true},
      {{"B10"}, "B1", Qt::CaseSensitive, false},       {{"B1", "B10"}, "B", Qt::CaseSensitive, false},
      {{"B1", "B10"}, "b1", Qt::CaseSensitive, false}, {{"B1", "B10"}, "b1", Qt::CaseInsensitive, true},
      {{"B1"}, "B1 ", Qt::CaseSensitive, false},       {{"B1',"}, "B1", Qt::CaseInsensitive, false},
      {{}, "B1", Qt::CaseInsensitive, false},          {{"Lot-7"}, "LOT-7", Qt::CaseInsensitive, true},
  };
  for (const auto& c : cases) {
    std::vector<Row> rows;
    for (const char* b : c.batches) rows.push_back({{QStringLiteral("批号"), QString::fromUtf8(b)}});
    db::Recordset rs(hostapi::hostHelper().DomToRecordset(listOf({QStringLiteral("批号")}, rows).document()));
    // With no batches the recordset is at its end from the start and has no last row to move to,
    // hence the check.
    if (!rs.Eof()) rs.MoveLast();  // read from the first whatever the position
    EXPECT_EQ(references::holdsBatch(rs, QString::fromLatin1(c.typed), c.cs), c.found) << c.typed;
  }
}

// The item goes in front when the note holds anything besides spaces, and the note's own leading
// space is kept, so " 短缺" becomes "I1 短缺". Empty and blank notes come back unchanged, which
// matters because a call that gets no note from the service leaves a single space.
TEST(ReferenceCallRules, ANoteThatSaysSomethingTakesTheItemInFront) {
  const struct {
    const char* note;
    const char* expected;
  } cases[] = {{"短缺2", "I1短缺2"}, {" 短缺", "I1 短缺"}, {" ", " "}, {"   ", "   "}, {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(references::noteWithItem(QStringLiteral("I1"), QString::fromUtf8(c.note)), QString::fromUtf8(c.expected));
}

// ---- the call under each list's rules ---------------------------------------------

struct CallScript : ItemSwitches {
  std::optional<std::vector<Row>> rows;  // nullopt: the service chose nothing
  // The item loader and the service write into this one list, so it also proves the order of their
  // calls: the load of the item comes before the question to the service.
  QStringList log;
};
// The fakes are built by class factories that take no arguments, so they reach the running test's
// script through this pointer. They use it without a null check; it is valid between SetUp and
// TearDown.
CallScript* g_callScript = nullptr;

class CallFakeService final : public hostapi::StockReferService {
 public:
  void setLogin(std::shared_ptr<hostapi::VelaLogin>) override {}
  // Writes a note of its own besides logging the line. The typed batch test relies on the text
  // "short" to see whether the item was put in front of it.
  void AutoRefer(std::shared_ptr<hostapi::VelaLogin>, const hostapi::ReferLine& l, QString& note) override {
    g_callScript->log << describe(l);
    note = QStringLiteral("short");
  }
  // Logs in the same form as AutoRefer but leaves no note, so the note is what tells the two apart
  // in a test.
  void ShowRefer(std::shared_ptr<hostapi::VelaLogin>, const hostapi::ReferLine& l) override {
    g_callScript->log << describe(l);
  }
  // Null stands for a reference in which nothing was chosen, which is a different answer from a
  // recordset without rows. A test gets the first by leaving rows unset and the second by setting
  // an empty vector.
  std::shared_ptr<db::Recordset> GetReferRows() override {
    if (!g_callScript->rows) return nullptr;
    const QStringList fields{QStringLiteral("批号"), QStringLiteral("出库数量"), QStringLiteral("出库件数")};
    return std::make_shared<db::Recordset>(
        hostapi::hostHelper().DomToRecordset(listOf(fields, *g_callScript->rows).document()));
  }
  // The suffix makes it visible in the logged condition that the call passed it through the
  // service for a run; without a run the condition is logged as the voucher component built it.
  QString AdjustBatchWhere(const QString& where) override { return where + QStringLiteral(" +run"); }
  QString AdjustInVouchWhere(const QString& where) override { return where + QStringLiteral(" +run"); }
  void SetBatchRun(std::shared_ptr<hostapi::VelaLogin>, bool) override {}
  void SetInVouchRun(std::shared_ptr<hostapi::VelaLogin>, bool) override {}
  // Logs the batch and the demand the stock is looked up under. The returned id is a fixed 5, and
  // the two recording methods below ignore the id they get, so the tests check the lookup and the
  // quantity but not the id between them.
  long FindDemandStockId(std::shared_ptr<hostapi::VelaLogin>, const QString&, const QString&, const QStringList&,
                         const QString& batch, int soType, const QString& soDid) override {
    g_callScript->log << QStringLiteral("key %1 %2 %3").arg(batch).arg(soType).arg(soDid);
    return 5;
  }
  // Batch and inbound takes are logged with the same words, so the log shows how much was taken
  // but not which of the two methods was called.
  void RecordBatchQuantity(std::shared_ptr<hostapi::VelaLogin>, double q, double, long) override {
    g_callScript->log << QStringLiteral("took %1").arg(q);
  }
  void RecordInVouchQuantity(std::shared_ptr<hostapi::VelaLogin>, double q, double, long) override {
    g_callScript->log << QStringLiteral("took %1").arg(q);
  }

 private:
  // Spells out every field the expectations look at, so one text comparison covers the whole
  // question. The demand id and the condition are filled in by a single arg call, which keeps a
  // percent sign in the id from being read as a placeholder for the condition.
  static QString describe(const hostapi::ReferLine& l) {
    return QStringLiteral("kind %1 q %2 n %3 ret %4 flag %5 type '%6' so %7 %8 [%9]")
        .arg(l.referKind)
        .arg(l.quantity)
        .arg(l.pieces)
        .arg(l.returning)
        .arg(l.flag)
        .arg(l.vouchType)
        .arg(l.soType)
        .arg(l.soDid, l.where);
  }
};

// The fakes are registered under the host's own class names, so the code under test creates them
// the way it creates the real services.
const QString kService = QString::fromUtf16(hostapi::kStockReferServiceClassName);
const QString kLoader = QString::fromUtf16(hostapi::kInventoryPstClassName);

class ReferenceCallTest : public ::testing::Test {
 protected:
  void SetUp() override { g_callScript = &script_; }
  void TearDown() override { g_callScript = nullptr; }
  // The fakes in place of the host's reference service and item loader.
  const com::ScopedClass service_{kService, [] { return std::make_shared<CallFakeService>(); }};
  // The factory reads the pointer when a loader is created, not when the fixture is built, since
  // at that time it is still null. The script serves as the item switches through its base class,
  // so changing it in a test changes the next item loaded.
  const com::ScopedClass loader_{kLoader,
                                 [] { return std::make_shared<FakeItemLoader>(g_callScript, &g_callScript->log); }};
  // A call on a line of item I1 in W1, quantity "1,200", in `mode`.
  references::CallSite site(int mode, bool returning = false, const char* soType = "3") {
    references::CallSite s;
    s.mode = mode;
    s.returnTicked = [returning] { return returning; };
    // The three possible demand keys differ (D9, A7, M8), so the log shows which one a list's
    // rules picked. The commas in the quantity and the pieces are dropped as grouping marks:
    // "1,200" is asked as 1200 and "1,2" as 12.
    s.cell = cellsOf({{"cWhCode", "W1"},
                      {"cInvCode", "I1"},
                      {"iSoType", QString::fromLatin1(soType)},
                      {"isodid", "D9"},
                      {"allocateid", "A7"},
                      {"MOMaterialsID", "M8"},
                      {"iquantity", "1,200"},
                      {"inum", "1,2"},
                      {"iinvexchrate", "100"},
                      {"cbatch", "LB"},
                      {"cvmivencode", "V1"}});
    s.voucher = voucher_;
    s.batchTables = &references::batchReferenceTables();
    s.inVouchTables = &references::inVouchReferenceTables();
    // Ignores the row number and builds a new one-line document on each call, with batch LB and no
    // quantity filled in.
    s.currentLine = [](int) {
      return listOf({QStringLiteral("cbatch"), QStringLiteral("iquantity")},
                    {{{QStringLiteral("cbatch"), QStringLiteral("LB")}}})
          .document();
    };
    return s;
  }
  CallScript script_;
  std::shared_ptr<hostapi::VoucherCO> voucher_ = std::make_shared<FakeVoucherCO>();
};

// The result list asks with the voucher type and the order line's demand, the splitter with an
// empty type and the row's own 3 D9. In mode 2 the order line has no demand, so the result list
// asks with type 0 and an empty id, which leaves two spaces before V1. A batch reference leaves
// the batch out of its condition, while an inbound reference carries LB.
TEST_F(ReferenceCallTest, EachListsRulesShapeWhatTheServiceIsAsked) {
  const struct {
    const char* name;
    references::CallRules rules;
    int mode;
    bool returning;
    const char* column;
    bool batchManaged;
    QStringList log;
  } cases[] = {
      {"result batch",
       references::resultListRules(),
       2,
       false,
       "CBATCH",
       true,
       {"load I1", "kind 0 q 1200 n 12 ret 0 flag 1 type '12' so 0  [batch W1 I1 [] 0  V1]"}},
      {"split batch keeps the row's demand",
       references::splitListRules(),
       2,
       false,
       "cBatch",
       true,
       {"load I1", "kind 0 q 1200 n 12 ret 0 flag 1 type '' so 3 D9 [batch W1 I1 [] 3 D9 V1]"}},
      {"result batch leaves an item without batches",
       references::resultListRules(),
       0,
       false,
       "cbatch",
       false,
       {"load I1"}},
      {"split batch refers it all the same",
       references::splitListRules(),
       0,
       false,
       "cbatch",
       false,
       {"load I1", "kind 0 q 1200 n 12 ret 0 flag 1 type '' so 3 D9 [batch W1 I1 [] 3 D9 V1]"}},
      {"result inbound of an issue",
       references::resultListRules(),
       1,
       false,
       "cinvouchcode",
       true,
       {"load I1", "kind 1 q 1200 n 12 ret 0 flag 1 type '11' so 8 M8 [inbound W1 I1 issue 1 [LB] 8 M8 V1]"}},
      {"split inbound of a return",
       references::splitListRules(),
       0,
       true,
       "cinvouchcode",
       true,
       {"load I1", "kind 2 q 1200 n 12 ret 1 flag 1 type '' so 3 D9 [inbound W1 I1 issue 0 [LB] 3 D9 V1]"}},
      {"a transfer never returns",
       references::splitListRules(),
       3,
       true,
       "cinvouchcode",
       true,
       {"load I1", "kind 1 q 1200 n 12 ret 0 flag 1 type '' so 3 D9 [inbound W1 I1 issue 1 [LB] 3 D9 V1]"}},
      {"another column", references::resultListRules(), 0, false, "cinvname", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is overwritten in place, so the pointer the fakes use stays valid while the log,
    // the rows and the switches start afresh for each case.
    script_ = CallScript{};
    script_.batchManaged = c.batchManaged;
    QString note;
    references::CallSite s = site(c.mode, c.returning);
    // The ticked cases read a line without the order line's keys and without a rate, and with a
    // quantity that has no comma; it must still be asked as 1200.
    if (c.returning)
      s.cell = cellsOf({{"cWhCode", "W1"},
                        {"cInvCode", "I1"},
                        {"iSoType", "3"},
                        {"isodid", "D9"},
                        {"iquantity", "1200"},
                        {"inum", "1,2"},
                        {"cbatch", "LB"},
                        {"cvmivencode", "V1"}});
    references::ReferenceCall call(c.rules, s, note);
    xml::DomDocument list = s.currentLine(1);
    EXPECT_EQ(call.refer(QString::fromLatin1(c.column), false, false, 1, list), QString());
    EXPECT_EQ(script_.log, c.log);
    // The note went in null, and even the column that asks nothing brings back one space, so the
    // space comes from the call and not from the service.
    EXPECT_EQ(note, QStringLiteral(" "));
  }
}

TEST_F(ReferenceCallTest, RefusalsComeBackAsTextsAndNothingIsAsked) {
  const struct {
    const char* name;
    int groupType;
    const char* warehouse;
    const char* column;
    QString refusal;
  } cases[] = {
      {"blank warehouse, batch", 0, "", "cbatch", QStringLiteral("仓库和存货不能为空！")},
      {"blank warehouse, inbound", 0, "", "cinvouchcode", QStringLiteral("仓库和存货不能为空！")},
      {"fixed rate without rate, batch", 1, "W1", "cbatch", QStringLiteral("固定换算率存货，换算率不可以为空！")},
      {"fixed rate without rate, inbound", 1, "W1", "cinvouchcode",
       QStringLiteral("固定换算率存货，换算率不可以为空！")},
  };
  // Both lists must refuse alike, so every case runs under both sets of rules.
  for (const references::CallRules& rules : {references::resultListRules(), references::splitListRules()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      script_ = CallScript{};
      script_.groupType = c.groupType;
      // A batch is on offer, so a call that failed to refuse would have something to write into
      // the list, and the comparison of the list's XML would notice.
      script_.rows = std::vector<Row>{{{QStringLiteral("批号"), QStringLiteral("B1")}}};
      references::CallSite s = site(0);
      // The rate is "0" in all cases, but the group is 0 for the blank warehouse, so only the
      // warehouse can cause that refusal. The demand type is a plain "0" because the splitter's
      // rules throw on an empty one.
      s.cell = cellsOf(
          {{"cWhCode", QString::fromLatin1(c.warehouse)}, {"cInvCode", "I1"}, {"iSoType", "0"}, {"iinvexchrate", "0"}});
      QString note;
      references::ReferenceCall call(rules, s, note);
      xml::DomDocument list = s.currentLine(1);
      const QString before = list.xml();
      EXPECT_EQ(call.refer(QString::fromLatin1(c.column), true, false, 1, list), c.refusal);
      EXPECT_EQ(list.xml(), before);
      // Loading the item may be logged before a refusal. The word "kind" opens each question to
      // the service, so its absence shows that none was asked.
      EXPECT_FALSE(script_.log.join(QLatin1Char('|')).contains(QStringLiteral("kind")));
    }
  }
}

// The result list puts the typed text into the condition, ignores case and writes the chosen rows
// into the line. The splitter asks for all batches with an empty one in the condition, then
// compares exactly and leaves the line alone. Both ask under the order line's demand 7 A7,
// although the splitter's plain reference uses the row's 3 D9.
TEST_F(ReferenceCallTest, TheTypedBatchCheckByEachListsRules) {
  const struct {
    const char* name;
    references::CallRules rules;
    const char* typed;
    QString refusal;
    const char* asked;
    bool written;
  } cases[] = {
      {"result, any case, applied", references::resultListRules(), "b1", QString(),
       "kind 0 q 1200 n 12 ret 0 flag 0 type '11' so 7 A7 [batch W1 I1 [b1] 7 A7 V1]", true},
      {"split, exact", references::splitListRules(), "B1", QString(),
       "kind 0 q 1200 n 12 ret 0 flag 1 type '' so 7 A7 [batch W1 I1 [] 7 A7 V1]", false},
      {"split, case counts", references::splitListRules(), "b1", QStringLiteral("录入的批号不存在，请重新录入！"),
       "kind 0 q 1200 n 12 ret 0 flag 1 type '' so 7 A7 [batch W1 I1 [] 7 A7 V1]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = CallScript{};
    // B10 comes first, so finding B1 means passing a row that merely begins with the same text.
    script_.rows =
        std::vector<Row>{{{QStringLiteral("批号"), QStringLiteral("B10")}, {QStringLiteral("出库数量"), "3"}},
                         {{QStringLiteral("批号"), QStringLiteral("B1")}, {QStringLiteral("出库数量"), "4"}}};
    references::CallSite s = site(0);
    QString note;
    references::ReferenceCall call(c.rules, s, note);
    xml::DomDocument list = s.currentLine(1);
    EXPECT_EQ(call.checkTypedBatch(QStringLiteral("cBatch"), true, false, QString::fromLatin1(c.typed), 1, list),
              c.refusal);
    // Stops the test before the second entry is read from a log that is too short; the two entries
    // are the load and the question.
    ASSERT_EQ(script_.log.size(), 2);
    EXPECT_EQ(script_.log[1], QString::fromLatin1(c.asked));
    // Applied: the line became the two chosen rows.
    EXPECT_EQ(listdoc::ListDoc(list).rowCount(), c.written ? 2 : 1);
    // The service's note takes the item only when the batch is taken.
    EXPECT_EQ(note, c.refusal.isEmpty() ? QStringLiteral("I1short") : QStringLiteral("short"));
  }
  // Without any rows the refusal says there is no batch stock, a different text from the one for a
  // batch that is absent from the rows offered.
  script_ = CallScript{};
  references::CallSite s = site(0);
  QString note;
  references::ReferenceCall call(references::splitListRules(), s, note);
  xml::DomDocument list = s.currentLine(1);
  EXPECT_EQ(call.checkTypedBatch(QStringLiteral("cbatch"), true, false, QStringLiteral("B1"), 1, list),
            QStringLiteral("没有对应的批次结存信息！"));
}

// The reference's own refusals come in the clerk's language.
TEST_F(ReferenceCallTest, ItsRefusalsComeInTheClerksLanguage) {
  struct Texts {
    const char* language;
    const char16_t* fixedRate;
    const char16_t* noSuchBatch;
    const char16_t* noBatchStock;
  };
  const Texts languages[] = {
      {"zh-tw", u"固定換算率存貨，換算率不可以為空！", u"錄入的批號不存在，請重新錄入！", u"沒有對應的批次結存資訊！"},
      {"en-us", u"An item with a fixed conversion rate needs its rate!",
       u"The batch number entered does not exist; please enter it again!", u"There is no batch stock for this line!"},
  };
  // What one call of `rules` on line 1 of `s`, made by `ask`, answers.
  using Ask = std::function<QString(references::ReferenceCall&, xml::DomDocument&)>;
  // Takes the site by value and keeps the note and the list local, so the answers in each language
  // do not depend on one another.
  const auto answerOf = [](const references::CallRules& rules, references::CallSite s, const Ask& ask) {
    QString note;
    references::ReferenceCall call(rules, s, note);
    xml::DomDocument list = s.currentLine(1);
    return ask(call, list);
  };
  const auto typedBatch = [](const char* typed) -> Ask {
    return [typed](references::ReferenceCall& call, xml::DomDocument& list) {
      return call.checkTypedBatch(QStringLiteral("cBatch"), true, false, QString::fromLatin1(typed), 1, list);
    };
  };
  testsupport::ClerkLanguage language;
  for (const Texts& t : languages) {
    SCOPED_TRACE(t.language);
    language.set(t.language);
    script_ = CallScript{};
    script_.groupType = 1;
    references::CallSite withoutRate = site(0);
    withoutRate.cell = cellsOf({{"cWhCode", "W1"}, {"cInvCode", "I1"}, {"iSoType", "0"}, {"iinvexchrate", "0"}});
    EXPECT_EQ(answerOf(references::resultListRules(), withoutRate,
                       [](references::ReferenceCall& call, xml::DomDocument& list) {
                         return call.refer(QStringLiteral("cbatch"), true, false, 1, list);
                       }),
              QString::fromUtf16(t.fixedRate));
    // Starting afresh also puts the group back to 0, so the fixed rate no longer plays a part in
    // the next two answers.
    script_ = CallScript{};
    script_.rows =
        std::vector<Row>{{{QStringLiteral("批号"), QStringLiteral("B1")}, {QStringLiteral("出库数量"), "4"}}};
    // B1 is on offer and the splitter counts case, so the typed b1 is refused as unknown.
    EXPECT_EQ(answerOf(references::splitListRules(), site(0), typedBatch("b1")), QString::fromUtf16(t.noSuchBatch));
    script_ = CallScript{};
    EXPECT_EQ(answerOf(references::splitListRules(), site(0), typedBatch("B1")), QString::fromUtf16(t.noBatchStock));
  }
}

// In a run each new line is looked up and recorded straight after, before the next one: B1 with 4,
// then B2 with 6. The lookup must use the demand of the reference itself, 8 M8 for the result list
// in mode 1 and 3 D9 for the splitter.
TEST_F(ReferenceCallTest, ARunRecordsEachNewLinesTakeUnderTheDemandReferredWith) {
  script_.rows = std::vector<Row>{{{QStringLiteral("批号"), QStringLiteral("B1")}, {QStringLiteral("出库数量"), "4"}},
                                  {{QStringLiteral("批号"), QStringLiteral("B2")}, {QStringLiteral("出库数量"), "6"}}};
  for (const references::CallRules& rules : {references::resultListRules(), references::splitListRules()}) {
    // Clears just the log, since the rows set above the loop serve both lists.
    script_.log.clear();
    references::CallSite s = site(1);
    QString note;
    references::ReferenceCall call(rules, s, note);
    xml::DomDocument list = s.currentLine(1);
    call.refer(QStringLiteral("cbatch"), true, true, 1, list);
    const QString demand = rules.orderDemandInReferences ? QStringLiteral("8 M8") : QStringLiteral("3 D9");
    // Uses value, which gives an empty text for a missing entry, so a short log fails the check
    // instead of reading out of range.
    EXPECT_TRUE(script_.log.value(1).endsWith(QStringLiteral(" V1 +run]"))) << script_.log.value(1).toStdString();
    EXPECT_EQ(script_.log.mid(2), (QStringList{"key B1 " + demand, "took 4", "key B2 " + demand, "took 6"}));
  }
}

// The type is read while the call is being constructed, so an empty or non-numeric text throws
// before anything is asked. The result list takes its demand from the order line and is built
// without complaint on the same site.
TEST_F(ReferenceCallTest, TheSplittersDemandTypeIsReadStrictly) {
  for (const char* soType : {"", "x"}) {
    QString note;
    EXPECT_THROW(references::ReferenceCall(references::splitListRules(), site(0, false, soType), note), values::Error)
        << soType;
    EXPECT_NO_THROW(references::ReferenceCall(references::resultListRules(), site(0, false, soType), note)) << soType;
  }
}

}  // namespace
}  // namespace issuedesktest
