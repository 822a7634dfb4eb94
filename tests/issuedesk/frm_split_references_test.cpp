// The splitter's references with a scripted stock reference service: the
// typed batch check, the kind of a reference by column, mode and return box,
// the chosen rows written in place or as new rows, the expiry code per kind,
// the pass over every row with its report, and the captions of the list's
// pickers.

#include "frm_split_support.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/stock_refer.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "support/clerk_language.h"

#include <QDialog>

#include <stdexcept>

namespace issuedesktest {
namespace {

// A reference service that answers from rows the test prepares and writes
// down what it was asked, in order.
class ScriptedReferService final : public hostapi::StockReferService {
 public:
  // Kept apart from the service because the class factory makes a new service at each request. All
  // of them write to this one record, which the test can still read when they are gone.
  struct Script {
    // Holds copies in the order asked, so the last entry belongs to the latest reference. Nothing
    // here empties it between two splits, which is why tests read the back or compare sizes.
    std::vector<hostapi::ReferLine> lines;  // every reference run
    // One list for different kinds of calls, so a test can check their order against each other.
    // References themselves go to the other list and leave no entry here.
    QStringList calls;                      // run switches, adjustments, records
    // Returns nullopt for no recordset at all, which differs from a document without rows. It may
    // fill the note or throw, and it may be left unset, which also gives no recordset.
    std::function<std::optional<listdoc::ListDoc>(const hostapi::ReferLine&, QString& note)> answer;
  };
  // Keeps a reference, so the script has to outlive every service made on it.
  explicit ScriptedReferService(Script& script) : s_(script) {}
  void setLogin(std::shared_ptr<hostapi::VelaLogin>) override {}
  // The only reference call that hands the note back to its caller.
  void AutoRefer(std::shared_ptr<hostapi::VelaLogin>, const hostapi::ReferLine& line, QString& note) override {
    run(line, note);
  }
  // This call has no way to return a note, so one written by the answer is dropped here.
  void ShowRefer(std::shared_ptr<hostapi::VelaLogin>, const hostapi::ReferLine& line) override {
    QString note;
    run(line, note);
  }
  // Gives the rows of the latest run, or null when that run had no answer. A run must therefore
  // come first.
  std::shared_ptr<db::Recordset> GetReferRows() override { return rows_; }
  // Returns the condition unchanged, so the entry in the record is its only effect.
  QString AdjustBatchWhere(const QString& where) override {
    s_.calls << QStringLiteral("adjust batch");
    return where;
  }
  QString AdjustInVouchWhere(const QString& where) override {
    s_.calls << QStringLiteral("adjust inbound");
    return where;
  }
  // The flag is written as 1 or 0, giving entries such as "batch run 1" at the start of a pass and
  // "batch run 0" at its end.
  void SetBatchRun(std::shared_ptr<hostapi::VelaLogin>, bool on) override {
    s_.calls << QStringLiteral("batch run %1").arg(on);
  }
  void SetInVouchRun(std::shared_ptr<hostapi::VelaLogin>, bool on) override {
    s_.calls << QStringLiteral("inbound run %1").arg(on);
  }
  // Always answers 7, so a test can recognise the key again in the record calls. Only warehouse,
  // item and batch are written down; the other arguments go unchecked.
  long FindDemandStockId(std::shared_ptr<hostapi::VelaLogin>, const QString& warehouse, const QString& item,
                         const QStringList&, const QString& batch, int, const QString&) override {
    s_.calls << QStringLiteral("key %1 %2 %3").arg(warehouse, item, batch);
    return 7;
  }
  void RecordBatchQuantity(std::shared_ptr<hostapi::VelaLogin>, double quantity, double pieces, long key) override {
    s_.calls << QStringLiteral("record batch %1 %2 %3").arg(quantity).arg(pieces).arg(key);
  }
  void RecordInVouchQuantity(std::shared_ptr<hostapi::VelaLogin>, double quantity, double pieces, long key) override {
    s_.calls << QStringLiteral("record inbound %1 %2 %3").arg(quantity).arg(pieces).arg(key);
  }

