// The material-out builder on a small fixture of the demo account, through
// issue by production order (mode 0) and by outsourcing order (mode 1), one
// group of tests per column block.

#include "material_out_builder_support.h"

#include "issuedesk/core/material_out_steps.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "platform/values/values.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace issuedesktest {
namespace {

// Each builder test seeds order, component and result rows through the fixture, calls build and
// reads the written columns back with headValue and lineValue; all but the step-runner test run
// once per mode. Rows, timestamps and scripted host objects live in the fixture, so what one build
// leaves is there for the next until nextGroup or startOver clears it. A context passed to build
// carries what a run has already asked for, such as the dispatch type, number proposals and reject
// codes, while build without one starts with a new context. Some tests put many result lines into
// one voucher, so line n there belongs to case n.
QDate dateOf(const QVariant& v) { return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate(); }

// ---- the step runner --------------------------------------------------------------

TEST(MaterialOutSteps, AFailingWriteIsPassedOverAFailingTestTakesItsBranchADatabaseFailureIsNot) {
  using materialout::DatabaseFault;
  // The result of step tells whether the work ran to its end: true here, false for the two
  // swallowed errors that follow.
  EXPECT_TRUE(materialout::step([] {}));
  EXPECT_FALSE(materialout::step([] { throw values::Error(QStringLiteral("Type mismatch")); }));
  // A db::Error thrown outside onDatabase counts as a failing field access and is swallowed like a
  // value error. The wrapper, not the exception type thrown, decides whether a failure gets out.
  EXPECT_FALSE(materialout::step([] { throw db::Error(QStringLiteral("Item cannot be found")); }));  // a field
  EXPECT_FALSE(materialout::test([] { return false; }));
  // A condition that throws counts as true, so the guarded branch is taken. Code that uses test
  // must therefore put the branch wanted on failure under the true result.
  EXPECT_TRUE(materialout::test([]() -> bool { throw values::Error(QStringLiteral("Type mismatch")); }));
  // A database call's failure and a line that cannot be built leave the builder.
  auto database = [] { materialout::onDatabase([]() -> int { throw db::Error(QStringLiteral("disk I/O error")); }); };
  // onDatabase turns the db::Error into a DatabaseFault, which step has to let through. Without
  // that, a lost connection would look like a column that could not be written.
  EXPECT_THROW(materialout::step(database), DatabaseFault);
  // The return false is reached only if database() fails to throw, and then no exception arrives
  // and the expectation fails. A DatabaseFault must not be read as a true condition either.
  EXPECT_THROW(materialout::test([&] {
                 database();
                 return false;
               }),
               DatabaseFault);
  // VoucherRunError is the second type that passes both runners; it ends the run instead of losing
  // one column.
  EXPECT_THROW(materialout::step([] { throw issuedesk::VoucherRunError(QStringLiteral("gone")); }),
               issuedesk::VoucherRunError);
  EXPECT_THROW(materialout::test([]() -> bool { throw issuedesk::VoucherRunError(QStringLiteral("gone")); }),
               issuedesk::VoucherRunError);
}

// One voucher of one order line, one component line and the given result lines.
class MaterialOutBuilderTest : public MaterialOutFixture, public ::testing::WithParamInterface<int> {
 protected:
  int mode() const { return GetParam(); }
  // Gives the shortest complete input: one ticked order line, one component line and a result line
  // that points at both. The arguments come in the order result, component, order, because tests
  // override the result line most often and the order line least.
  void oneLine(const AttrRow& result = {}, const AttrRow& component = {}, const AttrRow& order = {}) {
    addOrderLine(mode(), kOrderLine, order);
    addComponentLine(mode(), kComponent, component);
    addResult(mode(), kComponent, kOrderLine, result);
  }
  // A result line's item in both modes (production takes it from the component line).
  void item(const QString& code, AttrRow& result, AttrRow& component) const {
    // This only extends the caller's two rows, so it has to run before they are handed to
    // addComponentLine and addResult. In outsourcing the component row stays as it was.
    result.push_back({QStringLiteral("cinvcode"), code});
    if (mode() == 0) component.push_back({QStringLiteral("invcode"), code});
  }
};

INSTANTIATE_TEST_SUITE_P(BothModes, MaterialOutBuilderTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // The name becomes the last part of the test name, as in
                           // BothModes/MaterialOutBuilderTest.RateZero/Production, so a filter can
                           // pick one mode.
                           return info.param == 0 ? std::string("Production") : std::string("Outsourcing");
                         });

// ---- head basics and classification ----------------------------------------

TEST_P(MaterialOutBuilderTest, HeadTakesTheFirstResultLineAndTheFirstTickedOrderLine) {
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  addComponentLine(mode(), kComponent2, {});
  addResult(mode(), kComponent, kOrderLine, {{QStringLiteral("crdcode"), QStringLiteral("21")}});
  // The second result line differs in warehouse and department, so a head filled from the last
  // line instead of the first would show MOW1 and D2 below.
  addResult(mode(), kComponent2, kOrderLine,
            {{QStringLiteral("cwhcode"), QStringLiteral("MOW1")}, {QStringLiteral("cdepcode"), QStringLiteral("D2")}});
  build(mode());

  EXPECT_EQ(dateOf(headValue(QStringLiteral("ddate"))), QDate(2024, 3, 15));
  EXPECT_EQ(headValue(QStringLiteral("cmaker")).toString(), system_->OldLogin()->cUserName());
  EXPECT_EQ(headValue(QStringLiteral("cwhcode")).toString(), QStringLiteral("MOW2"));
  EXPECT_EQ(headValue(QStringLiteral("cwhname")).toString(), QStringLiteral("Main"));
  EXPECT_EQ(headValue(QStringLiteral("cdepcode")).toString(), QStringLiteral("D1"));
  EXPECT_EQ(headValue(QStringLiteral("cbustype")).toString(), QString::fromUtf16(mode() == 0 ? u"领料" : u"委外发料"));
  EXPECT_EQ(headValue(QStringLiteral("csource")).toString(),
            QString::fromUtf16(mode() == 0 ? u"生产订单" : u"委外订单"));
  // The order quantity is set because exactly one order line is ticked; with two or none the
  // column stays null, as later tests check.
  EXPECT_DOUBLE_EQ(headValue(QStringLiteral("imquantity")).toDouble(), 20);
  // A type on the first line is kept; the service is asked all the same.
  EXPECT_EQ(headValue(QStringLiteral("crdcode")).toString(), QStringLiteral("21"));
  // The scripted service logs each question as voucher type, slash, business type. One entry shows
  // that a single question covers the voucher, although it has two lines.
  ASSERT_EQ(rdType_->asked.size(), 1);
  EXPECT_EQ(rdType_->asked.first(), QStringLiteral("11/") + QString::fromUtf16(mode() == 0 ? u"领料" : u"委外发料"));
  EXPECT_EQ(headValue(QStringLiteral("cdefine1")).toString(), QStringLiteral("hd1"));
  EXPECT_TRUE(headValue(QStringLiteral("cdefine2")).isNull());
  EXPECT_EQ(headValue(QStringLiteral("vt_id")).toString(), QStringLiteral("131"));
  if (mode() == 1) {
    EXPECT_EQ(headValue(QStringLiteral("cvenabbname")).toString(), QStringLiteral("VenA"));
    EXPECT_EQ(headValue(QStringLiteral("cvencode")).toString(), QStringLiteral("V01"));
  } else {
    // The vendor belongs to outsourcing orders only, so production leaves the column null and does
    // not write empty text.
    EXPECT_TRUE(headValue(QStringLiteral("cvencode")).isNull());
  }
  EXPECT_EQ(lineCount(), 2);
}

