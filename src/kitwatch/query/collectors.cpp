/*
 * Builds and runs the SQL that fills a target table with supply and demand rows, one quantity
 * column per statement. The definitions are put together on first use, from the transfer, match,
 * requisition, sale bill and dispatch return statements here and from three builder functions.
 * collectorStatements takes the first definition whose name and variant fit the inputs, fills the
 * placeholders of its skeletons and appends the clauses; runCollector sends the result to the
 * database. The helpers in frame write two insert forms: the positional one depends on the column
 * order of the target table, the other names its columns.
 */
#include "kitwatch/query/collectors.h"

#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/collector_frame.h"

#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/connection.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/quoting.h"

#include <stdexcept>

namespace kitwatch {

namespace {

using namespace frame;

// Goes between the date and the tracking type in the transfer statements. Those inserts name no
// columns, so the ten names must keep their order, and the comma at the end must stay because the
// next select item follows at once.
const char kTransferFree[] =
    "TransVouchs.cFree1,TransVouchs.cFree2,TransVouchs.cFree3,TransVouchs.cFree4,TransVouchs.cFree5,"
    "TransVouchs.cFree6,TransVouchs.cFree7,TransVouchs.cFree8,TransVouchs.cFree9,TransVouchs.cFree10,";

// The lambda runs on the first call only, and later calls share the finished table. An entry's
// place matters: the search takes the first entry that fits, so two entries with the same name
// need variants that exclude each other.
const std::vector<CollectorDef>& collectorDefs() {
  static const std::vector<CollectorDef> defs = [] {
    const QString free = QLatin1String(kTransferFree);
    // Transfers already verified, seen through the receipt lines written for them. The quantity is
    // the transfer line's, not the receipt's, and counts only while the receipt has no handler: a
    // line of 40 gives 40 before that and a row of 0 after. The receiving warehouse (cIWhCode)
    // decides whether the line takes part.
    static const QByteArray dbztIn =
        (QStringLiteral(" INSERT INTO %1 SELECT  TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 "
                        "AS SCWL, 0 AS WWDD, "
                        "0 AS WWWL,(Case When IsNull(rdrecord08.cHandler,N'') = N'' Then TransVouchs.iTvQuantity Else "
                        "0 End) AS DBZT,"
                        "0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,rdrecord08.dDate ,") +
         free +
         QStringLiteral(
             "isnull(transvouchs.issotype,0),isnull(transvouchs.issodid,'') FROM rdrecords08 with (nolock) INNER JOIN "
             "rdrecord08 with (nolock) ON rdrecords08.ID = rdrecord08.ID INNER JOIN  TransVouch with (nolock) INNER "
             "JOIN "
             "TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id ON  rdrecords08.iTrids = TransVouchs.Autoid "
             "INNER JOIN Inventory with (nolock) ON TransVouchs.cInvCode = Inventory.cInvCode INNER JOIN Warehouse ON "
             "TransVouch.cIWhCode = Warehouse.cWhCode WHERE bInAvailCalcu = 1 and IsNull(TransVouch.cVerifyPerson,N'') "
             "<> N'' AND rdrecord08.bRdFlag <> 0  AND rdrecord08.cBusType =N'调拨入库' AND  rdrecord08.dDate <= '%2'"))
            .toUtf8();
    // The other variant counts transfers not yet verified, at their full quantity and under the
    // transfer's own date. It joins no stock record, so the verifier test alone ends a line's part
    // in the sum.
    static const QByteArray dbztOut =
        (QStringLiteral(
             " INSERT INTO %1 SELECT  TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
             "0 AS WWDD, 0 AS WWWL,TransVouchs.iTvQuantity AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,"
             "TransVouch.dTVDate ,") +
         free +
         QStringLiteral(
             "isnull(transvouchs.issotype,0),isnull(transvouchs.issodid,'') FROM  TransVouch with (nolock) "
             "INNER JOIN TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id INNER JOIN Inventory with "
             "(nolock) ON TransVouchs.cInvCode = Inventory.cInvCode INNER JOIN Warehouse with (nolock) ON "
             "TransVouch.cIWhCode = Warehouse.cWhCode WHERE Warehouse.bInAvailCalcu = 1 AND "
             "isnull(TransVouch.cverifyperson,N'') = N'' AND  TransVouch.dTVDate <= '%2'"))
            .toUtf8();
    // The counterpart for the issuing side: it joins the issue records and tests the warehouse in
    // cOWhCode. Tracking comes from idsotype and idsodid here, where the receiving side reads
    // issotype and issodid; mixing the pairs would book the quantity under the wrong demand.
    static const QByteArray dbdfIn =
        (QStringLiteral(
             " INSERT INTO %1 SELECT TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
             "0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,(Case When IsNull(rdrecord09.cHandler,'') = '' "
             "Then TransVouchs.iTvQuantity Else 0 End) AS DBDF ,0 AS BLJH ,rdrecord09.dDate ,") +
         free +
         QStringLiteral(
             "isnull(transvouchs.idsotype,0),isnull(transvouchs.idsodid,'') FROM rdrecords09 with (nolock) "
             "INNER JOIN  rdrecord09 with (nolock) ON rdrecords09.ID = rdrecord09.ID INNER JOIN  TransVouch with "
             "(nolock) INNER JOIN TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id ON "
             "rdrecords09.iTrids = TransVouchs.Autoid INNER JOIN Inventory with (nolock) ON TransVouchs.cInvCode "
             "= Inventory.cInvCode INNER JOIN  Warehouse with (nolock) ON TransVouch.cOWhCode = Warehouse.cWhCode "
             "WHERE bInAvailCalcu = 1 and IsNull(TransVouch.cVerifyPerson,N'') <> N'' AND rdrecord09.bRdFlag <> 1 "
             "AND rdrecord09.cBusType =N'调拨出库' AND  rdrecord09.dDate <= '%2'"))
            .toUtf8();
    // Unverified transfers again, this time as a quantity leaving cOWhCode. The amount stands in
    // the eleventh quantity position; since the insert goes by position, the alias DBDF alone
    // would not put it there.
    static const QByteArray dbdfOut =
        (QStringLiteral(
             " INSERT INTO %1 SELECT TransVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, "
             "0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,TransVouchs.iTvQuantity AS DBDF ,0 AS BLJH ,"
             "TransVouch.dTVDate ,") +
         free +
         QStringLiteral(
             "isnull(transvouchs.idsotype,0),isnull(transvouchs.idsodid,'') FROM  TransVouch with (nolock) "
             "INNER JOIN TransVouchs with (nolock) ON TransVouch.Id = TransVouchs.Id INNER JOIN Inventory with "
             "(nolock) ON TransVouchs.cInvCode = Inventory.cInvCode INNER JOIN  Warehouse with (nolock) ON "
             "TransVouch.cOWhCode = Warehouse.cWhCode WHERE bInAvailCalcu = 1  and "
             "isnull(cverifyperson,N'')=N'' AND  TransVouch.dTVDate <= '%2'"))
            .toUtf8();
    // What a plan line still has to use, never below zero: planned 10 with 4 used gives 6, with 12
    // used gives 0. PlanDate is cut to its first ten characters before it is converted, so a time
    // part does not push a plan past the view date.
    static const QByteArray bljhPlans =
        QStringLiteral(
            " INSERT INTO %1 SELECT  MatchVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS SCWL, 0 AS "
            "WWDD, "
            "0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,(Case When (iPlanquantity - "
            "IsNull(iSumActiQuantity,0)) < 0 "
            "Then 0 Else (iPlanquantity - IsNull(iSumActiQuantity,0)) End ) As BLJH ,MatchVouch.PlanDate ,"
            "MatchVouchs.cFree1,MatchVouchs.cFree2,MatchVouchs.cFree3,MatchVouchs.cFree4,MatchVouchs.cFree5,"
            "MatchVouchs.cFree6,MatchVouchs.cFree7,MatchVouchs.cFree8,MatchVouchs.cFree9,MatchVouchs.cFree10,0,0 "
            "FROM MatchVouch with (nolock) INNER JOIN MatchVouchs ON  MatchVouch.ID = MatchVouchs.ID INNER JOIN "
            "Inventory "
            "with (nolock) ON MatchVouchs.cInvCode = Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON "
            "MatchVouchs.cWhCode = WareHouse.cWhCode WHERE isnull(WareHouse.bInAvailCalcu,0) =1 and "
            "IsNull(MatchVouch.cCloser,N'') =N'' AND  Convert(DateTime ,Left(MatchVouch.PlanDate,10)) <= '%2'")
            .toUtf8();
    // Open requisition lines: handled, without a source, and closed neither as a whole nor by
    // line. The line's due date counts, or the document date when it has none. It is compared as
    // ten characters of text, which sorts correctly only because both sides are written
    // yyyy-mm-dd. The left join keeps lines that name no warehouse, which is why the clause for
    // this statement is the open one.
    static const QByteArray bljhRequisitions =
        QStringLiteral(
            " INSERT INTO %1 SELECT  MaterialAppVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,0 AS "
            "SCWL, "
            "0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,(Case When (iQuantity - "
            "IsNull(fOutQuantity,0)) "
            "< 0 Then 0 Else (iQuantity - IsNull(fOutQuantity,0)) End ) As BLJH ,IsNull(MaterialAppVouchs.dduedate,"
            "MaterialAppVouch.ddate) as dduedateCaculate ,MaterialAppVouchs.cFree1,MaterialAppVouchs.cFree2,"
            "MaterialAppVouchs.cFree3,MaterialAppVouchs.cFree4,MaterialAppVouchs.cFree5,MaterialAppVouchs.cFree6,"
            "MaterialAppVouchs.cFree7,MaterialAppVouchs.cFree8,MaterialAppVouchs.cFree9,MaterialAppVouchs.cFree10,0,0 "
            "FROM MaterialAppVouch INNER JOIN MaterialAppVouchs ON  MaterialAppVouch.ID = MaterialAppVouchs.ID INNER "
            "JOIN "
            "Inventory ON MaterialAppVouchs.cInvCode = Inventory.cInvCode LEFT JOIN Warehouse on "
            "MaterialAppVouchs.cWhCode=Warehouse.cWhCode WHERE (Warehouse.bInAvailCalcu = 1 OR "
            "ISNULL(MaterialAppVouchs.cWhcode,'')='') and IsNull(MaterialAppVouch.cCloser,N'') =N'' AND "
            "ISNULL(MaterialAppVouch.cHandler,N'')<>N'' AND  Convert(nvarchar(10) ,IsNull(MaterialAppVouchs.dduedate,"
            "MaterialAppVouch.ddate),121) <= '%2' AND IsNull(MaterialAppVouch.cSource,N'')=N'' AND "
            "IsNULL(MaterialAppVouchs.cBCloser,N'')=N''")
            .toUtf8();
    // The free items and tracking columns shared by both sale bill statements. The blank at the
    // end is needed, since FROM follows directly.
    static const QByteArray saleBillHead =
        QStringLiteral(
            "SaleBillVouchs.cFree1,SaleBillVouchs.cFree2,SaleBillVouchs.cFree3,SaleBillVouchs.cFree4,"
            "SaleBillVouchs.cFree5,SaleBillVouchs.cFree6,SaleBillVouchs.cFree7,SaleBillVouchs.cFree8,"
            "SaleBillVouchs.cFree9,SaleBillVouchs.cFree10,isnull(SaleBillVouchs.idemandtype,0),"
            "isnull(SaleBillVouchs.cdemandid,'') ")
            .toUtf8();
    // Unchecked bills with a positive quantity that have no dispatch code; the test is for null,
    // so an empty code drops the bill as well. The stock system's first day bounds the dates from
    // below, so this collector throws without a valid dSTFirstDate.
    static const QByteArray saleBills =
        (QStringLiteral(
             " INSERT INTO %1 SELECT  SaleBillVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,0 AS DHDJ ,0 AS SCDD ,"
             "0 AS SCWL, 0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,(iQuantity) As DFHL ,0 AS DBDF ,0 AS BLJH ,"
             "dDate ,") +
         QString::fromUtf8(saleBillHead) +
         QStringLiteral(
             "FROM SaleBillVouch with (nolock) INNER JOIN SaleBillVouchs ON  SaleBillVouch.SBVID = "
             "SaleBillVouchs.SBVID INNER JOIN Inventory with (nolock) ON SaleBillVouchs.cInvCode = "
             "Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON SaleBillVouchs.cWhCode = WareHouse.cWhCode "
             "WHERE bInAvailCalcu = 1 and IsNull(iQuantity,0) > 0 AND IsNull(iDisp,0) <> 1 AND "
             "IsNull(cBustype,N'') <> N'委托' AND IsNull(Inventory.bInvType,0)<> 1 AND Inventory.bService <> 1 "
             "AND SaleBillVouchs.iTB <> 1 AND IsNull(SaleBillVouch.cChecker,N'') = N'' AND "
             "(SaleBillVouch.cdlcode is Null) AND IsNull(SaleBillVouch.cInvalider,'') ='' AND "
             "IsNull(SaleBillVouch.cBustype,N'') <> N'直运销售' AND dDate >='%3' AND dDate <= '%2'"))
            .toUtf8();
    // Negative bill lines are returns, so they count as a quantity coming in, with the sign
    // removed: -5 is added as 5 in DHDJ. The sign test keeps a line from being counted here and in
    // the positive statement too.
    static const QByteArray saleBillReturns =
        (QStringLiteral(
             " INSERT INTO %1 SELECT  SaleBillVouchs.cInvCode ,0 AS YQGL ,0 AS DDZT ,(ABS(iQuantity)) As DHDJ ,"
             "0 AS SCDD ,0 AS SCWL, 0 AS WWDD, 0 AS WWWL,0 AS DBZT,0 AS YDGL ,0 AS DFHL ,0 AS DBDF ,0 AS BLJH ,"
             "dDate ,") +
         QString::fromUtf8(saleBillHead) +
         QStringLiteral(
             "FROM SaleBillVouch with (nolock) INNER JOIN SaleBillVouchs with (nolock) ON  SaleBillVouch.SBVID = "
             "SaleBillVouchs.SBVID INNER JOIN Inventory with (nolock) ON SaleBillVouchs.cInvCode = "
             "Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON SaleBillVouchs.cWhCode = WareHouse.cWhCode "
             "WHERE isnull(WareHouse.bInAvailCalcu,0) =1 and IsNull(iQuantity,0) < 0 AND IsNull(iDisp,0) = 0 AND "
             "Inventory.bService <> 1  AND SaleBillVouchs.iTB <> 1 AND IsNull(SaleBillVouch.cChecker,N'') = N'' "
             "AND IsNull(SaleBillVouch.cInvalider,N'') = N''AND IsNull(SaleBillVouch.cBustype,N'') <> N'直运销售' "
             "AND dDate >='%3' AND dDate <= '%2'"))
            .toUtf8();
    // Returned dispatch lines carry negative quantities, so both amounts are made positive before
    // they are subtracted: -10 with -4 already booked leaves 6, and -10 with -12 gives 0 rather
    // than a negative supply.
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
            "WareHouse.cWhCode WHERE isnull(WareHouse.bInAvailCalcu,0) =1 and IsNull(DispatchLists.bSettleAll,0) = 0 "
            "AND "
            "IsNull(iQuantity,0) < 0  AND Inventory.bService <> 1 AND IsNull(DispatchLists.iTB,0) <> 1 AND  "
            "(DispatchList.dDate <= '%2' Or IsNull(bIsStQc,0) = 1) AND DispatchList.dDate >='%3'")
            .toUtf8();
    const CollectorClause rights{ClauseKind::Rights};
    const CollectorClause inv{ClauseKind::InvCond};
    // For the transfers, the In texts serve bOtherInCheck true and the Out texts false; the words
    // do not tell the direction of the goods. A clause keeps only the pointer to its column name,
    // so give it a string literal or other text that lives as long as the table. The requisition
    // statement alone in this list sets throughConversion.
    std::vector<CollectorDef> all{
        {.name = "insertDBZT",
         .otherInCheck = 1,
         .statements = {{dbztIn.constData(),
                         {{ClauseKind::WarehouseClosed, "Warehouse.cWhCode"},
                          rights,
                          inv,
                          {ClauseKind::Factory, "warehouse.cfactorycode"}}}}},
        {.name = "insertDBZT",
         .otherInCheck = 0,
         .statements = {{dbztOut.constData(),
                         {{ClauseKind::WarehouseClosed, "Warehouse.cWhCode"},
                          rights,
                          inv,
                          {ClauseKind::Factory, "warehouse.cfactorycode"}}}}},
        {.name = "insertDBDF",
         .otherInCheck = 1,
         .statements = {{dbdfIn.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseClosed, "rdrecord09.cWhCode"},
                          {ClauseKind::Factory, "Warehouse.cfactorycode"}}}}},
        {.name = "insertDBDF",
         .otherInCheck = 0,
         .statements = {{dbdfOut.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseClosed, "Warehouse.cWhCode"},
                          {ClauseKind::Factory, "Warehouse.cfactorycode"}}}}},
        {.name = "insertBLJH",
         .statements = {{bljhPlans.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseClosed, "MatchVouchs.cWhCode"},
                          {ClauseKind::Factory, "Warehouse.cfactorycode"}}},
                        {bljhRequisitions.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseOpen, "MaterialAppVouchs.cWhCode"},
                          {ClauseKind::Factory, "MaterialAppVouchs.cfactorycode"}},
                         true}}},
        {.name = "insertDFHLSaleBill",
         .statements = {{saleBills.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseClosed, "SaleBillVouchs.cWhCode"},
                          {ClauseKind::Factory, "SaleBillVouchs.cfactorycode"}}}}},
        {.name = "insertDHDJDispatchReturn",
         .statements = {{dispatchReturns.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseClosed, "DispatchLists.cWhCode"},
                          {ClauseKind::Factory, "DispatchLists.cfactorycode"}}}}},
        {.name = "insertDHDJSaleBillReturn",
         .statements = {{saleBillReturns.constData(),
                         {rights,
                          inv,
                          {ClauseKind::WarehouseClosed, "SaleBillVouchs.cWhCode"},
                          {ClauseKind::Factory, "SaleBillVouchs.cfactorycode"}}}}},
    };
    // Each builder returns its list by value, so its entries can be moved out. These entries come
    // after the ones above and therefore lose to them where name and variant both fit.
    for (auto more : {purchaseCollectorDefs, orderCollectorDefs, stockRecordCollectorDefs})
      for (CollectorDef& d : more()) all.push_back(std::move(d));
    return all;
  }();
  return defs;
}

