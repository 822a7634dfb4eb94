// The voucher component's save and audit of material-out vouchers on the
// demo account. Every test works inside one transaction of its own
// connection and rolls it back, so the shared account stays as it was.

#include "voucher_save_support.h"

#include "host/services/voucherco/voucher_save.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/fault_switch.h"

#include <QDate>

namespace {

using host::sql::rows;
using host::sql::scalar;
using vouchertest::Row;
using vouchertest::with;
using vouchertest::Written;

using vouchertest::kAllocation;
using vouchertest::kBatch;
using vouchertest::kMaterial;
using vouchertest::kMaterialOut;

// Runs the component's Save and Audit on material-out vouchers and reads the outcome back with SQL
// on the same connection. The class ties the fixture's builders and save to kMaterialOut and adds
// helpers that shift SA001's free stock in warehouse 03. A test builds a head and a body, saves
// them on run_ and then looks at the returned Result, at the check document check_ and at the
// account's tables. Within a transaction, what one save writes counts for the next, so loops read
// their starting figures again or set the stock anew in each round.
class VoucherSave : public vouchertest::VoucherSaveFixture {
 protected:
  // Declaring head here hides the fixture's head, which also takes a kind, so the call has to name
  // VoucherSaveFixture. The same goes for the other wrappers below.
  xml::DomDocument head(const Row& overrides = {}) { return VoucherSaveFixture::head(kMaterialOut, overrides); }
  static Row productionLine(double quantity, const Row& overrides = {}) {
    // Overrides may use role names or real columns: a role such as "component" becomes impoids,
    // while a name that is no role, such as "cbatch", passes through unchanged.
    return VoucherSaveFixture::productionLine(kMaterialOut, quantity, overrides);
  }
  static Row outsourcingLine(double quantity) { return VoucherSaveFixture::outsourcingLine(kMaterialOut, quantity); }
  xml::DomDocument body(const std::vector<Row>& lines) { return VoucherSaveFixture::body(kMaterialOut, lines); }

  // Passes run_, check_ and the type of kMaterialOut on through the fixture. A test that needs
  // another type, connection or component object calls Save on that object itself.
  Result save(const xml::DomDocument& h, const xml::DomDocument& b, bool checkStock = true, bool checkLimits = true,
              bool red = false) {
    return VoucherSaveFixture::save(kMaterialOut, h, b, checkStock, checkLimits, red);
  }

