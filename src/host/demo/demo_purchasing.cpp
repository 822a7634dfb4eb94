/*
 * Builds purchasing cases by copying rows the account already has and changing only the columns
 * that must differ, so the many other columns keep plausible values. The row copier reads a
 * table's columns at run time, the part copier uses it to put a new item on existing BOMs, and the
 * public functions use both inside a transaction. New keys are mostly the present maximum plus
 * one, which assumes that nothing else writes to the account meanwhile. setDemoMultiFactory()
 * changes an option row that addDemoPurchasing() makes sure exists, so it comes after it.
 */
#include "host/demo/demo_purchasing.h"

#include "host/account/sql_util.h"
#include "host/demo/demo_sql.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QDate>
#include <QStringList>

namespace host {

namespace {

// The columns of `table` as the account has them: the account's own names,
// never outside input.
QStringList purchasingDemoColumns(db::Connection& account, const QString& table) {
  QStringList out;
  // The condition is false for every row, so only the column list comes back and no data is read.
  db::Recordset none = db::openText(account, QStringLiteral("select * from %1 where 1 = 0").arg(table));
  for (int i = 0; i < none.Fields().Count(); ++i) out << none.Fields(i).Name();
  if (out.isEmpty()) demo::lacking(QStringLiteral("the table %1").arg(table));
  return out;
}

// The rows of `table` whose `key` is `from` copied, with the columns of
// `set` given by parameters instead.
void copyPurchasingDemoRow(db::Connection& account, const QString& table, const QString& key, const QString& from,
                           const sql::Args& set) {
  // Both lists grow in step, one entry per column, so that position n of the select feeds position
  // n of the insert. With only @cInvCode given, the columns cInvCode and cInvName yield
  // [cInvCode],[cInvName] and @cInvCode,[cInvName].
  QStringList names, values;
  for (const QString& column : purchasingDemoColumns(account, table)) {
    names << QLatin1Char('[') + column + QLatin1Char(']');
    const QString marker = QLatin1Char('@') + column;
    bool given = false;
    // Case is ignored because the caller's spelling of a column may differ from the account's. A
    // missed match would copy the old value, which for a key means a duplicate.
    for (const auto& a : set) given = given || a.name.compare(marker, Qt::CaseInsensitive) == 0;
    values << (given ? marker : names.back());
  }
  sql::Args args = set;
  // The source key has a parameter name of its own, because `set` usually holds the new value of
  // the same key column under that column's name.
  args.push_back({QStringLiteral("@copyFrom"), from});
  // Each row that matches is copied, which may be several; no match at all means the model row is
  // absent.
  if (sql::exec(account,
                QStringLiteral("insert into %1 (%2) select %3 from %1 where %4 = @copyFrom")
                    .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), key),
                args) < 1)
    demo::lacking(QStringLiteral("%1 %2").arg(table, from));
}

