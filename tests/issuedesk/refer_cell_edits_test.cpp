// The refer form's cell edits, ticks, shift ranges and clicks on the head and
// component lists: refusals with their texts, the quantity and pieces
// arithmetic, the kit-count recomputation and the questions asked before a
// range changes.

#include "issuedesk/core/refer_cell_edits.h"

#include "refer_lists_support.h"

#include "host/services/core/host_helper_service.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace issuedesktest {
namespace {

using issuedesk::CellEditContext;

// The tests reach selcol by its index 0 and HeadClick's cells by index 1 (modid) and index 4
// (yxj), so moving a column here changes what they touch without any compile error.
const QStringList kEditHeadColumns = {"selcol", "modid", "qty", "iqty", "yxj"};
const QStringList kEditBodyColumns = {"selcol",   "allocateid", "modid",    "invcode",      "qty",
                                      "fvflag",   "isnqty",     "issqty",   "iinvexchrate", "qty_xy",
                                      "qty_xyjs", "qty_cksl",   "qty_ckjs", "qty_sub",      "js_sub"};

// A component line with 200 required. Its pieces start at 0 even where a rate is given, although
// 24 at rate 12 would make 2, so a recomputed cell can be told from an untouched one. An empty
// rate stands for an item without conversion.
Row bodyRow(const QString& tick, const QString& id, const QString& head, const QString& rate, const QString& issue) {
  return {{"selcol", tick},   {"allocateid", id}, {"modid", head}, {"invcode", "I" + id},  {"qty", "200"},
          {"fvflag", "True"}, {"isnqty", "40"},   {"issqty", "0"}, {"iinvexchrate", rate}, {"qty_cksl", issue},
          {"qty_ckjs", "0"},  {"qty_sub", issue}, {"js_sub", "0"}};
}

class CellEditTest : public ::testing::Test {
 protected:
  // The table tests call this again for each case to get fresh lists. It sets neither context.mode
  // nor context.tl and does not touch the messages already recorded, so each loop sets the first
  // two itself and looks at the last message or at whether the count has grown.
  void SetUp() override {
    script.setAcknowledgeOkOnly(true);
    grids.load(head(), listOf(kEditHeadColumns,
                              {{{"selcol", "Y"}, {"modid", "H1"}, {"qty", "100"}, {"iqty", "10"}, {"yxj", "1"}},
                               {{"selcol", ""}, {"modid", "H2"}, {"qty", "100"}, {"iqty", "10"}, {"yxj", ""}},
                               {{"selcol", ""}, {"modid", "H3"}, {"qty", "50"}, {"iqty", "10"}, {"yxj", ""}}}));
    // Data rows count from 1, with row 0 as the heading. Row 1 is ticked with rate 12, row 2 is
    // ticked without a rate, row 3 is unticked, and row 4 names H9, which the head list does not
    // hold. The tests pick a row number for exactly these traits.
    grids.load(body(),
               listOf(kEditBodyColumns, {bodyRow("Y", "1", "H1", "12", "24"), bodyRow("Y", "2", "H1", "", "24"),
                                         bodyRow("", "3", "H1", "12", "24"), bodyRow("", "4", "H9", "", "24")}));
    grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, {}));
    context.lists = grids.lists;
    context.sBodyKey = "allocateid";
    context.sHeadKey = "modid";
    context.quantityFormat = "#,##0.00";
    context.piecesFormat = "#,##0.00";
    context.helper = &helper;
    context.refreshHeadSum = [this] { ++headSums; };
    // The context gets the addresses of curBodyId and markedHeadRow, so the tests read from the
    // fixture what a handler stored.
    context.sCurBodyId = &curBodyId;
    context.lMarkedHeadRow = &markedHeadRow;
  }
  hostapi::VouchList& head() { return *grids.lists.head; }
  hostapi::VouchList& body() { return *grids.lists.body; }
  hostapi::VouchList& result() { return *grids.lists.result; }

  // Types `value` into a body cell over `old` as the grid does: the cell
  // holds the new text while the handler runs, then the answer.
  QString editBody(int row, const QString& key, const QString& value) {
    const int col = body().GridColIndex(key);
    // The old text has to be read before the new one is written. It is the value a refused edit
    // must come back to, and afterwards the cell no longer holds it.
    QVariant old = body().TextMatrix(row, col);
    body().setTextMatrix(row, col, value);
    QVariant answer = value;
    issuedesk::BodyCellValueChanged(context, row, col, answer, old);
    // The handler may change the answer, for example from 24.001 back to 24, so the cell takes the
    // answer and not the typed value.
    body().setTextMatrix(row, col, answer.toString());
    return answer.toString();
  }
  QString editHead(int row, const QString& key, const QString& value) {
    const int col = head().GridColIndex(key);
    QVariant old = head().TextMatrix(row, col);
    head().setTextMatrix(row, col, value);
    QVariant answer = value;
    issuedesk::HeadCellValueChanged(context, row, col, answer, old);
    head().setTextMatrix(row, col, answer.toString());
    return answer.toString();
  }
  QString bodyCell(int row, const QString& key) { return body().TextMatrix(row, body().GridColIndex(key)); }

  ReferGrids grids;
  ui::ScriptedUi script;
  // Declared after script, so it is built once script exists and is destroyed before it.
  ui::ScopedServices use{script};
  host::HostHelperService helper;
  CellEditContext context;
  QString curBodyId;
  long markedHeadRow = 0;
  int headSums = 0;
};