 private:
  void run(const hostapi::ReferLine& line, QString& note) {
    // Written down before the answer is asked, so a reference whose answer throws is still on
    // record.
    s_.lines.push_back(line);
    // Dropped first, so that neither a missing answer nor an exception leaves the rows of an
    // earlier reference to be read.
    rows_.reset();
    // Calling an empty std::function would throw, so an unset answer is turned into no rows here.
    const std::optional<listdoc::ListDoc> doc = s_.answer ? s_.answer(line, note) : std::nullopt;
    if (doc) rows_ = std::make_shared<db::Recordset>(hostapi::hostHelper().DomToRecordset(doc->document()));
  }
  Script& s_;
  std::shared_ptr<db::Recordset> rows_;
};

// The fields of the service's chosen rows (the free items and batch
// properties by one spelling: fields are found without regard to case).
QStringList chosenColumns() {
  QStringList columns{QStringLiteral("批号"),           QStringLiteral("出库数量"),     QStringLiteral("出库件数"),
                      QStringLiteral("退回数量"),       QStringLiteral("退回件数"),     QStringLiteral("生产日期"),
                      QStringLiteral("保质期"),         QStringLiteral("保质期单位"),   QStringLiteral("失效日期"),
                      QStringLiteral("有效期推算方式"), QStringLiteral("有效期至"),     QStringLiteral("代管商编码"),
                      QStringLiteral("代管商"),         QStringLiteral("供货单位编码"), QStringLiteral("供货单位"),
                      QStringLiteral("入库单号"),       QStringLiteral("入库系统编号"), QStringLiteral("cvouchtype"),
                      QStringLiteral("coutvouchtype"),  QStringLiteral("出库系统编号")};
  // Adds twenty columns to the twenty above, numbered from 1 to 10 for both families.
  for (int i = 1; i <= 10; ++i)
    columns << QStringLiteral("cbatchproperty%1").arg(i) << QStringLiteral("cfree%1").arg(i);
  return columns;
}
const QStringList kChosenColumns = chosenColumns();

// Builds a chosen row with issue and return figures side by side: a quantity of 5 also gives -5 to
// return, so the argument must come without a sign. The pieces are fixed at 1 and -1, and the
// inbound number is derived from the batch, B1 giving IN-B1. Columns not named here, such as the
// dates and vendors, get no value.
Row splitChosen(const char* batch, const char* quantity, const char* expiryWay = "") {
  return {{QStringLiteral("批号"), QString::fromUtf8(batch)},
          {QStringLiteral("出库数量"), QString::fromUtf8(quantity)},
          {QStringLiteral("出库件数"), QStringLiteral("1")},
          {QStringLiteral("退回数量"), QStringLiteral("-") + QString::fromUtf8(quantity)},
          {QStringLiteral("退回件数"), QStringLiteral("-1")},
          {QStringLiteral("有效期推算方式"), QString::fromUtf8(expiryWay)},
          {QStringLiteral("入库单号"), QStringLiteral("IN-") + QString::fromUtf8(batch)},
          {QStringLiteral("cbatchproperty1"), QStringLiteral("prop")}};
}

class SplitReferencesTest : public SplitFixture {
 protected:
  // SPR-B has batches and is tracked, so one item serves both batch and inbound references. SPR-F
  // adds the fixed-rate group for the rule about a missing rate. SPR0 has mode zero; in a mode-one
  // warehouse a typed batch is not checked against the stock.
  void SetUp() override {
    SplitFixture::SetUp();
    if (HasFatalFailure()) return;
    change(QStringLiteral(
               "insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values (N'SPR-G1', N'fixed', 1)"),
           QStringLiteral("delete from ComputationGroup where cGroupCode = N'SPR-G1'"));
    change(QStringLiteral(
               "insert into Inventory (cInvCode, cInvName, bInvBatch, bTrack) values (N'SPR-B', N'batch', 1, 1)"),
           QStringLiteral("delete from Inventory where cInvCode = N'SPR-B'"));
    change(QStringLiteral("insert into Inventory (cInvCode, cInvName, bInvBatch, cGroupCode) "
                          "values (N'SPR-F', N'fixed batch', 1, N'SPR-G1')"),
           QStringLiteral("delete from Inventory where cInvCode = N'SPR-F'"));
    change(QStringLiteral(
               "insert into Warehouse (cWhCode, cWhName, bProxyWh, iSTConMode) values (N'SPR0', N'Zero', 0, 0)"),
           QStringLiteral("delete from Warehouse where cWhCode = N'SPR0'"));
  }
  // The scripted reference service in the host's place.
  const com::ScopedClass service_{QString::fromUtf16(hostapi::kStockReferServiceClassName),
                                  [this] { return std::make_shared<ScriptedReferService>(script_refer_); }};
  // A line of the batch item in the zero-mode warehouse.
  SplitCells lineOf(const char* quantity, const char* batch = "") {
    // The order matters: a test below replaces the entries at index 0 and 4, the item and the
    // rate. allocateid and momaterialsid have different values so that the demand sent to the
    // service shows which of the two was used.
    return {{"cinvcode", "SPR-B"}, {"cwhcode", "SPR0"}, {"iquantity", quantity}, {"inum", "2"},
            {"iinvexchrate", "2"}, {"isotype", "0"},    {"allocateid", "77"},    {"momaterialsid", "88"},
            {"cbatch", batch},     {"cdepcode", "D1"},  {"cvmivencode", "VMI"}};
  }
  void answerBatches(std::vector<Row> rows) {
    // The rows are captured by value, as the answer is called long after this method has returned.
    // Every reference gets the same rows, whatever line it asks for.
    script_refer_.answer = [rows](const hostapi::ReferLine&, QString&) { return listOf(kChosenColumns, rows); };
  }
  // Sends a key with Ctrl unless told otherwise and returns the code as the form left it, since
  // HotKey takes it by reference. A completed reference leaves 0; a key that is ignored, or whose
  // pass ends in an error, keeps its code.
  int key(int code, int shift = 2) {
    int k = code;
    split_->HotKey(k, shift);
    return k;
  }