// Combines the state of box three with where the dispatch type comes from: the service's default,
// nothing when the service does not know the type, or the result line's own.
TEST_P(MaterialOutBuilderTest, CheckBoxThreeAndTheDefaultDispatchType) {
  struct Case {
    std::optional<bool> box;
    int complement;
    bool known;
    QString typeOnLine;
    QString expectedType;
  };
  // In the third case the box has no value, yet the complement flag is expected as 1, the same as
  // for a ticked box. That matches materialout::test, where a condition that fails takes its
  // branch.
  const std::vector<Case> cases = {
      {true, 1, true, QString(), QStringLiteral("R9")},
      {false, 0, false, QString(), QString()},
      {std::nullopt, 1, true, QStringLiteral("21"), QStringLiteral("21")},  // unreadable box: the guarded branch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complement);
    // Every case starts from empty lists, because oneLine adds the same keys again each time.
    startOver();
    box3_ = c.box;
    rdType_->known = c.known;
    // A null typeOnLine means the result line gets no crdcode override at all, which differs from
    // overriding it with an empty value.
    oneLine(c.typeOnLine.isNull() ? AttrRow{} : AttrRow{{QStringLiteral("crdcode"), c.typeOnLine}});
    build(mode());
    EXPECT_EQ(headValue(QStringLiteral("biscomplement")).toInt(), c.complement);
    // An unset column reads as empty text through toString, so the unknown-type case passes
    // whether crdcode is null or empty.
    EXPECT_EQ(headValue(QStringLiteral("crdcode")).toString(), c.expectedType);
    if (c.expectedType == QLatin1String("R9")) {
      EXPECT_EQ(headValue(QStringLiteral("crdname")).toString(), QStringLiteral("scripted type"));
    }
  }
}

TEST_P(MaterialOutBuilderTest, ARunAsksForTheDefaultDispatchTypeOnceAndEachVoucherTakesIt) {
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  // The context is made once, outside the loop, because it is what the three builds share. Made
  // inside, it would start a new run for each voucher and the service would be asked three times.
  materialout::MaterialOutContext run = context(mode());
  for (int voucher = 0; voucher < 3; ++voucher) {
    SCOPED_TRACE(voucher);
    // Drops the result lines of the voucher before, which would otherwise be built again. The
    // first pass has none to drop.
    if (voucher > 0) nextGroup();
    addResult(mode(), kComponent, kOrderLine);
    build(mode(), run);
    EXPECT_EQ(headValue(QStringLiteral("crdcode")).toString(), QStringLiteral("R9"));
    EXPECT_EQ(headValue(QStringLiteral("crdname")).toString(), QStringLiteral("scripted type"));
  }
  // Three vouchers and one question: the second and third took code and name from the context.
  EXPECT_EQ(rdType_->asked.size(), 1);

  // A new run asks again, and takes the answer of its own time.
  rdType_->outCode = QStringLiteral("R8");
  nextGroup();
  addResult(mode(), kComponent, kOrderLine);
  // Building without the shared context starts a new run, so the changed code R8 is seen. A
  // default remembered beyond the context would still give R9.
  build(mode());
  EXPECT_EQ(rdType_->asked.size(), 2);
  EXPECT_EQ(headValue(QStringLiteral("crdcode")).toString(), QStringLiteral("R8"));
}

// Proposals are kept in the context by date, not just as the last one. The dates run March, March,
// April, March, April, and going back to March must find its first proposal again: five vouchers,
// two requests.
TEST_P(MaterialOutBuilderTest, ARunProposesANumberOncePerDateAndEachVoucherOfTheDateTakesIt) {
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  materialout::MaterialOutContext run = context(mode());
  expectOneProposalPerDate(helper_, [&](const QString& date) {
    nextGroup();
    addResult(mode(), kComponent, kOrderLine);
    // The date is changed in the shared context before the build, so one run can go from one date
    // to another and back while keeping its proposals.
    run.issueDate = date;
    build(mode(), run);
    return headValue(QStringLiteral("ccode")).toString();
  });
  // A failed ASSERT inside the helper function returns from that function only. Without this check
  // the test would go on and count proposals on a state that is already wrong.
  if (HasFatalFailure()) return;

  // A new run asks again.
  nextGroup();
  addResult(mode(), kComponent, kOrderLine);
  build(mode());
  // Two proposals from the shared run and one from the new run, which takes over none of the
  // earlier numbers.
  EXPECT_EQ(helper_.codes.size(), 3);
}

TEST_P(MaterialOutBuilderTest, TwoTickedOrderLinesGiveNoOrderQuantityAndTheFirstOnesDefines) {
  addOrderLine(mode(), kOrderLine, {});
  // The overridden column is named define1 in a production order list and cdefine1 in an
  // outsourcing one. The value has to differ from the first line's hd1 for the check below to tell
  // the two apart.
  addOrderLine(mode(), kOrderLine2,
               {{mode() == 0 ? QStringLiteral("define1") : QStringLiteral("cdefine1"), QStringLiteral("second")}});
  addComponentLine(mode(), kComponent, {});
  // The only result line points at the second order line, yet the head's defines must still come
  // from the first ticked one. They follow the ticks in the list and not the result line's key.
  addResult(mode(), kComponent, kOrderLine2);
  build(mode());
  EXPECT_TRUE(headValue(QStringLiteral("imquantity")).isNull());
  EXPECT_EQ(headValue(QStringLiteral("cdefine1")).toString(), QStringLiteral("hd1"));
}

TEST_P(MaterialOutBuilderTest, NoTickedOrderLineLeavesQuantityDefinesAndVendorUnset) {
  // The last argument leaves the order line unticked. It is still in the list, so the result line
  // finds it by key, but the head columns that depend on a ticked line have no source.
  addOrderLine(mode(), kOrderLine, {}, false);
  addComponentLine(mode(), kComponent, {});
  addResult(mode(), kComponent, kOrderLine);
  build(mode());
  EXPECT_TRUE(headValue(QStringLiteral("imquantity")).isNull());
  EXPECT_TRUE(headValue(QStringLiteral("cdefine1")).isNull());
  EXPECT_TRUE(headValue(QStringLiteral("cvencode")).isNull());
  EXPECT_EQ(lineCount(), 1);  // the lines are still built from the head list's rows
}