// In modes 0 and 1 the sign allowed follows tl: negative while it is set, positive while it is
// not. Modes 2 and 3 are the transfers and want a positive number. The row is a grid row of the
// SetUp lists.
struct BodyCase {
  const char* name;
  int mode;
  bool tl;
  int row;
  const char* key;
  const char* value;
  const char* message;  // "" accepted
};

TEST_F(CellEditTest, BodyRefusals) {
  // The size limit shares its text with input that is no number at all: 999999999999999 (15
  // digits) is kept, while 1e15 pieces or a quantity of 17 nines is refused. Row 2 has no rate, so
  // its quantity may change but its pieces may not.
  const BodyCase cases[] = {
      {"unchecked row", 0, false, 3, "qty_cksl", "30", "先选中当前行！"},
      {"quantity not a number", 0, false, 1, "qty_cksl", "abc", "只允许输入数字！"},
      {"pieces not a number", 0, false, 1, "qty_ckjs", "x", "只允许输入数字！"},
      {"transfer, zero", 2, false, 1, "qty_cksl", "0", "只允许录入正数！"},
      {"transfer, negative", 3, false, 1, "qty_cksl", "-5", "只允许录入正数！"},
      {"return, positive", 0, true, 1, "qty_cksl", "30", "退料选中时，只可以录入负数！"},
      {"return, zero", 1, true, 1, "qty_cksl", "0", "退料选中时，只可以录入负数！"},
      {"issue, negative", 1, false, 1, "qty_cksl", "-30", "退料未选中时，只可以录入正数！"},
      {"issue, zero pieces", 0, false, 1, "qty_ckjs", "0.5", ""},
      {"pieces without a rate", 0, false, 2, "qty_ckjs", "3", "无换算率存货，只可以修改出库数量！"},
      {"return, negative", 0, true, 1, "qty_cksl", "-30", ""},
      {"transfer, positive", 2, false, 1, "qty_cksl", "30", ""},
      {"quantity without a rate", 0, false, 2, "qty_cksl", "30", ""},
      {"quantity beyond the precision", 0, false, 1, "qty_cksl", "99999999999999999", "只允许输入数字！"},
      {"pieces beyond the precision", 0, false, 1, "qty_ckjs", "1e15", "只允许输入数字！"},
      {"the largest quantity kept", 0, false, 1, "qty_cksl", "999999999999999", ""},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    context.mode = c.mode;
    context.tl = c.tl;
    const QString old = bodyCell(c.row, c.key);
    // Counted after SetUp, because messages of the earlier cases are still in the script. An
    // accepted edit must leave this number as it is.
    const qsizetype before = script.messages().size();
    const QString answer = editBody(c.row, c.key, c.value);
    if (*c.message) {
      // value() gives an empty string for an index outside the list, so a refusal that fails to
      // appear shows as a failed comparison and not as a crash.
      EXPECT_EQ(script.messages().value(script.messages().size() - 1), QString(c.message));
      EXPECT_EQ(answer, old);
      EXPECT_EQ(bodyCell(c.row, c.key), old);
    } else {
      EXPECT_EQ(script.messages().size(), before);
      // An accepted value keeps the text as typed: 30 stays "30" and does not become "30.00".
      EXPECT_EQ(answer, QString(c.value));
    }
  }
}