// A list of quoted codes goes on as literals with their quotes doubled; a
// rights text of the host (not a list of literals) goes on as it is.
QString collectorList(const QString& list) {
  // The parser's std::invalid_argument is what tells the two kinds of text apart. Other exceptions
  // are not caught here and go on to the caller.
  try {
    return values::sqlLiteralList(values::parseSqlLiteralList(list));
  } catch (const std::invalid_argument&) {
    return list;
  }
}

// Item rights are ids: whole numbers, or the host's rights text as it is.
QString collectorIdList(const QString& list) {
  QStringList ids;
  for (const QString& piece : list.split(QLatin1Char(','))) {
    bool whole = false;
    const qlonglong id = piece.trimmed().toLongLong(&whole);
    // One piece that is not a whole number, an empty one included, gives back the whole text
    // untouched, not just that piece. Otherwise the numbers are written anew: "5, 007" becomes
    // "5,7".
    if (!whole) return list;
    ids << QString::number(id);
  }
  return ids.join(QLatin1Char(','));
}

// `nn`: the stock-record type a statement runs for, in the clause's column.
QString collectorClause(const CollectorClause& c, const CollectorInputs& in, const QString& date, const QString& nn) {
  switch (c.kind) {
    case ClauseKind::Rights:
      // No rights text means no restriction, so the clause is left out; an empty IN list would not
      // be valid SQL.
      if (in.sInvAuth.isEmpty()) return QString();
      return QStringLiteral(" AND %1 IN (").arg(QLatin1String(c.column ? c.column : "Inventory.iID")) +
             collectorIdList(in.sInvAuth) + QLatin1Char(')');
    case ClauseKind::InvCond:
      // Brings its own leading "and", so the skeleton must already have a WHERE or a join
      // condition for it to extend.
      return in.sInvCond;
    case ClauseKind::WarehouseClosed:
    case ClauseKind::WarehouseOpen: {
      const QString& list = c.list == ListOf::WhCond ? in.sWhCond : in.sWhare;
      if (list.trimmed().isEmpty()) return QString();
      // Only warehouse columns may carry {NN}; with type 10, a column rdrecord{NN}.cWhCode becomes
      // rdrecord10.cWhCode. For statements that do not run per type, nn is empty and the column
      // must not contain the mark.
      const QString column = QString::fromUtf8(c.column).replace(QLatin1String("{NN}"), nn);
      if (c.kind == ClauseKind::WarehouseClosed)
        return QStringLiteral(" AND %1 IN (%2)").arg(column, collectorList(list));
      // Both values go in through one arg call, so a percent sign followed by a digit inside the
      // list is not taken for a placeholder.
      return QStringLiteral(" AND (%1 IN (%2) Or IsNull(%1,N'') = N'')").arg(column, collectorList(list));
    }
    case ClauseKind::Factory:
      if (in.sFactoryCond.trimmed().isEmpty()) return QString();
      // Rows without a factory pass whatever the list says; the list only shuts out rows that name
      // another factory.
      return QStringLiteral(" and (isnull(%1,'')='' or isnull(%1,'') in (%2))")
          .arg(QLatin1String(c.column), collectorList(in.sFactoryCond));
    case ClauseKind::Text:
      return QString::fromUtf8(c.column).replace(QLatin1String("{D}"), date);
  }
  return QString();
}