// A new item `code` copied from `model` (with `set` for the columns that
// differ), kept where its model is kept, with a part of its own; returns
// the part. One of it a product on every BOM of `product` that has the
// model, its line copied from the model's with `lineSet` for what differs.
QVariant addDemoPartCopy(db::Connection& account, const QString& model, const QString& code, const QString& product,
                         sql::Args set, const sql::Args& lineSet) {
  // `set` is taken by value, so these additions do not reach the caller.
  set.push_back({QStringLiteral("@cInvCode"), code});
  set.push_back({QStringLiteral("@iId"), sql::scalar(account, QStringLiteral("select max(iId) + 1 from Inventory"))});
  copyPurchasingDemoRow(account, QStringLiteral("Inventory"), QStringLiteral("cInvCode"), model, set);
  // These details are optional for a model, so their presence is tested first; the copier would
  // treat a missing row as an error.
  if (sql::scalar(account, QStringLiteral("select count(*) from inventory_sub where cInvSubCode = @code"),
                  {{QStringLiteral("@code"), model}})
          .toInt() > 0)
    copyPurchasingDemoRow(account, QStringLiteral("inventory_sub"), QStringLiteral("cInvSubCode"), model,
                          {{QStringLiteral("@cInvSubCode"), code}});
  // Unlike the details above, a warehouse link is required here: a model without one stops the
  // copy. A model linked to several warehouses passes on all of them.
  copyPurchasingDemoRow(account, QStringLiteral("WhInvContrapose"), QStringLiteral("cInvCode"), model,
                        {{QStringLiteral("@cInvCode"), code}});
  const QVariant part = sql::scalar(account, QStringLiteral("select max(PartId) + 1 from bas_part"));
  sql::exec(account, QStringLiteral("insert into bas_part (PartId, InvCode) values (@part, @code)"),
            {{QStringLiteral("@part"), part}, {QStringLiteral("@code"), code}});
  // Finds each line of the model on the product's BOMs, whatever their version, so the new part
  // appears in earlier versions as well as in the current one.
  const auto lines = sql::rows(
      account, QStringLiteral("select c.BomId, c.OpComponentId from bom_opcomponent c inner join bas_part p on p.PartId = "
                              "c.ComponentId inner join bom_parent bp on bp.BomId = c.BomId inner join bas_part f on "
                              "f.PartId = bp.ParentId where p.InvCode = @model and f.InvCode = @product order by c.BomId"),
      {{QStringLiteral("@model"), model}, {QStringLiteral("@product"), product}});
  if (lines.empty()) demo::lacking(QStringLiteral("a BOM of %1 with %2").arg(product, model));
  for (const auto& line : lines) {
    // The new keys are read inside the loop because each pass inserts rows that raise the maximum:
    // 501 in one pass becomes 502 in the next.
    const QVariant id = sql::scalar(account, QStringLiteral("select max(OpComponentId) + 1 from bom_opcomponent"));
    const QVariant option = sql::scalar(account, QStringLiteral("select max(OptionsId) + 1 from bom_opcomponentopt"));
    // Placed after the last line of this BOM in steps of ten, so a BOM ending at 50 gets 60.
    const QVariant seq = sql::scalar(account, QStringLiteral("select max(SortSeq) + 10 from bom_opcomponent where BomId = @bom"),
                                     {{QStringLiteral("@bom"), line[0]}});
    // The options row is copied before the component line that refers to it, so the copied line
    // has options of its own instead of sharing the model's.
    copyPurchasingDemoRow(account, QStringLiteral("bom_opcomponentopt"), QStringLiteral("OptionsId"),
                          sql::scalar(account, QStringLiteral("select OptionsId from bom_opcomponent where OpComponentId = @id"),
                                      {{QStringLiteral("@id"), line[1]}})
                              .toString(),
                          {{QStringLiteral("@OptionsId"), option}});
    // Starts afresh from `lineSet` in each pass; otherwise the keys of earlier passes would stay
    // in the list and be bound again.
    sql::Args lineArgs = lineSet;
    lineArgs.push_back({QStringLiteral("@OpComponentId"), id});
    lineArgs.push_back({QStringLiteral("@SortSeq"), seq});
    lineArgs.push_back({QStringLiteral("@ComponentId"), part});
    lineArgs.push_back({QStringLiteral("@OptionsId"), option});
    // `lineSet` is empty for the label, which therefore keeps the model's quantities and scrap;
    // the crate replaces them.
    copyPurchasingDemoRow(account, QStringLiteral("bom_opcomponent"), QStringLiteral("OpComponentId"), line[1].toString(),
                          lineArgs);
  }
  return part;
}

}  // namespace

void addDemoPurchasing(db::Connection& account) {
  sql::inTransaction(account, [&] {
    using demo::u;
    // The label is a copy of the floor fan's PE packing part, without its
    // purchase unit, one a fan.
    addDemoPartCopy(account, QStringLiteral("PT030"), QStringLiteral("PT043"), QStringLiteral("FG001"),
                    {{QStringLiteral("@cInvName"), u("落地扇铭牌标签")}, {QStringLiteral("@cPUComUnitCode"), QVariant()}}, {});

    // The factories: the motor workshop's line-side warehouse is the motor
    // plant's, every other warehouse the main plant's.
    sql::exec(account, QStringLiteral("update Warehouse set cfactorycode = case when cWhCode = N'06' then N'02' else N'01' end"));
    // An option already there keeps its value, whatever it is. Otherwise it is added as false,
    // with the next cID within AA, or 1 when AA has no entries yet.
    if (sql::scalar(account, QStringLiteral("select count(*) from AccInformation where cSysID = N'AA' and cName = N'MultiFactoryEnabled'"))
            .toInt() == 0)
      sql::exec(account, QStringLiteral("insert into AccInformation (cSysID, cID, cName, cValue) select N'AA', "
                                        "isnull(max(cID), 0) + 1, N'MultiFactoryEnabled', N'false' from AccInformation "
                                        "where cSysID = N'AA'"));
  });
}