  double issued() { return componentMoved(kMaterialOut); }
  // The outsourcing counterpart of issued(): the quantity sent on the one material line that
  // outsourcingLine() draws on.
  double sent() {
    return scalar(run_, QStringLiteral("select iSendQTY from OM_MOMaterials where MOMaterialsID = @id"),
                  {{QStringLiteral("@id"), kMaterial}})
        .toDouble();
  }
  // Locks all but `free` of SA001's free stock in warehouse 03 for demands
  // as the pegged-lock writer does: out of iQuantity into ipeqty (a lower
  // lock than before gives stock back).
  void holdAllBut(double free) {
    // Both right-hand sides see the row as it was before the update, so the sum of ipeqty and
    // iQuantity stays the same. With 100 free and no lock, holdAllBut(5) gives ipeqty 95 and
    // iQuantity 5; a following holdAllBut(8) gives 95 + 5 - 8 = 92 and 8. The condition names no
    // batch, so each matching row is left with the given quantity.
    exec(QStringLiteral("update CurrentStock set ipeqty = isnull(ipeqty, 0) + iQuantity - @free, iQuantity = @free "
                        "where cWhCode = N'03' and cInvCode = N'SA001' and isotype = 0 and isodid = N''"),
         {{QStringLiteral("@free"), free}});
  }
  // Stops all but `free` of SA001's free stock in warehouse 03: still on
  // hand, no longer available.
  void stopAllBut(double free) {
    // Leaves iQuantity alone, so stock() reads the same before and after. With 100 on hand and 3
    // to stay free, fStopQuantity becomes 97. After holdAllBut(), by contrast, the quantity on
    // hand drops as well.
    exec(QStringLiteral("update CurrentStock set fStopQuantity = iQuantity - @free where cWhCode = N'03' and "
                        "cInvCode = N'SA001' and isotype = 0 and isodid = N''"),
         {{QStringLiteral("@free"), free}});
  }
};

TEST_F(VoucherSave, WritesTheHeadAndNumberedLines) {
  const Result r = save(head(), body({productionLine(5), Row{{QStringLiteral("cinvcode"), QStringLiteral("SA002")},
                                                             {QStringLiteral("iquantity"), 2},
                                                             {QStringLiteral("cbatch"), QString()},
                                                             {QStringLiteral("editprop"), QStringLiteral("A")}}}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.error.isEmpty()) << "the error text is cleared";
  ASSERT_FALSE(r.id.isEmpty());
  // isnull() makes a column left null look like one written as 0 or empty, so the checks on the
  // workflow flag and the handler accept either.
  const auto h = rows(run_,
                      QStringLiteral("select cCode, cVouchType, cWhCode, cMaker, cBusType, isnull(iswfcontrolled, 0), "
                                     "isnull(cHandler, N''), dDate from rdrecord11 where ID = @id"),
                      {{QStringLiteral("@id"), r.id}});
  ASSERT_EQ(h.size(), 1u);
  // The number proposed by the kind's template head; it is free in this transaction and therefore
  // kept.
  EXPECT_EQ(h[0][0].toString(), QStringLiteral("CK2030030001"));
  EXPECT_EQ(h[0][1].toString(), QStringLiteral("11"));
  EXPECT_EQ(h[0][2].toString(), QStringLiteral("03"));
  EXPECT_EQ(h[0][3].toString(), QStringLiteral("demo"));
  EXPECT_EQ(h[0][4].toString(), QString::fromUtf16(u"领料"));
  EXPECT_EQ(h[0][5].toInt(), 0);
  EXPECT_EQ(h[0][6].toString(), QString()) << "a new voucher is not audited";
  EXPECT_EQ(h[0][7].toDateTime().date(), QDate(2030, 3, 15));
  const auto lines = rows(run_,
                          QStringLiteral("select iRowNo, cInvCode, iQuantity, impoids, isnull(iomomid, 0), cBatch "
                                         "from rdrecords11 "
                                         "where ID = @id order by iRowNo"),
                          {{QStringLiteral("@id"), r.id}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][0].toInt(), 1);
  EXPECT_EQ(lines[0][1].toString(), QStringLiteral("SA001"));
  EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 5);
  EXPECT_EQ(lines[0][3].toInt(), kAllocation);
  EXPECT_EQ(lines[1][0].toInt(), 2);
  EXPECT_EQ(lines[1][1].toString(), QStringLiteral("SA002"));
  EXPECT_DOUBLE_EQ(lines[1][2].toDouble(), 2);
  EXPECT_TRUE(lines[1][3].isNull()) << "a line without a component line";
  EXPECT_EQ(lines[1][4].toInt(), 0);
  EXPECT_EQ(zeroOutFlag(), QStringLiteral("0"));
  EXPECT_EQ(checkRows("zeroout"), 0);
  EXPECT_EQ(checkRows("toplow"), 0);
}

TEST_F(VoucherSave, MovesStockAndIssuedQuantitiesAndRedRevertsThem) {
  // The signs let one set of sums serve both directions. The blue round takes 5 + 3 = 8 out of
  // warehouse 03 and adds 8 to the issued quantity; the red round puts 8 back and takes 8 off.
  const struct {
    bool red;
    double stockMove;   // per unit of quantity
    double issuedMove;  // per unit of quantity
  } cases[] = {{false, -1, +1}, {true, +1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.red ? "red" : "blue");
    // Read inside the loop because the blue round's movements are still in the transaction when
    // the red round begins.
    const double sa001 = stock(QStringLiteral("03"), QStringLiteral("SA001"));
    const double rm001 = stock(QStringLiteral("01"), QStringLiteral("RM001"), kBatch);
    const double issuedBefore = issued();
    const double sentBefore = sent();
    // One warehouse per voucher: the production issue from 03, the
    // outsourcing issue from 01; two lines of each voucher count on one
    // component line.
    const Result r = save(head(), body({productionLine(5), productionLine(3)}), true, true, c.red);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The first voucher of the round already holds the template's number, so this head leaves the
    // code empty and gets the next one. The warehouse has to change to 01, where the batch of
    // RM001 lies.
    const Result om = save(head({{QStringLiteral("cwhcode"), QStringLiteral("01")},
                                 {QStringLiteral("ccode"), QString()},
                                 {QStringLiteral("csource"), QString::fromUtf16(u"委外订单")}}),
                           body({outsourcingLine(2), outsourcingLine(1)}), true, true, c.red);
    ASSERT_TRUE(om.ok) << om.error.toStdString();
    // Counting only one of the two lines would move 5 or 3 instead of 8 here, and 2 or 1 instead
    // of 3 for RM001.
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), sa001 + 8 * c.stockMove);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("01"), QStringLiteral("RM001"), kBatch), rm001 + 3 * c.stockMove);
    EXPECT_DOUBLE_EQ(issued(), issuedBefore + 8 * c.issuedMove);
    EXPECT_DOUBLE_EQ(sent(), sentBefore + 3 * c.issuedMove);
    // The lines are built with positive quantities in both rounds, so the sign of the stored sum
    // comes from the red switch alone.
    const double stored = scalar(run_, QStringLiteral("select sum(iQuantity) from rdrecords11 where ID = @id"),
                                 {{QStringLiteral("@id"), r.id}})
                              .toDouble();
    EXPECT_DOUBLE_EQ(stored, c.red ? -8 : 8) << "a red voucher holds its quantities negative";
  }
}

// A line is read by its columns' names, wherever they stand: a line whose
// columns come in another order than the lines before it, and a line after
// it in the first order again, are written and counted as in that order.
TEST_F(VoucherSave, LinesWhoseColumnsStandInAnotherOrderAreReadByName) {
  const double sa001 = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  const double issuedBefore = issued();
  // Only the middle line gets reversed. The third stays in the first order, so a reader that
  // carried the second line's column positions over to it would be caught too.
  xml::DomDocument b = body({productionLine(5), productionLine(3), productionLine(2)});
  const xml::NodeList lines = b.getElementsByTagName("z:row");
  ASSERT_EQ(lines.length(), 3);
  xml::Node second = lines.item(1);
  const std::vector<xml::Attribute> columns = second.attributes();
  // productionLine() fills four columns; reversing a row of a single column would prove nothing.
  ASSERT_GE(columns.size(), 4u);
  // The row is emptied and then refilled from the last column to the first, so the names and
  // values are the same and only their order differs.
  for (const xml::Attribute& a : columns) second.removeAttribute(a.name);
  for (auto a = columns.rbegin(); a != columns.rend(); ++a) second.setAttribute(a->name, a->value);
  ASSERT_EQ(second.attributes().front().name, columns.back().name) << "the line's columns now stand reversed";

  const Result r = save(head(), b);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const auto written = rows(run_,
                            QStringLiteral("select iRowNo, cInvCode, iQuantity, impoids from rdrecords11 "
                                           "where ID = @id order by iRowNo"),
                            {{QStringLiteral("@id"), r.id}});
  ASSERT_EQ(written.size(), 3u);
  // Three different quantities, so that a line read from the wrong place shows up here and not
  // only in the sum of 10.
  const double quantities[] = {5, 3, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(written[i][0].toInt(), i + 1);
    EXPECT_EQ(written[i][1].toString(), QStringLiteral("SA001"));
    EXPECT_DOUBLE_EQ(written[i][2].toDouble(), quantities[i]);
    EXPECT_EQ(written[i][3].toInt(), kAllocation);
  }
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), sa001 - 10);
  EXPECT_DOUBLE_EQ(issued(), issuedBefore + 10);
}

