// The scan of one code end to end: parser, hooks, the control's events,
// repeats, the booking of every row into the task list and a voucher line,
// and the lists put back when the scan does not go through.
#include "support.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/com/object.h"
#include "platform/db/text_command.h"

#include <map>

namespace scanhubtest {
namespace {

// A parser whose answers the test sets: rows and kind by code.
struct Parsed {
  // The rows handed out for the code, in the order in which the scan is to meet them.
  std::vector<Row> rows;
  // Passed on to the scan as it stands. The answers below use 0 for plain codes, 3 for BOX and 9
  // for POS.
  short kind = 0;
};
// The service creates the parser by its class name, so a test has no object to hand its answers
// to; this shared map is the way in. The keys are case sensitive: P1 and p1 are two entries.
std::map<QString, Parsed>& parsedCodes() {
  static std::map<QString, Parsed> codes;
  return codes;
}

class ScriptedParser : public com::Object, public scanhub::IBarParser {
 public:
  void initlogin(std::shared_ptr<hostapi::VelaLogin>&) override {}
  // Builds a new document from the stored rows on each call, so what a scan does to its rows does
  // not reach the next one. An unknown code gets an error and leaves rows and kind untouched.
  bool GetBarCodeInfo(QString& code, xml::DomDocument& rows, short& kind, db::Connection&, QString& error,
                      xml::DomDocument* rule) override {
    // The rule pointer defaults to null in callers that have no rule, so it is tested before use;
    // the text is kept rather than the document.
    if (rule) lastRule = rule->xml();
    auto found = parsedCodes().find(code);
    if (found == parsedCodes().end()) {
      error = QStringLiteral("unknown ") + code;
      return false;
    }
    rows = listOf(found->second.rows);
    kind = found->second.kind;
    return true;
  }
  // Static for the same reason as the map: the test cannot reach the parser object. It holds the
  // rule of the latest parse that brought one.
  static inline QString lastRule;
};

class RefusingHook : public com::Object, public scanhub::IBeforeScanHook {
 public:
  // Puts the code into the error text, so a test can tell that the refusal came from here and for
  // which code.
  bool BeforScan(QString& code, xml::DomDocument&, xml::DomDocument&, QString& error, xml::DomDocument&,
                 xml::DomDocument&, bool&, db::Connection&) override {
    error = QStringLiteral("hook refuses ") + code;
    return false;
  }
};

// The scan control: records its events; adds a line when asked, if told to.
class RecordingControl : public scanhub::IScanControl {
 public:
  // Names of the raised events in the order of their arrival; tests compare the whole list, so an
  // extra or missing event shows.
  QStringList events;
  // When false, RaiseNewEvent leaves its arguments alone, which stands for a host that declines to
  // add a line.
  bool addLine = false;
  // Turns the parsed event into a veto: the parse has succeeded, but the control sets ok back to
  // false and gives its own reason.
  bool refuseAfterParser = false;
  void RaiseBeforEvent(xml::DomDocument&, xml::DomDocument&, bool&, bool&, QString&) override { events << "before"; }
  void RaiseAfterParserEvent(QString&, bool& ok, xml::DomDocument&, xml::DomDocument&, xml::DomDocument&,
                             QString& error, short&) override {
    events << "parsed";
    if (refuseAfterParser) {
      ok = false;
      error = QStringLiteral("the form refuses");
    }
  }
  void RaiseAfterParserBoxBar(xml::DomDocument&, xml::DomDocument&) override { events << "box"; }
  // Notes the csrcsubid of the requested row, or an empty text where the row has none, so such an
  // event reads "new line for " with nothing behind it. With addLine set it answers with a head
  // and a one-line body, item C with autoid 900.
  void RaiseNewEvent(xml::DomDocument request, xml::DomDocument& head, xml::DomDocument& body, bool& ok,
                     QString&) override {
    const xml::Node row = request.selectSingleNode(QStringLiteral("//z:row"));
    events << QStringLiteral("new line for ") + row.getAttribute(QStringLiteral("csrcsubid")).value_or(QString());
    if (!addLine) return;
    head = headOf({{"csource", "发货单"}});
    body = listOf({{{"cinvcode", "C"}, {"cfree1", ""}, {"autoid", "900"}}});
    // Set only together with a head and body, since it tells the caller that the line is there.
    ok = true;
  }
};

// The rule for most tests here. Tasks take item, quantity and autoid from the voucher, and a code
// matches a task by cinvcode alone. The text in extra lands behind the Parser element, still
// inside scanrulers. Two tests remove or replace the Parser element by its exact text, so a change
// of its spelling has to be made there too.
QString scanRule(const QString& extra = QString()) {
  return QStringLiteral(
             "<r><scanrulers cvouchtype='08'><sourcecheck vouchname='csource'/>"
             "<copytaskfield>"
             "<field source='' vouchname='cinvcode' barname='cinvcode'/>"
             "<field source='' vouchname='iquantity' barname='iquantity' datatype='float'/>"
             "<field source='' vouchname='autoid' barname='csrcsubid'/>"
             "</copytaskfield>"
             "<scanruler copytasktobarfield='csrcsubid'>"
             "<field source='' bscantask='1' barname='cinvcode' vouchname='cinvcode'/>"
             "</scanruler>"
             "<copyresultfield><field srcname='barcode' desname='cbarcode'/></copyresultfield>"
             "<Parser objname='Tests.ScriptedParser'/>") +
         extra + QStringLiteral("</scanrulers></r>");
}

class ScanOne : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the option below, so that it cannot undo it.
    resetScanOptions();
    setScanOption(QStringLiteral("bkcscanonces"), QStringLiteral("false"));
    // Assigns the whole map, so answers that one test adds or alters do not reach the next. B-2 is
    // item Z with a source, which the vouchers here do not hold. S1 and S2 bring different free
    // fields, so a merge can be seen.
    parsedCodes() = {
        {"P1", {{{{"barcode", "P1"}, {"cinvcode", "A"}, {"iquantity", "1"}}}, 0}},
        {"P2", {{{{"barcode", "P2"}, {"cinvcode", "A"}, {"iquantity", "0"}}}, 0}},
        {"BOX",
         {{{{"barcode", "B-1"}, {"cinvcode", "A"}, {"iquantity", "5"}},
           {{"barcode", "B-2"}, {"cinvcode", "Z"}, {"iquantity", "1"}, {"csource", "采购"}},
           {{"barcode", "B-3"}, {"cinvcode", "B"}, {"iquantity", "1"}}},
          3}},
        {"POS", {{{{"barcode", "POS"}, {"cPosCode", "A0101"}}}, 9}},
        {"S1", {{{{"barcode", "S1"}, {"cinvcode", "A"}, {"cfree2", "red"}, {"iquantity", "1"}}}, 0}},
        {"S2", {{{{"barcode", "S2"}, {"cinvcode", "A"}, {"cfree3", "big"}, {"iquantity", "1"}}}, 0}},
        {"FROMSRC",
         {{{{"barcode", "FROMSRC"}, {"cinvcode", "C"}, {"iquantity", "1"}, {"csource", "发货单"}, {"csrcsubid", "77"}}},
          0}},
    };
  }
  // The option set in SetUp must not reach tests outside this fixture.
  void TearDown() override { resetScanOptions(); }

