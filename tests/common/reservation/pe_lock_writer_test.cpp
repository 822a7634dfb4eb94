// The PE lock writer on the demo account, over items and stock rows each
// test writes under codes of its own: the cases of a reservation and a
// release as a table, the null-safe key, a missing free-stock row, the
// keep-quantity procedure's message, a failing statement at every step
// inside the caller's transaction, and two clerks locking the same free
// stock at once.

#include "common/reservation/pe_lock_writer.h"

#include "host/db/lock/lock_procedures.h"
#include "platform/db/fault_switch.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"
#include "support/account_engine.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"
#include "support/query_rows.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using reservation::PELockSetup;
using reservation::PELockWriter;

const QString kLockTimeOut = QStringLiteral("Lock request time out period exceeded.");
const QString kStockReserve = QStringLiteral("stock short (reserve)");
const QString kStockRelease = QStringLiteral("stock short (release)");
const QString kTotalReserve = QStringLiteral("lock total short (reserve)");
const QString kTotalRelease = QStringLiteral("lock total short (release)");

// A stock row the test writes: item "A" (single unit) or "B" (with pieces).
struct Stock {
  const char* item = "A";
  const char* batch = "";
  double qty = 10;
  double num = 0;
  double locked = 0;  // ipeqty
  double lockedNum = 0;
  double in = 0;    // fInQuantity
  double out = 0;   // fOutQuantity
  double stop = 0;  // fStopQuantity
  int isotype = 0;  // a demand's own stock when not 0
};

// One lock movement on stock row `row`, for demand line `line` (0 or 1 of
// the demo's sales-order lines), -1 for a demand that is none.
struct Move {
  int row;
  int line;
  double qty;
  double num = 0;
};

// What a free-stock row and the demand's lock totals hold afterwards.
struct After {
  double free;
  double locked;
  QList<double> totals;  // per demand line 0, 1 (0 when there is none)
};

struct Case {
  const char* name;
  std::vector<Stock> stock;
  std::vector<double> totalsBefore;  // lock totals of lines 0, 1 on row 0 before
  std::vector<Move> moves;
  bool reserve;
  bool uncheckNumbers;
  QString error;  // "" for success; item text prefix added for stock texts
  After after;    // row 0 after a success
  int journalRows;
};

const char kBatchRules[] =
    "<formula><batch boncheck=\"false\" bondispatch=\"true\" bontransout=\"false\" "
    "bontransway=\"false\"/><normal boncheck=\"true\" bondispatch=\"false\" "
    "bontransout=\"false\" bontransway=\"false\"/></formula>";

class PELockWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account_ = testsupport::demoAccount();
    ASSERT_FALSE(account_.isEmpty());
    conn_.Open(account_);
    host::reservation::registerLockProcedures();
    static int run = 0;
    p_ = QStringLiteral("PLW%1").arg(++run);
    for (const auto& [code, group] : {std::pair{"A", 0}, std::pair{"B", 2}})
      exec(QStringLiteral("insert into Inventory (cInvCode, cInvName, igrouptype) values (?, ?, ?)"),
           {c(code), QStringLiteral("Item ") + c(code), group});
    db::Recordset lines = db::openText(conn_, QStringLiteral("select top 2 iSOsID from SO_SODetails order by iSOsID"));
    for (; !lines.Eof(); lines.MoveNext()) lines_ << values::text(lines.Fields(0).Value());
    ASSERT_EQ(lines_.size(), 2);
  }
  void TearDown() override {
    exec(QStringLiteral(
        "update Accinformation set cValue = N'false' where cSysID = N'ST' and cName = N'bPEResverUnCheckNum'"));
    conn_.Close();
  }

  void exec(const QString& sql, const QVariantList& values = {}, db::Connection* on = nullptr) {
    db::executeText(on ? *on : conn_, sql, db::positional(values));
  }
  QString c(const char* code) const { return p_ + QString::fromLatin1(code); }
  QString list(int clerk = 0) const { return QStringLiteral("tempdb..PEList_%1_%2").arg(p_).arg(clerk); }
  QString sum(int clerk = 0) const { return QStringLiteral("tempdb..PESum_%1_%2").arg(p_).arg(clerk); }
  QString demand(int line) const { return line < 0 ? QStringLiteral("-1") : lines_[line]; }

  int nextItemId() {
    static int id = 770000;
    return ++id;
  }
  // Writes the rows; their item ids in order.
  void writeStock(const std::vector<Stock>& rows) {
    for (const Stock& s : rows) {
      // A demand's own stock shares the key of the row before it.
      const int id = s.isotype && !ids_.empty() ? ids_.back() : nextItemId();
      exec(QStringLiteral(
               "insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, isotype, isodid, iQuantity, iNum, "
               "ipeqty, ipenum, fInQuantity, fOutQuantity, fStopQuantity) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
               "?, ?)"),
           {id, c("W"), c(s.item), QString::fromLatin1(s.batch), s.isotype, s.isotype ? lines_[0] : QString(), s.qty,
            s.num, s.locked, s.lockedNum, s.in, s.out, s.stop});
      ids_.push_back(id);
      rows_.push_back(s);
    }
  }
  void writeTotal(int row, int line, double qty) {
    exec(QStringLiteral(
             "insert into ST_PELockedSum (itemid, cwhcode, cinvcode, cbatch, isotype, isodid, iquantity, inum) "
             "values (?, ?, ?, ?, 1, ?, ?, 0)"),
         {ids_[row], c("W"), c(rows_[row].item), QString::fromLatin1(rows_[row].batch), demand(line), qty});
  }

  // A journal row of a lock of `qty` on stock row `row` for demand line
  // `line`; `nullBatch`: its empty batch left null.
  void writeJournal(int row, int line, double qty, bool nullBatch = false) {
    exec(
        QStringLiteral(
            "insert into ST_PELockedDetail (cWhCode, cInvCode, ItemId, cBatch, iSoType, isodid, iQuantity, iNum, "
            "itype) values (?, ?, ?, ?, 1, ?, ?, 0, ?)"),
        {c("W"), c(rows_[row].item), ids_[row],
         nullBatch ? QVariant() : QVariant(QString::fromLatin1(rows_[row].batch)), demand(line), qty, qty < 0 ? 1 : 0});
  }

  // The save's work tables, made before its transaction as the save makes
  // them; `keepNulls`: a caller whose sums leave empty keys null.
  void writeWorkTables(const std::vector<Move>& moves, bool reserve, int clerk = 0, bool keepNulls = false,
                       db::Connection* on = nullptr) {
    db::Connection& cn = on ? *on : conn_;
    for (const QString& t : {list(clerk), sum(clerk)})
      exec(QStringLiteral("if object_id('%1') is not null drop table %1").arg(t), {}, &cn);
    QString frees;
    for (int k = 1; k <= 10; ++k) frees += QStringLiteral("cFree%1 nvarchar(20) null, ").arg(k);
    exec(QStringLiteral(
             "create table %1 (itype smallint, itemid int, cwhcode nvarchar(10), cinvcode nvarchar(60), "
             "cbatch nvarchar(60) null, dvdate datetime null, dmdate datetime null, iexpiratdatecalcu smallint "
             "null, cexpirationdate nvarchar(10) null, dexpirationdate datetime null, imassdate int null, "
             "cmassunit smallint null, %2 cvmivencode nvarchar(20) null, isotype smallint null, isodid "
             "nvarchar(40) null, csocode nvarchar(30) null, isoseq int null, iquantity decimal(28,6) null, inum "
             "decimal(28,6) null, denddate datetime null)")
             .arg(list(clerk), frees),
         {}, &cn);
    for (const Move& m : moves) {
      const Stock& s = rows_[m.row];
      const double sign = reserve ? 1 : -1;
      exec(QStringLiteral("insert into %1 (itype, itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, "
                          "iquantity, inum, denddate) values (?, ?, ?, ?, ?, null, 1, ?, ?, ?, %2)")
               .arg(list(clerk), reserve ? QStringLiteral("'2026-12-31'") : QStringLiteral("null")),
           {reserve ? 0 : 1, ids_[m.row], c("W"), c(s.item),
            *s.batch ? QVariant(QString::fromLatin1(s.batch)) : QVariant(), demand(m.line), sign * m.qty, sign * m.num},
           &cn);
    }
    const QString key = keepNulls ? QStringLiteral("cbatch") : QStringLiteral("isnull(cbatch,'')");
    const QString vendor = keepNulls ? QStringLiteral("cvmivencode") : QStringLiteral("isnull(cvmivencode,'')");
    QString freeSums, freeGroups;
    for (int k = 1; k <= 10; ++k) {
      freeSums += QStringLiteral(", isnull(cfree%1,'') as cfree%1").arg(k);
      freeGroups += QStringLiteral(", isnull(cfree%1,'')").arg(k);
    }
    exec(QStringLiteral(
             "select cwhcode, cinvcode, itemid, %1 as cbatch, %2 as cvmivencode, isnull(iSotype,0) as isotype, "
             "isnull(iSoDID,'') as isodid%3, max(dvdate) as dvdate, max(dmdate) as dmdate, max(imassdate) as "
             "imassdate, max(cmassunit) as cmassunit, max(iExpiratDateCalcu) as iExpiratDateCalcu, "
             "max(cExpirationdate) as cExpirationdate, max(dexpirationdate) as dexpirationdate, "
             "sum(isnull(iquantity,0)) as iquantity, sum(isnull(inum,0)) as inum into %4 from %5 group by "
             "cwhcode, cinvcode, itemid, %1, %2, isnull(iSotype,0), isnull(iSoDID,'')%6")
             .arg(key, vendor, freeSums, sum(clerk), list(clerk), freeGroups),
         {}, &cn);
  }

  PELockSetup setup(int clerk = 0, const QString& formula = QString::fromLatin1(kBatchRules)) const {
    PELockSetup s;
    s.peList = list(clerk);
    s.peSum = sum(clerk);
    s.userName = QStringLiteral("O'Neil");
    s.quantityPlaces = 2;
    s.numberPlaces = 2;
    s.controlFormulaXml = formula;
    s.keepQuantityProcedure = QString::fromLatin1(reservation::kKeepQtySales);
    s.texts = {kStockReserve, kStockRelease, kTotalReserve, kTotalRelease};
    return s;
  }

  // Runs the writer in a transaction of the caller, committed on success
  // and rolled back on failure; the error text or "".
  QString save(bool reserve, const PELockSetup& s, db::Connection* on = nullptr) {
    db::Connection& cn = on ? *on : conn_;
    cn.BeginTrans();
    QString error;
    const bool ok = PELockWriter(cn, s).SavePELockInfo(reserve, error);
    if (ok) {
      EXPECT_TRUE(error.isEmpty());
      cn.CommitTrans();
      return QString();
    }
    EXPECT_FALSE(error.isEmpty());
    cn.RollbackTrans();
    return error;
  }

  double number(const QString& sql, const QVariantList& values = {}) {
    db::Recordset rs = db::openText(conn_, sql, db::positional(values));
    return rs.Eof() ? 0 : rs.Fields(0).Value().toDouble();
  }
  double freeOf(int row) {
    return number(QStringLiteral("select iQuantity from CurrentStock where ItemId = ? and isotype = ?"),
                  {ids_[row], rows_[row].isotype});
  }
  double lockedOf(int row) {
    return number(QStringLiteral("select ipeqty from CurrentStock where ItemId = ? and isotype = ?"),
                  {ids_[row], rows_[row].isotype});
  }
  double totalOf(int row, int line) {
    return number(QStringLiteral("select isnull(sum(iquantity),0) from ST_PELockedSum where itemid = ? and isodid = ?"),
                  {ids_[row], demand(line)});
  }
  int journalRows() {
    return int(number(QStringLiteral("select count(*) from ST_PELockedDetail where cInvCode like ?"),
                      {p_ + QLatin1Char('%')}));
  }
  // Everything the writer may change, of this test's items.
  QString snapshot() {
    testsupport::RowText cells;
    cells.null = QString();
    QStringList out;
    for (const QString& sql :
         {QStringLiteral(
              "select ItemId, iQuantity, iNum, ipeqty, ipenum from CurrentStock where cInvCode like ? order by ItemId"),
          QStringLiteral("select itemid, isotype, isodid, iquantity, inum from ST_PELockedSum where cinvcode like ? "
                         "order by itemid, isodid"),
          QStringLiteral("select count(*) from ST_PELockedDetail where cInvCode like ?")})
      out << testsupport::recordsetRows(db::openText(conn_, sql, db::positional({p_ + QLatin1Char('%')})), cells);
    return out.join(QLatin1Char('\n'));
  }
  QString account_;
  db::Connection conn_;
  QString p_;
  QStringList lines_;
  std::vector<int> ids_;
  std::vector<Stock> rows_;
};