QString isoDateOf(const QString& text, const char* what) {
  const QDate day = values::dateOf(text);
  // A text that cannot be read as a date stops the build here, before it can reach a statement as
  // an empty bound.
  if (!day.isValid()) throw std::invalid_argument(std::string(what) + " is no date.");
  return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The item condition as the requisition collector's order sums take it: on
// the item alias i. Only the table name changes; the values stay as they
// are, so that a code compares the same on every engine.
QString itemConditionOnAlias(const QString& sInvCond) {
  QString out = sInvCond;
  // The match ignores case, so " and Inventory.cInvCode = 'A1'" becomes " and i.cInvCode = 'A1'".
  out.replace(QStringLiteral("inventory."), QStringLiteral("i."), Qt::CaseInsensitive);
  return out;
}

// With wanted 0 the comparison reads false == actual, so it holds only for false; with 1 it holds
// only for true.
bool variantServes(int wanted, bool actual) { return wanted == -1 || (wanted == 1) == actual; }

}  // namespace

namespace frame {

// The names stand in the order in which the positional insert fills the table, so neither their
// order nor their number may change alone. For SCDD and an expression q the result starts "0 AS
// YQGL ,0 AS DDZT ,0 AS DHDJ ,q AS SCDD". A column name that is not in the list raises no error
// and leaves all twelve at 0.
QString quantityColumns(const char* column, const QString& expr) {
  static const char* const kQuantities[] = {"YQGL", "DDZT", "DHDJ", "SCDD", "SCWL", "WWDD",
                                            "WWWL", "DBZT", "YDGL", "DFHL", "DBDF", "BLJH"};
  QStringList out;
  for (const char* q : kQuantities)
    out << (qstrcmp(q, column) == 0 ? expr + QStringLiteral(" AS ") + QLatin1String(q)
                                    : QStringLiteral("0 AS ") + QLatin1String(q));
  return out.join(QStringLiteral(" ,"));
}

QByteArray positional(const QString& item, const char* column, const QString& expr, const QString& date,
                      const QString& freeAlias, const QString& trackType, const QString& trackId, const QString& rest) {
  // %1 stays in the text for collectorStatements to fill. As the pieces are added and not passed
  // through arg, a %2 or %3 in `rest` survives too.
  return (QStringLiteral(" INSERT INTO %1 SELECT ") + item + QStringLiteral(" ,") + quantityColumns(column, expr) +
          QStringLiteral(" ,") + date + QStringLiteral(" ,") + FreeColumnList(freeAlias, QStringLiteral("cFree")) +
          QLatin1Char(',') + trackType + QLatin1Char(',') + trackId + QLatin1Char(' ') + rest)
      .toUtf8();
}

// The select must yield item, free items, tracking type, tracking id and then the amount: the
// quantity comes last here, unlike in the positional form. Columns not named, the date and the
// other eleven quantities among them, get the table's default or null.
QByteArray columnList(const char* column, const QString& select) {
  return (QStringLiteral(" INSERT INTO %1 (cInvCode, ") + FreeColumnNames(QStringLiteral("cFree")) +
          QStringLiteral(",isotype,isodid ,") + QLatin1String(column) + QStringLiteral(") ") + select)
      .toUtf8();
}

// Keeps the positive part: for a-b, 5-3 gives 2 and 3-5 gives 0. A null stays null, because the
// comparison is then not true and the else branch returns x; wrap nullable columns before passing
// them in.
QString max0(const QString& x) { return QStringLiteral("(case when (%1) < 0 then 0 else (%1) end)").arg(x); }
// The mirror image keeps the negative part: 3-5 gives -2 and 5-3 gives 0.
QString min0(const QString& x) { return QStringLiteral("(case when (%1) > 0 then 0 else (%1) end)").arg(x); }

}  // namespace frame