  // The outcome of one BarScan call. Each scan gets new documents, so rows of an earlier scan
  // cannot show up in the columns compared.
  struct Scan {
    bool ok = false;
    QString error;
    xml::DomDocument lines, results, info;
  };
  // By default the head has an empty csource and the body has no lines, which is enough for codes
  // that need no voucher line.
  Scan scan(ScanSetUp& setUp, const QString& code, xml::DomDocument head = headOf({{"csource", ""}}),
            xml::DomDocument body = listOf({})) {
    Scan s;
    s.ok = setUp.srv.BarScan(code, head, body, s.error, s.lines, s.results, s.info);
    return s;
  }
  // Gives one entry per row, in row order, with "-" where the attribute is missing. That keeps
  // positions aligned and tells a missing value from an empty one: {"-", "1"} means that the first
  // task has no scanned quantity and the second has 1.
  static QStringList column(const xml::DomDocument& list, const char* name) {
    QStringList values;
    for (const auto& row : rowsOf(list))
      values << (row.count(QLatin1String(name)) ? row.at(QLatin1String(name)) : QStringLiteral("-"));
    return values;
  }
  // Registers the class name used in scanRule for as long as the fixture lives. As a member it
  // exists before SetUp and before any ScanSetUp that loads the rule.
  com::ScopedClass parser_{QStringLiteral("Tests.ScriptedParser"), [] { return std::make_shared<ScriptedParser>(); }};
};

