// The transfer builder on a small fixture of the demo account, through
// transfer by production order (mode 2) and by outsourcing order (mode 3),
// column by column; the plain rules by tables of cases.

#include "transfer_builder_support.h"

#include "platform/db/fault_switch.h"
#include "platform/values/values.h"
#include "support/clerk_language.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <stdexcept>
#include <utility>

namespace issuedesktest {
namespace {

// Takes the day from a date-time or from a value that converts to a date, so the checks don't
// depend on which of the two the recordset returns.
QDate transferDateOf(const QVariant& v) {
  return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// ---- plain rules ------------------------------------------------------------

TEST(TransferExpiry, ByMonthFirstTheTextFromTheResultLineByDayKeepsTheTime) {
  using issuedesk::transfer::expiryOf;
  // The two texts a result line may carry for the method: by month and by day.
  const QString month = QString::fromUtf16(u"按月");
  const QString day = QString::fromUtf16(u"按日");
  // An invalid date in a case means that both results must be Null, so the expected text is not
  // looked at there.
  struct Case {
    QDateTime disDate;
    QVariant method;
    QVariant text;
    QDateTime date;    // invalid: Null
    QString expected;  // null: Null
  };
  // A time other than midnight shows what happens to it: by month drops it (2024-05-15 08:30 gives
  // 2024-04-30 00:00), by day keeps it (2024-05-14 08:30).
  const QTime morning(8, 30);
  // By month gives the last day of the month before: 2024-05-15 becomes 2024-04-30 with the text
  // 2024-04, and 2025-01-10 goes back over the year to 2024-12-31. By day gives the day before:
  // 2024-03-01 becomes 2024-02-29 in a leap year. Month wins if either the method is 1 or the text
  // says so, so method 2 with the month text is still by month. With neither method recognised, as
  // for 0 with 2024-04, both results are Null.
  const std::vector<Case> cases = {
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 1, QString(), QDateTime(QDate(2024, 4, 30), QTime(0, 0)),
       QStringLiteral("2024-04")},
      {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 1, QString(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
       QStringLiteral("2024-02")},
      {QDateTime(QDate(2025, 1, 10), QTime(0, 0)), QStringLiteral("1"), QString(),
       QDateTime(QDate(2024, 12, 31), QTime(0, 0)), QStringLiteral("2024-12")},
      {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 2, QString(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
       QStringLiteral("2024-02-29")},
      {QDateTime(QDate(2024, 5, 15), morning), 2, QString(), QDateTime(QDate(2024, 5, 14), morning),
       QStringLiteral("2024-05-14")},
      {QDateTime(QDate(2024, 5, 15), morning), 1, QString(), QDateTime(QDate(2024, 4, 30), QTime(0, 0)),
       QStringLiteral("2024-04")},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), QVariant(), month, QDateTime(QDate(2024, 4, 30), QTime(0, 0)),
       QStringLiteral("2024-04")},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 2, month, QDateTime(QDate(2024, 4, 30), QTime(0, 0)),
       QStringLiteral("2024-04")},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 1, day, QDateTime(QDate(2024, 4, 30), QTime(0, 0)),
       QStringLiteral("2024-04")},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 0, day, QDateTime(QDate(2024, 5, 14), QTime(0, 0)),
       QStringLiteral("2024-05-14")},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 0, QStringLiteral("2024-04"), QDateTime(), QString()},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), QVariant(), QVariant(), QDateTime(), QString()},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), QString(), QString(), QDateTime(), QString()},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 1, QStringLiteral(" ") + month,
       QDateTime(QDate(2024, 4, 30), QTime(0, 0)), QStringLiteral("2024-04")},
      {QDateTime(QDate(2024, 5, 15), QTime(0, 0)), 3, month + QStringLiteral(" "), QDateTime(),
       QString()},  // no trimming
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    const std::optional<issuedesk::transfer::Expiry> e = expiryOf(QVariant(c.disDate), c.method, c.text);
    // A result is expected even where no method applies; it then holds a Null date and a Null
    // text. That differs from no result at all, which stands for a missing disappearance date.
    ASSERT_TRUE(e.has_value());
    if (c.date.isValid()) {
      EXPECT_EQ(e->date.toDateTime(), c.date);
      EXPECT_EQ(e->text.toString(), c.expected);
    } else {
      EXPECT_TRUE(e->date.isNull());
      EXPECT_TRUE(e->text.isNull());
    }
  }
  // Without a date there is nothing to compute from, even though both the method and the text ask
  // for by month.
  EXPECT_FALSE(expiryOf(QVariant(), 1, month).has_value());
  // A date given as text reads as that day.
  EXPECT_EQ(expiryOf(QStringLiteral("2024-03-01"), 2, QVariant())->text.toString(), QStringLiteral("2024-02-29"));
  // Text that can't be read as a date is an error and not the same as a missing date, so a bad
  // value doesn't pass silently as no expiry.
  EXPECT_THROW(expiryOf(QStringLiteral("no date"), 1, QVariant()), values::Error);
}

// Text counts when it is a whole number, with blanks around it allowed; anything else gives 0.
TEST(TransferDemandType, AWholeNumberInRangeElseNone) {
  struct Case {
    QVariant isotype;
    short expected;
  };
  // 70000 lies above 32767, the largest short, and must give 0; a plain cast would wrap it to
  // 4464. 1.5 is neither rounded nor cut, and -2 shows that negative numbers in range pass
  // through.
  const std::vector<Case> cases = {
      {1, 1},         {QStringLiteral("3"), 3}, {QStringLiteral(" 5 "), 5}, {QVariant(), 0},
      {QString(), 0}, {QStringLiteral("x"), 0}, {QStringLiteral("1.5"), 0}, {70000, 0},
      {-2, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isotype.toString().toStdString());
    EXPECT_EQ(issuedesk::transfer::demandTypeOf(c.isotype), c.expected);
  }
}

// ---- the builder, in both modes -------------------------------------------

class TransferBuilderTest : public TransferFixture, public ::testing::WithParamInterface<int> {
 protected:
  int mode() const { return GetParam(); }
  bool production() const { return mode() == 2; }
  // Builds and expects the run to end with a message holding `part`.
  void expectRunEnds(const QString& part) {
    // A build that returns normally is reported as a failure. Just VoucherRunError is caught, so
    // any other exception, such as db::Error, fails the test on its own.
    try {
      buildTransfer(mode());
      ADD_FAILURE() << "the run goes on";
    } catch (const issuedesk::VoucherRunError& error) {
      EXPECT_TRUE(error.message().contains(part)) << error.message().toStdString();
    }
  }
};

// The names replace the numeric suffix, so a failing test is listed with /Production or
// /Outsourcing at its end.
INSTANTIATE_TEST_SUITE_P(BothModes, TransferBuilderTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 2 ? std::string("Production") : std::string("Outsourcing");
                         });

// ---- head ---------------------------------------------------------------------