// 30 at rate 12 gives 30 / 12 = 2.5 pieces. Without result lines the pending cells qty_sub and
// js_sub take the full 30 and 2.5, and the sums are refreshed once.
TEST_F(CellEditTest, QuantityOverRateGivesPiecesAndPending) {
  EXPECT_EQ(editBody(1, "qty_cksl", "30"), "30");
  EXPECT_EQ(bodyCell(1, "qty_ckjs"), "2.5");
  EXPECT_EQ(bodyCell(1, "qty_sub"), "30");
  EXPECT_EQ(bodyCell(1, "js_sub"), "2.5");
  EXPECT_TRUE(script.messages().isEmpty());
  EXPECT_EQ(grids.sumRefreshes, 1);
}

// The pending quantity is the typed quantity less what the result lines of the same allocateid
// hold: 30 - 10 = 20.
TEST_F(CellEditTest, ResultLinesLessenThePendingQuantity) {
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "1"}, {"iquantity", "10"}}}));
  editBody(1, "qty_cksl", "30");
  EXPECT_EQ(bodyCell(1, "qty_sub"), "20");
}

// The opposite direction: 3 pieces at rate 12 make 36, which also becomes the pending quantity.
TEST_F(CellEditTest, PiecesTimesRateGiveTheQuantity) {
  EXPECT_EQ(editBody(1, "qty_ckjs", "3"), "3");
  EXPECT_EQ(bodyCell(1, "qty_cksl"), "36");
  EXPECT_EQ(bodyCell(1, "qty_sub"), "36");
  EXPECT_EQ(bodyCell(1, "js_sub"), "3");
}

TEST_F(CellEditTest, NoRateMovesOnlyThePendingQuantity) {
  editBody(2, "qty_cksl", "30");
  EXPECT_EQ(bodyCell(2, "qty_sub"), "30");
  EXPECT_EQ(bodyCell(2, "qty_ckjs"), "0");
  EXPECT_EQ(bodyCell(2, "js_sub"), "0");
}

TEST_F(CellEditTest, SameQuantityAfterRoundingChangesNothing) {
  // 7 is a value no calculation here would give. Had the edit been treated as a change, qty_sub
  // would become 24 and the pieces 2.
  body().setTextMatrix(1, body().GridColIndex("qty_sub"), "7");
  EXPECT_EQ(editBody(1, "qty_cksl", "24.001"), "24");
  EXPECT_EQ(bodyCell(1, "qty_sub"), "7");
  EXPECT_EQ(bodyCell(1, "qty_ckjs"), "0");
  EXPECT_EQ(grids.sumRefreshes, 0);
  // One place more than the format shows is a change.
  context.quantityFormat = "#,##0.000";
  // With three places 24.012 no longer rounds to the old 24, so the edit counts as a change and
  // the pending quantity follows it unrounded.
  editBody(1, "qty_cksl", "24.012");
  EXPECT_EQ(bodyCell(1, "qty_sub"), "24.012");
}

// 0.004 pieces round to 0.00, which equals the old 0, so the quantity stays 24 and is not replaced
// by 0.004 x 12. The comparison with the old value comes before the rate check: on row 2 a typed
// 0.001 passes in silence, while 3 is refused in BodyRefusals.
TEST_F(CellEditTest, SamePiecesAfterRoundingChangesNothing) {
  EXPECT_EQ(editBody(1, "qty_ckjs", "0.004"), "0");
  EXPECT_EQ(bodyCell(1, "qty_cksl"), "24");
  EXPECT_EQ(bodyCell(1, "js_sub"), "0");
  EXPECT_TRUE(script.messages().isEmpty());
  // Even on a row without a rate: nothing changed, nothing refused.
  EXPECT_EQ(editBody(2, "qty_ckjs", "0.001"), "0");
  EXPECT_TRUE(script.messages().isEmpty());
}