// A voucher on more component lines than one statement names counts on
// each of them, once.
TEST_F(VoucherSave, CountsOnEveryComponentLineOfALongVoucher) {
  // Read in the order of AllocateId both before and after the save, so that the same index means
  // the same component line in both results.
  const auto components = rows(run_,
                               QStringLiteral("select AllocateId, isnull(IssQty, 0) from mom_moallocate "
                                              "order by AllocateId"),
                               {});
  ASSERT_GE(components.size(), 40u) << "the demo account's component lines";
  std::vector<Row> lines;
  // 0.25 has an exact binary form, so adding it brings no rounding error into the comparison. The
  // 40 lines together issue 10 of SA001, which the free stock has to cover for the save to return
  // true.
  for (std::size_t i = 0; i < 40; ++i)
    lines.push_back(productionLine(0.25, {{QStringLiteral("component"), components[i][0]}}));
  const Result r = save(head(), body(lines));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const auto after = rows(run_,
                          QStringLiteral("select AllocateId, isnull(IssQty, 0) from mom_moallocate "
                                         "order by AllocateId"),
                          {});
  ASSERT_EQ(after.size(), components.size());
  // Goes past the 40 lines used: component lines the voucher does not name must keep their
  // quantity. With 2 issued before, index 39 has to show 2.25 and index 40 still 2.
  for (std::size_t i = 0; i < components.size(); ++i) {
    SCOPED_TRACE(components[i][0].toLongLong());
    EXPECT_DOUBLE_EQ(after[i][1].toDouble(), components[i][1].toDouble() + (i < 40 ? 0.25 : 0));
  }
}

// A refusal, and the captions of the lines short of stock, reach the clerk
// in the language he logged in with.
TEST_F(VoucherSave, RefusesAndReportsInTheClerksLanguage) {
  const struct {
    const char* language;
    const char16_t* noDate;
    const char16_t* noItem;
    const char16_t* itemCaption;
    const char16_t* freeCaption;  // of the second free item
  } cases[] = {
      {"zh-cn", u"单据没有日期。", u"第 1 行：存货“NO-SUCH”不存在。", u"存货编码", u"自由项2"},
      {"zh-tw", u"單據沒有日期。", u"第 1 行：存貨「NO-SUCH」不存在。", u"存貨編碼", u"自由項2"},
      {"en-us", u"The voucher has no date.", u"Line 1: the item \"NO-SUCH\" does not exist.", u"Item code",
       u"Free item 2"},
  };
  // A login writes its session as it begins and ends: outside the test's
  // transaction, so each one is kept until that has ended.
  std::vector<std::shared_ptr<host::Login>> logins;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Ends the transaction begun by SetUp or by the previous round. That also undoes the round's
    // hold on the stock and whatever it saved, so each language starts from the same account.
    run_.RollbackTrans();
    QString why;
    logins.push_back(host::Login::logIn(text_, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                        QString::fromLatin1(c.language), &why));
    run_.BeginTrans();
    ASSERT_NE(logins.back(), nullptr) << why.toStdString();
    ASSERT_TRUE(co_->IniLogin(logins.back(), why)) << why.toStdString();
    // A null value makes document() leave the column out of the row, so the head reaches the save
    // without any ddate.
    const Result noDate = save(head({{QStringLiteral("ddate"), QVariant()}}), body({productionLine(5)}));
    EXPECT_FALSE(noDate.ok);
    EXPECT_EQ(noDate.error, QString::fromUtf16(c.noDate));
    const Result noItem =
        save(head(), body({productionLine(5, {{QStringLiteral("cinvcode"), QStringLiteral("NO-SUCH")}})}));
    EXPECT_FALSE(noItem.ok);
    EXPECT_EQ(noItem.error, QString::fromUtf16(c.noItem));
    // Written short of available stock: reported, not refused.
    holdAllBut(3);
    const Result shortSave = save(head(), body({productionLine(5)}));
    // False with an empty error text is not a refusal: the save has filled the check document with
    // lines that are short. A refusal also returns false but brings a text, as the two saves above
    // do.
    EXPECT_FALSE(shortSave.ok);
    EXPECT_TRUE(shortSave.error.isEmpty()) << shortSave.error.toStdString();
    const xml::Node caption = check_.selectSingleNode(QStringLiteral("//rs:data/zeroout/zerocaption"));
    ASSERT_FALSE(caption.isNull());
    // The caption element uses the same attribute names as the reported rows, with the heading as
    // the value, so a heading is looked up by its column.
    EXPECT_EQ(caption.getAttribute(u"cinvcode"), QString::fromUtf16(c.itemCaption));
    EXPECT_EQ(caption.getAttribute(u"cfree2"), QString::fromUtf16(c.freeCaption));
  }
  // Has to run before the logins go out of scope at the end of the test, as their ending writes
  // too. TearDown then finds no open transaction and just closes the connection.
  run_.RollbackTrans();
}

// Each stock key of a voucher is weighed against its own stock rows: of two
// keys, only the lines of the short one are reported, with its figures.
TEST_F(VoucherSave, EachStockKeyIsWeighedAgainstItsOwnStock) {
  stopAllBut(3);
  const double sa001 = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  const double sa002 = stock(QStringLiteral("03"), QStringLiteral("SA002"));
  const Row sa002Line{{QStringLiteral("cinvcode"), QStringLiteral("SA002")},
                      {QStringLiteral("iquantity"), 1},
                      {QStringLiteral("editprop"), QStringLiteral("A")}};
  // Each SA001 line fits the available 3 by itself; only their sum of 4 is short. The SA002 line
  // stands between them, so the lines of one key have to be brought together although they are not
  // neighbours.
  const Result r = save(head(), body({productionLine(2), sa002Line, productionLine(2)}));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  ASSERT_FALSE(r.id.isEmpty()) << "written";
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), sa001 - 4);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA002")), sa002 - 1);
  const xml::NodeList short_ = check_.selectNodes(QStringLiteral("//rs:data/zeroout/z:row"));
  ASSERT_EQ(short_.length(), 2) << "the two lines of the short key";
  for (int i = 0; i < 2; ++i) {
    // Each row shows its own line's quantity, 2 and not the key's 4, while the available and
    // current quantities belong to the whole key.
    SCOPED_TRACE(i);
    EXPECT_EQ(short_.item(i).getAttribute(u"cinvcode"), QStringLiteral("SA001"));
    EXPECT_EQ(short_.item(i).getAttribute(u"iquantity"), QStringLiteral("2"));
    EXPECT_EQ(short_.item(i).getAttribute(u"iavaquantity"), QStringLiteral("3"));
    // The current quantity is the figure from before the save, not sa001 - 4. QString::number
    // writes six significant digits, so the comparison needs a stock figure that fits into them.
    EXPECT_EQ(short_.item(i).getAttribute(u"icurquantity"), QString::number(sa001));
  }
}