// Reads the head as it stood when the number was requested and compares it with the finished head.
// This pins an order: the number is proposed first, and the columns that depend on the lines are
// filled afterwards.
TEST_P(MaterialOutBuilderTest, TheNumberIsProposedOverTheHeadBeforeItsCompletion) {
  oneLine();
  build(mode());
  ASSERT_EQ(helper_.numbered.size(), 1u);
  const listdoc::ListDoc numbered(helper_.numbered.front());
  ASSERT_EQ(numbered.rowCount(), 1);
  const xml::Node row = numbered.rows().item(0);
  EXPECT_EQ(listdoc::ListDoc::value(row, "vt_id"), QStringLiteral("131"));
  // value_or tells an empty column from a missing one: a missing one would give the question mark
  // and fail. The columns completed later must be present and empty when the number is requested.
  EXPECT_EQ(listdoc::ListDoc::value(row, "cprobatch").value_or(QStringLiteral("?")), QString());
  EXPECT_EQ(listdoc::ListDoc::value(row, "cmpocode").value_or(QStringLiteral("?")), QString());
  EXPECT_EQ(listdoc::ListDoc::value(row, "cpspcode").value_or(QStringLiteral("?")), QString());
  // The number itself is not in the document yet, so here the column has to be missing, not merely
  // empty.
  EXPECT_FALSE(listdoc::ListDoc::value(row, "ccode").has_value());

  // Checked first, because an empty proposal would equal an unset ccode and let the next
  // comparison pass without a number.
  ASSERT_FALSE(helper_.codes.first().isEmpty());
  EXPECT_EQ(headValue(QStringLiteral("ccode")).toString(), helper_.codes.first());
  // The completion after the lines is in the head row the run saves.
  EXPECT_EQ(headValue(QStringLiteral("cmpocode")).toString(),
            mode() == 0 ? QStringLiteral("MO-1") : QStringLiteral("OM-1"));
  EXPECT_EQ(headValue(QStringLiteral("cpspcode")).toString(), QStringLiteral("PROD-A"));
  // The product's additional code goes to a different head column in each mode, with the same
  // value PA.
  EXPECT_EQ(headValue(mode() == 0 ? QStringLiteral("cproinvaddcode") : QStringLiteral("cinvaddcode")).toString(),
            QStringLiteral("PA"));
  EXPECT_EQ(headValue(QStringLiteral("cinvname")).toString(), QStringLiteral("Product A"));
  EXPECT_EQ(headValue(QStringLiteral("cprobatch")).toString(), mode() == 0 ? QStringLiteral("LOT-1") : QString());
  // No edit may be pending on the head row, since values written after the number but not yet
  // updated would not be part of the stored row.
  EXPECT_EQ(head_.EditMode(), db::adEditNone);
}

TEST_P(MaterialOutBuilderTest, LinesOfTwoOrdersAndTwoProductsLeaveTheHeadsOrderColumns) {
  addOrderLine(mode(), kOrderLine, {});
  // The row carries the column names of both modes, mocode for production and ccode for
  // outsourcing, so one set of overrides gives each mode a second order number.
  addOrderLine(mode(), kOrderLine2,
               {{QStringLiteral("mocode"), QStringLiteral("MO-2")},
                {QStringLiteral("ccode"), QStringLiteral("OM-2")},
                {QStringLiteral("cinvcode"), QStringLiteral("PROD-B")},
                {QStringLiteral("molotcode"), QStringLiteral("LOT-2")}});
  addComponentLine(mode(), kComponent, {});
  addResult(mode(), kComponent, kOrderLine);
  // Both result lines use the same component line and differ only in order and product. That
  // isolates the rule: a head column for order, product or batch is filled only when the lines
  // agree on it.
  addResult(mode(), kComponent, kOrderLine2, {{QStringLiteral("invcode"), QStringLiteral("PROD-B")}});
  build(mode());
  EXPECT_EQ(headValue(QStringLiteral("cmpocode")).toString(), QString());
  EXPECT_EQ(headValue(QStringLiteral("cpspcode")).toString(), QString());
  EXPECT_EQ(headValue(QStringLiteral("cprobatch")).toString(), QString());
}

// With no result line there is nothing to copy, so the head row is added but left unfilled, and no
// number is requested that no voucher would use.
TEST_P(MaterialOutBuilderTest, AnEmptyGroupAddsAnUnfilledHeadRowAndNoLines) {
  build(mode());
  EXPECT_EQ(head_.RecordCount(), 1);
  EXPECT_TRUE(headValue(QStringLiteral("cwhcode")).isNull());
  EXPECT_EQ(lineCount(), 0);
  EXPECT_TRUE(helper_.numbered.empty());
}

// ---- item, units and quantities ----------------------------------------------

TEST_P(MaterialOutBuilderTest, PlannedPiecesAreUnroundedAndTheRestFollowsTheAccountsFormats) {
  // The extra decimals are there to show rounding: 1.23456789 is expected to start from 1.234568
  // and 3.7037037 from 3.703704, each then passed through the account's format.
  oneLine({{QStringLiteral("iinvexchrate"), 3},
           {QStringLiteral("inum"), 1.23456789},
           {QStringLiteral("iquantity"), 3.7037037}});
  build(mode());
  ASSERT_EQ(lineCount(), 1);
  // Planned pieces are 10 divided by the rate of 3, about 3.333333, with no account format
  // applied. They do not come from inquantity, since 12 divided by 3 would give 4.
  EXPECT_NEAR(lineValue(0, QStringLiteral("innum")).toDouble(), 10.0 / 3.0, 1e-6);
  const hostapi::Account& account = *system_->GetAccount();
  // The expected value goes through the helper's own rounding with the account's format string, so
  // the check holds for whatever number of decimals the demo account is set to.
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("inum")).toDouble(),
                   helper_.RoundByFormat(1.234568, account.FormatNumDecString()));
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iquantity")).toDouble(),
                   helper_.RoundByFormat(3.703704, account.FormatQuanDecString()));
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iinvexchrate")).toDouble(), 3);
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("inquantity")).toDouble(), 12);
}

// A rate of zero cannot be divided by, so planned pieces stay null in both modes. The modes differ
// for the rest: production also leaves pieces and rate null, while outsourcing keeps the 2 and the
// 0 it was given.
TEST_P(MaterialOutBuilderTest, RateZero) {
  oneLine({{QStringLiteral("iinvexchrate"), 0}, {QStringLiteral("inum"), 2}});
  build(mode());
  ASSERT_EQ(lineCount(), 1);
  EXPECT_TRUE(lineValue(0, QStringLiteral("innum")).isNull());
  if (mode() == 0) {
    EXPECT_TRUE(lineValue(0, QStringLiteral("inum")).isNull());
    EXPECT_TRUE(lineValue(0, QStringLiteral("iinvexchrate")).isNull());
  } else {
    EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("inum")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iinvexchrate")).toDouble(), 0);
  }
}