// The sum line is told by its place under the data rows, not by its caption,
// which follows the clerk's language.
TEST_F(CellEditTest, SumRowIsNotEdited) {
  const int col = body().GridColIndex("qty_cksl");
  // rows() counts the heading too, so with four data rows it is 5, the place just under the last
  // one. The handlers are called directly, without the edit helpers, because there is no data cell
  // to write. Both numbers also lie outside the head list's data rows 1 to 3.
  for (const int row : {0, body().rows()}) {
    SCOPED_TRACE(row);
    QVariant old = QString();
    QVariant answer = QStringLiteral("30");
    issuedesk::BodyCellValueChanged(context, row, col, answer, old);
    EXPECT_EQ(answer.toString(), "30");
    QVariant headOld = QString();
    QVariant headAnswer = QStringLiteral("3");
    issuedesk::HeadCellValueChanged(context, row, head().GridColIndex("yxj"), headAnswer, headOld);
    EXPECT_EQ(headAnswer.toString(), "3");
  }
  EXPECT_TRUE(script.messages().isEmpty());
  EXPECT_EQ(bodyCell(3, "qty_sub"), "24");
  // A data row is one whatever its tick cell reads: unticked, it is refused.
  body().setTextMatrix(3, 0, "合计");
  const QString kept = bodyCell(3, "qty_cksl");
  EXPECT_EQ(editBody(3, "qty_cksl", "30"), kept);
  // The whole message list is compared, which also proves that the calls on rows 0 and 5 showed
  // nothing.
  EXPECT_EQ(script.messages(), QStringList{"先选中当前行！"});
}

struct HeadCase {
  const char* name;
  int mode;
  bool tl;
  int row;
  const char* key;
  const char* value;
  const char* message;
};

TEST_F(CellEditTest, HeadRefusals) {
  // For yxj a sign, a fraction and a letter share one text, and only size has its own: 32766
  // passes, 40000 does not. For iqty a letter gets the same text as a wrong sign. A kit count of 0
  // is accepted in all four modes, also in a return, unlike a body quantity of 0, which a return
  // refuses.
  const HeadCase cases[] = {
      {"priority on an unchecked row", 0, false, 2, "yxj", "3", "请先选中该条记录！"},
      {"priority too big", 0, false, 1, "yxj", "40000", "输入的值太大,请重新录入！"},
      {"priority negative", 0, false, 1, "yxj", "-1", "只允许录入正整数和零！"},
      {"priority a fraction", 0, false, 1, "yxj", "1.5", "只允许录入正整数和零！"},
      {"priority a letter", 0, false, 1, "yxj", "a", "只允许录入正整数和零！"},
      {"priority 32766", 0, false, 1, "yxj", "32766", ""},
      {"priority 0", 0, false, 1, "yxj", "0", ""},
      {"kits on an unchecked row", 0, false, 2, "iqty", "3", "请先选中该条记录！"},
      {"kits negative in a transfer", 3, false, 1, "iqty", "-2", "只允许录入正数！"},
      {"kits not a number in a transfer", 2, false, 1, "iqty", "x", "只允许录入正数！"},
      {"kits positive in a return", 1, true, 1, "iqty", "2", "退料选中时，只允许录入负数！"},
      {"kits negative in a return", 1, true, 1, "iqty", "-2", ""},
      {"kits negative in an issue", 0, false, 1, "iqty", "-2", "退料未选中时，只允许录入正数！"},
      {"kits not a number in an issue", 0, false, 1, "iqty", "x", "退料未选中时，只允许录入正数！"},
      {"kits 0 in mode 0", 0, false, 1, "iqty", "0", ""},
      {"kits 0 in mode 1, return", 1, true, 1, "iqty", "0", ""},
      {"kits 0 in mode 2", 2, false, 1, "iqty", "0", ""},
      {"kits 0 in mode 3", 3, false, 1, "iqty", "0", ""},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    context.mode = c.mode;
    context.tl = c.tl;
    const QString old = head().TextMatrix(c.row, head().GridColIndex(c.key));
    const qsizetype before = script.messages().size();
    const QString answer = editHead(c.row, c.key, c.value);
    if (*c.message) {
      EXPECT_EQ(script.messages().value(script.messages().size() - 1), QString(c.message));
      EXPECT_EQ(answer, old);
    } else {
      // The messages are joined into the failure output, so an unexpected refusal can be read
      // straight from the log.
      EXPECT_EQ(script.messages().size(), before) << script.messages().join("|").toStdString();
      EXPECT_EQ(answer, QString(c.value));
    }
  }
}

