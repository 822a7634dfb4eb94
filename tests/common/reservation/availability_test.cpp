// The available-stock expression: the text each rule gives, the rules read
// from the account's document, and the values the expressions give on a
// small stock table of the engine the binary runs on.

#include "common/reservation/availability.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/xml/dom.h"
#include "support/account_engine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

using reservation::AvailabilityRule;
using reservation::ControlFormula;
using reservation::StockRow;

// Each masked bit becomes a bool, so 5 (1 + 4) sets boncheck and bontransout only. The numbers 0
// to 15 cover every combination, and 15 - n is the exact opposite of n.
AvailabilityRule ruleOf(int bits) {
  AvailabilityRule r;
  r.boncheck = bits & 1;
  r.bondispatch = bits & 2;
  r.bontransout = bits & 4;
  r.bontransway = bits & 8;
  return r;
}

// ---- text -------------------------------------------------------------------

struct TextCase {
  // Used only to label a failing case in the trace.
  const char* name;
  int rule;  // bits: 1 boncheck, 2 bondispatch, 4 bontransout, 8 bontransway
  // An empty initializer takes the StockRow defaults, which the expected texts show as alias a,
  // columns fcurqty and fcurnum, and six decimal places.
  StockRow row;
  const char* quantity;
  const char* number;
};

// Overrides only the two current-stock columns and the decimal places. The movement columns keep
// their names, so the expected text still reads a.fInQuantity beside a.iquantity.
StockRow lockWriterRow() {
  StockRow r;
  r.quantity = QStringLiteral("iquantity");
  r.number = QStringLiteral("inum");
  r.quantityScale = 3;
  r.numberScale = 2;
  return r;
}

// The texts are compared character by character, including the mix of isnull and IsNull, so a
// harmless respelling of the SQL also fails here. Stop stock is subtracted even under rule 0. Flag
// 1 adds the In column, 8 adds TransIn, 2 subtracts Out and 4 subtracts TransOut; transfers_only
// (4 | 8) therefore has +TransIn and -TransOut but no In or Out.
const TextCase kTexts[] = {
    {"none",
     0,
     {},
     "convert(decimal(38,6),(isnull(a.fcurqty,0)-IsNull(a.fStopQuantity,0)))",
     "convert(decimal(38,6),(isnull(a.fcurnum,0)-IsNull(a.fStopNum,0)))"},
    {"receipts_and_dispatches",
     1 | 2,
     {},
     "convert(decimal(38,6),(isnull(a.fcurqty,0)+IsNull(a.fInQuantity,0)-IsNull(a.fOutQuantity,0)"
     "-IsNull(a.fStopQuantity,0)))",
     "convert(decimal(38,6),(isnull(a.fcurnum,0)+IsNull(a.fInNum,0)-IsNull(a.fOutNum,0)-IsNull(a.fStopNum,0)))"},
    {"all_in_fixed_order",
     15,
     {},
     "convert(decimal(38,6),(isnull(a.fcurqty,0)+IsNull(a.fInQuantity,0)+IsNull(a.fTransInQuantity,0)"
     "-IsNull(a.fOutQuantity,0)-IsNull(a.fTransOutQuantity,0)-IsNull(a.fStopQuantity,0)))",
     "convert(decimal(38,6),(isnull(a.fcurnum,0)+IsNull(a.fInNum,0)+IsNull(a.fTransInNum,0)-IsNull(a.fOutNum,0)"
     "-IsNull(a.fTransOutNum,0)-IsNull(a.fStopNum,0)))"},
    {"transfers_only",
     4 | 8,
     {},
     "convert(decimal(38,6),(isnull(a.fcurqty,0)+IsNull(a.fTransInQuantity,0)-IsNull(a.fTransOutQuantity,0)"
     "-IsNull(a.fStopQuantity,0)))",
     "convert(decimal(38,6),(isnull(a.fcurnum,0)+IsNull(a.fTransInNum,0)-IsNull(a.fTransOutNum,0)"
     "-IsNull(a.fStopNum,0)))"},
    {"lock_writer_columns_and_places", 1 | 2, lockWriterRow(),
     "convert(decimal(38,3),(isnull(a.iquantity,0)+IsNull(a.fInQuantity,0)-IsNull(a.fOutQuantity,0)"
     "-IsNull(a.fStopQuantity,0)))",
     "convert(decimal(38,2),(isnull(a.inum,0)+IsNull(a.fInNum,0)-IsNull(a.fOutNum,0)-IsNull(a.fStopNum,0)))"},
};