// The view date is checked before the name, so a bad date throws for every collector. Only one
// definition is used: the function returns after the first fit and never adds up variants.
std::vector<CollectorStatement> collectorStatements(const QString& name, const CollectorInputs& in) {
  const QString date = isoDateOf(in.ViewDate, "The view date");
  const bool withQm = !in.dQMNatureDate.isEmpty();
  for (const CollectorDef& def : collectorDefs()) {
    if (name != QLatin1String(def.name)) continue;
    if (!variantServes(def.otherInCheck, in.bOtherInCheck) || !variantServes(def.withQm, withQm) ||
        !variantServes(def.whareEmpty, in.sWhare.isEmpty()))
      continue;
    std::vector<CollectorStatement> out;
    for (const CollectorSql& s : def.statements) {
      // The skeleton's own placeholders first; the clerk's texts go in after.
      QString sql = QString::fromUtf8(s.skeleton);
      // The stock system's first day: a collector that needs it fails without it.
      if (sql.contains(QLatin1String("%3")))
        sql.replace(QLatin1String("%3"), isoDateOf(in.dSTFirstDate, "The stock system's first day"));
      // The table name and dates go in by plain replacement over the whole text, so this has to
      // happen while the text holds nothing but the skeleton and the dates.
      sql.replace(QLatin1String("%2"), date).replace(QLatin1String("%1"), in.sTable);
      if (sql.contains(QLatin1String("{P}")))
        sql.replace(QLatin1String("{P}"), isoDateOf(in.sPeriodStart, "The stock start period's first day"));
      // Comes after the % marks are filled, so that a condition such as like '%1%' keeps its text
      // and does not receive the table name.
      if (sql.contains(QLatin1String("{IL}"))) sql.replace(QLatin1String("{IL}"), itemConditionOnAlias(in.sInvCond));
      if (!s.perVouchType) {
        QString clauses;
        for (const CollectorClause& c : s.clauses) clauses += collectorClause(c, in, date, QString());
        out.push_back({sql + clauses, s.throughConversion});
        continue;
      }
      // An empty type list gives no statement and no error, and "10,,01" runs for two types. A
      // piece of blanks is not skipped: it is trimmed to nothing and then fails the two-digit
      // test.
      for (const QString& code : in.sVouchTypes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString nn = code.trimmed();
        // Type codes name tables: two digits, nothing else.
        if (nn.size() != 2 || !nn[0].isDigit() || !nn[1].isDigit())
          throw std::invalid_argument("No stock-record type: " + nn.toStdString());
        // Works on a copy, because replacing {NN} in sql itself would leave no mark for the next
        // code and repeat the first type's tables.
        QString statement = QString(sql).replace(QLatin1String("{NN}"), nn);
        for (const CollectorClause& c : s.clauses) statement += collectorClause(c, in, date, nn);
        out.push_back({statement, s.throughConversion});
      }
    }
    return out;
  }
  // Reached for an unknown name and also for a known one whose variants all miss. A definition
  // that fits but holds no statements returns an empty list above instead.
  throw std::invalid_argument("No such collector: " + name.toStdString());
}

bool runCollector(db::Connection& conn, const QString& name, const CollectorInputs& in, QString* error) {
  try {
    // All statements are built before the first one runs, so a bad date or type code fails with
    // nothing written. A failure in the database comes after earlier statements have run, and no
    // transaction is opened here; a caller that needs all or nothing must hold one around the
    // call.
    for (const CollectorStatement& s : collectorStatements(name, in))
      db::executeText(conn, s.throughConversion ? hostapi::textService().ConvertStatement(s.sql) : s.sql);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

}  // namespace kitwatch
