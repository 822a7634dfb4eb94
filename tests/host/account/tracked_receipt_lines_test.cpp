// The tracked-receipt stock view on an account brought up to date: each open
// receipt line of a stock row offers what the row holds beyond the open
// lines received before it, ordered by date, then voucher type, then line;
// lines fully issued offer nothing and take nothing; receipts of another
// stock key never count. On both engines.

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTemporaryDir>

namespace {

using host::sql::exec;
using host::sql::rows;

class TrackedReceiptLinesTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override { makeAndUpgrade(7, QStringLiteral("tracked.wsa"), QStringLiteral("tracked receipts")); }

  void stock(const QString& wh, const QString& inv, const QString& batch, double qty, double num) {
    exec(c_,
         QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, iQuantity, iNum) "
                        "values (@item, @wh, @inv, @batch, @qty, @num)"),
         {{QStringLiteral("@item"), inv == QLatin1String("T1") ? 1 : 2},
          {QStringLiteral("@wh"), wh},
          {QStringLiteral("@inv"), inv},
          {QStringLiteral("@batch"), batch},
          {QStringLiteral("@qty"), qty},
          {QStringLiteral("@num"), num}});
  }

  // One receipt of one line; an empty date leaves the receipt undated.
  void receipt(const QString& type, const QString& code, const QString& date, const QString& wh, const QString& inv,
               const QString& batch, double qty, double issued) {
    if (date.isEmpty())
      exec(c_,
           QStringLiteral("insert into rdrecord%1 (cCode, cVouchType, cWhCode) values (@code, @type, @wh)").arg(type),
           {{QStringLiteral("@code"), code}, {QStringLiteral("@type"), type}, {QStringLiteral("@wh"), wh}});
    else
      exec(
          c_,
          QStringLiteral("insert into rdrecord%1 (cCode, cVouchType, dDate, cWhCode) values (@code, @type, @date, @wh)")
              .arg(type),
          {{QStringLiteral("@code"), code},
           {QStringLiteral("@type"), type},
           {QStringLiteral("@date"), QDate::fromString(date, Qt::ISODate)},
           {QStringLiteral("@wh"), wh}});
    exec(c_,
         QStringLiteral("insert into rdrecords%1 (ID, iRowNo, cInvCode, cBatch, iQuantity, iSOutQuantity) "
                        "select ID, 1, @inv, @batch, @qty, @issued from rdrecord%1 where cCode = @code")
             .arg(type),
         {{QStringLiteral("@inv"), inv},
          {QStringLiteral("@batch"), batch},
          {QStringLiteral("@qty"), qty},
          {QStringLiteral("@issued"), issued},
          {QStringLiteral("@code"), code}});
  }
};

