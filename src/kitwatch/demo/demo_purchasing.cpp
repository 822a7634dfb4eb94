/*
 * Writes demo data for purchasing and shortages, mostly by copying existing rows and changing a
 * few columns. copyPurchasingDemoRow is the base: it reads a table's columns from the account, so
 * a copy keeps values this code never names. addDemoBomLine and addDemoItemCopy build on it for
 * BOM lines and items. New ids are mostly max + 1, read just before the insert, which holds only
 * while nobody else writes to the account. addDemoPurchasing also makes sure that the option row
 * exists which setDemoMultiFactory later updates.
 */
#include "kitwatch/demo/demo_purchasing.h"

#include "common/sql/statements.h"
#include "hostapi/demo_builder.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace kitwatch {

namespace demo = hostapi::demo;
namespace sql = accountsql;

namespace {

// The columns of `table` as the account has them: the account's own names,
// never outside input.
QStringList purchasingDemoColumns(db::Connection& account, const QString& table) {
  QStringList out;
  // The condition is never true, so no rows come back, yet the recordset still has its field list,
  // which is all that is needed here.
  db::Recordset none = db::openText(account, QStringLiteral("select * from %1 where 1 = 0").arg(table));
  for (int i = 0; i < none.Fields().Count(); ++i) out << none.Fields(i).Name();
  if (out.isEmpty()) demo::lacking(QStringLiteral("the table %1").arg(table));
  return out;
}

// The rows of `table` whose `key` is `from` copied, with the columns of
// `set` given by parameters instead.
void copyPurchasingDemoRow(db::Connection& account, const QString& table, const QString& key, const QString& from,
                           const sql::Args& set) {
  // Builds two parallel lists, the columns to write and what to select for each, so they must stay
  // the same length and order. For a table with the columns cInvCode and cWhCode and a set holding
  // @cInvCode, the statement inserts into [cInvCode],[cWhCode] and selects @cInvCode,[cWhCode].
  QStringList names, values;
  // All columns of the table are written, so a caller has to give a new value for each one that
  // must be unique, or the copy clashes with its model.
  for (const QString& column : purchasingDemoColumns(account, table)) {
    // The brackets let a column whose name is a reserved word pass in the statement.
    names << QLatin1Char('[') + column + QLatin1Char(']');
    const QString marker = QLatin1Char('@') + column;
    bool given = false;
    // Names are compared without regard to case, so @iId also meets a column spelled iID. An entry
    // of set that matches no column is not written, and nothing here reports it.
    for (const auto& a : set) given = given || a.name.compare(marker, Qt::CaseInsensitive) == 0;
    values << (given ? marker : names.back());
  }
  sql::Args args = set;
  args.push_back({QStringLiteral("@copyFrom"), from});
  // Every row that matches the key is copied, not just one; an item kept in two warehouses gets
  // two WhInvContrapose rows. No match at all is an error, so callers must check first where a
  // missing row is acceptable. Table and key become part of the SQL text and must be fixed names
  // from the code, while the key's value goes in as a parameter.
  if (sql::exec(account,
                QStringLiteral("insert into %1 (%2) select %3 from %1 where %4 = @copyFrom")
                    .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), key),
                args) < 1)
    demo::lacking(QStringLiteral("%1 %2").arg(table, from));
}

// Adds to BOM `bom` a copy of the component line `line` for part `part`,
// with `lineSet` for the other columns that differ.
void addDemoBomLine(db::Connection& account, const QVariant& bom, const QVariant& line, const QVariant& part,
                    sql::Args lineSet) {
  // Read anew on each call, so that several lines added in a loop get different ids.
  const QVariant id = sql::scalar(account, QStringLiteral("select max(OpComponentId) + 1 from bom_opcomponent"));
  const QVariant option = sql::scalar(account, QStringLiteral("select max(OptionsId) + 1 from bom_opcomponentopt"));
  // Numbering goes on in steps of 10 within the BOM: after 10 and 20 comes 30. A BOM without lines
  // yet, like the export packing's, starts at 10 thanks to isnull.
  const QVariant seq = sql::scalar(
      account, QStringLiteral("select isnull(max(SortSeq), 0) + 10 from bom_opcomponent where BomId = @bom"),
      {{QStringLiteral("@bom"), bom}});
  // The options row is copied first, under its own id, so that the new line does not share its
  // options with the line it was copied from.
  copyPurchasingDemoRow(
      account, QStringLiteral("bom_opcomponentopt"), QStringLiteral("OptionsId"),
      sql::scalar(account, QStringLiteral("select OptionsId from bom_opcomponent where OpComponentId = @id"),
                  {{QStringLiteral("@id"), line}})
          .toString(),
      {{QStringLiteral("@OptionsId"), option}});
  // These five come on top of what the caller gave. lineSet must not name them already, or the
  // same parameter would be passed twice.
  lineSet.push_back({QStringLiteral("@OpComponentId"), id});
  lineSet.push_back({QStringLiteral("@BomId"), bom});
  lineSet.push_back({QStringLiteral("@SortSeq"), seq});
  lineSet.push_back({QStringLiteral("@ComponentId"), part});
  lineSet.push_back({QStringLiteral("@OptionsId"), option});
  copyPurchasingDemoRow(account, QStringLiteral("bom_opcomponent"), QStringLiteral("OpComponentId"), line.toString(),
                        lineSet);
}