  ScriptedReferService::Script script_refer_;
};

// The refused values are near misses: B is the beginning of both batches, b1 differs in case and
// "B1 " has a trailing blank. A search by prefix, without case or with trimming would let one of
// them through.
TEST_F(SplitReferencesTest, ATypedBatchMustBeOneOfTheBatchesInStockExactly) {
  answerBatches({splitChosen("B1", "5"), splitChosen("B10", "5")});
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"B1", true}, {"B10", true}, {"B", false}, {"b1", false}, {"B1 ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Opened anew for each value with an empty batch, so a refusal has to bring back the empty
    // cell and not a batch accepted earlier.
    openSplit(0, lineOf("1,200.00"));
    const qsizetype before = messages().size();
    type(1, "cbatch", QString::fromLatin1(c.typed));
    if (c.accepted) {
      EXPECT_EQ(messages().size(), before);
      EXPECT_EQ(cell(1, "cbatch"), QString::fromLatin1(c.typed));
    } else {
      EXPECT_EQ(lastMessage(), QStringLiteral("录入的批号不存在，请重新录入！"));
      EXPECT_EQ(cell(1, "cbatch"), QString());
    }
  }
  // The stock key: the production order's line as the demand, the quantity
  // without its separators, the batch kind, no adjustment outside a pass.
  ASSERT_FALSE(script_refer_.lines.empty());
  const hostapi::ReferLine& line = script_refer_.lines.back();
  EXPECT_EQ(line.referKind, 0);
  EXPECT_EQ(line.soType, 7);
  EXPECT_EQ(line.soDid, QStringLiteral("77"));
  // The line was opened with 1,200.00; a conversion that stopped at the comma would give 1.
  EXPECT_DOUBLE_EQ(line.quantity, 1200);
  EXPECT_EQ(line.warehouse, QStringLiteral("SPR0"));
  EXPECT_EQ(line.vmiVendor, QStringLiteral("VMI"));
  EXPECT_FALSE(script_refer_.calls.contains(QStringLiteral("adjust batch")));
}

TEST_F(SplitReferencesTest, NoStockAndAFixedRateWithoutRateAreRefused) {
  // No recordset at all, which gets its own message, unlike a batch that is missing among the rows
  // found.
  script_refer_.answer = [](const hostapi::ReferLine&, QString&) { return std::nullopt; };
  openSplit(1, lineOf("5"));
  type(1, "cbatch", QStringLiteral("B1"));
  EXPECT_EQ(lastMessage(), QStringLiteral("没有对应的批次结存信息！"));
  ASSERT_FALSE(script_refer_.lines.empty());
  // In mode 1 the demand is type 8 with momaterialsid, where mode 0 sends type 7 with allocateid.
  EXPECT_EQ(script_refer_.lines.back().soType, 8);
  EXPECT_EQ(script_refer_.lines.back().soDid, QStringLiteral("88"));
  const std::size_t asked = script_refer_.lines.size();
  // A rate of 0 counts as missing, just like an empty one.
  for (const char* rate : {"0", ""}) {
    SplitCells cells = lineOf("5");
    cells[0] = {"cinvcode", "SPR-F"};
    cells[4] = {"iinvexchrate", rate};
    openSplit(2, cells);
    type(1, "cbatch", QStringLiteral("B1"));
    EXPECT_EQ(lastMessage(), QStringLiteral("固定换算率存货，换算率不可以为空！"));
  }
  // The count has not moved, so the rate is checked before the service is asked.
  EXPECT_EQ(script_refer_.lines.size(), asked);
}

TEST_F(SplitReferencesTest, TheKindFollowsColumnModeAndReturnBox) {
  // An answer without rows is enough, since only the question is examined.
  answerBatches({});
  const struct {
    int mode;
    bool tl;
    int keyCode;
    // Key 66 gives kind 0 and key 81 kind 1. The return box turns 81 into kind 2 in mode 1, but in
    // mode 2 it changes neither the kind nor the returning flag.
    int kind;
    bool returning;
  } cases[] = {{0, false, 66, 0, false},
               {0, false, 81, 1, false},
               {1, true, 81, 2, true},
               {2, true, 81, 1, false},
               {3, false, 66, 0, false}};
  for (const auto& c : cases) {
    // Joins both values in one number: mode 1 with key 81 is traced as 181.
    SCOPED_TRACE(c.mode * 100 + c.keyCode);
    openSplit(c.mode, lineOf(c.tl ? "-5" : "5"), c.tl);
    list().setRow(1);
    EXPECT_EQ(key(c.keyCode), 0) << messages().join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(script_refer_.lines.empty());
    EXPECT_EQ(script_refer_.lines.back().referKind, c.kind);
    EXPECT_EQ(script_refer_.lines.back().returning, c.returning);
  }
  // Shift with Ctrl does nothing.
  const std::size_t asked = script_refer_.lines.size();
  EXPECT_EQ(key(66, 3), 66);
  EXPECT_EQ(script_refer_.lines.size(), asked);
}

TEST_F(SplitReferencesTest, ThreeChosenRowsForRowTwoOfFourGiveSixRowsInOrder) {
  openSplit(0, lineOf("40", "R1"));
  type(1, "iquantity", QStringLiteral("10"));
  for (const char* b : {"R2", "R3", "R4"}) {
    press("tlbAdd");
    // The row count includes the heading, so the last row's index is one less. The batch is set
    // without the rules, because typing it would start a stock check that has no answer yet.
    setCell(list().rows() - 1, "cbatch", QString::fromLatin1(b));
    type(list().rows() - 1, "iquantity", QStringLiteral("10"));
  }
  ASSERT_EQ(list().rows(), 5);
  EXPECT_EQ(columnTexts("cbatch"), (QStringList{"R1", "R2", "R3", "R4"}));
  answerBatches({splitChosen("A", "3"), splitChosen("B", "3"), splitChosen("C", "4")});
  list().setRow(2);
  key(66);
  // Row 2 goes away and the chosen rows are added at the end, not in its place: 4 less 1 plus 3
  // makes six. R3 and R4 move up by one and keep their order.
  EXPECT_EQ(columnTexts("cbatch"), (QStringList{"R1", "R3", "R4", "A", "B", "C"}));
  QStringList quantities;
  for (const QString& q : columnTexts("iquantity")) quantities << QString::number(values::val(q));
  // The chosen 3, 3 and 4 make up the 10 of the replaced row, so the total stays 40.
  EXPECT_EQ(quantities, (QStringList{"10", "10", "10", "3", "3", "4"}));
  // New rows take the split row's own columns by the table, and none it does not name.
  EXPECT_EQ(cell(6, "cwhcode"), QStringLiteral("SPR0"));
  EXPECT_EQ(cell(6, "allocateid"), QStringLiteral("77"));
  EXPECT_EQ(cell(6, "cbatchproperty1"), QStringLiteral("prop"));
  EXPECT_EQ(cell(6, "cvmivencode"), QString());
  // Outside a pass nothing is recorded.
  EXPECT_FALSE(script_refer_.calls.join(QLatin1Char('|')).contains(QStringLiteral("record")));
}

TEST_F(SplitReferencesTest, OneChosenRowIsWrittenInPlaceWithTheExpiryCodeOfItsKind) {
  const struct {
    int keyCode;
    const char* way;
    // The code depends on the key only when the way is the number 1: key 66 gives 2 and key 81
    // gives 1. The month text gives 1 for both keys, and an empty way or the text for no
    // calculation gives 0.
    const char* code;
  } cases[] = {{66, "1", "2"}, {81, "1", "1"},      {66, "按月", "1"}, {81, "按月", "1"},
               {66, "", "0"},  {81, "不推算", "0"}, {66, "按日", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keyCode) + " " + c.way);
    answerBatches({splitChosen("Z9", "6", c.way)});
    openSplit(0, lineOf("6", "OLD"));
    list().setRow(1);
    key(c.keyCode);
    // Still the heading and one row: a single choice overwrites the row and adds none.
    ASSERT_EQ(list().rows(), 2) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cell(1, "cbatch"), QStringLiteral("Z9"));
    EXPECT_EQ(cell(1, "iexpiratdatecalcu"), QString::fromLatin1(c.code));
    // Both keys write the batch, but only the inbound reference fills in the inbound number; after
    // a batch reference it stays empty.
    EXPECT_EQ(cell(1, "cinvouchcode"), c.keyCode == 81 ? QStringLiteral("IN-Z9") : QString());
  }
}