QString itemText(const QString& code, const QString& text) {
  return QStringLiteral("Item %1(%1)\r\n").arg(code) + text;
}

// ---- the cases of a reservation and a release ---------------------------------

const Case kCases[] = {
    {"reserve_nothing", {{}}, {}, {}, true, false, "", {10, 0, {0, 0}}, 0},
    {"release_nothing", {{}}, {}, {}, false, false, "", {10, 0, {0, 0}}, 0},
    {"reserve_8_of_10", {{}}, {}, {{0, 0, 8}}, true, false, "", {2, 8, {8, 0}}, 1},
    {"reserve_8_grows_a_total", {{.qty = 10, .locked = 5}}, {5}, {{0, 0, 8}}, true, false, "", {2, 13, {13, 0}}, 1},
    {"reserve_12_of_10", {{}}, {}, {{0, 0, 12}}, true, false, "stock+", {}, 0},
    {"two_demands_3_and_4", {{}}, {}, {{0, 0, 3}, {0, 1, 4}}, true, false, "", {3, 7, {3, 4}}, 2},
    {"release_5_of_8", {{.qty = 2, .locked = 8}}, {8}, {{0, 0, 5}}, false, false, "", {7, 3, {3, 0}}, 1},
    {"release_10_of_8", {{.qty = 2, .locked = 8}}, {8}, {{0, 0, 10}}, false, false, "stock-", {}, 0},
    {"release_without_a_total", {{.qty = 2, .locked = 20}}, {}, {{0, 0, 5}}, false, false, "total-", {}, 0},
    {"release_more_than_its_total", {{.qty = 2, .locked = 20}}, {3, 17}, {{0, 0, 5}}, false, false, "total-", {}, 0},
    {"pieces_short", {{.item = "B", .qty = 10, .num = 2}}, {}, {{0, 0, 5, 3}}, true, false, "stock+", {}, 0},
    {"pieces_short_unchecked",
     {{.item = "B", .qty = 10, .num = 2}},
     {},
     {{0, 0, 5, 3}},
     true,
     true,
     "",
     {5, 5, {5, 0}},
     1},
    {"normal_row_counts_receipts",
     {{.qty = 10, .in = 5, .stop = 3}},
     {},
     {{0, 0, 9}},
     true,
     false,
     "",
     {1, 9, {9, 0}},
     1},
    {"normal_row_ignores_dispatches", {{.qty = 10, .out = 5}}, {}, {{0, 0, 8}}, true, false, "", {2, 8, {8, 0}}, 1},
    {"batch_row_counts_dispatches",
     {{.batch = "L1", .qty = 10, .out = 5}},
     {},
     {{0, 0, 8}},
     true,
     false,
     "stock+",
     {},
     0},
    {"stop_always_counts", {{.qty = 10, .stop = 3}}, {}, {{0, 0, 8}}, true, false, "stock+", {}, 0},
    {"other_demands_stock_untouched",
     {{}, {.qty = 1, .isotype = 1}},
     {},
     {{0, 0, 8}},
     true,
     false,
     "",
     {2, 8, {8, 0}},
     1},
};

