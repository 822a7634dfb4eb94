// The voucher component's reservation stock-in voucher (InsertLPVocuh): a
// saved voucher's head, lines and stock moves, a release moving the stock
// back, a tracked out line counted on its inbound record; its refusals as a
// table, each writing nothing; and two clerks taking the same LP stock at
// once. On both engines, inside transactions that the tests roll back.

#include "voucher_save_support.h"

#include "platform/com/dictionary.h"
#include "support/account_engine.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using vouchertest::Row;
using vouchertest::with;

// The demo's LP guard: free stock of 40 in warehouse 02 under its first
// batch; the demo's wire RM011 was received by other-in records in 01.
const QString kGuard = QStringLiteral("PT031");
const QString kWire = QStringLiteral("RM011");

class ReservationVoucherSave : public vouchertest::VoucherSaveFixture {
 protected:
  void SetUp() override {
    VoucherSaveFixture::SetUp();
    if (HasFatalFailure()) return;
    batch_ = host::sql::scalar(run_,
                               QStringLiteral("select min(cBatch) from CurrentStock where cInvCode = @inv and "
                                              "cWhCode = N'02' and isotype = 0 and iQuantity = 40"),
                               {{QStringLiteral("@inv"), kGuard}})
                 .toString();
    ASSERT_FALSE(batch_.isEmpty());
    const auto demand = host::sql::rows(
        run_, QStringLiteral("select top 1 cdemandid, cdemandcode from SA_SaleOrderPreKeep_Batch where idemandtype = 1 "
                             "order by cdemandid"));
    ASSERT_EQ(demand.size(), 1u);
    demandId_ = demand[0][0].toString();
    demandCode_ = demand[0][1].toString();
  }

  Row headRow(const Row& overrides = {}) {
    return with({{QStringLiteral("ccode"), QStringLiteral("QT2026060001")},
                 {QStringLiteral("ddate"), QStringLiteral("2026-06-01")},
                 {QStringLiteral("cwhcode"), QStringLiteral("02")},
                 {QStringLiteral("cbustype"), QString::fromUtf16(u"预留入库")},
                 {QStringLiteral("csource"), QStringLiteral("3")},
                 {QStringLiteral("cmaker"), QStringLiteral("demo")},
                 {QStringLiteral("crdcode"), QStringLiteral("12")}},
                overrides);
  }
  // A line of `quantity` of `item` under demand (type, id).
  Row line(const QString& item, const QString& batch, double quantity, int type, const QString& id,
           const Row& overrides = {}) {
    return with({{QStringLiteral("cinvcode"), item},
                 {QStringLiteral("cbatch"), batch},
                 {QStringLiteral("iquantity"), quantity},
                 {QStringLiteral("inquantity"), quantity},
                 {QStringLiteral("isotype"), type},
                 {QStringLiteral("isodid"), id},
                 {QStringLiteral("editprop"), QStringLiteral("A")}},
                overrides);
  }
  // The reservation of `quantity` guards of the batch from free stock to the demand.
  std::vector<Row> reservation(double quantity) {
    return {line(kGuard, batch_, quantity, 1, demandId_), line(kGuard, batch_, -quantity, 0, QString())};
  }

  struct Saved {
    bool ok = false;
    QString error;
  };
  Saved insert(db::Connection& on, hostapi::VoucherCO& co, const Row& head, const std::vector<Row>& lines) {
    com::Dictionary docs;
    docs.setItem(QStringLiteral("DomHead"), document(QStringLiteral("rdrecord08"), {head}).xml());
    docs.setItem(QStringLiteral("DomBody"), document(QStringLiteral("rdrecords08"), lines).xml());
    Saved s;
    s.error = QStringLiteral("left from before");
    s.ok = co.InsertLPVocuh(docs, s.error, on);
    return s;
  }
  Saved insert(const Row& head, const std::vector<Row>& lines) { return insert(run_, *co_, head, lines); }

  double guardStock(int type = 0, const QString& id = QString()) {
    return stock(QStringLiteral("02"), kGuard, batch_, type, id);
  }

  QString batch_, demandId_, demandCode_;
};