// An English-speaking clerk reads every refusal in English: one case for
// each refusal text, on the component list and on the parent item list.
TEST_F(CellEditTest, RefusalsComeInTheClerksLanguage) {
  // The head flag chooses the handler: true types into the parent item list, false into the
  // component list. The keys and rows mean the same as in the two refusal tables above.
  struct Case {
    const char* name;
    bool head;
    int mode;
    bool tl;
    int row;
    const char* key;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"unchecked line", false, 0, false, 3, "qty_cksl", "30", "Tick the current line first!"},
      {"quantity not a number", false, 0, false, 1, "qty_cksl", "abc", "Only numbers can be entered!"},
      {"transfer, zero", false, 2, false, 1, "qty_cksl", "0", "Only a positive number can be entered!"},
      {"return, positive", false, 0, true, 1, "qty_cksl", "30",
       "While Return is ticked, only a negative quantity can be entered!"},
      {"issue, negative", false, 1, false, 1, "qty_cksl", "-30",
       "While Return is not ticked, only a positive quantity can be entered!"},
      {"pieces without a rate", false, 0, false, 2, "qty_ckjs", "3",
       "The item has no conversion rate: only its issue quantity can be changed!"},
      {"priority on an unchecked row", true, 0, false, 2, "yxj", "3", "Please tick this line first!"},
      {"priority too big", true, 0, false, 1, "yxj", "40000", "The value entered is too large; please enter it again!"},
      {"priority a fraction", true, 0, false, 1, "yxj", "1.5", "Only a positive whole number or zero can be entered!"},
      {"kits positive in a return", true, 1, true, 1, "iqty", "2",
       "While Return is ticked, only a negative number can be entered!"},
      {"kits negative in an issue", true, 0, false, 1, "iqty", "-2",
       "While Return is not ticked, only a positive number can be entered!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    helper.setLanguageRegion(QStringLiteral("en-us"));
    context.mode = c.mode;
    context.tl = c.tl;
    const QString answer = c.head ? editHead(c.row, c.key, c.value) : editBody(c.row, c.key, c.value);
    // A refused edit answers with the old text, so an answer equal to the typed one would mean the
    // value was accepted.
    EXPECT_NE(answer, QString(c.value));
    EXPECT_EQ(script.messages().value(script.messages().size() - 1), QString(c.message));
  }
}

TEST_F(CellEditTest, NewKitCountRecomputesOnlyCheckedLinesWithoutResultLines) {
  // Row 1 and row 2 are checked components of H1; row 2 has a result line.
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "2"}, {"iquantity", "5"}}}));
  EXPECT_EQ(editHead(1, "iqty", "5"), "5");
  // 200 required for 100 ordered: 5 kits issue 10.
  EXPECT_EQ(gridColumn(body(), "qty_cksl"), QStringList({"10", "24", "24", "24"}));
  EXPECT_EQ(gridColumn(body(), "qty_sub"), QStringList({"10", "24", "24", "24"}));
  EXPECT_EQ(headSums, 1);
}

TEST_F(CellEditTest, KitCountWhoseLinesAllHaveResultLinesRecomputesNothing) {
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"},
                              {{{"allocateid", "1"}, {"iquantity", "5"}}, {{"allocateid", "2"}, {"iquantity", "5"}}}));
  editHead(1, "iqty", "5");
  EXPECT_EQ(gridColumn(body(), "qty_cksl"), QStringList({"24", "24", "24", "24"}));
  // With no line recomputed, the head sum is not refreshed either. The test before this one
  // expects exactly one refresh.
  EXPECT_EQ(headSums, 0);
}