TEST_F(VoucherSave, ShortOfAvailableStockIsWrittenAndReported) {
  stopAllBut(3);
  const double before = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  // 2 + 2.5 = 4.5 against an available 3. The fraction also shows that the reported quantity is
  // written out in full.
  const Result r = save(head(), body({productionLine(2), productionLine(2.5)}));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  ASSERT_FALSE(r.id.isEmpty()) << "written";
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), before - 4.5);
  // The flag tells the caller that the save went through despite the report, in line with the id
  // that was handed back.
  EXPECT_EQ(zeroOutFlag(), QStringLiteral("0"));
  const xml::NodeList short_ = check_.selectNodes(QStringLiteral("//rs:data/zeroout/z:row"));
  ASSERT_EQ(short_.length(), 2) << "one row per line of the short key";
  // The cap matches rows to lines by these attributes: every one is there.
  for (const char* name :
       {"cinvcode", "cinvname", "cinvouchcode", "cvmivencode", "cbatch", "cfree1", "cfree10", "iquantity",
        "icurquantity", "iavaquantity", "iforquantity", "inum", "icurnum", "iavanum", "ifornum", "iinvexchrate"})
    EXPECT_TRUE(short_.item(0).hasAttribute(QLatin1String(name))) << name;
  EXPECT_EQ(short_.item(0).getAttribute(u"cinvcode"), QStringLiteral("SA001"));
  EXPECT_EQ(short_.item(0).getAttribute(u"iquantity"), QStringLiteral("2"));
  EXPECT_EQ(short_.item(1).getAttribute(u"iquantity"), QStringLiteral("2.5"));
  EXPECT_EQ(short_.item(0).getAttribute(u"iavaquantity"), QStringLiteral("3"));
  EXPECT_EQ(short_.item(0).getAttribute(u"icurquantity"), QString::number(before));
  const xml::Node caption = check_.selectSingleNode(QStringLiteral("//rs:data/zeroout/zerocaption"));
  ASSERT_FALSE(caption.isNull());
  EXPECT_EQ(caption.attributeCount(), short_.item(0).attributeCount()) << "one caption per column";
}

// A lock has already left the free row's iQuantity: what is left of it is
// available once, not less the lock a second time.
TEST_F(VoucherSave, ALockIsTakenOffTheAvailableStockOnce) {
  const double total = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  // With more than 8 in stock the lock is above 3. Taking it off the remaining 5 a second time
  // would leave less than 2, and the first case would wrongly come out short.
  ASSERT_GT(total, 8);
  const struct {
    double quantity;
    bool isShort;
  } cases[] = {{5, false}, {5.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    // Sets the free row back to 5 for each round. Starting from 100 without a lock, the first call
    // gives a lock of 95; the save then empties the row, and the second call gives 95 + 0 - 5 = 90
    // and again 5 free.
    holdAllBut(5);
    const Result r = save(head(), body({productionLine(c.quantity)}));
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.ok, !c.isShort);
    ASSERT_EQ(checkRows("zeroout"), c.isShort ? 1 : 0);
    if (c.isShort) {
      const xml::Node row = check_.selectSingleNode(QStringLiteral("//rs:data/zeroout/z:row"));
      // Both figures are 5, because a lock lowers the quantity on hand itself. With stopped stock
      // the two differ.
      EXPECT_EQ(row.getAttribute(u"icurquantity"), QStringLiteral("5"));
      EXPECT_EQ(row.getAttribute(u"iavaquantity"), QStringLiteral("5"));
    }
  }
}

// A quantity is compared at the six places the account stores, half away
// from zero as the database and the stock search round: 1.0000005 is
// 1.000001, more than an available 1.
TEST_F(VoucherSave, AQuantityHalfwayPastTheSixthPlaceRoundsAwayFromZeroAgainstTheStock) {
  // At six places the cases become 1.000000, 1.000001, 1.000000 and 1.000002. These decimals have
  // no exact binary form, so a value meant to lie on the half may be stored slightly beside it;
  // the rounding has to cope with that.
  const struct {
    double quantity;
    bool isShort;
  } cases[] = {{1.0000004, false}, {1.0000005, true}, {0.9999995, false}, {1.0000015, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    // Needed in each round, since the save before has used up the 1 that was available.
    holdAllBut(1);
    const Result r = save(head(), body({productionLine(c.quantity)}));
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.ok, !c.isShort);
    EXPECT_EQ(checkRows("zeroout"), c.isShort ? 1 : 0);
  }
}

TEST_F(VoucherSave, ShortOfStockOnHandIsNotWrittenUnlessZeroOutIsAllowed) {
  const double onHand = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  // The order of the cases matters. The refused round comes first and moves nothing, so onHand
  // still holds for the second; after the written round the stock stands at -1.
  for (const auto& c : vouchertest::kZeroOutCases) {
    SCOPED_TRACE(c.allowZeroOut);
    allowZeroOut(c.allowZeroOut);
    const long long heads = count(QStringLiteral("rdrecord11"));
    const double issuedBefore = issued();
    const Result r = save(head(), body({productionLine(onHand + 1)}));
    EXPECT_FALSE(r.ok);
    // Even the save that is not written brings no error text. A caller tells the two outcomes
    // apart by the okonly flag and by whether an id came back.
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(zeroOutFlag(), QLatin1String(c.okonly));
    EXPECT_EQ(checkRows("zeroout"), 1);
    EXPECT_EQ(!r.id.isEmpty(), c.written);
    EXPECT_EQ(count(QStringLiteral("rdrecord11")), heads + (c.written ? 1 : 0));
    EXPECT_DOUBLE_EQ(issued(), issuedBefore + (c.written ? onHand + 1 : 0));
    // onHand - (onHand + 1) = -1 when written; otherwise the stock is untouched.
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), c.written ? -1 : onHand);
  }
}