TEST_P(MaterialOutBuilderTest, ItemAndUnitColumnsComeFromEachModesSource) {
  // The overrides make the sources tell apart: the name is changed on the result line, the item
  // code on the component line. Production must then show MO-U with the item's name, and
  // outsourcing MO-I1 with the name from the result. The empty cassunit makes production fall back
  // to the item's own unit code.
  oneLine({{QStringLiteral("cinvname"), QStringLiteral("from result")}},
          {{QStringLiteral("cassunit"), QVariant()}, {QStringLiteral("invcode"), QStringLiteral("MO-U")}});
  build(mode());
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvaddcode")).toString(), QStringLiteral("I1A"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvstd")).toString(), QStringLiteral("std"));
  if (mode() == 0) {
    EXPECT_EQ(lineValue(0, QStringLiteral("cinvcode")).toString(), QStringLiteral("MO-U"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cinvname")).toString(), QStringLiteral("Item 1"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cinvm_unit")).toString(), QStringLiteral("pcs"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cinva_unit")).toString(), QStringLiteral("box"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cassunit")).toString(), QStringLiteral("U7"));  // the item's unit code
  } else {
    EXPECT_EQ(lineValue(0, QStringLiteral("cinvcode")).toString(), QStringLiteral("MO-I1"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cinvname")).toString(), QStringLiteral("from result"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cinvm_unit")).toString(), QStringLiteral("pieces"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cinva_unit")).toString(), QStringLiteral("crate"));
    EXPECT_TRUE(lineValue(0, QStringLiteral("cassunit")).isNull());  // as the material line gives it
  }
}

