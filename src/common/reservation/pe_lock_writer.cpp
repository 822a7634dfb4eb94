#include "common/reservation/pe_lock_writer.h"

#include "common/module/account_options.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/error.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <stdexcept>

namespace reservation {

namespace {

// A refusal of the write: its text reaches the clerk as it stands.
[[noreturn]] void refuse(const QString& text) { throw platform::Error(text, 0x80040064); }

QString itemText(db::Recordset& rs, const QString& stockText) {
  return values::text(rs.Fields(QStringLiteral("cinvname")).Value()) + QLatin1Char('(') +
         values::text(rs.Fields(QStringLiteral("cinvcode")).Value()) + QStringLiteral(")\r\n") + stockText;
}

bool hasRow(db::Recordset& rs) { return rs.State() != db::adStateClosed && !rs.Eof(); }

// A free-stock row of currentstock `a`: no demand. Its key columns are
// never null (the table declares them not null, '' and 0 by default), so
// they are compared as they stand, and the table's key index serves.
QString freeRow(const QString& a) { return QStringLiteral("%1.isotype = 0 and %1.isodid = ''").arg(a); }

}  // namespace

PELockWriter::PELockWriter(db::Connection connection, PELockSetup setup)
    : conn_(std::move(connection)), s_(std::move(setup)) {}

QString PELockWriter::q() const { return QString::number(s_.quantityPlaces); }
QString PELockWriter::n() const { return QString::number(s_.numberPlaces); }

// `a` is the account's table (currentstock, ST_PELockedSum), whose key
// columns are declared not null: its side is compared bare, so that its key
// index (itemid, cwhcode, cbatch, cvmivencode, isotype, isodid) finds the
// rows. `b` is a work table of the save, whose null text still matches ''
// and null isotype 0.
QString PELockWriter::stockKeyJoin(const QString& a, const QString& b) const {
  return QStringLiteral(
             "%1.itemid = %2.itemid and %1.cwhcode = isnull(%2.cwhcode,'') and "
             "%1.cbatch = isnull(%2.cbatch,'') and %1.cvmivencode = isnull(%2.cvmivencode,'')")
      .arg(a, b);
}

QString PELockWriter::lockKeyJoin(const QString& a, const QString& b) const {
  return stockKeyJoin(a, b) +
         QStringLiteral(" and %1.isotype = isnull(%2.isotype,0) and %1.isodid = isnull(%2.isodid,'')").arg(a, b);
}

bool PELockWriter::SavePELockInfo(bool bReservPE, QString& sErrMsg) {
  try {
    write(bReservPE);
    return true;
  } catch (const platform::Error& e) {
    sErrMsg = e.message();
  } catch (const std::exception& e) {
    sErrMsg = QString::fromStdString(e.what());
  }
  return false;
}

bool PELockWriter::lockRows() {
  // Free stock first, then lock totals: every save takes them in this order
  // and each table in its key order, so two saves wait, never deadlock.
  // The rows are found from the work table's keys through the account
  // table's key index, once; a correlated test per account row would read
  // the work table once for every stock row or lock total of the account.
  db::Recordset rows;
  conn_.Execute(QStringLiteral("select a.AutoID from currentstock a with (updlock) where a.AutoID in (select s.AutoID "
                               "from ") +
                    s_.peSum + QStringLiteral(" b inner join currentstock s on ") +
                    stockKeyJoin(QStringLiteral("s"), QStringLiteral("b")) + QStringLiteral(" where ") +
                    freeRow(QStringLiteral("s")) + QStringLiteral(") order by a.AutoID"),
                rows);
  db::Recordset totals;
  conn_.Execute(
      QStringLiteral("select a.autoid from ST_PELockedSum a with (updlock) where a.autoid in (select s.autoid "
                     "from ") +
          s_.peSum + QStringLiteral(" b inner join ST_PELockedSum s on ") +
          lockKeyJoin(QStringLiteral("s"), QStringLiteral("b")) + QStringLiteral(") order by a.autoid"),
      totals);
  return hasRow(totals);
}

void PELockWriter::write(bool reserve) {
  // The rules are read before anything is written: without them nothing
  // can be checked.
  xml::DomDocument formulaDocument;
  if (!formulaDocument.loadXML(s_.controlFormulaXml))
    throw std::runtime_error("The account's availability formula cannot be read.");
  const ControlFormula formula = readControlFormula(formulaDocument);

  // A recount sets totals of the save's keys from their journal: keys
  // without a total (a first lock of a demand, as most are) have nothing to
  // recount, and an empty list has no keys.
  const bool totalsThere = lockRows();
  if (reserve && totalsThere) recalculateTotals();

  // The movements are added to the totals there are; then every key without a
  // total gets one holding its movements (what adding them to a new total of
  // 0 gives), so that a new total is written once.
  conn_.Execute(QStringLiteral("update  a  set iquantity =isnull(a.iquantity,0) + isnull(b.iquantity,0),"
                               "inum=isnull(a.inum,0) + isnull(b.inum,0)  from ST_PELockedSum a inner join ") +
                s_.peSum + QStringLiteral(" b  on ") + lockKeyJoin(QStringLiteral("a"), QStringLiteral("b")));

  conn_.Execute(
      QStringLiteral("insert into ST_PELockedSum (cwhcode,cinvcode,itemid,cbatch,cvmivencode,isotype,isodid,"
                     "iquantity,inum,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,cfree10,dvdate,"
                     "dmdate,imassdate,cmassunit,iexpiratdatecalcu,cexpirationdate,dexpirationdate) ") +
      newTotals());
  const QString journalColumns = QStringLiteral(
      "denddate,itype,cWhCode,cInvCode,ItemId,cBatch,cVMIVenCode,iSoType,isodid,iQuantity,iNum,cFree1,cFree2,cFree3,"
      "cFree4,cFree5,cFree6,cFree7,cFree8,cFree9,cFree10,dVDate,dMdate,iMassDate,cMassUnit,iExpiratDateCalcu,"
      "cExpirationdate,dExpirationdate");
  // One time for the whole journal, read once rather than per row; the
  // maker is bound.
  db::executeText(conn_,
                  QStringLiteral("insert into ST_PELockedDetail (ddate,cmaker,") + journalColumns +
                      QStringLiteral(") select (select getdate()),?,") + journalColumns + QStringLiteral(" from ") +
                      s_.peList,
                  db::positional({s_.userName}));

  const QString perStockKey =
      QStringLiteral(
          " ( select itemid,isnull(cwhcode,'') as cwhcode,isnull(cbatch,'') as cbatch,"
          "isnull(cvmivencode,'') as cvmivencode,sum(isnull(iquantity,0)) as iquantity,"
          "sum(isnull(inum,0)) as inum from ") +
      s_.peSum + QStringLiteral(" group by itemid,isnull(cwhcode,''),isnull(cbatch,''),isnull(cvmivencode,'') ) b ");
  conn_.Execute(QStringLiteral(" update a set iquantity = isnull(a.iquantity,0) - isnull(b.iquantity,0),"
                               "inum=isnull(a.inum,0) -isnull(b.inum,0), ipeqty = isnull(a.ipeqty,0) + "
                               "isnull(b.iquantity,0),ipenum = isnull(a.ipenum,0) + isnull(b.inum,0 ) "
                               " from currentstock a inner join ") +
                perStockKey + QStringLiteral(" on ") + stockKeyJoin(QStringLiteral("a"), QStringLiteral("b")) +
                QStringLiteral(" where ") + freeRow(QStringLiteral("a")));
  checkFreeRowsFound(reserve);

  if (!s_.keepQuantityProcedure.isEmpty()) keepQuantities();

  const bool numbersOff = quantitiesOnly();
  checkStock(reserve, formula, numbersOff);
  checkTotals(reserve, numbersOff);
}

// The host recounts the totals of this save's lock keys alone, named in a
// table of the connection for the call: a recount of every total read the
// whole journal, which grows with the account, on every save. The table is
// dropped after the call, so that a later call without it recounts the
// whole account again.
void PELockWriter::recalculateTotals() {
  const QString keys = QLatin1String(kLockCalKeys);
  conn_.Execute(QStringLiteral("if object_id('tempdb..%1') is not null drop table %1").arg(keys));
  conn_.Execute(QStringLiteral("select itemid, isnull(cwhcode,'') as cwhcode, isnull(cbatch,'') as cbatch, "
                               "isnull(cvmivencode,'') as cvmivencode, isnull(isotype,0) as isotype, "
                               "isnull(isodid,'') as isodid into %1 from ")
                    .arg(keys) +
                s_.peSum);
  conn_.Execute(QStringLiteral(" exec ") + QLatin1String(kLockCalProcedure) + QStringLiteral(" '' "));
  conn_.Execute(QStringLiteral("drop table ") + keys);
}

QString PELockWriter::newTotals() const {
  const QString freeColumns = QStringLiteral(
      " isnull(cfree1,''), isnull(cfree2,''),isnull(cfree3,''),isnull(cfree4,''),isnull(cfree5,''),isnull(cfree6,''), "
      " isnull(cfree7,''),isnull(cfree8,''),isnull(cfree9,''),isnull(cfree10,'')");
  const QString key = QStringLiteral(
      "cwhcode ,cinvcode, itemid, isnull(cbatch,''),isnull(cvmivencode,''),"
      "isnull(iSotype,0), isnull(iSoDID,''),");
  const QString missing = QStringLiteral(" a  where not exists (select * from ST_PELockedSum s where ") +
                          lockKeyJoin(QStringLiteral("s"), QStringLiteral("a")) + QLatin1Char(')');
  // Rows already one per key and free items are each their own sum: taken
  // as they stand, the null-safe key kept, they give what the grouping gives.
  if (s_.sumsGrouped)
    return QStringLiteral(" select ") + key + QStringLiteral("isnull(iquantity,0),isnull(inum,0),") + freeColumns +
           QStringLiteral(
               ",dvdate,dmdate,imassdate,cmassunit,iExpiratDateCalcu,cExpirationdate,dexpirationdate from ") +
           s_.peSum + missing;
  return QStringLiteral(" select ") + key + QStringLiteral("sum(isnull(iquantity,0)),sum(isnull(inum,0)),") +
         freeColumns +
         QStringLiteral(
             ",max(dvdate),max(dmdate),max(imassdate),max(cmassunit),"
             " max(iExpiratDateCalcu),max(cExpirationdate),max(dexpirationdate) from ") +
         s_.peSum + missing + QStringLiteral(" group by ") + key + freeColumns;
}

void PELockWriter::checkFreeRowsFound(bool reserve) {
  // A lock is its stock move: a movement whose free stock is not there
  // would lock nothing.
  db::Recordset rs;
  conn_.Execute(QStringLiteral("select top 1 b.cinvcode, i.cinvname from ") + s_.peSum +
                    QStringLiteral(" b left join inventory i on i.cinvcode = b.cinvcode where not exists "
                                   "(select 1 from currentstock a where ") +
                    stockKeyJoin(QStringLiteral("a"), QStringLiteral("b")) + QStringLiteral(" and ") +
                    freeRow(QStringLiteral("a")) + QStringLiteral(") order by b.cinvcode"),
                rs);
  if (hasRow(rs)) refuse(itemText(rs, reserve ? s_.texts.stockReserve : s_.texts.stockRelease));
}

void PELockWriter::keepQuantities() {
  const QString procedure = s_.keepQuantityProcedure;
  if (values::sqlNameProblem(procedure) != values::SqlNameProblem::None)
    throw std::runtime_error("The keep-quantity procedure's name is not a name.");
  conn_.Execute(QStringLiteral("if object_id('tempdb..#STStockPElockWB') is not null drop table #STStockPElockWB"));
  conn_.Execute(QStringLiteral("select cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                               "cfree10,isotype,isodid,   sum(iquantity) as iquantity,sum(inum) as inum"
                               "    into #STStockPElockWB from ") +
                s_.peList +
                QStringLiteral(" group by cinvcode,cfree1,cfree2,cfree3,cfree4,cfree5,cfree6,cfree7,cfree8,cfree9,"
                               "cfree10,isotype,isodid"));
  db::Recordset rs;
  conn_.Execute(QStringLiteral("declare @errmsg as nvarchar(4000) \r\n exec ") + procedure +
                    QStringLiteral(" @errmsg output\r\n select @errmsg as errmsg"),
                rs);
  // What the procedure says is wrong fails the write, as an error it raises does.
  const QString said = hasRow(rs) ? values::text(rs.Fields(0).Value()).trimmed() : QString();
  if (!said.isEmpty()) refuse(said);
}

bool PELockWriter::quantitiesOnly() { return s_.quantitiesOnlyByOption && locksCheckQuantitiesOnly(conn_); }

void PELockWriter::checkStock(bool reserve, const ControlFormula& formula, bool numbersOff) {
  StockRow row;
  row.quantity = QStringLiteral("iquantity");
  row.number = QStringLiteral("inum");
  row.quantityScale = s_.quantityPlaces;
  row.numberScale = s_.numberPlaces;
  QString sql =
      QStringLiteral("select top 1 a.cinvcode,i.cinvname  from currentstock a inner join  ") +
      QStringLiteral(
          " ( select itemid,isnull(cwhcode,'') as cwhcode,isnull(cbatch,'') as cbatch,"
          "isnull(cvmivencode,'') as cvmivencode from ") +
      s_.peSum +
      QStringLiteral(" group by itemid,isnull(cwhcode,''),isnull(cbatch,''),isnull(cvmivencode,'') ) b  on ") +
      stockKeyJoin(QStringLiteral("a"), QStringLiteral("b")) + QStringLiteral(" and ") + freeRow(QStringLiteral("a")) +
      QStringLiteral(" inner join inventory i  on a.cinvcode = i.cinvcode  where (convert(decimal(38,") + q() +
      QStringLiteral("),isnull(a.iquantity,0)) < 0  or convert(decimal(38,") + q() +
      QStringLiteral("),isnull(a.ipeqty,0))<0) ");
  if (!numbersOff)
    sql += QStringLiteral(" or (i.igrouptype = 2 and (convert(decimal(38,") + n() +
           QStringLiteral("),isnull(a.inum,0)) < 0  or convert(decimal(38,") + n() +
           QStringLiteral("),isnull(a.ipenum,0))<0)) ");
  sql += QStringLiteral(" or (") + availableQuantityByBatch(formula, row) + QStringLiteral(" < 0 ) ");
  if (!numbersOff)
    sql += QStringLiteral(" or (i.igrouptype = 2  and ") + availableNumberByBatch(formula, row) +
           QStringLiteral(" < 0 ) ");
  sql += QStringLiteral(" order by a.cinvcode");
  db::Recordset rs;
  conn_.Execute(sql, rs);
  if (hasRow(rs)) refuse(itemText(rs, reserve ? s_.texts.stockReserve : s_.texts.stockRelease));
}

void PELockWriter::checkTotals(bool reserve, bool numbersOff) {
  QString sql = QStringLiteral("select top 1 a.autoid from ST_PELockedSum a inner join ") + s_.peSum +
                QStringLiteral(" b  on ") + lockKeyJoin(QStringLiteral("a"), QStringLiteral("b")) +
                QStringLiteral(" inner join inventory  i  on a.cinvcode =  i.cinvcode  where convert(decimal(38,") +
                q() + QStringLiteral("),isnull(a.iquantity,0)) < 0  ");
  if (!numbersOff)
    sql += QStringLiteral(" or (i.igrouptype = 2 and convert(decimal(38,") + n() +
           QStringLiteral("),isnull(a.inum,0)) < 0)");
  db::Recordset rs;
  conn_.Execute(sql, rs);
  if (hasRow(rs)) refuse(reserve ? s_.texts.totalReserve : s_.texts.totalRelease);
}

bool locksCheckQuantitiesOnly(db::Connection& conn) {
  return modsvc::accountOption(conn, QStringLiteral("ST"), QLatin1String(kUncheckNumOption)).toLower() ==
         QLatin1String("true");
}

}  // namespace reservation