TEST_F(VoucherSave, BeyondTheItemsLimitsIsWrittenAndReported) {
  const double onHand = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  // The item's lower limit is set to what warehouse 03 holds now, so issuing 4 ends 4 below it.
  // That is the lesslowstock expected further down.
  exec(QStringLiteral("update Inventory set iLowSum = @low where cInvCode = N'SA001'"),
       {{QStringLiteral("@low"), onHand}});
  const Result r = save(head(), body({productionLine(4)}));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  EXPECT_FALSE(r.id.isEmpty());
  EXPECT_EQ(checkRows("zeroout"), 0);
  ASSERT_EQ(checkRows("toplow"), 1);
  const xml::Node row = check_.selectSingleNode(QStringLiteral("//rs:data/toplow/z:row"));
  EXPECT_EQ(row.getAttribute(u"cinvcode"), QStringLiteral("SA001"));
  EXPECT_EQ(row.getAttribute(u"lesslowstock"), QStringLiteral("4"));
}

TEST_F(VoucherSave, WithTheSwitchesOffOnlyARefusalStopsTheSave) {
  const double onHand = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  exec(QStringLiteral("update Inventory set iLowSum = @low where cInvCode = N'SA001'"),
       {{QStringLiteral("@low"), onHand}});
  // This line would trip both checks: it asks for 2 more than is on hand and goes below the lower
  // limit. With both switches off the save returns true, reports nothing and lets the stock fall
  // to -2.
  const Result r = save(head(), body({productionLine(onHand + 2)}), false, false);
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_FALSE(r.id.isEmpty());
  EXPECT_EQ(checkRows("zeroout"), 0);
  EXPECT_EQ(checkRows("toplow"), 0);
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), -2);
}

TEST_F(VoucherSave, ReplacesTheCheckDocumentOnEveryCall) {
  holdAllBut(1);
  EXPECT_FALSE(save(head(), body({productionLine(2)})).ok);
  ASSERT_EQ(checkRows("zeroout"), 1);
  holdAllBut(100);
  // The empty code keeps this save independent of whether the first one took the template's
  // number.
  const Result r = save(head({{QStringLiteral("ccode"), QString()}}), body({productionLine(2)}));
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(checkRows("zeroout"), 0) << "the first call's rows are gone";
  // Exactly one of each element: a save that added to the old document instead of replacing it
  // would leave two.
  EXPECT_EQ(check_.selectNodes(QStringLiteral("//zeroout")).length(), 1);
  EXPECT_EQ(check_.selectNodes(QStringLiteral("//toplow")).length(), 1);
}

TEST_F(VoucherSave, KeepsAFreeProposalAndTakesTheNextNumberOtherwise) {
  const auto code = [&](const QString& id) {
    return scalar(run_, QStringLiteral("select cCode from rdrecord11 where ID = @id"), {{QStringLiteral("@id"), id}})
        .toString();
  };
  // Nothing has used 0007 yet, so the proposal stands. Keeping it must also move the seed past it,
  // or the next two saves could not get 0008 and 0009.
  const Result first =
      save(head({{QStringLiteral("ccode"), QStringLiteral("CK2030030007")}}), body({productionLine(1)}));
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  EXPECT_EQ(code(first.id), QStringLiteral("CK2030030007")) << "a free proposal is kept";
  const Result second =
      save(head({{QStringLiteral("ccode"), QStringLiteral("CK2030030007")}}), body({productionLine(1)}));
  ASSERT_TRUE(second.ok) << second.error.toStdString();
  EXPECT_EQ(code(second.id), QStringLiteral("CK2030030008")) << "a taken proposal gives the seed's next";
  const Result third = save(head({{QStringLiteral("ccode"), QString()}}), body({productionLine(1)}));
  ASSERT_TRUE(third.ok) << third.error.toStdString();
  EXPECT_EQ(code(third.id), QStringLiteral("CK2030030009"));
}

TEST_F(VoucherSave, ARolledBackRunConsumesNoNumber) {
  const auto seed = [&] {
    // Seeds are kept per prefix. The one read here is the beginning of the number CK2030030001
    // that the template head proposes.
    return scalar(run_, QStringLiteral("select iNextNumber from VoucherCodeSeed where cPrefix = N'CK203003'"));
  };
  const QVariant before = seed();
  const Result r = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_NE(seed(), before) << "the save moved the seed";
  run_.RollbackTrans();
  EXPECT_EQ(seed(), before);
  EXPECT_EQ(scalar(run_, QStringLiteral("select count(*) from rdrecord11 where cCode = N'CK2030030001'")).toLongLong(),
            0);
  // The rollback left run_ without a transaction. Without a new one, the save below would stay in
  // the shared account, because TearDown only rolls back a transaction that is open.
  run_.BeginTrans();
  const Result again = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(again.ok) << again.error.toStdString();
  // The number rolled back before is free again, so the same proposal is kept a second time.
  EXPECT_EQ(
      scalar(run_, QStringLiteral("select cCode from rdrecord11 where ID = @id"), {{QStringLiteral("@id"), again.id}})
          .toString(),
      QStringLiteral("CK2030030001"));
}