TEST_F(ScanOne, NotSetUpRefusesWithoutTouchingAnything) {
  // Built directly instead of through ScanSetUp, so no rule has been loaded into it.
  scanhub::ScanhubSrv srv;
  xml::DomDocument head = headOf({}), body = listOf({}), lines, results, info;
  QString error;
  EXPECT_FALSE(srv.BarScan(QStringLiteral("P1"), head, body, error, lines, results, info));
  // The text is expected in zh-cn here, while the other tests compare with the English one: this
  // service was never set up.
  EXPECT_EQ(error,
            hostapi::textService().GetResString(QLatin1String(scanhub::kRuleNotLoadedKey), QStringLiteral("zh-cn")));
}

TEST_F(ScanOne, APlainCodeBooksItsTaskAndVoucherLine) {
  ScanSetUp setUp(scanRule());
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  RecordingControl control;
  // The service gets a plain address, so the control must stay alive during the scans.
  setUp.s().m_oScanCtr = &control;
  // Item A stands on the second line on purpose: a booking on the first line would show that the
  // item was not compared.
  const xml::DomDocument body = listOf({{{"cinvcode", "B"}, {"iquantity", "1"}, {"autoid", "1"}},
                                        {{"cinvcode", "A"}, {"iquantity", "2"}, {"autoid", "2"}}});
  setUp.srv.GetTaskFromBody(headOf({{"csource", ""}}), body);
  Scan first = scan(setUp, QStringLiteral("P1"), headOf({{"csource", ""}}), body);
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  // A single row raises no before event and no box event, and a line was found, so the host is not
  // asked for one.
  EXPECT_EQ(control.events, QStringList{"parsed"});
  EXPECT_EQ(column(first.lines, "autoid"), QStringList{"2"});
  EXPECT_EQ(column(first.results, "editprop"), QStringList{"A"});  // a line of the voucher the tasks came from
  EXPECT_EQ(column(first.results, "cbarcode"), QStringList{"P1"});
  // The guid ties each result row to its voucher line, so both lists must carry the same one.
  EXPECT_EQ(column(first.results, "guid"), column(first.lines, "guid"));
  // Line B has no scanned quantity at all, hence "-"; line A has 1 of its 2.
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"-", "1"}));
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "barcode"), QStringList{"P1"});
  EXPECT_EQ(column(first.info, "barcode"), QStringList{"P1"});
  // The rule copy the parser saw carries the head's item filter.
  EXPECT_TRUE(ScriptedParser::lastRule.contains(QStringLiteral("<sInvWhere")))
      << ScriptedParser::lastRule.toStdString();

  // The same code again: refused, with an error row; the lists stay.
  parsedCodes()[QStringLiteral("p1")] = parsedCodes()[QStringLiteral("P1")];
  Scan again = scan(setUp, QStringLiteral("p1"), headOf({{"csource", ""}}), body);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error, englishText(scanhub::kCodeScannedKey) + QStringLiteral("\r\n"));
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"-", "1"}));
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "barcode"), QStringList{"P1"});
  EXPECT_EQ(column(setUp.srv.GetErrDom(), "barcode").last(), QStringLiteral("P1"));

  // A quantity of 0 books 1.
  Scan second = scan(setUp, QStringLiteral("P2"), headOf({{"csource", ""}}), body);
  ASSERT_TRUE(second.ok) << second.error.toStdString();
  // P1 booked 1 and P2 brings 0, which counts as one piece: 1 + 1 = 2, just the planned quantity
  // of line A.
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"-", "2"}));
}

