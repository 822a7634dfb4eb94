// The supply and demand load of the kitting view and of the level report:
// the collectors in their order under their options, then the stock levels,
// sums, current stock and the result. Every statement runs on the load's
// own connection, in one transaction; a step that fails ends the load with
// its message key.

#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/order_type_filter.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/query/result_sql.h"
#include "kitwatch/query/step_transaction.h"
#include "kitwatch/session.h"

#include "common/module/account_options.h"
#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <functional>
#include <stdexcept>

namespace kitwatch {

namespace {

// A step of the load reported failure: the message key of that step, and
// what the database said, which the clerk sees after the step's text.
struct LoadStepFailed {
  QString key;
  QString cause;
};

// A collector failed; its message is already in the load's error.
struct CollectorFailed {};

void loadStep(const char* key, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    throw LoadStepFailed{QLatin1String(key), QString::fromUtf8(e.what())};
  }
}

// An option the account may lack: "" then. A failed read is no absence.
QString optionOrEmpty(const Session& s, const char* name, const char* system) {
  return modsvc::accountOptionOrDefault(*s.g_Conn, QLatin1String(system), QLatin1String(name)).value_or(QString());
}

QString loadTable(const Session& s, const char* suffix) { return s.workTableName(QLatin1String(suffix)); }

// The tables a load drops before it makes them afresh, in their order.
const char* const kLoadTables[] = {"_Temp1", "_Temp1_LP", "_Temp1_LPconditon", "_Temp2", "_Temp2_LP",
                                   "_Temp3", "_Temp4",    "_Temp4_LP"};

QString keyText(const Session& s, const QString& key) {
  return s.KitText(QStringLiteral("Vela.Rb.Zr_Kitwatch.%1").arg(key).toUtf8().constData());
}

bool runLoad(Session& s, bool report, const QString& sWhare, const QString& sinv, const QString& sWhere,
             QString& sLPcondition, const QString& ViewDate, QString& sErrMsg, bool bExtInvType, const QString& sPart) {
  if (!s.g_SysLogin || !s.g_Conn) return false;
  db::Connection conn;
  try {
    conn.Open(s.g_Conn->ConnectionString());
    StepTransaction transaction(conn);
    if (sLPcondition.isEmpty()) sLPcondition = QStringLiteral(" (1=1)");
    bool bSoType = false;
    if (sErrMsg == QLatin1String("SOTYPE")) {
      bSoType = !report;
      sErrMsg.clear();
    }
    (void)bSoType;  // the result statement reads it in no way
    const CheckOptions options =
        checkOptionsOf([&s](const QString& name) { return s.GetAccOptionOrDefault(name, QStringLiteral("ST")); });
    s.checkOptions = options;
    const QString dSTFirstDate = optionOrEmpty(s, "dSTFirstDate", "ST");
    const QString dQMNatureDate = optionOrEmpty(s, "dQMNatureDate", "QM");
    const QString formula = GetAvailFormula(s);
    const bool edition2 = s.g_sEdition.trimmed().toInt() == 2;

    const QDate viewDate = values::dateOf(ViewDate);
    if (!viewDate.isValid()) throw std::invalid_argument("The view date is no date.");
    s.g_sViewDate = viewDate.toString(QStringLiteral("yyyy-MM-dd"));

    const QString sInvCond = invCondition(sinv, sWhere);
    const QString effectiveWhere = sWhere.isEmpty() ? QStringLiteral(" (1=1) ") : sWhere;
    s.sReportWarehouses = values::doubledQuotes(sWhare.isEmpty() ? s.sAllWarehouses : sWhare);
    const QString whRights = s.g_SysLogin->GetWHAuthWithFactory(QString(), QString());
    const QString invRights = s.g_SysLogin->GetAuthString(QStringLiteral("Inventory"), QString(), QString());
    const QString sWhCond = whCondition(sWhare, options, whRights);
    const QString sInvAuth = options.bInventoryCheck ? invRights : QString();
    const QString collectorWhare = collectorWarehouses(sWhare, s.sAllWarehouses);

    std::shared_ptr<hostapi::Account> account = s.g_Account ? s.g_Account : s.g_SysLogin->GetAccount();
    QString periodStart;
    if (account && account->STStartDate().isValid()) {
      const QDate st = account->STStartDate();
      periodStart = account->AllPeriod(st.year(), st.month()).BeginDate.toString(QStringLiteral("yyyy-MM-dd"));
    }

    const QString sdTable = loadTable(s, "_Temp1");
    const QString sdLpTable = loadTable(s, "_Temp1_LP");
    ResultTables t;
    t.component = s.ComponentTable();
    t.reportComponent = ReportComponentTable(s);
    t.tracked = loadTable(s, "_Temp1_LPconditon");
    t.stockLevel = loadTable(s, "_Temp3");
    t.sum = loadTable(s, "_Temp2");
    t.componentStock = loadTable(s, "_Temp4");
    t.result = ResultTable(s);

    for (const char* suffix : kLoadTables) db::executeText(conn, dropTableSql(loadTable(s, suffix)));
    // The result of an earlier load goes first: a load that fails leaves none.
    if (!report) db::executeText(conn, dropTableSql(t.result));
    db::executeText(conn, createSupplyDemandSql(sdTable));
    db::executeText(conn, createSupplyDemandLPSql(sdLpTable, report));

    CollectorInputs in;
    in.sTable = sdTable;
    in.ViewDate = s.g_sViewDate;
    in.sInvAuth = sInvAuth;
    in.sInvCond = sInvCond;
    in.sWhCond = sWhCond;
    in.sWhare = collectorWhare;
    in.sFactoryCond = s.sFactoryCond;
    in.dSTFirstDate = dSTFirstDate;
    in.dQMNatureDate = dQMNatureDate;
    in.sPeriodStart = periodStart;
    in.bOtherInCheck = options.bOtherInCheck;
    for (const CollectorStep& step : collectorsToRun(s.availFlags, options, edition2)) {
      const QString id = QLatin1String(step.step);
      in.sVouchTypes = id == QLatin1String("4c")                                 ? inTypeList(options)
                       : id == QLatin1String("4d") || id == QLatin1String("10b") ? outTypeList(options)
                                                                                 : QString();
      QString cause;
      if (!runCollector(conn, QLatin1String(step.name), in, &cause)) {
        // The purchase orders' collector also shows the clerk why.
        if (qstrcmp(step.name, "insertDDZT") == 0) s.ShowHostMessage(keyText(s, QStringLiteral("cls091")) + cause);
        sErrMsg = keyText(s, QLatin1String(report ? step.reportKey : step.viewKey));
        if (report && id == QLatin1String("10b")) sErrMsg += QStringLiteral("_sVouchType");
        throw CollectorFailed{};
      }
    }

    db::executeText(conn, peTrackingResetSql(sdTable));
    db::executeText(conn, trackedSupplyDemandSql(t.tracked, sdTable, sLPcondition, report));

    ResultInputs r;
    r.edition2 = edition2;
    r.decimals = account ? account->QuanDecDgt() : 2;
    r.bExtInvType = bExtInvType;
    r.sinv = sinv;
    r.sWhere = effectiveWhere;
    r.sLPcondition = sLPcondition;
    r.sPart = sPart;
    r.sInvAuth = sInvAuth;
    r.sWhCond = sWhCond;
    r.sFactoryCond = s.sFactoryCond;
    r.sAvailFormula = formula;
    r.sInvCodeFrom = s.sInvCodeFrom;
    r.sInvCodeTo = s.sInvCodeTo;
    r.sFreeItemFilter = s.sFreeItemFilter;
    r.sInvDefineFilter = s.sInvDefineFilter;
    r.matchTrackedLevel = FreeItemMatchSql(s, QStringLiteral("T"), QStringLiteral("cFree"),
                                           QStringLiteral("TopLowSafeRefer"), QStringLiteral("Free"));
    r.matchSumPart = FreeItemMatchSql(s, QStringLiteral("T"), QStringLiteral("cFree"), QStringLiteral("bas_part"),
                                      QStringLiteral("Free"));
    r.matchStockLevel =
        FreeItemMatchSql(s, QStringLiteral("T"), QStringLiteral("cFree"), QStringLiteral("T3"), QStringLiteral("free"));
    for (int code = 0; const char* key = demandTypeNameKey(code); ++code) r.demandTypeNames << s.KitText(key);

    loadStep("cls290", [&] { db::executeText(conn, topLowSafeSql(t)); });
    loadStep("cls290", [&] {
      db::executeText(conn, supplyDemandSumSql(t, r));
      db::executeText(conn, componentStockSql(t, r));
    });
    loadStep("cls300", [&] { db::executeText(conn, currentStockSql(t, r)); });
    loadStep("cls290", [&] { db::executeText(conn, availableQuantitySql(t, r)); });

    if (report) {
      // The report's rows are written on the session's connection, which
      // reads what this one wrote once it is committed.
      transaction.commit();
      QString query;
      loadStep("cls290", [&] {
        query = reportResultSql(t, r);
        const QString table = ReportResultTable(s);
        db::executeText(*s.g_Conn, dropTableSql(table));
        db::executeText(*s.g_Conn, QStringLiteral(" select * into %1 from (%2) a ").arg(table, query));
        db::executeText(*s.g_Conn, QStringLiteral(" exec Proc_Zr_Rb_QlGetReportSource '%1'").arg(table));
      });
      return true;
    }

    db::executeText(conn, stockLevelsToComponentsSql(t));
    // Only the result by component line is built: without it the load stops.
    if (!s.g_bSummary) throw LoadStepFailed{QStringLiteral("cls290"), QString()};
    QString statement;
    loadStep("cls290", [&] { statement = resultSql(t, r); });
    db::executeText(conn, dropTableSql(t.result));
    db::executeText(conn, statement);
    for (const QString& sql : resultFinishSql(t, s.StockUseTable(), r, s.bKeepZeroNet)) db::executeText(conn, sql);
    transaction.commit();
    return true;
  } catch (const CollectorFailed&) {
    // Its message is the load's error already.
  } catch (const LoadStepFailed& failed) {
    sErrMsg = keyText(s, failed.key);
    if (!failed.cause.isEmpty()) sErrMsg += QLatin1Char('\n') + failed.cause;
  } catch (const std::exception& e) {
    sErrMsg = QString::fromUtf8(e.what());
  }
  // A result the failed load began is no result: it goes.
  if (!report && conn.State() != 0) {
    try {
      db::executeText(conn, dropTableSql(ResultTable(s)));
    } catch (const std::exception&) {
      // The load's own error is the one told; a table left is made afresh by the next load.
    }
  }
  return false;
}

}  // namespace

