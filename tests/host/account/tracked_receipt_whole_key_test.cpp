// The tracked-receipt stock view matched by a stock row's whole key: on an
// account of the step before, upgraded, the view returns row for row what
// it returned before, for free, demand, batch and free-item rows, texts
// compared as the account compares them. On both engines.

#include "host/db/account/sql_util.h"
#include "platform/db/connection.h"

#include "schema_step_fixture.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>
#include <QDate>

#include <map>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

constexpr int kBeforeWholeKey = 28;

// A stock row of warehouse W1.
struct StockRow {
  int itemId;
  const char* item;
  const char* batch;
  int type;
  const char* demand;
  const char* free1;
  double quantity;
};

// A receipt of one line into W1; the code names the line in the view.
struct ReceiptLine {
  const char* voucherType;
  const char* code;
  const char* date;
  const char* item;
  const char* batch;
  int type;
  const char* demand;
  const char* free1;
  double quantity;
  double issued;
};

// The free, order-line and batch rows each have lines of a neighbouring key
// (another free item, demand or batch) received before their own, so that
// a line counted by item and warehouse alone would change what the row's
// lines offer.
const StockRow kStock[] = {
    {1, "T1", "", 0, "", "", 10},    // free stock
    {1, "T1", "", 1, "101", "", 6},  // an order line's
    {1, "T1", "", 5, "SO1", "", 3},  // a whole order's
    {4, "T1", "", 0, "", "RED", 4},  // free stock of a free item (an item id of its own)
    {2, "T2", "B1", 0, "", "", 8},   // a batch
    {2, "T2", "B2", 0, "", "", 2},   // another batch
    {3, "U1", "", 0, "", "", 9},     // not tracked
};

const ReceiptLine kLines[] = {
    {"01", "R1", "2024-02-15", "T1", "", 0, "", "RED", 4, 0},
    {"01", "F1", "2024-03-01", "T1", "", 0, "", "", 7, 0},
    {"08", "F2", "2024-03-02", "T1", "", 0, "", "", 6, 0},
    {"01", "R2", "2024-03-04", "T1", "", 0, "", "BLUE", 2, 0},  // no stock row of its free item
    {"01", "D3", "2024-02-20", "T1", "", 1, "102", "", 5, 0},   // no stock row of its demand
    {"01", "D1", "2024-03-01", "T1", "", 1, "101", "", 4, 0},
    {"10", "D2", "2024-03-05", "T1", "", 1, "101", "", 5, 1},
    {"08", "O1", "2024-03-01", "T1", "", 5, "so1 ", "", 3, 0},  // the order's code as another case and blanks
    {"01", "B3", "2024-01-01", "T2", "B2", 0, "", "", 9, 0},
    {"01", "B1", "2024-02-01", "T2", "B1", 0, "", "", 5, 0},
    {"10", "B2", "2024-02-02", "T2", "b1", 0, "", "", 6, 0},
    {"01", "V1", "2024-01-10", "U1", "", 0, "", "", 9, 0},
};

// What each listed line offers, worked by hand: a line offers its open
// quantity up to what its row holds beyond the open lines of the same key
// received before it.
struct Offer {
  const char* code;
  double quantity;
};
const Offer kOffers[] = {
    {"B1", 5},  // B3 lies in batch B2
    {"B2", 3},  // batch b1 is B1: 8 - 5
    {"B3", 2},  // all B2 holds
    {"D1", 4},  // D3 serves another demand
    {"D2", 2},  // 6 - 4
    {"F1", 7},  // R1 is of another free item
    {"F2", 3},  // 10 - 7
    {"O1", 3},  // so1 with a blank is SO1
    {"R1", 4},
};