// Creates demand that stock cannot simply be assumed to cover: a new tracked part with some free
// stock, a sales order for the product that uses it, and a production order with nothing issued.
void addDemoShortageOrders(db::Connection& account, const QDate& today) {
  sql::inTransaction(account, [&] {
    using demo::u;
    // The industrial fan's export crate is bought for the sales-order line
    // it goes with (tracked by line), one a fan, and some are free in the
    // parts warehouse.
    const QVariant crate = addDemoPartCopy(
        account, QStringLiteral("PT003"), QString::fromLatin1(kDemoCrateItem), QStringLiteral("FG004"),
        {{QStringLiteral("@cInvName"), u("24寸工业扇出口木箱")}, {QStringLiteral("@cInvStd"), u("780×780×420 免熏蒸")}},
        {{QStringLiteral("@BaseQtyN"), 1}, {QStringLiteral("@BaseQtyD"), 1}, {QStringLiteral("@CompScrap"), 0}});
    // The details are copied only if the model has them, so this count is what reveals a model
    // without any.
    if (sql::exec(account, QStringLiteral("update inventory_sub set iRequireTrackStyle = 2 where cInvSubCode = @code"),
                  {{QStringLiteral("@code"), QString::fromLatin1(kDemoCrateItem)}}) != 1)
      demo::lacking(QStringLiteral("the stock details of %1").arg(QString::fromLatin1(kDemoCrateItem)));
    const QString parts = QStringLiteral("02");
    // Stock is keyed by the new part as well as by the item code, so the part returned by the copy
    // is needed here.
    sql::exec(account,
              QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, isotype, isodid, iQuantity, iNum) "
                             "values (@part, @wh, @code, 0, N'', @qty, 0)"),
              {{QStringLiteral("@part"), crate},
               {QStringLiteral("@wh"), parts},
               {QStringLiteral("@code"), QString::fromLatin1(kDemoCrateItem)},
               {QStringLiteral("@qty"), kDemoCrateFreeStock}});

    // A verified sales order of industrial fans, like the others of the fan.
    const auto model = sql::rows(account, QStringLiteral("select min(m.ID) from SO_SOMain m inner join SO_SODetails d on "
                                                         "d.ID = m.ID where d.cInvCode = N'FG004' and isnull(m.cVerifier, N'') "
                                                         "<> N'' and isnull(m.cCloser, N'') = N'' and isnull(d.cSCloser, N'') = N''"));
    // min() without a group returns one row even when no order matches, so the null test is the
    // one that catches a missing model.
    if (model.empty() || model[0][0].isNull()) demo::lacking(QStringLiteral("an open sales order of FG004"));
    const QVariant orderId = sql::scalar(account, QStringLiteral("select max(ID) + 1 from SO_SOMain"));
    // The head is a copy of a verified order that is not closed, so the new order has both
    // properties without setting them. Only its ID, code and date are replaced.
    copyPurchasingDemoRow(account, QStringLiteral("SO_SOMain"), QStringLiteral("ID"), model[0][0].toString(),
                          {{QStringLiteral("@ID"), orderId},
                           {QStringLiteral("@cSOCode"), QString::fromLatin1(kDemoShortageSalesOrder)},
                           {QStringLiteral("@dDate"), today.addDays(-5)}});
    // The aggregate reduces the model order to a single row, so one line is inserted however many
    // the model has, and it takes the latest delivery date among them.
    sql::exec(account,
              QStringLiteral("insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, dPreDate, "
                             "idemandtype) select @id, @code, 1, N'FG004', @qty, 0, max(d.dPreDate), 1 from SO_SODetails d "
                             "where d.ID = @model"),
              {{QStringLiteral("@id"), orderId},
               {QStringLiteral("@code"), QString::fromLatin1(kDemoShortageSalesOrder)},
               {QStringLiteral("@qty"), kDemoShortageSalesQuantity},
               {QStringLiteral("@model"), model[0][0]}});

    // A released production order of wall fans on their standard BOM, its
    // material lines from that BOM and nothing issued yet.
    const QString product = QStringLiteral("FG003");
    const QDate start = today;
    // A version counts from its effective day up to, but not including, its end day, so one that
    // ends today is passed over for one that starts today. If several are valid, the highest BomId
    // is used.
    const QVariant bom = sql::scalar(
        account, QStringLiteral("select max(b.BomId) from bom_bom b inner join bom_parent p on p.BomId = b.BomId inner join "
                                "bas_part f on f.PartId = p.ParentId where f.InvCode = @product and b.bomtype = 1 and "
                                "b.VersionEffDate <= @day and b.VersionEndDate > @day"),
        {{QStringLiteral("@product"), product}, {QStringLiteral("@day"), start}});
    if (bom.isNull()) demo::lacking(QStringLiteral("a standard BOM of %1").arg(product));
    sql::exec(account, QStringLiteral("insert into mom_order (MoCode, CreateDate, CreateUser) values (@code, @day, N'demo')"),
              {{QStringLiteral("@code"), QString::fromLatin1(kDemoShortageProductionOrder)},
               {QStringLiteral("@day"), start.addDays(-2)}});
    // The insert gives no MoId, so it is read back through the code, which must therefore belong
    // to this order alone.
    const QVariant moId = sql::scalar(account, QStringLiteral("select MoId from mom_order where MoCode = @code"),
                                      {{QStringLiteral("@code"), QString::fromLatin1(kDemoShortageProductionOrder)}});
    // Creation two days before the start, audit one day before and then the start keep the order's
    // dates in sequence. The lot is the order code with -1 for its only line.
    sql::exec(account,
              QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, MrpQty, QualifiedInQty, "
                             "DeclaredQty, Status, MDeptCode, WhCode, MoLotCode, AuditDate, SoType, BomId) select @mo, 1, "
                             "@product, @qty, @qty, 0, 0, 3, N'0202', N'04', @lot, @day, 0, @bom"),
              {{QStringLiteral("@mo"), moId},
               {QStringLiteral("@product"), product},
               {QStringLiteral("@qty"), kDemoShortageProductionQuantity},
               {QStringLiteral("@lot"), QString::fromLatin1(kDemoShortageProductionOrder) + QStringLiteral("-1")},
               {QStringLiteral("@day"), start.addDays(-1)},
               {QStringLiteral("@bom"), bom}});
    // The order was created just above and has one line, so its MoId is enough to find that line.
    const QVariant moDId = sql::scalar(account, QStringLiteral("select MoDId from mom_orderdetail where MoId = @mo"),
                                       {{QStringLiteral("@mo"), moId}});
    sql::exec(account, QStringLiteral("insert into mom_morder (MoDId, StartDate, DueDate) values (@line, @start, @due)"),
              {{QStringLiteral("@line"), moDId}, {QStringLiteral("@start"), start}, {QStringLiteral("@due"), start.addDays(10)}});
    // Writes one material line per BOM line, each needing the order quantity times BaseQtyN over
    // BaseQtyD: 50 fans at 3 per 2 need 75. Scrap is set to 0 and left out of that figure, and
    // IssQty 0 leaves the whole amount open. Blank free values become null, and the warehouse is
    // the lowest code linked to the item, or null without a link.
    sql::exec(account,
              QStringLiteral("insert into mom_moallocate (MoDId, SortSeq, OpSeq, ComponentId, InvCode, Free1, Free2, "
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

// Exactly one row must change. None means that the option was never added, which
// addDemoPurchasing() does.
void setDemoMultiFactory(db::Connection& account, bool on) {
  if (sql::exec(account,
                QStringLiteral("update AccInformation set cValue = @on where cSysID = N'AA' and cName = N'MultiFactoryEnabled'"),
                {{QStringLiteral("@on"), on ? QStringLiteral("true") : QStringLiteral("false")}}) != 1)
    demo::lacking(QStringLiteral("the option AA MultiFactoryEnabled"));
}

}  // namespace host