TEST_F(ReservationVoucherSave, AReservationSavesTheVoucherAndMovesTheStockIntoTheDemandsNewRow) {
  const vouchertest::Written before = written(QStringLiteral("rdrecord08"), QStringLiteral("rdrecords08"));
  ASSERT_DOUBLE_EQ(guardStock(1, demandId_), 0);
  const Saved s = insert(headRow(), reservation(5));
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  EXPECT_TRUE(s.error.isEmpty());

  const auto head = host::sql::rows(
      run_, QStringLiteral(
                "select ID, cVouchType, cBusType, bRdFlag, cWhCode from rdrecord08 where cCode = N'QT2026060001'"));
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(head[0][1].toString(), QStringLiteral("08"));
  EXPECT_EQ(head[0][2].toString(), QString::fromUtf16(u"预留入库"));
  EXPECT_EQ(head[0][3].toInt(), 1);
  const auto lines = host::sql::rows(run_,
                                     QStringLiteral("select iRowNo, iQuantity, isotype, isodid from rdrecords08 "
                                                    "where ID = @id order by iRowNo"),
                                     {{QStringLiteral("@id"), head[0][0]}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][0].toInt(), 1);
  EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), 5);
  EXPECT_EQ(lines[0][2].toInt(), 1);
  EXPECT_EQ(lines[0][3].toString(), demandId_);
  EXPECT_EQ(lines[1][0].toInt(), 2);
  EXPECT_DOUBLE_EQ(lines[1][1].toDouble(), -5);
  EXPECT_EQ(written(QStringLiteral("rdrecord08"), QStringLiteral("rdrecords08")).heads, before.heads + 1);

  EXPECT_DOUBLE_EQ(guardStock(), 35);
  EXPECT_DOUBLE_EQ(guardStock(1, demandId_), 5);
  // The new row is the source row's item and dates under the demand, with the demand's order code.
  const auto rows = host::sql::rows(
      run_,
      QStringLiteral("select t.csocode, case when t.ItemId = s.ItemId then 1 else 0 end, "
                     "case when t.dMdate = s.dMdate then 1 else 0 end from CurrentStock t inner join CurrentStock s "
                     "on s.cInvCode = t.cInvCode and s.cWhCode = t.cWhCode and s.cBatch = t.cBatch and s.isotype = 0 "
                     "where t.cInvCode = @inv and t.cBatch = @b and t.isotype = 1 and t.isodid = @d"),
      {{QStringLiteral("@inv"), kGuard}, {QStringLiteral("@b"), batch_}, {QStringLiteral("@d"), demandId_}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].toString(), demandCode_);
  EXPECT_EQ(rows[0][1].toInt(), 1);
  EXPECT_EQ(rows[0][2].toInt(), 1);

  // The release moves it back by a relative update of both rows; the next voucher takes the next number.
  const Saved back = insert(headRow(), {line(kGuard, batch_, 5, 0, QString()), line(kGuard, batch_, -5, 1, demandId_)});
  ASSERT_TRUE(back.ok) << back.error.toStdString();
  EXPECT_DOUBLE_EQ(guardStock(), 40);
  EXPECT_DOUBLE_EQ(guardStock(1, demandId_), 0);
  EXPECT_EQ(host::sql::scalar(
                run_, QStringLiteral("select count(distinct cCode) from rdrecord08 where cBusType = N'预留入库'"))
                .toInt(),
            2);
}

