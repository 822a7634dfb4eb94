/*
 * Builds two constant records, one for sales orders and one for export orders, from which the
 * reservation engine reads the views, tables, demand types, message keys and SQL pieces of its
 * order kind. Each builder fills its record on the first request, and later requests get the same
 * object by const reference. Small helpers supply the column lists and the open-quantity
 * expression, so both kinds use the same text. A field that a builder leaves out keeps the default
 * of SourceProfile.
 */
#include "earmarklot/source/source_profile.h"

#include "common/reservation/pe_lock_writer.h"

namespace earmarklot {
namespace {

// The text ends in a comma because it is spliced in front of further columns: ccusdefine1 to
// ccusdefine16, each with its comma.
QString customerColumns() {
  QString s = QStringLiteral("id,ccuscode,ccusabbname,ccusname,");
  for (int i = 1; i <= 16; ++i) s += QStringLiteral("ccusdefine%1,").arg(i);
  return s;
}

QString headDefines() {
  QString s;
  for (int i = 1; i <= 16; ++i) s += QStringLiteral("cDefine%1,").arg(i);
  return s;
}

// What an order line may hold, as the run counts it: its quantity, less
// what was dispatched of a pegged item (stock reserved by lot leaves the
// line's bucket when it is dispatched).
QString openOfOrderLine() {
  // The query that takes this text must name the order line `a` and the row with the item's policy
  // `i`. Of 100 ordered with 30 dispatched, a PE item has 70 open and any other item 100; nulls
  // count as 0.
  return QStringLiteral(
      "isnull(a.iQuantity,0) - (case when isnull(i.cSRPolicy,'') = N'PE' then isnull(a.iFHQuantity,0) "
      "else 0 end)");
}

SourceProfile makeSales() {
  SourceProfile p;
  p.orderType = QStringLiteral("SO");
  p.headView = QStringLiteral("SaleOrderQ");
  p.headTable = QStringLiteral("SO_SOMain");
  p.headColumns = QStringLiteral("ddate,csocode,") + customerColumns() +
                  QStringLiteral(
                      "cdepcode,cdepname,cpersoncode,cpersonname,cstcode,cstname,cbustype,cmaker,cverifier,"
                      "clocker,cmemo,ccloser,") +
                  headDefines() + QStringLiteral("kots ");
  p.headCodeColumn = QStringLiteral("csocode");
  p.lineView = QStringLiteral("SA_SaleOrderPreKeep_Batch");
  p.lineDemandType = 1;
  p.orderDemandType = 5;
  p.openFilterFailedKey = "Vela.ST.V870.00461";
  p.keepQuantityProcedure = reservation::kKeepQtySales;
  p.locksMayCheckQuantitiesOnly = true;
  p.demandLineTable = QStringLiteral("SO_SODetails");
  p.demandLineKey = QStringLiteral("iSOsID");
  p.demandLineItem = QStringLiteral("cInvCode");
  // For a PE item with 100 ordered, 10 pieces and 30 dispatched, this gives 70 and the number
  // below gives 10 * 70 / 100 = 7. There the parentheses around the expression matter, since it is
  // a difference. A null or zero quantity yields null instead of a division by zero.
  p.demandLineOpenQuantity = openOfOrderLine();
  // The line keeps its pieces ordered, not those dispatched: what is still
  // open of them is taken at the line's own rate.
  p.demandLineOpenNumber = QStringLiteral(
                               "(case when convert(decimal(38,6),isnull(a.iQuantity,0)) = 0 then null else "
                               "a.iNum * (") +
                           openOfOrderLine() + QStringLiteral(") / a.iQuantity end)");
  return p;
}

SourceProfile makeExport() {
  SourceProfile p;
  p.orderType = QStringLiteral("EX");
  p.tableSuffix = QStringLiteral("_ex");
  p.headView = QStringLiteral("v_ex_order");
  p.headTable = QStringLiteral("ex_order");
  // The aliases give the export columns the names the sales list uses. The closer comes before the
  // memo here and after it in sales, so columns match by name, not by position.
  p.headColumns = QStringLiteral("ddate,ccode as csocode,") + customerColumns() +
                  QStringLiteral(
                      "cdepcode,cdepname,cpersoncode,cpersonname,cstcode,cstname,cbustype,cmaker,cverifier,"
                      "clocker,ccloser,cmemos as cmemo,") +
                  headDefines() + QStringLiteral("kots ");
  // The view's own column name: SQL does not accept the alias csocode in a WHERE clause of the
  // same SELECT.
  p.headCodeColumn = QStringLiteral("ccode");
  p.lineView = QStringLiteral("EX_SaleOrderPreKeep_Batch");
  p.lineDemandType = 3;
  p.orderDemandType = 6;
  p.saleTypeRights = false;
  p.demandKeepTotals = false;
  p.reservedTotalPlaces = 6;
  p.bomSourceKind = 3;
  p.spreadByProcedure = false;
  p.warehousesInFile = true;
  p.allocationOrder = "partid ,keyid";
  p.openFilterFailedKey = "Vela.ST.V870.00494";
  p.keepQuantityProcedure = reservation::kKeepQtyExport;
  p.changeCheckFailedKey = "Vela.ST.V870.00496";
  p.demandLineTable = QStringLiteral("ex_orderdetail");
  p.demandLineKey = QStringLiteral("autoid");
  p.demandLineItem = QStringLiteral("cInvCode");
  p.demandLineOpenQuantity = openOfOrderLine();
  return p;
}

}  // namespace

// A function-local static is built once, even with concurrent first calls, and the reference stays
// valid while the program runs.
const SourceProfile& salesSourceProfile() {
  static const SourceProfile p = makeSales();
  return p;
}

const SourceProfile& exportSourceProfile() {
  static const SourceProfile p = makeExport();
  return p;
}

const SourceProfile& sourceProfile(const QString& orderType) {
  return orderType == QLatin1String("SO") ? salesSourceProfile() : exportSourceProfile();
}

}  // namespace earmarklot
