// The voucher run's grouping: the key columns a rule switches on, the cut of
// sorted result lines into vouchers (exact texts, missing = "", zero
// quantities left out), the sort before it, the attribute routine of the
// voucher document, and the run's ends before anything is saved.

#include "voucher_run_support.h"

#include "issuedesk/mod_main.h"
#include "platform/sqlite/sqlite_statement.h"
#include "support/clerk_language.h"

namespace issuedesktest {
namespace {

using issuedesk::CutGroups;
using issuedesk::VoucherGroupColumns;

// Every expected list here is built through this helper, which reads its texts as Latin-1. It
// suits column names, batch letters and digits, while the Chinese texts further down are compared
// as UTF-16 literals instead.
QStringList cols(std::initializer_list<const char*> names) {
  QStringList out;
  for (const char* n : names) out << QString::fromLatin1(n);
  return out;
}

// The first position of the rule text has no effect: an empty text and "00000000" still give
// cwhcode. Each later position switches on one column, and only the character 1 does so. In
// "1x1Y1", x and Y are ignored, positions 3 and 5 give cinvcode and crdcode, and the missing
// positions 6 to 8 count as off.
TEST(VoucherGroupColumns, RulePositionsAndTheTransferModesReceivingWarehouse) {
  struct Case {
    const char* iGroup;
    int mode;
    QStringList columns;
  };
  const std::vector<Case> cases = {
      {"", 0, cols({"cwhcode"})},
      {"1", 0, cols({"cwhcode"})},
      {"00000000", 1, cols({"cwhcode"})},
      {"01000000", 0, cols({"cwhcode", "cwhpersoncode"})},
      {"10100000", 0, cols({"cwhcode", "cinvcode"})},
      {"10010000", 1, cols({"cwhcode", "iopseq"})},
      {"10001000", 0, cols({"cwhcode", "crdcode"})},
      {"10000100", 0, cols({"cwhcode", "cdepcode"})},
      {"10000010", 0, cols({"cwhcode", "cwhcode1"})},
      {"10000001", 0, cols({"cwhcode", "crdcode1"})},
      {"11111111", 0,
       cols({"cwhcode", "cwhpersoncode", "cinvcode", "iopseq", "crdcode", "cdepcode", "cwhcode1", "crdcode1"})},
      {"1111", 1, cols({"cwhcode", "cwhpersoncode", "cinvcode", "iopseq"})},
      {"1x1Y1", 0, cols({"cwhcode", "cinvcode", "crdcode"})},
      // Transfer modes: the receiving warehouse always, never twice.
      {"10000000", 2, cols({"cwhcode", "cwhcode1"})},
      {"", 3, cols({"cwhcode", "cwhcode1"})},
      {"10100010", 2, cols({"cwhcode", "cinvcode", "cwhcode1"})},
      {"10000011", 3, cols({"cwhcode", "cwhcode1", "crdcode1"})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VoucherGroupColumns(QString::fromLatin1(c.iGroup), c.mode), c.columns) << c.iGroup << " mode " << c.mode;
}

// Groups as "key:positions" texts.
QStringList groupsOf(const std::vector<issuedesk::VoucherGroup>& groups) {
  // A group's key is the position of the last line that belongs to it, even when that line is left
  // out of its rows. For quantities 0, missing, -2, 0.000 and empty in one warehouse the text is
  // "4:2": the group ends at position 4 and only position 2 goes on the voucher.
  QStringList out;
  for (const auto& g : groups) {
    QStringList rows;
    for (int r : g.rows) rows << QString::number(r);
    out << QStringLiteral("%1:%2").arg(g.key).arg(rows.join(QLatin1Char(',')));
  }
  return out;
}

// CutGroups starts a new group as soon as one key column differs from the line before, so its
// input must already be in key order. With warehouse and item as keys, 01/X, 01/Y, 02/Y give three
// groups: the last two share the item but not the warehouse.
TEST(CutGroups, ConsecutiveLinesOfEqualKeysMakeOneVoucher) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    QStringList keys;
    QStringList groups;
  };
  const QString q = QStringLiteral("iquantity");
  const QString dep = QStringLiteral("cdepcode");
  const std::vector<Case> cases = {
      {"no lines, no voucher", {}, cols({"cwhcode"}), {}},
      {"one line", {resultLine("a", "01", "X", "1")}, cols({"cwhcode"}), {"0:0"}},
      {"by warehouse only",
       {resultLine("a", "01", "X", "1"), resultLine("b", "01", "Y", "2"), resultLine("c", "02", "X", "3")},
       cols({"cwhcode"}),
       {"1:0,1", "2:2"}},
      {"by warehouse and item",
       {resultLine("a", "01", "X", "1"), resultLine("b", "01", "Y", "2"), resultLine("c", "02", "Y", "3")},
       cols({"cwhcode", "cinvcode"}),
       {"0:0", "1:1", "2:2"}},
      {"a missing value equals an empty one",
       {resultLine("a", "01", "X", "1"), resultLine("b", "01", "X", "2", {{dep, ""}}),
        resultLine("c", "01", "X", "1", {{dep, "D"}})},
       cols({"cwhcode", "cdepcode"}),
       {"1:0,1", "2:2"}},
      {"texts compare exactly: case and blanks count",
       {resultLine("a", "01", "x", "1"), resultLine("b", "01", "X", "1"), resultLine("c", "01", "X ", "1")},
       cols({"cwhcode", "cinvcode"}),
       {"0:0", "1:1", "2:2"}},
      {"zero and missing quantities stay out, a negative one stays in",
       {resultLine("a", "01", "X", "0"), resultLine("b", "01", "X", QString()), resultLine("c", "01", "X", "-2"),
        resultLine("d", "01", "X", "0.000"), resultLine("e", "01", "X", "")},
       cols({"cwhcode"}),
       {"4:2"}},
      {"a group of zero lines is still a group, with no line",
       {resultLine("a", "01", "X", "0"), resultLine("b", "02", "X", "5")},
       cols({"cwhcode"}),
       {"0:", "1:1"}},
      {"a key column no line has groups nothing apart",
       {resultLine("a", "01", "X", "1"), resultLine("b", "01", "Y", "1")},
       cols({"cwhcode", "cwhcode1"}),
       {"1:0,1"}},
  };
  for (const Case& c : cases) {
    const listdoc::ListDoc doc = listOf(kResultColumns, c.rows);
    // The lines as the sorted recordset the run cuts.
    db::Recordset sorted;
    // The lines are opened in the order written, without a sort, so the row numbers in the
    // expected texts are zero-based positions in each case's own list.
    sorted.Open(doc.document());
    EXPECT_EQ(groupsOf(CutGroups(sorted, c.keys)), c.groups) << c.name << " (recordset)";
  }
}

// A text such as "many" must not pass for zero, since zero lines are dropped and the line would
// vanish from its voucher without a word. The exception stops the whole cut instead.
TEST(CutGroups, AQuantityThatIsNoNumberEndsTheRun) {
  const listdoc::ListDoc doc = listOf(kResultColumns, {resultLine("a", "01", "X", "many")});
  db::Recordset sorted;
  sorted.Open(doc.document());
  EXPECT_THROW(CutGroups(sorted, cols({"cwhcode"})), issuedesk::VoucherRunError);
}

// Expected order by warehouse, then item: e (00), c (01/X), b (01/Y), d (02/A), a (02/X). The
// unknown column notacolumn neither fails nor disturbs the two real keys.
TEST(SortResultLines, SortsByTheKeyColumnsInTurnAndSkipsColumnsTheListLacks) {
  const listdoc::ListDoc doc =
      listOf(kResultColumns, {resultLine("a", "02", "X", "1"), resultLine("b", "01", "Y", "1"),
                              resultLine("c", "01", "X", "1"), resultLine("d", "02", "A", "1")});
  // A pending insert sorts with the others.
  listdoc::ListDoc withInsert = doc;
  // This row has no cinvcode. Its warehouse 00 sorts before all others, so its place at the front
  // depends on the first key alone.
  withInsert.addRow(
      {{QStringLiteral("cbatch"), QStringLiteral("e")}, {QStringLiteral("cwhcode"), QStringLiteral("00")}});
  issuedesk::SortedLines sorted =
      issuedesk::SortResultLines(withInsert.document(), cols({"cwhcode", "cinvcode", "notacolumn"}));
  QStringList viewed;
  for (sorted.recordset.MoveFirst(); !sorted.recordset.Eof(); sorted.recordset.MoveNext())
    viewed << sorted.recordset.Fields(QStringLiteral("cbatch")).Value().toString();
  EXPECT_EQ(viewed, cols({"e", "c", "b", "d", "a"}));
  // A voucher's lines copied from it by sorted position are rows read, the
  // pending insert too.
  db::Recordset copied = sorted.recordset.CopyRows({0, 1, 2, 3, 4});
  QStringList batches;
  for (copied.MoveFirst(); !copied.Eof(); copied.MoveNext()) {
    // The copy must not carry over the insert state of row e. The run test below relies on the
    // same rule when it expects no insert wrappers in the document handed to the save.
    EXPECT_EQ(copied.Status(), db::adRecUnmodified);
    batches << copied.Fields(QStringLiteral("cbatch")).Value().toString();
  }
  EXPECT_EQ(batches, cols({"e", "c", "b", "d", "a"}));
}

// The row number is zero-based, yet 0 and below mean all rows, so the first row cannot be
// addressed alone. The two forms also differ in what they may add: the all-rows form creates a
// missing attribute, while a single row is changed only where the attribute already exists. The
// first case passes "EditProp" and finds the value under editprop.
TEST(SetRowAttribute, EveryRowBelowOneOnlyAnExistingAttributeOfOneRowAbove) {
  struct Case {
    const char* name;
    long row;
    QString attribute;
    QStringList after;  // editprop of each row
  };
  const std::vector<Case> cases = {
      {"row 0: every row, added where missing", 0, QStringLiteral("EditProp"), cols({"A", "A", "A"})},
      {"a negative row: every row", -3, QStringLiteral("editprop"), cols({"A", "A", "A"})},
      {"row 1: the second row, which has it", 1, QStringLiteral("editprop"), cols({"<null>", "A", "<null>"})},
      {"row 2: the third row lacks it, nothing changes", 2, QStringLiteral("editprop"),
       cols({"<null>", "M", "<null>"})},
      {"beyond the rows: nothing changes", 7, QStringLiteral("editprop"), cols({"<null>", "M", "<null>"})},
  };
  for (const Case& c : cases) {
    listdoc::ListDoc doc = listOf(cols({"cinvcode", "editprop"}),
                                  {{{"cinvcode", "a"}}, {{"cinvcode", "b"}, {"editprop", "M"}}, {{"cinvcode", "c"}}});
    // This is a handle on the list's own document, not a separate copy: the change made through d
    // is read back from doc below.
    xml::DomDocument d = doc.document();
    long row = c.row;
    issuedesk::SetRowAttribute(d, c.attribute, QStringLiteral("A"), row);
    EXPECT_EQ(columnOf(doc, QStringLiteral("editprop")), c.after) << c.name;
  }
  // A document without rows is left alone.
  listdoc::ListDoc empty = listOf(cols({"cinvcode"}), {});
  xml::DomDocument d = empty.document();
  const QString before = d.xml();
  long row = 0;
  issuedesk::SetRowAttribute(d, QStringLiteral("editprop"), QStringLiteral("A"), row);
  EXPECT_EQ(d.xml(), before);
}

// ---- through the run ---------------------------------------------------------

TEST_F(VoucherRunFixture, TheBuilderGetsEachGroupInSortedOrderAndAGroupWithoutLinesSavesNothing) {
  // The rule switches on the item beside the warehouse, so the six lines sort and cut into four
  // groups. The builder is called for all four, and only the three that still hold lines reach the
  // save.
  rule(0, QStringLiteral("10100000"), templateOf(0));
  result_ = listOf(kResultColumns, {resultLine("a", "02", "X", "1"), resultLine("b", "01", "Y", "2"),
                                    resultLine("c", "01", "Y", "0"), resultLine("d", "01", "X", "4"),
                                    resultLine("e", "02", "X", "-1"), resultLine("f", "03", "Z", "0")});
  runIn(0);
  EXPECT_EQ(groups_, cols({"d", "b", "a,e", ""})) << "01/X, 01/Y (c dropped), 02/X, 03/Z (all zero)";
  ASSERT_NE(component_, nullptr);
  ASSERT_EQ(component_->saveCalls.size(), 3u) << "the group without lines is not saved";
  // The third voucher holds 1 and -1. Zero is judged line by line, so a group whose quantities
  // cancel out is still saved with both lines.
  EXPECT_EQ(component_->saveCalls[2].quantities, cols({"1", "-1"}));
  for (const SaveCall& call : component_->saveCalls) {
    EXPECT_EQ(call.type, QStringLiteral("11"));
    EXPECT_TRUE(call.checkStock && call.checkLimits);
    EXPECT_FALSE(call.red);
    // The saves happen inside the run's open transaction, so the vouchers become visible to other
    // connections together at the commit, not one by one.
    EXPECT_TRUE(call.inTransaction);
    EXPECT_FALSE(call.insertWrappers) << "the voucher document holds plain rows";
    for (const QString& e : call.editprops) EXPECT_EQ(e, QStringLiteral("A"));
  }
  EXPECT_EQ(messages(), QStringList{QString::fromUtf16(issuedesk::kRunSucceeded)});
  EXPECT_EQ(script_.calls().back().style, 64);
  EXPECT_EQ(script_.calls().back().title, QString::fromUtf16(issuedesk::kMessageTitle));
  // The lists are emptied once after a successful run. Runs that end early leave the count at 0,
  // so the clerk keeps the lines and can try again.
  EXPECT_EQ(emptied_, 1);
  EXPECT_EQ(savedHeads(), 3);
  expectLentConnectionLeft(component_->saveCalls[0].connection);
  // Only the fixture's own reference may remain. A higher count would mean that something from the
  // finished run still holds the component.
  EXPECT_EQ(component_.use_count(), 1) << "the run released its component";
}

// No lines is a success, not an error: the component is made, but neither the builder nor the save
// is called. The rule must still be set, because a missing one ends the run with a different
// message and the lists untouched.
TEST_F(VoucherRunFixture, AnEmptyResultListEndsWithTheSuccessMessageAndEmptiedLists) {
  rule(1, QStringLiteral("10000000"), templateOf(1));
  runIn(1);
  EXPECT_EQ(builds_, 0);
  ASSERT_NE(component_, nullptr);
  EXPECT_TRUE(component_->saveCalls.empty());
  EXPECT_EQ(messages(), QStringList{QString::fromUtf16(issuedesk::kRunSucceeded)});
  EXPECT_EQ(emptied_, 1);
}

// The same box is ticked in both passes, and only the mode decides its effect: mode 0 saves type
// 11 as red, mode 2 saves type 12 as not red.
TEST_F(VoucherRunFixture, ARedVoucherIsSavedRedInTheIssueModesOnly) {
  boxes_[4] = 1;
  result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1")});
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    // Each mode needs a template of its own card. A template belonging to the other card would
    // stop the run before any save.
    rule(mode, QStringLiteral("10000000"), templateOf(mode));
    runIn(mode);
    ASSERT_NE(component_, nullptr);
    ASSERT_EQ(component_->saveCalls.size(), 1u);
    EXPECT_EQ(component_->saveCalls[0].red, mode == 0);
    EXPECT_EQ(component_->saveCalls[0].type, mode == 0 ? QStringLiteral("11") : QStringLiteral("12"));
  }
}