// A null and an empty item code both drop the line, and the lines around them close up, so four
// result lines give two voucher lines. The code is missing only on the result line, which shows
// that the check looks there even in production, where the item itself comes from the component
// line.
TEST_P(MaterialOutBuilderTest, AResultLineWithoutAnItemCodeGetsNoVoucherLine) {
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  // The name is set here for production and on the last result line for outsourcing, so the same
  // check on the second voucher line works in both modes.
  addComponentLine(mode(), kComponent2, {{QStringLiteral("invname"), QStringLiteral("third")}});
  addResult(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvname"), QStringLiteral("first")}});
  addResult(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvcode"), QVariant()}});
  addResult(mode(), kComponent2, kOrderLine, {{QStringLiteral("cinvcode"), QString()}});
  addResult(mode(), kComponent2, kOrderLine, {{QStringLiteral("cinvname"), QStringLiteral("third")}});
  build(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvaddcode")).toString(), QStringLiteral("I1A"));
  EXPECT_EQ(lineValue(1, QStringLiteral("cinvname")).toString(), QStringLiteral("third"));
}

// ---- tracking cost, policy, amount ------------------------------------------

TEST_P(MaterialOutBuilderTest, ATrackedItemTakesTheUnitCostOfItsInboundLine) {
  // The inbound record that the result line will point at. Its generated AutoID is read back as
  // the highest one, so the insert has to come immediately before that query.
  exec(QStringLiteral("insert into rdrecords01 (ID, cInvCode, iUnitCost) values (1, N'MO-TR', 7.5)"));
  const QString autoid = scalar(QStringLiteral("select max(AutoID) from rdrecords01")).toString();
  // Type and line id together lead to the cost: type 01 selects rdrecords01, and cvouchcode holds
  // the AutoID of the row in it.
  AttrRow result{{QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
                 {QStringLiteral("cinvouchtype"), QStringLiteral("01")},
                 {QStringLiteral("cvouchcode"), autoid},
                 {QStringLiteral("iquantity"), 4}};
  AttrRow component;
  item(QStringLiteral("MO-TR"), result, component);
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, component);
  addComponentLine(mode(), kComponent2, {});
  addResult(mode(), kComponent, kOrderLine, result);
  // The same inbound line on an untracked item: no cost from it.
  AttrRow untracked{{QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
                    {QStringLiteral("cinvouchtype"), QStringLiteral("01")},
                    {QStringLiteral("cvouchcode"), autoid}};
  addResult(mode(), kComponent2, kOrderLine, untracked);
  build(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iunitcost")).toDouble(), 7.5);
  // The amount follows from the cost found: 7.5 times the quantity of 4 gives 30. The untracked
  // line has no cost and therefore no amount either.
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iprice")).toDouble(), 30);
  EXPECT_TRUE(lineValue(1, QStringLiteral("iunitcost")).isNull());
  EXPECT_TRUE(lineValue(1, QStringLiteral("iprice")).isNull());
}

TEST_P(MaterialOutBuilderTest, AQuoteInAnItemCodeIsOnlyAValue) {
  // The item is inserted as tracked, so the build has to look up both the item and its inbound
  // cost by this code. If the code were placed in the statement text, the quote would end the
  // literal early and the lookup would fail.
  const QString code = QStringLiteral("MO'Q");
  exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, bTrack) values (?, N'quoted', 1)"), {code});
  exec(QStringLiteral("insert into rdrecords01 (ID, cInvCode, iUnitCost) values (1, ?, 2.25)"), {code});
  const QString autoid = scalar(QStringLiteral("select max(AutoID) from rdrecords01")).toString();
  AttrRow result{{QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
                 {QStringLiteral("cinvouchtype"), QStringLiteral("01")},
                 {QStringLiteral("cvouchcode"), autoid}};
  AttrRow component;
  item(code, result, component);
  oneLine(result, component);
  build(mode());
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvcode")).toString(), code);
  // The cost of 2.25 can only come from the row inserted above, so this also shows that the lookup
  // matched the whole code, quote included.
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iunitcost")).toDouble(), 2.25);
}

TEST_P(MaterialOutBuilderTest, AVoucherTypeThatNamesNoStockRecordTableGivesNoCostRow) {
  exec(QStringLiteral("insert into rdrecords01 (ID, cInvCode, iUnitCost) values (1, N'MO-TR', 7.5)"));
  const QString autoid = scalar(QStringLiteral("select max(AutoID) from rdrecords01")).toString();
  // The voucher type is part of a table name and cannot be bound as a value, so it has to be
  // recognized before it is used. The list holds text after a valid number, a stray quote, a
  // letter in front and a number without a table.
  const QStringList types = {QStringLiteral("01 where 1=1 --"), QStringLiteral("01'"), QStringLiteral("s11"),
                             QStringLiteral("77"), QStringLiteral("01;delete from Inventory")};
  addOrderLine(mode(), kOrderLine, {});
  for (const QString& type : types) {
    AttrRow result{{QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
                   {QStringLiteral("cinvouchtype"), type},
                   {QStringLiteral("cvouchcode"), autoid}};
    AttrRow component;
    item(QStringLiteral("MO-TR"), result, component);
    // Each type gets a component line of its own, keyed 900700 to 900704 by its place in the list;
    // 900799 below is kept for the line with the malformed id.
    const QString key = QString::number(900700 + types.indexOf(type));
    addComponentLine(mode(), key, component);
    addResult(mode(), key, kOrderLine, result);
  }
  // A line id that is no whole number is no id either.
  AttrRow quoted{{QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
                 {QStringLiteral("cinvouchtype"), QStringLiteral("01")},
                 {QStringLiteral("cvouchcode"), autoid + QStringLiteral("' or '1'='1")}};
  AttrRow component;
  item(QStringLiteral("MO-TR"), quoted, component);
  addComponentLine(mode(), QStringLiteral("900799"), component);
  addResult(mode(), QStringLiteral("900799"), kOrderLine, quoted);

  // Any cost statement would fail the build: none may run.
  const db::testing::StatementFault costQuery(QStringLiteral("select iunitcost"));
  ASSERT_NO_THROW(build(mode()));
  // The fault fires when a statement with the given text runs, so not having fired proves that no
  // cost query was sent for any of the six lines. Null costs alone could also come from a query
  // that found nothing.
  EXPECT_FALSE(costQuery.fired()) << costQuery.failedStatement().toStdString();
  ASSERT_EQ(lineCount(), types.size() + 1);
  for (int i = 0; i < lineCount(); ++i) EXPECT_TRUE(lineValue(i, QStringLiteral("iunitcost")).isNull()) << i;
  // The item must still be there after the build, which rules out that the delete text in the last
  // type was carried out.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from Inventory where cInvCode = N'MO-TR'")).toInt(), 1);
}

// ---- out cost -------------------------------------------------------------------

// The item loader, except that every price request fails.
class FailingPrices final : public hostapi::InventoryPst {
 public:
  // Keeps the real loader, so login and item data work as usual and only the price calls differ. A
  // failure in the test can then come from nothing but the price step.
  explicit FailingPrices(std::shared_ptr<hostapi::InventoryPst> real) : real_(std::move(real)) {}
  std::shared_ptr<hostapi::QsLogin> Login() const override { return real_->Login(); }
  void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { real_->setLogin(std::move(login)); }
  bool Load(const QString& code, std::shared_ptr<hostapi::Inventory>& item, int a, int b,
            const QString& mode) override {
    return real_->Load(code, item, a, b, mode);
  }
  void GetValuationPrice(const QString&, const QString&, const QString&, const QString&, QString&) override {
    ++asked;
    // The exception is a plain std::runtime_error, neither a value error nor a database error, so
    // the builder has to get past a failure of any standard type from the price service. The count
    // goes up first, so that failed requests are counted too.
    throw std::runtime_error("price service down");
  }
  void GetValuationPriceByFree(const QString&, const QString&, const QString&, const QString&, const QStringList&,
                               QString&) override {
    ++asked;
    throw std::runtime_error("price service down");
  }
  void GetPlannedPriceByFree(const QString&, const QStringList&, QString&) override {
    ++asked;
    throw std::runtime_error("price service down");
  }
  int asked = 0;

 private:
  std::shared_ptr<hostapi::InventoryPst> real_;
};

TEST_P(MaterialOutBuilderTest, EachLineGetsTheOutCostOfItsOwnItem) {
  // Only MO-TR gets a reference cost. The second line's item has none, which is what would expose
  // a price kept from one line to the next.
  exec(QStringLiteral("update Inventory set iInvRCost = 3.5 where cInvCode = N'MO-TR'"));
  account_->autoPrice = QStringLiteral("true");
  account_->outPrice = QString::fromUtf16(u"参考成本");
  AttrRow priced, pricedComponent;
  item(QStringLiteral("MO-TR"), priced, pricedComponent);
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, pricedComponent);
  addComponentLine(mode(), kComponent2, {});
  addResult(mode(), kComponent, kOrderLine, priced);
  addResult(mode(), kComponent2, kOrderLine);
  build(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iunitcost")).toDouble(), 3.5);
  // 14 is the cost of 3.5 times a quantity of 4.
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iprice")).toDouble(), 14);
  EXPECT_TRUE(lineValue(1, QStringLiteral("iunitcost")).isNull());  // not the line before's
}

TEST_P(MaterialOutBuilderTest, AFailingPriceRequestGivesNoCostAndTheBuildGoesOn) {
  account_->autoPrice = QStringLiteral("true");
  account_->outPrice = QString::fromUtf16(u"按计价方式取单价");
  std::shared_ptr<FailingPrices> loader;
  oneLine();
  materialout::MaterialOutContext c = context(mode());
  // The factory in the context is replaced, and the loader it makes is kept in the local pointer
  // so that its request count can be read after the build.
  c.makeItemLoader = [&] {
    loader = std::make_shared<FailingPrices>(
        com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName)));
    return loader;
  };
  // The condition 1=2 returns no rows but all columns, which gives an empty voucher to fill.
  // Clearing the active connection afterwards disconnects the recordset, so added rows stay in
  // memory and are not written to the table.
  head_.Open(QStringLiteral("Select *,'A' as editprop From RecordOutQ where 1=2"), conn_, db::adOpenStatic,
             db::adLockBatchOptimistic);
  head_.setActiveConnection(nullptr);
  body_.Open(QStringLiteral("Select *,'A' as editprop From recordoutsq where 1=2"), conn_, db::adOpenStatic,
             db::adLockBatchOptimistic);
  body_.setActiveConnection(nullptr);
  // Adding rows leaves the cursor on the last one, so it is put back on the first result line
  // before the builder gets the recordset.
  result_.MoveFirst();
  issuedesk::VoucherBuild voucher{result_, head_, body_, conn_, vtId_, headRows_[mode()], bodyRows_[mode()]};
  ASSERT_NO_THROW(materialout::buildMaterialOut(voucher, c));
  ASSERT_NE(loader, nullptr);
  // One line makes one price request: the failure is neither retried nor followed by a request of
  // another kind.
  EXPECT_EQ(loader->asked, 1);
  ASSERT_EQ(lineCount(), 1);
  EXPECT_TRUE(lineValue(0, QStringLiteral("iunitcost")).isNull());
  EXPECT_FALSE(lineValue(0, QStringLiteral("ipesotype")).isNull());  // the line was built to its end
}

// ---- expiry -------------------------------------------------------------------

TEST_P(MaterialOutBuilderTest, ValidUntilDateByMonthOrByDay) {
  struct Case {
    QDate dvdate;
    QVariant calculation;
    QString word;
    QDate expected;
    QString text;
  };
  // By month, the goods are valid until the last day of the month before dvdate: 2024-03-15 gives
  // 2024-02-29 with the text 2024-02. By day, it is the day before: 2024-03-01 gives 2024-02-29
  // with the full date as text. The word, where it names a unit, wins over the code: code 2 with
  // the word for month counts by month. January checks the step back into the year before.
  const std::vector<Case> cases = {
      {QDate(2024, 3, 15), 1, QString(), QDate(2024, 2, 29), QStringLiteral("2024-02")},
      {QDate(2024, 1, 10), 1, QString(), QDate(2023, 12, 31), QStringLiteral("2023-12")},
      {QDate(2024, 3, 1), 2, QString(), QDate(2024, 2, 29), QStringLiteral("2024-02-29")},
      {QDate(2024, 3, 15), QVariant(), QString(), QDate(2024, 2, 29), QStringLiteral("2024-02")},  // no code: by month
      {QDate(2024, 3, 15), 0, QStringLiteral("x"), QDate(), QString()},                            // neither: both null
      {QDate(2024, 3, 15), 2, QString::fromUtf16(u"按月"), QDate(2024, 2, 29), QStringLiteral("2024-02")},
      {QDate(2024, 3, 15), 0, QString::fromUtf16(u"按日"), QDate(2024, 3, 14), QStringLiteral("2024-03-14")},
  };
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  for (const Case& c : cases) {
    // All cases go into one voucher, so a date or text kept from the line before would show in the
    // case that expects null.
    addResult(mode(), kComponent, kOrderLine,
              {{QStringLiteral("dvdate"), QDateTime(c.dvdate, QTime(0, 0))},
               {QStringLiteral("iexpiratdatecalcu"), c.calculation},
               {QStringLiteral("cexpirationdate"), c.word.isNull() ? QVariant() : QVariant(c.word)}});
  }
  // No expiry date: the copies of the result line stay.
  addResult(mode(), kComponent, kOrderLine,
            {{QStringLiteral("iexpiratdatecalcu"), 1}, {QStringLiteral("cexpirationdate"), QStringLiteral("2030-01")}});
  build(mode());
  ASSERT_EQ(lineCount(), static_cast<int>(cases.size()) + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = static_cast<int>(i);
    if (cases[i].expected.isValid()) {
      EXPECT_EQ(dateOf(lineValue(n, QStringLiteral("dexpirationdate"))), cases[i].expected);
      EXPECT_EQ(lineValue(n, QStringLiteral("cexpirationdate")).toString(), cases[i].text);
    } else {
      EXPECT_TRUE(lineValue(n, QStringLiteral("dexpirationdate")).isNull());
      EXPECT_TRUE(lineValue(n, QStringLiteral("cexpirationdate")).isNull());
    }
  }
  const int last = static_cast<int>(cases.size());
  EXPECT_TRUE(lineValue(last, QStringLiteral("dexpirationdate")).isNull());
  // Without dvdate nothing is calculated, so the text copied from the result line must survive and
  // not be cleared as in the case where neither code nor word fits.
  EXPECT_EQ(lineValue(last, QStringLiteral("cexpirationdate")).toString(), QStringLiteral("2030-01"));
  EXPECT_EQ(lineValue(last, QStringLiteral("iexpiratdatecalcu")).toInt(), 1);
}

// ---- demand, order links, VMI ------------------------------------------------

TEST_P(MaterialOutBuilderTest, DemandTypes) {
  exec(QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode) values (1, N'SO-1', 6, N'MO-I1')"));
  const QString soLine = scalar(QStringLiteral("select max(iSOsID) from SO_SODetails")).toString();
  struct Case {
    QVariant type;
    QString isodid;
    int expectedType;
    QVariant isoseq;  // expected
    bool orderLink;   // production only
  };
  // The sales-order line has row number 6 while each result line says 4, so the expected isoseq
  // shows its source: 6 for type 1, looked up through isodid, and 4 for types 2 and 3. Type 4
  // keeps its document but gets no row number, and types 0 and null keep neither.
  const std::vector<Case> cases = {
      {0, QStringLiteral("9"), 0, QVariant(), false},
      {1, soLine, 1, 6, true},  // the sales-order line's row number
      {3, QStringLiteral("9"), 3, 4, true},
      {4, QStringLiteral("9"), 4, QVariant(), false},
      {2, QStringLiteral("9"), 2, 4, false},
      {QVariant(), QStringLiteral("9"), 0, QVariant(), false},  // no type: none, not the previous line's
  };
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  for (const Case& c : cases) {
    addResult(mode(), kComponent, kOrderLine,
              {{QStringLiteral("isotype"), c.type},
               {QStringLiteral("isodid"), c.isodid},
               {QStringLiteral("isocode"), QStringLiteral("SO-1")},
               {QStringLiteral("isoseq"), 4}});
  }
  build(mode());
  ASSERT_EQ(lineCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = static_cast<int>(i);
    const Case& c = cases[i];
    EXPECT_EQ(lineValue(n, QStringLiteral("isotype")).toInt(), c.expectedType);
    if (c.expectedType == 0) {
      EXPECT_TRUE(lineValue(n, QStringLiteral("isodid")).isNull());
      EXPECT_EQ(lineValue(n, QStringLiteral("csocode")).toString(), QString());
    } else {
      EXPECT_EQ(lineValue(n, QStringLiteral("isodid")).toString(), c.isodid);
      EXPECT_EQ(lineValue(n, QStringLiteral("csocode")).toString(), QStringLiteral("SO-1"));
    }
    // Null and zero are kept apart here, because toInt would give 0 for both.
    EXPECT_EQ(lineValue(n, QStringLiteral("isoseq")).isNull(), c.isoseq.isNull());
    if (!c.isoseq.isNull()) {
      EXPECT_EQ(lineValue(n, QStringLiteral("isoseq")).toInt(), c.isoseq.toInt());
    }
    // The order link columns repeat the demand values, but only in production and only for types 1
    // and 3. Elsewhere all that is checked is that iordertype stays null.
    const bool linked = mode() == 0 && c.orderLink;
    EXPECT_EQ(!lineValue(n, QStringLiteral("iordertype")).isNull(), linked);
    if (linked) {
      EXPECT_EQ(lineValue(n, QStringLiteral("iordertype")).toInt(), c.expectedType);
      EXPECT_EQ(lineValue(n, QStringLiteral("iordercode")).toString(), QStringLiteral("SO-1"));
      EXPECT_EQ(lineValue(n, QStringLiteral("iorderseq")).toInt(), c.isoseq.toInt());
    }
  }
}

TEST_P(MaterialOutBuilderTest, OrderLinksAndTheVendorOfAProxyWarehouse) {
  addOrderLine(mode(), kOrderLine, {});
  // The second order line has an empty source order code, so in outsourcing both source columns
  // must stay null on its line, the detail id included.
  addOrderLine(mode(), kOrderLine2, {{QStringLiteral("isourcemocode"), QString()}});
  addComponentLine(mode(), kComponent, {});
  addResult(mode(), kComponent, kOrderLine,
            {{QStringLiteral("cwhcode"), QStringLiteral("MOW1")},
             {QStringLiteral("cbvencode"), QStringLiteral("V7")},
             {QStringLiteral("cvenname"), QStringLiteral("Vendor 7")}});
  addResult(
      mode(), kComponent, kOrderLine2,
      {{QStringLiteral("cbvencode"), QStringLiteral("V7")}, {QStringLiteral("cvenname"), QStringLiteral("Vendor 7")}});
  build(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("cvmivencode")).toString(), QStringLiteral("V7"));
  EXPECT_EQ(lineValue(1, QStringLiteral("cvmivencode")).toString(), QString());
  // The vendor column is written as empty text for a warehouse that is not a proxy one. The
  // toString check before it cannot tell that from null.
  EXPECT_FALSE(lineValue(1, QStringLiteral("cvmivencode")).isNull());
  if (mode() == 0) {
    // The component key goes to impoids in production and to iomomid in outsourcing, and the other
    // mode's column stays null.
    EXPECT_EQ(lineValue(0, QStringLiteral("impoids")).toString(), kComponent);
    EXPECT_TRUE(lineValue(0, QStringLiteral("iomomid")).isNull());
    EXPECT_EQ(lineValue(0, QStringLiteral("cmocode")).toString(), QStringLiteral("MO-1"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cmworkcentercode")).toString(), QStringLiteral("WC1"));
    EXPECT_EQ(lineValue(0, QStringLiteral("cmolotcode")).toString(), QStringLiteral("LOT-1"));
    EXPECT_EQ(lineValue(0, QStringLiteral("invcode")).toString(), QStringLiteral("PROD-A"));
  } else {
    EXPECT_EQ(lineValue(0, QStringLiteral("iomomid")).toString(), kComponent);
    EXPECT_EQ(lineValue(0, QStringLiteral("iOMoDID")).toString(), kOrderLine);
    EXPECT_EQ(lineValue(0, QStringLiteral("cSourceMOCode")).toString(), QStringLiteral("MO-9"));
    EXPECT_EQ(lineValue(0, QStringLiteral("iSourceMODetailsid")).toString(), QStringLiteral("77"));
    EXPECT_TRUE(lineValue(1, QStringLiteral("cSourceMOCode")).isNull());
    EXPECT_TRUE(lineValue(1, QStringLiteral("iSourceMODetailsid")).isNull());
    EXPECT_EQ(lineValue(0, QStringLiteral("comcode")).toString(), QStringLiteral("OM-1"));
    EXPECT_TRUE(lineValue(0, QStringLiteral("cmworkcentercode")).isNull());
    EXPECT_TRUE(lineValue(0, QStringLiteral("cmolotcode")).isNull());
    EXPECT_EQ(lineValue(0, QStringLiteral("invcode")).toString(), QStringLiteral("PROD-A"));
  }
  EXPECT_EQ(lineValue(0, QStringLiteral("invname")).toString(), QStringLiteral("Product A"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cdefine22")).toString(), QStringLiteral("bd22"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvdefine1")).toString(), QStringLiteral("id1"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cplanlotcode")).toString(), QStringLiteral("PLAN-1"));
}

// ---- pegging and reject code ---------------------------------------------------

TEST_P(MaterialOutBuilderTest, PeggingFollowsPolicyQuantityAndRejectCode) {
  // An allocation line that issues rejects of a quality document.
  exec(QStringLiteral(
      "insert into mom_orderdetail (MoId, InvCode, SourceQCVouchType, SourceQCCode) values (1, N'X', 2, N'QC-1')"));
  const QVariant modid = scalar(QStringLiteral("select max(MoDId) from mom_orderdetail"));
  exec(QStringLiteral("insert into mom_moallocate (MoDId, InvCode, qmflag) values (?, N'X', 1)"), {modid});
  // The generated allocation id serves as a component key below, so the builder's reject lookup
  // finds this row through the key of the result line.
  const QString rejecting = scalar(QStringLiteral("select max(AllocateId) from mom_moallocate")).toString();

  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  addComponentLine(mode(), rejecting, {});
  AttrRow lp, lpComponent;
  item(QStringLiteral("MO-LP"), lp, lpComponent);
  addComponentLine(mode(), QStringLiteral("900603"), lpComponent);
  AttrRow missing, missingComponent;
  item(QStringLiteral("NO-SUCH-ITEM"), missing, missingComponent);
  addComponentLine(mode(), QStringLiteral("900604"), missingComponent);

  addResult(mode(), kComponent, kOrderLine);                         // 0: pegged
  addResult(mode(), QStringLiteral("900603"), kOrderLine, lp);       // 1: special order under lp: none
  addResult(mode(), QStringLiteral("900604"), kOrderLine, missing);  // 2: unknown item: no policy, pegged
  addResult(mode(), kComponent, kOrderLine,                          // 3: nothing positive: none
            {{QStringLiteral("iquantity"), -1}, {QStringLiteral("inum"), -1}});
  addResult(mode(), kComponent, kOrderLine, {{QStringLiteral("iquantity"), -1}});  // 4: positive pieces: pegged
  addResult(mode(), rejecting, kOrderLine);                                        // 5: rejects (production)
  addResult(mode(), kComponent, kOrderLine);                                       // 6: pegged again
  build(mode());
  ASSERT_EQ(lineCount(), 7);

  auto pegged = [&](int n) { return !lineValue(n, QStringLiteral("ipesotype")).isNull(); };
  EXPECT_TRUE(pegged(0));
  EXPECT_FALSE(pegged(1));
  EXPECT_TRUE(pegged(2));
  EXPECT_FALSE(pegged(3));
  EXPECT_TRUE(pegged(4));
  EXPECT_TRUE(pegged(6));
  EXPECT_EQ(lineValue(0, QStringLiteral("ipesotype")).toInt(), mode() == 0 ? 7 : 8);
  EXPECT_EQ(lineValue(0, QStringLiteral("ipesodid")).toString(), kComponent);
  EXPECT_EQ(lineValue(0, QStringLiteral("cpesocode")).toString(),
            mode() == 0 ? QStringLiteral("MO-1") : QStringLiteral("OM-1"));
  if (mode() == 0) {
    EXPECT_EQ(lineValue(0, QStringLiteral("ipesoseq")).toInt(), 1);
    EXPECT_EQ(lineValue(0, QStringLiteral("crejectcode")).toString(), QString());
    EXPECT_EQ(lineValue(5, QStringLiteral("crejectcode")).toString(), QStringLiteral("QC-1"));
    // Issuing rejects resets the pegging instead of leaving it out: type 0, empty id and order
    // code, and no row number.
    EXPECT_EQ(lineValue(5, QStringLiteral("ipesotype")).toInt(), 0);
    EXPECT_EQ(lineValue(5, QStringLiteral("ipesodid")).toString(), QString());
    EXPECT_EQ(lineValue(5, QStringLiteral("cpesocode")).toString(), QString());
    EXPECT_TRUE(lineValue(5, QStringLiteral("ipesoseq")).isNull());
    // The next line's pegging knows nothing of the rejects before it.
    EXPECT_EQ(lineValue(6, QStringLiteral("ipesotype")).toInt(), 7);
  } else {
    EXPECT_TRUE(lineValue(0, QStringLiteral("ipesoseq")).isNull());
    EXPECT_TRUE(lineValue(5, QStringLiteral("crejectcode")).isNull());
    // Outsourcing does not look for rejects, so the same component line is pegged with type 8 like
    // any other.
    EXPECT_EQ(lineValue(5, QStringLiteral("ipesotype")).toInt(), 8);
  }
}

TEST_P(MaterialOutBuilderTest, ARunReadsTheRejectCodesOfItsTickedComponentLinesOnce) {
  if (mode() != 0) {
    // Outsourcing lines carry no reject code: the run reads none.
    oneLine();
    materialout::MaterialOutContext run = context(mode());
    build(mode(), run);
    ASSERT_EQ(lineCount(), 1);
    // The map is not even created in outsourcing, which differs from creating it and finding
    // nothing.
    EXPECT_FALSE(run.rejectCodes);
    return;
  }
  // Two allocation lines that issue rejects of a quality document; the
  // second is not ticked in the component list.
  exec(QStringLiteral(
      "insert into mom_orderdetail (MoId, InvCode, SourceQCVouchType, SourceQCCode) values (1, N'X', 3, N'QC-7')"));
  const QVariant modid = scalar(QStringLiteral("select max(MoDId) from mom_orderdetail"));
  exec(QStringLiteral("insert into mom_moallocate (MoDId, InvCode, qmflag) values (?, N'X', 1)"), {modid});
  // Each id is read directly after its own insert, because max(AllocateId) always gives the latest
  // row. Reading both at the end would give the second id twice.
  const QString ticked = scalar(QStringLiteral("select max(AllocateId) from mom_moallocate")).toString();
  exec(QStringLiteral("insert into mom_moallocate (MoDId, InvCode, qmflag) values (?, N'X', 1)"), {modid});
  const QString unticked = scalar(QStringLiteral("select max(AllocateId) from mom_moallocate")).toString();
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), ticked, {});
  // The N in selcol unticks the line, which keeps it out of the codes read ahead at the first
  // build.
  addComponentLine(mode(), unticked, {{QStringLiteral("selcol"), QStringLiteral("N")}});

  materialout::MaterialOutContext run = context(mode());
  addResult(mode(), ticked, kOrderLine);
  build(mode(), run);
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(lineValue(0, QStringLiteral("crejectcode")).toString(), QStringLiteral("QC-7"));
  ASSERT_TRUE(run.rejectCodes);
  EXPECT_EQ(run.rejectCodes->value(ticked.toLongLong()), QStringLiteral("QC-7"));
  // Only ticked lines are read ahead, so the unticked one is missing from the map although its row
  // would give the same code.
  EXPECT_FALSE(run.rejectCodes->contains(unticked.toLongLong()));

  // The run's next voucher takes the ticked line's code as the first voucher
  // read it (the run itself changes nothing it comes from), and reads the
  // code of a line that was not ticked.
  exec(QStringLiteral("update mom_moallocate set qmflag = 0 where AllocateId = ?"), {ticked.toLongLong()});
  nextGroup();
  addResult(mode(), ticked, kOrderLine);
  // This line was not read ahead, so the build has to fetch its code on its own and add it to the
  // run's map, as the last check on the map shows.
  addResult(mode(), unticked, kOrderLine);
  build(mode(), run);
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("crejectcode")).toString(), QStringLiteral("QC-7"));
  EXPECT_EQ(lineValue(1, QStringLiteral("crejectcode")).toString(), QStringLiteral("QC-7"));
  EXPECT_EQ(run.rejectCodes->value(unticked.toLongLong()), QStringLiteral("QC-7"));

  // A new run reads the codes again.
  nextGroup();
  addResult(mode(), ticked, kOrderLine);
  build(mode());
  ASSERT_EQ(lineCount(), 1);
  // The new run has no map yet and reads the row as it is now, with qmflag 0, so the code QC-7 is
  // gone.
  EXPECT_EQ(lineValue(0, QStringLiteral("crejectcode")).toString(), QString());
}

// ---- timestamps across the vouchers of a run --------------------------------

TEST_P(MaterialOutBuilderTest, OnlyTheFirstVoucherLineOfARunTakesAComponentLinesTimestamp) {
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  // Two result lines on one component line: the first takes the timestamp and removes it from the
  // dictionary, so the second finds none and gets empty text.
  addResult(mode(), kComponent, kOrderLine);
  addResult(mode(), kComponent, kOrderLine);
  build(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("corkots")).toString(), QStringLiteral("K") + kComponent);
  EXPECT_EQ(lineValue(1, QStringLiteral("corkots")).toString(), QString());
  EXPECT_FALSE(kots_.Exists(kComponent.toLongLong()));

  // The next voucher of the same run.
  nextGroup();
  addResult(mode(), kComponent, kOrderLine);
  // Each build here has a context of its own; what ties the two vouchers together is the timestamp
  // dictionary in the fixture, which nextGroup leaves alone. The key used up by the first voucher
  // is therefore still gone.
  build(mode());
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(lineValue(0, QStringLiteral("corkots")).toString(), QString());
  EXPECT_FALSE(lineValue(0, QStringLiteral("corkots")).isNull());
}

// ---- the ends of a run ----------------------------------------------------------

TEST_P(MaterialOutBuilderTest, AResultLineWhoseComponentOrOrderLineIsGoneEndsTheRun) {
  addOrderLine(mode(), kOrderLine, {});
  addComponentLine(mode(), kComponent, {});
  addResult(mode(), kComponent, kOrderLine);
  // No component line with the key 900999 was added. The first result line is complete, so the run
  // has to stop at the second and not merely when nothing at all can be found.
  addResult(mode(), QStringLiteral("900999"), kOrderLine, {{QStringLiteral("cinvcode"), QStringLiteral("MO-TR")}});
  // Catches the error instead of using EXPECT_THROW because the message is checked too: it must
  // name the missing key and the item, so that the user can find the line.
  try {
    build(mode());
    FAIL() << "the run goes on";
  } catch (const issuedesk::VoucherRunError& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("900999"))) << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("MO-TR"))) << error.message().toStdString();
  }

  nextGroup();
  // The opposite case: the component line exists and the order key 900888 does not.
  addResult(mode(), kComponent, QStringLiteral("900888"));
  try {
    build(mode());
    FAIL() << "the run goes on";
  } catch (const issuedesk::VoucherRunError& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("900888"))) << error.message().toStdString();
  }
}

