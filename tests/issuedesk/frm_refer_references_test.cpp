// The refer form's batch and inbound-voucher references on the demo account,
// with the host's stock reference service, item loader and voucher
// component replaced by fakes that record what they are asked and answer
// what each test scripts. The result list holds lines the test loads; the
// line referred is made current as the callers make it.

#include "frm_refer_lists_support.h"
#include "refer_lists_support.h"
#include "reference_fakes.h"

#include "host/services/core/host_helper_service.h"
#include "hostapi/stock_refer.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "platform/values/values.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <optional>

namespace issuedesktest {
namespace {

using Cells = std::vector<xml::Attribute>;

// What the fakes answer, and what they were asked, one line per call.
struct Script : ItemSwitches {
  // Left at nullopt, AutoRefer does not touch the caller's note, so what the test then reads is
  // the form's own starting value, one blank.
  std::optional<QString> note;           // AutoRefer leaves it in the note
  // No value and an empty vector are two different answers: nullopt makes GetReferRows return a
  // null recordset, an empty vector an open recordset without rows. The typed batch tests expect a
  // different message for each.
  std::optional<std::vector<Row>> rows;  // the chosen rows; nullopt: none (cancelled)
  QStringList log;
};
// Points at the running test's script from SetUp to TearDown. Tests may assign a new Script to the
// fixture's member in mid-test, because the address stays the same for the service and for a
// loader already made.
Script* g_script = nullptr;

// The columns of the recordset that GetReferRows hands back. A row built by chosen() must use
// these same names.
const QStringList kReferChosenFields{"批号", "出库数量", "出库件数", "退回数量", "退回件数", "入库单号", "cvouchtype"};

// Holds no state of its own: its answers and its record both live in g_script, so it makes no
// difference how many instances the form creates or when.
class FakeService final : public hostapi::StockReferService {
 public:
  void setLogin(std::shared_ptr<hostapi::VelaLogin>) override {}
  void AutoRefer(std::shared_ptr<hostapi::VelaLogin>, const hostapi::ReferLine& line, QString& note) override {
    g_script->log << QStringLiteral("auto ") + describe(line);
    if (g_script->note) note = *g_script->note;
  }
  // Has no note to fill, unlike AutoRefer, which is why a reference run with autoRefer false is
  // expected to come back with the blank note.
  void ShowRefer(std::shared_ptr<hostapi::VelaLogin>, const hostapi::ReferLine& line) override {
    g_script->log << QStringLiteral("show ") + describe(line);
  }
  // Builds a new recordset on each call, so a caller that moves through the rows or changes them
  // does not affect the next call.
  std::shared_ptr<db::Recordset> GetReferRows() override {
    if (!g_script->rows) return nullptr;
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(listOf(kReferChosenFields, *g_script->rows).document());
    return rs;
  }
  // The two adjusters append different tails, so the condition logged later shows which of them
  // ran, or that neither did.
  QString AdjustBatchWhere(const QString& where) override { return where + QStringLiteral(" +batch run"); }
  QString AdjustInVouchWhere(const QString& where) override { return where + QStringLiteral(" +inbound run"); }
  // The run switches write nothing to the log, so tests that compare the whole log or its size are
  // not affected by them.
  void SetBatchRun(std::shared_ptr<hostapi::VelaLogin>, bool) override {}
  void SetInVouchRun(std::shared_ptr<hostapi::VelaLogin>, bool) override {}
  long FindDemandStockId(std::shared_ptr<hostapi::VelaLogin>, const QString& warehouse, const QString& item,
                         const QStringList& free, const QString& batch, int soType, const QString& soDid) override {
    g_script->log
        << QStringLiteral("key %1 %2 %3 %4 %5 %6").arg(warehouse, item, free.value(0), batch).arg(soType).arg(soDid);
    // A fixed key. Seeing 42 again at the end of a "qty" entry shows that the key found here was
    // handed on to the recording call.
    return 42;
  }
  void RecordBatchQuantity(std::shared_ptr<hostapi::VelaLogin>, double quantity, double pieces, long key) override {
    g_script->log << QStringLiteral("batch qty %1 %2 %3").arg(quantity).arg(pieces).arg(key);
  }
  void RecordInVouchQuantity(std::shared_ptr<hostapi::VelaLogin>, double quantity, double pieces, long key) override {
    g_script->log << QStringLiteral("inbound qty %1 %2 %3").arg(quantity).arg(pieces).arg(key);
  }

