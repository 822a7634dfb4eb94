// The voucher component's save of transfer vouchers on the demo account.
// Every test works inside one transaction of its own connection and rolls
// it back, so the shared account stays as it was.

#include "voucher_save_support.h"

#include "issuedesk/demo/demo_transfers.h"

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
using vouchertest::kTransfer;
// The demo header gives its warehouse codes as narrow literals. They are converted once here so
// the tests can pass them to stock() and put them into Row values, both of which work with
// QString.
const QString kLineSide = QString::fromLatin1(issuedesk::kDemoLineSideWarehouseMotor);
const QString kVendorHeld = QString::fromLatin1(issuedesk::kDemoVendorWarehouse);

// Narrows the shared voucher fixture to transfers. Each helper here hides the base one of the same
// name and calls it with kTransfer filled in. The base call has to stay qualified, because the
// unqualified name would be looked up in this class first.
class TransferSave : public vouchertest::VoucherSaveFixture {
 protected:
  xml::DomDocument head(const Row& overrides = {}) { return VoucherSaveFixture::head(kTransfer, overrides); }
  static Row productionLine(double quantity, const Row& overrides = {}) {
    return VoucherSaveFixture::productionLine(kTransfer, quantity, overrides);
  }
  static Row outsourcingLine(double quantity) { return VoucherSaveFixture::outsourcingLine(kTransfer, quantity); }
  xml::DomDocument body(const std::vector<Row>& lines) { return VoucherSaveFixture::body(kTransfer, lines); }

  // Transfers are saved with the limit check asked for: it does not apply.
  Result save(const xml::DomDocument& h, const xml::DomDocument& b, bool checkStock = true) {
    // The id, error and success flag come back together in the Result. The tests read them as a
    // set, since a voucher can be written and still come back with ok false.
    return VoucherSaveFixture::save(kTransfer, h, b, checkStock);
  }

  // The quantity transferred so far on the production component line. Tests compare it before and
  // after a save and do not expect a fixed total.
  double transferred() { return componentMoved(kTransfer); }
  // The same measure for the outsourcing material line kMaterial. A null fTransQty reads as 0, so
  // a line never transferred before still gives a usable starting value.
  double transferredOm() {
    return scalar(run_, QStringLiteral("select isnull(fTransQty, 0) from OM_MOMaterials where MOMaterialsID = @id"),
                  {{QStringLiteral("@id"), kMaterial}})
        .toDouble();
  }
};

TEST_F(TransferSave, WritesTheHeadAndNumberedLinesAndMovesTheStock) {
  // The three starting values are read before the save, because the demo account's stock is not
  // fixed by this test. The checks further down are all on the differences.
  const double from = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  const double into = stock(kLineSide, QStringLiteral("SA001"));
  const double before = transferred();
  // The null imoids takes the component line away from the second line while leaving its quantity.
  // The two totals therefore differ: the warehouses move 5 + 2 = 7, the component line only 5.
  const Result r = save(head(), body({productionLine(5), productionLine(2, {{QStringLiteral("imoids"), QVariant()}})}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.error.isEmpty()) << "the error text is cleared";
  ASSERT_FALSE(r.id.isEmpty());
  // The checks below address the columns by position, so h[0][n] follows the order of this select.
  // A column added in the middle would shift every index after it.
  const auto h = rows(run_,
                      QStringLiteral("select cTVCode, cOWhCode, cIWhCode, cORdCode, cIRdCode, cMaker, cOrderType, "
                                     "VT_ID, isnull(cVerifyPerson, N''), dTVDate from TransVouch where ID = @id"),
                      {{QStringLiteral("@id"), r.id.toInt()}});
  ASSERT_EQ(h.size(), 1u);
  // The prefix DB203003, which the numbering test below also looks up in the seed table, followed
  // by the four-digit number 0001.
  EXPECT_EQ(h[0][0].toString(), QStringLiteral("DB2030030001"));
  EXPECT_EQ(h[0][1].toString(), QStringLiteral("03"));
  EXPECT_EQ(h[0][2].toString(), kLineSide);
  EXPECT_EQ(h[0][3].toString(), QStringLiteral("21"));
  EXPECT_EQ(h[0][4].toString(), QStringLiteral("11"));
  EXPECT_EQ(h[0][5].toString(), QStringLiteral("demo"));
  EXPECT_EQ(h[0][6].toString(), QString::fromUtf16(u"生产订单"));
  EXPECT_EQ(h[0][7].toInt(), 2);
  EXPECT_EQ(h[0][8].toString(), QString()) << "a new voucher is not audited";
  EXPECT_EQ(h[0][9].toDateTime().date(), QDate(2030, 3, 15));
  // Sorting by irowno ties lines[0] to the line of 5 and lines[1] to the line of 2. The null
  // imoids of the second is read as 0.
  const auto lines = rows(run_,
                          QStringLiteral("select irowno, cInvCode, iTVQuantity, isnull(imoids, 0) from TransVouchs "
                                         "where ID = @id order by irowno"),
                          {{QStringLiteral("@id"), r.id.toInt()}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0][0].toInt(), 1);
  EXPECT_EQ(lines[0][1].toString(), QStringLiteral("SA001"));
  EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 5);
  EXPECT_EQ(lines[0][3].toInt(), kAllocation);
  EXPECT_EQ(lines[1][0].toInt(), 2);
  EXPECT_DOUBLE_EQ(lines[1][2].toDouble(), 2);
  EXPECT_EQ(lines[1][3].toInt(), 0);
  // Out of one warehouse, into the other; only the line with its component
  // line counts as transferred there.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), from - 7);
  EXPECT_DOUBLE_EQ(stock(kLineSide, QStringLiteral("SA001")), into + 7);
  EXPECT_DOUBLE_EQ(transferred(), before + 5);
  EXPECT_EQ(zeroOutFlag(), QStringLiteral("0"));
  // Empty lists, together with the flag of 0 above, show that the stock check reported nothing for
  // this save.
  EXPECT_EQ(checkRows("zeroout"), 0);
  EXPECT_EQ(checkRows("toplow"), 0);
}