TEST_P(TransferBuilderTest, HeadComesFromTheFirstResultLine) {
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  // Both type codes are given here, so the service defaults S9 and R9 must not show up in the
  // head.
  addLine(mode(), kComponent, kOrderLine,
          {{QStringLiteral("crdcode"), QStringLiteral("S1")},
           {QStringLiteral("crdname"), QStringLiteral("Send 1")},
           {QStringLiteral("crdcode1"), QStringLiteral("R1")},
           {QStringLiteral("crdname1"), QStringLiteral("Receive 1")}});
  // This line differs from the first in both warehouses, department, send type and product. A head
  // column taken from the wrong line would show, for example, D2 in place of D1.
  addLine(mode(), kComponent, kOrderLine,
          {{QStringLiteral("cwhcode"), QStringLiteral("MOW1")},
           {QStringLiteral("cdepcode"), QStringLiteral("D2")},
           {QStringLiteral("crdcode"), QStringLiteral("S2")},
           {QStringLiteral("cwhcode1"), QStringLiteral("MOW2")},
           {QStringLiteral("invcode"), QStringLiteral("PROD-Z")}});
  // Slashes and missing zeros are accepted: this has to read as 5 March 2024.
  issueDate_ = QStringLiteral("2024/3/5");
  buildTransfer(mode());

  EXPECT_EQ(headValue(QStringLiteral("dtvdate")).isNull(), false);
  // Compared as a day, since the column may come back as a date-time.
  EXPECT_EQ(transferDateOf(headValue(QStringLiteral("dtvdate"))), QDate(2024, 3, 5));
  EXPECT_EQ(headValue(QStringLiteral("itransflag")).toString(), QString::fromUtf16(u"正向"));
  EXPECT_EQ(headValue(QStringLiteral("cidepcode")).toString(), QStringLiteral("D1"));
  // The name suffixes are easy to mix up. On the result line, crdcode1 is the receive type, but in
  // the head crdname_1 is the name of the send type and crdname that of the receive type.
  EXPECT_EQ(headValue(QStringLiteral("cordcode")).toString(), QStringLiteral("S1"));
  EXPECT_EQ(headValue(QStringLiteral("crdname_1")).toString(), QStringLiteral("Send 1"));
  EXPECT_EQ(headValue(QStringLiteral("cirdcode")).toString(), QStringLiteral("R1"));
  EXPECT_EQ(headValue(QStringLiteral("crdname")).toString(), QStringLiteral("Receive 1"));
  // For warehouses the suffix goes the other way from the types: cwhname belongs to the issuing
  // warehouse cowhcode, and cwhname_1 to the receiving warehouse ciwhcode.
  EXPECT_EQ(headValue(QStringLiteral("cowhcode")).toString(), QStringLiteral("MOW2"));
  EXPECT_EQ(headValue(QStringLiteral("cwhname")).toString(), QStringLiteral("Main"));
  EXPECT_EQ(headValue(QStringLiteral("ciwhcode")).toString(), QStringLiteral("TRW3"));
  EXPECT_EQ(headValue(QStringLiteral("cwhname_1")).toString(), QStringLiteral("Line side"));
  EXPECT_EQ(headValue(QStringLiteral("cmaker")).toString(), system_->OldLogin()->cUserName());
  EXPECT_EQ(headValue(QStringLiteral("cordertype")).toString(),
            QString::fromUtf16(production() ? u"生产订单" : u"委外订单"));
  EXPECT_EQ(headValue(QStringLiteral("csource")).toString(), QStringLiteral("1"));
  EXPECT_EQ(headValue(QStringLiteral("vt_id")).toString(), vtId_);
  // Two result lines make one voucher, so one number is proposed, and that very number must end up
  // in the head.
  ASSERT_EQ(helper_.codes.size(), 1);
  ASSERT_FALSE(helper_.codes.first().isEmpty());
  EXPECT_EQ(headValue(QStringLiteral("ctvcode")).toString(), helper_.codes.first());
  // The head names a product and an order code in outsourcing alone; in production these columns
  // stay Null.
  if (production()) {
    EXPECT_TRUE(headValue(QStringLiteral("cpspcode")).isNull());
    EXPECT_TRUE(headValue(QStringLiteral("cmpocode")).isNull());
  } else {
    EXPECT_EQ(headValue(QStringLiteral("cpspcode")).toString(), QStringLiteral("PROD-B"));
    EXPECT_EQ(headValue(QStringLiteral("cmpocode")).toString(), QStringLiteral("OM-1"));
  }
  // No edit may be left pending on the head row, since the builder has to finish its update before
  // it returns.
  EXPECT_EQ(head_.EditMode(), db::adEditNone);
  EXPECT_EQ(lineCount(), 2);

  // What the number was proposed over: production with its order type, outsourcing before it.
  ASSERT_EQ(helper_.numbered.size(), 1u);
  // The document handed to the numbering service shows the head as it stood at that moment, which
  // makes the order of the builder's writes visible.
  const listdoc::ListDoc numbered(helper_.numbered.front());
  ASSERT_EQ(numbered.rowCount(), 1);
  const xml::Node row = numbered.rows().item(0);
  EXPECT_EQ(listdoc::ListDoc::value(row, "vt_id"), vtId_);
  // The receiving warehouse is already in the head when the number is asked for, while the number
  // column itself is still missing.
  EXPECT_EQ(listdoc::ListDoc::value(row, "ciwhcode"), QStringLiteral("TRW3"));
  EXPECT_FALSE(listdoc::ListDoc::value(row, "ctvcode").has_value());
  // Both modes end with these two columns filled, as checked above. Outsourcing fills them after
  // numbering, so moving the writes would change what the number is proposed over.
  for (const char* column : {"cordertype", "csource"})
    EXPECT_EQ(listdoc::ListDoc::value(row, column).has_value(), production()) << column;
  // In outsourcing the product and order code are written after numbering too.
  EXPECT_FALSE(listdoc::ListDoc::value(row, "cpspcode").has_value());
  EXPECT_FALSE(listdoc::ListDoc::value(row, "cmpocode").has_value());
}

TEST_P(TransferBuilderTest, ARunProposesANumberOncePerDateAndEachVoucherOfTheDateTakesIt) {
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  // One context serves all vouchers of the run; the number already proposed for a date is
  // remembered through it.
  issuedesk::VoucherBuildContext run = transferContext(mode());
  // Each call of the lambda builds one voucher for the date it is given and returns the number
  // that voucher took. nextLines clears the previous voucher's result lines first.
  expectOneProposalPerDate(helper_, [&](const QString& date) {
    nextLines();
    addLine(mode(), kComponent, kOrderLine);
    run.issueDate = date;
    buildTransfer(mode(), run);
    return headValue(QStringLiteral("ctvcode")).toString();
  });
  if (HasFatalFailure()) return;

  // A new run asks again.
  nextLines();
  // This overload makes a new context, so nothing proposed earlier is reused and one more code is
  // expected.
  addLine(mode(), kComponent, kOrderLine);
  buildTransfer(mode());
  EXPECT_EQ(helper_.codes.size(), 3);
}