// A new item `code` copied from `model` (with `set` for the columns that
// differ), kept where its model is kept, with a part of its own; returns
// the part.
QVariant addDemoItemCopy(db::Connection& account, const QString& model, const QString& code, sql::Args set) {
  // set is a copy, so the two entries added here do not reach the caller's list.
  set.push_back({QStringLiteral("@cInvCode"), code});
  set.push_back({QStringLiteral("@iId"), sql::scalar(account, QStringLiteral("select max(iId) + 1 from Inventory"))});
  copyPurchasingDemoRow(account, QStringLiteral("Inventory"), QStringLiteral("cInvCode"), model, set);
  // Not every item needs a row here, and copying a missing one would be reported as an error,
  // hence the count first.
  if (sql::scalar(account, QStringLiteral("select count(*) from inventory_sub where cInvSubCode = @code"),
                  {{QStringLiteral("@code"), model}})
          .toInt() > 0)
    copyPurchasingDemoRow(account, QStringLiteral("inventory_sub"), QStringLiteral("cInvSubCode"), model,
                          {{QStringLiteral("@cInvSubCode"), code}});
  // Unlike inventory_sub this is required: a model without any warehouse row stops the copy.
  copyPurchasingDemoRow(account, QStringLiteral("WhInvContrapose"), QStringLiteral("cInvCode"), model,
                        {{QStringLiteral("@cInvCode"), code}});
  const QVariant part = sql::scalar(account, QStringLiteral("select max(PartId) + 1 from bas_part"));
  // The part is inserted new and not copied, so everything but PartId and InvCode takes the
  // table's default, and free items of the model's part are not carried over.
  sql::exec(account, QStringLiteral("insert into bas_part (PartId, InvCode) values (@part, @code)"),
            {{QStringLiteral("@part"), part}, {QStringLiteral("@code"), code}});
  return part;
}

// The component lines of `model` on the BOMs of `product`: BOM and line.
auto demoBomLinesOf(db::Connection& account, const QString& model, const QString& product) {
  // One row for each matching component line, lowest BomId first, so back() gives the line on the
  // highest BomId.
  const auto lines = sql::rows(
      account,
      QStringLiteral("select c.BomId, c.OpComponentId from bom_opcomponent c inner join bas_part p on p.PartId = "
                     "c.ComponentId inner join bom_parent bp on bp.BomId = c.BomId inner join bas_part f on "
                     "f.PartId = bp.ParentId where p.InvCode = @model and f.InvCode = @product order by c.BomId"),
      {{QStringLiteral("@model"), model}, {QStringLiteral("@product"), product}});
  // Callers use the result without checking it, and back() on an empty list would be undefined.
  if (lines.empty()) demo::lacking(QStringLiteral("a BOM of %1 with %2").arg(product, model));
  return lines;
}

}  // namespace

void addDemoPurchasing(db::Connection& account) {
  sql::inTransaction(account, [&] {
    using demo::u;
    // The label is a copy of the floor fan's PE packing part, without its
    // purchase unit, one a fan.
    const QVariant label = addDemoItemCopy(
        account, QStringLiteral("PT030"), QStringLiteral("PT043"),
        {{QStringLiteral("@cInvName"), u("落地扇铭牌标签")}, {QStringLiteral("@cPUComUnitCode"), QVariant()}});
    // The list is read in full before the first insert. Each BOM of FG001 that holds the packing
    // part gets a label line, and the empty set leaves the quantities as they are on the packing
    // line.
    for (const auto& line : demoBomLinesOf(account, QStringLiteral("PT030"), QStringLiteral("FG001")))
      addDemoBomLine(account, line[0], line[1], label, {});

    // The factories: the motor workshop's line-side warehouse is the motor
    // plant's, every other warehouse the main plant's.
    sql::exec(account, QStringLiteral(
                           "update Warehouse set cfactorycode = case when cWhCode = N'06' then N'02' else N'01' end"));
    // Added only if missing, so a value the account already has is kept. The new cID is the
    // highest one within AA plus 1.
    if (sql::scalar(account,
                    QStringLiteral(
                        "select count(*) from AccInformation where cSysID = N'AA' and cName = N'MultiFactoryEnabled'"))
            .toInt() == 0)
      sql::exec(account, QStringLiteral("insert into AccInformation (cSysID, cID, cName, cValue) select N'AA', "
                                        "isnull(max(cID), 0) + 1, N'MultiFactoryEnabled', N'false' from AccInformation "
                                        "where cSysID = N'AA'"));
  });
}

