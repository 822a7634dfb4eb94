/*
 * Writes a small, consistent set of serial-number data for the demo account. It first adds the
 * user-defined items, then looks up two existing production order lines of the fan and two board
 * batches, on which the rest hangs. From these it writes a material-out voucher with one return, a
 * product-in voucher of new fans, and finally some fans that are already archived. Each head or
 * line is inserted before what refers to it, because its database key is read back and passed on.
 * Serial numbers come from separate number ranges so that the groups do not collide.
 */
#include "serialbook/demo/demo_serial_archive.h"

#include "common/demo/demo_sql.h"
#include "common/sql/statements.h"
#include "platform/sys/system.h"

#include <QDateTime>

#include <vector>

namespace serialbook {

namespace {

using demo::lacking;
using demo::Statement;

// The remote-control floor fan is kept by serial; of its bill, the remote
// control is kept by serial and the control board by batch.
const QString kSerialProduct = QStringLiteral("FG005");
const QString kSerialPart = QStringLiteral("PT017");
const QString kBatchPart = QStringLiteral("SA009");
const QString kProductWarehouse = QStringLiteral("04");
const QString kPartsWarehouse = QStringLiteral("02");

// An order line of the fan with its remote-control and board material lines.
struct FanOrderLine {
  // Filled from the order query in its column order: the order line's MoDId, then the AllocateId
  // of the remote-control material and that of the board.
  QVariant orderLine;
  QVariant remoteLine;
  QVariant boardLine;
};

// The number is padded to three digits: code FG005, month 2503 and n 1 give FG005-2503001.
QString serialText(const QString& code, const QString& month, int n) {
  return QStringLiteral("%1-%2%3").arg(code, month).arg(n, 3, 10, QLatin1Char('0'));
}

// One serial's standing: in stock in `warehouse` (state 1) or gone out (2).
void addSerialState(db::Connection& c, const QString& code, const QString& serial, const QString& warehouse, int state,
                    const QDateTime& date) {
  accountsql::exec(c,
                   QStringLiteral("insert into ST_SNState (cinvcode, cinvsn, cwhcode, isnstate, dlastdate) "
                                  "values (@code, @serial, @wh, @state, @date)"),
                   {{QStringLiteral("@code"), code},
                    {QStringLiteral("@serial"), serial},
                    {QStringLiteral("@wh"), warehouse},
                    {QStringLiteral("@state"), state},
                    {QStringLiteral("@date"), date}});
}

// Inserts the head of a stock record and returns its ID. The voucher type is the last two
// characters of the table name, so rdrecord11 gives "11"; a table whose name ends otherwise would
// get a wrong type. The date serves as both voucher date and verification date.
QVariant addHead(db::Connection& c, const QString& table, const QString& code, const QString& source,
                 const QString& business, const QString& warehouse, const QDateTime& date, int receipt) {
  accountsql::exec(
      c,
      QStringLiteral("insert into %1 (cCode, cVouchType, bRdFlag, cSource, cBusType, dDate, cWhCode, cDepCode, "
                     "cMaker, cHandler, dVeriDate) values (@code, @type, @in, @source, @bus, @date, @wh, N'04', "
                     "N'demo', N'demo', @date)")
          .arg(table),
      {{QStringLiteral("@code"), code},
       {QStringLiteral("@type"), table.right(2)},
       {QStringLiteral("@in"), receipt},
       {QStringLiteral("@source"), source},
       {QStringLiteral("@bus"), business},
       {QStringLiteral("@date"), date},
       {QStringLiteral("@wh"), warehouse}});
  // The ID is found again by the voucher code, which must therefore be unique in the table.
  return accountsql::scalar(c, QStringLiteral("select ID from %1 where cCode = @code").arg(table),
                            {{QStringLiteral("@code"), code}});
}

// A line of a stock record; its AutoID.
QVariant addLine(db::Connection& c, const QString& table, const QVariant& head, int row, const QString& item,
                 const QString& batch, double quantity, const QVariant& orderLink, bool related) {
  // An empty batch is stored as Null, and a negative quantity makes a return line. The related
  // flag must fit orderLink: false for an order line or an issued material, true when a product-in
  // line names a material line.
  accountsql::exec(c,
                   QStringLiteral("insert into %1 (ID, iRowNo, cInvCode, cBatch, iQuantity, iNum, impoids, bRelated) "
                                  "values (@id, @row, @item, @batch, @qty, 0, @link, @related)")
                       .arg(table),
                   {{QStringLiteral("@id"), head},
                    {QStringLiteral("@row"), row},
                    {QStringLiteral("@item"), item},
                    {QStringLiteral("@batch"), batch.isEmpty() ? QVariant() : QVariant(batch)},
                    {QStringLiteral("@qty"), quantity},
                    {QStringLiteral("@link"), orderLink},
                    {QStringLiteral("@related"), related ? 1 : 0}});
  // The highest AutoID under the head is taken as the new line's, so this has to run before
  // another line is added to that head.
  return accountsql::scalar(c, QStringLiteral("select max(AutoID) from %1 where ID = @id").arg(table),
                            {{QStringLiteral("@id"), head}});
}

void addLineSerial(db::Connection& c, const QString& table, const QVariant& line, const QString& item,
                   const QString& serial, const QString& warehouse) {
  accountsql::exec(
      c,
      QStringLiteral("insert into %1 (iVouchsID, cinvcode, cinvsn, cwhcode) values (@line, @item, @serial, @wh)")
          .arg(table),
      {{QStringLiteral("@line"), line},
       {QStringLiteral("@item"), item},
       {QStringLiteral("@serial"), serial},
       {QStringLiteral("@wh"), warehouse}});
}

// Fans already archived with the serial of their remote control and the
// batch of their board; they have gone out to customers.
void writeArchivedFans(db::Connection& c, const QString& month, const QString& board, const QDateTime& date) {
  Statement product =
      Statement::insert(c, QStringLiteral("ST_SNArchives_Products"),
                        {QStringLiteral("cinvcode"), QStringLiteral("iusequantity"), QStringLiteral("ifatherid"),
                         QStringLiteral("autoid2"), QStringLiteral("binvbatch"), QStringLiteral("binvsn")});
  // The new row's autoid is looked up by the GUID that addRow has just written to autoid2.
  Statement idOf(c, QStringLiteral("select autoid from ST_SNArchives_Products where autoid2 = @key"),
                 {QStringLiteral("@key")});
  Statement detail = Statement::insert(
      c, QStringLiteral("ST_SNArchives_SNDetails"),
      {QStringLiteral("iFatherSNID"), QStringLiteral("iChildID"), QStringLiteral("iFatherID"),
       QStringLiteral("cInvCode"), QStringLiteral("cInvSN"), QStringLiteral("cbatch"), QStringLiteral("iqty")});
  // Adds a product or component row and returns its autoid; father is 0 for a product and the
  // product's autoid for a component.
  auto addRow = [&](const QString& code, double qty, int father, int batch, int serial) {
    const QString key = sys::newGuidText();
    product.run({code, qty, father, key, batch, serial});
    return idOf.scalar({key}).toInt();
  };
  // Remote controls are numbered from 901 here, so fan 001 holds remote 901 and fan 003 holds 903,
  // clear of the issued 001 to 005 and the shelf's 101 to 103.
  for (int n = 1; n <= 3; ++n) {
    const QString fan = serialText(kSerialProduct, month, n);
    const QString remote = serialText(kSerialPart, month, 900 + n);
    const int head = addRow(kSerialProduct, 1, 0, 0, 1);
    // The detail names its own row as iChildID and the product row as iFatherID; for the fan
    // itself both are head.
    detail.run({0, head, head, kSerialProduct, fan, QVariant(), 1});
    const int remoteLine = addRow(kSerialPart, 1, head, 0, 1);
    detail.run({0, remoteLine, head, kSerialPart, remote, QVariant(), 1});
    const int boardLine = addRow(kBatchPart, 1, head, 1, 0);
    // The board is kept by batch, so its detail has a Null serial and the batch filled, the
    // reverse of the two rows above.
    detail.run({0, boardLine, head, kBatchPart, QVariant(), board, 1});
    addSerialState(c, kSerialProduct, fan, kProductWarehouse, 2, date);
    addSerialState(c, kSerialPart, remote, kPartsWarehouse, 2, date);
  }
}

// The archive's user-defined items, kept with each product serial and each
// component serial: a warranty grade from its own list, an inspection number
// of exactly eight characters, warranty months as a whole number, and the
// assembling department among the departments.
void addArchiveItems(db::Connection& c) {
  struct Item {
    int id;
    const char* column;
    const char* name;
    const char* type;
    int length;
    bool fixed;
    bool listOnly;
    int source;
    const char* rule;
  };
  const Item items[] = {{301, "csndefine1", "质保等级", "", 0, false, true, 1, ""},
                        {302, "csndefine2", "出厂检验号", "", 8, true, false, 0, ""},
                        {303, "csndefine3", "保修月数", "3", 10, false, false, 0, ""},
                        {304, "csndefine4", "装配部门", "", 0, false, true, 2, "Department,cDepCode"}};
  // The item's label is numbered from its id, 301 giving 1 and 304 giving 4, so the ids have to
  // run on from 301.
  for (const Item& item : items)
    accountsql::exec(
        c,
        QStringLiteral("insert into UserDef (cID, cClass, cItem, cItemName, cdicdbname, barchive, ctype, ilength, "
                       "bfixedlength, ndatasource, sdatarule) values (@id, N'序列号档案', @item, @name, @column, "
                       "@list, @type, @length, @fixed, @source, @rule)"),
        {{QStringLiteral("@id"), item.id},
         {QStringLiteral("@item"), QStringLiteral("自定义项%1").arg(item.id - 300)},
         {QStringLiteral("@name"), QString::fromUtf8(item.name)},
         {QStringLiteral("@column"), QString::fromUtf8(item.column)},
         {QStringLiteral("@list"), item.listOnly ? 1 : 0},
         {QStringLiteral("@type"), QString::fromUtf8(item.type)},
         {QStringLiteral("@length"), item.length},
         {QStringLiteral("@fixed"), item.fixed ? 1 : 0},
         {QStringLiteral("@source"), item.source},
         {QStringLiteral("@rule"), QString::fromUtf8(item.rule)}});
  // These values belong to the warranty grade through the fixed id 301 in the insert, which must
  // stay equal to that item's id above.
  const std::pair<const char*, const char*> grades[] = {{"A", "一级"}, {"B", "二级"}, {"C", "三级"}};
  for (const auto& [value, alias] : grades)
    accountsql::exec(
        c, QStringLiteral("insert into UserDefine (cId, cValue, cAlias) values (301, @value, @alias)"),
        {{QStringLiteral("@value"), QString::fromUtf8(value)}, {QStringLiteral("@alias"), QString::fromUtf8(alias)}});
}

}  // namespace

void writeSerialArchiveDemo(db::Connection& c, const QDate& today) {
  addArchiveItems(c);
  const auto lines =
      accountsql::rows(c,
                       QStringLiteral("select top 2 d.MoDId, r.AllocateId, b.AllocateId from mom_orderdetail d "
                                      "inner join mom_moallocate r on r.MoDId = d.MoDId and r.InvCode = @remote "
                                      "inner join mom_moallocate b on b.MoDId = d.MoDId and b.InvCode = @board "
                                      "where d.InvCode = @fan order by d.MoDId"),
                       {{QStringLiteral("@remote"), kSerialPart},
                        {QStringLiteral("@board"), kBatchPart},
                        {QStringLiteral("@fan"), kSerialProduct}});
  // Both lines are needed, since the return line and the second product-in line read orders[1].
  if (lines.size() < 2) lacking(QStringLiteral("two production order lines of FG005 with PT017 and SA009 materials"));
  std::vector<FanOrderLine> orders;
  for (const auto& r : lines) orders.push_back({r[0], r[1], r[2]});
  // Each board line below issues 2 pieces, hence the demand for at least 2 in stock.
  const auto boards = accountsql::rows(
      c,
      QStringLiteral("select top 2 cBatch from CurrentStock where cInvCode = @board and cBatch <> N'' and "
                     "iQuantity >= 2 order by cBatch"),
      {{QStringLiteral("@board"), kBatchPart}});
  if (boards.size() < 2) lacking(QStringLiteral("two batches of SA009 in stock"));

  // Serials and vouchers are numbered by the month the demo is made in.
  const QString month = today.toString(QStringLiteral("yyMM"));
  // Materials leave six days before today and the fans come in three days before it, so issue
  // precedes receipt.
  const QDateTime issued(today.addDays(-6), QTime(0, 0));
  const QDateTime finished(today.addDays(-3), QTime(0, 0));

  // The materials of both order lines: remote controls by serial, boards by
  // batch; one remote control came back on a return line.
  const QVariant out = addHead(c, QStringLiteral("rdrecord11"), QStringLiteral("SNC%1-0001").arg(month),
                               QStringLiteral("生产订单"), QStringLiteral("领料"), kPartsWarehouse, issued, 0);
  // Both counters run on across the two orders: the voucher's rows become 1 to 4 with the return
  // as 5, and the remote serials 001 to 005.
  int row = 0;
  int remoteNumber = 0;
  for (size_t o = 0; o < orders.size(); ++o) {
    // The first order gets 2 remote controls (001, 002) and the second 3 (003 to 005). With one
    // returned, each order keeps 2, matching its 2 boards and the 2 fans made on it below.
    const int count = o == 0 ? 2 : 3;
    const QVariant remotes = addLine(c, QStringLiteral("rdrecords11"), out, ++row, kSerialPart, QString(), count,
                                     orders[o].remoteLine, false);
    for (int k = 0; k < count; ++k) {
      const QString serial = serialText(kSerialPart, month, ++remoteNumber);
      addLineSerial(c, QStringLiteral("st_sndetail_maout"), remotes, kSerialPart, serial, kPartsWarehouse);
      addSerialState(c, kSerialPart, serial, kPartsWarehouse, 2, issued);
    }
    addLine(c, QStringLiteral("rdrecords11"), out, ++row, kBatchPart, boards[o][0].toString(), 2, orders[o].boardLine,
            false);
  }
  // The last remote control issued went back to the store.
  const QString returned = serialText(kSerialPart, month, remoteNumber);
  // The return is a line of quantity -1 on the same voucher. It names the second order's material
  // line because serial 005 was issued there, leaving that line at 3 - 1 = 2.
  const QVariant back =
      addLine(c, QStringLiteral("rdrecords11"), out, ++row, kSerialPart, QString(), -1, orders[1].remoteLine, false);
  addLineSerial(c, QStringLiteral("st_sndetail_maout"), back, kSerialPart, returned, kPartsWarehouse);
  // The loop has already written a state row for this serial, so it is updated to in stock rather
  // than inserted a second time.
  accountsql::exec(
      c,
      QStringLiteral(
          "update ST_SNState set isnstate = 1, dlastdate = @date where cinvcode = @item and cinvsn = @serial"),
      {{QStringLiteral("@date"), finished},
       {QStringLiteral("@item"), kSerialPart},
       {QStringLiteral("@serial"), returned}});
  // Remote controls still on the shelf.
  for (int n = 1; n <= 3; ++n)
    addSerialState(c, kSerialPart, serialText(kSerialPart, month, 100 + n), kPartsWarehouse, 1, issued);

  // The fans made on them: the first order line's product-in line names the
  // order line, the second's names a material line of its order.
  const QVariant in = addHead(c, QStringLiteral("rdrecord10"), QStringLiteral("SNR%1-0001").arg(month),
                              QStringLiteral("生产订单"), QStringLiteral("成品入库"), kProductWarehouse, finished, 1);
  // New fans are numbered 101 to 104, clear of the archived 001 to 003.
  int fanNumber = 100;
  for (size_t o = 0; o < orders.size(); ++o) {
    // The link and the flag change together: the first line stores the order line's key with
    // bRelated 0, the second a material line's key with bRelated 1.
    const bool related = o == 1;
    const QVariant fans = addLine(c, QStringLiteral("rdrecords10"), in, int(o) + 1, kSerialProduct, QString(), 2,
                                  related ? orders[o].remoteLine : orders[o].orderLine, related);
    // One serial for each piece, so this count must stay equal to the line's quantity of 2.
    for (int k = 0; k < 2; ++k) {
      const QString serial = serialText(kSerialProduct, month, ++fanNumber);
      addLineSerial(c, QStringLiteral("st_sndetail_proin"), fans, kSerialProduct, serial, kProductWarehouse);
      addSerialState(c, kSerialProduct, serial, kProductWarehouse, 1, finished);
    }
  }

  // The archived fans share the first board batch and get archive rows and serial states, but no
  // voucher lines.
  writeArchivedFans(c, month, boards[0][0].toString(), issued);
}

}  // namespace serialbook
