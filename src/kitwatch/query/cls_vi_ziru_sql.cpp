// The statements of the explosion, as text for a table name built by the
// session (work-table names come only from generated ids).
#include "kitwatch/query/cls_vi_ziru.h"

namespace kitwatch {

int orderKindCode(int orderType) {
  switch (orderType) {
    case 0:
      return 1;
    case 1:
      return 5;
    case 2:
      return 2;
    case 3:
      return 3;
    case 4:
      return 4;
    // As an argument 0 is a valid order type, but as a result it means no kind at all, so the two
    // sets of numbers must not be mixed: type 0 gives 1, type 5 or -1 gives 0.
    default:
      return 0;
  }
}

// The text only creates, so a table of that name must be dropped first. The identity ID records
// insertion order, which freeStockTopUpSql uses to choose among rows of equal priority, and a row
// inserted without a priority ranks as 100 there. The quantities are never null, so adding to
// freeqty needs no guard.
QString createComponentTableSql(const QString& table) {
  return QStringLiteral(
             "CREATE TABLE %1 (ID int not null identity(1,1), cSoCode nvarchar(30), isodid int, sodid nvarchar(50), "
             "cdemandcode nvarchar(50), sotype int, socode nvarchar(50), soseq int, modid int, ParentPartId int, "
             "ParentInvCode nvarchar(60), Superpartid int, PartId1 varchar(20) null, PartId2 varchar(20) null, "
             "PartId3 varchar(20) null, PartId4 varchar(20) null, PartId5 varchar(20) null, PartId6 varchar(20) null, "
             "PartId7 varchar(20) null, PartId8 varchar(20) null, PartId9 varchar(20) null, PartId10 varchar(20) null, "
             "cInvCode nvarchar(60), iPrtDemandQty decimal(30,10) not null default 0, CompoPartId int, BaseQtyN int, "
             "BaseQtyD int, iCptDemandQty decimal(30,10) not null default 0, DDemandQty decimal(30,10) not null "
             "default 0, "
             "Isnqty decimal(30,10) not null default 0, NetQty decimal(30,10) not null default 0, "
             "lpqty decimal(30,10) not null default 0, freeqty decimal(30,10) not null default 0, "
             "priority int not null default 100, lppe varchar(2), ParentPath nvarchar(240))")
      .arg(table);
}

// Unlike the component table, a level row carries bomid, BillDate and parentScrap, which the next
// step down needs to find and scale its components. The priority has no default here and must be
// supplied: the tree writes its minimum into the new path column and then finds the new rows by
// that column not being null.
QString createLevelTableSql(const QString& table) {
  return QStringLiteral(
             "CREATE TABLE %1 (id int not null identity(1,1), cSoCode nvarchar(30), isodid int, sodid nvarchar(50), "
             "cdemandcode nvarchar(40), cdetailsdemandcode nvarchar(40), sotype int, socode nvarchar(50), soseq int, "
             "modid int, ParentPartId int, ParentInvCode nvarchar(60), Superpartid int, iPrtDemandQty decimal(30,10), "
             "BillDate datetime, DDemandQty decimal(30,10) not null default 0, Isnqty decimal(30,10) not null default "
             "0, "
             "NetQty decimal(30,10) not null default 0, bomid int, parentScrap decimal(30,10), BaseQtyN int, "
             "BaseQtyD int, CompoPartId int, cInvCode nvarchar(60), iCptDemandQty decimal(30,10) not null default 0, "
             "lpqty decimal(30,10) not null default 0, freeqty decimal(30,10) not null default 0, lppe varchar(2), "
             "priority int, ParentPath nvarchar(240))")
      .arg(table);
}

// freeStockTopUpSql joins on Sotype, sodid and Partid, so there should be one row per such key: an
// update through a join applies only one of several matches and does not add them up.
QString createStockPoolSql(const QString& table) {
  return QStringLiteral(
             "CREATE TABLE %1 (id int, Sotype int, sodid nvarchar(50), Partid int, lpPE varchar(2), "
             "LPQTY decimal(30,10) not null default 0, FREEQTY decimal(30,10) not null default 0)")
      .arg(table);
}

// Besides the demand key and part of the pool table, a row names the order line (cSoCode, isodid)
// it belongs to.
QString createStockUseSql(const QString& table) {
  return QStringLiteral(
             "CREATE TABLE %1 (cSoCode nvarchar(30), isodid int, sotype int, sodid nvarchar(50), "
             "invcode nvarchar(60), partid int, LPQTY decimal(30,10) not null default 0, "
             "FREEQTY decimal(30,10) not null default 0)")
      .arg(table);
}

QString existenceTestSql(const QString& source, int orderType) {
  // The key carries its own comma because it goes into both the select and the group by list. For
  // other order types it is empty, so rows alike in order code, parent and quantity fall into one
  // group; their BaseQtyN adds up, so two rows of 10 with BaseQtyN 2 and BaseQtyD 1 still give 40
  // before scrap.
  const QString key = orderType == 0   ? QStringLiteral("T.isodid,")
                      : orderType == 3 ? QStringLiteral("t.sodid,")
                                       : QString();
  // With demand 90, CompScrap 10, parentscrap 10, BaseQtyN 2 and BaseQtyD 1, FVFlag 1 gives 90 *
  // 110 / 90 * 2 = 220; otherwise the parent's scrap is ignored and the result is 90 * 110 / 100 *
  // 2 = 198. BaseQtyD must not be 0, nor parentscrap 100 under FVFlag 1, as both are divisors.
  const QString qty = QStringLiteral(
      "(case bom_opcomponent.FVFlag when 1 then T.iPrtDemandQty * (100 + bom_opcomponent.CompScrap) / "
      "(100 - T.parentscrap) * sum(bom_opcomponent.BaseQtyN) / bom_opcomponent.BaseQtyD else T.iPrtDemandQty * "
      "(100 + bom_opcomponent.CompScrap) / 100 * sum(bom_opcomponent.BaseQtyN) / bom_opcomponent.BaseQtyD end)");
  // The test on CT.bomid undoes the outer join: only components with a BOM of their own in effect
  // on the bill date remain, so no rows means nothing further to explode. The start date counts
  // and the end date does not, so a BOM ending the day its successor starts does not overlap it. A
  // parent with netQty 0 passes on NetQty 0 but keeps its gross quantity.
  return QStringLiteral(
             "select T.csocode, %2 T.parentpartid, T.parentinvcode, bas_part.InvCode as cInvCode, T.iprtdemandqty, "
             "bom_opcomponent.ComponentId as CompoPartId, sum(bom_opcomponent.BaseQtyN) as BaseQtyN, "
             "bom_opcomponent.BaseQtyD, %3 as iCptDemandQty, (case when T.netQty = 0 then 0 else %3 end) as NetQty "
             "from %1 T inner join bom_opcomponent with (nolock) on bom_opcomponent.BomId = T.BomId "
             "inner join bas_part on bom_opcomponent.ComponentId = bas_part.partId "
             "left outer join (SELECT bom_parent.ParentId as ParentId, bom_bom.BomId as bomid, bom_bom.VersionEffDate, "
             "bom_bom.VersionEndDate, bom_parent.parentScrap From bom_bom with (nolock) inner join bom_parent with "
             "(nolock) on bom_bom.BomId = bom_parent.BomId) CT on CT.ParentId = bom_opcomponent.ComponentId and "
             "(CT.VersionEffDate <= T.billdate) AND (CT.VersionEndDate > T.billdate) "
             "Where T.bomid Is Not Null And CT.bomid Is not Null "
             "group by T.csocode, %2 T.parentpartid, T.parentinvcode, bas_part.InvCode, T.iprtdemandqty, "
             "bom_opcomponent.ComponentId, bom_opcomponent.BaseQtyD, T.parentscrap, T.netQty, bom_opcomponent.FVFlag, "
             "CT.bomid, bom_opcomponent.CompScrap, CT.parentScrap "
             "order by T.csocode, T.parentinvcode, T.parentpartid, bas_part.InvCode, bom_opcomponent.ComponentId")
      .arg(source, key, qty);
}

// The pool's rest goes once to each (demand type, demand line, component):
// to its row of the largest priority, of those the last. Rows without a
// demand line get nothing.
QString freeStockTopUpSql(const QString& componentTable, const QString& poolTable) {
  // For one key with IDs 4, 7 and 9 at priorities 1, 3 and 3, a pool rest of 5 goes to row 9
  // alone. The rest is added to freeqty, so a second run on the same pool would count it twice.
  return QStringLiteral(
             "update t0 set freeqty = t0.freeqty + t2.FREEQTY from %1 t0 inner join "
             "(select max(c1.ID) as ID, isnull(c1.sotype,0) as sotype, c1.sodid, c1.CompoPartId from %1 c1 "
             "where c1.sodid is not null and c1.priority = (select max(c2.priority) from %1 c2 "
             "where isnull(c2.sotype,0) = isnull(c1.sotype,0) and c2.sodid = c1.sodid and c2.CompoPartId = "
             "c1.CompoPartId) "
             "group by isnull(c1.sotype,0), c1.sodid, c1.CompoPartId) t1 on t1.ID = t0.ID "
             "inner join %2 t2 on t1.sotype = ISNULL(t2.Sotype,0) and t1.sodid = ISNULL(t2.sodid,'') "
             "and t1.CompoPartId = t2.Partid")
      .arg(componentTable, poolTable);
}

}  // namespace kitwatch