TEST(AvailabilityText, FollowsTheRuleInFixedOrder) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    // Converted to std::string so that the comparison with the const char* is by content and a
    // mismatch prints as readable text.
    EXPECT_EQ(reservation::availableQuantity(ruleOf(c.rule), c.row).toStdString(), c.quantity);
    EXPECT_EQ(reservation::availableNumber(ruleOf(c.rule), c.row).toStdString(), c.number);
  }
}

// The two rules differ, so swapped branches of the case expression would change the text and fail
// the test.
TEST(AvailabilityText, ChoosesTheRuleByItemOrByBatch) {
  ControlFormula f;
  f.normal = ruleOf(1);
  f.batch = ruleOf(2);
  StockRow row;
  // A non-default alias shows that it reaches both the summed columns and the cbatch condition.
  row.alias = QStringLiteral("s");
  const QString normal = reservation::availableQuantity(f.normal, row);
  const QString batch = reservation::availableQuantity(f.batch, row);
  // The item form decides by the inventory flag, so it needs the alias of a joined inventory
  // table; a null flag counts as not batch-managed.
  EXPECT_EQ(reservation::availableQuantityByItem(f, row, QStringLiteral("inv")),
            QStringLiteral("case when isnull(inv.binvbatch,0) = 0 then %1 else %2 end").arg(normal, batch));
  // The batch form looks only at the stock row itself, so no join is needed; a null cbatch counts
  // the same as an empty one.
  EXPECT_EQ(reservation::availableQuantityByBatch(f, row),
            QStringLiteral("case when isnull(s.cbatch,'') = '' then %1 else %2 end").arg(normal, batch));
  // With the tracked argument true, both rules are ignored and the current columns are copied as
  // they are, without the convert.
  EXPECT_EQ(reservation::availabilityAssignments(f, true, row),
            QStringLiteral("favaqty = s.fcurqty,favanum = s.fcurnum"));
}

// ---- the account's document --------------------------------------------------

TEST(ControlFormulaDocument, ReadsBothElementsAsBooleans) {
  // The batch element sits one level deeper than normal, so the reader must find it below the
  // root's direct children. The attributes mix spellings: true, True, 1 and -1 read as true;
  // false, False and 0 as false.
  xml::DomDocument doc;
  ASSERT_TRUE(doc.loadXML(QStringLiteral(
      "<formula><normal boncheck=\"true\" bondispatch=\"1\" bontransout=\"False\" bontransway=\"0\"/>"
      "<rules><batch boncheck=\"false\" bondispatch=\"False\" bontransout=\"True\" bontransway=\"-1\"/></rules>"
      "</formula>")));
  const ControlFormula f = reservation::readControlFormula(doc);
  EXPECT_TRUE(f.normal.boncheck);
  EXPECT_TRUE(f.normal.bondispatch);
  EXPECT_FALSE(f.normal.bontransout);
  EXPECT_FALSE(f.normal.bontransway);
  // The batch values are the opposite of the normal ones, flag by flag, so reading one element
  // twice would show.
  EXPECT_FALSE(f.batch.boncheck);
  EXPECT_FALSE(f.batch.bondispatch);
  EXPECT_TRUE(f.batch.bontransout);
  EXPECT_TRUE(f.batch.bontransway);
}

// One fault per text: no batch element, a batch element lacking bontransway, and a value, yes,
// that is not accepted as a boolean. A missing flag must throw and not quietly become false.
TEST(ControlFormulaDocument, RefusesWhatIsMissingOrNotBoolean) {
  const char* const kBroken[] = {
      "<f><normal boncheck=\"1\" bondispatch=\"1\" bontransout=\"1\" bontransway=\"1\"/></f>",
      "<f><normal boncheck=\"1\" bondispatch=\"1\" bontransout=\"1\" bontransway=\"1\"/>"
      "<batch boncheck=\"1\" bondispatch=\"1\" bontransout=\"1\"/></f>",
      "<f><normal boncheck=\"yes\" bondispatch=\"1\" bontransout=\"1\" bontransway=\"1\"/>"
      "<batch boncheck=\"1\" bondispatch=\"1\" bontransout=\"1\" bontransway=\"1\"/></f>",
  };
  for (const char* text : kBroken) {
    SCOPED_TRACE(text);
    xml::DomDocument doc;
    // Each text has to parse, so that the exception below can only come from reading the formula
    // and not from malformed XML.
    ASSERT_TRUE(doc.loadXML(QString::fromUtf8(text)));
    EXPECT_THROW(reservation::readControlFormula(doc), std::runtime_error);
  }
}