TEST_P(TransferBuilderTest, ReceiveAndSendTypesTakeTheServiceDefaultsEachSideAlone) {
  // An empty send or receive code means that the result line doesn't carry that type.
  struct Case {
    QString send, receive;  // on the result line
    bool known;
    QString sendCode, sendName, receiveCode, receiveName;
  };
  // The cases cover neither side, each side alone and both sides given, then a service that knows
  // no types. When just the send type is on the line, S1 stays and the receive side alone takes
  // R9. With nothing on the line and nothing known, all four head columns stay empty.
  const std::vector<Case> cases = {
      {QString(), QString(), true, QStringLiteral("S9"), QStringLiteral("send default"), QStringLiteral("R9"),
       QStringLiteral("receive default")},
      {QStringLiteral("S1"), QString(), true, QStringLiteral("S1"), QStringLiteral("line send"), QStringLiteral("R9"),
       QStringLiteral("receive default")},
      {QString(), QStringLiteral("R1"), true, QStringLiteral("S9"), QStringLiteral("send default"),
       QStringLiteral("R1"), QStringLiteral("line receive")},
      {QStringLiteral("S1"), QStringLiteral("R1"), true, QStringLiteral("S1"), QStringLiteral("line send"),
       QStringLiteral("R1"), QStringLiteral("line receive")},
      {QString(), QString(), false, QString(), QString(), QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.send + QLatin1Char('/') + c.receive + (c.known ? "+" : "-")).toStdString());
    // Must come before the next line, because startAgain sets known back to true. It also clears
    // asked, so the check at the end sees this case's calls alone.
    startAgain();
    types_->known = c.known;
    AttrRow values;
    // Code and name are added together or left out together; a left-out pair stays Null on the
    // result line.
    if (!c.send.isEmpty())
      values.insert(values.end(),
                    {{QStringLiteral("crdcode"), c.send}, {QStringLiteral("crdname"), QStringLiteral("line send")}});
    if (!c.receive.isEmpty())
      values.insert(values.end(), {{QStringLiteral("crdcode1"), c.receive},
                                   {QStringLiteral("crdname1"), QStringLiteral("line receive")}});
    oneLine(mode(), values);
    buildTransfer(mode());
    EXPECT_EQ(headValue(QStringLiteral("cordcode")).toString(), c.sendCode);
    EXPECT_EQ(headValue(QStringLiteral("crdname_1")).toString(), c.sendName);
    EXPECT_EQ(headValue(QStringLiteral("cirdcode")).toString(), c.receiveCode);
    EXPECT_EQ(headValue(QStringLiteral("crdname")).toString(), c.receiveName);
    // Asked in every call, for transfers, without a business type.
    EXPECT_EQ(types_->asked, QStringList{QStringLiteral("12/")});
  }
}

TEST_P(TransferBuilderTest, AnEmptyGroupAddsOneUnsetHeadRowAndNothingElse) {
  // No result line was added, so the builder gets a recordset without rows. It still adds the head
  // row but writes no date, and neither a number nor default types are asked for.
  buildTransfer(mode());
  EXPECT_EQ(head_.RecordCount(), 1);
  EXPECT_TRUE(headValue(QStringLiteral("dtvdate")).isNull());
  EXPECT_TRUE(headValue(QStringLiteral("ctvcode")).isNull());
  EXPECT_EQ(lineCount(), 0);
  EXPECT_TRUE(helper_.numbered.empty());
  EXPECT_TRUE(types_->asked.isEmpty());
}

TEST_P(TransferBuilderTest, AResultLineWithoutItemCodeGetsNoLine) {
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  addLine(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvname"), QStringLiteral("first")}});
  // The lines without a code sit between two good ones. The builder must skip them, whether the
  // code is empty or Null, and still reach the line after them.
  addLine(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvcode"), QString()}});
  addLine(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvcode"), QVariant()}});
  addLine(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvname"), QStringLiteral("last")}});
  buildTransfer(mode());
  // Names tell the lines apart, since both carry the same item code.
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvname")).toString(), QStringLiteral("first"));
  EXPECT_EQ(lineValue(1, QStringLiteral("cinvname")).toString(), QStringLiteral("last"));
}

// ---- item, units, pieces, quantity -----------------------------------------

TEST_P(TransferBuilderTest, ItemAndUnits) {
  addOrder(mode(), kOrderLine);
  // The three component lines differ in their unit alone: BOX, empty and absent. The result lines
  // below point at them in this order.
  addComponent(mode(), kComponent);                                                            // cassunit BOX
  addComponent(mode(), kComponent2, {{QStringLiteral("cassunit"), QString()}});                // empty
  addComponent(mode(), QStringLiteral("900603"), {{QStringLiteral("cassunit"), QVariant()}});  // absent
  addLine(mode(), kComponent, kOrderLine);
  // This item has a unit group, so in production its unit can stand in for the empty one on the
  // component line.
  addLine(mode(), kComponent2, kOrderLine, {{QStringLiteral("cinvcode"), QStringLiteral("MO-U")}});
  addLine(mode(), QStringLiteral("900603"), kOrderLine);  // MO-I1: unit group 0
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), 3);
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvcode")).toString(), QStringLiteral("MO-I1"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvaddcode")).toString(), QStringLiteral("I1A"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvname")).toString(), QStringLiteral("Item 1"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvstd")).toString(), QStringLiteral("std"));
  // cinvm_unit and cinva_unit take the unit names from the result line, while cassunit takes the
  // unit code from the component line.
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvm_unit")).toString(), QStringLiteral("pieces"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinva_unit")).toString(), QStringLiteral("crate"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cassunit")).toString(), QStringLiteral("BOX"));
  if (production()) {
    // No unit on the component line: the item's unit-group unit, "" without a group.
    EXPECT_EQ(lineValue(1, QStringLiteral("cassunit")).toString(), QStringLiteral("U7"));
    EXPECT_EQ(lineValue(2, QStringLiteral("cassunit")).toString(), QString());
    // toString gives an empty text for Null as well, so the separate check is needed to tell the
    // two apart.
    EXPECT_FALSE(lineValue(2, QStringLiteral("cassunit")).isNull());
  } else {
    // Outsourcing has no fallback to the item: an empty unit stays empty and an absent one stays
    // Null.
    EXPECT_EQ(lineValue(1, QStringLiteral("cassunit")).toString(), QString());
    EXPECT_FALSE(lineValue(1, QStringLiteral("cassunit")).isNull());
    EXPECT_TRUE(lineValue(2, QStringLiteral("cassunit")).isNull());
  }
}

TEST_P(TransferBuilderTest, PiecesAndRateByTheRulesOfEachMode) {
  // The demo account's formats: pieces and rates to a few places.
  struct Case {
    QVariant rate;
    bool production;   // pieces and rate set in production
    bool outsourcing;  // ... and in outsourcing
  };
  // Pieces and rate are written when the rate isn't zero, but the modes test different values.
  // Production tests the rounded rate, so 0.0000001 counts as 0 and both columns stay Null.
  // Outsourcing tests the rate as it came, so the same value passes.
  const std::vector<Case> cases = {
      {QStringLiteral("2"), true, true},
      {QStringLiteral("0"), false, false},
      {QVariant(), false, false},
      {QStringLiteral("0.0000001"), false, true},  // 0 once rounded: only the raw test passes
  };
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  // The pieces are 2.5 on all four lines, so a Null in the voucher can come from the rate alone.
  for (const Case& c : cases)
    addLine(mode(), kComponent, kOrderLine, {{QStringLiteral("iinvexchrate"), c.rate}, {QStringLiteral("inum"), 2.5}});
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = static_cast<int>(i);
    const bool set = production() ? cases[i].production : cases[i].outsourcing;
    // Pieces and rate go together: either both are written or both are left Null.
    EXPECT_EQ(lineValue(n, QStringLiteral("itvnum")).isNull(), !set);
    EXPECT_EQ(lineValue(n, QStringLiteral("iinvexchrate")).isNull(), !set);
    if (set) {
      EXPECT_DOUBLE_EQ(lineValue(n, QStringLiteral("itvnum")).toDouble(), 2.5);
    }
    // The quantity is written whatever the rate.
    EXPECT_DOUBLE_EQ(lineValue(n, QStringLiteral("itvquantity")).toDouble(), 4);
  }
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("iinvexchrate")).toDouble(), 2);
  // The rate passed the raw test but is stored rounded, so the voucher shows 0 and not 0.0000001.
  if (!production()) {
    EXPECT_DOUBLE_EQ(lineValue(3, QStringLiteral("iinvexchrate")).toDouble(), 0);
  }
}