class PELockCases : public PELockWriterTest, public ::testing::WithParamInterface<Case> {
 protected:
  // `grouped`: the writer is told that the sums are one row per key
  // already, as the saves make them; what it stores or refuses is the same.
  void storesOrRefusesWhole(bool grouped);
};

TEST_P(PELockCases, StoresOrRefusesWhole) { storesOrRefusesWhole(false); }

TEST_P(PELockCases, StoresOrRefusesWholeFromGroupedSums) { storesOrRefusesWhole(true); }

void PELockCases::storesOrRefusesWhole(bool grouped) {
  const Case& k = GetParam();
  writeStock(k.stock);
  for (size_t line = 0; line < k.totalsBefore.size(); ++line) writeTotal(0, int(line), k.totalsBefore[line]);
  if (k.uncheckNumbers)
    exec(QStringLiteral(
        "update Accinformation set cValue = N'TRUE' where cSysID = N'ST' and cName = N'bPEResverUnCheckNum'"));
  writeWorkTables(k.moves, k.reserve);
  const QString before = snapshot();
  const int journal = journalRows();
  PELockSetup s = setup();
  s.sumsGrouped = grouped;
  const QString error = save(k.reserve, s);
  const QString expected = k.error.isEmpty()                    ? QString()
                           : k.error == QLatin1String("stock+") ? itemText(c(k.stock[0].item), kStockReserve)
                           : k.error == QLatin1String("stock-") ? itemText(c(k.stock[0].item), kStockRelease)
                           : k.error == QLatin1String("total+") ? kTotalReserve
                                                                : kTotalRelease;
  EXPECT_EQ(error, expected);
  if (!expected.isEmpty()) {
    EXPECT_EQ(snapshot(), before);
    return;
  }
  EXPECT_DOUBLE_EQ(freeOf(0), k.after.free);
  EXPECT_DOUBLE_EQ(lockedOf(0), k.after.locked);
  EXPECT_DOUBLE_EQ(totalOf(0, 0), k.after.totals[0]);
  EXPECT_DOUBLE_EQ(totalOf(0, 1), k.after.totals[1]);
  EXPECT_EQ(journalRows() - journal, k.journalRows);
  if (k.stock.size() > 1) {
    EXPECT_DOUBLE_EQ(freeOf(1), k.stock[1].qty);
  }
  if (!k.moves.empty()) {
    // One journal row per movement, as the movement stands.
    db::Recordset j =
        db::openText(conn_,
                     QStringLiteral("select itype, iQuantity, denddate, cmaker from ST_PELockedDetail where "
                                    "ItemId = ? order by autoid desc"),
                     db::positional({ids_[0]}));
    ASSERT_FALSE(j.Eof());
    EXPECT_EQ(j.Fields(0).Value().toInt(), k.reserve ? 0 : 1);
    EXPECT_DOUBLE_EQ(j.Fields(1).Value().toDouble(), (k.reserve ? 1 : -1) * k.moves.back().qty);
    EXPECT_EQ(j.Fields(2).Value().isNull(), !k.reserve);
    EXPECT_EQ(j.Fields(3).Value().toString(), QStringLiteral("O'Neil"));
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, PELockCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A reservation with movements has the host bring the lock totals of its
// keys in line with their journal first; one without, and a release, do not.
TEST_F(PELockWriterTest, RecalculatesTotalsOnlyBeforeAReservationWithMovements) {
  writeStock({{.qty = 10, .locked = 4}});
  writeTotal(0, 0, 9);  // its journal says 4
  writeJournal(0, 0, 4);
  writeWorkTables({}, true);
  EXPECT_EQ(save(true, setup()), QString());
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 9);
  writeWorkTables({{0, 0, 2}}, false);
  EXPECT_EQ(save(false, setup()), QString());
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 7) << "a release moves the total as it stands";
  writeWorkTables({{0, 0, 1}}, true);
  EXPECT_EQ(save(true, setup()), QString());
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 3) << "its journal says 4 - 2, and 1 is locked";
}