 private:
  // Puts a whole request on one line so that a test can compare it as text. An empty soDid leaves
  // two blanks before "where". The last three texts go in through one arg call, so a percent sign
  // inside the condition is not taken for a placeholder.
  static QString describe(const hostapi::ReferLine& l) {
    return QStringLiteral("kind %1 q %2 n %3 r %4 ret %5 flag %6 type %7 so %8 %9 where [%10] free1 %11")
        .arg(l.referKind)
        .arg(l.quantity)
        .arg(l.pieces)
        .arg(l.rate)
        .arg(l.returning)
        .arg(l.flag)
        .arg(l.vouchType)
        .arg(l.soType)
        .arg(l.soDid, l.where, l.free.value(0));
  }
};

// A helper whose text of the blank-key message is scripted.
class BlankKeyText final : public host::HostHelperService {
 public:
  explicit BlankKeyText(QString text) : text_(std::move(text)) {}
  // Gives the same text whichever key is asked for, so a test can recognise its own words in the
  // error.
  QString GetUserText(const QString&) const override { return text_; }

 private:
  QString text_;
};

const QString kServiceClass = QString::fromUtf16(hostapi::kStockReferServiceClassName);
const QString kLoaderClass = QString::fromUtf16(hostapi::kInventoryPstClassName);

// Runs the form's references against the fakes. The two ScopedClass members register the factories
// before SetUp, load() prepares the form and its lines, refer() or referBatch() runs one
// reference, and the test then checks the returned document and the shared log.
class ReferenceTest : public ReferFormListsTest {
 protected:
  void SetUp() override {
    ReferFormListsTest::SetUp();
    g_script = &script;
  }
  void TearDown() override {
    // After this no fake that logs or reads the script may be called, since they use g_script
    // without a null check.
    g_script = nullptr;
    ReferFormListsTest::TearDown();
  }
  // The fakes in place of the host's reference service and item loader.
  const com::ScopedClass service_{kServiceClass, [] { return std::make_shared<FakeService>(); }};
  // The loader writes to the same log as the service, so the order of entries proves whether the
  // item was loaded before the service was asked.
  const com::ScopedClass loader_{kLoaderClass,
                                 [] { return std::make_shared<FakeItemLoader>(g_script, &g_script->log); }};
  hostapi::VouchList& result() { return grid().ResultList(); }

  // Opens mode `mode` with `lines` in its result list and the voucher fake in the session.
  // With `returning` the return box is ticked first (before any line, so
  // that ticking it asks nothing).
  void load(int mode, const std::vector<Cells>& lines, bool returning = false) {
    // A failed ASSERT here leaves only load(), not the test that called it.
    ASSERT_NE(open(mode), nullptr);
    session().g_oVoucherCO = std::make_shared<FakeVoucherCO>();
    if (returning) {
      tickBox(4, true);
      // Makes sure that box 4 really is the one read as "tl"; otherwise a return test would
      // quietly run as an issue.
      ASSERT_NE(grid().GetCheckValue(QStringLiteral("tl")), 0);
    }
    loadResultLines(lines);
  }
  // A line of item `item` in warehouse `warehouse`, with a rate and the keys of its demand.
  static Cells line(const char* item, const char* warehouse = "W1", const char* rate = "2") {
    // The values are picked to be told apart. "1,000.5" and "1,2" must be read as 1000.5 and 12,
    // which shows that separators are dropped. D9, A1 and M1 show which demand key was used. "LB"
    // is the batch before any reference, and cmocode repeats the item so that a line can be
    // followed after it is split or moved.
    return {{"cinvcode", item},   {"cwhcode", warehouse},  {"iinvexchrate", rate}, {"iquantity", "1,000.5"},
            {"inum", "1,2"},      {"cfree1", "red"},       {"isotype", "3"},       {"isodid", "D9"},
            {"allocateid", "A1"}, {"momaterialsid", "M1"}, {"cvmivencode", "V1"},  {"cbatch", "LB"},
            {"cmocode", item}};
  }
  struct Answer {
    QString sErr, sNote;
    // Goes in as the list's present document and comes back with the outcome; the tests read the
    // result from here through lines().
    xml::DomDocument dom;
  };
  // The reference of result row `row`, made current first, as the callers do.
  Answer refer(const char* column, int row, bool autoRefer = true, bool recordQty = false) {
    Answer a;
    grid().setNowResultRow(row);
    a.dom = grid().GetResultDom(false);
    form_->Refrence(autoRefer, QString::fromLatin1(column), recordQty, QString(), a.sErr, a.sNote, row, a.dom);
    return a;
  }
  // The typed path, with autoRefer on and no recording of quantities. The typed text is passed
  // apart from the line, whose cell still holds the old batch.
  Answer referBatch(const QString& typed, int row, const char* column = "cbatch") {
    Answer a;
    grid().setNowResultRow(row);
    a.dom = grid().GetResultDom(false);
    form_->RefrenceBatch(true, QString::fromLatin1(column), false, typed, a.sErr, a.sNote, row, a.dom);
    return a;
  }
  // A cell the line does not have is listed as "<null>", as for cinvouchcode on lines that no
  // reference has filled.
  static QStringList lines(const Answer& a, const char* column) {
    return columnOf(listdoc::ListDoc(a.dom), QString::fromLatin1(column));
  }

