// The workbench's grids read from the work tables: order heads and lines,
// demand rows, stock rows (reservation and release mode) and allocation
// rows, each with the grid's column list, an optional extra condition and a
// fixed sort.

#include "earmarklot/source/cls_data_source.h"

#include "hostapi/login.h"
#include "platform/db/recordset.h"

#include <QLoggingCategory>

namespace earmarklot {

namespace {

Q_LOGGING_CATEGORY(lcGrids, "wareside.earmarklot.grids")

// The quantity places of the module's login, else of the source's.
int quantityPlaces(const clsDataSource& source) {
  // The module's login wins and the source's own is asked only when there is none. Without a login
  // or an account this throws; the grid readers call it while openGrid builds their statement, so
  // the throw ends there as a failed read.
  const std::shared_ptr<hostapi::QsLogin> moduleLogin = source.moduleLogin();
  const std::shared_ptr<hostapi::QsLogin> module = moduleLogin ? moduleLogin : source.Login();
  const std::shared_ptr<hostapi::Account> account = module ? module->GetAccount() : nullptr;
  if (!account) throw std::runtime_error("The login has no account object.");
  return account->QuanDecDgt();
}

// The text is pasted without brackets, so a condition with an `or` at its top level must bring its
// own; otherwise it would let rows past the conditions beside it. An empty text adds nothing.
QString condition(const QString& sQueryInfo) {
  return sQueryInfo.isEmpty() ? QString() : QStringLiteral(" and ") + sQueryInfo;
}

// The value is rounded to the given places before the test, so a rest too small to show counts as
// zero: at 2 places 0.004 becomes 0.00 and the row is left out, while 0.006 becomes 0.01 and
// stays. Null counts as zero.
QString positive(const char* column, int places) {
  return QStringLiteral(" and convert(decimal(38,%1),isnull(%2,0))> 0 ").arg(places).arg(QLatin1String(column));
}

}  // namespace

// The demand grid's rows: `bomclass` indents by level; an LP component row
// (not a top sales-order line, no production-order line) shows its part's
// free items, as the allocation matches it to stock by part.
QString clsDataSource::reservInvGridSql(const QString& sQueryInfo) const {
  // The joins sit in a derived table `d`, so that the column list and the sort work on its plain
  // column names. `bomclass` is the level written as plus signs: level 2 gives `++`, level 0 an
  // empty text.
  QString sql = QStringLiteral("select ") + m_InvListCols +
                QStringLiteral(
                    " from ( select replace(space(isnull(a.ibomclass,0)),' ','+') as bomclass,a.selcol,a.keyid "
                    ",a.ibomclass, a.cinvcode,a.partid, a.isodid,a.isotype,a.csocode,a.isoseq ,a.mxqqty ,"
                    "a.xqqty,a.yylqty, a.ifhqty,a.xylqty , a.bcylqty, a.wylqty, a.yfpqty, a.ylcyqty, a.xcqty, "
                    "a.csrpolicy, a.reservdvdate,");
  // Each pass adds one column: with i = 3 the value is `bas.free3` or `a.cfree3`, and either way
  // it is named `cfree3`, so the grid reads one name whatever the source.
  for (int i = 1; i <= 10; ++i)
    sql += QStringLiteral(
               "( case when isnull(a.csrpolicy,'')=N'lp' and (isnull(a.isotype,0) <>%2 or "
               "isnull(ibomclass,0)<> 0) and isnull(modid,0) =0 then bas.free%1 else a.cfree%1 end)  as "
               "cfree%1,")
               .arg(i)
               .arg(m_profile.lineDemandType);
  sql += QStringLiteral(
      "I.cInvDefine1,i.cInvDefine2,i.cInvDefine3,i.cInvDefine4,i.cInvDefine5,i.cInvDefine6,i.cInvDefine7,"
      "i.cInvDefine8,i.cInvDefine9,i.cInvDefine10,i.cInvDefine11,i.cInvDefine12,i.cInvDefine13,i.cInvDefine14,"
      "i.cInvDefine15,i.cInvDefine16 ,I.cinvaddcode,i.cinvstd,i.cinvccode,c.cinvcname,i.cinvname,"
      "computationunit.ccomunitname as cinvm_unit ");
  sql += QStringLiteral(" from ") + ReservInvTable() +
         QStringLiteral(
             " a left join bas_part bas with (nolock) on a.partid = bas.partid  left join inventory I with "
             "(nolock) on a.cinvcode = I.cinvcode  left join inventoryclass c with (nolock) on c.cinvccode = "
             "I.cinvccode  left join computationunit with (nolock) on i.ccomunitcode = "
             "computationunit.ccomunitcode  where (1=1) ");
  // The condition lands inside the joined query, so a column that several of the tables have, such
  // as partid, needs its alias.
  sql += condition(sQueryInfo);
  sql += QStringLiteral(") d order by d.ibomclass,d.partid,d.keyid ");
  return sql;
}

// Runs the statement of each reader below and turns a std::exception into false plus the text of
// `failureKey`; the cause goes only to the log. The statement comes as a function so that an error
// while building it is caught here too.
bool clsDataSource::openGrid(const char* failureKey, QString& sErrMsg, db::Recordset& oRd,
                             const std::function<QString()>& statement) {
  // Emptied first, so that no rows of an earlier read are left when this one fails.
  oRd = db::Recordset();
  try {
    const QString sql = statement();
    oRd.Open(sql, conn(), db::adOpenDynamic, db::adLockReadOnly);
    return true;
  } catch (const std::exception& e) {
    qCWarning(lcGrids) << "reading a grid failed:" << e.what();
    oRd = db::Recordset();
    sErrMsg = userText(failureKey);
    return false;
  }
}

bool clsDataSource::getHeadDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid("Vela.ST.V870.00476", sErrMsg, oRd, [&] {
    return QStringLiteral("select ") + m_OrderHeadCols + QStringLiteral("  from ") + OrderHeadTable() +
           QStringLiteral(" where (1=1) ") + condition(sQueryInfo) + QStringLiteral("order by keyid ");
  });
}