TEST_F(CellEditTest, SelectClickMovesPendingQuantities) {
  // The tick cell is written first, as the handler is told about a tick that has already changed.
  // Its arguments are the new state and the row.
  body().setTextMatrix(3, 0, "Y");
  issuedesk::BodySelectClick(context, true, 3);
  EXPECT_EQ(bodyCell(3, "qty_sub"), "24");
  EXPECT_EQ(bodyCell(3, "js_sub"), "0");
  body().setTextMatrix(1, 0, "");
  issuedesk::BodySelectClick(context, false, 1);
  // Unticking clears both pending cells to the text "0.00", while ticking writes the plain "24".
  // These comparisons are on text, so the difference matters.
  EXPECT_EQ(bodyCell(1, "qty_sub"), "0.00");
  EXPECT_EQ(bodyCell(1, "js_sub"), "0.00");
}

TEST_F(CellEditTest, SelectClickChecksWarehousesOnlyWithAWarehouse) {
  int checks = 0;
  context.chkWareInv = [] { return true; };
  context.chkInv = [&](const listdoc::ListDoc& rows) { checks += rows.rowCount(); };
  // chkWareInv already says yes here, yet without a warehouse text no line is handed to chkInv.
  // With one, just the clicked line is, which makes the count 1.
  issuedesk::BodySelectClick(context, true, 1);
  EXPECT_EQ(checks, 0);
  context.warehouseText = "原料库";
  issuedesk::BodySelectClick(context, true, 1);
  EXPECT_EQ(checks, 1);
}

TEST_F(CellEditTest, BodyRangeOfUncheckedRowsChecksThemAll) {
  // The ends are given from bottom to top on purpose: a range must work in either direction.
  issuedesk::BodyShiftSelect(context, 4, 3);
  EXPECT_EQ(gridColumn(body(), "selcol"), QStringList({"Y", "Y", "Y", "Y"}));
  EXPECT_EQ(bodyCell(3, "qty_sub"), "24");
  EXPECT_TRUE(script.calls().empty());
  EXPECT_EQ(curBodyId, "");
}

// Rows 1 and 2 are ticked and row 3 is not, and one result line, that of row 1, is enough to bring
// up the question. After No the ticks and the result line stay, but curBodyId already holds the
// ticked components of the range.
TEST_F(CellEditTest, BodyRangeWithResultLinesAsksFirst) {
  grids.load(result(), listOf({"selcol", "allocateid", "iquantity"}, {{{"allocateid", "1"}, {"iquantity", "5"}}}));
  script.answerMsgBox(ui::No, QStringLiteral("此操作将删除工作结果列表对应的记录，是否继续？"));
  issuedesk::BodyShiftSelect(context, 1, 3);
  EXPECT_EQ(gridColumn(body(), "selcol"), QStringList({"Y", "Y", "", ""}));
  EXPECT_EQ(result().rows(), 2);
  EXPECT_EQ(curBodyId, "1,2");

  // No left the lists as they were, so the same range can be tried again. Yes flips each row
  // separately: 1 and 2 go off with their pending cleared, 3 goes on with 24 pending, and the
  // result grid falls from two rows to its heading.
  script.answerMsgBox(ui::Yes, QStringLiteral("此操作将删除工作结果列表对应的记录，是否继续？"));
  issuedesk::BodyShiftSelect(context, 1, 3);
  EXPECT_EQ(gridColumn(body(), "selcol"), QStringList({"", "", "Y", ""}));
  EXPECT_EQ(gridColumn(body(), "qty_sub"), QStringList({"0.00", "0.00", "24", "24"}));
  EXPECT_EQ(result().rows(), 1);
  EXPECT_TRUE(script.unusedAnswers().isEmpty());
}

// The question comes up because row 1 is ticked. Even after No its yxj goes from 1 to 0 and the
// head sum is refreshed, while the ticks and the four component lines stay. Row 2 was not ticked
// and keeps its empty yxj.
TEST_F(CellEditTest, HeadRangeDeclinedKeepsRowsButZeroesPriority) {
  QStringList loaded;
  context.appendCondition = [&](const QString& c) { loaded << c; };
  script.answerMsgBox(ui::No);
  issuedesk::HeadShiftSelect(context, 1, 2);
  EXPECT_EQ(gridColumn(head(), "selcol"), QStringList({"Y", "", ""}));
  EXPECT_EQ(gridColumn(head(), "yxj"), QStringList({"0", "", ""}));
  EXPECT_EQ(body().rows(), 5);
  EXPECT_TRUE(loaded.isEmpty());
  EXPECT_EQ(headSums, 1);
}

