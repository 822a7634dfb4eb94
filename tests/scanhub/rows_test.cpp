// The task line of a barcode row: the field and source tests, the booking
// of the quantity, the split of a code that overflows its lines and the
// unpacking of its record.
#include "support.h"

#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/values.h"

namespace scanhubtest {
namespace {

// Tests how a scanned barcode row finds its task line. A test builds a ScanSetUp from rule XML,
// loads task lines with buildTasks, books one row with book, then reads the result from the
// returned Booking and from the service's task document. Overflowing codes take a further path:
// they are split over lines, or, after a question to the clerk, part of the record is unpacked.
// ScanUnpacking adds database records for that path, where the order is book, then
// settleUnpacking, then DelScanDetailByResult if the host refuses.
class ScanRows : public ::testing::Test {
 protected:
  // Scan options are set without reference to a service object, so a value left by one test would
  // reach the next. They are reset on both sides of a test.
  void SetUp() override { resetScanOptions(); }
  void TearDown() override { resetScanOptions(); }
};

// The task lines: item, free item 1, quantity, scanned quantity and line id.
struct TaskLine {
  const char* item;
  const char* free1;
  // Quantity less scanned is the room on the line: with 5 and 4 there is room for 1 more, so a
  // code of 2 does not fit.
  const char* quantity;
  const char* scanned;
};

// The copytaskfield part fixes how voucher fields are named in the task lines; autoid, for one, is
// csrcsubid on the barcode side. The attribute copytasktobarfield lists what the chosen line
// writes back onto the barcode row. The caller's scanFields decide which fields must agree for a
// line to fit.
QString taskRule(const QString& scanFields, const QString& extra = QString()) {
  return QStringLiteral(
             "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource'/><copytaskfield>"
             "<field source='' vouchname='cinvcode' barname='cinvcode'/>"
             "<field source='' vouchname='cfree1' barname='cfree1'/>"
             "<field source='' vouchname='iquantity' barname='iquantity'/>"
             "<field source='' vouchname='fscanqty' barname='fscanqty'/>"
             "<field source='' vouchname='autoid' barname='csrcsubid'/>"
             "</copytaskfield><scanruler copytasktobarfield='csrcsubid,cfree1'>") +
         scanFields + QStringLiteral("</scanruler>") + extra + QStringLiteral("</scanrulers></r>");
}

// Makes the item a condition for a line to fit: bscantask='1' is what turns a field into a
// comparison.
const QString kItemField = QStringLiteral("<field source='' bscantask='1' barname='cinvcode'/>");

// Line ids are counted from 101, because id is raised before use. The third line is thus 103, the
// value tests look for in csrcsubid.
void buildTasks(ScanSetUp& setUp, const std::vector<TaskLine>& lines) {
  std::vector<Row> body;
  int id = 100;
  for (const TaskLine& l : lines)
    body.push_back({{"cinvcode", l.item},
                    {"cfree1", l.free1},
                    {"iquantity", l.quantity},
                    {"fscanqty", l.scanned},
                    {"autoid", QString::number(++id)}});
  setUp.srv.GetTaskFromBody(headOf({}), listOf(body));
}

// What one call of FindTaskForBar answers. A false result has two meanings, told apart by split:
// with split set, bar holds parts still to be booked; without it, error says why the code was
// refused.
struct Booking {
  bool result = false;
  QString error;
  QString srcSubId;
  bool split = false;
  xml::DomDocument bar;
};

// The row handed over is a node of b.bar, and the document goes along with it, since a split puts
// its parts there. The row must therefore be selected after b.bar is filled.
Booking book(ScanSetUp& setUp, const Row& barcode, short boxKind = 0) {
  Booking b;
  b.bar = listOf({barcode});
  xml::Node row = b.bar.selectSingleNode(QStringLiteral("//z:row"));
  b.result = setUp.s().FindTaskForBar(setUp.srv, row, b.error, b.srcSubId, boxKind, b.bar, b.split);
  return b;
}

// Scanned quantities in task line order, as text, so a booking on the wrong line shows as well as
// a wrong amount.
QStringList scannedOf(ScanSetUp& setUp) {
  QStringList scanned;
  for (const auto& row : rowsOf(setUp.srv.GetTaskDom())) scanned << row.at(QStringLiteral("fscanqty"));
  return scanned;
}

// Without task lines a code is accepted but tied to nothing: the result is true while the guid
// stays empty. A true result alone does not prove a booking.
TEST_F(ScanRows, NoTaskLinesLeaveTheCodeUnbooked) {
  ScanSetUp setUp(taskRule(kItemField));
  ASSERT_TRUE(setUp.ok);
  const Booking b = book(setUp, {{"barcode", "X1"}, {"cinvcode", "A"}, {"iquantity", "1"}});
  EXPECT_TRUE(b.result);
  EXPECT_EQ(setUp.srv.taskguid, QString());
  EXPECT_EQ(setUp.srv.iTaskrow, 0);
}

TEST_F(ScanRows, TheFirstFittingLineTakesTheCode) {
  ScanSetUp setUp(taskRule(kItemField));
  ASSERT_TRUE(setUp.ok);
  buildTasks(setUp, {{"B", "", "5", "0"}, {"A", "red", "5", "4"}, {"A", "blue", "5", "0"}});
  const Booking b = book(setUp, {{"barcode", "X1"}, {"cinvcode", "a"}, {"iquantity", "2"}});
  EXPECT_TRUE(b.result);
  // The second line is full for 2 more, so the third takes it: iTaskrow counts every line examined.
  EXPECT_EQ(setUp.srv.iTaskrow, 3);
  EXPECT_EQ(scannedOf(setUp), (QStringList{"0", "4", "2"}));
  const auto bar = rowsOf(b.bar)[0];
  // Code and line share one guid, which is the link between them after the booking.
  EXPECT_EQ(bar.at(QStringLiteral("taskguid")), setUp.srv.taskguid);
  EXPECT_EQ(bar.at(QStringLiteral("csrcsubid")), QStringLiteral("103"));
  EXPECT_EQ(bar.at(QStringLiteral("cfree1")), QStringLiteral("blue"));
  EXPECT_EQ(rowsOf(setUp.srv.GetTaskDom())[2].at(QStringLiteral("taskguid")), setUp.srv.taskguid);
}

TEST_F(ScanRows, FieldTestsAsATable) {
  struct Case {
    const char* what;
    QString field;
    const char* taskValue;  // the task line's cfree1
    const char* barValue;   // the barcode's cfree1 (null: absent)
    bool fits;
  };
  const QString num = QStringLiteral("<field source='' bscantask='1' barname='cfree1' datatype='int'/>");
  const QString flt = QStringLiteral("<field source='' bscantask='1' barname='cfree1' datatype='float'/>");
  const QString plain = QStringLiteral("<field source='' bscantask='1' barname='cfree1'/>");
  // Where a rule field is to be ignored, the values are x and y: the line can fit only if the
  // field is really skipped. Emptiness needs permission from the rule, cannull for the task side
  // and bbarnull for the code side. An int field treats 0 as empty, so it agrees with an empty
  // code value. Even float fields compare as text, so 1.5 and 1.50 differ.
  const Case cases[] = {
      {"equal", plain, "x", "X", true},
      {"different", plain, "x", "y", false},
      {"empty task side without cannull", plain, "", "y", false},
      {"empty task side with cannull", QStringLiteral("<field source='' bscantask='1' barname='cfree1' cannull='1'/>"),
       "", "y", true},
      {"empty code side with bbarnull",
       QStringLiteral("<field source='' bscantask='1' barname='cfree1' bbarnull='1'/>"), "x", "", true},
      {"empty code side without bbarnull", plain, "x", "", false},
      {"a number field's 0 is empty", num, "0", "", true},
      {"numbers are compared as text", flt, "1.5", "1.50", false},
      {"a field for another code source is not used",
       QStringLiteral("<field source='采购' bscantask='1' barname='cfree1'/>"), "x", "y", true},
      {"a field without bscantask is not used", QStringLiteral("<field source='' barname='cfree1'/>"), "x", "y", true},
      {"a field of another voucher source is skipped",
       QStringLiteral("<field source='' bscantask='1' barname='cfree1' vouchsource='委外'/>"), "x", "y", true},
      {"the task name may differ from the code's",
       QStringLiteral("<field source='' bscantask='1' barname='cfree2' taskname='cfree1'/>"), "x", "y", false},
      {"demand keys are never compared",
       QStringLiteral("<field source='' bscantask='1' barname='cdemandid' taskname='cfree1'/>"), "x", "y", true},
      {"the vendor only when asked",
       QStringLiteral("<field source='' bscantask='1' barname='cfree1' taskname='cvencode'/>"), "x", "y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The item field comes along in each case and agrees, so the outcome depends on the field
    // under test.
    ScanSetUp setUp(taskRule(kItemField + c.field));
    ASSERT_TRUE(setUp.ok);
    buildTasks(setUp, {{"A", c.taskValue, "5", "0"}});
    // The same value is given under three names, because some cases read the code side from cfree2
    // or cdemandid instead of cfree1.
    const Booking b = book(setUp, {{"barcode", "X1"},
                                   {"cinvcode", "A"},
                                   {"cfree1", c.barValue},
                                   {"cfree2", c.barValue},
                                   {"cdemandid", c.barValue},
                                   {"iquantity", "1"}});
    // A code that fits no line is still accepted here. Whether it was booked shows in the guid and
    // the scanned quantity.
    EXPECT_TRUE(b.result);
    EXPECT_EQ(!setUp.srv.taskguid.isEmpty(), c.fits);
    EXPECT_EQ(scannedOf(setUp), QStringList{c.fits ? QStringLiteral("1") : QStringLiteral("0")});
  }
}

TEST_F(ScanRows, ASequenceOfSeveralCodesBooksNothingUntilItEnds) {
  ScanSetUp setUp(taskRule(kItemField));
  ASSERT_TRUE(setUp.ok);
  // The first line is full, so a quantity of 3 would have to go to the second line and give an
  // iTaskrow of 2.
  buildTasks(setUp, {{"A", "", "5", "5"}, {"A", "", "5", "0"}});
  // While this is set the code counts as 0: 5 + 0 does not exceed 5, so the full line fits and its
  // scanned quantity stays put.
  setUp.srv.bmoreBarcode = true;
  const Booking b = book(setUp, {{"barcode", "X1"}, {"cinvcode", "A"}, {"iquantity", "3"}});
  EXPECT_TRUE(b.result);
  EXPECT_EQ(setUp.srv.iTaskrow, 1);  // the full line fits a quantity of 0
  EXPECT_EQ(scannedOf(setUp), (QStringList{"5", "0"}));
}

TEST_F(ScanRows, ACodeOverflowingTwoLinesIsSplitWithoutAQuestion) {
  ScanSetUp setUp(taskRule(kItemField));
  ASSERT_TRUE(setUp.ok);
  // Neither line can take 10, but together they have room for 12. The first part fills line one
  // with 6 and the remaining 4 goes to the second.
  buildTasks(setUp, {{"A", "", "6", "0"}, {"A", "", "6", "0"}});
  // No answer is prepared, and the empty call list at the end shows that the clerk was not asked.
  // The script is declared before the guard that uses it, so it is destroyed after it.
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  const Booking b = book(setUp, {{"barcode", "X1"}, {"cinvcode", "A"}, {"iquantity", "10"}});
  EXPECT_FALSE(b.result);
  EXPECT_TRUE(b.split);
  EXPECT_EQ(b.error, QString());
  const auto parts = rowsOf(b.bar);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].at(QStringLiteral("iquantity")), QStringLiteral("6"));
  EXPECT_EQ(parts[1].at(QStringLiteral("iquantity")), QStringLiteral("4"));
  EXPECT_EQ(parts[0].at(QStringLiteral("barcode")), QString());
  EXPECT_EQ(setUp.srv.iTaskrow, 0);
  EXPECT_EQ(scannedOf(setUp), (QStringList{"0", "0"}));  // the caller books the parts
  EXPECT_TRUE(script.calls().empty());
}

// Adds stored records whose rule does or does not allow unpacking. Unlike a split over two lines,
// unpacking books one part and leaves the rest in the record, so these tests compare the table
// before and after.
class ScanUnpacking : public ScanRows {
 protected:
  // The base version must be called by hand, as this override replaces it. The deletes make the
  // method repeatable, which the table test relies on when it calls it once per case.
  void SetUp() override {
    ScanRows::SetUp();
    db::Connection conn = openAccount();
    db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'UNP%'"));
    db::executeText(conn, QStringLiteral("delete from Zr_TM_BarCodeRule where RuleID like N'TUNP%'"));
    // The flag is true for TUNP1 alone, so a record's rule decides whether the clerk may be asked
    // at all.
    for (const char* rule : {"TUNP1", "TUNP0"})
      db::executeText(
          conn, QStringLiteral("insert into Zr_TM_BarCodeRule (RuleID, RuleName, isUnpacking) values (?, ?, ?)"),
          db::positional({QLatin1String(rule), QLatin1String(rule), QLatin1String(rule) == QLatin1String("TUNP1")}));
    struct Record {
      const char* code;
      const char* rule;
      int qty;
    };
    for (const Record& r : {Record{"UNP-YES", "TUNP1", 10}, Record{"UNP-NO", "TUNP0", 10}, Record{"UNP'Q", "TUNP1", 10},
                            Record{"UNP-ZERO", "TUNP1", 0}})
      db::executeText(
          conn,
          QStringLiteral(
              "insert into Zr_BarCodeMain (BarCode, barcoderule, cinvcode, qty, iNum) values (?, ?, N'A', ?, 5)"),
          db::positional({QString::fromUtf8(r.code), QLatin1String(r.rule), r.qty}));
  }

