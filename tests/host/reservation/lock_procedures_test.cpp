// The lock procedures on the demo account: the recalculation leaves totals
// that agree with their journal unwritten and sets the others to their
// journal's sums; the keep-quantity procedures refuse a demand that is no
// line of their order kind (a key spelled otherwise than the line's id names
// none), as a table of cases.

#include "host/db/lock/lock_procedures.h"

#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace {

using host::reservation::registerLockProcedures;
using host::reservation::USP_STPELockCal;

class LockProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
    registerLockProcedures();
  }
  void TearDown() override { conn_.Close(); }

  void exec(const QString& sql, const QVariantList& values = {}) {
    db::executeText(conn_, sql, db::positional(values));
  }
  QString first(const QString& sql) {
    db::Recordset rs = db::openText(conn_, sql);
    return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
  }
  QString totals() {
    QStringList out;
    db::Recordset rs =
        db::openText(conn_, QStringLiteral("select autoid, iquantity, inum from ST_PELockedSum order by autoid"));
    for (; !rs.Eof(); rs.MoveNext())
      out << QStringLiteral("%1|%2|%3")
                 .arg(rs.Fields(0).Value().toInt())
                 .arg(rs.Fields(1).Value().toDouble())
                 .arg(rs.Fields(2).Value().toDouble());
    return out.join(QLatin1Char('\n'));
  }

  db::Connection conn_;
};

TEST_F(LockProcedures, RecalculationWritesOnlyTotalsThatDifferFromTheirJournal) {
  const QString before = totals();
  ASSERT_FALSE(before.isEmpty()) << "the demo account holds lock totals";
  EXPECT_LE(USP_STPELockCal(conn_), 0) << "a consistent account is not written";
  EXPECT_EQ(totals(), before);

  // A total that strays from its journal, one with a null batch in its
  // journal, and one without journal rows.
  exec(
      QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, isotype, isodid, iquantity, inum) "
                     "values (660001, 'RCW', 'RCA', '', 1, '77', 9, 1), (660002, 'RCW', 'RCA', '', 1, '78', 4, 0)"));
  exec(QStringLiteral(
      "insert into ST_PELockedDetail (ItemId, cWhCode, cInvCode, cBatch, iSoType, isodid, iQuantity, iNum, "
      "itype) values (660001, 'RCW', 'RCA', null, 1, '77', 5, 2, 0), (660001, 'RCW', 'RCA', '', 1, '77', -2, 0, 1)"));
  conn_.BeginTrans();
  conn_.Execute(QStringLiteral(" exec USP_STPELockCal '' "));
  conn_.CommitTrans();
  EXPECT_EQ(first(QStringLiteral("select iquantity from ST_PELockedSum where itemid = 660001")).toDouble(), 3);
  EXPECT_EQ(first(QStringLiteral("select inum from ST_PELockedSum where itemid = 660001")).toDouble(), 2);
  EXPECT_EQ(first(QStringLiteral("select iquantity from ST_PELockedSum where itemid = 660002")).toDouble(), 4);
  EXPECT_LE(USP_STPELockCal(conn_), 0) << "nothing is left to set";
  exec(QStringLiteral("delete from ST_PELockedDetail where ItemId = 660001"));
  exec(QStringLiteral("delete from ST_PELockedSum where itemid in (660001, 660002)"));
}

// A lock total of item RCA, its journal rows, and whether the keys a save
// names hold its key.
struct RecountTotal {
  int itemid;
  const char* warehouse;
  const char* batch;
  const char* vendor;
  int isotype;
  const char* demand;
  double quantity;
  // Journal rows, each "(cWhCode, cBatch, cVMIVenCode, iSoType, isodid, iQuantity, iNum)" as values.
  std::vector<const char*> journal;
  bool named;
  double keyed;  // after a recount of the keys named
  double whole;  // after a recount of every total
};