TEST_F(CellEditTest, HeadRangeAcceptedTogglesAndLoadsTheNewRows) {
  QStringList conditions, rowLists;
  context.appendCondition = [&](const QString& c) { conditions << c; };
  context.collectHeadLines = [&](const QString& rows) {
    rowLists << rows;
    return listdoc::ListDoc();
  };
  int loads = 0;
  context.loadBodyList = [&](const listdoc::ListDoc&) { ++loads; };
  script.answerMsgBox(ui::Yes);
  // The range is given backwards, yet the rows reach collectHeadLines as "2,3" in rising order.
  // Row 1 was ticked and goes off, so only H2 and H3 are in the condition, quoted and joined by a
  // comma, and one load serves both.
  issuedesk::HeadShiftSelect(context, 3, 1);
  EXPECT_EQ(gridColumn(head(), "selcol"), QStringList({"", "Y", "Y"}));
  EXPECT_EQ(conditions, QStringList({"N'H2',N'H3'"}));
  EXPECT_EQ(rowLists, QStringList({"2,3"}));
  EXPECT_EQ(loads, 1);
}

TEST_F(CellEditTest, HeadRangeOfUncheckedRowsAsksNothing) {
  QStringList rowLists;
  context.collectHeadLines = [&](const QString& rows) {
    rowLists << rows;
    return listdoc::ListDoc();
  };
  context.loadBodyList = [](const listdoc::ListDoc&) {};
  // Row 1 is ticked but lies outside the range, so it neither causes a question nor loses its
  // tick.
  issuedesk::HeadShiftSelect(context, 2, 3);
  EXPECT_TRUE(script.calls().empty());
  EXPECT_EQ(gridColumn(head(), "selcol"), QStringList({"Y", "Y", "Y"}));
  EXPECT_EQ(rowLists, QStringList({"2,3"}));
}

TEST_F(CellEditTest, BodyClickMovesTheMark) {
  hostapi::VouchListBody& grid = head().GetGridBody();
  // BodyClick takes its line from the grid's current row, so that is set first. Row 1 belongs to
  // H1, which is head row 1. Row 4 belongs to H9, which has no head row, and the mark then becomes
  // 0.
  body().setRow(1);
  issuedesk::BodyClick(context);
  EXPECT_EQ(markedHeadRow, 1);
  EXPECT_EQ(grid.CellBackColor(1, 0), issuedesk::kMarkedHeadColor);
  // A component whose order line is not shown only takes the old mark away.
  body().setRow(4);
  issuedesk::BodyClick(context);
  EXPECT_EQ(markedHeadRow, 0);
  EXPECT_EQ(grid.CellBackColor(1, 0), issuedesk::kNormalHeadColor);
}

TEST_F(CellEditTest, HeadClickShowsTheCellAndItsPlace) {
  std::map<int, QString> panels;
  context.setStatusText = [&](int panel, const QString& text) { panels[panel] = text; };
  head().setRow(1);
  head().setCol(1);
  issuedesk::HeadClick(context);
  EXPECT_EQ(panels[6], "H1");
  // X is the row and Y the column. The second click, on row 3 and column 4, settles which is
  // which.
  EXPECT_EQ(panels[7], "X:1;Y:1");
  head().setRow(3);
  head().setCol(4);
  issuedesk::HeadClick(context);
  // The yxj cell of H3 is empty, so the panel shows the helper's text for an empty cell instead of
  // nothing.
  EXPECT_EQ(panels[6], helper.GetString(issuedesk::kEmptyCellTextKey));
  EXPECT_EQ(panels[7], "X:3;Y:4");
}

TEST_F(CellEditTest, LostFocusForgetsTheCurrentComponent) {
  // The same form that a body range leaves behind, with several ids joined by commas. All of them
  // must go.
  curBodyId = "1,2";
  issuedesk::BodyLostFocus(context);
  EXPECT_TRUE(curBodyId.isEmpty());
}

}  // namespace
}  // namespace issuedesktest