// ---- cost, policy, amount ----------------------------------------------------

TEST_P(TransferBuilderTest, ATrackedLineTakesItsInboundCostOverTheOutCostPrice) {
  // Both items get the reference cost 3.5, which is the fallback price in this test and differs
  // from the two inbound costs below.
  exec(QStringLiteral("update Inventory set iInvRCost = 3.5 where cInvCode in (N'MO-TR', N'MO-I1')"));
  // Together these settings make the builder price transfers by itself, from the reference cost.
  account_->autoPriceTrans = QStringLiteral("true");
  account_->outPrice = QString::fromUtf16(u"参考成本");
  exec(QStringLiteral("insert into rdrecords01 (ID, cInvCode, iUnitCost) values (1, N'MO-TR', 7.25)"));
  // The database assigns the key, so it is read back as the highest AutoID. This relies on keys
  // that count upward and on no other insert in between.
  const QString autoid = scalar(QStringLiteral("select max(AutoID) from rdrecords01")).toString();
  // The table without a number gets its own cost, 1.5, so a lookup in the wrong table would be
  // noticed.
  exec(QStringLiteral("insert into rdrecords (ID, cInvCode, iUnitCost) values (1, N'MO-TR', 1.5)"));
  const QString plainId = scalar(QStringLiteral("select max(AutoID) from rdrecords")).toString();
  struct Case {
    QString item, voucherCode, voucherType, lineId;
    double cost;
  };
  // The inbound cost needs a tracked item, an inbound voucher code and an existing inbound line.
  // If one of them is missing, the price falls back to 3.5. Type 01 selects rdrecords01, while an
  // empty type selects rdrecords.
  const std::vector<Case> cases = {
      {QStringLiteral("MO-TR"), QStringLiteral("IN-1"), QStringLiteral("01"), autoid, 7.25},  // tracked: inbound cost
      {QStringLiteral("MO-TR"), QString(), QStringLiteral("01"), autoid, 3.5},                // no inbound voucher
      {QStringLiteral("MO-I1"), QStringLiteral("IN-1"), QStringLiteral("01"), autoid, 3.5},   // not tracked
      {QStringLiteral("MO-TR"), QStringLiteral("IN-1"), QString(), plainId, 1.5},             // empty type: rdrecords
      {QStringLiteral("MO-TR"), QStringLiteral("IN-1"), QStringLiteral("01"), QStringLiteral("999999"),
       3.5},  // no such line
  };
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  for (const Case& c : cases) {
    addLine(mode(), kComponent, kOrderLine,
            {{QStringLiteral("cinvcode"), c.item},
             {QStringLiteral("cinvouchcode"), c.voucherCode},
             {QStringLiteral("cinvouchtype"), c.voucherType},
             {QStringLiteral("cvouchcode"), c.lineId}});
  }
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = static_cast<int>(i);
    EXPECT_DOUBLE_EQ(lineValue(n, QStringLiteral("itvacost")).toDouble(), cases[i].cost);
    // The amount is the product, unrounded.
    EXPECT_DOUBLE_EQ(lineValue(n, QStringLiteral("itvaprice")).toDouble(), cases[i].cost * 4);
    EXPECT_EQ(lineValue(n, QStringLiteral("cinvouchcode")).toString(), cases[i].voucherCode);
    // The inbound line id depends on the voucher code alone. It is written for the untracked item
    // and even for the id that doesn't exist, and left out just for the case with an empty voucher
    // code.
    EXPECT_EQ(lineValue(n, QStringLiteral("rdsid")).toString(),
              cases[i].voucherCode.isEmpty() ? QString() : cases[i].lineId);
  }
}

TEST_P(TransferBuilderTest, TheOutCostPriceIsAskedBeforeTheFreeItemsAreWritten) {
  account_->autoPriceTrans = QStringLiteral("true");
  // Prices now come from the valuation method, so the builder has to call the item loader, which
  // the class below replaces.
  account_->outPrice = QString::fromUtf16(u"按计价方式取单价");
  QStringList seen;
  // Passes the login and loading on to the real loader, but answers price questions itself and
  // notes what cfree1 of the current voucher line holds at that moment.
  class Watching final : public hostapi::InventoryPst {
   public:
    Watching(std::shared_ptr<hostapi::InventoryPst> real, db::Recordset& body, QStringList& seen)
        : real_(std::move(real)), body_(body), seen_(seen) {}
    std::shared_ptr<hostapi::QsLogin> Login() const override { return real_->Login(); }
    void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { real_->setLogin(std::move(login)); }
    bool Load(const QString& code, std::shared_ptr<hostapi::Inventory>& item, int a, int b, const QString& m) override {
      return real_->Load(code, item, a, b, m);
    }
    // Both price calls record and answer the same way, so the test holds whichever of them the
    // builder uses.
    void GetValuationPrice(const QString&, const QString&, const QString&, const QString&, QString& price) override {
      seen_ << body_.Fields(QStringLiteral("cfree1")).Value().toString();
      price = QStringLiteral("6");
    }
    void GetValuationPriceByFree(const QString&, const QString&, const QString&, const QString&, const QStringList&,
                                 QString& price) override {
      seen_ << body_.Fields(QStringLiteral("cfree1")).Value().toString();
      price = QStringLiteral("6");
    }
    void GetPlannedPriceByFree(const QString&, const QStringList&, QString&) override {}

   private:
    std::shared_ptr<hostapi::InventoryPst> real_;
    // Refers to the fixture's own member. buildTransfer assigns a new recordset to it after this
    // object's factory is set up, and a copy taken earlier would miss the line being built.
    db::Recordset& body_;
    QStringList& seen_;
  };
  oneLine(mode(), {{QStringLiteral("cfree1"), QStringLiteral("red")}});
  issuedesk::VoucherBuildContext c = transferContext(mode());
  c.makeItemLoader = [&] {
    return std::make_shared<Watching>(
        com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName)), body_, seen);
  };
  buildTransfer(mode(), c);
  // One line means one price question. cfree1 reads as empty at that time and holds red once the
  // build is done, which fixes the order: price first, free items after.
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen.first(), QString());
  // 6 is the watcher's answer, so the cost came through the replaced loader.
  EXPECT_DOUBLE_EQ(lineValue(0, QStringLiteral("itvacost")).toDouble(), 6);
  EXPECT_EQ(lineValue(0, QStringLiteral("cfree1")).toString(), QStringLiteral("red"));
}

// ---- sales-order link and row numbers -----------------------------------------