// ---- the recount before a reservation ---------------------------------------

// Lock totals and journal rows of line 0 on stock row 0, the key the save
// locks, before the save.
struct RecountCase {
  const char* name;
  std::vector<double> journal;  // journal rows of the key
  double total;                 // its total, -1 for none
  std::vector<double> moves;    // what the save locks on the key, a movement each
  double after;                 // the key's total after the save
  bool nullBatch = false;       // the journal leaves the empty batch null
};

const RecountCase kRecountCases[] = {
    {"new_lock", {}, -1, {3}, 3},
    {"total_without_journal_kept", {}, 2, {3}, 5},
    {"stale_total_recounted", {4}, 9, {3}, 7},
    {"lock_released", {5, -5}, 5, {3}, 3},
    {"line_locked_from_two_rows", {2, 2}, 1, {3, 1}, 8},
    {"null_batch_in_the_journal", {2}, 0, {3}, 5, true},
};

void PrintTo(const RecountCase& k, std::ostream* os) { *os << k.name; }

class LockRecount : public PELockWriterTest, public ::testing::WithParamInterface<RecountCase> {};

// The save's recount sets the totals of the keys it locks as their journal
// says, and leaves every other total as it stands, right or stale: those of
// other demands on the same stock row and of other stock rows.
TEST_P(LockRecount, SetsTheSavesKeysAndLeavesTheOthers) {
  const RecountCase& k = GetParam();
  writeStock({{.qty = 20, .locked = 30}, {.qty = 10, .locked = 5}});
  for (const double q : k.journal) writeJournal(0, 0, q, k.nullBatch);
  if (k.total >= 0) writeTotal(0, 0, k.total);
  // Other demands' locks, their totals off their journal.
  writeJournal(0, 1, 2);
  writeTotal(0, 1, 6);
  writeJournal(1, 0, 5);
  writeTotal(1, 0, 7);
  writeJournal(1, 1, 1);
  writeTotal(1, 1, 1);
  std::vector<Move> moves;
  for (const double q : k.moves) moves.push_back({0, 0, q});
  writeWorkTables(moves, true);
  EXPECT_EQ(save(true, setup()), QString());
  EXPECT_DOUBLE_EQ(totalOf(0, 0), k.after);
  EXPECT_DOUBLE_EQ(totalOf(0, 1), 6) << "another demand's total on the same stock";
  EXPECT_DOUBLE_EQ(totalOf(1, 0), 7) << "a total of other stock";
  EXPECT_DOUBLE_EQ(totalOf(1, 1), 1);
  EXPECT_EQ(number(QStringLiteral("select count(*) from ST_PELockedSum where itemid = ? and isodid = ?"),
                   {ids_[0], demand(0)}),
            1);
  // The same call without the save's keys recounts the whole account: the
  // save's key then holds its journal, the save's own rows among it (a
  // total that had no journal rows before took the save's movements on top
  // of what it held), and the others theirs.
  exec(QStringLiteral(" exec USP_STPELockCal '' "));
  double journal = 0;
  for (const double q : k.journal) journal += q;
  for (const double q : k.moves) journal += q;
  EXPECT_DOUBLE_EQ(totalOf(0, 0), journal);
  EXPECT_DOUBLE_EQ(totalOf(0, 1), 2);
  EXPECT_DOUBLE_EQ(totalOf(1, 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, LockRecount, ::testing::ValuesIn(kRecountCases),
                         [](const ::testing::TestParamInfo<RecountCase>& i) { return std::string(i.param.name); });

// ---- mends ------------------------------------------------------------------

// Sums that leave an empty batch or vendor null still find their free stock
// and their lock total: the key treats null as empty everywhere.
TEST_F(PELockWriterTest, NullKeysFindTheirStockAndTotal) {
  writeStock({{.qty = 10, .locked = 5}});
  writeTotal(0, 0, 5);
  writeWorkTables({{0, 0, 3}}, true, 0, true);
  ASSERT_EQ(number(QStringLiteral("select count(*) from %1 where cbatch is null").arg(sum())), 1);
  EXPECT_EQ(save(true, setup()), QString());
  EXPECT_DOUBLE_EQ(freeOf(0), 7);
  EXPECT_DOUBLE_EQ(lockedOf(0), 8);
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 8);
  EXPECT_EQ(number(QStringLiteral("select count(*) from ST_PELockedSum where itemid = ?"), {ids_[0]}), 1);
}

// Sums the save made one row per key already give the new lock totals,
// every column of them, that grouping them again gives: with free items,
// dates and pieces, with null keys or empty ones, beside an existing total.
TEST_F(PELockWriterTest, GroupedSumsWriteTheSameNewTotals) {
  writeStock({{.qty = 10, .locked = 2}, {.item = "B", .batch = "L1", .qty = 10, .num = 6}});
  writeTotal(0, 0, 2);
  const QString columns = QStringLiteral(
      "itemid, cwhcode, cinvcode, cbatch, cvmivencode, isotype, isodid, iquantity, inum, cfree1, cfree2, cfree10, "
      "dvdate, dmdate, imassdate, cmassunit, iexpiratdatecalcu, cexpirationdate, dexpirationdate");
  for (const bool keepNulls : {false, true}) {
    writeWorkTables({{0, 0, 3}, {0, 1, 1}, {1, 0, 4, 2}, {1, 1, 2, 1}}, true, 0, keepNulls);
    exec(QStringLiteral("update %1 set cfree1 = 'red', dvdate = '2027-01-31', dmdate = '2026-01-31', imassdate = 12, "
                        "cmassunit = 2, iexpiratdatecalcu = 1, cexpirationdate = '2027-01-31', dexpirationdate = "
                        "'2027-01-31' where itemid = ?")
             .arg(sum()),
         {ids_[1]});
    QStringList written;
    for (const bool grouped : {false, true}) {
      PELockSetup s = setup();
      s.sumsGrouped = grouped;
      conn_.BeginTrans();
      QString error;
      EXPECT_TRUE(PELockWriter(conn_, s).SavePELockInfo(true, error)) << error.toStdString();
      testsupport::RowText cells;
      cells.null = QStringLiteral("<null>");
      written << testsupport::recordsetRows(
                     db::openText(
                         conn_,
                         QStringLiteral("select %1 from ST_PELockedSum where cinvcode like ? order by itemid, isodid")
                             .arg(columns),
                         db::positional({p_ + QLatin1Char('%')})),
                     cells)
                     .join(QLatin1Char('\n'));
      conn_.RollbackTrans();
    }
    EXPECT_EQ(written[1], written[0]) << (keepNulls ? "null keys" : "empty keys");
    EXPECT_EQ(written[0].count(QStringLiteral("red")), 2) << written[0].toStdString();
  }
}

// A lock whose stock key has no free-stock row would lock nothing: refused.
TEST_F(PELockWriterTest, AMovementWithoutFreeStockIsRefused) {
  writeStock({{.qty = 10, .isotype = 1}});
  writeWorkTables({{0, 0, 3}}, true);
  const QString before = snapshot();
  EXPECT_EQ(save(true, setup()), itemText(c("A"), kStockReserve));
  EXPECT_EQ(snapshot(), before);
}

// What the keep-quantity procedure says in @errmsg fails the write.
TEST_F(PELockWriterTest, TheKeepQuantityMessageFailsTheWrite) {
  static const QString kSays = QStringLiteral("USP_TestKeepQtySays");
  if (!db::isProcedureRegistered(kSays))
    db::registerProcedure(kSays, {QStringLiteral("@errmsg")}, [](db::Connection&, db::ProcedureArgs& args) {
      args.setValue(QStringLiteral("@errmsg"), QStringLiteral("order closed"));
      return QVariant();
    });
  writeStock({{}});
  writeWorkTables({{0, 0, 3}}, true);
  PELockSetup s = setup();
  s.keepQuantityProcedure = kSays;
  const QString before = snapshot();
  EXPECT_EQ(save(true, s), QStringLiteral("order closed"));
  EXPECT_EQ(snapshot(), before);
}

// The sales procedure refuses a demand that is no sales-order line.
TEST_F(PELockWriterTest, ADemandThatIsNoOrderLineIsRefused) {
  writeStock({{}});
  writeWorkTables({{0, -1, 3}}, true);
  const QString before = snapshot();
  EXPECT_TRUE(save(true, setup()).endsWith(QStringLiteral("-1")));
  EXPECT_EQ(snapshot(), before);
}

// ---- all or nothing -----------------------------------------------------------

// Fails each statement in turn inside the caller's transaction: the write
// reports the failure and the rollback leaves everything as it was; then
// the write goes through. The number of statements.
int failEveryStatement(bool reserve, const std::function<QString()>& snapshot, const std::function<QString()>& save) {
  const QString before = snapshot();
  for (int n = 1; n < 100; ++n) {
    QString error;
    bool fired = false;
    {
      db::testing::StatementFault fault(n);
      error = save();
      fired = fault.fired();
    }
    if (!fired) {
      EXPECT_EQ(error, QString());
      return n - 1;
    }
    EXPECT_EQ(error, testsupport::failedWriteMessage()) << "statement " << n;
    EXPECT_EQ(snapshot(), before) << "statement " << n << (reserve ? " of a reservation" : " of a release");
    if (::testing::Test::HasFailure()) return -1;
  }
  ADD_FAILURE() << "the write never went through";
  return -1;
}

TEST_F(PELockWriterTest, EveryFailingStatementOfAReservationLeavesNothing) {
  writeStock({{.qty = 10, .locked = 2}, {.item = "B", .qty = 10, .num = 4}});
  writeTotal(0, 0, 2);
  writeWorkTables({{0, 0, 3}, {0, 1, 1}, {1, 0, 5, 2}}, true);
  EXPECT_GT(failEveryStatement(
                true, [&] { return snapshot(); }, [&] { return save(true, setup()); }),
            10);
  EXPECT_DOUBLE_EQ(freeOf(0), 6);
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 5);
  EXPECT_DOUBLE_EQ(totalOf(0, 1), 1);
}