TEST_F(VoucherRunFixture, NoRuleOrNoTemplateOfTheCardEndsBeforeAnythingIsMade) {
  result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1")});
  struct Case {
    const char* name;
    int mode;
    std::optional<int> vtId;  // none: no rule row
  };
  // The clerk gets one and the same message for all four causes. A template id must exist and also
  // belong to the card of the run's mode, and the last two cases check that mismatch in both
  // directions.
  const std::vector<Case> cases = {
      {"no rule row", 1, std::nullopt},
      {"no template with the id", 0, 999},
      {"a template of the other card", 0, templateOf(2)},
      {"a transfer rule naming a material-out template", 2, templateOf(0)},
  };
  // The grouping dialog's text, in the clerk's language.
  const std::pair<const char*, const char16_t*> languages[] = {{"zh-cn", u"请先设置分单规则！"},
                                                               {"zh-tw", u"請先設定分單規則！"},
                                                               {"en-us", u"Please set the grouping rule first!"}};
  testsupport::ClerkLanguage language;
  for (const auto& [lang, noRule] : languages)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + lang);
      language.set(lang);
      if (c.vtId) {
        rule(c.mode, QStringLiteral("10000000"), *c.vtId);
      } else {
        // Leaving out the call to rule() would not be enough, since the demo data brings a rule
        // for every mode, as the last test expects. The row is therefore written and then deleted
        // for this user and mode.
        rule(c.mode, QStringLiteral("10000000"), 1);
        ScriptedVoucherCO::run(refer_, QStringLiteral("delete from Tblselvtid where loginuser = ? and flag = ?"),
                               {user_, QString::number(c.mode)});
      }
      // Messages add up over runs, so each pass starts with a new script to see exactly one. The
      // new object has lost the acknowledge setting, which must be made again before the run.
      script_ = ui::ScriptedUi();
      script_.setAcknowledgeOkOnly(true);
      // Dropping the component of the previous pass makes the later null check prove that this run
      // created one, even though it stopped early.
      component_.reset();
      runIn(c.mode);
      EXPECT_EQ(messages(), QStringList{QString::fromUtf16(noRule)});
      EXPECT_EQ(builds_, 0);
      EXPECT_EQ(emptied_, 0);
      ASSERT_NE(component_, nullptr);
      EXPECT_TRUE(component_->saveCalls.empty());
      EXPECT_EQ(component_.use_count(), 1) << "an early end releases the component too";
    }
}