// Stock reserved to a demand carries the demand's order code and, for an
// order line, its line number, as the order views name them: sales and
// export lines, demand classes, whole sales and export orders. A stock row
// of the demand made without them gets them; one that has its own keeps it.
TEST_F(ReservationVoucherSave, ReservedStockCarriesTheCodeAndLineOfItsDemand) {
  enum Before { NoRow, BareRow, OwnRow };
  const struct {
    const char* view;
    int type;
    Before before;
  } cases[] = {{"SA_SaleOrderPreKeep_Batch", 1, NoRow},   {"SA_SaleOrderPreKeep_Batch", 1, BareRow},
               {"SA_SaleOrderPreKeep_Batch", 5, BareRow}, {"EX_SaleOrderPreKeep_Batch", 4, NoRow},
               {"EX_SaleOrderPreKeep_Batch", 3, NoRow},   {"EX_SaleOrderPreKeep_Batch", 3, BareRow},
               {"EX_SaleOrderPreKeep_Batch", 6, NoRow},   {"EX_SaleOrderPreKeep_Batch", 3, OwnRow}};
  int voucher = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(
        QStringLiteral("%1 type %2, before %3").arg(QLatin1String(c.view)).arg(c.type).arg(c.before).toStdString());
    const auto demand = host::sql::rows(
        run_,
        QStringLiteral(
            "select top 1 cdemandid, cdemandcode, idemandseq from %1 where idemandtype = @t and not exists "
            "(select 1 from CurrentStock s where s.isotype = @t and s.isodid = cdemandid and s.cInvCode = @inv) "
            "order by cdemandid")
            .arg(QLatin1String(c.view)),
        {{QStringLiteral("@t"), c.type}, {QStringLiteral("@inv"), kGuard}});
    ASSERT_EQ(demand.size(), 1u) << "the demo has such a demand";
    const QString id = demand[0][0].toString();
    QString code = demand[0][1].toString();
    QVariant seq = demand[0][2];
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(seq.isNull(), c.type != 1 && c.type != 3);
    if (c.before != NoRow) {
      // A row of the demand's key holding nothing, as an older save left it.
      host::sql::exec(
          run_,
          QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, cvmivencode, isotype, "
                         "isodid, csocode, isoseq, iQuantity, iNum) select ItemId, cWhCode, cInvCode, cBatch, "
                         "cvmivencode, @t, @d, %1, 0, 0 from CurrentStock where cInvCode = @inv and "
                         "cBatch = @b and cWhCode = N'02' and isotype = 0")
              .arg(c.before == OwnRow ? QStringLiteral("N'OWN', 99") : QStringLiteral("null, null")),
          {{QStringLiteral("@t"), c.type},
           {QStringLiteral("@d"), id},
           {QStringLiteral("@inv"), kGuard},
           {QStringLiteral("@b"), batch_}});
      if (c.before == OwnRow) {
        code = QStringLiteral("OWN");
        seq = 99;
      }
    }
    const Saved s = insert(headRow({{QStringLiteral("ccode"), QStringLiteral("QT2026060%1").arg(100 + ++voucher)}}),
                           {line(kGuard, batch_, 2, c.type, id), line(kGuard, batch_, -2, 0, QString())});
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const auto held =
        host::sql::rows(run_,
                        QStringLiteral("select csocode, isoseq, iQuantity from CurrentStock where cInvCode = "
                                       "@inv and cBatch = @b and isotype = @t and isodid = @d"),
                        {{QStringLiteral("@inv"), kGuard},
                         {QStringLiteral("@b"), batch_},
                         {QStringLiteral("@t"), c.type},
                         {QStringLiteral("@d"), id}});
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0][0].toString(), code);
    const auto line = [](const QVariant& v) {
      return v.isNull() ? QStringLiteral("none") : QString::number(v.toInt());
    };
    EXPECT_EQ(line(held[0][1]), line(seq));
    EXPECT_DOUBLE_EQ(held[0][2].toDouble(), 2);
  }
}

TEST_F(ReservationVoucherSave, ATrackedOutLineCountsWhatItMovesOnItsInboundRecordLine) {
  const auto record = host::sql::rows(
      run_,
      QStringLiteral("select top 1 l.AutoID, l.cBatch, isnull(l.iSOutQuantity, 0) from rdrecords08 l "
                     "where l.cInvCode = @inv and l.isotype = 0 and l.iQuantity - isnull(l.iSOutQuantity, 0) >= 10 "
                     "order by l.AutoID"),
      {{QStringLiteral("@inv"), kWire}});
  ASSERT_EQ(record.size(), 1u);
  const QString lot = record[0][1].toString();
  const Row tracked{{QStringLiteral("cvouchcode"), record[0][0].toString()},
                    {QStringLiteral("cinvouchtype"), QStringLiteral("08")}};
  const Saved s = insert(headRow({{QStringLiteral("cwhcode"), QStringLiteral("01")}}),
                         {line(kWire, lot, 4, 1, demandId_), line(kWire, lot, -4, 0, QString(), tracked)});
  ASSERT_TRUE(s.ok) << s.error.toStdString();
  EXPECT_DOUBLE_EQ(host::sql::scalar(run_, QStringLiteral("select iSOutQuantity from rdrecords08 where AutoID = @id"),
                                     {{QStringLiteral("@id"), record[0][0]}})
                       .toDouble(),
                   record[0][2].toDouble() + 4);
}