// A wrong scan is taken back before the save: the code leaves the detail
// list, its task line gives its quantity back, and it may be scanned again;
// a code the list does not hold changes nothing.
TEST_F(ScanOne, ACodeTakenBackGivesItsQuantityBackAndMayBeScannedAgain) {
  ScanSetUp setUp(scanRule());
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  const xml::DomDocument head = headOf({{"csource", ""}});
  const xml::DomDocument body = listOf({{{"cinvcode", "B"}, {"iquantity", "1"}, {"autoid", "1"}},
                                        {{"cinvcode", "A"}, {"iquantity", "2"}, {"autoid", "2"}}});
  setUp.srv.GetTaskFromBody(head, body);
  for (const char* code : {"P1", "P2"}) {
    Scan s = scan(setUp, QLatin1String(code), head, body);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
  }
  // Index 1 is the line of item A. QStringList::value gives an empty string when the row is
  // missing, and the check below catches that before the guid is compared.
  const QString lineA = column(setUp.srv.GetTaskDom(), "taskguid").value(1);
  ASSERT_FALSE(lineA.isEmpty());
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"-", "2"}));

  // One attempt to take a code back, with the state of both lists expected afterwards.
  struct Case {
    const char* code;
    bool taken;
    QStringList removed;  // the rows handed back
    QStringList details;  // the detail list after it
    QStringList scanned;  // the task lines' scanned quantities after it
  };
  // The cases run in this order on one service and build on each other. P9 was never scanned and
  // leaves 2 on line A; p1 takes P1 out in spite of its case and leaves 2 - 1 = 1; P1 is then
  // refused because it is already gone.
  const Case cases[] = {
      {"P9", false, {}, {"P1", "P2"}, {"-", "2"}},
      {"p1", true, {"P1"}, {"P2"}, {"-", "1"}},
      {"P1", false, {}, {"P2"}, {"-", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    xml::DomDocument removed;
    QString error;
    EXPECT_EQ(setUp.srv.RemoveScannedCode(QLatin1String(c.code), removed, error), c.taken);
    if (c.taken) {
      EXPECT_EQ(error, QString());
      EXPECT_EQ(column(removed, "barcode"), c.removed);
      EXPECT_EQ(column(removed, "iquantity"), QStringList{"1"});
      // The row handed back names the task line it was booked on, which is the line that gives up
      // the quantity.
      EXPECT_EQ(column(removed, "taskguid"), QStringList{lineA});
    } else {
      EXPECT_EQ(error, englishText(scanhub::kNotScannedKey).arg(QLatin1String(c.code)));
    }
    EXPECT_EQ(column(setUp.srv.GetDetailDom(), "barcode"), c.details);
    EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), c.scanned);
  }
  // The undo of a scan the host refuses does not bring the code back.
  setUp.srv.DelScanDetailByResult(xml::DomDocument());
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "barcode"), QStringList{"P2"});
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"-", "1"}));

  // Scanned again, the code is no repeat.
  Scan again = scan(setUp, QStringLiteral("P1"), head, body);
  ASSERT_TRUE(again.ok) << again.error.toStdString();
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "barcode"), (QStringList{"P2", "P1"}));
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"-", "2"}));
}

