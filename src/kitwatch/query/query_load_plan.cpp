/*
 * Decides which supply and demand collectors a load runs and builds the SQL text around them. A
 * fixed table pairs each collector with a guard, and the availability flags, the account's check
 * options and the edition settle which guards pass. The remaining functions shape the item and
 * warehouse conditions and write the statements that create, correct and copy the supply and
 * demand tables. Nothing here touches the database: results are values or SQL strings, which the
 * load executes in its own order.
 */
#include "kitwatch/query/query_load_plan.h"

namespace kitwatch {

namespace {

// What must hold for a step to run. Several steps share one guard, so a guard names a condition
// and not a collector.
enum class LoadGuard {
  TransWay,
  Request,
  PurchaseWay,
  Check,
  CheckIn,
  CheckOut,
  MakeOrder,
  MakeNoUse,
  OMOrder,
  OmNoUse,
  Order,
  Dispatch,
  DispatchOut,
  TransOut,
  Planed
};

struct PlannedStep {
  CollectorStep step;
  LoadGuard guard;
};

// The fixed order of the collectors and what each needs to run.
const PlannedStep kLoadSteps[] = {
    {{"1", "insertDBZT", "cls070", "cls070"}, LoadGuard::TransWay},
    {{"2", "insertYQGL", "cls080", "cls080"}, LoadGuard::Request},
    {{"3", "insertDDZT", "cls090", "cls090"}, LoadGuard::PurchaseWay},
    {{"4a", "insertDHDJExport", "cls100", "cls100"}, LoadGuard::Check},
    {{"4b", "insertDHDJ", "cls110", "cls110"}, LoadGuard::Check},
    {{"4c", "insertDHDJStockIn", "cls120", "cls110"}, LoadGuard::CheckIn},
    {{"4d", "insertDHDJStockOutReturn", "cls130", "cls110"}, LoadGuard::CheckOut},
    {{"4e", "insertDHDJScrap", "cls140", "cls110"}, LoadGuard::Check},
    {{"4f", "insertDHDJInspect", "cls150", "cls110"}, LoadGuard::Check},
    {{"4g", "insertDHDJCheck", "cls160", "cls110"}, LoadGuard::Check},
    {{"4h", "insertDHDJReject", "cls170", "cls110"}, LoadGuard::Check},
    {{"4i", "insertDHDJDispatchReturn", "cls180", "cls110"}, LoadGuard::Check},
    {{"4j", "insertDHDJSaleBillReturn", "cls190", "cls110"}, LoadGuard::Check},
    {{"5", "insertSCDD", "cls340", "cls340"}, LoadGuard::MakeOrder},
    {{"6", "insertSCWL", "cls210", "cls210"}, LoadGuard::MakeNoUse},
    {{"7", "insertWWDD", "cls220", "cls220"}, LoadGuard::OMOrder},
    {{"8", "insertWWWL", "cls230", "cls230"}, LoadGuard::OmNoUse},
    {{"9", "insertYDGL", "cls420", "cls420"}, LoadGuard::Order},
    {{"10a", "insertDFHL", "cls240", "cls240"}, LoadGuard::Dispatch},
    {{"10b", "insertDFHLStockOut", "cls250", "cls240"}, LoadGuard::DispatchOut},
    {{"10c", "insertDFHLSaleBill", "cls260", "cls240"}, LoadGuard::Dispatch},
    {{"11", "insertDBDF", "cls270", "cls270"}, LoadGuard::TransOut},
    {{"12", "insertBLJH", "cls280", "cls280"}, LoadGuard::Planed},
};

// Joins the codes whose switch is on, in the order given. None on gives an empty string, which
// collectorsToRun takes as a reason to skip the step.
QString typeList(std::initializer_list<std::pair<bool, const char*>> codes) {
  QStringList out;
  for (const auto& [on, code] : codes)
    if (on) out << QLatin1String(code);
  return out.join(QLatin1Char(','));
}

}  // namespace

// An option is on only when its text is "true" in any letter case. Empty text, "1" or "yes" leaves
// it off.
CheckOptions checkOptionsOf(const std::function<QString(const QString&)>& valueOf) {
  const auto on = [&](const char* name) { return valueOf(QLatin1String(name)).toLower() == QLatin1String("true"); };
  CheckOptions o;
  o.bOtherInCheck = on("bOtherInCheck");
  o.bPurchaseInCheck = on("bPurchaseInCheck");
  o.bSaleOutCheck = on("bSaleOutCheck");
  o.bProductInCheck = on("bProductInCheck");
  o.bMaterialOutCheck = on("bMaterialOutCheck");
  o.bTopLowByWh = on("bTopLowByWh");
  o.bWarehouseCheck = on("bWarehouseCheck");
  o.bCheckFactoryAuth = on("bCheckFactoryAuth");
  o.bInventoryCheck = on("bInventoryCheck");
  return o;
}

// With product and other on and purchase off this gives "10,08": the order is that of the list,
// not of the numbers.
QString inTypeList(const CheckOptions& o) {
  return typeList({{o.bProductInCheck, "10"}, {o.bPurchaseInCheck, "01"}, {o.bOtherInCheck, "08"}});
}

// bOtherInCheck drives both lists: with it alone on, inTypeList gives "08" and this gives "09".
QString outTypeList(const CheckOptions& o) {
  return typeList({{o.bOtherInCheck, "09"}, {o.bMaterialOutCheck, "11"}, {o.bSaleOutCheck, "32"}});
}

// Keeps the table's order. With only bOnDispatch set and no out type on, the result is 10a and
// 10c; 10b drops out for want of a type.
std::vector<CollectorStep> collectorsToRun(const AvailFlags& f, const CheckOptions& o, bool edition2) {
  std::vector<CollectorStep> out;
  for (const PlannedStep& p : kLoadSteps) {
    bool runs = false;
    // There is no default: a guard added without a case leaves runs false, and its steps are
    // skipped without a message.
    switch (p.guard) {
      case LoadGuard::TransWay:
        runs = f.bOnTransWay;
        break;
      case LoadGuard::Request:
        runs = f.bOnRequest;
        break;
      case LoadGuard::PurchaseWay:
        runs = f.bOnPurchaseWay;
        break;
      case LoadGuard::Check:
        runs = f.bOnCheck;
        break;
      case LoadGuard::CheckIn:
        runs = f.bOnCheck && !inTypeList(o).isEmpty();
        break;
      case LoadGuard::CheckOut:
        runs = f.bOnCheck && !outTypeList(o).isEmpty();
        break;
      case LoadGuard::MakeOrder:
        runs = edition2 && f.bOnMakeOrder;
        break;
      case LoadGuard::MakeNoUse:
        runs = edition2 && f.bMakeNoUse;
        break;
      case LoadGuard::OMOrder:
        runs = edition2 && f.bOnOMOrder;
        break;
      case LoadGuard::OmNoUse:
        runs = edition2 && f.bOmNoUse;
        break;
      case LoadGuard::Order:
        runs = f.bOnOrder;
        break;
      case LoadGuard::Dispatch:
        runs = f.bOnDispatch;
        break;
      case LoadGuard::DispatchOut:
        runs = f.bOnDispatch && !outTypeList(o).isEmpty();
        break;
      case LoadGuard::TransOut:
        runs = f.bOnTransOut;
        break;
      case LoadGuard::Planed:
        runs = edition2 && f.bOnPlaned;
        break;
    }
    if (runs) out.push_back(p.step);
  }
  return out;
}

// The result starts with " and ", so it can only follow an existing condition; both inputs empty
// give an empty string. "T.cInvCode = N'A'" becomes " and  (inventory.cInvCode = N'A')".
QString invCondition(const QString& sinv, const QString& sWhere) {
  QString out;
  if (!sinv.isEmpty()) {
    QString inv = sinv;
    // The match is case-sensitive, so "t.cinvcode" would keep its T alias.
    inv.replace(QStringLiteral("T.cInvCode"), QStringLiteral("inventory.cInvCode"), Qt::CaseSensitive);
    out = QStringLiteral(" and  (") + inv + QLatin1Char(')');
  }
  if (!sWhere.isEmpty()) out += QStringLiteral(" and ") + sWhere;
  return out;
}

// A warehouse choice wins over the rights text, which is used only when the choice is blank and a
// warehouse or factory check is on.
QString whCondition(const QString& sWhare, const CheckOptions& o, const QString& rightsText) {
  if (!sWhare.trimmed().isEmpty()) return sWhare;
  if (o.bWarehouseCheck || o.bCheckFactoryAuth) return rightsText;
  return QString();
}

// The comparison is by text: the same warehouses in another order stay an explicit list.
QString collectorWarehouses(const QString& sWhare, const QString& sAllWarehouses) {
  return sWhare == sAllWarehouses ? QString() : sWhare;
}

namespace {

// Shared by both create statements. trackedSupplyDemandSql names these columns one by one, so a
// new column must be added there too to reach the later steps. Quantities without a default are
// null in rows whose insert leaves them out.
QString supplyDemandColumns() {
  return QStringLiteral(
      "YQGL decimal(30,10), DDZT decimal(30,10), DHDJ decimal(30,10), SCDD decimal(30,10), SCWL decimal(30,10) default "
      "0, "
      "WWDD decimal(30,10) default 0, WWWL decimal(30,10) default 0, DBZT decimal(30,10), YDGL decimal(30,10), "
      "DFHL decimal(30,10), DBDF decimal(30,10), BLJH decimal(30,10), dDate datetime, cFree1 varchar(100), "
      "cFree2 varchar(100), cFree3 varchar(100), cFree4 varchar(100), cFree5 varchar(100), cFree6 varchar(100), "
      "cFree7 varchar(100), cFree8 varchar(100), cFree9 varchar(100), cFree10 varchar(100)");
}

}  // namespace

// The defaults make a row inserted without an order link type 0 with an empty id, which joins to
// no order line later.
QString createSupplyDemandSql(const QString& table) {
  return QStringLiteral(
             " CREATE TABLE %1 ( cInvCode varchar(100), %2, isotype smallint default 0, "
             "isodid  nvarchar(40) default '' )")
      .arg(table, supplyDemandColumns());
}

// The report's table has an integer sodid and no sotype; the view's has both, with sodid as text.
QString createSupplyDemandLPSql(const QString& table, bool reportLoad) {
  return QStringLiteral(" CREATE TABLE %1 ( %2cInvCode varchar(100), %3 )")
      .arg(table, reportLoad ? QStringLiteral("sodid int,") : QStringLiteral("sotype int,sodid nVARCHAR(50),"),
           supplyDemandColumns());
}

// Must run before trackedSupplyDemandSql copies the table, or the copy would still carry the order
// links of PE items.
QString peTrackingResetSql(const QString& table) {
  return QStringLiteral(
             "update a set a.isotype = 0,a.isodid =N'' from %1 a inner join  inventory i  on "
             "a.cinvcode = i.cinvcode where i.csrpolicy=N'PE'")
      .arg(table);
}

// The filter stands outside the derived table T, so it can use the computed csocode and isoseq.
// Since "select into" creates its target, the tracked table must not exist yet.
QString trackedSupplyDemandSql(const QString& tracked, const QString& supplyDemand, const QString& sLPcondition,
                               bool reportLoad) {
  const QString isTracked = QStringLiteral(
      "(inventory.csrpolicy=N'LP' and isnull(inventory.bspecialorder,0)=1) or (inventory.csrpolicy=N'PE' and "
      "isnull(inventory.bTrackSaleBill,0)=1)");
  // For a tracked item, isotype 1 with isodid '57' finds the so_sodetails line whose isosid is 57
  // and takes its order code and row number. Type 3 does so through ex_orderdetail, type 0 gets an
  // empty code, and other types show isodid itself. Left joins keep rows whose order line is gone.
  // All values go into one arg call, so a "%1" inside the filter text is not replaced.
  return QStringLiteral(
             "select * into %1 from   (select    k.cinvcode,k.YQGL ,k.DDZT ,k.DHDJ ,k.SCDD ,k.SCWL ,k.WWDD , k.WWWL , "
             "k.DBZT ,   k.YDGL  ,k.DFHL  ,k.DBDF  , k.BLJH   ,k.dDate  ,k.cFree1 , k.cFree2 , k.cFree3 ,k.cFree4 ,"
             "k.cFree5 ,k.cFree6 ,  k.cFree7 ,k.cFree8 ,k.cFree9 ,k.cFree10 ,(CASE when %3 then k.isotype else 0 end) "
             "as isotype ,isodid,  (case when %3 then (case when k.isotype=1 then so_sodetails.csocode  when "
             "k.isotype=3 then ex_order.ccode when k.isotype = 0  then  N'' else k.isodid  end ) else N'' end) as "
             "csocode,  (CASE when %3 then (case when k.isotype=1 then convert(varchar(10),so_sodetails.irowno) when "
             "k.isotype=3 then convert(varchar(10),ex_orderdetail.irowno) else N'' end ) else N'' end) as isoseq  "
             "from %2 as k   inner join inventory%4 on inventory.cinvcode= k.cinvcode left join so_sodetails ON "
             "k.isodid = convert(nvarchar(40),so_sodetails.isosid) and k.isotype=1    left join ex_orderdetail on "
             "k.isodid = convert(nvarchar(40),ex_orderdetail.autoid) and k.isotype=3    left join ex_order on "
             "ex_orderdetail.id=ex_order.id  ) T    where %5")
      .arg(tracked, supplyDemand, isTracked, reportLoad ? QString() : QStringLiteral(" with (nolock)"),
           sLPcondition.trimmed().isEmpty() ? QStringLiteral(" (1=1)") : sLPcondition);
}

}  // namespace kitwatch