// ---- values on the engine ----------------------------------------------------

// Each movement a power of ten apart, so every sum names the terms it took.
struct Movements {
  // The constants below are initialized by position, so reordering these fields would silently
  // change their meaning.
  double cur, in, transIn, out, transOut, stop;
};
// All values in both sets are multiples of 1/8, which a double holds exactly, so sums can be
// compared without tolerance. With all four flags set the quantity is 10000 + 1000 + 100 - 10 - 1
// - 0.25 = 11088.75.
constexpr Movements kQty{10000, 1000, 100, 10, 1, 0.25};
// Half of each quantity, so an expression that read a quantity column in place of a number column
// gives a different sum.
constexpr Movements kNum{5000, 500, 50, 5, 0.5, 0.125};

// Works out in C++ what the SQL must return, as a second, separate statement of the rule. For
// boncheck and bondispatch over kQty it gives 10000 + 1000 - 10 - 0.25 = 10989.75.
double sum(const AvailabilityRule& r, const Movements& m) {
  return m.cur + (r.boncheck ? m.in : 0) + (r.bontransway ? m.transIn : 0) - (r.bondispatch ? m.out : 0) -
         (r.bontransout ? m.transOut : 0) - m.stop;
}

// One inventory row together with its one stock row. The batch flag and cbatch must agree, 1 with
// a non-empty batch and 0 with an empty one, because the tests expect the item form and the batch
// form to pick the same rule.
struct Item {
  const char* code;
  int batch;  // inventory.binvbatch
  // Selects how the number is derived: 0 gives null, 1 divides the quantity by the rate, and 2
  // uses the number expression.
  int group;  // inventory.igrouptype
  // The non-zero rates are powers of two, so quotients stay exact. Quantities are multiples of
  // 0.25, and even divided by 8 they need only five decimals, which fit the six places stored.
  double rate;
  const char* cbatch;  // the stock row's batch
};

// Position fixes the keyid, counted from 1: N0 is 1, N1 is 2, N2 is 3. Tests address rows by that
// number and index this array in keyid order, so new items belong at the end.
const Item kItems[] = {
    {"N0", 0, 0, 4, ""},                         // no auxiliary unit: number null
    {"N1", 0, 1, 4, ""},                         // fixed rate: quantity / rate
    {"N2", 0, 2, 4, ""},                         // floating rate: the number expression
    {"B2", 1, 2, 4, "L1"},                       // batch-managed
    {"B1", 1, 1, 8, "L2"}, {"Z1", 0, 1, 0, ""},  // a fixed rate of 0 leaves the number unknown
};