TEST_F(PELockWriterTest, EveryFailingStatementOfAReleaseLeavesNothing) {
  writeStock({{.qty = 2, .locked = 8}, {.item = "B", .qty = 5, .num = 2, .locked = 5, .lockedNum = 2}});
  writeTotal(0, 0, 6);
  writeTotal(0, 1, 2);
  writeTotal(1, 0, 5);
  writeWorkTables({{0, 0, 3}, {0, 1, 2}, {1, 0, 5}}, false);
  EXPECT_GT(failEveryStatement(
                false, [&] { return snapshot(); }, [&] { return save(false, setup()); }),
            10);
  EXPECT_DOUBLE_EQ(freeOf(0), 7);
  EXPECT_DOUBLE_EQ(lockedOf(0), 3);
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 3);
  EXPECT_DOUBLE_EQ(totalOf(0, 1), 0);
  EXPECT_DOUBLE_EQ(freeOf(1), 10);
}

// ---- two clerks -----------------------------------------------------------------

// Two clerks lock 8 of the same 10 in overlapping transactions: the second
// waits for the first and is then refused whole, or times out; the stock is
// never locked twice and the lock total is one row.
TEST_F(PELockWriterTest, TwoClerksNeverLockTheSameStockTwice) {
  writeStock({{}});
  db::Connection second;
  second.Open(account_);
  writeWorkTables({{0, 0, 8}}, true, 0);
  writeWorkTables({{0, 0, 8}}, true, 1, false, &second);
  second.Execute(QStringLiteral("set lock_timeout 20000"));

  conn_.BeginTrans();
  QString firstError;
  ASSERT_TRUE(PELockWriter(conn_, setup(0)).SavePELockInfo(true, firstError)) << firstError.toStdString();
  QString secondError;
  bool secondDone = false;
  std::thread other([&] {
    second.BeginTrans();
    secondDone = PELockWriter(second, setup(1)).SavePELockInfo(true, secondError);
    if (secondDone)
      second.CommitTrans();
    else
      second.RollbackTrans();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  conn_.CommitTrans();
  other.join();
  EXPECT_FALSE(secondDone);
  EXPECT_TRUE(secondError == itemText(c("A"), kStockReserve) || secondError == kLockTimeOut)
      << secondError.toStdString();
  EXPECT_DOUBLE_EQ(freeOf(0), 2);
  EXPECT_DOUBLE_EQ(lockedOf(0), 8);
  EXPECT_EQ(number(QStringLiteral("select count(*) from ST_PELockedSum where itemid = ?"), {ids_[0]}), 1);
  EXPECT_DOUBLE_EQ(totalOf(0, 0), 8);
  second.Close();
}

}  // namespace