TEST_F(VoucherSave, AcceptsTheRowVersionTheListRead) {
  // The refer lists' body rows carry the component line's row version as
  // the list document writes it.
  const struct {
    const char* what;
    const char* list;
    int id;
    const char* warehouse;
    Row line;
  } cases[] = {
      {"production", "select kots from v_st_moallocate where allocateid = @id", kAllocation, "03", productionLine(1)},
      {"outsourcing", "select kots from om_momaterialsbody_fl where momaterialsid = @id", kMaterial, "01",
       outsourcingLine(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db::Command query;
    query.setActiveConnection(run_);
    query.setCommandText(QLatin1String(c.list));
    // The id is bound as a parameter, which lets one piece of code run both queries.
    query.Parameters().Append(
        query.CreateParameter(QStringLiteral("@id"), db::DataType::Integer, db::ParameterDirection::Input, 0, c.id));
    db::Recordset list;
    list.Open(query);
    const listdoc::ListDoc doc = listdoc::ListDoc::fromRecordset(list);
    ASSERT_EQ(doc.rowCount(), 1);
    const QString kots = listdoc::ListDoc::value(doc.rows().item(0), "kots").value_or(QString());
    ASSERT_FALSE(kots.isEmpty());
    Row line = c.line;
    // Other tests save on the same component line repeatedly without corkots and succeed. It is
    // the value set here that ties a line to the version it was read at.
    line[QStringLiteral("corkots")] = kots;
    // The outsourcing line has to leave from warehouse 01. The empty code spares both rounds, and
    // the stale save, a clash over the number.
    const Row h{{QStringLiteral("cwhcode"), QLatin1String(c.warehouse)}, {QStringLiteral("ccode"), QString()}};
    const Result r = save(head(h), body({line}));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // The issue changed the line: the same row version is now out of date.
    const Result stale = save(head(h), body({line}));
    EXPECT_FALSE(stale.ok);
    EXPECT_TRUE(stale.error.contains(QLatin1String("changed by someone else"))) << stale.error.toStdString();
    EXPECT_TRUE(stale.id.isEmpty());
  }
}

TEST_F(VoucherSave, QuotesInValuesAreDataNotStatements) {
  const QString code = QStringLiteral("Q'1\"; drop table rdrecords11; --");
  exec(QStringLiteral("insert into Inventory (cInvCode, cInvName) values (@c, N'quoted')"),
       {{QStringLiteral("@c"), code}});
  // Gives the made-up item its own stock of 10, so the issue of 4 has to leave exactly 6 under a
  // key that contains a quote.
  exec(QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, iQuantity) values (99999, N'03', @c, 10)"),
       {{QStringLiteral("@c"), code}});
  const QString type = QStringLiteral("0'; delete from rdrecord11; --");
  // The first two characters of the type text, 0 and the quote, go into cinvouchtype, and the
  // whole text into the name column. A value pasted into a statement would end its string there.
  const Result r = save(head(), body({Row{{QStringLiteral("cinvcode"), code},
                                          {QStringLiteral("iquantity"), 4},
                                          {QStringLiteral("cinvouchtype"), type.left(2)},
                                          {QStringLiteral("cinvname"), type}}}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), code), 6);
  // This read also proves that the lines table still exists, as the count below does for the heads
  // not being deleted.
  const auto line = rows(run_, QStringLiteral("select cInvCode, cInVouchType from rdrecords11 where ID = @id"),
                         {{QStringLiteral("@id"), r.id}});
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0][0].toString(), code);
  EXPECT_EQ(line[0][1].toString(), type.left(2));
  EXPECT_GT(count(QStringLiteral("rdrecord11")), 0);
}

TEST_F(VoucherSave, WorkflowOptionMarksTheVoucher) {
  // Set after SetUp has logged the component in, and only inside this transaction. The save
  // therefore has to look the option up on the connection it is given; a value kept from the
  // log-in would miss it.
  exec(QStringLiteral(
      "update accinformation set cValue = N'true' where cSysID = N'ST' and cName = N'bMaterialOutWorkflow'"));
  const Result r = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(scalar(run_, QStringLiteral("select iswfcontrolled from rdrecord11 where ID = @id"),
                   {{QStringLiteral("@id"), r.id}})
                .toInt(),
            1);
}

TEST_F(VoucherSave, AuditSetsHandlerAndDateOnce) {
  const Result r = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QString error = QStringLiteral("left from before");
  EXPECT_TRUE(co_->Audit(QStringLiteral("11"), r.id, error, run_));
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  const auto h = rows(run_, QStringLiteral("select cHandler, dVeriDate from rdrecord11 where ID = @id"),
                      {{QStringLiteral("@id"), r.id}});
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0][0].toString(), login_->cUserName());
  // The date comes from the log-in in SetUp, not from the voucher's 2030-03-15 or the clock.
  EXPECT_EQ(h[0][1].toDateTime().date(), QDate(2026, 6, 1)) << "the login date";

  // The last case pairs an id that exists with the type of another kind, so it is refused for its
  // type. The first repeats the audit that has just succeeded.
  const struct {
    const char* what;
    QString type;
    QString id;
  } refusals[] = {{"audited already", QStringLiteral("11"), r.id},
                  {"no such voucher", QStringLiteral("11"), QStringLiteral("987654")},
                  {"empty id", QStringLiteral("11"), QString()},
                  {"id with a quote", QStringLiteral("11"), QStringLiteral("1' or '1'='1")},
                  {"transfer voucher", QStringLiteral("12"), r.id}};
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.what);
    // Empties the text of the previous round, so the check below sees only what this call wrote.
    error.clear();
    EXPECT_FALSE(co_->Audit(c.type, c.id, error, run_));
    EXPECT_FALSE(error.isEmpty());
  }
}