// The two runs share one script, so both messages are compared together. The first shows the
// login's own text; the second, with that text cleared, falls back to the general failure text.
// Neither builds a voucher nor empties the lists.
TEST_F(VoucherRunFixture, ARefusedLoginEndsWithItsTextOrTheGenericOne) {
  rule(0, QStringLiteral("10000000"), templateOf(0));
  result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1")});
  iniResult_ = false;
  iniError_ = QStringLiteral("no login");
  runIn(0);
  iniError_.clear();
  runIn(0);
  EXPECT_EQ(messages(), (QStringList{QStringLiteral("no login"), QString::fromUtf16(issuedesk::kSaveFailed)}));
  EXPECT_EQ(builds_, 0);
  EXPECT_EQ(emptied_, 0);
}

}  // namespace
}  // namespace issuedesktest

namespace issuedesktest {
namespace {

// The caller's account connection, open and free, carries the run: a new
// connection would read the account's whole schema as it opens.
TEST_F(VoucherRunFixture, TheCallersFreeConnectionCarriesTheBuildAndTheSavesApartFromTheOthers) {
  rule(0, QStringLiteral("10000000"), templateOf(0));
  result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1"), resultLine("b", "02", "Y", "1")});
  std::vector<db::Connection> built;
  const db::Connection caller = system_->AccountConnection();
  issuedesk::VoucherRunSite s = site(0);
  // The fixture's builder is kept before the hook is replaced, so the new hook can check the
  // connection first and then still have the voucher built.
  const auto scripted = s.build;
  s.build = [&](issuedesk::VoucherBuild& build) {
    EXPECT_TRUE(build.cnRun.InTransaction());
    EXPECT_NE(build.cnRun, refer_);
    EXPECT_EQ(build.cnRun, caller);
    EXPECT_EQ(build.sVtId, QString::number(templateOf(0)));
    EXPECT_EQ(savedHeads(), 0) << "another connection sees nothing of the run before its commit";
    built.push_back(build.cnRun);
    scripted(build);
  };
  issuedesk::VoucherRun(s).setCkDbData();
  // The rule groups by warehouse only, and the lines lie in 01 and 02, so the hook runs twice. Its
  // checks inside would prove nothing if it were never called, which this count rules out.
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[0], built[1]) << "one connection for the whole run";
  ASSERT_EQ(component_->saveCalls.size(), 2u);
  for (const SaveCall& call : component_->saveCalls) EXPECT_EQ(call.connection, built[0]);
  EXPECT_FALSE(refer_.InTransaction());
  expectLentConnectionLeft(built[0]);
  EXPECT_EQ(savedHeads(), 2) << "committed";
}

// A transaction the caller holds on its account connection is not the run's
// to end: the run takes a connection of its own, and what it ends (here a
// stop before anything is made) leaves the caller's work pending, neither
// committed nor rolled back.
TEST_F(VoucherRunFixture, ATransactionTheCallerHoldsIsLeftToTheCaller) {
  result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1")});
  // A rule naming an unknown template ends the run at its first checks. Any change to the caller's
  // pending row could then come only from how the run handles connections.
  rule(0, QStringLiteral("10000000"), 999);  // no template: the run stops
  db::Connection caller = system_->AccountConnection();
  // The open transaction is what makes the connection unfit for lending. In the test before, the
  // same connection is free and carries the run itself.
  caller.BeginTrans();
  ScriptedVoucherCO::run(
      caller, QStringLiteral("insert into rdrecord11 (cCode, dDate, cWhCode) values (?, '2026-12-01', '01')"),
      {kScriptedCode + QStringLiteral("caller")});
  runIn(0);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("请先设置分单规则！")});
  EXPECT_EQ(caller.State(), db::adStateOpen);
  EXPECT_TRUE(caller.InTransaction()) << "the caller's transaction is still open";
  EXPECT_EQ(savedHeads(caller), 1) << "its work is still there";
  EXPECT_EQ(savedHeads(), 0) << "and not committed";
  // Rolling back cleans up and completes the proof: the count on the caller's connection goes from
  // 1 to 0, so the row was still pending and had not been committed by the run.
  caller.RollbackTrans();
  EXPECT_EQ(savedHeads(caller), 0);
}

}  // namespace
}  // namespace issuedesktest

