/*
 * Adds to a demo account what the reference lists need to show: batch properties, vouchers behind
 * the tracked item's batches, a partly returned issue, shelf-life stock in a second warehouse, and
 * the clerk's data rights. addDemoReferences() runs the steps in one transaction. Their order
 * matters, because the batch properties are written to the stock first and later copied from it to
 * receipt lines, and the list from trackedBatches() feeds both the other-in receipt and the
 * returnable issue. The purchase receipts it builds on are read, not made, so they must already be
 * in the account.
 */
#include "issuedesk/demo/demo_references.h"

#include "common/account/account_rights.h"
#include "common/demo/demo_sql.h"
#include "common/demo/demo_stock.h"
#include "common/sql/statements.h"
#include "issuedesk/demo/demo_issue_stock.h"
#include "platform/values/values.h"

#include <QDate>

#include <stdexcept>

namespace issuedesk {
namespace {

using accountsql::Args;

using demo::u;
QString tracked() { return u(demo::kDemoTrackedItem); }

[[noreturn]] void lacking(const QString& what) {
  // The text passed in completes the sentence, so it is a noun phrase: "an accounting period"
  // gives "The demo account lacks an accounting period." As the function never returns, callers
  // can use the first row right after their check.
  throw std::runtime_error(QStringLiteral("The demo account lacks %1.").arg(what).toStdString());
}

// The tracked item's receipt vendor (its enamelled wire comes from there).
const char* const kWireVendor = "V002";
const char* const kShelfLifeItem = "RM008";
const char* const kConfiguredComponent = "PT001";

void addBatchProperties(db::Connection& c) {
  // Every batch starts as first grade, and the loop below then lowers the newer ones. The second
  // property is derived from the batch number, so a batch B1 gets LH-B1.
  accountsql::exec(c,
                   QStringLiteral("update CurrentStock set cBatchProperty1 = @first, cBatchProperty2 = N'LH-' + cBatch "
                                  "where cBatch <> N''"),
                   {{QStringLiteral("@first"), QStringLiteral("一等品")}});
  // Grades follow age: the older half of each item's batches is first grade.
  const auto items =
      accountsql::rows(c, QStringLiteral("select cInvCode, min(dMdate), max(dMdate) from CurrentStock "
                                         "where cBatch <> N'' and dMdate is not null group by cInvCode"));
  for (const auto& r : items) {
    const QDateTime from = r[1].toDateTime();
    // The cut is the middle of the time span, not of the number of batches. With batches made on
    // days 1, 2 and 11 it falls on day 6, so two stay first grade and one is lowered. An item with
    // a single production date has its cut on that date, and since only later batches are lowered,
    // it keeps first grade throughout.
    const QDateTime mid = from.addSecs(from.secsTo(r[2].toDateTime()) / 2);
    accountsql::exec(c,
                     QStringLiteral("update CurrentStock set cBatchProperty1 = @second where cInvCode = @item and "
                                    "cBatch <> N'' and dMdate > @mid"),
                     {{QStringLiteral("@second"), QStringLiteral("合格品")},
                      {QStringLiteral("@item"), r[0]},
                      {QStringLiteral("@mid"), mid}});
  }
}

// A stock batch of the tracked item together with the purchase receipt line it came in on. The
// values read from the stock stay QVariants, so they go back into later statements as they came,
// nulls included.
struct Batch {
  QVariant batch, quantity, made, validUntil;
  // The AutoID of the line in rdrecords01; receiptCode is the cCode of that line's head.
  long long receiptLine = 0;
  QString receiptCode;
};

std::vector<Batch> trackedBatches(db::Connection& c) {
  std::vector<Batch> out;
  // The order is part of the result: oldest batch first. The first entry goes to
  // addReturnableIssue() and the next two to addOtherReceipt(), so the two vouchers work on
  // different entries. The join gives one entry per matching receipt line, and stock without a
  // purchase receipt in the same warehouse drops out.
  for (const auto& r : accountsql::rows(
           c,
           QStringLiteral("select s.cBatch, s.iQuantity, s.dMdate, s.dVDate, l.AutoID, h.cCode from CurrentStock s "
                          "inner join rdrecords01 l on l.cInvCode = s.cInvCode and l.cBatch = s.cBatch "
                          "inner join rdrecord01 h on h.ID = l.ID and h.cWhCode = s.cWhCode "
                          "where s.cInvCode = @item and s.cWhCode = N'01' and s.cvmivencode = N'' "
                          "order by s.dMdate, s.cBatch, l.AutoID"),
           {{QStringLiteral("@item"), tracked()}}))
    out.push_back({r[0], r[1], r[2], r[3], r[4].toLongLong(), r[5].toString()});
  // addOtherReceipt() reads entries 1 and 2 without a check of its own, so fewer than three must
  // stop here.
  if (out.size() < 3) lacking(QStringLiteral("three received batches of the tracked item"));
  return out;
}

// An other-in receipt of part of two batches: what it brought in had gone
// out of the purchase receipt's lines before, so each batch's receipts still
// add up to its stock.
void addOtherReceipt(db::Connection& c, const std::vector<Batch>& batches, int year, const QDate& today) {
  // The number is padded to six digits, so the year 2024 gives QT2024000001. The new head's ID is
  // read back by this code below, so no other voucher in rdrecord08 may have it already.
  const QString code = QStringLiteral("QT%1%2").arg(year).arg(1, 6, 10, QLatin1Char('0'));
  const QDateTime date(today.addDays(-12), QTime(0, 0));
  accountsql::exec(
      c,
      QStringLiteral("insert into rdrecord08 (cCode, cVouchType, bRdFlag, cSource, cBusType, dDate, cWhCode, cRdCode, "
                     "cVenCode, cMaker, cHandler, dVeriDate) values (@code, N'08', 1, N'库存', N'其他入库', @date, "
                     "N'01', N'1', @ven, N'demo', N'demo', @date)"),
      {{QStringLiteral("@code"), code}, {QStringLiteral("@date"), date}, {QStringLiteral("@ven"), u(kWireVendor)}});
  const QVariant id = accountsql::scalar(c, QStringLiteral("select ID from rdrecord08 where cCode = @code"),
                                         {{QStringLiteral("@code"), code}});
  const QVariant cost = accountsql::scalar(c, QStringLiteral("select iInvNCost from Inventory where cInvCode = @item"),
                                           {{QStringLiteral("@item"), tracked()}});
  int row = 0;
  // Starts at 1 because entry 0, the oldest batch, is kept for the returnable issue.
  for (std::size_t k = 1; k < 3; ++k) {
    const Batch& b = batches[k];
    const double part = values::roundHalfAway(b.quantity.toDouble() * 0.3, 2);
    // The two batch properties are copied from the stock row by the select, so
    // addBatchProperties() must have run before. Should no stock row match, the select would
    // insert no line and raise no error; the filters are the ones trackedBatches() used, so the
    // row is there.
    accountsql::exec(
        c,
        QStringLiteral(
            "insert into rdrecords08 (ID, iRowNo, cInvCode, cBatch, iQuantity, iUnitCost, iPrice, dMadeDate, "
            "dVDate, cBVencode, cBatchProperty1, cBatchProperty2) select @id, @row, @item, @batch, @qty, "
            "@cost, @price, @made, @valid, @ven, s.cBatchProperty1, s.cBatchProperty2 from CurrentStock s "
            "where s.cInvCode = @item and s.cBatch = @batch and s.cWhCode = N'01' and s.cvmivencode = N''"),
        {{QStringLiteral("@id"), id},
         {QStringLiteral("@row"), ++row},
         {QStringLiteral("@item"), tracked()},
         {QStringLiteral("@batch"), b.batch},
         {QStringLiteral("@qty"), part},
         {QStringLiteral("@cost"), cost},
         {QStringLiteral("@price"), values::roundHalfAway(part * cost.toDouble(), 2)},
         {QStringLiteral("@made"), b.made},
         {QStringLiteral("@valid"), b.validUntil},
         {QStringLiteral("@ven"), u(kWireVendor)}});
    // Keeps the books level. For a batch of 50, 15 arrive on the new receipt and 15 are marked as
    // gone from the purchase line, which leaves 35 there and 50 in all. The quantity is set, not
    // added, so anything the line held before is replaced.
    accountsql::exec(c, QStringLiteral("update rdrecords01 set iSOutQuantity = @qty where AutoID = @line"),
                     {{QStringLiteral("@qty"), part}, {QStringLiteral("@line"), b.receiptLine}});
  }
}

// An issue of the oldest batch for an outsourcing material line (the
// tracked wire goes to the stator winder), a third of it already returned.
// The stock and the receipts stand as they are after it: each batch's
// receipts still hold as much to issue as the batch has on hand.
void addReturnableIssue(db::Connection& c, const Batch& batch, int year, const QDate& today) {
  // A line that sent some already takes the issue as part of it; else the
  // line's sent quantity grows by it.
  const auto lines = accountsql::rows(
      c,
      QStringLiteral("select top 1 m.MOMaterialsID, isnull(m.iSendQTY, 0), m.iQuantity, m.MoDetailsID from "
                     "OM_MOMaterials m inner join OM_MOMain h on h.MOID = m.MoID where m.cInvCode = @item and "
                     "m.iQuantity > 0 and isnull(h.cVerifier, N'') <> N'' and isnull(h.cCloser, N'') = N'' "
                     "order by case when isnull(m.iSendQTY, 0) > 0 then 0 else 1 end, m.MOMaterialsID"),
      {{QStringLiteral("@item"), tracked()}});
  if (lines.empty()) lacking(QStringLiteral("an open outsourcing material line of the tracked item"));
  // Both keys go onto the issue lines, so that each one leads back to its material line and its
  // order line.
  const QVariant material = lines[0][0];
  const QVariant orderLine = lines[0][3];
  const double already = lines[0][1].toDouble();
  // A quarter of the batch, but at least 0.01, so that a tiny batch does not round to an issue of
  // nothing.
  const double wanted = std::max(0.01, values::roundHalfAway(batch.quantity.toDouble() / 4, 2));
  // Caps the issue by what the material line can account for. With a batch of 40 the wish is 10: a
  // line that already sent 4 gives an issue of 4 and stays as it is, while an unsent line that
  // needs 6 gives 6, and its sent quantity is set to 6 below.
  const double issued = already > 0 ? std::min(already, wanted) : std::min(lines[0][2].toDouble(), wanted);
  if (already <= 0)
    accountsql::exec(c, QStringLiteral("update OM_MOMaterials set iSendQTY = @qty where MOMaterialsID = @id"),
                     {{QStringLiteral("@qty"), issued}, {QStringLiteral("@id"), material}});
  // Rounded to two places, so an issue of 4 has 1.33 returned.
  const double returned = values::roundHalfAway(issued / 3, 2);
  const QDateTime date(today.addDays(-7), QTime(0, 0));
  const QString code = QStringLiteral("CKR%1-0001").arg(year);
  accountsql::exec(
      c,
      QStringLiteral("insert into rdrecord11 (cCode, cVouchType, bRdFlag, cSource, cBusType, dDate, cWhCode, cDepCode, "
                     "cRdCode, cMaker, cHandler, dVeriDate) values (@code, N'11', 0, N'委外订单', N'委外发料', @date, "
                     "N'01', N'04', N'22', N'demo', N'demo', @date)"),
      {{QStringLiteral("@code"), code}, {QStringLiteral("@date"), date}});
  const QVariant id = accountsql::scalar(c, QStringLiteral("select ID from rdrecord11 where cCode = @code"),
                                         {{QStringLiteral("@code"), code}});
  // The values that the issue line and its return share. They include the receipt's code and line,
  // so both can be traced to the purchase receipt of the batch.
  const Args common{{QStringLiteral("@id"), id},
                    {QStringLiteral("@item"), tracked()},
                    {QStringLiteral("@batch"), batch.batch},
                    {QStringLiteral("@made"), batch.made},
                    {QStringLiteral("@valid"), batch.validUntil},
                    {QStringLiteral("@material"), material},
                    {QStringLiteral("@orderline"), orderLine},
                    {QStringLiteral("@rcode"), batch.receiptCode},
                    {QStringLiteral("@rline"), QString::number(batch.receiptLine)},
                    {QStringLiteral("@ven"), u(kWireVendor)}};
  // Writes one line of the voucher. A null outLine marks an original issue and leaves both
  // out-voucher columns null; a return passes the AutoID of the line it takes back, and the type
  // 11 is set along with it.
  auto line = [&](int row, double quantity, const QVariant& outLine) {
    Args args = common;
    args.push_back({QStringLiteral("@row"), row});
    args.push_back({QStringLiteral("@qty"), quantity});
    args.push_back({QStringLiteral("@outtype"), outLine.isNull() ? QVariant() : QVariant(QStringLiteral("11"))});
    args.push_back({QStringLiteral("@outline"), outLine});
    accountsql::exec(
        c,
        QStringLiteral("insert into rdrecords11 (ID, iRowNo, cInvCode, cBatch, iQuantity, dMadeDate, dVDate, iomomid, "
                       "iOMoDID, cInVouchCode, cVouchCode, cInVouchType, cBVencode, cOutVouchType, cOutVouchID) values "
                       "(@id, @row, @item, @batch, @qty, @made, @valid, @material, @orderline, @rcode, @rline, N'01', "
                       "@ven, @outtype, @outline)"),
        args);
  };
  line(1, issued, QVariant());
  // Read between the two inserts on purpose: at this point the voucher has only the issue line, so
  // the highest AutoID is that line's.
  const QVariant issueLine = accountsql::scalar(c, QStringLiteral("select max(AutoID) from rdrecords11 where ID = @id"),
                                                {{QStringLiteral("@id"), id}});
  // The return is a line of the same voucher with a negative quantity, linked to the line above.
  // An issue of 4 with 1.33 returned leaves 2.67 open to return.
  line(2, -returned, issueLine.toString());
}

// Stock of a shelf-life item in the finished-goods warehouse too, received
// there by that warehouse's purchase receipt.
void addShelfLifeElsewhere(db::Connection& c) {
  // Takes the batch that expires last, with AutoID deciding between equal dates, so the copy has
  // the longest life left.
  const auto source = accountsql::rows(
      c,
      QStringLiteral("select top 1 ItemId, cBatch, iQuantity, dMdate, dVDate, iMassDate, cMassUnit, iExpiratDateCalcu, "
                     "cExpirationdate, dExpirationdate, cBatchProperty1, cBatchProperty2 from CurrentStock where "
                     "cInvCode = @item and cWhCode = N'01' and dVDate is not null order by dVDate desc, AutoID"),
      {{QStringLiteral("@item"), u(kShelfLifeItem)}});
  const QVariant receipt =
      accountsql::scalar(c, QStringLiteral("select ID from rdrecord01 where cWhCode = N'04' order by ID"));
  // The line added below needs an existing head in warehouse 04, so a missing receipt is as much a
  // stop as missing stock.
  if (source.empty() || receipt.isNull()) lacking(QStringLiteral("shelf-life stock and a finished-goods receipt"));
  const auto& s = source[0];
  // A third of the source batch, but at least 1: 90 gives 30, and 2 gives 1 instead of 0.67. The
  // source row is not reduced, so this is extra stock, and the receipt line below accounts for it.
  const double quantity = std::max(1.0, values::roundHalfAway(s[2].toDouble() / 3, 2));
  // One list serves both inserts. Here @id is the ItemId of the stock row, which the copy shares
  // with its source, while the receipt's head is @receipt.
  Args args{{QStringLiteral("@id"), s[0]},      {QStringLiteral("@item"), u(kShelfLifeItem)},
            {QStringLiteral("@batch"), s[1]},   {QStringLiteral("@qty"), quantity},
            {QStringLiteral("@made"), s[3]},    {QStringLiteral("@valid"), s[4]},
            {QStringLiteral("@mass"), s[5]},    {QStringLiteral("@unit"), s[6]},
            {QStringLiteral("@calc"), s[7]},    {QStringLiteral("@exptext"), s[8]},
            {QStringLiteral("@expdate"), s[9]}, {QStringLiteral("@p1"), s[10]},
            {QStringLiteral("@p2"), s[11]},     {QStringLiteral("@receipt"), receipt}};
  accountsql::exec(
      c,
      QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, iQuantity, iNum, dMdate, dVDate, "
                     "iMassDate, cMassUnit, iExpiratDateCalcu, cExpirationdate, dExpirationdate, cBatchProperty1, "
                     "cBatchProperty2) values (@id, N'04', @item, @batch, @qty, 0, @made, @valid, @mass, @unit, @calc, "
                     "@exptext, @expdate, @p1, @p2)"),
      args);
  const double cost = accountsql::scalar(c, QStringLiteral("select iInvNCost from Inventory where cInvCode = @item"),
                                         {{QStringLiteral("@item"), u(kShelfLifeItem)}})
                          .toDouble();
  const int row =
      accountsql::scalar(c, QStringLiteral("select isnull(max(iRowNo), 0) + 1 from rdrecords01 where ID = @receipt"),
                         {{QStringLiteral("@receipt"), receipt}})
          .toInt();
  args.push_back({QStringLiteral("@row"), row});
  args.push_back({QStringLiteral("@cost"), cost});
  args.push_back({QStringLiteral("@price"), values::roundHalfAway(quantity * cost, 2)});
  accountsql::exec(
      c,
      QStringLiteral(
          "insert into rdrecords01 (ID, iRowNo, cInvCode, cBatch, iQuantity, iNum, iUnitCost, iPrice, "
          "dMadeDate, dVDate) values (@receipt, @row, @item, @batch, @qty, 0, @cost, @price, @made, @valid)"),
      args);
  // Gives the item the same keeper in warehouse 04 as in 01. If 01 has none, nothing is inserted.
  accountsql::exec(c,
                   QStringLiteral("insert into WhInvContrapose (cWhCode, cInvCode, cWhPersonCode) select N'04', @item, "
                                  "cWhPersonCode from WhInvContrapose where cWhCode = N'01' and cInvCode = @item"),
                   {{QStringLiteral("@item"), u(kShelfLifeItem)}});
}

// The clerk's data rights beyond his warehouses: the stock and workshop
// departments, the out types of issues and transfers with the transfer-in
// type left out, and the material vendors.
void limitTheClerk(db::Connection& c) {
  // The values are codes, and they have to fit the vouchers written above: 22 is the out type of
  // the returnable issue, and V002 is the tracked item's vendor.
  const struct {
    const char* kind;
    std::vector<const char*> values;
  } rights[] = {{"department", {"03", "0201", "0202", "0203"}},
                {"rd_style", {"21", "22", "23"}},
                {"vendor", {"V001", "V002", "V003", "V004", "V005"}}};
  for (const auto& r : rights) {
    const QString kind = u(r.kind);
    accountrights::setDataRightControl(c, kind, true);
    for (const char* value : r.values) {
      QString key = u(value);
      // The key was loaded with the vendor's code, which serves as the search value here and is
      // then replaced by the id found.
      if (kind == QLatin1String("vendor"))  // vendors are granted by id
        key = accountsql::scalar(c, QStringLiteral("select iId from Vendor where cVenCode = @code"),
                                 {{QStringLiteral("@code"), key}})
                  .toString();
      accountrights::grantDataRight(c, QStringLiteral("clerk"), kind, key, QStringLiteral("W"));
    }
  }
}

}  // namespace