// The audit's refusals and the refusal of a voucher type reach the clerk in
// the language he logged in with.
TEST_F(VoucherSave, AuditAndTypeRefusalsComeInTheClerksLanguage) {
  const struct {
    const char* language;
    const char16_t* audited;
    const char16_t* missing;
    const char16_t* transfer;
    const char16_t* noType;
  } cases[] = {
      {"zh-cn", u"材料出库单“%1”已经审核。", u"材料出库单“987654”不存在。", u"调拨单（单据类型 12）不在此审核。",
       u"没有单据类型“99”。"},
      {"zh-tw", u"材料出庫單「%1」已經審核。", u"材料出庫單「987654」不存在。", u"調撥單（單據類型 12）不在此審核。",
       u"沒有單據類型「99」。"},
      {"en-us", u"The material-out voucher \"%1\" is already audited.", u"There is no material-out voucher \"987654\".",
       u"Transfer vouchers (type 12) are not audited here.", u"There is no voucher type \"99\"."},
  };
  // A login writes its session outside the test's transaction: all of them
  // first, then the voucher.
  run_.RollbackTrans();
  std::vector<std::shared_ptr<host::Login>> logins;
  // All logins are made up front, unlike a log-in per round: the rollback that each would need
  // would also remove the one voucher the rounds audit.
  for (const auto& c : cases) {
    QString why;
    logins.push_back(host::Login::logIn(text_, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                        QString::fromLatin1(c.language), &why));
    ASSERT_NE(logins.back(), nullptr) << why.toStdString();
  }
  run_.BeginTrans();
  const Result r = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QString error;
  // The audit that succeeds, made under the log-in from SetUp. It has to happen before the loop,
  // so that each round finds the voucher already audited.
  ASSERT_TRUE(co_->Audit(QStringLiteral("11"), r.id, error, run_)) << error.toStdString();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.language);
    QString why;
    // Switching the component to another login is enough to change the language of its texts; the
    // voucher stays the same.
    ASSERT_TRUE(co_->IniLogin(logins[i], why)) << why.toStdString();
    EXPECT_FALSE(co_->Audit(QStringLiteral("11"), r.id, error, run_));
    // The text names the voucher by its id, not by its code.
    EXPECT_EQ(error, QString::fromUtf16(c.audited).arg(r.id));
    EXPECT_FALSE(co_->Audit(QStringLiteral("11"), QStringLiteral("987654"), error, run_));
    EXPECT_EQ(error, QString::fromUtf16(c.missing));
    EXPECT_FALSE(co_->Audit(QStringLiteral("12"), r.id, error, run_));
    EXPECT_EQ(error, QString::fromUtf16(c.transfer));
    QString id;
    bool on = true;
    // Called on the component directly, because the save wrapper of this class can only send the
    // type of kMaterialOut.
    EXPECT_FALSE(
        co_->Save(QStringLiteral("99"), head(), body({productionLine(1)}), error, run_, id, check_, on, on, false));
    EXPECT_EQ(error, QString::fromUtf16(c.noType));
    EXPECT_TRUE(id.isEmpty());
  }
  // Ends the transaction while the logins are still alive, since their ending writes outside of
  // it.
  run_.RollbackTrans();
}

TEST_F(VoucherSave, RefusesBeforeALogIn) {
  // A second component object, created from the class SetUp registered but never given a login.
  // The logged-in co_ plays no part here.
  auto fresh = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  QString error;
  QString id;
  bool on = true;
  EXPECT_FALSE(
      fresh->Save(QStringLiteral("11"), head(), body({productionLine(1)}), error, run_, id, check_, on, on, false));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(id.isEmpty());
  error.clear();
  EXPECT_FALSE(fresh->Audit(QStringLiteral("11"), QStringLiteral("1"), error, run_));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(VoucherSave, StockHeldPerDemandIsTakenFromTheLinesDemand) {
  // Warehouse 03 gets SA001 held for demand 1/"77" beside its free stock.
  exec(
      QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity) "
                     "select max(ItemId), N'03', N'SA001', 1, N'77', 10 from CurrentStock where cInvCode = N'SA001'"));
  // Reads the demand's row alone; stock() with its default arguments reads only the free row.
  const auto held = [&] {
    return scalar(run_, QStringLiteral("select iQuantity from CurrentStock where cInvCode = N'SA001' and isotype = 1 "
                                       "and isodid = N'77'"))
        .toDouble();
  };
  // The line asks for 4 for demand 77 in each case. LP with bspecialorder 1 takes them from the
  // demand's row, 10 - 4 = 6. In the other two cases that row keeps its 10 and the free stock
  // pays, although the line still names the demand.
  const struct {
    const char* policy;
    int special;
    double heldAfter;  // of 10
    double freeMove;
  } cases[] = {{"LP", 1, 6, 0}, {"PE", 0, 10, -4}, {"LP", 0, 10, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + std::to_string(c.special));
    // Puts the demand's row back to 10, as the first round has taken 4 from it.
    exec(QStringLiteral("update CurrentStock set iQuantity = 10 where cInvCode = N'SA001' and isotype = 1"));
    exec(QStringLiteral("update Inventory set cSRPolicy = @p, bspecialorder = @s where cInvCode = N'SA001'"),
         {{QStringLiteral("@p"), QLatin1String(c.policy)}, {QStringLiteral("@s"), c.special}});
    const double free = stock(QStringLiteral("03"), QStringLiteral("SA001"));
    // Both checks are off, so a shortage cannot change the return value; only the choice of the
    // stock row is under test.
    const Result r = save(
        head({{QStringLiteral("ccode"), QString()}}),
        body({productionLine(4, {{QStringLiteral("isotype"), 1}, {QStringLiteral("isodid"), QStringLiteral("77")}})}),
        false, false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(held(), c.heldAfter);
    EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), free + c.freeMove);
  }
}

TEST_F(VoucherSave, AFailingStatementPropagatesItsError) {
  // Each text is a fragment of a statement the save runs: for the lines, the head, the stock, the
  // component line and the number seed.
  for (const char* statement :
       {"rdrecords11\" (", "rdrecord11\" (", "update CurrentStock", "update mom_moallocate", "VoucherCodeSeed"}) {
    SCOPED_TRACE(statement);
    QString error;
    QString id;
    bool on = true;
    // The documents are built before the fault is set, because building them runs statements of
    // its own on run_.
    const xml::DomDocument h = head({{QStringLiteral("ccode"), QString()}});
    const xml::DomDocument b = body({productionLine(1)});
    db::testing::StatementFault fault{QLatin1String(statement)};
    // A failing statement leaves Save as an exception, unlike a refusal, which returns false with
    // a text.
    EXPECT_THROW(co_->Save(QStringLiteral("11"), h, b, error, run_, id, check_, on, on, false), db::Error);
    // Shows that the chosen statement was reached; another database error would satisfy the check
    // above just as well.
    EXPECT_TRUE(fault.fired());
  }
}