// Gives each test a fresh database with both tables filled from kItems, so a test may change rows
// without affecting another.
class AvailabilityOnEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so nothing touches the unopened
    // connection.
    if (testsupport::accountServerMissing()) GTEST_SKIP() << "no PostgreSQL server (WARESIDE_PG)";
    const QString target = testsupport::newAccountTarget(dir_.path(), QStringLiteral("avail.db"));
    ASSERT_FALSE(target.isEmpty());
    // On PostgreSQL the target is already what Open takes; otherwise it is a file path that must
    // be wrapped in a sqlite string which allows the file to be created.
    conn_.Open(testsupport::onPostgres() ? target : QStringLiteral("sqlite:%1;mode=create").arg(target));
    // favaqty and favanum are left out of the stock insert below and start as null, so values read
    // from them come from an update made by the test.
    conn_.Execute(QStringLiteral(
        "create table inventory (cinvcode nvarchar(60), binvbatch bit, igrouptype smallint, btrack bit) "
        "create table stock (keyid int, cinvcode nvarchar(60), cbatch nvarchar(60), iinvexchrate1 decimal(28,6), "
        "fcurqty decimal(28,6), fInQuantity decimal(28,6), fTransInQuantity decimal(28,6), "
        "fOutQuantity decimal(28,6), fTransOutQuantity decimal(28,6), fStopQuantity decimal(28,6), "
        "fcurnum decimal(28,6), fInNum decimal(28,6), fTransInNum decimal(28,6), fOutNum decimal(28,6), "
        "fTransOutNum decimal(28,6), fStopNum decimal(28,6), favaqty decimal(38,6), favanum decimal(38,6))"));
    int key = 0;
    for (const Item& it : kItems) {
      conn_.Execute(QStringLiteral("insert into inventory values (N'%1', %2, %3, 0)")
                        .arg(QLatin1String(it.code))
                        .arg(it.batch)
                        .arg(it.group));
      // QString::arg fills the lowest-numbered marker still open, so the calls must follow the
      // column order. The call with two strings fills %2 and %3 in one go.
      conn_.Execute(QStringLiteral("insert into stock (keyid, cinvcode, cbatch, iinvexchrate1, fcurqty, fInQuantity, "
                                   "fTransInQuantity, fOutQuantity, fTransOutQuantity, fStopQuantity, fcurnum, fInNum, "
                                   "fTransInNum, fOutNum, fTransOutNum, fStopNum) values (%1, N'%2', N'%3', %4, "
                                   "%5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16)")
                        .arg(++key)
                        .arg(QLatin1String(it.code), QLatin1String(it.cbatch))
                        .arg(it.rate)
                        .arg(kQty.cur)
                        .arg(kQty.in)
                        .arg(kQty.transIn)
                        .arg(kQty.out)
                        .arg(kQty.transOut)
                        .arg(kQty.stop)
                        .arg(kNum.cur)
                        .arg(kNum.in)
                        .arg(kNum.transIn)
                        .arg(kNum.out)
                        .arg(kNum.transOut)
                        .arg(kNum.stop));
    }
  }

  // keyid -> (quantity, number) of `select`, a statement of two columns after keyid.
  std::vector<std::pair<double, std::optional<double>>> read(const QString& select) {
    // The first column is there for the caller's ordering and is not read. No rows give an empty
    // vector, which is why callers check the size before indexing.
    db::Recordset rs;
    conn_.Execute(select, rs);
    std::vector<std::pair<double, std::optional<double>>> out;
    for (; !rs.Eof(); rs.MoveNext()) {
      // Null is kept apart from 0 as an empty optional, since an unknown number and a number of
      // zero are different results here.
      const QVariant n = rs.Fields(2).Value();
      out.emplace_back(rs.Fields(1).Value().toDouble(),
                       n.isNull() ? std::nullopt : std::optional<double>(n.toDouble()));
    }
    return out;
  }

  // What each item's row must show under `f`.
  static std::pair<double, std::optional<double>> expected(const ControlFormula& f, const Item& it) {
    // Chosen by the inventory flag, as the item form of the expression does.
    const AvailabilityRule& r = it.batch ? f.batch : f.normal;
    const double q = sum(r, kQty);
    if (it.group == 0) return {q, std::nullopt};
    // For N1 under a rule with all flags, 11088.75 / 4 = 2772.1875. A rate of 0, as in Z1, expects
    // null and not a division error.
    if (it.group == 1) return {q, it.rate == 0 ? std::nullopt : std::optional<double>(q / it.rate)};
    return {q, sum(r, kNum)};
  }

  // Declared before conn_ because members are destroyed in reverse order: the connection goes
  // first, and only then is the directory holding its file removed.
  QTemporaryDir dir_;
  db::Connection conn_;
};