void addDemoReferences(db::Connection& account, const QDate& today) {
  accountsql::inTransaction(account, [&] {
    // The year only goes into the voucher codes; the voucher dates are counted back from today.
    // The highest year of an empty table is null, which is what the check below catches.
    const QVariant year = accountsql::scalar(account, QStringLiteral("select max(iYear) from KoSystem..Ua_Period"));
    if (year.isNull()) lacking(QStringLiteral("an accounting period"));
    // Comes first because the other-in receipt, the shelf-life copy and the update of the purchase
    // lines all read these properties from the stock.
    addBatchProperties(account);
    accountsql::exec(account, QStringLiteral("update rdrecords01 set cBVencode = @ven where cInvCode = @item"),
                     {{QStringLiteral("@ven"), u(kWireVendor)}, {QStringLiteral("@item"), tracked()}});
    const std::vector<Batch> batches = trackedBatches(account);
    // The purchase receipt's lines carry the batches' properties too.
    for (const Batch& b : batches)
      accountsql::exec(
          account,
          QStringLiteral("update rdrecords01 set cBatchProperty1 = (select max(s.cBatchProperty1) from CurrentStock s "
                         "where s.cInvCode = @item and s.cBatch = @batch), cBatchProperty2 = (select "
                         "max(s.cBatchProperty2) from CurrentStock s where s.cInvCode = @item and s.cBatch = @batch) "
                         "where AutoID = @line"),
          {{QStringLiteral("@item"), tracked()},
           {QStringLiteral("@batch"), b.batch},
           {QStringLiteral("@line"), b.receiptLine}});
    addOtherReceipt(account, batches, year.toInt(), today);
    addReturnableIssue(account, batches.front(), year.toInt(), today);
    addShelfLifeElsewhere(account);
    // The condition on bfree1 limits this to an item that uses its first free item; otherwise the
    // update changes nothing and does not fail.
    accountsql::exec(account,
                     QStringLiteral("update Inventory set BConfigFree1 = 1 where cInvCode = @item and bfree1 = 1"),
                     {{QStringLiteral("@item"), u(kConfiguredComponent)}});
    limitTheClerk(account);
  });
}

}  // namespace issuedesk