TEST_P(MaterialOutBuilderTest, ADatabaseFailureEndsTheBuild) {
  // Each text picks one statement of the build to fail. Together they cover the item, the sales
  // order, the reject codes, the unit and the stock, so no group of columns may pass over a lost
  // query.
  for (const char* statement : {"from inventory where cinvcode", "from SO_SODetails", "mom_moallocate", "cComunitCode",
                                "from V_CurrentStock"}) {
    SCOPED_TRACE(statement);
    if (mode() == 1 && (QLatin1String(statement) == QLatin1String("mom_moallocate") ||
                        QLatin1String(statement) == QLatin1String("cComunitCode")))
      continue;  // statements of production only
    startOver();
    addOrderLine(mode(), kOrderLine, {});
    // The input is chosen so that every listed statement is actually sent: the empty cassunit
    // leads to the unit query, demand type 1 to the sales-order query and the batch to the stock
    // query.
    addComponentLine(mode(), kComponent, {{QStringLiteral("cassunit"), QVariant()}});
    addResult(mode(), kComponent, kOrderLine,
              {{QStringLiteral("isotype"), 1},
               {QStringLiteral("isodid"), QStringLiteral("5")},
               {QStringLiteral("cbatch"), QStringLiteral("B1")}});
    // The fault lasts for one pass of the loop, so it is gone before the next case is set up. It
    // is created after the rows are added, so that only the build can set it off.
    const db::testing::StatementFault fault{QString::fromLatin1(statement)};
    EXPECT_THROW(build(mode()), db::Error);
    // Without this check an error from some other statement would satisfy the expectation above,
    // and so would hide that the chosen one never ran.
    EXPECT_TRUE(fault.fired());
  }
}

}  // namespace
}  // namespace issuedesktest