TEST_F(ScanOne, ACodeBooksTheQuantityItsRecordStandsFor) {
  struct Case {
    const char* what;
    Row row;
    const char* booked;
  };
  // The cases fix the order of choice: the row's iquantity if it is not 0, else qty if it is a
  // number other than 0, else 1. With iquantity 2 and qty 5 the booking is 2; with iquantity 0 and
  // qty 4 it is 4.
  const Case cases[] = {
      {"the record's quantity", {{"cinvcode", "A"}, {"qty", "3"}}, "3"},
      {"a part of a piece", {{"cinvcode", "A"}, {"qty", "2.5"}}, "2.5"},
      {"a quantity the row brings wins", {{"cinvcode", "A"}, {"iquantity", "2"}, {"qty", "5"}}, "2"},
      {"a row quantity of 0 takes the record's", {{"cinvcode", "A"}, {"iquantity", "0"}, {"qty", "4"}}, "4"},
      {"a record without a quantity is one piece", {{"cinvcode", "A"}, {"qty", "0"}}, "1"},
      {"no quantity at all is one piece", {{"cinvcode", "A"}}, "1"},
      {"a quantity that is no number is one piece", {{"cinvcode", "A"}, {"qty", "many"}}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row = c.row;
    // The case row is const and has no barcode, so the code is added to a copy.
    row.insert(row.begin(), {QStringLiteral("barcode"), QStringLiteral("Q1")});
    parsedCodes()[QStringLiteral("Q1")] = {{row}, 0};
    // A new service for each case, since Q1 would otherwise be a repeat from the second case on
    // and the quantities would add up.
    ScanSetUp setUp(scanRule());
    ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
    // The planned 9 is above each quantity in the cases, so no booking is split or limited by the
    // line.
    const xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "9"}, {"autoid", "1"}}});
    setUp.srv.GetTaskFromBody(headOf({{"csource", ""}}), body);
    const Scan s = scan(setUp, QStringLiteral("Q1"), headOf({{"csource", ""}}), body);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), QStringList{QLatin1String(c.booked)});
    EXPECT_EQ(column(setUp.srv.GetDetailDom(), "iquantity"), QStringList{QLatin1String(c.booked)});
  }
}

TEST_F(ScanOne, TheBuiltInParsersCodeBooksItsRecordsQuantity) {
  db::Connection conn = openAccount();
  // Also clears what an earlier run left behind: a failed ASSERT returns at once and skips the
  // delete at the end.
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'QTY-%'"));
  for (const auto& [code, qty] : {std::pair{"QTY-4", 4.0}, std::pair{"QTY-0", 0.0}})
    db::executeText(conn,
                    QStringLiteral("insert into Zr_BarCodeMain (BarCode, cinvcode, qty, iNum) values (?, N'A', ?, 1)"),
                    db::positional({QLatin1String(code), qty}));
  // Without the Parser element the service falls back on its built-in parser, which reads the
  // records inserted above. If the text did not match, ScriptedParser would answer and refuse both
  // codes as unknown.
  ScanSetUp setUp(scanRule().remove(QStringLiteral("<Parser objname='Tests.ScriptedParser'/>")));
  ASSERT_TRUE(setUp.ok) << setUp.message.toStdString();
  const xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "9"}, {"autoid", "1"}}});
  setUp.srv.GetTaskFromBody(headOf({{"csource", ""}}), body);
  for (const char* code : {"QTY-4", "QTY-0"}) {
    const Scan s = scan(setUp, QLatin1String(code), headOf({{"csource", ""}}), body);
    ASSERT_TRUE(s.ok) << code << ": " << s.error.toStdString();
  }
  // Both codes are item A and go to the same line: 4 from the record, and 1 for the record with
  // quantity 0, make 5 of 9.
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), QStringList{"5"});
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "iquantity"), (QStringList{"4", "1"}));
  db::executeText(conn, QStringLiteral("delete from Zr_BarCodeMain where BarCode like N'QTY-%'"));
}