TEST_F(TransferSave, ABatchMovesWithItsDatesAndConsignmentStockStaysTheVendors) {
  // The batch's dates and vendor in one warehouse, in that column order. The condition isotype = 0
  // leaves out stock kept for a demand, so the row found is the one an ordinary line moves.
  const auto dates = [&](const QString& wh) {
    return rows(run_,
                QStringLiteral("select dMdate, dVDate, cvmivencode from CurrentStock where cWhCode = @wh and "
                               "cInvCode = N'RM001' and cBatch = @b and isotype = 0"),
                {{QStringLiteral("@wh"), wh}, {QStringLiteral("@b"), kBatch}});
  };
  const auto source = dates(QStringLiteral("01"));
  ASSERT_FALSE(source.empty());
  // Without this precondition, a row already in the receiving warehouse could satisfy the checks
  // below, and they would prove nothing about this voucher.
  ASSERT_TRUE(dates(kVendorHeld).empty()) << "the vendors' warehouse holds none of the batch yet";
  const double from = stock(QStringLiteral("01"), QStringLiteral("RM001"), kBatch);
  const double before = transferredOm();
  Row line = outsourcingLine(2);
  // The line carries the source row's own dates, so the row that appears in the receiving
  // warehouse can be compared with them directly.
  line[QStringLiteral("dmadedate")] = source[0][0];
  line[QStringLiteral("ddisdate")] = source[0][1];
  // A line that a proxy warehouse takes part in names the batch's vendor.
  line[QStringLiteral("cvmivencode")] = QStringLiteral("V002");
  // Three head values change together for an outsourcing transfer: the issuing warehouse, the
  // vendor-held receiving one and the order type. The moved quantity is then expected on the
  // outsourcing material line, through transferredOm().
  const Result r = save(head({{QStringLiteral("cowhcode"), QStringLiteral("01")},
                              {QStringLiteral("ciwhcode"), kVendorHeld},
                              {QStringLiteral("cordertype"), QString::fromUtf16(u"委外订单")}}),
                        body({line}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("01"), QStringLiteral("RM001"), kBatch), from - 2);
  const auto moved = dates(kVendorHeld);
  ASSERT_EQ(moved.size(), 1u);
  // Only the calendar day is compared, so a difference in the time part does not matter.
  EXPECT_EQ(moved[0][0].toDateTime().date(), source[0][0].toDateTime().date());
  EXPECT_EQ(moved[0][1].toDateTime().date(), source[0][1].toDateTime().date());
  // Kept for the vendor in the proxy warehouse; taken from the company's own
  // stock in the other.
  EXPECT_EQ(moved[0][2].toString(), QStringLiteral("V002"));
  // The source row was read before the save, so this states what kind of stock the batch was drawn
  // from: stock with no vendor on it.
  EXPECT_EQ(source[0][2].toString(), QString());
  EXPECT_DOUBLE_EQ(transferredOm(), before + 2);
}