  // Reads quantity and count over a connection of its own, so what it sees does not depend on
  // anything held by the set-up under test.
  std::pair<double, double> record(const QString& code) {
    db::Connection conn = openAccount();
    db::Recordset rs = db::openText(conn, QStringLiteral("select qty, iNum from Zr_BarCodeMain where BarCode = ?"),
                                    db::positional({code}));
    EXPECT_FALSE(rs.Eof());
    return {values::val(values::text(rs.Fields(0).Value())), values::val(values::text(rs.Fields(1).Value()))};
  }
};

TEST_F(ScanUnpacking, PartOfACodeAsATable) {
  struct Case {
    const char* code;
    int answer;     // the clerk's answer to the question; 0: no question
    bool accepted;  // the scan is accepted afterwards
    bool unpacked;  // the split document replaces the code's
    // Quantity and count in the record once the scan is settled.
    std::pair<double, double> after;
  };
  // The code brings 10 and the line has room for 6, so 6 is unpacked and 4 stays. The count of 5
  // shrinks in the same proportion: 5 * 4 / 10 = 2. No question is put when the rule forbids
  // unpacking or the record's own quantity is 0, even though the scanned row says 10.
  const Case cases[] = {
      {"UNP-YES", ui::Yes, true, true, {4, 2}},
      {"UNP-YES", ui::Yes, false, true, {10, 5}},  // a scan that is not accepted leaves the record whole
      {"UNP-YES", ui::No, true, false, {10, 5}},
      {"UNP-NO", 0, true, false, {10, 5}},
      {"UNP'Q", ui::Yes, true, true, {4, 2}},  // a quote in the code changes no statement
      {"UNP-ZERO", 0, true, false, {0, 5}},    // a record without a quantity gives no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " answer " + std::to_string(c.answer) + (c.accepted ? " accepted" : " refused"));
    // Starts each case from fresh records, since several cases use UNP-YES and would otherwise see
    // what an earlier one wrote.
    SetUp();
    ScanSetUp setUp(taskRule(kItemField));
    ASSERT_TRUE(setUp.ok);
    // A single line with room for 6 leaves no second line for the remaining 4, which is what leads
    // to unpacking instead of a plain split.
    buildTasks(setUp, {{"A", "", "6", "0"}});
    ui::ScriptedUi script;
    ui::ScopedServices use(script);
    if (c.answer) script.answerMsgBox(c.answer, englishText(scanhub::kUnpackQuestionKey));
    const Row code{{"barcode", c.code}, {"cinvcode", "A"}, {"iquantity", "10"}};
    const Booking b = book(setUp, code);
    EXPECT_FALSE(b.result);
    // An answer left over would mean that the expected question was not asked.
    EXPECT_TRUE(script.unusedAnswers().isEmpty());
    if (c.unpacked) {
      EXPECT_TRUE(b.split);
      EXPECT_EQ(b.error, QString());
      // One part only: the other 4 is not a second row to book but what remains in the record.
      ASSERT_EQ(rowsOf(b.bar).size(), 1u);
      EXPECT_EQ(rowsOf(b.bar)[0].at(QStringLiteral("iquantity")), QStringLiteral("6"));
    } else {
      EXPECT_FALSE(b.split);
      EXPECT_EQ(b.error, englishText(scanhub::kUnpackRefusedKey));
      EXPECT_EQ(rowsOf(b.bar)[0].at(QStringLiteral("iquantity")), QStringLiteral("10"));
    }
    // Nothing is written before the scan is settled.
    const std::pair<double, double> whole{QLatin1String(c.code) == QLatin1String("UNP-ZERO") ? 0.0 : 10.0, 5.0};
    EXPECT_EQ(record(QString::fromUtf8(c.code)), whole);
    // This is the step that writes the reduced record, and only for an accepted scan; for a
    // refused one the pending change is dropped.
    setUp.s().settleUnpacking(c.accepted);
    EXPECT_EQ(record(QString::fromUtf8(c.code)), c.after);
    // The host's refusal of the accepted scan puts the record back whole.
    setUp.srv.DelScanDetailByResult(xml::DomDocument());
    EXPECT_EQ(record(QString::fromUtf8(c.code)), whole);
  }
}

// Putting a record back after the host refused the scan is a write: when
// the database fails it, the clerk is told, and the record is as the fault
// left it (not passed over as if it were whole again).
TEST_F(ScanUnpacking, ARecordTheDatabaseFailsToPutBackIsTold) {
  ScanSetUp setUp(taskRule(kItemField));
  ASSERT_TRUE(setUp.ok);
  buildTasks(setUp, {{"A", "", "6", "0"}});
  ui::ScriptedUi script;
  ui::ScopedServices use(script);
  script.setAcknowledgeOkOnly(true);
  script.answerMsgBox(ui::Yes, englishText(scanhub::kUnpackQuestionKey));
  const Booking b = book(setUp, Row{{"barcode", "UNP-YES"}, {"cinvcode", "A"}, {"iquantity", "10"}});
  // The rest makes sense only after a real unpacking, hence the assertions that stop the test here
  // and on the record below.
  ASSERT_TRUE(b.split);
  setUp.s().settleUnpacking(true);
  const std::pair<double, double> unpacked{4, 2};
  ASSERT_EQ(record(QStringLiteral("UNP-YES")), unpacked);
  // Counted after the unpacking question, so that one does not pass for the failure message.
  const std::size_t shown = script.messages().size();
  {
    // Aimed at the statement that puts the record back, and limited to this block. The check that
    // it fired proves the update was attempted and not skipped.
    db::testing::StatementFault fault(QStringLiteral("update Zr_BarCodeMain"));
    setUp.srv.DelScanDetailByResult(xml::DomDocument());
    ASSERT_TRUE(fault.fired());
  }
  ASSERT_EQ(static_cast<std::size_t>(script.messages().size()), shown + 1);
  EXPECT_FALSE(script.messages().constLast().isEmpty());
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  // Still 4 and 2: the failed update changed nothing, and the record is not reported as restored.
  EXPECT_EQ(record(QStringLiteral("UNP-YES")), unpacked);
}

TEST_F(ScanRows, BoxKindsAndExcessAsATable) {
  struct Case {
    const char* what;
    const char* type;
    short box;
    bool excess;
    // Changes only what is reported: with 2 of 2 scanned and 3 more, the line goes to 5 either
    // way, but iTaskrow is 0 when this is set and 1 when not.
    bool disUnfinished;
    std::vector<TaskLine> lines;
    const char* quantity;
    bool result;
    int taskRow;
    QStringList scanned;
    // Rows in the barcode document afterwards; 1 means the code was not split.
    int parts;
  };
  // The exception for KC01 needs the exact spelling. With kc01 the first line has room for 2 - 1 =
  // 1, is passed over, and the second books 3. A box of kind 2 with 8 skips the line of 6 and goes
  // whole to the line of 9.
  const Case cases[] = {
      {"a box of kind 1 on KC01 passes full lines and books nothing",
       "KC01",
       1,
       false,
       false,
       {{"A", "", "2", "2"}, {"A", "", "9", "0"}},
       "3",
       true,
       2,
       {"2", "0"},
       1},
      {"only full lines on KC01 with a box of kind 1",
       "KC01",
       1,
       false,
       false,
       {{"A", "", "2", "2"}},
       "3",
       true,
       1,
       {"2"},
       1},
      {"kc01 in small letters is no exception",
       "kc01",
       1,
       false,
       false,
       {{"A", "", "2", "1"}, {"A", "", "9", "0"}},
       "3",
       true,
       2,
       {"1", "3"},
       1},
      {"a box of kind 2 makes no parts",
       "08",
       2,
       false,
       false,
       {{"A", "", "6", "0"}, {"A", "", "9", "0"}},
       "8",
       true,
       2,
       {"0", "8"},
       1},
      {"excess allowed: the first fitting line", "08", 0, true, false, {{"A", "", "2", "2"}}, "3", true, 1, {"5"}, 1},
      {"excess reported as no line", "08", 0, true, true, {{"A", "", "2", "2"}}, "3", true, 0, {"5"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture resets options once per test, not per case, so the loop has to do it itself.
    resetScanOptions();
    setScanOption(QStringLiteral("ballowexcessscan"), c.excess ? QStringLiteral("1") : QStringLiteral("0"));
    setScanOption(QStringLiteral("bdiskcscanunfinished"), c.disUnfinished ? QStringLiteral("1") : QStringLiteral("0"));
    // The voucher type must agree in two places, the rule's cvouchtype and the set-up's own
    // argument. The quotes are part of the replaced text, so only the attribute value '08' is hit.
    ScanSetUp setUp(
        taskRule(kItemField).replace(QStringLiteral("'08'"), QStringLiteral("'%1'").arg(QLatin1String(c.type))),
        QLatin1String(c.type));
    ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
    buildTasks(setUp, c.lines);
    ui::ScriptedUi script;
    ui::ScopedServices use(script);
    const Booking b = book(setUp, {{"barcode", "BOX1"}, {"cinvcode", "A"}, {"iquantity", c.quantity}}, c.box);
    EXPECT_EQ(b.result, c.result) << b.error.toStdString();
    EXPECT_EQ(setUp.srv.iTaskrow, c.taskRow);
    EXPECT_EQ(scannedOf(setUp), c.scanned);
    EXPECT_EQ(static_cast<int>(rowsOf(b.bar).size()), c.parts);
  }
}

}  // namespace
}  // namespace scanhubtest