  Script script;
};

// One stock row as the service would offer it. The issue and return columns hold different values,
// 1 piece against -1 for instance, so taking the wrong pair shows up. The inbound number follows
// from the batch: B1 gives IN-B1.
Row chosen(const char* batch, const char* quantity) {
  return {{"批号", batch},     {"出库数量", quantity}, {"出库件数", "1"},
          {"退回数量", "-2"},  {"退回件数", "-1"},     {"入库单号", QStringLiteral("IN-%1").arg(QLatin1String(batch))},
          {"cvouchtype", "01"}};
}

// ---- the cell accessors ---------------------------------------------------------

TEST_F(ReferenceTest, ResultCellsAreFoundWithoutRegardToCase) {
  load(0, {line("I1"), line("I2")});
  grid().setNowResultRow(2);
  EXPECT_EQ(form_->GetResultCell(QStringLiteral("CINVCODE")), "I2");
  EXPECT_EQ(form_->GetResultCell(QStringLiteral("cFree1")), "red");
  // A column the list lacks reads as empty text and is not an error.
  EXPECT_EQ(form_->GetResultCell(QStringLiteral("no such column")), "");
  form_->SetResultGridCell(QStringLiteral("cBatch"), QStringLiteral("NEW"));
  // Only the current line, row 2, may change.
  EXPECT_EQ(gridColumn(result(), QStringLiteral("cbatch")), (QStringList{"LB", "NEW"}));
}

// ---- which reference runs --------------------------------------------------------

TEST_F(ReferenceTest, AnotherColumnDoesNothingAndTheNoteIsOneBlank) {
  load(0, {line("I1")});
  // A row is scripted although none should be fetched: if the reference ran after all, the
  // document would no longer equal its earlier text.
  script.rows = std::vector<Row>{chosen("B1", "4")};
  const QString before = grid().GetResultDom(false).xml();
  const Answer a = refer("cinvname", 1);
  EXPECT_EQ(a.sErr, "");
  EXPECT_EQ(a.sNote, " ");
  EXPECT_EQ(a.dom.xml(), before);
  EXPECT_TRUE(script.log.isEmpty()) << script.log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferenceTest, TheBatchReferenceReadsTheLineAndAppliesTheChosenRow) {
  load(2, {line("I1"), line("I2")});
  script.rows = std::vector<Row>{chosen("B1", "4")};
  const Answer a = refer("CBATCH", 2);
  EXPECT_EQ(a.sErr, "");
  EXPECT_EQ(script.log, (QStringList{"load I2",
                                     "auto kind 0 q 1000.5 n 12 r 2 ret 0 flag 1 type 12 so 0  where "
                                     "[batch W1 I2 [] 0  V1] free1 red"}));
  EXPECT_EQ(lines(a, "cbatch"), (QStringList{"LB", "B1"}));
  EXPECT_EQ(lines(a, "iquantity"), (QStringList{"1,000.5", "4"}));
}

// With per-demand tracking on, type and id come from the line's isotype and isodid (3 D9) in all
// four modes. Without it the mode decides: 0 gives 7 with allocateid, 1 gives 8 with
// momaterialsid, 2 and 3 give 0 with no id.
TEST_F(ReferenceTest, TheDemandRuleFollowsModeAndThePerDemandFlag) {
  const struct {
    int mode;
    bool tracked;
    const char* demand;  // "type id" handed to the condition and the service
  } cases[] = {{0, false, "7 A1"}, {1, false, "8 M1"}, {2, false, "0 "},  {3, false, "0 "},
               {0, true, "3 D9"},  {1, true, "3 D9"},  {2, true, "3 D9"}, {3, true, "3 D9"}};
  for (const auto& c : cases) {
    load(c.mode, {line("I1")});
    // Resets the switches and the log after the load, so the log holds only the entries of the one
    // reference below.
    script = Script{};
    script.demandTracked = c.tracked;
    refer("cBatch", 1);
    ASSERT_EQ(script.log.size(), 2) << c.mode;
    EXPECT_TRUE(script.log[1].contains(QStringLiteral("so %1 where").arg(QLatin1String(c.demand))))
        << c.mode << " " << c.tracked << ": " << script.log[1].toStdString();
    // The condition and the request must name the same demand, so the pair is looked for in both
    // places.
    EXPECT_TRUE(script.log[1].contains(QStringLiteral("[batch W1 I1 [] %1 V1]").arg(QLatin1String(c.demand))))
        << script.log[1].toStdString();
  }
}

// ---- refusals and their order -----------------------------------------------------

TEST_F(ReferenceTest, AnItemWithoutBatchesIsLeftAloneEvenWithABlankWarehouse) {
  // The warehouse is blank as well, which would be refused for a batch item. No error here means
  // the batch switch is looked at before the key.
  load(0, {line("I1", "")});
  script.batchManaged = false;
  script.rows = std::vector<Row>{chosen("B1", "4")};
  const Answer a = refer("cBatch", 1);
  EXPECT_EQ(a.sErr, "");
  EXPECT_EQ(script.log, QStringList{"load I1"});
  EXPECT_EQ(lines(a, "cbatch"), QStringList{"LB"});
}

// The order of checks differs by column. For an inbound voucher the blank key is refused first and
// the log stays empty. For a batch the item is loaded first, because an item without batches has
// to be let through, and only then is the key checked.
TEST_F(ReferenceTest, ABlankKeyIsRefusedBeforeTheItemLoadOnlyForInboundVouchers) {
  BlankKeyText text{QStringLiteral("仓库存货不能为空")};
  host::ScopedHostHelper helper(text);
  load(0, {line("I1", "")});
  script.outTracksIn = false;  // refused all the same: the key comes first
  Answer a = refer("cinvouchcode", 1);
  EXPECT_EQ(a.sErr, "仓库存货不能为空");
  EXPECT_TRUE(script.log.isEmpty());
  a = refer("cBatch", 1);
  EXPECT_EQ(a.sErr, "仓库存货不能为空");
  EXPECT_EQ(script.log, QStringList{"load I1"});
  a = referBatch(QStringLiteral("B1"), 1);
  EXPECT_EQ(a.sErr, "仓库存货不能为空");
}

// The error must not be empty even if the helper has no text for it, since the caller tells a
// refusal from success by sErr. Here the item is blank, not the warehouse.
TEST_F(ReferenceTest, ABlankKeyStopsTheReferenceEvenWithoutAText) {
  BlankKeyText empty{QString()};
  host::ScopedHostHelper helper(empty);
  load(0, {line("", "W1")});
  script.rows = std::vector<Row>{chosen("B1", "4")};
  for (const char* column : {"cBatch", "cinvouchcode"}) {
    script.log.clear();
    const Answer a = refer(column, 1);
    EXPECT_FALSE(a.sErr.isEmpty()) << column;
    // The batch column may already have loaded the item by now, so only the request to the service
    // is ruled out, not every entry.
    EXPECT_FALSE(script.log.join(QString()).contains(QStringLiteral("auto"))) << column;
    EXPECT_EQ(lines(a, "cbatch"), QStringList{"LB"}) << column;
  }
}

// Only group type 1 needs a rate, and the check compares text, not numbers: "0" and "" are refused
// while "0.00" goes through. Group types 2 and 0 pass even with "0" or an empty rate.
TEST_F(ReferenceTest, AFixedRateItemRefusesOnlyTheTextsZeroAndEmpty) {
  const struct {
    int group;
    const char* rate;
    bool refused;
  } cases[] = {{1, "0", true}, {1, "", true}, {1, "0.00", false}, {1, "2", false}, {2, "0", false}, {0, "", false}};
  for (const auto& c : cases) {
    for (const char* column : {"cBatch", "cinvouchcode"}) {
      load(0, {line("I1", "W1", c.rate)});
      script = Script{};
      script.groupType = c.group;
      const Answer a = refer(column, 1);
      EXPECT_EQ(a.sErr, c.refused ? "固定换算率存货，换算率不可以为空！" : "")
          << column << " " << c.group << " " << c.rate;
      // A refusal has to come before the service is asked, so "auto" is logged exactly when there
      // is no error.
      EXPECT_EQ(script.log.join(QString()).contains(QStringLiteral("auto")), !c.refused) << column << " " << c.rate;
    }
  }
}

// ---- the inbound-voucher reference ------------------------------------------------

TEST_F(ReferenceTest, TheInboundReferenceTakesTheReturnKindWhenTheBoxIsTicked) {
  load(0, {line("I1")}, true);
  result().setTextMatrix(1, QStringLiteral("iquantity"), QStringLiteral("12"));
  refer("cinvouchcode", 1, true, true);  // a run over all lines: still no adjustment for a return
  ASSERT_EQ(script.log.size(), 2);
  // A return asks with kind 2, ret 1 and "issue 0", and its condition has no "+inbound run" tail
  // although recordQty is true. The issue below asks with kind 1 and "issue 1" and does get the
  // tail. Both pass the line's own batch, [LB], which the batch reference leaves out.
  EXPECT_EQ(script.log[1],
            "auto kind 2 q 12 n 12 r 2 ret 1 flag 1 type 11 so 7 A1 where "
            "[inbound W1 I1 issue 0 [LB] 7 A1 V1] free1 red");
  load(0, {line("I1")});
  result().setTextMatrix(1, QStringLiteral("iquantity"), QStringLiteral("12"));
  script.log.clear();
  // With autoRefer false the same request goes to ShowRefer, hence "show" in the log.
  refer("cinvouchcode", 1, false, true);
  ASSERT_EQ(script.log.size(), 2);
  EXPECT_EQ(script.log[1],
            "show kind 1 q 12 n 12 r 2 ret 0 flag 1 type 11 so 7 A1 where "
            "[inbound W1 I1 issue 1 [LB] 7 A1 V1 +inbound run] free1 red");
}

TEST_F(ReferenceTest, AReturnQuantityThatIsNoNumberReachesTheCaller) {
  load(1, {line("I1")}, true);
  result().setTextMatrix(1, QStringLiteral("iquantity"), QString());
  // The error leaves the reference as an exception and is not turned into sErr, so callers must be
  // ready to catch it.
  EXPECT_THROW(refer("cinvouchcode", 1), values::Error);
  load(1, {line("I1")});
  result().setTextMatrix(1, QStringLiteral("iquantity"), QString());
  EXPECT_NO_THROW(refer("cinvouchcode", 1));  // an issue reads the leading number: 0
}

TEST_F(ReferenceTest, AnItemWhoseIssuesDoNotTrackInboundVouchersIsLeftAlone) {
  load(0, {line("I1")});
  script.outTracksIn = false;
  script.rows = std::vector<Row>{chosen("B1", "4")};
  const Answer a = refer("cinvouchcode", 1);
  EXPECT_EQ(a.sErr, "");
  // The switch is known only once the item is loaded, so that one entry is expected and no request
  // follows it.
  EXPECT_EQ(script.log, QStringList{"load I1"});
}

TEST_F(ReferenceTest, ARunOverAllLinesRecordsEachCopyUnderItsStockKey) {
  load(1, {line("I1"), line("I2"), line("I3")});
  script.rows = std::vector<Row>{chosen("B1", "4"), chosen("B2", "6")};
  Answer a = refer("cinvouchcode", 2, true, true);
  EXPECT_EQ(lines(a, "cmocode"), (QStringList{"I1", "I3", "I2", "I2"}));
  EXPECT_EQ(lines(a, "cinvouchcode"), (QStringList{"<null>", "<null>", "IN-B1", "IN-B2"}));
  // The first two entries, the item load and the request, are skipped; what follows must be in
  // pairs, key first and quantity second.
  EXPECT_EQ(script.log.mid(2), (QStringList{"key W1 I2 red B1 8 M1", "inbound qty 4 1 42", "key W1 I2 red B2 8 M1",
                                            "inbound qty 6 1 42"}));
  script.log.clear();
  grid().setNowResultRow(1);
  a.dom = grid().GetResultDom(false);
  // The same run through the batch column has to use the batch adjuster and record "batch qty"
  // entries, not inbound ones.
  form_->Refrence(true, QStringLiteral("cBatch"), true, QString(), a.sErr, a.sNote, 1, a.dom);
  EXPECT_TRUE(script.log[1].contains(QStringLiteral("+batch run"))) << script.log[1].toStdString();
  EXPECT_EQ(script.log.mid(2),
            (QStringList{"key W1 I1 red B1 8 M1", "batch qty 4 1 42", "key W1 I1 red B2 8 M1", "batch qty 6 1 42"}));
}

// ---- the note -----------------------------------------------------------------------

TEST_F(ReferenceTest, TheServicesNoteComesBackWithTheItemInFront) {
  // The item code goes in front of a note that has text, so "I1" and the service's words are
  // joined without a gap. A note of blanks only comes back unchanged, and without autoRefer the
  // service gives no note at all.
  const struct {
    const char* column;
    std::optional<QString> note;
    bool autoRefer;
    const char* expected;
  } cases[] = {{"cBatch", QStringLiteral("库存不足"), true, "I1库存不足"},
               {"cinvouchcode", QStringLiteral("库存不足"), true, "I1库存不足"},
               {"cBatch", QStringLiteral("   "), true, "   "},
               {"cBatch", QStringLiteral("库存不足"), false, " "}};
  for (const auto& c : cases) {
    load(0, {line("I1")});
    script = Script{};
    script.note = c.note;
    EXPECT_EQ(refer(c.column, 1, c.autoRefer).sNote, c.expected) << c.column;
  }
}

// ---- the typed batch ----------------------------------------------------------------

TEST_F(ReferenceTest, ATypedBatchMustBeOneOfTheStockRowsWholeButInAnyCase) {
  // The typed batch has to equal a whole batch of the stock rows, ignoring case. "B1" does not
  // match "B10", "B" does not match as a beginning, and a stock batch with a quote and comma in it
  // does not pass for "B1".
  const struct {
    std::optional<std::vector<Row>> rows;
    const char* typed;
    const char* error;
  } cases[] = {
      {std::nullopt, "B1", "没有对应的批次结存信息！"},
      {std::vector<Row>{}, "B1", "录入的批号不存在，请重新录入！"},
      {std::vector<Row>{chosen("B10", "4")}, "B1", "录入的批号不存在，请重新录入！"},
      {std::vector<Row>{chosen("B10", "4")}, "B", "录入的批号不存在，请重新录入！"},
      {std::vector<Row>{chosen("B1',", "4")}, "B1", "录入的批号不存在，请重新录入！"},
      {std::vector<Row>{chosen("B10", "4"), chosen("B1", "3")}, "b1", ""},
      {std::vector<Row>{chosen("Lot-7", "4")}, "LOT-7", ""},
  };
  for (const auto& c : cases) {
    load(0, {line("I1"), line("I2")});
    script = Script{};
    script.rows = c.rows;
    const Answer a = referBatch(QString::fromUtf8(c.typed), 2);
    EXPECT_EQ(a.sErr, c.error) << c.typed;
    if (*c.error) {
      EXPECT_EQ(lines(a, "cbatch"), (QStringList{"LB", "LB"})) << c.typed;
    } else {
      EXPECT_EQ(listdoc::ListDoc(a.dom).rowCount(), static_cast<int>(c.rows->size()) + 1) << c.typed;
    }
  }
  // The condition names the typed batch, and the service is told it is one.
  ASSERT_GE(script.log.size(), 2);
  // This log is from the last case, as each case starts a new script. Flag is 0 here, against 1
  // for a reference without typed text, and the condition has the batch as typed, LOT-7, not as
  // the stock spells it.
  EXPECT_EQ(script.log[1],
            "auto kind 0 q 1000.5 n 12 r 2 ret 0 flag 0 type 11 so 7 A1 where "
            "[batch W1 I2 [LOT-7] 7 A1 V1] free1 red");
}

// A typed batch belongs to the batch column only. For another column the call ends before the item
// is even loaded, with no error and the blank note.
TEST_F(ReferenceTest, ATypedBatchForAnotherColumnAsksNothing) {
  load(0, {line("I1")});
  script.rows = std::vector<Row>{chosen("B1", "4")};
  const Answer a = referBatch(QStringLiteral("B1"), 1, "cinvouchcode");
  EXPECT_EQ(a.sErr, "");
  EXPECT_EQ(a.sNote, " ");
  EXPECT_TRUE(script.log.isEmpty());
}

// ---- the batch cell's stock check -----------------------------------------------------

class TypedBatchTest : public ReferenceTest {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be tested
    // for here before the database is used.
    if (HasFatalFailure()) return;
    account_.Execute(
        QStringLiteral("insert into Inventory (cInvCode, cInvName, bInvBatch) values (N'RF-B', N'batch', 1)"));
    // RF0 and RF1 differ in iSTConMode, 0 and 1. A batch typed for RF0 is checked against the
    // stock; one typed for RF1 is taken as it stands.
    account_.Execute(
        QStringLiteral("insert into Warehouse (cWhCode, cWhName, iSTConMode) values (N'RF0', N'checked', 0)"));
    account_.Execute(
        QStringLiteral("insert into Warehouse (cWhCode, cWhName, iSTConMode) values (N'RF1', N'free', 1)"));
  }
  // The rows go into the demo account itself, so they have to be removed again, and before the
  // base class ends its own setup. Otherwise the next test's inserts would meet the rows left
  // behind.
  void TearDown() override {
    account_.Execute(QStringLiteral("delete from Inventory where cInvCode = N'RF-B'"));
    account_.Execute(QStringLiteral("delete from Warehouse where cWhCode in (N'RF0', N'RF1')"));
    ReferenceTest::TearDown();
  }
  // The clerk types into a result cell of the current row.
  void typeInto(int row, const char* key, const QString& text) {
    grid().setNowResultRow(row);
    auto* view = qobject_cast<QTableView*>(result().widget());
    ASSERT_NE(view, nullptr);
    QAbstractItemModel& model = *view->model();
    // Setting the edit role is what a cell editor does when it commits, so the form's own handling
    // of the edit runs. The model counts rows from 0 and the list from 1, hence row - 1.
    model.setData(model.index(row - 1, result().GridColIndex(QLatin1String(key))), text, Qt::EditRole);
  }
};

TEST_F(TypedBatchTest, ABatchInStockIsAppliedAndTheListShownAnew) {
  load(0, {line("I1"), line("RF-B", "RF0")});
  script.rows = std::vector<Row>{chosen("B1", "4")};
  typeInto(2, "cbatch", QStringLiteral("b1"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  // The typed "b1" ends up as "B1": the stock row's spelling replaces what the clerk typed.
  EXPECT_EQ(gridColumn(result(), QStringLiteral("cbatch")), (QStringList{"LB", "B1"}));
  EXPECT_EQ(values::val(gridColumn(result(), QStringLiteral("iquantity")).value(1)), 4);
}

TEST_F(TypedBatchTest, ABatchSplitOverSeveralRowsLeavesEveryLineItsOwnBatch) {
  load(0, {line("RF-B", "RF0"), line("I2")});
  script.rows = std::vector<Row>{chosen("B1", "4"), chosen("b1", "6")};
  typeInto(1, "cbatch", QStringLiteral("B1"));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(gridColumn(result(), QStringLiteral("cmocode")), (QStringList{"I2", "RF-B", "RF-B"}));
  EXPECT_EQ(gridColumn(result(), QStringLiteral("cbatch")), (QStringList{"LB", "B1", "b1"}));
}

TEST_F(TypedBatchTest, ABatchNotInStockIsRefusedAndTheOldBatchStays) {
  load(0, {line("RF-B", "RF0")});
  script.rows = std::vector<Row>{chosen("B10", "4")};
  typeInto(1, "cbatch", QStringLiteral("B1"));
  // Reads the last message. If there were none, value(-1) would give an empty string and the
  // comparison would fail without an index error.
  EXPECT_EQ(messages().value(messages().size() - 1), "录入的批号不存在，请重新录入！");
  EXPECT_EQ(gridColumn(result(), QStringLiteral("cbatch")), QStringList{"LB"});
}

TEST_F(TypedBatchTest, AWarehouseWithoutTheCheckTakesTheBatchAsTyped) {
  load(0, {line("RF-B", "RF1")});
  // No rows are scripted, so if the service were asked the batch would be refused; "ANY" staying
  // in the cell and the empty log both show that the check was skipped.
  typeInto(1, "cbatch", QStringLiteral("ANY"));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(script.log.isEmpty()) << "the service is not asked";
  EXPECT_EQ(gridColumn(result(), QStringLiteral("cbatch")), QStringList{"ANY"});
}

}  // namespace
}  // namespace issuedesktest