// Stock kept for a demand leaves the line's sending demand and enters its
// receiving demand; free stock is not touched.
TEST_F(TransferSave, StockKeptForADemandMovesWithTheDemand) {
  // Warehouse, demand line and batch are taken from the row found, so the test follows the demo
  // data. It depends on there being exactly one such row, which the next check demands.
  const auto kept = rows(run_, QStringLiteral("select cWhCode, isodid, iQuantity, cBatch from CurrentStock where "
                                              "cInvCode = N'PT003' and isotype = 3"));
  ASSERT_EQ(kept.size(), 1u) << "the demo keeps the part for an export-order line";
  const QString wh = kept[0][0].toString();
  const QString line = kept[0][1].toString();
  const QString batch = kept[0][3].toString();
  // Same warehouse, item and batch as the kept stock, but without a demand. A save that drew on
  // the wrong row would show up as a change here.
  const double free = stock(wh, QStringLiteral("PT003"), batch);
  const QString into = QString::fromLatin1(issuedesk::kDemoLineSideWarehouseAssembly);
  // Both demand pairs name the same type and line, so the stock changes warehouse but stays kept
  // for the same demand.
  const Result r = save(head({{QStringLiteral("cowhcode"), wh}, {QStringLiteral("ciwhcode"), into}}),
                        body({Row{{QStringLiteral("cinvcode"), QStringLiteral("PT003")},
                                  {QStringLiteral("itvquantity"), 4},
                                  {QStringLiteral("ctvbatch"), batch},
                                  {QStringLiteral("issotype"), 3},
                                  {QStringLiteral("issodid"), line},
                                  {QStringLiteral("idsotype"), 3},
                                  {QStringLiteral("idsodid"), line},
                                  {QStringLiteral("editprop"), QStringLiteral("A")}}}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_DOUBLE_EQ(stock(wh, QStringLiteral("PT003"), batch, 3, line), kept[0][2].toDouble() - 4);
  // An absolute 4 and not a difference: the single kept row found above lies in the issuing
  // warehouse, so the receiving one starts with nothing for this demand.
  EXPECT_DOUBLE_EQ(stock(into, QStringLiteral("PT003"), batch, 3, line), 4);
  EXPECT_DOUBLE_EQ(stock(wh, QStringLiteral("PT003"), batch), free);
}

TEST_F(TransferSave, ShortOfAvailableStockInTheIssuingWarehouseIsWrittenAndReported) {
  // Blocks all but 3 of each matching row while leaving the quantity on hand alone. This separates
  // the two shortages: available stock runs out here, stock on hand is the subject of the next
  // test.
  exec(QStringLiteral(
      "update CurrentStock set fStopQuantity = iQuantity - 3 where cWhCode = N'03' and cInvCode = N'SA001' "
      "and isotype = 0"));
  const double before = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  // Either line alone would fit into the 3 available; only their sum, 2 + 2.5 = 4.5, exceeds it.
  // The check must therefore add up the lines of one stock key.
  const Result r = save(head(), body({productionLine(2), productionLine(2.5)}));
  // A reported shortage has a result of its own: ok is false, the error text is empty, and a
  // filled id shows that the voucher was written all the same.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  ASSERT_FALSE(r.id.isEmpty()) << "written";
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("03"), QStringLiteral("SA001")), before - 4.5);
  EXPECT_EQ(zeroOutFlag(), QStringLiteral("0"));
  const xml::NodeList rowsShort = check_.selectNodes(QStringLiteral("//rs:data/zeroout/z:row"));
  ASSERT_EQ(rowsShort.length(), 2) << "one row per line of the short key";
  EXPECT_EQ(rowsShort.item(0).getAttribute(u"cinvcode"), QStringLiteral("SA001"));
  // Attributes are compared as text, so the number format counts too: "2" and not "2.0". Each row
  // carries its own line's quantity, not the sum of 4.5.
  EXPECT_EQ(rowsShort.item(0).getAttribute(u"iquantity"), QStringLiteral("2"));
  EXPECT_EQ(rowsShort.item(1).getAttribute(u"iquantity"), QStringLiteral("2.5"));
  EXPECT_EQ(rowsShort.item(0).getAttribute(u"iavaquantity"), QStringLiteral("3"));
  EXPECT_EQ(checkRows("toplow"), 0);
}