QString SupplyDemandTable(const Session& s) { return s.workTableName(QStringLiteral("_Temp1")); }
QString ResultTable(const Session& s) { return s.workTableName(QStringLiteral("_Temp_GridBody")); }

QString ReportResultTable(const Session& s) {
  QString name = QStringLiteral("Zr_Rb_tmpQLBOMMaterial_") + s.g_sSessionKey;
  name.replace(QLatin1Char('-'), QLatin1Char('_'));
  return name;
}

bool clsViZiru::ViZiruQueryLoad(const QString& sWhare, const QString& sinv, const QString& sWhere,
                                QString& sLPcondition, const QString& ViewDate, QString& sErrMsg, bool bExtInvType,
                                const QString& sPart) {
  return runLoad(s, false, sWhare, sinv, sWhere, sLPcondition, ViewDate, sErrMsg, bExtInvType, sPart);
}

bool clsViZiru::ViZiruReportQueryLoad(const QString& sWhare, const QString& sinv, const QString& sWhere,
                                      QString& sLPcondition, const QString& ViewDate, QString& sErrMsg,
                                      bool bExtInvType, const QString& sPart) {
  return runLoad(s, true, sWhare, sinv, sWhere, sLPcondition, ViewDate, sErrMsg, bExtInvType, sPart);
}

}  // namespace kitwatch
