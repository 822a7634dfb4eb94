/*
 * Builds and runs the INSERT statements that collect open transfers, planned issues, sales bills
 * and returns into one supply and demand table. A collector is found by name and, for transfers,
 * by bOtherInCheck; its skeleton gets the table and dates, then the caller's filters are appended
 * as further AND conditions. The skeletons name no target columns, so they must all select the
 * same 26 values in the same order: item code, twelve quantities, date, ten free values, demand
 * type and demand id. Each statement fills one of the twelve quantities and sets the others to 0.
 */
#include "kitwatch/collectors.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"

#include <stdexcept>

namespace kitwatch {

namespace {

// WarehouseClosed drops lines that have no warehouse, while WarehouseOpen keeps them. Rights and
// InvCond need no column; the other kinds must name one.
enum class ClauseKind { Rights, InvCond, WarehouseClosed, WarehouseOpen, Factory };
enum class ListOf { WhCond, Whare };

// The column goes into the SQL unquoted, so it must be a table and column that the skeleton joins.
struct CollectorClause {
  ClauseKind kind;
  const char* column = nullptr;  // warehouse or factory column
  ListOf list = ListOf::WhCond;
};

// The skeleton is a bare pointer: whatever it points to must live as long as the definitions. A
// skeleton may also hold %3, the stock system's first day.
struct CollectorSql {
  const char* skeleton;  // %1 the target table, %2 the view date
  std::vector<CollectorClause> clauses;
  bool throughConversion = false;
};

// Two definitions may share a name if their otherInCheck values exclude each other; the first one
// that fits is taken.
struct CollectorDef {
  const char* name;
  int otherInCheck;  // -1 either, 0 only without, 1 only with bOtherInCheck
  std::vector<CollectorSql> statements;
};

// Ends with a comma because the demand type and id follow directly in each skeleton that uses it.
const char kTransferFree[] =
    "TransVouchs.cFree1,TransVouchs.cFree2,TransVouchs.cFree3,TransVouchs.cFree4,TransVouchs.cFree5,"
    "TransVouchs.cFree6,TransVouchs.cFree7,TransVouchs.cFree8,TransVouchs.cFree9,TransVouchs.cFree10,";

const std::vector<CollectorDef>& collectorDefs() {
  // Built once, on the first call. The skeleton bytes are static too, since the definitions keep
  // only pointers into them; as plain locals they would be gone when the lambda returns.
  static const std::vector<CollectorDef> defs = [] {
    const QString free = QLatin1String(kTransferFree);
    // Transfers in, with bOtherInCheck on: verified transfers are read through their inbound stock
    // record and dated by it. The quantity counts only while that record has no cHandler: a line
    // of 5 gives DBZT 5 before and a row with 0 after.
    static const QByteArray dbztIn =
        (QStringLiteral(
             " INSERT INTO %1 SELECT  TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, 0 AS WWDD, "
             "0 AS WWWL,(Case When IsNull(rdrecord08.cHandler,N'') = N'' Then TransVouchs.iTvQuantity Else 0 End) AS DBZT,"
             "0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,rdrecord08.dDate ,") +
         free +
         QStringLiteral(
             "isnull(transvouchs.issotype,0),isnull(transvouchs.issodid,'') FROM rdrecords08 with (nolock) INNER JOIN "
             "rdrecord08 with (nolock) ON rdrecords08.ID = rdrecord08.ID INNER JOIN  TransVouch with (nolock) INNER JOIN "
             "TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id ON  rdrecords08.iTrids = TransVouchs.Autoid "
             "INNER JOIN Inventory with (nolock) ON TransVouchs.cInvCode = Inventory.cInvCode INNER JOIN Warehouse ON "
             "TransVouch.cIWhCode = Warehouse.cWhCode WHERE bInAvailCalcu = 1 and IsNull(TransVouch.cVerifyPerson,N'') "
             "<> N'' AND rdrecord08.bRdFlag <> 0  AND rdrecord08.cBusType =N'调拨入库' AND  rdrecord08.dDate <= '%2'"))
            .toUtf8();
    // Transfers in, with bOtherInCheck off: only transfers not yet verified count, with their full
    // quantity and the transfer's own date. No stock record is joined.
    static const QByteArray dbztOut =
        (QStringLiteral(" INSERT INTO %1 SELECT  TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
                        "0 AS WWDD, 0 AS WWWL,TransVouchs.iTvQuantity AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,"
                        "TransVouch.dTVDate ,") +
         free +
         QStringLiteral("isnull(transvouchs.issotype,0),isnull(transvouchs.issodid,'') FROM  TransVouch with (nolock) "
                        "INNER JOIN TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id INNER JOIN Inventory with "
                        "(nolock) ON TransVouchs.cInvCode = Inventory.cInvCode INNER JOIN Warehouse with (nolock) ON "
                        "TransVouch.cIWhCode = Warehouse.cWhCode WHERE Warehouse.bInAvailCalcu = 1 AND "
                        "isnull(TransVouch.cverifyperson,N'') = N'' AND  TransVouch.dTVDate <= '%2'"))
            .toUtf8();
    // Transfers out mirror transfers in: the outbound record rdrecord09, the issuing warehouse
    // cOWhCode instead of cIWhCode, and the demand fields idsotype and idsodid instead of issotype
    // and issodid.
    static const QByteArray dbdfIn =
        (QStringLiteral(" INSERT INTO %1 SELECT TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
                        "0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,(Case When IsNull(rdrecord09.cHandler,'') = '' "
                        "Then TransVouchs.iTvQuantity Else 0 End) AS DBDF ,0 AS BLJH ,rdrecord09.dDate ,") +
         free +
         QStringLiteral("isnull(transvouchs.idsotype,0),isnull(transvouchs.idsodid,'') FROM rdrecords09 with (nolock) "
                        "INNER JOIN  rdrecord09 with (nolock) ON rdrecords09.ID = rdrecord09.ID INNER JOIN  TransVouch with "
                        "(nolock) INNER JOIN TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id ON "
                        "rdrecords09.iTrids = TransVouchs.Autoid INNER JOIN Inventory with (nolock) ON TransVouchs.cInvCode "
                        "= Inventory.cInvCode INNER JOIN  Warehouse with (nolock) ON TransVouch.cOWhCode = Warehouse.cWhCode "
                        "WHERE bInAvailCalcu = 1 and IsNull(TransVouch.cVerifyPerson,N'') <> N'' AND rdrecord09.bRdFlag <> 1 "
                        "AND rdrecord09.cBusType =N'调拨出库' AND  rdrecord09.dDate <= '%2'"))
            .toUtf8();
    static const QByteArray dbdfOut =
        (QStringLiteral(" INSERT INTO %1 SELECT TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
                        "0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,TransVouchs.iTvQuantity AS DBDF ,0 AS BLJH ,"
                        "TransVouch.dTVDate ,") +
         free +
         QStringLiteral("isnull(transvouchs.idsotype,0),isnull(transvouchs.idsodid,'') FROM  TransVouch with (nolock) "
                        "INNER JOIN TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id INNER JOIN Inventory with "
                        "(nolock) ON TransVouchs.cInvCode = Inventory.cInvCode INNER JOIN  Warehouse with (nolock) ON "
                        "TransVouch.cOWhCode = Warehouse.cWhCode WHERE bInAvailCalcu = 1  and "
                        "isnull(cverifyperson,N'')=N'' AND  TransVouch.dTVDate <= '%2'"))
            .toUtf8();
    // What is left of a plan never goes below zero: 10 planned with 4 done gives 6, with 12 done
    // gives 0. PlanDate is cut to its first ten characters, so a time of day cannot push a plan
    // past the view date. Plans carry no demand, hence the closing 0,0.
    static const QByteArray bljhPlans =
        QStringLiteral(
            " INSERT INTO %1 SELECT  MatchVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, 0 AS WWDD, "
            "0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,(Case When (iPlanquantity - IsNull(iSumActiQuantity,0)) < 0 "
            "Then 0 Else (iPlanquantity - IsNull(iSumActiQuantity,0)) End ) As BLJH ,MatchVouch.PlanDate ,"
            "MatchVouchs.cFree1,MatchVouchs.cFree2,MatchVouchs.cFree3,MatchVouchs.cFree4,MatchVouchs.cFree5,"
            "MatchVouchs.cFree6,MatchVouchs.cFree7,MatchVouchs.cFree8,MatchVouchs.cFree9,MatchVouchs.cFree10,0,0 "
            "FROM MatchVouch with (nolock) INNER JOIN MatchVouchs ON  MatchVouch.ID = MatchVouchs.ID INNER JOIN Inventory "
            "with (nolock) ON MatchVouchs.cInvCode = Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON "
            "MatchVouchs.cWhCode = WareHouse.cWhCode WHERE isnull(WareHouse.bInAvailCalcu,0) =1 and "
            "IsNull(MatchVouch.cCloser,N'') =N'' AND  Convert(DateTime ,Left(MatchVouch.PlanDate,10)) <= '%2'")
            .toUtf8();
    // Requisition lines may have no warehouse yet, so Warehouse is left-joined and a blank code
    // passes the filter; an inner join would lose those lines. The line's due date counts, or the
    // document's date if it has none. It is compared as yyyy-MM-dd text, which sorts like the date
    // and matches the form the view date is written in.
    static const QByteArray bljhRequisitions =
        QStringLiteral(
            " INSERT INTO %1 SELECT  MaterialAppVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
            "0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,(Case When (iQuantity - IsNull(fOutQuantity,0)) "
            "< 0 Then 0 Else (iQuantity - IsNull(fOutQuantity,0)) End ) As BLJH ,IsNull(MaterialAppVouchs.dduedate,"
            "MaterialAppVouch.ddate) as dduedateCaculate ,MaterialAppVouchs.cFree1,MaterialAppVouchs.cFree2,"
            "MaterialAppVouchs.cFree3,MaterialAppVouchs.cFree4,MaterialAppVouchs.cFree5,MaterialAppVouchs.cFree6,"
            "MaterialAppVouchs.cFree7,MaterialAppVouchs.cFree8,MaterialAppVouchs.cFree9,MaterialAppVouchs.cFree10,0,0 "
            "FROM MaterialAppVouch INNER JOIN MaterialAppVouchs ON  MaterialAppVouch.ID = MaterialAppVouchs.ID INNER JOIN "
            "Inventory ON MaterialAppVouchs.cInvCode = Inventory.cInvCode LEFT JOIN Warehouse on "
            "MaterialAppVouchs.cWhCode=Warehouse.cWhCode WHERE (Warehouse.bInAvailCalcu = 1 OR "
            "ISNULL(MaterialAppVouchs.cWhcode,'')='') and IsNull(MaterialAppVouch.cCloser,N'') =N'' AND "
            "ISNULL(MaterialAppVouch.cHandler,N'')<>N'' AND  Convert(nvarchar(10) ,IsNull(MaterialAppVouchs.dduedate,"
            "MaterialAppVouch.ddate),121) <= '%2' AND IsNull(MaterialAppVouch.cSource,N'')=N'' AND "
            "IsNULL(MaterialAppVouchs.cBCloser,N'')=N''")
            .toUtf8();
    // Shared by the two sales bill skeletons; the trailing space keeps it apart from the FROM that
    // follows.
    static const QByteArray saleBillHead =
        QStringLiteral("SaleBillVouchs.cFree1,SaleBillVouchs.cFree2,SaleBillVouchs.cFree3,SaleBillVouchs.cFree4,"
                       "SaleBillVouchs.cFree5,SaleBillVouchs.cFree6,SaleBillVouchs.cFree7,SaleBillVouchs.cFree8,"
                       "SaleBillVouchs.cFree9,SaleBillVouchs.cFree10,isnull(SaleBillVouchs.idemandtype,0),"
                       "isnull(SaleBillVouchs.cdemandid,'') ")
            .toUtf8();
    // Positive lines of unchecked, valid bills count as goods still to go out. Bills with a
    // cdlcode are left out, as are the types 委托 and 直运销售. Bills dated before the stock system's
    // first day (%3) do not count.
    static const QByteArray saleBills =
        (QStringLiteral(" INSERT INTO %1 SELECT  SaleBillVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,"
                        "0 AS SCWL, 0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,(iQuantity) As DFHL ,0 AS DBDF ,0 AS BLJH ,"
                        "dDate ,") +
         QString::fromUtf8(saleBillHead) +
         QStringLiteral("FROM SaleBillVouch with (nolock) INNER JOIN SaleBillVouchs ON  SaleBillVouch.SBVID = "
                        "SaleBillVouchs.SBVID INNER JOIN Inventory with (nolock) ON SaleBillVouchs.cInvCode = "
                        "Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON SaleBillVouchs.cWhCode = WareHouse.cWhCode "
                        "WHERE bInAvailCalcu = 1 and IsNull(iQuantity,0) > 0 AND IsNull(iDisp,0) <> 1 AND "
                        "IsNull(cBustype,N'') <> N'委托' AND IsNull(Inventory.bInvType,0)<> 1 AND Inventory.bService <> 1 "
                        "AND SaleBillVouchs.iTB <> 1 AND IsNull(SaleBillVouch.cChecker,N'') = N'' AND "
                        "(SaleBillVouch.cdlcode is Null) AND IsNull(SaleBillVouch.cInvalider,'') ='' AND "
                        "IsNull(SaleBillVouch.cBustype,N'') <> N'直运销售' AND dDate >='%3' AND dDate <= '%2'"))
            .toUtf8();
    // Negative lines are returns, so they count as goods coming in: a quantity of -3 gives DHDJ 3.
    static const QByteArray saleBillReturns =
        (QStringLiteral(" INSERT INTO %1 SELECT  SaleBillVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,(ABS(iQuantity)) As DHDJ ,"
                        "0 AS SCDD ,0 AS SCWL, 0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,"
                        "dDate ,") +
         QString::fromUtf8(saleBillHead) +
         QStringLiteral("FROM SaleBillVouch with (nolock) INNER JOIN SaleBillVouchs with (nolock) ON  SaleBillVouch.SBVID = "
                        "SaleBillVouchs.SBVID INNER JOIN Inventory with (nolock) ON SaleBillVouchs.cInvCode = "
                        "Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON SaleBillVouchs.cWhCode = WareHouse.cWhCode "
                        "WHERE isnull(WareHouse.bInAvailCalcu,0) =1 and IsNull(iQuantity,0) < 0 AND IsNull(iDisp,0) = 0 AND "
                        "Inventory.bService <> 1  AND SaleBillVouchs.iTB <> 1 AND IsNull(SaleBillVouch.cChecker,N'') = N'' "
                        "AND IsNull(SaleBillVouch.cInvalider,N'') = N''AND IsNull(SaleBillVouch.cBustype,N'') <> N'直运销售' "
                        "AND dDate >='%3' AND dDate <= '%2'"))
            .toUtf8();
    // The open part of a return is worked out on absolute values: -8 with -3 already moved gives
    // 5, and never less than 0. Lines with bIsStQc set count even when dated after the view date,
    // but still not before the first day.
    static const QByteArray dispatchReturns =
        QStringLiteral(
            " INSERT INTO %1 SELECT  DispatchLists.cInvCode ,0 AS YQGL ,0 AS DDZT ,(Case When (ABS(iQuantity) - "
            "ABS(IsNull(fOutQuantity,0))) < 0 Then 0 Else ABS(iQuantity) - ABS(IsNull(fOutQuantity,0)) End) As DHDJ ,"
            "0 AS SCDD ,0 AS SCWL, 0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,dDate ,"
            "DispatchLists.cFree1,DispatchLists.cFree2,DispatchLists.cFree3,DispatchLists.cFree4,DispatchLists.cFree5,"
            "DispatchLists.cFree6,DispatchLists.cFree7,DispatchLists.cFree8,DispatchLists.cFree9,DispatchLists.cFree10,"
            "isnull(DispatchLists.idemandtype,0),isnull(DispatchLists.cdemandid,'') FROM DispatchList with (nolock) "
            "INNER JOIN DispatchLists ON  DispatchList.DLID = DispatchLists.DLID INNER JOIN Inventory with (nolock) ON "
            "DispatchLists.cInvCode = Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON DispatchLists.cWhCode = "
            "WareHouse.cWhCode WHERE isnull(WareHouse.bInAvailCalcu,0) =1 and IsNull(DispatchLists.bSettleAll,0) = 0 AND "
            "IsNull(iQuantity,0) < 0  AND Inventory.bService <> 1 AND IsNull(DispatchLists.iTB,0) <> 1 AND  "
            "(DispatchList.dDate <= '%2' Or IsNull(bIsStQc,0) = 1) AND DispatchList.dDate >='%3'")
            .toUtf8();
    const CollectorClause rights{ClauseKind::Rights};
    const CollectorClause inv{ClauseKind::InvCond};
    // The clauses are appended in the order listed. insertBLJH is the one collector with two
    // statements, plans first and then requisitions, and only the requisitions go through the text
    // service's conversion.
    return std::vector<CollectorDef>{
        {"insertDBZT", 1,
         {{dbztIn.constData(),
           {{ClauseKind::WarehouseClosed, "Warehouse.cWhCode"}, rights, inv, {ClauseKind::Factory, "warehouse.cfactorycode"}}}}},
        {"insertDBZT", 0,
         {{dbztOut.constData(),
           {{ClauseKind::WarehouseClosed, "Warehouse.cWhCode"}, rights, inv, {ClauseKind::Factory, "warehouse.cfactorycode"}}}}},
        {"insertDBDF", 1,
         {{dbdfIn.constData(),
           {rights, inv, {ClauseKind::WarehouseClosed, "rdrecord09.cWhCode"}, {ClauseKind::Factory, "Warehouse.cfactorycode"}}}}},
        {"insertDBDF", 0,
         {{dbdfOut.constData(),
           {rights, inv, {ClauseKind::WarehouseClosed, "Warehouse.cWhCode"}, {ClauseKind::Factory, "Warehouse.cfactorycode"}}}}},
        {"insertBLJH", -1,
         {{bljhPlans.constData(),
           {rights, inv, {ClauseKind::WarehouseClosed, "MatchVouchs.cWhCode"}, {ClauseKind::Factory, "Warehouse.cfactorycode"}}},
          {bljhRequisitions.constData(),
           {rights, inv, {ClauseKind::WarehouseOpen, "MaterialAppVouchs.cWhCode"},
            {ClauseKind::Factory, "MaterialAppVouchs.cfactorycode"}},
           true}}},
        {"insertDFHLSaleBill", -1,
         {{saleBills.constData(),
           {rights, inv, {ClauseKind::WarehouseClosed, "SaleBillVouchs.cWhCode"},
            {ClauseKind::Factory, "SaleBillVouchs.cfactorycode"}}}}},
        {"insertDHDJDispatchReturn", -1,
         {{dispatchReturns.constData(),
           {rights, inv, {ClauseKind::WarehouseClosed, "DispatchLists.cWhCode"},
            {ClauseKind::Factory, "DispatchLists.cfactorycode"}}}}},
        {"insertDHDJSaleBillReturn", -1,
         {{saleBillReturns.constData(),
           {rights, inv, {ClauseKind::WarehouseClosed, "SaleBillVouchs.cWhCode"},
            {ClauseKind::Factory, "SaleBillVouchs.cfactorycode"}}}}},
    };
  }();
  return defs;
}

// A list of quoted codes goes on as literals with their quotes doubled; a
// rights text of the host (not a list of literals) goes on as it is.
QString collectorList(const QString& list) {
  // The parse doubles as the test of which kind of text this is: a text that does not parse takes
  // the catch below.
  try {
    return values::sqlLiteralList(values::parseSqlLiteralList(list));
  } catch (const std::invalid_argument&) {
    return list;
  }
}

QString collectorClause(const CollectorClause& c, const CollectorInputs& in) {
  switch (c.kind) {
    case ClauseKind::Rights:
      // An empty rights text means no restriction, not that nothing may be seen.
      return in.sInvAuth.isEmpty() ? QString() : QStringLiteral(" AND Inventory.iID IN (") + in.sInvAuth + QLatin1Char(')');
    // Appended as it stands, so the caller's text must bring its own leading space and AND.
    case ClauseKind::InvCond: return in.sInvCond;
    case ClauseKind::WarehouseClosed:
    case ClauseKind::WarehouseOpen: {
      const QString& list = c.list == ListOf::WhCond ? in.sWhCond : in.sWhare;
      // A blank list leaves the warehouse open; IN () would be a syntax error.
      if (list.trimmed().isEmpty()) return QString();
      const QString column = QLatin1String(c.column);
      if (c.kind == ClauseKind::WarehouseClosed)
        return QStringLiteral(" AND %1 IN (%2)").arg(column, collectorList(list));
      return QStringLiteral(" AND (%1 IN (%2) Or IsNull(%1,N'') = N'')").arg(column, collectorList(list));
    }
    case ClauseKind::Factory:
      if (in.sFactoryCond.trimmed().isEmpty()) return QString();
      // Rows with no factory, null or empty, stay in whatever factories are chosen.
      return QStringLiteral(" and (isnull(%1,'')='' or isnull(%1,'') in (%2))")
          .arg(QLatin1String(c.column), collectorList(in.sFactoryCond));
  }
  return QString();
}

}  // namespace

// Only builds the SQL; nothing touches the database. Throws invalid_argument for a bad view date,
// an unknown name, or a bad first day where one is needed. The view date is checked first,
// whatever the name.
std::vector<CollectorStatement> collectorStatements(const QString& name, const CollectorInputs& in) {
  const QDate viewDate = values::dateOf(in.ViewDate);
  if (!viewDate.isValid()) throw std::invalid_argument("The view date is no date.");
  const QString date = viewDate.toString(QStringLiteral("yyyy-MM-dd"));
  for (const CollectorDef& def : collectorDefs()) {
    if (name != QLatin1String(def.name)) continue;
    // With the flag off, insertDBZT passes over its first definition (1) and takes the second (0);
    // definitions with -1 fit either way.
    if (def.otherInCheck != -1 && (def.otherInCheck == 1) != in.bOtherInCheck) continue;
    std::vector<CollectorStatement> out;
    for (const CollectorSql& s : def.statements) {
      // The skeletons hold Chinese business types such as 调拨入库, so they must be read back as
      // UTF-8.
      QString sql = QString::fromUtf8(s.skeleton);
      // Only the sales bill and dispatch return skeletons hold %3, so the other collectors work
      // without a first day.
      if (sql.contains(QLatin1String("%3"))) {
        // The stock system's first day: a collector that needs it fails without it.
        const QDate firstDay = values::dateOf(in.dSTFirstDate);
        if (!firstDay.isValid()) throw std::invalid_argument("The stock system's first day is no date.");
        sql = sql.arg(in.sTable, date, firstDay.toString(QStringLiteral("yyyy-MM-dd")));
      } else {
        sql = sql.arg(in.sTable, date);
      }
      // Added after the placeholders are filled, so a percent sign in the caller's filters is not
      // taken for one.
      for (const CollectorClause& c : s.clauses) sql += collectorClause(c, in);
      out.push_back({sql, s.throughConversion});
    }
    return out;
  }
  throw std::invalid_argument("No such collector: " + name.toStdString());
}

// Turns any failure into false without saying why. All statements are built before the first one
// runs, so a bad date or name executes nothing. If the second statement fails, this function does
// not take back the rows of the first.
bool runCollector(db::Connection& conn, const QString& name, const CollectorInputs& in) {
  try {
    for (const CollectorStatement& s : collectorStatements(name, in))
      db::executeText(conn, s.throughConversion ? hostapi::textService().ConvertStatement(s.sql) : s.sql);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace kitwatch