TEST_F(ScanOne, ARowThatFailsPutsTheListsBackAndTheOtherRowsAreStillTried) {
  ScanSetUp setUp(scanRule());
  ASSERT_TRUE(setUp.ok);
  RecordingControl control;
  setUp.s().m_oScanCtr = &control;
  // There is a line for A and one for B, but none for item Z of row B-2, and the control declines
  // to add one. So the middle row of three fails, with a good row on either side.
  const xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "9"}, {"autoid", "1"}},
                                        {{"cinvcode", "B"}, {"iquantity", "9"}, {"autoid", "2"}}});
  const Scan s = scan(setUp, QStringLiteral("BOX"), headOf({{"csource", ""}}), body);
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.error.startsWith(englishText(scanhub::kNoLineKey) + QStringLiteral(":B-2"))) << s.error.toStdString();
  // Kind 3 is no box, but the box event is raised; every later row raises the before event.
  EXPECT_EQ(control.events, (QStringList{"parsed", "box", "before", "new line for ", "before"}));
  // The results still list the two rows that found a line, although the scan as a whole is refused
  // and the detail list is empty again. A caller has to go by the return value, not by the
  // results.
  EXPECT_EQ(column(s.results, "cbarcode"), (QStringList{"B-1", "B-3"}));
  EXPECT_TRUE(rowsOf(setUp.srv.GetDetailDom()).empty());
  EXPECT_EQ(column(setUp.srv.GetErrDom(), "barcode"), QStringList{"B-2"});
}

TEST_F(ScanOne, ARowSplitOverTwoLinesIsBookedAndTheRowsAfterItToo) {
  ScanSetUp setUp(scanRule());
  ASSERT_TRUE(setUp.ok);
  // Turns the failing row into a plain one of item B, so all three rows can be booked.
  parsedCodes()[QStringLiteral("BOX")].rows[1] = {{"barcode", "B-2"}, {"cinvcode", "B"}, {"iquantity", "1"}};
  const xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "3"}, {"autoid", "1"}},
                                        {{"cinvcode", "A"}, {"iquantity", "3"}, {"autoid", "2"}},
                                        {{"cinvcode", "B"}, {"iquantity", "2"}, {"autoid", "3"}}});
  setUp.srv.GetTaskFromBody(headOf({{"csource", ""}}), body);
  const Scan s = scan(setUp, QStringLiteral("BOX"), headOf({{"csource", ""}}), body);
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  // B-1 brings 5 of item A: 3 fill the first line and the remaining 2 go to the second, which
  // keeps 1 open. B-2 and B-3 bring 1 each and fill the line of item B.
  EXPECT_EQ(column(setUp.srv.GetTaskDom(), "fscanqty"), (QStringList{"3", "2", "2"}));
  EXPECT_EQ(column(s.lines, "autoid"), (QStringList{"1", "2", "3", "3"}));
  // The code split over two lines is listed under its name for both parts,
  // so that the save stamps it.
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "barcode"), (QStringList{"B-1", "B-1", "B-2", "B-3"}));
  // The parts of B-1 add up to the 5 it came with.
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "iquantity"), (QStringList{"3", "2", "1", "1"}));
}