TEST_P(TransferBuilderTest, LpLinesCarryTheirDemandTwiceAndItsRowNumber) {
  // The row numbers 6 here and 9 below differ, so the result shows which of the two tables was
  // read.
  exec(QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode) values (1, N'SO-1', 6, N'MO-LP')"));
  const QString soLine = scalar(QStringLiteral("select max(iSOsID) from SO_SODetails")).toString();
  exec(QStringLiteral("insert into ex_orderdetail (id, irowno, cinvcode) values (1, 9, N'MO-LP')"));
  const QString exLine = scalar(QStringLiteral("select max(autoid) from ex_orderdetail")).toString();
  // linked states whether the six sales-order columns are filled; rowNo is the number expected in
  // both sequence columns, and an invalid one means they must read as Null.
  struct Case {
    QString item;
    QVariant type;
    QString demandLine;
    bool linked;  // the six sales-order columns
    int demandType;
    QVariant rowNo;  // isoseq and iorderseq; invalid: not written
    bool nullSeq;    // isoseq Null (types 4 to 6)
  };
  // Type 1 looks in SO_SODetails and finds 6, type 3 looks in ex_orderdetail and finds 9, and an
  // id found in neither gives 0, not Null. Types 5 and 9 get no row number but keep the link. The
  // last two cases follow linked lines on purpose: the item that isn't LP must come out without a
  // link, and the type that is no number must give 0 and not the 9 of an earlier line.
  const std::vector<Case> cases = {
      {QStringLiteral("MO-LP"), 1, soLine, true, 1, 6, false},
      {QStringLiteral("MO-LP"), 3, exLine, true, 3, 9, false},
      {QStringLiteral("MO-LP"), 1, QStringLiteral("999999"), true, 1, 0, false},  // no such line: 0
      {QStringLiteral("MO-LP"), 3, QStringLiteral("999999"), true, 3, 0, false},
      {QStringLiteral("MO-LP"), 5, soLine, true, 5, QVariant(), true},
      {QStringLiteral("MO-LP"), 9, soLine, true, 9, QVariant(), false},
      {QStringLiteral("MO-I1"), 1, soLine, false, 0, QVariant(), false},  // PE after LP: nothing carried over
      {QStringLiteral("MO-LP"), QStringLiteral("x"), soLine, true, 0, QVariant(),
       false},  // no type: 0, not the last one
  };
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  for (const Case& c : cases) {
    addLine(mode(), kComponent, kOrderLine,
            {{QStringLiteral("cinvcode"), c.item},
             {QStringLiteral("isotype"), c.type},
             {QStringLiteral("isodid"), c.demandLine},
             {QStringLiteral("isocode"), QStringLiteral("SO-1")}});
  }
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = static_cast<int>(i);
    const Case& c = cases[i];
    // The six columns are filled together or not at all, so one test on linked covers them.
    for (const char* column : {"issotype", "issodid", "csocode", "idsotype", "idsodid", "cdsocode"})
      EXPECT_EQ(lineValue(n, QString::fromLatin1(column)).isNull(), !c.linked) << column;
    if (c.linked) {
      EXPECT_EQ(lineValue(n, QStringLiteral("issotype")).toInt(), c.demandType);
      EXPECT_EQ(lineValue(n, QStringLiteral("idsotype")).toInt(), c.demandType);
      EXPECT_EQ(lineValue(n, QStringLiteral("issodid")).toString(), c.demandLine);
      EXPECT_EQ(lineValue(n, QStringLiteral("idsodid")).toString(), c.demandLine);
      EXPECT_EQ(lineValue(n, QStringLiteral("csocode")).toString(), QStringLiteral("SO-1"));
      EXPECT_EQ(lineValue(n, QStringLiteral("cdsocode")).toString(), QStringLiteral("SO-1"));
    }
    // The same number goes to both columns. For a line that wasn't found it is 0, and the check on
    // Null makes sure that 0 was really written.
    if (c.rowNo.isValid()) {
      EXPECT_EQ(lineValue(n, QStringLiteral("isoseq")).toInt(), c.rowNo.toInt());
      EXPECT_EQ(lineValue(n, QStringLiteral("iorderseq")).toInt(), c.rowNo.toInt());
      EXPECT_FALSE(lineValue(n, QStringLiteral("isoseq")).isNull());
    } else {
      EXPECT_TRUE(lineValue(n, QStringLiteral("isoseq")).isNull());
      EXPECT_TRUE(lineValue(n, QStringLiteral("iorderseq")).isNull());
    }
  }
}

// ---- vendors, batch, dates, free items, definitions ---------------------------

TEST_P(TransferBuilderTest, TheVendorIsTheVmiVendorOnlyWhenEitherWarehouseIsAProxy) {
  struct Case {
    QVariant issuing, receiving;
    bool vmi;
  };
  // One proxy on either side is enough. NOPE is not a known proxy, so the last case counts as an
  // ordinary transfer.
  const std::vector<Case> cases = {
      {QStringLiteral("MOW2"), QStringLiteral("TRW3"), false}, {QStringLiteral("MOW1"), QStringLiteral("TRW3"), true},
      {QStringLiteral("MOW2"), QStringLiteral("MOW1"), true},  {QStringLiteral("MOW1"), QStringLiteral("MOW1"), true},
      {QStringLiteral("MOW2"), QStringLiteral("NOPE"), false},
  };
  QStringList asked;
  // Replaces the fixture's rule with the same answer plus a record of the codes in the order they
  // are asked.
  proxy_ = [&asked](const QString& code) {
    asked << code;
    return code == QLatin1String("MOW1");
  };
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  for (const Case& c : cases) {
    addLine(mode(), kComponent, kOrderLine,
            {{QStringLiteral("cwhcode"), c.issuing},
             {QStringLiteral("cwhcode1"), c.receiving},
             {QStringLiteral("cbvencode"), QStringLiteral("V7")},
             {QStringLiteral("cvenname"), QStringLiteral("Vendor 7")}});
  }
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int n = static_cast<int>(i);
    EXPECT_EQ(lineValue(n, QStringLiteral("cbvencode")).toString(), QStringLiteral("V7"));
    // Without a proxy the vendor columns hold an empty text and not Null, while cbvencode keeps V7
    // in every case.
    EXPECT_EQ(lineValue(n, QStringLiteral("cvmivencode")).toString(), cases[i].vmi ? QStringLiteral("V7") : QString());
    EXPECT_FALSE(lineValue(n, QStringLiteral("cvmivencode")).isNull());
    EXPECT_EQ(lineValue(n, QStringLiteral("cvmivenname")).toString(),
              cases[i].vmi ? QStringLiteral("Vendor 7") : QString());
  }
  // Both warehouses of every line are asked, each warehouse once for the voucher.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("MOW2"), QStringLiteral("TRW3"), QStringLiteral("MOW1"),
                                QStringLiteral("NOPE")}));
}

