// The collectors of production and outsourcing orders and their material,
// of sales and export orders and of what is dispatched but not yet out.

#include "kitwatch/query/avail_formula.h"
#include "kitwatch/query/collector_frame.h"

namespace kitwatch::frame {

namespace {

// The order line's item, free items and tracking, as the column-list form
// takes them.
QString orderLineHead(const char* alias) {
  const QString a = QLatin1String(alias);
  // Yields the first columns in the order columnList names them and ends with a comma, so the
  // caller's amount expression must follow directly. These tables name their columns InvCode and
  // Free1 onward, without the leading c of the target table; the insert pairs them by position.
  return QStringLiteral("select %1.InvCode,").arg(a) + FreeColumnList(a, QStringLiteral("Free")) +
         QStringLiteral(",isnull(%1.sotype,0),isnull(%1.sodid,'') ,").arg(a);
}

const char kOrderOutput[] =
    "(CASE WHEN case R.byProductFlag when 1 then R.Qty Else R.MrpQty end - IsNull(R.QualifiedInQty,0) >= 0 THEN case "
    "R.byProductFlag when 1 then R.Qty Else R.MrpQty end - IsNull(R.QualifiedInQty,0) ELSE 0 END) AS SCDD";

// With quality management, one order quantity is spread over three statements that must not
// overlap. An inspected line of 100 with 60 declared gives 40 from the order, and the 60 come from
// its inspection voucher while that has no verifier. QcFlag parts the two order statements.
// Without quality management a single statement takes the lines whatever their QcFlag.
std::vector<CollectorDef> productionOutput() {
  // Shared by the order statements, which must call the order line R. The left join keeps lines
  // that name no warehouse; a line whose code is not in WareHouse drops out, since its flag then
  // counts as 0. The text already holds the WHERE, so whatever follows has to start with "and".
  const QString warehouse = QStringLiteral(
      " left Join WareHouse W with (nolock) ON r.Whcode = W.cWhCode Where (isnull(w.bInAvailCalcu,0) = 1 OR "
      "ISNULL(r.Whcode,'')='') and R.Status = 3");
  // Narrows by the warehouses chosen in sWhare. The list has to be named, because openOn takes
  // sWhCond by default.
  const CollectorClause onOrderLine = openOn("R.WhCode", ListOf::Whare);
  // The first definition gives Inventory the alias I, so the rights clause names I.iID; the
  // default Inventory.iID would not resolve there. The statements for quality management keep the
  // name Inventory and can use the shared clauses. In the statement for undeclared quantities the
  // alias SCWL has no effect: the insert's column list sends the amount to SCDD.
  return {
      {.name = "insertSCDD",
       .withQm = 0,
       // The item condition does not narrow this statement.
       .statements = {{columnList("SCDD", orderLineHead("R") + QLatin1String(kOrderOutput) +
                                              QStringLiteral(" from v_mom_orderdetail R with (nolock) Inner Join "
                                                             "Inventory  I with (nolock) On R.InvCode = I.cInvCode") +
                                              warehouse + QStringLiteral(" and R.DueDate <= '%2'")),
                       {{ClauseKind::Rights, "I.iID"}, onOrderLine, factoryOn("r.factorycode")}}}},
      {.name = "insertSCDD",
       .withQm = 1,
       .statements = {
           // Declared quantity counts through its inspection voucher until that is audited.
           {positional(
                QStringLiteral("v_st_qmInspectVouchers.cInvCode"), "SCDD", QStringLiteral("(Isnull(fQuantity,0))"),
                QStringLiteral("v_st_qmInspectVouchers.dDate"), QStringLiteral("v_st_qmInspectVouchers"),
                QStringLiteral("isnull(v_st_qmInspectVouchers.iordertype,0)"),
                QStringLiteral("isnull(v_st_qmInspectVouchers.isodid,'')"),
                QStringLiteral("From qmInspectVoucher with (nolock) Inner join v_st_qmInspectVouchers with (nolock) "
                               "On qmInspectVoucher.id=v_st_qmInspectVouchers.id INNER JOIN Inventory with (nolock) "
                               "ON v_st_qmInspectVouchers.cInvCode = Inventory.cInvCode left Join WareHouse W with "
                               "(nolock) ON v_st_qmInspectVouchers.cWhcode = W.cWhCode Where  (bInAvailCalcu = 1 OR "
                               "ISNULL(v_st_qmInspectVouchers.cWhcode,'')='') AND "
                               "((qmInspectVoucher.cVouchType=N'QM02' and isnull(qmInspectVoucher.cSourceID,N'')<>N'' "
                               "and isnull(qmInspectVoucher.cVerifier,N'')=N'' )) AND qmInspectVoucher.dDate <= '%2'")),
            {kRights, kInv, openOn("v_st_qmInspectVouchers.cWhCode", ListOf::Whare),
             factoryOn("v_st_qmInspectVouchers.cfactorycode")}},
           // Lines under inspection: what is not yet declared.
           {columnList("SCDD",
                       orderLineHead("R") +
                           QStringLiteral("(CASE WHEN R.Qty - IsNull(R.DeclaredQty,0) >= 0 THEN R.Qty - "
                                          "IsNull(R.DeclaredQty,0) ELSE 0 END) AS SCWL from v_mom_orderdetail R "
                                          "with (nolock) Inner Join Inventory with (nolock) On R.InvCode = "
                                          "Inventory.cInvCode") +
                           warehouse + QStringLiteral(" and R.QcFlag = 1 and R.DueDate <= '%2'")),
            {kRights, kInv, onOrderLine, factoryOn("r.factorycode")}},
           // Lines without inspection: what is not yet stocked in.
           {columnList("SCDD",
                       orderLineHead("R") + QLatin1String(kOrderOutput) +
                           QStringLiteral(" from v_mom_orderdetail R with (nolock) Inner Join Inventory Inventory "
                                          "with (nolock) On R.InvCode = Inventory.cInvCode") +
                           warehouse + QStringLiteral(" and R.QcFlag = 0 and R.DueDate <= '%2'")),
            {kRights, kInv, onOrderLine, factoryOn("r.factorycode")}}}}};
}

// Material still to be issued, floored at zero: 50 needed with 20 issued gives 30, with 60 issued
// 0. The quantity, the warehouse and the date come from the allocation Rs, while the order line R
// only supplies the status. The by-product flag must be 0 on both; a null flag fails that test and
// drops the row.
CollectorDef productionMaterial() {
  return {
      .name = "insertSCWL",
      .statements = {
          {columnList("SCWL", orderLineHead("Rs") +
                                  QStringLiteral(
                                      "(CASE WHEN Rs.Qty - IsNull(Rs.IssQty,0) >= 0 THEN Rs.Qty - IsNull(Rs.IssQty,0) "
                                      "ELSE 0 END) AS SCWL from v_mom_moallocate  Rs inner join  v_mom_orderdetail R "
                                      "on R.MoDid = Rs.MoDid Inner Join Inventory  on Rs.InvCode = Inventory.cInvCode "
                                      "left Join WareHouse W with (nolock) ON rs.Whcode = W.cWhCode Where "
                                      "(isnull(Rs.WhCode,'') ='' or isnull(w.bInAvailCalcu,0) = 1 ) and R.Status = 3 "
                                      "and R.byproductflag=0 and Rs.byproductflag=0 and Rs.Demdate <= '%2'")),
           {kRights, kInv, openOn("Rs.WhCode", ListOf::Whare), factoryOn("rs.factorycode")}}}};
}

// Takes off both the received and the arrived quantity, so 100 ordered with 30 received and 20
// arrived leaves 50. The order must be verified and the line not closed; a line without an arrival
// date goes by the order date. The free items are selected without an alias, so no other joined
// table may have columns of those names. No warehouse is joined, and no warehouse list narrows the
// result.
CollectorDef outsourcingOrders() {
  return {
      .name = "insertWWDD",
      .statements = {
          {columnList("WWDD", QStringLiteral("select Rs.cInvCode,") + FreeColumnNames(QStringLiteral("cFree")) +
                                  QStringLiteral(
                                      ",isnull(rs.sotype,0),isnull(rs.sodid,'') ,(CASE WHEN Rs.iQuantity - "
                                      "IsNull(Rs.iReceivedQty,0) - IsNull(Rs.iArrQty,0) >=0 THEN Rs.iQuantity - "
                                      "IsNull(Rs.iReceivedQty,0) - IsNull(Rs.iArrQty,0) ELSE 0 END) AS WWDD from "
                                      "om_modetails Rs  with (nolock) inner join om_moMain R with (nolock) on R.MoId = "
                                      "Rs.MoId inner join Inventory Inventory with (nolock) On Rs.cInvCode = "
                                      "Inventory.cInvCode Where 1 = 1 and IsNull(R.cVerifier,N'') <> N'' and "
                                      "IsNull(Rs.cbCloser,N'') = N'' and IsNull(Rs.dArriveDate, R.dDate) <= '%2'")),
           {kRights, kInv, factoryOn("rs.cfactorycode")}}}};
}

// Works over three levels: the order R gives the verifier and the fallback date, the line Rs the
// closed mark, and the material Rss the quantity, warehouse and required date. Material of a
// closed line thus no longer counts, even if some was never sent. Only rows whose iproducttype is
// 0 or null are taken.
CollectorDef outsourcingMaterial() {
  return {
      .name = "insertWWWL",
      // The item condition does not narrow this statement.
      .statements = {
          {columnList(
               "WWWL",
               QStringLiteral("select Rss.cInvCode,") + FreeColumnList(QStringLiteral("Rss"), QStringLiteral("cFree")) +
                   QStringLiteral(",isnull(rss.sotype,0),isnull(rss.sodid,'') ,(CASE WHEN Rss.iQuantity - "
                                  "IsNull(Rss.iSendQty,0) >=0 THEN Rss.iQuantity - IsNull(Rss.iSendQty,0) ELSE 0 "
                                  "END)  AS WWWL from om_moMain R  with (nolock) inner join om_moDetails Rs with "
                                  "(nolock) on R.MoId = Rs.MoId inner join om_momaterials Rss with (nolock) on "
                                  "Rs.MoDetailsId = Rss.MoDetailsId inner join Inventory with (nolock)  On "
                                  "Rss.cInvCode = Inventory.cInvCode left join warehouse w with (nolock) on "
                                  "w.cwhcode = Rss.cWhCode where (isnull(Rss.cWhCode,'') ='' or "
                                  "isnull(w.bInAvailCalcu,0) = 1 ) and IsNull(R.cVerifier,N'') <> N'' and "
                                  "IsNull(Rs.cbCloser,N'') = N'' and IsNull(Rss.dRequiredDate,R.dDate) <= '%2' and "
                                  "ISNULL(Rss.iproducttype,0)=0")),
           {openOn("Rss.cWhCode", ListOf::Whare), kRights, factoryOn("rss.cfactorycode")}}}};
}

// Undelivered sales order quantity and export orders, both as YDGL. The tracking id depends on
// idemandtype: for sales orders 1 takes the line id, 4 the demand code or 'Systemdefault' when
// that is empty, 5 the order code, and other types an empty text. The export view has its own
// numbers, 3, 4 and 6, so the two case lists cannot be merged.
CollectorDef salesOrders() {
  // The same expression is written out again in the Text clause that bounds the date. Change both
  // together, or rows would be chosen by one date and stored under another.
  const QString due =
      QStringLiteral("(Case When SO_SODetails.dPreDate is null Then SO_SOMain.dDate Else SO_SODetails.dPreDate End )");
  // In the second statement the appended clauses become part of the inner join's condition, which
  // filters like a WHERE; with an outer join they would no longer remove rows. Its date is
  // compared as yyyy-mm-dd text, the form in which %2 is written.
  return {
      .name = "insertYDGL",
      .statements = {
          {positional(
               QStringLiteral("SO_SODetails.cInvCode"), "YDGL",
               QStringLiteral("(Case When (iQuantity - IsNull(iFHQuantity ,0)) < 0 Then 0 Else (iQuantity - "
                              "IsNull(iFHQuantity ,0) ) End)"),
               due, QStringLiteral("SO_SODetails"), QStringLiteral("isnull(so_sodetails.idemandtype,0)"),
               QStringLiteral("(case when isnull(so_sodetails.idemandtype,0)=1 then "
                              "convert(nvarchar(40),SO_SODetails.isosid) when isnull(so_sodetails.idemandtype,0) = 4 "
                              "then (case when isnull(so_sodetails.cdemandcode,'')='' then 'Systemdefault' else "
                              "isnull(so_sodetails.cdemandcode,'') end )  when isnull(so_sodetails.idemandtype,0) = 5 "
                              "then ISNULL(SO_SODetails.csocode,N'') else '' end )"),
               QStringLiteral("FROM SO_SOMain with (nolock) INNER JOIN SO_SODetails with (nolock) ON SO_SOMain.ID = "
                              "SO_SODetails.ID INNER JOIN Inventory with (nolock) ON SO_SODetails.cInvCode = "
                              "Inventory.cInvCode WHERE Isnull(SO_SODetails.cparentcode,N'')=N'' and "
                              "IsNull(SO_SOMain.cVerifier,N'') <> N'' AND IsNull(SO_SODetails.cSCloser ,N'') = N'' AND "
                              "IsNull(SO_SOMain.cBustype,N'') <> N'直运销售'")),
           {factoryOn("so_sodetails.cfactorycode"),
            {ClauseKind::Text,
             "AND (Case When SO_SODetails.dPreDate is null Then SO_SOMain.dDate Else "
             "SO_SODetails.dPreDate End ) <='{D}'"},
            kRights,
            kInv}},
          // No WHERE: the bounds extend the item join's condition.
          {positional(QStringLiteral("v_ex_order_inuseFotSt.cInvCode"), "YDGL", QStringLiteral("(abs(fQuantity))"),
                      QStringLiteral("v_ex_order_inuseFotSt.dExpDate"), QStringLiteral("v_ex_order_inuseFotSt"),
                      QStringLiteral("isnull(v_ex_order_inuseFotSt.idemandtype,0)"),
                      QStringLiteral("(case when isnull(v_ex_order_inuseFotSt.idemandtype,0)=3 then "
                                     "convert(nvarchar(40),v_ex_order_inuseFotSt.autoid) when "
                                     "isnull(v_ex_order_inuseFotSt.idemandtype,0) = 4 then "
                                     "isnull(v_ex_order_inuseFotSt.cdemandcode,'') when "
                                     "isnull(v_ex_order_inuseFotSt.idemandtype,0) = 6 then "
                                     "ISNULL(v_ex_order_inuseFotSt.ccode,N'') else '' end )"),
                      QStringLiteral("FROM v_ex_order_inuseFotSt with (nolock) INNER JOIN Inventory with (nolock) ON "
                                     "v_ex_order_inuseFotSt.cInvCode = Inventory.cInvCode AND "
                                     "convert(nvarchar(10),v_ex_order_inuseFotSt.dExpDate,121) <='%2'")),
           {kRights, kInv, factoryOn("v_ex_order_inuseFotSt.cfactorycode")}}}};
}

// Dispatched goods not yet out of stock: 10 dispatched with 4 out gives 6, and with 12 out 0. Only
// positive lines count, as insertDHDJDispatchReturn takes the negative ones. Lines dated before
// the stock system's first day are left out unless bIsSTQc is 1. The %3 in this skeleton makes a
// valid first day necessary for the whole collector, the export statement included.
CollectorDef dispatches() {
  // The dispatch statement joins WareHouse with an inner join, so a line without a warehouse is
  // gone already and the closed clause fits. The export statement uses a left join and the open
  // clause to keep such lines. Both take their list from sWhCond, not from the chosen warehouses.
  return {.name = "insertDFHL",
          .statements = {
              {positional(
                   QStringLiteral("DispatchLists.cInvCode"), "DFHL",
                   QStringLiteral("(Case When (iQuantity - IsNull(fOutQuantity,0)) < 0 Then 0 Else (iQuantity - "
                                  "IsNull(fOutQuantity,0)) End)"),
                   QStringLiteral("dDate"), QStringLiteral("DispatchLists"),
                   QStringLiteral("isnull(DispatchLists.idemandtype,0)"),
                   QStringLiteral("isnull(DispatchLists.cdemandid,'')"),
                   QStringLiteral("FROM DispatchList with (nolock) INNER JOIN DispatchLists with (nolock) ON  "
                                  "DispatchList.DLID = DispatchLists.DLID INNER JOIN Inventory with (nolock) ON "
                                  "DispatchLists.cInvCode = Inventory.cInvCode INNER JOIN WareHouse with (nolock) ON "
                                  "DispatchLists.cWhCode = WareHouse.cWhCode WHERE bInAvailCalcu = 1 and "
                                  "IsNull(DispatchLists.bSettleAll,0) = 0 AND IsNull(iQuantity,0) > 0 AND "
                                  "Inventory.bService <> 1 AND IsNull(DispatchLists.iTB,0) <> 1 AND dDate <= '%2' AND "
                                  "(dDate >= '%3' Or IsNull(bIsSTQc,0) = 1)")),
               {kRights,
                kInv,
                {ClauseKind::WarehouseClosed, "DispatchLists.cWhCode"},
                factoryOn("DispatchLists.cfactorycode")}},
              {positional(
                   QStringLiteral("v_EX_WaitOutForStock.cInvCode"), "DFHL",
                   QStringLiteral("(v_EX_WaitOutForStock.fOutQuantity)"), QStringLiteral("v_EX_WaitOutForStock.dDate"),
                   QStringLiteral("v_EX_WaitOutForStock"), QStringLiteral("isnull(v_EX_WaitOutForStock.SOTYPE,0)"),
                   QStringLiteral("isnull(v_EX_WaitOutForStock.SODID,'')"),
                   QStringLiteral("FROM v_EX_WaitOutForStock with (nolock) INNER JOIN Inventory with (nolock) ON "
                                  "v_EX_WaitOutForStock.cInvCode = Inventory.cInvCode left Join WareHouse W with "
                                  "(nolock) ON v_EX_WaitOutForStock.cWhcode = W.cWhCode WHERE  (bInAvailCalcu = 1 OR "
                                  "ISNULL(v_EX_WaitOutForStock.cWhcode,'')='')  and "
                                  "convert(nvarchar(10),v_EX_WaitOutForStock.dDate,121) <='%2'")),
               {kRights, kInv, openOn("v_EX_WaitOutForStock.cWhCode", ListOf::WhCond),
                factoryOn("v_EX_WaitOutForStock.cfactorycode")}}}};
}

}  // namespace

// Starts from the production list because that is the one builder here that returns several
// definitions: the two insertSCDD variants, told apart by withQm.
std::vector<CollectorDef> orderCollectorDefs() {
  std::vector<CollectorDef> out = productionOutput();
  // The elements of a braced list are const, so each is copied into d first; the move then spares
  // a second copy.
  for (CollectorDef d : {productionMaterial(), outsourcingOrders(), outsourcingMaterial(), salesOrders(), dispatches()})
    out.push_back(std::move(d));
  return out;
}

}  // namespace kitwatch::frame