TEST_F(ScanOne, PositionsSequencesHooksAndTheControlsVeto) {
  ScanSetUp setUp(scanRule());
  ASSERT_TRUE(setUp.ok);
  RecordingControl control;
  setUp.s().m_oScanCtr = &control;
  // A position code books nothing and stamps the rows of later scans.
  Scan position = scan(setUp, QStringLiteral("POS"));
  EXPECT_TRUE(position.ok);
  EXPECT_TRUE(rowsOf(setUp.srv.GetDetailDom()).empty());
  // There are no voucher lines here, and the code is booked all the same, as neither it nor the
  // head names a source.
  Scan plain = scan(setUp, QStringLiteral("P1"));
  ASSERT_TRUE(plain.ok) << plain.error.toStdString();
  EXPECT_EQ(column(setUp.srv.GetDetailDom(), "cposcode"), QStringList{"A0101"});

  // A sequence merges its codes into one row, booked when it ends.
  setUp.srv.Refresh();
  setUp.srv.bmoreBarcode = true;
  // The scan succeeds, but its row is held back until the sequence ends.
  EXPECT_TRUE(scan(setUp, QStringLiteral("S1")).ok);
  // A repeat inside the sequence is refused with a message of its own that has the code between
  // two texts. The sequence goes on: the fields of S1 are still there at the end.
  Scan twice = scan(setUp, QStringLiteral("S1"));
  EXPECT_FALSE(twice.ok);
  EXPECT_EQ(twice.error, englishText(scanhub::kRepeatInSequenceBeforeKey) + QStringLiteral("S1") +
                             englishText(scanhub::kRepeatInSequenceAfterKey) + QStringLiteral("\r\n"));
  // Set before the last scan, because S2 still belongs to the sequence and closes it.
  setUp.srv.bEndmoreBarcode = true;
  Scan end = scan(setUp, QStringLiteral("S2"));
  ASSERT_TRUE(end.ok) << end.error.toStdString();
  const auto merged = rowsOf(setUp.srv.GetDetailDom());
  ASSERT_EQ(merged.size(), 1u);
  // The merged row takes the barcode of the last code, while cfree2 comes from S1 and cfree3 from
  // S2.
  EXPECT_EQ(merged[0].at(QStringLiteral("barcode")), QStringLiteral("S2"));
  EXPECT_EQ(merged[0].at(QStringLiteral("cfree2")), QStringLiteral("red"));
  EXPECT_EQ(merged[0].at(QStringLiteral("cfree3")), QStringLiteral("big"));
  // Left on, the flags would draw the next scans into a sequence.
  setUp.srv.bmoreBarcode = setUp.srv.bEndmoreBarcode = false;

  // The form's veto after parsing: an error row for the code.
  control.refuseAfterParser = true;
  // P2 has not been scanned in this test, so the refusal cannot be that of a repeat.
  Scan vetoed = scan(setUp, QStringLiteral("P2"));
  EXPECT_FALSE(vetoed.ok);
  EXPECT_EQ(vetoed.error, QStringLiteral("the form refuses"));
  EXPECT_EQ(column(setUp.srv.GetErrDom(), "cmemo").last(), QStringLiteral("the form refuses"));

  // A hook before the scan refuses the code before it is parsed.
  com::ScopedClass hook(QStringLiteral("Tests.RefusingHook"), [] { return std::make_shared<RefusingHook>(); });
  // A service of its own with its own lists and no control, so neither the earlier scan of P1 nor
  // the veto above can be the cause of the refusal.
  ScanSetUp hooked(scanRule().replace(
      QStringLiteral("<Parser objname='Tests.ScriptedParser'/>"),
      QStringLiteral(
          "<Parser "
          "objname='Tests.ScriptedParser'><Events><BeforScan>Tests.RefusingHook</BeforScan></Events></Parser>")));
  ASSERT_TRUE(hooked.ok) << hooked.message.toStdString();
  Scan refused = scan(hooked, QStringLiteral("P1"));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, QStringLiteral("hook refuses P1"));
  EXPECT_EQ(column(hooked.srv.GetErrDom(), "barcode"), QStringList{"P1"});
}

TEST_F(ScanOne, TheHostAddsTheLineACodeOfASourceNeeds) {
  ScanSetUp setUp(scanRule());
  ASSERT_TRUE(setUp.ok);
  RecordingControl control;
  control.addLine = true;
  setUp.s().m_oScanCtr = &control;
  // Head and code name the same source, but the body is empty, so the line has to come from the
  // host.
  const Scan s = scan(setUp, QStringLiteral("FROMSRC"), headOf({{"csource", "发货单"}}), listOf({}));
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  EXPECT_TRUE(control.events.contains(QStringLiteral("new line for 77")));
  // The autoid is the one from RecordingControl's answer, so the booking went to the added line.
  EXPECT_EQ(column(s.lines, "autoid"), QStringList{"900"});
  // A line added by the host is marked M, where the plain scan above, on a line the tasks came
  // from, gave A.
  EXPECT_EQ(column(s.results, "editprop"), QStringList{"M"});
  EXPECT_EQ(column(s.results, "boverwriteqty"), QStringList{"1"});
  // Refused by the host: the no-line message names the code.
  control.addLine = false;
  // A second code is needed because FROMSRC is already booked and would be refused as a repeat
  // before the host is asked.
  parsedCodes()[QStringLiteral("FROMSRC2")] = {
      {{{"barcode", "FROMSRC2"}, {"cinvcode", "C"}, {"iquantity", "1"}, {"csource", "发货单"}}}, 0};
  const Scan refused = scan(setUp, QStringLiteral("FROMSRC2"), headOf({{"csource", "发货单"}}), listOf({}));
  EXPECT_FALSE(refused.ok);
  // Only the start is compared, as more text may follow the code.
  EXPECT_TRUE(refused.error.startsWith(englishText(scanhub::kNoLineKey) + QStringLiteral(":FROMSRC2")))
      << refused.error.toStdString();
}