TEST_F(VoucherSave, StockComingBackToANewKeyGetsAStockRow) {
  // The line below names no free items, so the expected stock item is looked up among rows of
  // SA001 whose first two free items are empty.
  const QVariant itemId = scalar(run_, QStringLiteral("select max(ItemId) from CurrentStock where cInvCode = N'SA001' "
                                                      "and cFree1 = N'' and cFree2 = N''"));
  ASSERT_FALSE(itemId.isNull());
  // A red voucher brings stock back, here to a batch that has no stock row. An update would find
  // nothing to change, so the save has to insert a row, with 3 on it and no demand.
  const Result r =
      save(head(), body({productionLine(3, {{QStringLiteral("cbatch"), QStringLiteral("R-NEW")}})}), true, true, true);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const auto row = rows(run_, QStringLiteral("select ItemId, iQuantity, isotype, isodid from CurrentStock "
                                             "where cWhCode = N'03' and cInvCode = N'SA001' and cBatch = N'R-NEW'"));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], itemId) << "the item's stock item";
  EXPECT_DOUBLE_EQ(row[0][1].toDouble(), 3);
  EXPECT_EQ(row[0][2].toInt(), 0);
  EXPECT_EQ(row[0][3].toString(), QString());
}

// The component keeps what it read of the voucher tables from one save to
// the next; a save on another connection is still written on that one,
// inside its transaction.
TEST_F(VoucherSave, EachSaveWritesOnTheConnectionItIsGiven) {
  // Fills whatever the component keeps between saves while run_ is the connection in use.
  ASSERT_TRUE(save(head(), body({productionLine(1)})).ok);
  // Takes the first save back before counting, so the figures are those of the account itself and
  // run_ holds no open changes while the other connection writes.
  run_.RollbackTrans();
  const Written before = written(QStringLiteral("rdrecord11"), QStringLiteral("rdrecords11"));
  const xml::DomDocument h = head();
  const xml::DomDocument b = body({productionLine(1), productionLine(2)});
  db::Connection other;
  other.Open(text_);
  other.BeginTrans();
  QString error;
  QString id;
  bool on = true;
  ASSERT_TRUE(co_->Save(QStringLiteral("11"), h, b, error, other, id, check_, on, on, false)) << error.toStdString();
  // Has to be read through the other connection, whose transaction is still open.
  EXPECT_EQ(scalar(other, QStringLiteral("select count(*) from rdrecords11 where ID = @id"),
                   {{QStringLiteral("@id"), id.toLongLong()}})
                .toInt(),
            2);
  other.RollbackTrans();
  other.Close();
  // run_ has no transaction at this point, so a row written on it by mistake would have survived
  // the other connection's rollback and would show in these counts.
  EXPECT_EQ(written(QStringLiteral("rdrecord11"), QStringLiteral("rdrecords11")), before);
}

// A document column is found whatever the case of its name, ASCII or not,
// short or long; a name the table does not keep is not.
TEST(KeptColumns, FindsADocumentColumnWhateverTheCaseOfItsName) {
  // 67 characters, all ASCII.
  const QString longName = QStringLiteral("cAVeryLongColumnNameThatRunsPastSixtyFourCharactersOfTheDocumentRow");
  host::vouchersave::KeptColumns kept;
  kept.insert(QStringLiteral("cWhCode"), QStringLiteral("cWhCode"));
  kept.insert(QStringLiteral("iQuantity"), QStringLiteral("iQuantity"));
  // The document's name and the table's column differ here, so a mix-up of the two arguments would
  // show.
  kept.insert(QString::fromUtf16(u"Größe"), QStringLiteral("cSize"));
  kept.insert(longName, QStringLiteral("cLong"));
  kept.insert(QStringLiteral("key"), QStringLiteral("cKey"));
  // The spellings with bytes above ASCII are split before an E because a hexadecimal escape takes
  // in as many hex digits as follow; unsplit, that E would become part of the escape.
  const struct {
    const char* name;    // as a document row spells it (UTF-8)
    const char* column;  // nullptr: not kept
    QString lower;
  } cases[] = {
      {"cwhcode", "cWhCode", QStringLiteral("cwhcode")},
      {"CWHCODE", "cWhCode", QStringLiteral("cwhcode")},
      {"cWhCode", "cWhCode", QStringLiteral("cwhcode")},
      {"IQuantity", "iQuantity", QStringLiteral("iquantity")},
      {"GR\xC3\x96\xC3\x9F"
       "E",
       "cSize", QString::fromUtf16(u"größe")},
      {"gr\xC3\xB6\xC3\x9F"
       "e",
       "cSize", QString::fromUtf16(u"größe")},
      {"\xE2\x84\xAA"
       "EY",
       "cKey", QStringLiteral("key")},  // the Kelvin sign lower-cases to k
      {"CAVERYLONGCOLUMNNAMETHATRUNSPASTSIXTYFOURCHARACTERSOFTHEDOCUMENTROW", "cLong", longName.toLower()},
      {"cwhcod", nullptr, QString()},
      {"cwhcodes", nullptr, QString()},
      {"", nullptr, QString()},
      {"gr\xC3\xB6sse", nullptr, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const host::vouchersave::KeptColumns::Column* found = kept.find(c.name);
    // The names not kept are near misses: one character short, one too many, empty, and a spelling
    // with ss. The last shows that lower-casing does not turn ß into ss.
    if (!c.column) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->column, QLatin1String(c.column));
    // The entry found gives its name in lower case, whichever spelling was inserted or asked for.
    EXPECT_EQ(found->name, c.lower);
  }
}

}  // namespace