// Three rows of 10, 12 and 8 are built from 30, so the quantity in a request tells which row is
// asking. Each row gets a different answer: 8 finds two batches, 12 only a note, 10 a note of
// blanks.
TEST_F(SplitReferencesTest, APassRunsFromTheLastRowUpAndReportsWhatTheRowsSaid) {
  openSplit(0, lineOf("30", "P1"));
  type(1, "iquantity", QStringLiteral("10"));
  press("tlbAdd");
  type(2, "iquantity", QStringLiteral("12"));
  press("tlbAdd");
  ASSERT_EQ(list().rows(), 4);
  QStringList order;
  script_refer_.answer = [&order](const hostapi::ReferLine& line, QString& note) -> std::optional<listdoc::ListDoc> {
    order << QString::number(line.quantity);
    if (line.quantity == 12) note = QStringLiteral(" short by 2");
    if (line.quantity == 10) note = QStringLiteral("   ");
    if (line.quantity == 8) return listOf(kChosenColumns, {splitChosen("X", "4"), splitChosen("Y", "4")});
    return std::nullopt;
  };
  // The pass covers every row although the first one is current.
  list().setRow(1);
  EXPECT_EQ(key(69), 0);
  // Three requests for three rows: X and Y, added at the end while the pass moves up, are not
  // asked about again.
  EXPECT_EQ(order, (QStringList{"8", "12", "10"}));
  // The report puts the item code before the note and keeps the note's leading blank. The note
  // made of blanks adds no line.
  EXPECT_EQ(lastMessage(), QStringLiteral("\r\nSPR-B short by 2"));
  EXPECT_EQ(columnTexts("cbatch"), (QStringList{"P1", "P1", "X", "Y"}));
  // The condition is adjusted once per row, and X and Y are recorded before the next row up is
  // asked. The rows without a choice record nothing, and the run is switched off last.
  EXPECT_EQ(script_refer_.calls,
            (QStringList{"batch run 1", "adjust batch", "key SPR0 SPR-B X", "record batch 4 1 7", "key SPR0 SPR-B Y",
                         "record batch 4 1 7", "adjust batch", "adjust batch", "batch run 0"}));
  EXPECT_TRUE(split_->window()->isEnabled());
}