TEST_P(TransferBuilderTest, BatchDatesFreeItemsDefinitionsAndBatchProperties) {
  const QDateTime made(QDate(2024, 1, 2), QTime(0, 0));
  // The time of 08:30 is there to show that the expiry date by day keeps it.
  const QDateTime valid(QDate(2024, 5, 15), QTime(8, 30));
  addOrder(mode(), kOrderLine);
  // Both column names are given with different values, so the result shows that production reads
  // invdefine1 and outsourcing cinvdefine1.
  addComponent(
      mode(), kComponent,
      {{QStringLiteral("invdefine1"), QStringLiteral("p1")}, {QStringLiteral("cinvdefine1"), QStringLiteral("o1")}});
  // The blanks around a and after x must survive, so neither free items nor batch properties may
  // be trimmed.
  addLine(mode(), kComponent, kOrderLine,
          {{QStringLiteral("cbatch"), QStringLiteral("B1")},
           {QStringLiteral("dmadedate"), made},
           {QStringLiteral("cmassunit"), QStringLiteral("2")},
           {QStringLiteral("imassdate"), 4},
           {QStringLiteral("dvdate"), valid},
           {QStringLiteral("cfree1"), QStringLiteral(" a ")},
           {QStringLiteral("cfree4"), QVariant()},
           {QStringLiteral("cbatchproperty3"), QVariant()},
           {QStringLiteral("cbatchproperty7"), QStringLiteral("x  ")},
           {QStringLiteral("iexpiratdatecalcu"), 2}});
  // This line names a method and a text but has no dvdate, so there is no date to compute an
  // expiry from.
  addLine(mode(), kComponent, kOrderLine,
          {{QStringLiteral("iexpiratdatecalcu"), 1}, {QStringLiteral("cexpirationdate"), QStringLiteral("2030-01")}});
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("ctvbatch")).toString(), QStringLiteral("B1"));
  EXPECT_EQ(transferDateOf(lineValue(0, QStringLiteral("dmadedate"))), made.date());
  EXPECT_EQ(lineValue(0, QStringLiteral("cmassunit")).toString(), QStringLiteral("2"));
  EXPECT_EQ(lineValue(0, QStringLiteral("imassdate")).toInt(), 4);
  // dvdate of the result line becomes ddisdate in the voucher.
  EXPECT_EQ(transferDateOf(lineValue(0, QStringLiteral("ddisdate"))), valid.date());
  EXPECT_EQ(lineValue(0, QStringLiteral("cfree1")).toString(), QStringLiteral(" a "));
  // Null is treated differently in the two groups: a free item becomes an empty text, while a
  // batch property stays Null.
  EXPECT_EQ(lineValue(0, QStringLiteral("cfree4")).toString(), QString());
  EXPECT_FALSE(lineValue(0, QStringLiteral("cfree4")).isNull());
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvdefine1")).toString(),
            production() ? QStringLiteral("p1") : QStringLiteral("o1"));
  EXPECT_EQ(lineValue(0, QStringLiteral("cinvdefine7")).toString(),
            production() ? QStringLiteral("id7") : QStringLiteral("cid7"));
  // A definition the component line doesn't have stays Null and is not turned into an empty text.
  EXPECT_TRUE(lineValue(0, QStringLiteral("cinvdefine2")).isNull());
  EXPECT_TRUE(lineValue(0, QStringLiteral("cbatchproperty3")).isNull());
  EXPECT_EQ(lineValue(0, QStringLiteral("cbatchproperty7")).toString(), QStringLiteral("x  "));
  // By day: the day before, at the same time.
  EXPECT_EQ(lineValue(0, QStringLiteral("dexpirationdate")).toDateTime(), QDateTime(QDate(2024, 5, 14), QTime(8, 30)));
  EXPECT_EQ(lineValue(0, QStringLiteral("cexpirationdate")).toString(), QStringLiteral("2024-05-14"));
  // The lot code comes from the order line, where addOrder gives it in mode 2 alone.
  EXPECT_EQ(lineValue(0, QStringLiteral("cmolotcode")).isNull(), !production());
  if (production()) {
    EXPECT_EQ(lineValue(0, QStringLiteral("cmolotcode")).toString(), QStringLiteral("LOT-1"));
  }
  // No expiry date: nothing computed; outsourcing keeps the result line's text.
  EXPECT_TRUE(lineValue(1, QStringLiteral("ddisdate")).isNull());
  EXPECT_TRUE(lineValue(1, QStringLiteral("dexpirationdate")).isNull());
  // The method is copied even when nothing can be computed with it.
  EXPECT_EQ(lineValue(1, QStringLiteral("iexpiratdatecalcu")).toInt(), 1);
  // Production leaves the text Null when there is no date, and outsourcing carries over 2030-01
  // unchanged.
  if (production()) {
    EXPECT_TRUE(lineValue(1, QStringLiteral("cexpirationdate")).isNull());
  } else {
    EXPECT_EQ(lineValue(1, QStringLiteral("cexpirationdate")).toString(), QStringLiteral("2030-01"));
  }
}

// ---- order references and versions ------------------------------------------

TEST_P(TransferBuilderTest, OrderReferencesAndTheComponentLinesId) {
  oneLine(mode());
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), 1);
  if (production()) {
    EXPECT_EQ(lineValue(0, QStringLiteral("cmocode")).toString(), QStringLiteral("MO-1"));
    EXPECT_EQ(lineValue(0, QStringLiteral("imoseq")).toInt(), 1);
    // The production result line carries no product, so PROD-A can come from the order line alone.
    EXPECT_EQ(lineValue(0, QStringLiteral("invcode")).toString(), QStringLiteral("PROD-A"));
    // The component line's id goes to a column of its own for each mode, imoids or iomids, and the
    // other one must stay Null.
    EXPECT_EQ(lineValue(0, QStringLiteral("imoids")).toString(), kComponent);
    EXPECT_TRUE(lineValue(0, QStringLiteral("iomids")).isNull());
    EXPECT_TRUE(lineValue(0, QStringLiteral("comcode")).isNull());
  } else {
    EXPECT_EQ(lineValue(0, QStringLiteral("comcode")).toString(), QStringLiteral("OM-1"));
    // The order's row number is filled in production alone.
    EXPECT_TRUE(lineValue(0, QStringLiteral("imoseq")).isNull());
    EXPECT_EQ(lineValue(0, QStringLiteral("invcode")).toString(), QStringLiteral("PROD-B"));
    EXPECT_EQ(lineValue(0, QStringLiteral("iomids")).toString(), kComponent);
    EXPECT_TRUE(lineValue(0, QStringLiteral("imoids")).isNull());
    EXPECT_TRUE(lineValue(0, QStringLiteral("cmocode")).isNull());
  }
}

TEST_P(TransferBuilderTest, AComponentLinesVersionGoesToTheFirstLineOfTheRunAcrossVouchers) {
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  addComponent(mode(), kComponent2);
  // Takes the second component line out of the version list, so its result line must get an empty
  // version and not an error.
  kots_.Remove(kComponent2.toLongLong());  // not ticked when the run began
  // Two result lines share one component line. The first takes its version and removes it from the
  // list, so the second finds none.
  addLine(mode(), kComponent, kOrderLine);
  addLine(mode(), kComponent, kOrderLine);
  addLine(mode(), kComponent2, kOrderLine);
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), 3);
  EXPECT_EQ(lineValue(0, QStringLiteral("corkots")).toString(), QStringLiteral("K") + kComponent);
  EXPECT_EQ(lineValue(1, QStringLiteral("corkots")).toString(), QString());
  EXPECT_EQ(lineValue(2, QStringLiteral("corkots")).toString(), QString());
  // The missing entry is how later lines, also those of later vouchers, learn that the version has
  // been given out.
  EXPECT_FALSE(kots_.Exists(kComponent.toLongLong()));

  nextLines();  // the next voucher of the same run
  addLine(mode(), kComponent, kOrderLine);
  // The context is new here, but kots_ belongs to the fixture and nextLines leaves it alone, so
  // the used-up version stays used up.
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(lineValue(0, QStringLiteral("corkots")).toString(), QString());
  // A line without a version gets an empty text, not Null.
  EXPECT_FALSE(lineValue(0, QStringLiteral("corkots")).isNull());
}

TEST_P(TransferBuilderTest, OutsourcingFindsTheVersionThroughTheMaterialLineId) {
  if (production()) GTEST_SKIP() << "outsourcing only";
  addOrder(mode(), kOrderLine);
  addComponent(mode(), QStringLiteral("0"));
  addComponent(mode(), kComponent);
  // In outsourcing an id must be in the material id list before its version is looked up. Both ids
  // are taken out of that list, one being 0 and the other an ordinary id whose version is still
  // there.
  materialIds_.Remove(QVariant(qlonglong(0)));   // the form never lists id 0
  materialIds_.Remove(kComponent.toLongLong());  // ticked, but not in the material id list
  addLine(mode(), QStringLiteral("0"), kOrderLine);
  addLine(mode(), kComponent, kOrderLine);
  buildTransfer(mode());
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(lineValue(0, QStringLiteral("corkots")).toString(), QString());
  EXPECT_EQ(lineValue(1, QStringLiteral("corkots")).toString(), QString());
  // The version must still be in the list: a line that doesn't get it must not remove it either.
  EXPECT_TRUE(kots_.Exists(kComponent.toLongLong()));  // not used up
}