// A code with no record that was scanned before, last in this scan's
// direction, is a repeat only while the account checks such codes.
TEST_F(ScanOne, AnUnregisteredCodeScannedBeforeIsARepeatWhileTheAccountChecksThem) {
  const QString code = QStringLiteral("UNREG-1");
  parsedCodes()[code] = {{{{"barcode", "UNREG-1"}, {"cinvcode", "A"}, {"iquantity", "1"}}}, 0};
  db::Connection conn = openAccount();
  // Changes the account option in place. It is an update, so the option's row must already exist.
  const auto checkUnregistered = [&conn](const QString& value) {
    db::executeText(conn,
                    QStringLiteral("update accinformation set cValue = ? where cSysID = N'ST' and "
                                   "cName = N'bCheckAnalysisBarcodeScan'"),
                    db::positional({value}));
  };
  // Adds one row to the scan history. The voucher type stands for the direction of that scan; the
  // rule used here is of type 08.
  const auto scanned = [&conn, &code](const char* type) {
    db::executeText(conn, QStringLiteral("insert into zr_bar_scandetails (barcode, cvouchtype) values (?, ?)"),
                    db::positional({code, QLatin1String(type)}));
  };
  // Scans the code once and tells whether it was refused as a repeat. Each call has its own
  // service, so a repeat can come only from the history table and not from the detail list of an
  // earlier call.
  const auto repeated = [&](const char* what) {
    SCOPED_TRACE(what);
    ScanSetUp setUp(scanRule());
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
    // returns a bool.
    EXPECT_TRUE(setUp.ok) << setUp.message.toStdString();
    const xml::DomDocument body = listOf({{{"cinvcode", "A"}, {"iquantity", "2"}, {"autoid", "2"}}});
    setUp.srv.GetTaskFromBody(headOf({{"csource", ""}}), body);
    const Scan s = scan(setUp, code, headOf({{"csource", ""}}), body);
    if (!s.ok) {
      // A refusal for another reason would also return true, so the message is checked here.
      EXPECT_EQ(s.error, englishText(scanhub::kCodeScannedKey) + QStringLiteral("\r\n"));
    }
    return !s.ok;
  };
  // The steps below depend on which history row is the last, so rows of an earlier run have to go
  // first.
  db::executeText(conn, QStringLiteral("delete from zr_bar_scandetails where barcode = ?"), db::positional({code}));
  scanned("08");
  checkUnregistered(QStringLiteral("false"));
  EXPECT_FALSE(repeated("not checked"));
  // Written in capitals, so the option has to be read without regard to case.
  checkUnregistered(QStringLiteral("TRUE"));
  EXPECT_TRUE(repeated("checked"));
  // The history is now 08 and then 32. The older row in this scan's direction no longer counts,
  // since only the last one decides.
  scanned("32");  // the last scan went the other way
  EXPECT_FALSE(repeated("checked, last scanned the other way"));
  // Type 01 differs from the rule's 08 but counts as the same direction, so the code is a repeat
  // again.
  scanned("01");
  EXPECT_TRUE(repeated("checked, last scanned this way again"));
  checkUnregistered(QString());
  EXPECT_FALSE(repeated("option empty"));
  // The option belongs to the account and not to this test, so it is switched off again and the
  // history rows are removed.
  checkUnregistered(QStringLiteral("false"));
  db::executeText(conn, QStringLiteral("delete from zr_bar_scandetails where barcode = ?"), db::positional({code}));
}

}  // namespace
}  // namespace scanhubtest