TEST_F(TrackedReceiptLinesTest, EachOpenLineOffersWhatItsStockRowHoldsBeyondTheLinesBeforeIt) {
  exec(c_, QStringLiteral("insert into Inventory (cInvCode, cInvName, bTrack) values (N'T1', N'tracked', 1)"));
  exec(c_, QStringLiteral("insert into Inventory (cInvCode, cInvName, bTrack) values (N'U1', N'untracked', 0)"));
  // W1/T1/B1 holds 25 (50 in the second unit) against 46 received and 14 issued.
  stock(QStringLiteral("W1"), QStringLiteral("T1"), QStringLiteral("B1"), 25, 50);
  // W1/T1/B2 holds 4 and no second-unit quantity; W2/T1/B2's receipt lies in another key.
  stock(QStringLiteral("W1"), QStringLiteral("T1"), QStringLiteral("B2"), 4, 0);
  // W2/T1/B3 holds 6; one of its receipts has no date.
  stock(QStringLiteral("W2"), QStringLiteral("T1"), QStringLiteral("B3"), 6, 12);
  stock(QStringLiteral("W1"), QStringLiteral("U1"), QStringLiteral("B1"), 9, 0);

  struct Line {
    const char* type;
    const char* code;
    const char* date;
    const char* wh;
    const char* inv;
    const char* batch;
    double qty;
    double issued;
  };
  // Inserted in this order, so that within a voucher type the line ids follow it.
  const Line lines[] = {
      {"01", "P1", "2024-03-01", "W1", "T1", "B1", 10, 0},
      {"08", "Q1", "2024-03-01", "W1", "T1", "B1", 8, 8},
      {"08", "Q2", "2024-03-01", "W1", "T1", "B1", 12, 6},
      {"08", "Q3", "2024-03-01", "W1", "T1", "B1", 9, 0},
      {"10", "M1", "2024-02-15", "W1", "T1", "B1", 5, 0},
      {"01", "P2", "2024-04-01", "W1", "T1", "B1", 20, 0},
      {"01", "P4", "2024-01-01", "W2", "T1", "B2", 50, 0},
      {"01", "P3", "2024-03-01", "W1", "T1", "B2", 10, 3},
      {"08", "N1", "", "W2", "T1", "B3", 4, 0},
      {"01", "P5", "2024-01-10", "W2", "T1", "B3", 5, 0},
      {"01", "V1", "2024-01-10", "W1", "U1", "B1", 9, 0},
  };
  for (const Line& l : lines)
    receipt(QString::fromLatin1(l.type), QString::fromLatin1(l.code), QString::fromLatin1(l.date),
            QString::fromLatin1(l.wh), QString::fromLatin1(l.inv), QString::fromLatin1(l.batch), l.qty, l.issued);

  // Worked by hand. W1/T1/B1 in order: M1 (Feb) 5 before 0 -> 5; P1 (1 Mar,
  // type 01) 10 before 5 -> 10; Q1 issued in full, neither listed nor
  // counted; Q2 6 open, before 15 -> 6; Q3 9 open, before 21 -> 25-21 = 4;
  // P2 (Apr) before 30 -> 0, still listed. W1/T1/B2: P3 7 open, the row
  // holds 4 (P4 in W2 earlier does not count) -> 4. W2/T1/B3: the undated
  // N1 has none before it and P5 does not count it, so each offers its own
  // open quantity up to the row's 6. The second unit follows the row's ratio.
  struct Want {
    const char* code;
    const char* type;
    const char* wh;
    const char* batch;
    double quantity;
    double num;
  };
  const Want want[] = {
      {"M1", "10", "W1", "B1", 5, 10}, {"N1", "08", "W2", "B3", 4, 8}, {"P1", "01", "W1", "B1", 10, 20},
      {"P2", "01", "W1", "B1", 0, 0},  {"P3", "01", "W1", "B2", 4, 0}, {"P5", "01", "W2", "B3", 5, 10},
      {"Q2", "08", "W1", "B1", 6, 12}, {"Q3", "08", "W1", "B1", 4, 8},
  };
  const auto got = rows(c_, QStringLiteral("select t.cinvouchcode, t.cVouchType, t.cwhcode, t.cbatch, t.iquantity, "
                                           "t.fcurqty, t.inum, t.fcurnum, t.autoid, t.cvouchcode from "
                                           "v_reserv_track_rdrecords t order by t.cinvouchcode"));
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    const Want& w = want[i];
    SCOPED_TRACE(w.code);
    EXPECT_EQ(got[i][0].toString(), QString::fromLatin1(w.code));
    EXPECT_EQ(got[i][1].toString(), QString::fromLatin1(w.type));
    EXPECT_EQ(got[i][2].toString(), QString::fromLatin1(w.wh));
    EXPECT_EQ(got[i][3].toString(), QString::fromLatin1(w.batch));
    EXPECT_DOUBLE_EQ(got[i][4].toDouble(), w.quantity);
    EXPECT_DOUBLE_EQ(got[i][5].toDouble(), w.quantity);
    EXPECT_DOUBLE_EQ(got[i][6].toDouble(), w.num);
    EXPECT_DOUBLE_EQ(got[i][7].toDouble(), w.num);
    // the line it names is the receipt's line
    const QVariant line = host::sql::scalar(
        c_,
        QStringLiteral(
            "select l.AutoID from rdrecords%1 l inner join rdrecord%1 h on h.ID = l.ID where h.cCode = @code")
            .arg(QString::fromLatin1(w.type)),
        {{QStringLiteral("@code"), QString::fromLatin1(w.code)}});
    EXPECT_EQ(got[i][8].toInt(), line.toInt());
    EXPECT_EQ(got[i][9].toString(), line.toString());
  }
}

}  // namespace