namespace issuedesktest {
namespace {

// A run that waits longer than the lock time-out for another clerk (an
// embedded account lets one run write at a time) ends with nothing saved and
// tells the clerk so in his language, naming the kind of voucher.
TEST_F(VoucherRunFixture, ALockTimeOutEndsTheRunWithTheClerksText) {
  // The mode decides which kind of voucher the text names: the material-out slip for mode 0, the
  // transfer slip for mode 2. The rest of the sentence is the same.
  const struct {
    int mode;
    const char16_t* says;
  } cases[] = {
      {0,
       u"材料出库单未保存：其他用户锁定账套的单据的时间超过了锁等待时限。本单据未写入任何内容，请在其他用户完成后重新保"
       u"存。"},
      {2,
       u"调拨单未保存：其他用户锁定账套的单据的时间超过了锁等待时限。本单据未写入任何内容，请在其他用户完成后重新保存"
       u"。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    rule(c.mode, QStringLiteral("10000000"), templateOf(c.mode));
    result_ = listOf(kResultColumns, {resultLine("a", "01", "X", "1")});
    issuedesk::VoucherRunSite s = site(c.mode);
    // The builder throws the time-out error itself, so the test needs neither a second writer nor
    // a real wait. The error arises inside the run, after the rule and login checks have passed.
    s.build = [](issuedesk::VoucherBuild&) { throw db::Error(db::lockTimeoutMessage()); };
    // The script is not renewed between the two modes, so the count before each run shows that the
    // run added exactly one message, and back() then reads that one.
    const qsizetype before = messages().size();
    issuedesk::VoucherRun(s).setCkDbData();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back(), QString::fromUtf16(c.says));
    EXPECT_EQ(emptied_, 0) << "the lists are kept";
  }
}

}  // namespace
}  // namespace issuedesktest

namespace issuedesktest {
namespace {

// A new user of the demo makes vouchers at once: the run finds the demo's
// grouping rule of every mode under the login's user name.
TEST_F(VoucherRunFixture, TheDemoUserFindsHisGroupingRuleInEveryMode) {
  // No rule() call comes first, so the rows must come from the demo data. The lookup uses the name
  // the login reports, and a rule stored under another spelling of the user might not be found.
  for (int mode = 0; mode < 4; ++mode)
    EXPECT_TRUE(issuedesk::ReadGroupingRule(refer_, login_->cUserName(), mode).has_value()) << mode;
}

}  // namespace
}  // namespace issuedesktest
