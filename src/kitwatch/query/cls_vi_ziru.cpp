/*
 * Explodes the demand of a kitting run through its BOMs into component rows, mostly by calling
 * proc_Cal_Pieces on the session's connection. insertDB chooses between the full explosion and a
 * single level. In both, FillBomId first gives the demand rows their BOM; then "Semipro" steps
 * write each deeper level to a table of its own and "Pieces" steps explode those rows. Each
 * level's table is the source of the next until no semi-finished rows remain or the wanted level
 * is reached. The steps share the session's stock pools, which an explosion uses up, so their
 * order matters and a re-explosion refills the pools first.
 */
#include "kitwatch/query/cls_vi_ziru.h"

#include "kitwatch/progress.h"
#include "kitwatch/query/kit_demand.h"
#include "kitwatch/query/step_transaction.h"
#include "kitwatch/session.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QStringList>
#include <stdexcept>

namespace kitwatch {

namespace {

// Checks only that there is a connection, not that it is open.
db::Connection& kitConn(Session& s) {
  if (!s.g_Conn) throw std::runtime_error("The kitting session has no connection.");
  return *s.g_Conn;
}

void kitRun(Session& s, const QString& sql) { db::executeText(kitConn(s), sql); }

// The drop comes first because an earlier run under the same key may have left the table. Its rows
// are lost, so never pass a table that a later step still reads.
void kitRecreate(Session& s, const QString& table, const QString& createSql) {
  kitRun(s, dropTableSql(table));
  kitRun(s, createSql);
}

// The view date as the procedures take it: always yyyy-mm-dd, whatever
// form the session holds it in; empty when it is no date.
QString kitViewDate(const Session& s) {
  const QDate d = values::dateOf(s.g_sViewDate);
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Rows of "select distinct csocode, parentinvcode" over a table's rows with a BOM.
int kitProductsToExplode(Session& s, const QString& table) {
  // Rows without a BOM are left out, so zero tells the callers to skip the "Pieces" step.
  db::Recordset rs = db::openText(
      kitConn(s), QStringLiteral("select distinct csocode,parentinvcode from %1 where bomid is not null order by "
                                 "csocode,parentinvcode")
                      .arg(table));
  int n = 0;
  for (; !rs.Eof(); rs.MoveNext()) ++n;
  return n;
}

// Decides whether the level loops go one level deeper; a single row is enough.
bool kitHasSemiFinished(Session& s, const QString& source) {
  db::Recordset rs = db::openText(kitConn(s), existenceTestSql(source, s.g_iOrderType));
  return !rs.Eof();
}

// The earlier sink is finished before it is replaced, or its window could not close. The returned
// reference is good only while the session holds this sink, so do not use it after another call of
// this function.
frmProgress& kitNewProgress(Session& s) {
  s.FinishProgress();
  s.oProgressForm = std::shared_ptr<frmProgress>(s.makeProgress());
  s.oProgressForm->setBarVisible(true);
  return *s.oProgressForm;
}

void kitShowProgress(Session& s, frmProgress& p, int rows, const char* labelKey) {
  // With nothing to explode the maximum is still 1, never 0.
  p.setMax(rows > 0 ? rows : 1);
  p.setLabel(s.KitText(labelKey));
  p.showModeless();
}

QString kitLevelLabel(Session& s, int level) {
  return s.KitText("Vela.Rb.Zr_Kitwatch.Lab450") + QString::number(level) + s.KitText("Vela.Rb.Zr_Kitwatch.Lab460");
}

// Part ids as '12','13'; item codes as quoted literals, quotes doubled.
void kitBuildLists(Session& s, const QString& table, QString& partIdList, QString& invCodeList) {
  QStringList parts;
  {
    // The block ends this recordset before the next query opens on the same connection.
    db::Recordset rs = db::openText(
        kitConn(s),
        QStringLiteral("select distinct CompoPartId from %1 where CompoPartId is not null order by CompoPartId")
            .arg(table));
    for (; !rs.Eof(); rs.MoveNext()) parts << QStringLiteral("'%1'").arg(rs.Fields(0).Value().toLongLong());
  }
  QStringList codes;
  {
    db::Recordset rs = db::openText(
        kitConn(s),
        QStringLiteral("select distinct cinvcode from %1 where cinvcode is not null order by cinvcode").arg(table));
    for (; !rs.Eof(); rs.MoveNext()) codes << values::text(rs.Fields(0).Value());
  }
  partIdList = parts.join(QLatin1Char(','));
  invCodeList = values::sqlLiteralList(codes);
  const int type = s.g_iOrderType;
  // Only sales and export orders collect their line ids, as plain numbers such as 101,102; for the
  // other kinds the session's list is not touched.
  if (type == 0 || type == 3) {
    QStringList ids;
    db::Recordset rs = db::openText(
        kitConn(s),
        QStringLiteral("select distinct isodid from %1 where isodid is not null order by isodid").arg(table));
    for (; !rs.Eof(); rs.MoveNext()) ids << QString::number(rs.Fields(0).Value().toLongLong());
    s.sOrderLineIdList = ids.join(QLatin1Char(','));
  }
}

// The stock pools as the run's demand build left them: the explosion before
// this one has spent them, and a re-explosion over empty pools would show
// no free stock and the whole demand short. Filled again for the demand
// table as it stands, with the run's warehouses, view date and LP option.
void kitRefillStockPools(Session& s) {
  // Recreating both tables removes what the last explosion left in them; filling on top of old
  // rows would mix two states of the stock.
  kitRecreate(s, s.StockPoolTable(), createStockPoolSql(s.StockPoolTable()));
  kitRecreate(s, s.StockUseTable(), createStockUseSql(s.StockUseTable()));
  // An order type whose code is 0 gets the two empty tables and no stock.
  if (orderKindCode(s.g_iOrderType) == 0) return;
  kitRun(s, parentStockSql(sessionDemandTables(s), s.g_iOrderType, s.g_sWhCondition, kitViewDate(s), s.g_bLpFree));
}

QString kitFailureText(Session& s, const std::exception& e, const char* member) {
  return QString::fromUtf8(e.what()) + s.KitText("Vela.Rb.Zr_Kitwatch.cls040") + QLatin1String(member) +
         s.KitText("Vela.Rb.Zr_Kitwatch.cls050");
}

}  // namespace

// levelTo is -1 for an explosion to the lowest level, otherwise the wanted level; level is the
// depth of the source rows, 1 being the demand table itself.
QString calPiecesSql(const Session& s, const QString& target, const QString& source, const char* step, int levelTo,
                     int level) {
  // The warehouse condition is SQL text that may hold quotes, so it is passed as an escaped
  // literal. The first arg() fills %1 to %7 together; each later one fills the lowest number left,
  // so their order must follow the procedure's parameters from %8 to %13.
  return QStringLiteral("exec proc_Cal_Pieces %1, %2, '%3', '%4', '%5', '%6', '%7', %8, %9, %10, %11, %12, '%13'")
      .arg(values::sqlLiteral(kitViewDate(s)), values::sqlLiteral(s.g_sWhCondition), s.StockPoolTable(),
           s.StockUseTable(), target, source, QLatin1String(step))
      .arg(levelTo)
      .arg(level)
      .arg(orderKindCode(s.g_iOrderType))
      .arg(s.g_bLpFree ? 1 : 0)
      .arg(s.g_bPu ? 1 : 0)
      .arg(s.g_bSpreadByBom ? 1 : 0);
}

// False means only that no orders were chosen. An error of the full explosion is thrown on to the
// caller, while GetPartColbyLevel shows its own and answers empty, which still ends in true here.
// On success the progress sink stays open in the session.
bool clsViZiru::insertDB(QString& sError, int nlevel) {
  if (s.g_sOrdersChosen.isEmpty()) {
    sError = s.KitText("Vela.Rb.Zr_Kitwatch.cls370");
    return false;
  }
  try {
    // Works on a copy, so an exception leaves both of the session's lists as they were.
    QString invcol = s.sInvCodeList;
    const QString parts = nlevel == -1 ? GetPartCol(invcol) : GetPartColbyLevel(invcol, nlevel);
    s.sInvCodeList = invcol;
    s.sPartIdList = parts;
  } catch (...) {
    // The run's window must be able to close whatever went wrong.
    s.FinishProgress();
    throw;
  }
  return true;
}

// The component table is recreated inside the transaction, so a failed explosion does not cost the
// rows of the one before. invcol changes only after the commit.
QString clsViZiru::GetPartCol(QString& invcol) {
  StepTransaction transaction(kitConn(s));
  kitRecreate(s, s.ComponentTable(), createComponentTableSql(s.ComponentTable()));
  QString parts;
  QString codes;
  ExplodeBomToLowest(s, s.ProductDemandTable(), s.ComponentTable(), parts, codes);
  transaction.commit();
  invcol = codes;
  return parts;
}

QString clsViZiru::GetPartColbyLevel(QString& invcol, int nlevel) {
  try {
    StepTransaction transaction(kitConn(s));
    // Must come before any explosion below, and inside the transaction, so that a failure also
    // undoes the refill.
    kitRefillStockPools(s);
    // insertDB sends -1 straight to GetPartCol; a caller that comes here with -1 gets the same
    // explosion over refilled pools.
    if (nlevel == -1) {
      const QString parts = GetPartCol(invcol);
      transaction.commit();
      return parts;
    }
    // Level 0 explodes nothing: the refilled pools are kept and the component table is not
    // rebuilt.
    if (nlevel <= 0) {
      transaction.commit();
      s.sPartIdList.clear();
      return QString();
    }
    kitRecreate(s, s.ComponentTable(), createComponentTableSql(s.ComponentTable()));
    QString parts;
    QString codes;
    if (!GetLevelPart(s, s.ProductDemandTable(), nlevel, s.ComponentTable(), parts, codes)) {
      // Shown already; the tables stay as the explosion before left them.
      invcol.clear();
      return QString();
    }
    // GetLevelPart does not top up the free stock itself, unlike ExplodeBomToLowest, so it is done
    // here before the commit.
    kitRun(s, freeStockTopUpSql(s.ComponentTable(), s.StockPoolTable()));
    transaction.commit();
    invcol = codes;
    return parts;
  } catch (const std::exception& e) {
    // The transaction has already gone out of scope here, so the message does not wait on the
    // clerk with the transaction still open.
    s.ShowHostMessage(kitFailureText(s, e, "GetPartColbyLevel"));
    invcol.clear();
    return QString();
  }
}

// BOMs are sought from the most specific to the most general, and both updates touch only rows
// whose bomid is still null, so an earlier find wins. For standard BOMs the end date is exclusive.
// With version 10 effective from March and 12 from May, both open-ended, a bill date in April
// takes 10 and one in June takes 12. A MoUseBomStatus other than 2, 3, 6 or 7 matches no standard
// BOM, and rows left without one are not exploded.
void FillBomId(Session& s, const QString& table) {
  const int type = s.g_iOrderType;
  // Production and outsourcing rows keep the bomid they came with.
  if (type == 1 || type == 4) return;
  if (s.g_frmView) s.g_frmView->GETBOMID(table);
  // A sales line may have a BOM made for that very line; it has to be tried before the standard
  // one.
  if (type == 0)
    kitRun(s, QStringLiteral(
                  "update t set bomid = bom.bomid, parentScrap = p.ParentScrap from %1 t "
                  "inner join bom_orderbom bom with (nolock) on bom.orderdid = t.isodid and bom.ordertype = 1 "
                  "inner join bom_parent p with (nolock) on p.BomId = bom.bomid and p.ParentId = t.ParentPartId "
                  "where t.bomid is null")
                  .arg(table));
  // Of the versions valid at the bill date, the one effective last, then
  // the highest id: one BOM per row, whatever the order of the rows.
  kitRun(
      s,
      QStringLiteral(
          "declare @status as int\r\n"
          "select @status=MoUseBomStatus  from mom_parameter\r\n"
          "update t set bomid = bom.BomId, parentScrap = p.ParentScrap from %1 t "
          "inner join bom_parent p with (nolock) on p.ParentId = t.ParentPartId "
          "inner join bom_bom bom with (nolock) on bom.BomId = p.BomId and bom.bomtype = 1 "
          "where (bom.VersionEffDate <= t.BillDate) AND (bom.VersionEndDate > t.BillDate) "
          "and ((@status=2 and bom.status=3) or (@status=3 and bom.status<>4) or (@status=6 and bom.status<>1) or "
          "@status=7) AND t.bomid is null "
          "and not exists (select 1 from bom_parent p2 inner join bom_bom b2 on b2.BomId = p2.BomId and b2.bomtype = 1 "
          "where p2.ParentId = t.ParentPartId and b2.VersionEffDate <= t.BillDate and b2.VersionEndDate > t.BillDate "
          "and ((@status=2 and b2.status=3) or (@status=3 and b2.status<>4) or (@status=6 and b2.status<>1) or "
          "@status=7) and (b2.VersionEffDate > bom.VersionEffDate or (b2.VersionEffDate = bom.VersionEffDate and "
          "b2.BomId > bom.BomId)))")
          .arg(table));
}

// Table numbers run six ahead of the depth: the demand table is level 1, LevelTable(8) holds level
// 2, and LevelTable(16) holds level 10, the deepest allowed. GetPartCol passes the session's
// demand and component tables, the same two the first step names.
void ExplodeBomToLowest(Session& s, const QString& demandTable, const QString& targetTable, QString& partIdList,
                        QString& invCodeList) {
  frmProgress& progress = kitNewProgress(s);
  // Has to run before the products are counted, since the count takes only rows with a bomid.
  FillBomId(s, demandTable);
  const int type = s.g_iOrderType;
  if (type >= 0 && type <= 4) {
    const int rows = kitProductsToExplode(s, demandTable);
    kitShowProgress(s, progress, rows, "Vela.Rb.Zr_Kitwatch.Lab430");
    if (rows > 0) {
      progress.setLabel(s.KitText("Vela.Rb.Zr_Kitwatch.Lab440"));
      kitRun(s, calPiecesSql(s, s.ComponentTable(), s.ProductDemandTable(), "Pieces", -1, 1));
      progress.pumpEvents();
    }
    QString source = demandTable;
    int n = 7;
    while (kitHasSemiFinished(s, source)) {
      // Stops a BOM that contains itself from looping without end: semi-finished rows still found
      // at level 10 throw, and the caller's transaction is not committed.
      if (n - 6 >= 10) throw std::runtime_error(s.KitText("Wareside.Kitwatch.BomDeeperThanTenLevels").toStdString());
      ++n;
      const QString level = s.LevelTable(n);
      kitRecreate(s, level, createLevelTableSql(level));
      if (type == 0) progress.setLabel(s.KitText("Vela.Rb.Zr_Kitwatch.Lab430"));
      // Collects the semi-finished rows of the source as the next level; their own components
      // follow in the "Pieces" step below.
      kitRun(s, calPiecesSql(s, level, source, "Semipro", -1, n - 6));
      if (type == 3) kitRun(s, QStringLiteral("update %1 set cdetailsdemandcode=cdemandcode").arg(level));
      const int semis = kitProductsToExplode(s, level);
      // For sales orders the window shown at the start stays as it is and only its maximum
      // changes.
      if (type != 0)
        kitShowProgress(s, progress, semis, "Vela.Rb.Zr_Kitwatch.Lab430");
      else
        progress.setMax(semis > 0 ? semis : 1);
      if (semis > 0) {
        progress.setLabel(kitLevelLabel(s, n - 6));
        kitRun(s, calPiecesSql(s, targetTable, level, "Pieces", -1, n - 6));
        progress.pumpEvents();
      }
      // The next round looks for semi-finished rows in the level just written.
      source = level;
    }
    // Runs once, after all levels have gone through the shared pools; for sales orders it is left
    // out here.
    if (type != 0) kitRun(s, freeStockTopUpSql(targetTable, s.StockPoolTable()));
  }
  kitBuildLists(s, targetTable, partIdList, invCodeList);
}

// Only the wanted level writes to targetTable. For level 3 the pieces of levels 1 and 2 go to
// LevelPiecesTable(7) and (8), and those of LevelTable(9) go to the target. False means the error
// has been shown already, so the caller must neither show it again nor commit.
bool GetLevelPart(Session& s, const QString& demandTable, int nlevel, const QString& targetTable, QString&, QString&) {
  try {
    FillBomId(s, demandTable);
    frmProgress& progress = kitNewProgress(s);
    const int type = s.g_iOrderType;
    // An order type of no kind counts as done, with nothing exploded.
    if (type < 0 || type > 4 || nlevel < 1) return true;
    const int rows = kitProductsToExplode(s, demandTable);
    kitShowProgress(s, progress, rows, "Vela.Rb.Zr_Kitwatch.Lab430");
    // Level 1 needs no level tables: the demand rows are exploded straight into the component
    // table.
    if (nlevel == 1) {
      if (rows > 0) {
        progress.setLabel(s.KitText("Vela.Rb.Zr_Kitwatch.Lab440"));
        kitRun(s, calPiecesSql(s, s.ComponentTable(), s.ProductDemandTable(), "Pieces", 1, 1));
        progress.pumpEvents();
      }
      return true;
    }
    if (rows > 0) {
      // The upper level runs against the same stock pools as the wanted one, but its rows are kept
      // apart from the result.
      const QString pieces = s.LevelPiecesTable(7);
      kitRecreate(s, pieces, createLevelTableSql(pieces));
      kitRun(s, calPiecesSql(s, pieces, s.ProductDemandTable(), "Pieces", nlevel, 1));
      progress.pumpEvents();
    }
    QString source = demandTable;
    for (int m = 7;;) {
      // A BOM with fewer levels than asked for ends here as a success, with no rows in the target.
      if (!kitHasSemiFinished(s, source)) return true;
      ++m;
      // The same limit as in ExplodeBomToLowest, tested after the increment: level 10 passes and
      // level 11 throws.
      if (m - 6 > 10) throw std::runtime_error(s.KitText("Wareside.Kitwatch.BomDeeperThanTenLevels").toStdString());
      const QString level = s.LevelTable(m);
      kitRecreate(s, level, createLevelTableSql(level));
      kitRun(s, calPiecesSql(s, level, source, "Semipro", nlevel, m - 6));
      const int semis = kitProductsToExplode(s, level);
      kitShowProgress(s, progress, semis, "Vela.Rb.Zr_Kitwatch.Lab430");
      // Still above the wanted level: the pieces go to a side table and the loop moves one level
      // down.
      if (m - 6 < nlevel) {
        if (semis > 0) {
          const QString pieces = s.LevelPiecesTable(m);
          kitRecreate(s, pieces, createLevelTableSql(pieces));
          kitRun(s, calPiecesSql(s, pieces, level, "Pieces", nlevel, m - 6));
        }
        source = level;
        continue;
      }
      if (semis > 0) {
        progress.setLabel(kitLevelLabel(s, nlevel));
        // Here m - 6 equals nlevel, so the source depth and the last level are the same number.
        kitRun(s, calPiecesSql(s, targetTable, level, "Pieces", nlevel, nlevel));
        progress.pumpEvents();
      }
      return true;
    }
  } catch (const std::exception& e) {
    s.ShowHostMessage(kitFailureText(s, e, "GetLevelPart"));
  }
  return false;
}

}  // namespace kitwatch