void seed(db::Connection& c) {
  exec(c, QStringLiteral("insert into Inventory (cInvCode, cInvName, bTrack, bInvBatch) values "
                         "(N'T1', N'tracked', 1, 0), (N'T2', N'tracked by batch', 1, 1), (N'U1', N'untracked', 0, 0)"));
  for (const StockRow& s : kStock)
    exec(c,
         QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, isotype, isodid, cFree1, "
                        "iQuantity, iNum) values (@id, N'W1', @inv, @batch, @type, @demand, @free1, @qty, 0)"),
         {{QStringLiteral("@id"), s.itemId},
          {QStringLiteral("@inv"), QString::fromLatin1(s.item)},
          {QStringLiteral("@batch"), QString::fromLatin1(s.batch)},
          {QStringLiteral("@type"), s.type},
          {QStringLiteral("@demand"), QString::fromLatin1(s.demand)},
          {QStringLiteral("@free1"), QString::fromLatin1(s.free1)},
          {QStringLiteral("@qty"), s.quantity}});
  for (const ReceiptLine& l : kLines) {
    const QString type = QString::fromLatin1(l.voucherType);
    exec(
        c,
        QStringLiteral("insert into rdrecord%1 (cCode, cVouchType, dDate, cWhCode) values (@code, @type, @date, N'W1')")
            .arg(type),
        {{QStringLiteral("@code"), QString::fromLatin1(l.code)},
         {QStringLiteral("@type"), type},
         {QStringLiteral("@date"), QDate::fromString(QString::fromLatin1(l.date), Qt::ISODate)}});
    exec(c,
         QStringLiteral("insert into rdrecords%1 (ID, iRowNo, cInvCode, cBatch, isotype, isodid, cFree1, iQuantity, "
                        "iSOutQuantity) select ID, 1, @inv, @batch, @type, @demand, @free1, @qty, @issued "
                        "from rdrecord%1 where cCode = @code")
             .arg(type),
         {{QStringLiteral("@inv"), QString::fromLatin1(l.item)},
          {QStringLiteral("@batch"), QString::fromLatin1(l.batch)},
          {QStringLiteral("@type"), l.type},
          {QStringLiteral("@demand"), QString::fromLatin1(l.demand)},
          {QStringLiteral("@free1"), QString::fromLatin1(l.free1)},
          {QStringLiteral("@qty"), l.quantity},
          {QStringLiteral("@issued"), l.issued},
          {QStringLiteral("@code"), QString::fromLatin1(l.code)}});
  }
}

// Every column of every row of the view, as text, by its receipt line.
std::map<QString, QStringList> viewRows(db::Connection& c) {
  std::map<QString, QStringList> out;
  for (const auto& r :
       rows(c, QStringLiteral("select t.cinvouchcode as line_code, t.* from v_reserv_track_rdrecords t"))) {
    QStringList values;
    for (std::size_t i = 1; i < r.size(); ++i) values << (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString());
    out[r[0].toString()] = values;
  }
  return out;
}

class TrackedReceiptWholeKeyTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(kBeforeWholeKey, QStringLiteral("wholekey.wsa"), QStringLiteral("tracked whole key"),
                   [this](db::Connection& c) {
                     seed(c);
                     before_ = viewRows(c);
                   });
  }
  std::map<QString, QStringList> before_;
};

TEST_F(TrackedReceiptWholeKeyTest, AnAccountOfTheStepBeforeTakesTheStepAndRecordsIt) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 29")).toString(),
            QStringLiteral("0029_tracked_receipt_whole_key.sql"));
}

TEST_F(TrackedReceiptWholeKeyTest, EachLineOffersWhatItsOwnKeyLeavesIt) {
  std::map<QString, double> got;
  for (const auto& r :
       rows(c_, QStringLiteral("select cinvouchcode, iquantity, fcurqty from v_reserv_track_rdrecords"))) {
    EXPECT_DOUBLE_EQ(r[1].toDouble(), r[2].toDouble()) << r[0].toString().toStdString();
    EXPECT_TRUE(got.emplace(r[0].toString(), r[1].toDouble()).second)
        << "listed twice: " << r[0].toString().toStdString();
  }
  std::map<QString, double> want;
  for (const Offer& o : kOffers) want[QString::fromLatin1(o.code)] = o.quantity;
  EXPECT_EQ(got, want);
}

TEST_F(TrackedReceiptWholeKeyTest, TheViewReturnsTheRowsItReturnedAtTheStepBefore) {
  ASSERT_EQ(before_.size(), std::size(kOffers));
  const std::map<QString, QStringList> after = viewRows(c_);
  EXPECT_EQ(after, before_);
}

}  // namespace