const RecountTotal kRecountTotals[] = {
    // A null text of the journal is the empty text, a null demand type 0.
    {670001,
     "RCW",
     "",
     "",
     1,
     "81",
     9,
     {"('RCW', null, null, 1, '81', 5, 2)", "('RCW', '', '', 1, '81', -2, 0)"},
     true,
     3,
     3},
    {670002, "RCW", "B1", "V1", 1, "82", 1, {"('RCW', 'B1', 'V1', 1, '82', 4, 2)"}, true, 4, 4},
    {670003, "RCW", "", "", 0, "83", 7, {"('RCW', '', '', null, '83', 2, 0)"}, true, 2, 2},
    {670004, "RCW", "", "", 1, "", 6, {"('RCW', '', '', 1, null, 1, 0)"}, true, 1, 1},
    {670005, "RCW", "", "", 0, "", 8, {"('RCW', null, null, null, null, 5, 1)"}, true, 5, 5},
    {670006, "RCW", "", "", 1, "86", 4, {}, true, 4, 4},
    {670007, "RCW", "", "", 1, "87", 3, {"('RCW', '', '', 1, '87', 3, 0)"}, true, 3, 3},
    // Stale totals whose keys are not named: the same demand on another
    // item or warehouse, another demand.
    {670001, "RCX", "", "", 1, "81", 5, {"('RCX', '', '', 1, '81', 2, 0)"}, false, 5, 2},
    {670009, "RCW", "", "", 1, "81", 2, {"('RCW', '', '', 1, '81', 1, 0)"}, false, 2, 1},
    {670008, "RCW", "", "", 1, "88", 9, {"('RCW', '', '', 1, '88', 4, 0)"}, false, 9, 4},
};

// Named in #STPELockCalKeys, the recount sets those keys' totals as the
// whole recount does, journal rows with null keys among them, and reads no
// other; the table lives in the caller's transaction, and without it the
// same call recounts every total.
TEST_F(LockProcedures, NamedKeysAreRecountedAsTheWholeAccountIsAndNoOthers) {
  for (const RecountTotal& t : kRecountTotals) {
    exec(QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, "
                        "iquantity, inum) values (?, ?, 'RCA', ?, ?, ?, ?, ?, 0)"),
         {t.itemid, QString::fromLatin1(t.warehouse), QString::fromLatin1(t.batch), QString::fromLatin1(t.vendor),
          t.isotype, QString::fromLatin1(t.demand), t.quantity});
    for (const char* row : t.journal)
      exec(QStringLiteral("insert into ST_PELockedDetail (ItemId, cInvCode, cWhCode, cBatch, cVMIVenCode, iSoType, "
                          "isodid, iQuantity, iNum) values (%1, 'RCA', %2")
               .arg(t.itemid)
               .arg(QString::fromLatin1(row).mid(1)));
  }
  const auto quantities = [&] {
    QList<double> out;
    for (const RecountTotal& t : kRecountTotals)
      out << first(QStringLiteral("select iquantity from ST_PELockedSum where itemid = %1 and cwhcode = '%2' and "
                                  "isodid = '%3'")
                       .arg(t.itemid)
                       .arg(QString::fromLatin1(t.warehouse), QString::fromLatin1(t.demand)))
                 .toDouble();
    return out;
  };
  QList<double> keyed, whole;
  for (const RecountTotal& t : kRecountTotals) {
    keyed << t.keyed;
    whole << t.whole;
  }
  const QString before = totals();

  conn_.BeginTrans();
  exec(
      QStringLiteral("create table #STPELockCalKeys (itemid int, cwhcode nvarchar(10), cbatch nvarchar(60), "
                     "cvmivencode nvarchar(20), isotype smallint, isodid nvarchar(40))"));
  for (const RecountTotal& t : kRecountTotals)
    if (t.named)
      exec(QStringLiteral("insert into #STPELockCalKeys values (?, ?, ?, ?, ?, ?)"),
           {t.itemid, QString::fromLatin1(t.warehouse), QString::fromLatin1(t.batch), QString::fromLatin1(t.vendor),
            t.isotype, QString::fromLatin1(t.demand)});
  // A key named twice is counted once; a key without a total adds none.
  exec(
      QStringLiteral("insert into #STPELockCalKeys values (670001, 'RCW', '', '', 1, '81'), "
                     "(670010, 'RCW', '', '', 1, '81')"));
  conn_.Execute(QStringLiteral(" exec USP_STPELockCal '' "));
  EXPECT_EQ(quantities(), keyed);
  EXPECT_EQ(
      first(QStringLiteral("select inum from ST_PELockedSum where itemid = 670001 and cwhcode = 'RCW'")).toDouble(), 2);
  EXPECT_EQ(first(QStringLiteral("select count(*) from ST_PELockedSum where itemid = 670010")).toInt(), 0);
  conn_.RollbackTrans();
  EXPECT_EQ(totals(), before) << "the recount rolls back with the caller";

  conn_.BeginTrans();
  conn_.Execute(QStringLiteral(" exec USP_STPELockCal '' "));
  conn_.CommitTrans();
  EXPECT_EQ(quantities(), whole) << "the keys' table went with the transaction that made it";
}