TEST_F(TransferSave, ShortOfStockOnHandIsNotWrittenUnlessZeroOutIsAllowed) {
  // Read once, before the loop. The cases share one transaction, so a written case lowers this
  // stock for those after it: with 100 on hand a line of 101 leaves -1. The same line is then
  // still short.
  const double onHand = stock(QStringLiteral("03"), QStringLiteral("SA001"));
  for (const auto& c : vouchertest::kZeroOutCases) {
    SCOPED_TRACE(c.allowZeroOut);
    allowZeroOut(c.allowZeroOut);
    // Head count and receiving stock are read afresh for each case, because an earlier case that
    // was written has already changed both.
    const long long heads = count(QStringLiteral("TransVouch"));
    const double into = stock(kLineSide, QStringLiteral("SA001"));
    // With the number left empty the component assigns one itself, so no case depends on a
    // proposal that an earlier case may have used. One more than the stock on hand is the smallest
    // whole excess.
    const Result r = save(head({{QStringLiteral("ctvcode"), QString()}}), body({productionLine(onHand + 1)}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(zeroOutFlag(), QLatin1String(c.okonly));
    EXPECT_EQ(checkRows("zeroout"), 1);
    // The id is filled exactly when the case expects a written voucher. The two checks after it
    // confirm the same from the tables: one more head and the moved stock, or no change at all.
    EXPECT_EQ(!r.id.isEmpty(), c.written);
    EXPECT_EQ(count(QStringLiteral("TransVouch")), heads + (c.written ? 1 : 0));
    EXPECT_DOUBLE_EQ(stock(kLineSide, QStringLiteral("SA001")), into + (c.written ? onHand + 1 : 0));
  }
}

TEST_F(TransferSave, ARolledBackRunConsumesNoNumber) {
  // The stored counter for this prefix. It stays a QVariant, so the values before the saves and
  // after the rollback are compared as the database returned them.
  const auto seed = [&] {
    return scalar(run_, QStringLiteral("select iNextNumber from VoucherCodeSeed where cPrefix = N'DB203003'"));
  };
  const auto code = [&](const QString& id) {
    return scalar(run_, QStringLiteral("select cTVCode from TransVouch where ID = @id"),
                  {{QStringLiteral("@id"), id.toInt()}})
        .toString();
  };
  const QVariant before = seed();
  const Result r = save(head({{QStringLiteral("ctvcode"), QString()}}), body({productionLine(1)}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(code(r.id), QStringLiteral("DB2030030001"));
  // The default head proposes a number, unlike the save before it, which left the number empty.
  // That first save has used 0001, so this one is moved on to 0002.
  const Result second = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(second.ok) << second.error.toStdString();
  EXPECT_EQ(code(second.id), QStringLiteral("DB2030030002")) << "a taken proposal gives the next number";
  // Ends the transaction the test started in, taking both vouchers and the counter's advance with
  // it. The counter is then read before a new transaction begins.
  run_.RollbackTrans();
  EXPECT_EQ(seed(), before);
  // The next save needs an open transaction again. Without one its voucher would not be undone at
  // the end of the test and would stay in the shared account.
  run_.BeginTrans();
  const Result again = save(head({{QStringLiteral("ctvcode"), QString()}}), body({productionLine(1)}));
  ASSERT_TRUE(again.ok) << again.error.toStdString();
  EXPECT_EQ(code(again.id), QStringLiteral("DB2030030001"));
}

TEST_F(TransferSave, TransferVouchersAreNotAudited) {
  const Result r = save(head(), body({productionLine(1)}));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  QString error;
  // Audit runs on the connection that saved the voucher, so it can see the uncommitted row. The
  // refusal must come with a reason, and the auditor column must stay empty.
  EXPECT_FALSE(co_->Audit(QStringLiteral("12"), r.id, error, run_));
  EXPECT_TRUE(error.contains(QLatin1String("not audited"))) << error.toStdString();
  EXPECT_EQ(scalar(run_, QStringLiteral("select isnull(cVerifyPerson, N'') from TransVouch where ID = @id"),
                   {{QStringLiteral("@id"), r.id.toInt()}})
                .toString(),
            QString());
}

// What the demo account holds for transfer runs.
TEST_F(TransferSave, TheDemoHoldsTheTransferCases) {
  const auto value = [&](const QString& text) { return scalar(run_, text).toLongLong(); };
  // Two line-side warehouses that open production component lines draw into,
  // a vendor-held proxy warehouse that open outsourcing material lines go to.
  for (const char* wh : {issuedesk::kDemoLineSideWarehouseMotor, issuedesk::kDemoLineSideWarehouseAssembly}) {
    SCOPED_TRACE(wh);
    // A component line counts as open while its quantity exceeds what was issued; a null IssQty
    // counts as nothing issued.
    EXPECT_GT(
        value(QStringLiteral("select count(*) from mom_moallocate where WhCode = N'%1' and Qty > isnull(IssQty, 0)")
                  .arg(QLatin1String(wh))),
        0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from Warehouse where cWhCode = N'%1' and bProxyWh = 0")
                        .arg(QLatin1String(wh))),
              1);
  }
  EXPECT_GT(
      value(QStringLiteral("select count(*) from OM_MOMaterials m inner join Warehouse w on w.cWhCode = m.cWhCode "
                           "where w.bProxyWh = 1 and m.iQuantity > isnull(m.iSendQTY, 0)")),
      0);
  // Rules for both users in both transfer modes, on a transfer template;
  // each user has one without the receiving-warehouse position.
  for (const char* user : {"demo", "clerk"}) {
    SCOPED_TRACE(user);
    // The rules are stored under the user's name, so the subquery first turns the user id into it.
    // Sorting by flag puts mode 2 in rules[0] and mode 3 in rules[1].
    const auto rules =
        rows(run_,
             QStringLiteral("select s.flag, s.iGroup from Tblselvtid s inner join vouchertemplates t on "
                            "t.vt_id = s.vt_id where s.loginuser = (select cUser_Name from KoSystem..Ua_User "
                            "where cUser_Id = @u) and s.flag in (N'2', N'3') and "
                            "t.vt_cardnumber = N'0304' order by s.flag"),
             {{QStringLiteral("@u"), QLatin1String(user)}});
    ASSERT_EQ(rules.size(), 2u);
    // Comparing two yes-or-no values with NE means exactly one of the two rules has "1" as its
    // seventh character. For example 0000001 with 0000000 passes, two equal ones fail. A shorter
    // text gives an empty character and counts as no.
    EXPECT_NE(rules[0][1].toString().mid(6, 1) == QLatin1String("1"),
              rules[1][1].toString().mid(6, 1) == QLatin1String("1"));
  }
  // Stock kept for a sales-order line, an export-order line and a demand
  // class, every export line known to its order.
  for (int type : {1, 3, 4})
    EXPECT_GT(value(QStringLiteral("select count(*) from CurrentStock where isotype = %1 and iQuantity > 0").arg(type)),
              0)
        << type;
  // The inner joins drop a stock row whose isodid matches no export line or whose line has no
  // order, so a lower count on this side reveals a stray one. The line id is converted because
  // isodid is compared as text.
  EXPECT_EQ(value(QStringLiteral("select count(*) from CurrentStock s inner join ex_orderdetail l on "
                                 "convert(nvarchar(40), l.autoid) = s.isodid inner join ex_order o on o.id = l.id "
                                 "where s.isotype = 3")),
            value(QStringLiteral("select count(*) from CurrentStock where isotype = 3")));
  // Batch stock without dates, batch items with shelf life by month and by day.
  EXPECT_GT(value(QStringLiteral(
                "select count(*) from CurrentStock where cBatch <> N'' and dMdate is null and dVDate is null")),
            0);
  // Each value is looked up on its own, so items of one kind cannot hide that the other is absent.
  for (int rule : {1, 2})
    EXPECT_GT(value(QStringLiteral("select count(*) from Inventory i inner join Inventory_sub s on s.cInvSubCode = "
                                   "i.cInvCode where i.bInvBatch = 1 and s.iexpiratdatecalcu = %1")
                        .arg(rule)),
              0)
        << rule;
  // Automatic transfer prices; the clerk's send and receive types.
  EXPECT_EQ(scalar(run_, QStringLiteral(
                             "select cValue from accinformation where cSysID = N'ST' and cName = N'bAutoPriceTrans'"))
                .toString(),
            QStringLiteral("true"));
  // The clerk's send and receive types, for when their control is turned on.
  EXPECT_EQ(
      rows(run_, QStringLiteral("select cValue from AA_DataAuth where cUser_Id = N'clerk' and cAuthKind = N'rd_style' "
                                "and cAuthType = N'W' order by cValue")),
      (std::vector<std::vector<QVariant>>{
          {QStringLiteral("11")}, {QStringLiteral("21")}, {QStringLiteral("22")}, {QStringLiteral("23")}}));
}

}  // namespace
