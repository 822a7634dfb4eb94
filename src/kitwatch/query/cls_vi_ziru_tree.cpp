// The level report's tree: products, then the components of each row that
// has a BOM, pass by pass, each row carrying its ancestors' ids.
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/step_transaction.h"

#include "kitwatch/session.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QStringList>
#include <stdexcept>

namespace kitwatch {

namespace {

// The path columns of pass k: C names PartId1..PartId(k+1), G the
// parent's PartId1..PartIdk.
QString treeColumns(int k) {
  QStringList c;
  for (int d = 1; d <= k + 1; ++d) c << QStringLiteral("partid%1").arg(d);
  return c.join(QLatin1Char(','));
}

QString treeParentColumns(int k) {
  QStringList g;
  for (int d = 1; d <= k; ++d) g << QStringLiteral("t6.partid%1").arg(d);
  return g.join(QLatin1Char(','));
}

// A component line counts once under its parent, however often the BOM
// names it: its demand rows are summed already. Children of one parent are
// numbered by part, so that the tree reads the same on every engine.
const char kTreeJoins[] =
    " inner join (select distinct BomId, ComponentId from bom_opcomponent) bom_opcomponent on "
    "bom_opcomponent.BomId=T6.BomId"
    " inner join bas_part on bas_part.partId=bom_opcomponent.componentId"
    " inner join Inventory_sub on Inventory_sub.cInvSubCode=bas_part.InvCode";

// A child row belongs to the order line its parent row came from: every
// row keeps the originating order line (cSoCode, isodid) of the demand it
// was exploded from, while its order code and line follow its own tracking,
// so a component that follows no demand (tracking style 0) has none and
// would otherwise hang, with its quantity, under the product of every order
// using the same BOM.
const char kTreeSameOrder[] =
    " And isnull(t.cSoCode,'')=isnull(t6.cSoCode,'') And isnull(t.isodid,0)=isnull(t6.isodid,0)";

// A line names the parts it was exploded through (ParentPath, from the
// product down to its parent) and a tree row the parts above and including
// it (PartPath): a part that one order line needs under two parents (a
// component straight under its product and under a semi-finished part, or
// a semi-finished part in the BOMs of two others) is two lines with their
// own quantities, and each hangs under its own parent only, so that the
// tree adds up to the part's demand.
const char kTreeOwnParent[] = " And isnull(t.ParentPath,'')=t6.PartPath";

QString treeChildSql(const QString& report, const QString& source, int k, bool semiFinished) {
  const QString g = treeParentColumns(k);
  const QString tail =
      semiFinished ? QStringLiteral(
                         ",sum(t.netqty),sum(t.lpqty),sum(t.freeqty),min(t.billdate),(Select top 1 d.bomid from %1 d "
                         "where d.priority=min(t.priority) and d.CompoPartId=t.CompoPartId and "
                         "isnull(d.sotype,0)=isnull(t.sotype,0) and isnull(d.sodid,'')=isnull(t.sodid,'') and "
                         "isnull(d.ParentPath,'')=t6.PartPath order by d.id) bomid")
                         .arg(source)
                   : QStringLiteral(",sum(t.netqty),sum(t.lpqty),sum(t.freeqty)");
  // Each row carries the reserved and free stock its line was given, which
  // the report's available quantities are made of.
  return QStringLiteral(
             "Insert Into %1 (%2,PartPath,cSoCode,isodid,cdemandcode,compopartid,cinvcode,sotype,sodid,socode,"
             "soseq,icptdemandqty,netqty,lpqty,freeqty%3) Select %4,min(t.priority),t6.PartPath + '/' + "
             "cast(t.CompoPartId as nvarchar(20)),t.cSoCode,t.isodid,t.cdemandcode,t.CompoPartId,t.cInvCode,"
             "t.sotype,t.sodid,t.socode,t.soseq,sum(t.icptdemandqty)%5 from %1 t6 %6 inner join %7 t on "
             "t.CompoPartId=bom_opcomponent.ComponentId %8 Where t6.partid%9 is not null and t6.partid%10 is "
             "null group by %4,t6.PartPath,t.cSoCode,t.isodid,t.CompoPartId,t.cInvCode,t.cdemandcode,"
             "t.sotype,t.sodid,t.socode,t.soseq "
             "order by %4,t.CompoPartId Update %1 Set partid%10=ID Where partid%9 is not null and "
             "partid%10 is not null")
      .arg(report, treeColumns(k), semiFinished ? QStringLiteral(",billdate,bomid") : QString(), g, tail,
           QLatin1String(kTreeJoins), source,
           trackingMatchSql() + QLatin1String(kTreeSameOrder) + QLatin1String(kTreeOwnParent))
      .arg(k)
      .arg(k + 1);
}

void treeRun(Session& s, const QString& sql) { db::executeText(*s.g_Conn, sql); }

bool treeHasDeeper(Session& s, const QString& level) {
  db::Recordset rs = db::openText(
      *s.g_Conn,
      QStringLiteral("select top 1 T.bomid from %1 T inner join bom_opcomponent on bom_opcomponent.BomId=T.BomId "
                     "inner join bas_part on bom_opcomponent.componentId=bas_part.partId left outer join "
                     "(SELECT bom_parent.ParentId as ParentId, bom_bom.BomId as bomid, VersionEffDate, VersionEndDate "
                     "From bom_bom inner join bom_parent on bom_bom.BomId=bom_parent.BomId) CT on "
                     "CT.ParentId=bom_opcomponent.componentId and (CT.VersionEffDate <= T.billdate) AND "
                     "(CT.VersionEndDate > T.billdate) Where T.bomid Is Not Null And CT.bomid Is not Null")
          .arg(level));
  return !rs.Eof();
}

// Pass k writes depth k + 1: ten path columns hold the products and nine levels.
void treeCheckDepth(Session& s, int k) {
  if (k + 1 > 10) throw std::runtime_error(s.KitText("Vela.Rb.Zr_Kitwatch.LevelReportTooDeep").toStdString());
}

}  // namespace

QString ReportComponentTable(const Session& s) { return s.workTableName(QStringLiteral("_Temp6_Report")); }

QString trackingMatchSql() {
  return QStringLiteral(
      " And (case t6.sotype when 0 then 0"
      "         when 1 then (case Inventory_sub.iRequireTrackStyle when 2 then 1 when 1 then 5 when 3 then 4 else 0 "
      "end)"
      "         when 3 then (case Inventory_sub.iRequireTrackStyle when 2 then 3 when 1 then 6 when 3 then 4 else 0 "
      "end)"
      "         when 4 then (case Inventory_sub.iRequireTrackStyle when 3 then 4 else 0 end)"
      "         when 5 then (case Inventory_sub.iRequireTrackStyle when 1 then 5 when 3 then 4 else 0 end)"
      "         when 6 then (case Inventory_sub.iRequireTrackStyle when 1 then 6 when 3 then 4 else 0 end)"
      " end)=isnull(t.sotype,0)"
      " And (case t6.sotype when 0 then ''"
      "         when 1 then (case Inventory_sub.iRequireTrackStyle when 2 then t6.sodid when 1 then t6.socode when 3 "
      "then "
      "isnull(t6.cdemandcode,'Systemdefault') else '' end)"
      "         when 3 then (case Inventory_sub.iRequireTrackStyle when 2 then t6.sodid when 1 then t6.socode when 3 "
      "then "
      "isnull(t6.cdemandcode,'Systemdefault') else '' end)"
      "         when 4 then (case Inventory_sub.iRequireTrackStyle when 3 then isnull(t6.cdemandcode,'Systemdefault') "
      "else '' end)"
      "         when 5 then (case Inventory_sub.iRequireTrackStyle when 1 then t6.socode when 3 then "
      "isnull(t6.cdemandcode,'Systemdefault') else '' end)"
      "         when 6 then (case Inventory_sub.iRequireTrackStyle when 1 then t6.socode when 3 then "
      "isnull(t6.cdemandcode,'Systemdefault') else '' end)"
      " end) =isnull(t.sodid,'')");
}

// One product row per demand key and order line it comes from, so that each
// line's components find their own product.
QString treeProductsSql(const QString& report, const QString& demand) {
  return QStringLiteral(
             "Insert Into %1 (partid1,PartPath,cSoCode,isodid,cdemandcode,compopartid,cinvcode,sotype,sodid,"
             "socode,soseq,icptdemandqty,netqty,lpqty,freeqty,billdate,bomid) Select min(priority),'/' + "
             "cast(parentpartid as nvarchar(20)),cSoCode,isodid,"
             "cdemandcode,parentpartid,parentinvcode,sotype,sodid,socode,soseq,sum(iprtdemandqty),sum(netqty),"
             "sum(lpqty),sum(freeqty),min(billdate),(Select top 1 bomid from %2 t where "
             "t.priority=min(t7.priority)) bomid from %2 t7 group by cSoCode,isodid,cdemandcode,parentpartid,"
             "parentinvcode,sotype,sodid,socode,soseq order by parentinvcode,cSoCode,isodid Update %1 Set "
             "partid1=ID Where partid1 is not null")
      .arg(report, demand);
}

// A semi-finished part the lowest level also lists as a component line of
// the same parent and demand is one line: the component row (the figures
// the view shows for it) takes the BOM and bill date of its semi-finished
// twin, which goes, so that the part's children hang under the one row.
QString treeMergeTwinsSql(const QString& report, int k) {
  const auto depth = [k](const QString& alias) {
    QString out = QStringLiteral("%1.partid%2 is not null").arg(alias).arg(k + 1);
    if (k + 2 <= 10) out += QStringLiteral(" and %1.partid%2 is null").arg(alias).arg(k + 2);
    return out;
  };
  QString twin = QStringLiteral(
      "b.compopartid=a.compopartid and isnull(b.sotype,0)=isnull(a.sotype,0) and isnull(b.sodid,'')=isnull(a.sodid,'') "
      "and isnull(b.socode,'')=isnull(a.socode,'') and isnull(b.soseq,0)=isnull(a.soseq,0) and "
      "isnull(b.cdemandcode,'')=isnull(a.cdemandcode,'')");
  for (int d = 1; d <= k; ++d) twin += QStringLiteral(" and b.partid%1=a.partid%1").arg(d);
  return QStringLiteral(
             "update a set bomid=b.bomid, billdate=b.billdate from %1 a inner join %1 b on %2 and b.ID > a.ID "
             "and %3 where %4 and a.bomid is null and a.billdate is null "
             "delete from %1 where exists (select 1 from %1 a where %5 and a.ID < %1.ID and %4)")
      .arg(report, twin, depth(QStringLiteral("b")), depth(QStringLiteral("a")),
           QString(twin).replace(QStringLiteral("b."), report + QLatin1Char('.')) + QStringLiteral(" and ") +
               depth(report));
}

QString treeLeafSql(const QString& report, const QString& source, int k) {
  return treeChildSql(report, source, k, false);
}

QString treeSemiFinishedSql(const QString& report, const QString& level, int k) {
  return treeChildSql(report, level, k, true);
}

bool clsViZiru::GetPartColsatLevel(QString& sError, int nlevel) {
  if (s.g_sOrdersChosen.isEmpty()) {
    sError = s.KitText("Vela.Rb.Zr_Kitwatch.cls370");
    return false;
  }
  try {
    s.sPartIdList = GetPartColbyLevel(s.sInvCodeList, nlevel);
    return true;
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()) + s.KitText("Vela.Rb.Zr_Kitwatch.cls380") +
                      QStringLiteral("GetPartColsatLevel") + s.KitText("Vela.Rb.Zr_Kitwatch.cls390"));
    return false;
  }
}