TEST_F(SplitReferencesTest, APassEndedByAnErrorStillEndsTheRunAndEnablesTheWindow) {
  openSplit(2, lineOf("30", "P1"));
  script_refer_.answer = [](const hostapi::ReferLine&, QString&) -> std::optional<listdoc::ListDoc> {
    throw std::runtime_error("the stock cannot be read");
  };
  const qsizetype before = messages().size();
  // The code stays 79 because the error cut the pass short before the key was cleared; the clerk
  // sees one message.
  EXPECT_EQ(key(79), 79);
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_EQ(script_refer_.calls.first(), QStringLiteral("inbound run 1"));
  // The run switch has to be turned off on the error path too, or the service would still be in a
  // pass when the next single reference comes.
  EXPECT_EQ(script_refer_.calls.last(), QStringLiteral("inbound run 0"));
  EXPECT_TRUE(split_->window()->isEnabled());
}

// The code-and-name pickers of the list's cells caption their columns in the
// clerk's language.
TEST_F(SplitFixture, PickersCaptionTheirColumnsInTheClerksLanguage) {
  // This test uses the plain fixture, so the scripted service is not put in place and the pickers
  // read the account.
  struct Case {
    int mode;
    const char* column;
    const char* language;
    QStringList captions;
  };
  const Case cases[] = {
      {0, "cdepname", "zh-cn", {"领料部门编码", "领料部门"}},
      {0, "cdepname", "zh-tw", {"領料部門編碼", "領料部門"}},
      {0, "cdepname", "en-us", {"Drawing department code", "Drawing department"}},
      {0, "cwhname", "zh-cn", {"仓库编码", "仓库名称"}},
      {0, "cwhname", "zh-tw", {"倉庫編碼", "倉庫名稱"}},
      {0, "cwhname", "en-us", {"Warehouse code", "Warehouse name"}},
      {0, "crdname", "zh-cn", {"出库类别编码", "出库类别"}},
      {0, "crdname", "zh-tw", {"出庫類別編碼", "出庫類別"}},
      {0, "crdname", "en-us", {"Issue class code", "Issue class"}},
      {2, "cwhname1", "zh-cn", {"仓库编码", "仓库名称"}},
      {2, "cwhname1", "zh-tw", {"倉庫編碼", "倉庫名稱"}},
      {2, "cwhname1", "en-us", {"Warehouse code", "Warehouse name"}},
      {2, "crdname1", "zh-cn", {"入库类别编码", "入库类别"}},
      {2, "crdname1", "zh-tw", {"入庫類別編碼", "入庫類別"}},
      {2, "crdname1", "en-us", {"Receipt class code", "Receipt class"}},
  };
  testsupport::ClerkLanguage language;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.column);
    // The form is always opened in the first language and the language changed afterwards, so the
    // captions must be looked up when the picker opens and not when the form does.
    language.set("zh-cn");
    openSplit(c.mode, {{"cinvcode", "PT008"}, {"iquantity", "5"}});
    language.set(c.language);
    QStringList shown;
    // Has to be set up before browseCell, as the picker opens inside that call and must be read
    // and cancelled there.
    cancelPickerReadingCaptions(shown);
    const int col = list().GridColIndex(QLatin1String(c.column));
    // A column missing in the mode would give a negative index, so the test stops before using it;
    // the columns ending in 1 are therefore tried in mode 2.
    ASSERT_GE(col, 0);
    list().setRow(1);
    list().setCol(col);
    ASSERT_TRUE(list().browseCell(1, col));
    EXPECT_EQ(shown, c.captions);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace issuedesktest