// Every rule for items without batches, with the opposite rule for batches,
// so that a rule applied to the wrong kind of row shows.
TEST_F(AvailabilityOnEngine, GivesTheRuleSumsForEveryRule) {
  for (int bits = 0; bits < 16; ++bits) {
    ControlFormula f;
    f.normal = ruleOf(bits);
    // The complement: bits 5 for plain items means 10 for batch items, so the two rules share no
    // flag.
    f.batch = ruleOf(15 - bits);
    SCOPED_TRACE(bits);
    // The default aliases are built into the expressions, so this statement has to name the tables
    // a and i.
    const auto byItem = read(QStringLiteral("select a.keyid, %1, %2 from stock a inner join inventory i on "
                                            "a.cinvcode = i.cinvcode order by a.keyid")
                                 .arg(reservation::availableQuantityByItem(f), reservation::availableNumberByItem(f)));
    const auto byBatch =
        read(QStringLiteral("select a.keyid, %1, %2 from stock a order by a.keyid")
                 .arg(reservation::availableQuantityByBatch(f), reservation::availableNumberByBatch(f)));
    // SetUp stores btrack as 0 throughout, so this reaches each row. Only favaqty and favanum are
    // written, never the columns summed, so the next round starts from the same stock and simply
    // overwrites the results.
    conn_.Execute(QStringLiteral("update a set %1 from stock a inner join inventory i on a.cinvcode = i.cinvcode "
                                 "where isnull(i.btrack,0) = 0")
                      .arg(reservation::availabilityAssignments(f, false)));
    const auto updated = read(QStringLiteral("select keyid, favaqty, favanum from stock order by keyid"));
    // These must be ASSERT checks, because the loop below indexes all three vectors by the
    // position in kItems.
    ASSERT_EQ(byItem.size(), std::size(kItems));
    ASSERT_EQ(byBatch.size(), std::size(kItems));
    ASSERT_EQ(updated.size(), std::size(kItems));
    for (std::size_t k = 0; k < std::size(kItems); ++k) {
      const Item& it = kItems[k];
      SCOPED_TRACE(it.code);
      const auto want = expected(f, it);
      EXPECT_DOUBLE_EQ(byItem[k].first, want.first);
      EXPECT_EQ(byItem[k].second, want.second);
      // Exact comparison of the pair, nulls included; it works because the chosen quantities and
      // rates leave no rounding.
      EXPECT_EQ(updated[k], want);
      // by the row's batch: the same quantity; the number expression itself
      const AvailabilityRule& r = it.batch ? f.batch : f.normal;
      EXPECT_DOUBLE_EQ(byBatch[k].first, want.first);
      // Without the inventory table neither group nor rate is known, so even N0 and Z1, whose
      // number is null by item, get the plain number sum here.
      EXPECT_EQ(byBatch[k].second, std::optional<double>(sum(r, kNum)));
    }
  }
}

// Uses the row of N0, keyid 1. The rule adds receipts, which are null here; without the isnull
// wrapping the whole sum would become null instead of 2.1 + 0 - 0.4.
TEST_F(AvailabilityOnEngine, MissingMovementsCountAsZeroAndSumsRoundToThePlaces) {
  conn_.Execute(
      QStringLiteral("update stock set fInQuantity = null, fStopQuantity = 0.4, fcurqty = 2.1 where keyid = 1"));
  StockRow row;
  row.quantityScale = 0;
  // Both columns are quantities: the second merely travels in the slot that read keeps for the
  // number, so one row shows the same sum at zero and at six places.
  const auto got = read(
      QStringLiteral("select keyid, %1, %2 from stock a where keyid = 1")
          .arg(reservation::availableQuantity(ruleOf(1), row), reservation::availableQuantity(ruleOf(1), StockRow{})));
  ASSERT_EQ(got.size(), 1u);
  // Rounded and not truncated, which would give 1.
  EXPECT_EQ(got[0].first, 2.0);  // 2.1 - 0.4 = 1.7, rounded to no places
  EXPECT_EQ(got[0].second, std::optional<double>(1.7));
}

// Only N2 is switched to tracked; N1 stays untracked as the control under the same rule.
TEST_F(AvailabilityOnEngine, TrackedItemsKeepTheirCurrentStock) {
  conn_.Execute(QStringLiteral("update inventory set btrack = 1 where cinvcode = N'N2'"));
  ControlFormula f;
  f.normal = ruleOf(15);
  f.batch = ruleOf(15);
  // The two updates split the rows by btrack, so each row is written by exactly one of them, with
  // the assignments meant for its kind.
  for (const bool tracked : {false, true})
    conn_.Execute(QStringLiteral("update a set %1 from stock a inner join inventory i on a.cinvcode = i.cinvcode "
                                 "where isnull(i.btrack,0) = %2")
                      .arg(reservation::availabilityAssignments(f, tracked))
                      .arg(tracked ? 1 : 0));
  const auto got =
      read(QStringLiteral("select a.keyid, favaqty, favanum from stock a where a.cinvcode in (N'N2', N'N1') "
                          "order by a.keyid"));
  ASSERT_EQ(got.size(), 2u);
  // N1 has the lower keyid and comes first, whatever the order in the in list.
  EXPECT_EQ(got[0], std::make_pair(sum(f.normal, kQty), std::optional<double>(sum(f.normal, kQty) / 4)));  // N1
  // The rule would have given 11088.75 and 5544.375; the tracked row shows the bare 10000 and
  // 5000.
  EXPECT_EQ(got[1], std::make_pair(kQty.cur, std::optional<double>(kNum.cur)));                            // N2
}

}  // namespace