bool clsDataSource::getBodyDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid("Vela.ST.V870.00477", sErrMsg, oRd, [&] {
    return QStringLiteral("select ") + m_OrderBodyCols + QStringLiteral(" from ") + OrderBodyTable() +
           QStringLiteral(" where (1=1) ") + condition(sQueryInfo) + QStringLiteral("order by keyid ");
  });
}

bool clsDataSource::getReservInvDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid("Vela.ST.V870.00478", sErrMsg, oRd, [&] { return reservInvGridSql(sQueryInfo); });
}

// The quantity places are looked up only when zero rows are hidden, so with `bShowZero` no account
// is needed here.
bool clsDataSource::getReservResultDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo,
                                        bool bShowZero) {
  return openGrid("Vela.ST.V870.00479", sErrMsg, oRd, [&] {
    return QStringLiteral("select ") + m_ResultListCols + QStringLiteral("  from ") + ReservResultTable() +
           QStringLiteral(" where (1=1) ") + condition(sQueryInfo) +
           (bShowZero ? QString() : positive("jyylqty", quantityPlaces(*this))) +
           QStringLiteral("order by partid,keyid ");
  });
}

// Unlike the reservation read, this one lists a stock row even when its jyylqty is zero.
bool clsDataSource::getReleaseResultDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo) {
  return openGrid("Vela.ST.V870.00480", sErrMsg, oRd, [&] {
    return QStringLiteral("select ") + m_ResultListCols + QStringLiteral("  from ") + ReservResultTable() +
           QStringLiteral(" where (1=1) ") + condition(sQueryInfo) + QStringLiteral("order by partid,keyid ");
  });
}

// Rows come by part and then key, the order in which updateReservResultQty walks a stock row's
// allocations.
bool clsDataSource::getReservDetailDate(QString& sErrMsg, db::Recordset& oRd, const QString& sQueryInfo,
                                        bool bShowZero) {
  return openGrid("Vela.ST.V870.00481", sErrMsg, oRd, [&] {
    return QStringLiteral("select ") + m_DetailListCols + QStringLiteral(" from ") + ReservDetailTable() +
           QStringLiteral(" where (1=1) ") + condition(sQueryInfo) +
           (bShowZero ? QString() : positive("bcylqty", quantityPlaces(*this))) +
           QStringLiteral("  order by partid,keyid ");
  });
}

}  // namespace earmarklot