// ---- values that would change a statement -----------------------------------

TEST_P(TransferBuilderTest, QuotesAndSqlInTheItemCodeOrVoucherTypeChangeNoStatement) {
  exec(QStringLiteral("insert into rdrecords01 (ID, cInvCode, iUnitCost) values (1, N'MO-TR', 7.5)"));
  const QString autoid = scalar(QStringLiteral("select max(AutoID) from rdrecords01")).toString();
  // The quote inside the code would end a quoted text early and change the condition if the code
  // were pasted into a statement.
  const QString evilItem = QStringLiteral("MO-TR' or '1'='1");
  // The code is bound as a parameter, so the table holds exactly this text and the builder has a
  // real item to find.
  exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, igrouptype, bTrack) values (?, N'quoted', 1, 0)"),
       {evilItem});
  // None of these is a plain voucher type number. Even s11, which holds no SQL, must not be turned
  // into a table name.
  const QStringList types = {QStringLiteral("01 where 1=1 --"), QStringLiteral("01'"), QStringLiteral("s11"),
                             QStringLiteral("01;delete from Inventory")};
  addOrder(mode(), kOrderLine);
  // Without a unit on the component line, production has to look the unit up by item code, which
  // brings the quoted code into one more statement.
  addComponent(mode(), kComponent, {{QStringLiteral("cassunit"), QVariant()}});
  for (const QString& type : types) {
    addLine(mode(), kComponent, kOrderLine,
            {{QStringLiteral("cinvcode"), QStringLiteral("MO-TR")},
             {QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
             {QStringLiteral("cinvouchtype"), type},
             {QStringLiteral("cvouchcode"), autoid}});
  }
  addLine(mode(), kComponent, kOrderLine, {{QStringLiteral("cinvcode"), evilItem}});
  // No statement may carry the values' text, and none reads a line cost.
  const db::testing::StatementFault costQuery(QStringLiteral("select iunitcost"));
  ASSERT_NO_THROW(buildTransfer(mode()));
  EXPECT_FALSE(costQuery.fired()) << costQuery.failedStatement().toStdString();
  ASSERT_EQ(lineCount(), static_cast<int>(types.size()) + 1);
  for (int i = 0; i < static_cast<int>(types.size()); ++i)
    EXPECT_TRUE(lineValue(i, QStringLiteral("itvacost")).isNull()) << i;
  const int last = static_cast<int>(types.size());
  EXPECT_EQ(lineValue(last, QStringLiteral("cinvcode")).toString(), evilItem);
  EXPECT_TRUE(lineValue(last, QStringLiteral("issotype")).isNull());
  // The item is still there, so the delete inside the last type was not run.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from Inventory where cInvCode = N'MO-TR'")).toInt(), 1);
  if (production()) {
    // The quoted item's own unit-group unit, found by a bound code.
    EXPECT_EQ(lineValue(last, QStringLiteral("cassunit")).toString(), QString());
  }
}

// ---- what ends the run ----------------------------------------------------------

TEST_P(TransferBuilderTest, AnIssueDateThatIsNoDateEndsTheRun) {
  oneLine(mode());
  issueDate_ = QStringLiteral("2024-13-45");
  expectRunEnds(QStringLiteral("2024-13-45"));
  // The date is checked before a number is asked for, so a run that ends here uses up none.
  EXPECT_TRUE(helper_.numbered.empty());
}

// What ends a run is told in the clerk's language, the line named in it.
TEST_P(TransferBuilderTest, TheRunsEndsComeInTheClerksLanguage) {
  // The column that holds the component line's id differs by mode; it replaces %1 in the expected
  // messages.
  const QString bodyKey = production() ? QStringLiteral("allocateid") : QStringLiteral("momaterialsid");
  // One way for a run to end, with the complete message in each language.
  struct End {
    const char* name;
    std::function<void()> arrange;  // after startAgain()
    bool numbered;                  // the run has a voucher numbering service
    const char16_t* zhCN;
    const char16_t* zhTW;
    const char16_t* enUS;
  };
  // The lambdas refer to the fixture and run later, once for each language. They can therefore
  // rely on a fresh start each time and may change the issue date freely.
  const End ends[] = {
      {"a date that is none",
       [&] {
         oneLine(mode());
         issueDate_ = QStringLiteral("2024-13-45");
       },
       true, u"调拨日期“2024-13-45”不是日期，本次未生成任何单据。",
       u"調撥日期“2024-13-45”不是日期，本次未生成任何單據。",
       u"The transfer date “2024-13-45” is not a date: no voucher was made this time."},
      {"no number", [&] { oneLine(mode()); }, false, u"调拨单未能取得单据号，本次未生成任何单据。",
       u"調撥單未能取得單據號，本次未生成任何單據。",
       u"The transfer voucher could not get a number: no voucher was made this time."},
      {"no receiving warehouse",
       [&] {
         oneLine(mode(), {{QStringLiteral("cwhcode1"), QString()}});
       },
       true, u"调拨单缺少转出仓库或转入仓库（结果行第1行（存货 MO-I1）），本次未生成任何单据。",
       u"調撥單缺少轉出倉庫或轉入倉庫（結果行第1行（存貨 MO-I1）），本次未生成任何單據。",
       u"The transfer voucher lacks the issuing or the receiving warehouse (result line 1 (item MO-I1)): no voucher "
       u"was made this time."},
      {"no quantity",
       [&] {
         oneLine(mode(),
                 {{QStringLiteral("cinvcode"), QStringLiteral("MO-TR")}, {QStringLiteral("iquantity"), QVariant()}});
       },
       true, u"结果行第1行（存货 MO-TR）没有存货或数量，本次未生成任何单据。",
       u"結果行第1行（存貨 MO-TR）沒有存貨或數量，本次未生成任何單據。",
       u"There is no item or quantity on result line 1 (item MO-TR): no voucher was made this time."},
      {"a component line no longer listed",
       [&] {
         addOrder(mode(), kOrderLine);
         // No component line with id 999 was added, so the result line points at nothing and the
         // message has to name the column and the id.
         addLine(mode(), QStringLiteral("999"), kOrderLine);
       },
       true, u"结果行第1行（存货 MO-I1）对应的子件行（%1 = 999）已不在列表中，本次未生成任何单据。",
       u"結果行第1行（存貨 MO-I1）對應的子件行（%1 = 999）已不在列表中，本次未生成任何單據。",
       u"The component line of result line 1 (item MO-I1) (%1 = 999) is no longer in the list: no voucher was made "
       u"this time."},
  };
  testsupport::ClerkLanguage language;
  for (const End& e : ends) {
    SCOPED_TRACE(e.name);
    // Five ends in three languages make fifteen builds, each from its own fresh start.
    for (const auto& [lang, text] :
         {std::pair{"zh-cn", e.zhCN}, std::pair{"zh-tw", e.zhTW}, std::pair{"en-us", e.enUS}}) {
      SCOPED_TRACE(lang);
      language.set(lang);
      startAgain();
      // startAgain doesn't reset the date, and the first case leaves an invalid one that would end
      // the later runs too early.
      issueDate_ = QStringLiteral("2024-03-15");
      e.arrange();
      issuedesk::VoucherBuildContext c = transferContext(mode());
      // Without the system object there is nothing to get a number from.
      if (!e.numbered) c.system.reset();
      try {
        buildTransfer(mode(), c);
        ADD_FAILURE() << "the run goes on";
      } catch (const issuedesk::VoucherRunError& error) {
        // The whole text is compared, not just a part. Replacing %1 changes nothing in the
        // messages that don't contain it.
        EXPECT_EQ(error.message(), QString::fromUtf16(text).replace(QStringLiteral("%1"), bodyKey));
      }
    }
  }
}