// Works from the bottom up, since each step needs ids from the one before: the crate and its
// stock, the packing item, its BOM with the crate, the sales order for the packing, and last a
// production order that stands apart from these.
void addDemoShortageOrders(db::Connection& account, const QDate& today) {
  sql::inTransaction(account, [&] {
    using demo::u;
    // The industrial fan's export packing is sold with the fans that go
    // abroad and packed from an export crate; the packing itself is kept
    // under no reservation policy, so the sales reservation lists leave it
    // out. The crate is bought for the sales-order line it goes with
    // (tracked by line), and some are free in the parts warehouse, received
    // there at its cost.
    const QVariant crate = addDemoItemCopy(account, QStringLiteral("PT003"), QString::fromLatin1(kDemoCrateItem),
                                           {{QStringLiteral("@cInvName"), u("24寸工业扇出口木箱")},
                                            {QStringLiteral("@cInvStd"), u("780×780×420 免熏蒸")}});
    // addDemoItemCopy passes over a model without an inventory_sub row, so this count is what
    // tells that the crate has no row to set the tracking on.
    if (sql::exec(account, QStringLiteral("update inventory_sub set iRequireTrackStyle = 2 where cInvSubCode = @code"),
                  {{QStringLiteral("@code"), QString::fromLatin1(kDemoCrateItem)}}) != 1)
      demo::lacking(QStringLiteral("the stock details of %1").arg(QString::fromLatin1(kDemoCrateItem)));
    const QString parts = QStringLiteral("02");
    // The stock row and the receipt line below take the same constant, so the quantity on hand
    // agrees with what was received. Stock written with a different quantity would have no receipt
    // to explain it.
    sql::exec(account,
              QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity, iNum) "
                             "values (@part, @wh, @code, 0, N'', @qty, 0)"),
              {{QStringLiteral("@part"), crate},
               {QStringLiteral("@wh"), parts},
               {QStringLiteral("@code"), QString::fromLatin1(kDemoCrateItem)},
               {QStringLiteral("@qty"), kDemoCrateFreeStock}});
    const QString receipt = QStringLiteral("QTPU%1001").arg(today.year());
    const QDateTime received(today.addDays(-10), QTime(0, 0));
    // The id of the head is not given here; the line below finds it by the receipt code, which
    // therefore has to be unique.
    sql::exec(
        account,
        QStringLiteral(
            "insert into rdrecord08 (cCode, cVouchType, bRdFlag, cSource, cBusType, dDate, cWhCode, cRdCode, "
            "cMaker, cHandler, dVeriDate) values (@code, N'08', 1, N'库存', N'其他入库', @date, @wh, N'1', "
            "N'demo', N'demo', @date)"),
        {{QStringLiteral("@code"), receipt}, {QStringLiteral("@date"), received}, {QStringLiteral("@wh"), parts}});
    // The cross join yields a single row because each side is narrowed to one code. The cost is
    // the one the crate took over from its model PT003, and the amount is rounded to two places: 3
    // pieces at 1.234 give 3.70.
    sql::exec(
        account,
        QStringLiteral("insert into rdrecords08 (ID, iRowNo, cInvCode, iQuantity, iUnitCost, iPrice) select h.ID, 1, "
                       "i.cInvCode, @qty, i.iInvNCost, round(@qty * i.iInvNCost, 2) from rdrecord08 h cross join "
                       "Inventory i where h.cCode = @code and i.cInvCode = @item"),
        {{QStringLiteral("@qty"), kDemoCrateFreeStock},
         {QStringLiteral("@code"), receipt},
         {QStringLiteral("@item"), QString::fromLatin1(kDemoCrateItem)}});
    const QString fan = QStringLiteral("FG004");
    const QString exportPacking = QString::fromLatin1(kDemoExportPacking);
    const QVariant exportPart = addDemoItemCopy(account, fan, exportPacking,
                                                {{QStringLiteral("@cInvName"), u("24寸工业扇出口包装")},
                                                 {QStringLiteral("@cInvStd"), u("FI-60 木箱 护角 防潮膜")},
                                                 {QStringLiteral("@cSRPolicy"), QVariant()},
                                                 {QStringLiteral("@bspecialorder"), false}});
    // Its standard BOM, valid as long as the fan's is: one crate, from the
    // blade's line of the fan's BOM.
    const auto fanLines = demoBomLinesOf(account, QStringLiteral("PT003"), fan);
    // The BOM and the blade's line are both taken from the last entry, so head and line come from
    // the same version of the fan's BOM.
    const QVariant fanBom = fanLines.back()[0];
    const QVariant exportBom = sql::scalar(account, QStringLiteral("select max(BomId) + 1 from bom_bom"));
    // Only the id changes, so the type and the version dates come along from the fan's BOM.
    copyPurchasingDemoRow(account, QStringLiteral("bom_bom"), QStringLiteral("BomId"), fanBom.toString(),
                          {{QStringLiteral("@BomId"), exportBom}});
    // bom_parent ties the BOM to the product it makes. Without the new ParentId the copied BOM
    // would count as one more BOM of the fan.
    copyPurchasingDemoRow(account, QStringLiteral("bom_parent"), QStringLiteral("BomId"), fanBom.toString(),
                          {{QStringLiteral("@BomId"), exportBom},
                           {QStringLiteral("@ParentId"), exportPart},
                           {QStringLiteral("@ParentScrap"), 0}});
    // 1 over 1 with no scrap means exactly one crate for each packing, whatever the blade's own
    // quantity was.
    addDemoBomLine(
        account, exportBom, fanLines.back()[1], crate,
        {{QStringLiteral("@BaseQtyN"), 1}, {QStringLiteral("@BaseQtyD"), 1}, {QStringLiteral("@CompScrap"), 0}});

    // A verified sales order of export packings, like the fan's orders, the
    // last of the account's orders and due after all of them.
    const auto model =
        sql::rows(account, QStringLiteral("select min(m.ID) from SO_SOMain m inner join SO_SODetails d on "
                                          "d.ID = m.ID where d.cInvCode = N'FG004' and isnull(m.cVerifier, N'') "
                                          "<> N'' and isnull(m.cCloser, N'') = N'' and isnull(d.cSCloser, N'') = N''"));
    // min gives one row even when no order matches, with null in it, so the empty check alone
    // would not catch that case.
    if (model.empty() || model[0][0].isNull()) demo::lacking(QStringLiteral("an open sales order of FG004"));
    const QVariant orderId = sql::scalar(account, QStringLiteral("select max(ID) + 1 from SO_SOMain"));
    // The model was chosen as verified and not closed, and the copied head takes that over. The
    // highest id together with the latest dDate puts it last whether orders are sorted by id or by
    // date.
    copyPurchasingDemoRow(
        account, QStringLiteral("SO_SOMain"), QStringLiteral("ID"), model[0][0].toString(),
        {{QStringLiteral("@ID"), orderId},
         {QStringLiteral("@cSOCode"), QString::fromLatin1(kDemoShortageSalesOrder)},
         {QStringLiteral("@dDate"), sql::scalar(account, QStringLiteral("select max(dDate) from SO_SOMain"))}});
    // The aggregate has no group by, so the select returns exactly one row. If the latest line of
    // the account is due on 20 June, this one is due on 21 June.
    sql::exec(
        account,
        QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, dPreDate, "
                       "idemandtype) select @id, @code, 1, @fan, @qty, 0, dateadd(day, 1, max(d.dPreDate)), 1 from "
                       "SO_SODetails d"),
        {{QStringLiteral("@id"), orderId},
         {QStringLiteral("@fan"), exportPacking},
         {QStringLiteral("@code"), QString::fromLatin1(kDemoShortageSalesOrder)},
         {QStringLiteral("@qty"), kDemoShortageSalesQuantity}});

    // A released production order of wall fans on their standard BOM, its
    // material lines from that BOM and nothing issued yet.
    const QString product = QStringLiteral("FG003");
    // The dates run in step: created two days before today, audited the day before, started today
    // and due in ten days.
    const QDate start = today;
    const QVariant bom = sql::scalar(
        account,
        QStringLiteral("select max(b.BomId) from bom_bom b inner join bom_parent p on p.BomId = b.BomId inner join "
                       "bas_part f on f.PartId = p.ParentId where f.InvCode = @product and b.bomtype = 1 and "
                       "b.VersionEffDate <= @day and b.VersionEndDate > @day"),
        {{QStringLiteral("@product"), product}, {QStringLiteral("@day"), start}});
    // max returns null when no version is in force today. Without this stop the order would get no
    // BOM, and its material lines below would come out empty.
    if (bom.isNull()) demo::lacking(QStringLiteral("a standard BOM of %1").arg(product));
    sql::exec(account,
              QStringLiteral("insert into mom_order (MoCode, CreateDate, CreateUser) values (@code, @day, N'demo')"),
              {{QStringLiteral("@code"), QString::fromLatin1(kDemoShortageProductionOrder)},
               {QStringLiteral("@day"), start.addDays(-2)}});
    // The insert does not name the MoId, so it is read back by the order code, which must not
    // occur twice.
    const QVariant moId = sql::scalar(account, QStringLiteral("select MoId from mom_order where MoCode = @code"),
                                      {{QStringLiteral("@code"), QString::fromLatin1(kDemoShortageProductionOrder)}});
    sql::exec(
        account,
        QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, MrpQty, QualifiedInQty, "
                       "DeclaredQty, Status, MDeptCode, WhCode, MoLotCode, AuditDate, SoType, BomId) select @mo, 1, "
                       "@product, @qty, @qty, 0, 0, 3, N'0202', N'04', @lot, @day, 0, @bom"),
        {{QStringLiteral("@mo"), moId},
         {QStringLiteral("@product"), product},
         {QStringLiteral("@qty"), kDemoShortageProductionQuantity},
         {QStringLiteral("@lot"), QString::fromLatin1(kDemoShortageProductionOrder) + QStringLiteral("-1")},
         {QStringLiteral("@day"), start.addDays(-1)},
         {QStringLiteral("@bom"), bom}});
    // The order has a single line, so its MoId is enough to find it.
    const QVariant moDId = sql::scalar(account, QStringLiteral("select MoDId from mom_orderdetail where MoId = @mo"),
                                       {{QStringLiteral("@mo"), moId}});
    sql::exec(account,
              QStringLiteral("insert into mom_morder (MoDId, StartDate, DueDate) values (@line, @start, @due)"),
              {{QStringLiteral("@line"), moDId},
               {QStringLiteral("@start"), start},
               {QStringLiteral("@due"), start.addDays(10)}});
    // Writes one material line for each line of the BOM. The required quantity is the order
    // quantity times BaseQtyN over BaseQtyD: 100 fans at 2 to 1 need 200, at 1 to 10 they need 10.
    // Scrap is set to 0 and not added in. Empty free items become null, and the warehouse is the
    // lowest code the item is kept in, or null if it has none.
    sql::exec(account,
              QStringLiteral(
                  "insert into mom_moallocate (MoDId, SortSeq, OpSeq, ComponentId, InvCode, Free1, Free2, "
                  "Free3, Free4, Free5, Free6, Free7, Free8, Free9, Free10, WIPType, WhCode, DeptCode, BaseQtyN, "
                  "BaseQtyD, FVFlag, CompScrap, Qty, IssQty, DemDate, SoType) select @line, c.SortSeq, N'0010', "
                  "c.ComponentId, p.InvCode, nullif(p.Free1, N''), nullif(p.Free2, N''), nullif(p.Free3, N''), "
                  "nullif(p.Free4, N''), nullif(p.Free5, N''), nullif(p.Free6, N''), nullif(p.Free7, N''), "
                  "nullif(p.Free8, N''), nullif(p.Free9, N''), nullif(p.Free10, N''), 3, (select min(w.cWhCode) "
                  "from WhInvContrapose w "
                  "where w.cInvCode = p.InvCode), N'0202', c.BaseQtyN, c.BaseQtyD, c.FVFlag, 0, @qty * c.BaseQtyN / "
                  "c.BaseQtyD, 0, @start, 0 from bom_opcomponent c inner join bas_part p on p.PartId = c.ComponentId "
                  "where c.BomId = @bom"),
              {{QStringLiteral("@line"), moDId},
               {QStringLiteral("@qty"), kDemoShortageProductionQuantity},
               {QStringLiteral("@start"), start},
               {QStringLiteral("@bom"), bom}});
  });
}

void setDemoMultiFactory(db::Connection& account, bool on) {
  // Only changes the option and never creates it, so addDemoPurchasing has to run first on an
  // account that lacks the row. Any count but one is reported, which covers a missing row as well
  // as a double one.
  if (sql::exec(account,
                QStringLiteral(
                    "update AccInformation set cValue = @on where cSysID = N'AA' and cName = N'MultiFactoryEnabled'"),
                {{QStringLiteral("@on"), on ? QStringLiteral("true") : QStringLiteral("false")}}) != 1)
    demo::lacking(QStringLiteral("the option AA MultiFactoryEnabled"));
}

}  // namespace kitwatch