bool clsViZiru::GetPartColReportsatLevel(QString& sError, int nlevel) {
  if (s.g_sOrdersChosen.isEmpty()) {
    sError = s.KitText("Vela.Rb.Zr_Kitwatch.cls370");
    return false;
  }
  try {
    s.sPartIdList = GetPartColToLevel(s.sInvCodeList, nlevel);
    return true;
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()) + s.KitText("Vela.Rb.Zr_Kitwatch.cls380") +
                      QStringLiteral("GetPartColReportsatLevel") + s.KitText("Vela.Rb.Zr_Kitwatch.cls390"));
    return false;
  }
}

QString clsViZiru::GetPartColToLevel(QString& invcol, int nlevel) {
  const QString report = ReportComponentTable(s);
  try {
    if (!s.g_Conn) throw std::runtime_error("The kitting session has no connection.");
    StepTransaction transaction(*s.g_Conn);
    treeRun(s, dropTableSql(report));
    treeRun(
        s, QStringLiteral(
               "CREATE TABLE %1 ( ID int not null identity(1,1),cSoCode  nvarchar(30),isodid int,sodid nVARCHAR(50) ,"
               "cdemandcode nVARCHAR(50),sotype int,socode nVARCHAR(50),soseq INT,modid int,ParentPartId int,"
               "ParentInvCode nvarchar(60),Superpartid int,PartPath nvarchar(260),PartId1 varchar(20) null,"
               "PartId2 varchar(20) null,"
               "PartId3 varchar(20) null,PartId4 varchar(20) null,PartId5 varchar(20) null,PartId6 varchar(20) null,"
               "PartId7 varchar(20) null,PartId8 varchar(20) null,PartId9 varchar(20) null,PartId10 varchar(20) null,"
               "cInvCode  nvarchar(60),iPrtDemandQty decimal(30,10) not null default 0,CompoPartId int,  BaseQtyN int, "
               "BaseQtyD int,iCptDemandQty decimal(30,10) not null default 0,DDemandQty decimal(30,10) not null "
               "default 0,Isnqty decimal(30,10) not null default 0,NetQty decimal(30,10) not null default 0,lpqty "
               "decimal(30,10) not null default 0,freeqty decimal(30,10) not null default 0,bomid INT,billdate "
               "datetime,priority int not null default 100,lppe varchar(2) )")
               .arg(report));
    treeRun(s, treeProductsSql(report, s.ProductDemandTable()));
    if (nlevel >= 1) {
      const int bound = nlevel;
      treeCheckDepth(s, bound);
      for (int k = 1; k <= bound; ++k) {
        treeCheckDepth(s, k);
        treeRun(s, treeLeafSql(report, k == bound ? s.ComponentTable() : s.LevelPiecesTable(k + 6), k));
        if (k < bound) {
          treeRun(s, treeSemiFinishedSql(report, s.LevelTable(k + 7), k));
          treeRun(s, treeMergeTwinsSql(report, k));
        }
      }
    } else if (nlevel == -1) {
      for (int k = 1;; ++k) {
        treeCheckDepth(s, k);
        treeRun(s, treeLeafSql(report, s.ComponentTable(), k));
        if (!treeHasDeeper(s, k == 1 ? s.ProductDemandTable() : s.LevelTable(k + 6))) break;
        treeCheckDepth(s, k + 1);
        treeRun(s, treeSemiFinishedSql(report, s.LevelTable(k + 7), k));
        treeRun(s, treeMergeTwinsSql(report, k));
      }
    }
    transaction.commit();
    return QString();
  } catch (const std::exception& e) {
    s.ShowHostMessage(QString::fromUtf8(e.what()) + s.KitText("Vela.Rb.Zr_Kitwatch.cls040") +
                      QStringLiteral("GetPartColToLevel") + s.KitText("Vela.Rb.Zr_Kitwatch.cls050"));
    invcol.clear();
    return QString();
  }
}

}  // namespace kitwatch