TEST_P(TransferBuilderTest, AVoucherWithoutWarehousesEndsTheRun) {
  // Each side is emptied in turn while the other keeps its default, so one missing warehouse must
  // be enough to end the run.
  for (const char* column : {"cwhcode", "cwhcode1"}) {
    SCOPED_TRACE(column);
    startAgain();
    oneLine(mode(), {{QString::fromLatin1(column), QString()}});
    // The word for warehouse is looked for, which fits whichever of the two is missing.
    expectRunEnds(QString::fromUtf16(u"仓库"));
  }
}

TEST_P(TransferBuilderTest, AVoucherWithoutNumberEndsTheRun) {
  oneLine(mode());
  issuedesk::VoucherBuildContext c = transferContext(mode());
  // The rest of the voucher is complete, so the missing number alone ends the run.
  c.system.reset();  // nothing to number with
  try {
    buildTransfer(mode(), c);
    ADD_FAILURE() << "the run goes on";
  } catch (const issuedesk::VoucherRunError& error) {
    EXPECT_TRUE(error.message().contains(QString::fromUtf16(u"单据号"))) << error.message().toStdString();
  }
}

TEST_P(TransferBuilderTest, ALineWithoutQuantityEndsTheRunNamingTheItem) {
  // MO-TR is used in place of the default MO-I1, so finding it in the message shows that the item
  // was read from the line itself.
  oneLine(mode(), {{QStringLiteral("cinvcode"), QStringLiteral("MO-TR")}, {QStringLiteral("iquantity"), QVariant()}});
  expectRunEnds(QStringLiteral("MO-TR"));
}

TEST_P(TransferBuilderTest, AFailingCostLookupEndsTheRun) {
  account_->autoPriceTrans = QStringLiteral("true");
  account_->outPrice = QString::fromUtf16(u"按计价方式取单价");
  // Loads items through the real loader and throws from each price call, so the build gets as far
  // as pricing before it fails.
  class Failing final : public hostapi::InventoryPst {
   public:
    explicit Failing(std::shared_ptr<hostapi::InventoryPst> real) : real_(std::move(real)) {}
    std::shared_ptr<hostapi::QsLogin> Login() const override { return real_->Login(); }
    void setLogin(std::shared_ptr<hostapi::QsLogin> login) override { real_->setLogin(std::move(login)); }
    bool Load(const QString& code, std::shared_ptr<hostapi::Inventory>& item, int a, int b, const QString& m) override {
      return real_->Load(code, item, a, b, m);
    }
    void GetValuationPrice(const QString&, const QString&, const QString&, const QString&, QString&) override {
      throw std::runtime_error("price service down");
    }
    void GetValuationPriceByFree(const QString&, const QString&, const QString&, const QString&, const QStringList&,
                                 QString&) override {
      throw std::runtime_error("price service down");
    }
    void GetPlannedPriceByFree(const QString&, const QStringList&, QString&) override {
      throw std::runtime_error("price service down");
    }

   private:
    std::shared_ptr<hostapi::InventoryPst> real_;
  };
  oneLine(mode());
  issuedesk::VoucherBuildContext c = transferContext(mode());
  c.makeItemLoader = [] {
    return std::make_shared<Failing>(
        com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName)));
  };
  try {
    buildTransfer(mode(), c);
    ADD_FAILURE() << "the run goes on";
  } catch (const issuedesk::VoucherRunError& error) {
    // The plain runtime_error must arrive as a VoucherRunError that keeps the cause and adds the
    // item, so the clerk can find the line.
    EXPECT_TRUE(error.message().contains(QStringLiteral("price service down"))) << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("MO-I1"))) << error.message().toStdString();
  }
}

TEST_P(TransferBuilderTest, AnLpLineWhoseRowNumberCannotBeLookedUpEndsTheRun) {
  oneLine(mode(), {{QStringLiteral("cinvcode"), QStringLiteral("MO-LP")},
                   {QStringLiteral("isotype"), 1},
                   {QStringLiteral("isodid"), QStringLiteral("5")}});
  // Set after oneLine, so it acts on the build's own statements. The failed lookup must end the
  // run with a message naming the item and must not pass as row number 0, which stands for a line
  // that wasn't found.
  const db::testing::StatementFault fault{QStringLiteral("from SO_SODetails")};
  expectRunEnds(QStringLiteral("MO-LP"));
  EXPECT_TRUE(fault.fired());
}

TEST_P(TransferBuilderTest, ADatabaseFailureEndsTheBuild) {
  // Parts of four lookups the builder makes, failed one at a time. Here the database error itself
  // has to come through and is not turned into a VoucherRunError.
  for (const char* statement :
       {"from inventory where cinvcode", "cComunitCode", "from V_CurrentStock", "from sysobjects"}) {
    SCOPED_TRACE(statement);
    // Outsourcing doesn't look up the item's unit, so this fault would not fire there.
    if (!production() && QLatin1String(statement) == QLatin1String("cComunitCode")) continue;  // production only
    startAgain();
    // The line is made to need all four lookups: a tracked item with a batch and an inbound
    // voucher, and a component line without a unit.
    oneLine(mode(),
            {{QStringLiteral("cinvcode"), QStringLiteral("MO-TR")},
             {QStringLiteral("cbatch"), QStringLiteral("B1")},
             {QStringLiteral("cinvouchcode"), QStringLiteral("IN-1")},
             {QStringLiteral("cinvouchtype"), QStringLiteral("01")},
             {QStringLiteral("cvouchcode"), QStringLiteral("1")}},
            {{QStringLiteral("cassunit"), QVariant()}});
    // Declared inside the loop, so a fault lasts for one pass and doesn't reach the setup of the
    // next.
    const db::testing::StatementFault fault{QString::fromLatin1(statement)};
    EXPECT_THROW(buildTransfer(mode()), db::Error);
    // Shows that the exception came from the intended statement and that the lookup was really
    // reached.
    EXPECT_TRUE(fault.fired());
  }
}

TEST_P(TransferBuilderTest, AResultLineWhoseComponentOrOrderLineIsGoneEndsTheRun) {
  addOrder(mode(), kOrderLine);
  addComponent(mode(), kComponent);
  addLine(mode(), kComponent, kOrderLine);
  // The first line is complete, so the run has to end at the second one, and its item code in the
  // message proves which line was meant.
  addLine(mode(), QStringLiteral("900999"), kOrderLine, {{QStringLiteral("cinvcode"), QStringLiteral("MO-TR")}});
  expectRunEnds(QStringLiteral("MO-TR"));

  nextLines();
  // Now the component line exists and the order line is the one missing; the message has to
  // contain the id that wasn't found.
  addLine(mode(), kComponent, QStringLiteral("900888"));
  expectRunEnds(QStringLiteral("900888"));
}

}  // namespace
}  // namespace issuedesktest