struct KeepCase {
  const char* name;
  const char* procedure;
  int isotype;
  const char* demand;  // "so" a sales-order line, "ex" an export-order line, else the id itself
  bool refused;
  const char* spelled = "%1";  // how the demand key writes the line's id
};

const KeepCase kKeepCases[] = {
    {"sales_line", "USP_SCMUpdOrderKeepQty_SA", 1, "so", false},
    {"sales_no_line", "USP_SCMUpdOrderKeepQty_SA", 1, "-7", true},
    {"sales_other_type_not_checked", "USP_SCMUpdOrderKeepQty_SA", 3, "-7", false},
    {"export_line", "USP_SCMUpdOrderKeepQty_EX", 3, "ex", false},
    {"export_no_line", "USP_SCMUpdOrderKeepQty_EX", 3, "-7", true},
    {"export_sales_line_not_checked", "USP_SCMUpdOrderKeepQty_EX", 1, "-7", false},
    // A key names the line whose id it writes out, as the account compares
    // texts: trailing blanks aside, and nothing else.
    {"sales_line_trailing_blanks", "USP_SCMUpdOrderKeepQty_SA", 1, "so", false, "%1  "},
    {"export_line_trailing_blank", "USP_SCMUpdOrderKeepQty_EX", 3, "ex", false, "%1 "},
    {"sales_line_leading_zero", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, "0%1"},
    {"sales_line_leading_blank", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, " %1"},
    {"sales_code_that_is_no_number", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, "L-%1"},
    {"sales_more_digits_than_an_id", "USP_SCMUpdOrderKeepQty_SA", 1, "so", true, "99999999999999999999%1"},
};

class KeepQuantity : public LockProcedures, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepQuantity, RefusesADemandThatIsNoLineOfItsKind) {
  const KeepCase& k = GetParam();
  if (first(QStringLiteral("select count(*) from ex_orderdetail")).toInt() == 0)
    exec(QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode) values (1, 1, 'RCA')"));
  QString demand = QString::fromLatin1(k.demand);
  if (demand == QLatin1String("so")) demand = first(QStringLiteral("select min(iSOsID) from SO_SODetails"));
  if (demand == QLatin1String("ex")) demand = first(QStringLiteral("select min(autoid) from ex_orderdetail"));
  ASSERT_FALSE(demand.isEmpty());
  demand = QString::fromLatin1(k.spelled).arg(demand);
  exec(QStringLiteral("if object_id('tempdb..#STStockPElockWB') is not null drop table #STStockPElockWB"));
  exec(QStringLiteral("select cast('RCA' as nvarchar(60)) as cinvcode, cast(? as smallint) as isotype, "
                      "cast(? as nvarchar(40)) as isodid, 1.0 as iquantity, 0.0 as inum into #STStockPElockWB"),
       {k.isotype, demand});
  QString error;
  QString said = QStringLiteral("unset");
  try {
    said = first(QStringLiteral("declare @errmsg as nvarchar(4000) \r\n exec %1 @errmsg output\r\n select @errmsg")
                     .arg(QString::fromLatin1(k.procedure)));
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
  }
  if (k.refused) {
    EXPECT_TRUE(error.endsWith(demand)) << error.toStdString();
  } else {
    EXPECT_EQ(error, QString());
    EXPECT_EQ(said, QString());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepQuantity, ::testing::ValuesIn(kKeepCases),
                         [](const ::testing::TestParamInfo<KeepCase>& i) { return std::string(i.param.name); });

}  // namespace