TEST_F(ReservationVoucherSave, RefusesWithATextAndWritesNothing) {
  struct Case {
    const char* what;
    const char* says;
    Row head;
    std::vector<Row> lines;
  };
  const QString none;
  const Case cases[] = {
      {"source row missing",
       "has no stock row",
       {},
       {line(kGuard, "NO-BATCH", 5, 1, demandId_), line(kGuard, "NO-BATCH", -5, 0, none)}},
      {"source going below zero",
       "below zero",
       {},
       {line(kGuard, batch_, 41, 1, demandId_), line(kGuard, batch_, -41, 0, none)}},
      {"target without any source",
       "has no stock row",
       {},
       {line(kGuard, batch_, 5, 1, demandId_), line(kGuard, "OTHER", -5, 0, none)}},
      {"unknown item", "does not exist", {}, {line(QStringLiteral("NO-SUCH"), batch_, 5, 1, demandId_)}},
      {"no warehouse", "has no warehouse", {{QStringLiteral("cwhcode"), QString()}}, reservation(5)},
      {"unknown warehouse",
       "warehouse \"X'1\" does not exist",
       {{QStringLiteral("cwhcode"), QStringLiteral("X'1")}},
       reservation(5)},
      {"no date", "has no date", {{QStringLiteral("ddate"), QVariant()}}, reservation(5)},
      {"no number", "has no number", {{QStringLiteral("ccode"), QString()}}, reservation(5)},
      {"record type of no table",
       "no voucher type",
       {},
       {line(kGuard, batch_, 5, 1, demandId_), line(kGuard, batch_, -5, 0, none,
                                                    {{QStringLiteral("cvouchcode"), QStringLiteral("1")},
                                                     {QStringLiteral("cinvouchtype"), QStringLiteral("99")}})}},
      {"record id not whole",
       "not a whole number",
       {},
       {line(kGuard, batch_, 5, 1, demandId_), line(kGuard, batch_, -5, 0, none,
                                                    {{QStringLiteral("cvouchcode"), QStringLiteral("1 or 1=1")},
                                                     {QStringLiteral("cinvouchtype"), QStringLiteral("08")}})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vouchertest::Written before = written(QStringLiteral("rdrecord08"), QStringLiteral("rdrecords08"));
    const double total = host::sql::scalar(run_, QStringLiteral("select sum(iQuantity) from CurrentStock")).toDouble();
    const long long rows = count(QStringLiteral("CurrentStock"));
    const Saved s = insert(headRow(c.head), c.lines);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.error.contains(QLatin1String(c.says))) << s.error.toStdString();
    EXPECT_EQ(written(QStringLiteral("rdrecord08"), QStringLiteral("rdrecords08")), before);
    EXPECT_DOUBLE_EQ(host::sql::scalar(run_, QStringLiteral("select sum(iQuantity) from CurrentStock")).toDouble(),
                     total);
    EXPECT_EQ(count(QStringLiteral("CurrentStock")), rows);
  }
}

// Two clerks reserve 30 of the same 40 at once: the second waits for the
// first, then is refused whole; the stock never goes below zero.
TEST_F(ReservationVoucherSave, TwoClerksTakingTheSameStockNeverTakeItTwice) {
  run_.RollbackTrans();
  QString why;
  auto otherLogin = host::Login::logIn(text_, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                       QStringLiteral("en-us"), &why);
  ASSERT_NE(otherLogin, nullptr) << why.toStdString();
  auto otherCo = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  ASSERT_TRUE(otherCo->IniLogin(otherLogin, why));
  db::Connection other;
  other.Open(text_);
  const long long vouchersBefore = count(QStringLiteral("rdrecord08"));

  run_.BeginTrans();
  const Saved first = insert(headRow(), reservation(30));
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  std::atomic<bool> done{false};
  Saved second;
  std::thread t([&] {
    other.BeginTrans();
    try {
      second = insert(other, *otherCo, headRow({{QStringLiteral("ccode"), QStringLiteral("QT2026060002")}}),
                      reservation(30));
    } catch (const std::exception& e) {
      second.ok = false;
      second.error = QString::fromStdString(e.what());
    }
    if (second.ok)
      other.CommitTrans();
    else
      other.RollbackTrans();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(done.load()) << "the second clerk did not wait for the first";
  run_.CommitTrans();
  t.join();

  EXPECT_FALSE(second.ok);
  EXPECT_FALSE(second.error.isEmpty());
  EXPECT_EQ(count(QStringLiteral("rdrecord08")), vouchersBefore + 1);
  EXPECT_DOUBLE_EQ(guardStock(), 10);
  EXPECT_DOUBLE_EQ(guardStock(1, demandId_), 30);
  EXPECT_EQ(
      host::sql::scalar(run_, QStringLiteral("select count(*) from CurrentStock where iQuantity < 0")).toLongLong(), 0);
  // Put back what the first clerk committed, so that the shared account stays as it was.
  run_.BeginTrans();
  const Saved back = insert(headRow({{QStringLiteral("ccode"), QStringLiteral("QT2026060003")}}),
                            {line(kGuard, batch_, 30, 0, QString()), line(kGuard, batch_, -30, 1, demandId_)});
  EXPECT_TRUE(back.ok) << back.error.toStdString();
  host::sql::exec(
      run_,
      QStringLiteral("delete from rdrecords08 where ID in (select ID from rdrecord08 where cBusType = N'预留入库')"));
  host::sql::exec(run_, QStringLiteral("delete from rdrecord08 where cBusType = N'预留入库'"));
  host::sql::exec(
      run_,
      QStringLiteral(
          "delete from CurrentStock where isotype = 1 and isodid = @d and cInvCode = @inv and iQuantity = 0"),
      {{QStringLiteral("@d"), demandId_}, {QStringLiteral("@inv"), kGuard}});
  host::sql::exec(run_, QStringLiteral("delete from VoucherCodeSeed where cCardNumber = N'0301'"));
  run_.CommitTrans();
}

}  // namespace
