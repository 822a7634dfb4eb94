// The collectors of purchase requisitions, purchase and import orders,
// arrivals, export goods waiting to come in, defective goods and quality
// documents: what is still to come into stock.

#include "kitwatch/query/collector_frame.h"

namespace kitwatch::frame {

namespace {

// Builds a SQL case expression that yields the column for policy LP, in either letter case, and
// the fallback otherwise; a null policy becomes '' and takes the fallback. The fallback goes in as
// raw SQL, so callers pass 0 for a type and a quoted empty string for an id. The statement that
// uses it must join Inventory under that very name.
QString lpTracked(const QString& column, const char* otherwise) {
  // Tracking stays only for lot-reserved items.
  return QStringLiteral("case when upper(isnull(Inventory.cSRPolicy,''))=N'LP' then %1 else %2 end")
      .arg(column, QLatin1String(otherwise));
}

// Takes audited requisition lines that are not closed. The subquery sums unaudited order
// quantities per requisition line and is itself named PO_Podetails, so outside it that name means
// the sum, not the table. Inside it the item table is known as i, so a condition put at {IL} has
// to use that alias. The cut-off tests the requisition date, even where the reported date is the
// arrival date.
CollectorDef requisitions() {
  // Quantity on unaudited orders is added back because purchaseOrders() takes audited orders only;
  // until the audit it stays with the requisition. With 100 requested, 60 in iReceivedQTY and 20
  // of that on unaudited orders, 100 - 60 + 20 leaves 60. A line without such orders gets null
  // from the left join, which counts as 0.
  const QString open =
      QStringLiteral("Pu_AppVouchs.fQuantity - IsNull(Pu_AppVouchs.iReceivedQTY,0) + IsNull(PO_Podetails.iQuantity,0)");
  return {
      .name = "insertYQGL",
      .statements = {
          {positional(QStringLiteral("Pu_AppVouchs.cInvCode"), "YQGL", max0(open),
                      QStringLiteral("(Case When Pu_AppVouchs.dArriveDate is null Then Pu_AppVouch.dDate Else "
                                     "Pu_AppVouchs.dArriveDate End )"),
                      QStringLiteral("Pu_AppVouchs"), lpTracked(QStringLiteral("isnull(Pu_AppVouchs.sotype,0)"), "0"),
                      lpTracked(QStringLiteral("isnull(Pu_AppVouchs.sodid,'')"), "''"),
                      QStringLiteral(
                          "FROM PU_AppVouch with (nolock) INNER JOIN PU_AppVouchs with (nolock) ON  PU_AppVouch.ID = "
                          "PU_AppVouchs.ID LEFT JOIN  (Select  i.cInvCode ,iAppids ,Sum(iQuantity) As iQuantity From "
                          "PO_Podetails with (nolock) INNER JOIN Po_Pomain with (nolock) ON Po_Podetails.POID = "
                          "PO_Pomain.POID inner join inventory i with (nolock) on i.cinvcode =po_podetails.cinvcode "
                          "Where IsNull(Po_PoMain.cVerifier,N'') = N''{IL} Group by i.cInvCode,iAppids) PO_Podetails "
                          "ON PU_AppVouchs.AutoID = PO_Podetails.iAppIds INNER JOIN Inventory ON "
                          "Pu_AppVouchs.cInvCode = Inventory.cInvCode WHERE IsNull(PU_AppVouch.cVerifier,N'') <> N'' "
                          "AND IsNull(Pu_AppVouchs.cbCloser,N'') = N'' AND Pu_AppVouch.dDate <= '%2'")),
           {kRights, factoryOn("Pu_AppVouchs.cfactorycode"), kInv}}}};
}

// Both statements feed DDZT: audited open purchase orders, then import orders from their view.
// Arrived and received quantities are taken off, so 100 ordered with 30 arrived and 20 received
// leaves 50; arrival lines not yet stocked in are counted under DHDJ by arrivals().
// Direct-shipment orders (直运采购) are left out, while a null business type is kept. The view's
// quantity and tracking columns are used as they are, without lpTracked.
CollectorDef purchaseOrders() {
  // Serves both as the reported date and in the cut-off test, so the two cannot drift apart. An
  // order dated 1 March with arrival on 10 April is left out at a cut-off of 31 March; with no
  // arrival date the order date decides and it counts.
  const QString due = QStringLiteral(
      "(Case When Po_PoDetails.dArriveDate is null Then Po_PoMain.dPODate Else Po_PoDetails.dArriveDate End )");
  return {
      .name = "insertDDZT",
      .statements = {
          {positional(
               QStringLiteral("Po_PoDetails.cInvCode"), "DDZT",
               max0(QStringLiteral("Po_PoDetails.iQuantity - IsNull(iArrQTY,0) - IsNull(iReceivedQTY,0)")), due,
               QStringLiteral("Po_PoDetails"), lpTracked(QStringLiteral("isnull(PO_Podetails.sotype,0)"), "0"),
               lpTracked(QStringLiteral("isnull(PO_Podetails.sodid,'')"), "''"),
               QStringLiteral("FROM Po_Pomain with (nolock) INNER JOIN Po_Podetails with (nolock) ON  "
                              "PO_Pomain.POID = PO_Podetails.POID INNER JOIN Inventory with (nolock) ON "
                              "Po_Podetails.cInvCode = Inventory.cInvCode WHERE IsNull(cVerifier,N'') <> N'' AND "
                              "IsNull(cbCloser,N'') =N'' AND IsNull(Po_PoMain.cBusType,N'') <>N'直运采购' AND ") +
                   due + QStringLiteral("<= '%2'")),
           {kInv, kRights, factoryOn("Po_Podetails.cfactorycode")}},
          {positional(QStringLiteral("v_im_orderforkcview.cInvCode"), "DDZT",
                      QStringLiteral("(v_im_orderforkcview.fquantity)"), QStringLiteral("v_im_orderforkcview.ddate"),
                      QStringLiteral("v_im_orderforkcview"), QStringLiteral("isnull(v_im_orderforkcview.sotypeid,0)"),
                      QStringLiteral("isnull(v_im_orderforkcview.sodid,'')"),
                      QStringLiteral("FROM v_im_orderforkcview with (nolock) INNER JOIN Inventory with (nolock) ON "
                                     "v_im_orderforkcview.cInvCode = Inventory.cInvCode WHERE "
                                     "v_im_orderforkcview.ddate <='%2'")),
           {kRights, kInv, factoryOn("v_im_orderforkcview.cfactorycode")}}}};
}

// The left join keeps lines that have no warehouse yet, and the filter admits them through the
// blank-code test. A line that names a warehouse needs bInAvailCalcu = 1 there, so a code that
// WareHouse does not hold drops the line.
CollectorDef exportWaitingIn() {
  // Style 121 cut to ten characters gives yyyy-mm-dd, so the time of day is lost and a row stamped
  // 14:05 on the last day still counts. The comparison is between texts, which works as long as
  // the cut-off is written in the same form.
  return {.name = "insertDHDJExport",
          .statements = {
              {positional(QStringLiteral("v_EX_WaitInForStock.cInvCode"), "DHDJ", QStringLiteral("(ABS(fInQuantity))"),
                          QStringLiteral("v_EX_WaitInForStock.dDate"), QStringLiteral("v_EX_WaitInForStock"),
                          QStringLiteral("isnull(v_EX_WaitInForStock.SOTYPE,0)"),
                          QStringLiteral("isnull(v_EX_WaitInForStock.SODID,'')"),
                          QStringLiteral("FROM v_EX_WaitInForStock with (nolock) INNER JOIN Inventory with (nolock) ON "
                                         "v_EX_WaitInForStock.cInvCode=Inventory.cInvCode Left Join WareHouse W ON "
                                         "v_EX_WaitInForStock.cWhcode = W.cWhCode WHERE (bInAvailCalcu = 1 or "
                                         "isnull(v_EX_WaitInForStock.cWhcode,'')='') and "
                                         "convert(nvarchar(10),v_EX_WaitInForStock.dDate,121) <='%2'")),
               {kRights, kInv, openOn("v_EX_WaitInForStock.cWhCode"), factoryOn("v_EX_WaitInForStock.cfactorycode")}}}};
}

// Arrival lines not yet stocked in; returns (bill types other than 0 and 2)
// negative.
std::vector<CollectorDef> arrivals() {
  // Picks one of four formulas, by bgsp first and then by bill type. For bgsp = 1 and bill type 0
  // the inspection figures from QmArrCheckSrv are subtracted in place of fValidInQuan. For other
  // goods with bill type 0, a line of 100 with 5 refused, 60 valid and 10 invalid stocked in
  // leaves 25. Returns go through min0 instead of max0 because their open quantity is negative:
  // -30 with -20 already booked leaves -10.
  const QString withQm =
      QStringLiteral(
          "(case when bgsp=1 then (case when iBillType=0 then %1 else %2 end) else (case when iBillType=0 then "
          "%3 else %4 end) end)")
          .arg(max0(QStringLiteral("iquantity - IsNull(fRefuseQuantity,0) - IsNull(QmArrCheckSrv.fminqty,0) - "
                                   "IsNull(fInValidInQuan,0) - IsNull(fDegradeInQuantity,0) - "
                                   "IsNull(QmArrCheckSrv.fauditbreakqty,0)")),
               min0(QStringLiteral("iquantity - IsNull(fValidInQuan,0) - IsNull(fInValidInQuan,0)")),
               max0(QStringLiteral(
                   "iquantity - IsNull(fRefuseQuantity,0) - IsNull(fValidInQuan,0) - IsNull(fInValidInQuan,0)")),
               min0(QStringLiteral(
                   "iquantity - IsNull(fRefuseQuantity,0) - IsNull(fValidInQuan,0) - IsNull(fInValidInQuan,0)")));
  // Unlike the formulas above, this one also takes off fDTQuantity: 100 less 40, 5, 10 and 5
  // leaves 40. It names no QmArrCheckSrv column, since that table is not joined without quality
  // management.
  const QString open = QStringLiteral(
      "iquantity - IsNull(fValidInQuan,0) - IsNull(fInValidInQuan,0) - IsNull(fDTQuantity,0) - "
      "IsNull(frefusequantity,0)");
  // The same difference serves both signs; the bill type decides whether it is limited by max0 or
  // by min0.
  const QString withoutQm = QStringLiteral("(case when ibilltype = 0 then %1 else %2 end)").arg(max0(open), min0(open));
  // %1 is the place for an extra join and has to stay ahead of WHERE. '%2' is the cut-off date and
  // must still be in the text when it reaches positional(). Lines with a blank warehouse pass, and
  // a null bill type is read as 0, so it passes the test against 2.
  const QString where = QStringLiteral(
      "LEFT JOIN WareHouse ON Pu_ArrivalVouchs.cWhCode = WareHouse.cWhCode%1 WHERE (bInAvailCalcu = 1 OR "
      "ISNULL(Pu_ArrivalVouchs.cWhcode,'')='') and isnull(Pu_ArrivalVouch.ibilltype,0)<>2 AND dDate <= '%2' AND "
      "IsNull(Pu_ArrivalVouchs.cbCloser ,N'') =N''");
  // Works on a copy of the shared filter text, because replace() changes a string in place and the
  // text is needed for both variants. The join text follows a column name directly, so it must
  // start with a space or be empty.
  const auto statement = [&](const QString& qty, const char* head, const char* qmJoin) {
    return positional(
        QStringLiteral("Pu_ArrivalVouchs.cInvCode"), "DHDJ", qty, QStringLiteral("dDate"),
        QStringLiteral("Pu_ArrivalVouchs"), QStringLiteral("isnull(Pu_ArrivalVouchs.sotype,0)"),
        QStringLiteral("isnull(Pu_ArrivalVouchs.sodid,'')"),
        QLatin1String(head) +
            QStringLiteral(" INNER JOIN Pu_ArrivalVouchs ON Pu_ArrivalVouch.id = Pu_ArrivalVouchs.id INNER "
                           "JOIN Inventory ON Pu_ArrivalVouchs.cInvCode = Inventory.cInvCode ") +
            QString(where).replace(QLatin1String("%1"), QLatin1String(qmJoin)));
  };
  // Shared by both variants, so a change here affects the results with and without quality
  // management. The warehouse condition is the openOn form, used in this function next to a filter
  // that accepts blank warehouse codes.
  const std::vector<CollectorClause> clauses{kRights, kInv, openOn("Pu_ArrivalVouchs.cWhCode"),
                                             factoryOn("Pu_ArrivalVouchs.cfactorycode")};
  // Two definitions under one name, told apart by withQm. The first pairs withQm with the
  // QmArrCheckSrv join it depends on; mixing the quantity of one with the join of the other would
  // leave unknown columns in the SQL. The left join keeps arrival lines that have no inspection
  // row, whose figures then count as 0.
  return {{.name = "insertDHDJ",
           .withQm = 1,
           .statements = {{statement(withQm, "FROM Pu_ArrivalVouch",
                                     " left join QmArrCheckSrv on QmArrCheckSrv.SOURCEAUTOID=Pu_ArrivalVouchs.autoid"),
                           clauses}}},
          {.name = "insertDHDJ",
           .withQm = 0,
           .statements = {{statement(withoutQm, "FROM Pu_ArrivalVouch with (nolock)", ""), clauses}}}};
}

// Unaudited defective-goods vouchers from the stock start period on; their
// sources differ with quality management.
std::vector<CollectorDef> scrap() {
  // The text ends in AND, so the source condition must not be empty, and it needs its own
  // parentheses because AND binds tighter than OR. It is read as UTF-8 since it holds Chinese
  // literals, which QLatin1String would garble. Here the warehouse is inner joined, so a voucher
  // without a known receiving warehouse is dropped.
  const auto statement = [](const char* sources, const char* lines) {
    return positional(
        QStringLiteral("ScrapVouchs.cInvCode"), "DHDJ", QStringLiteral("(ABS(iQuantity))"), QStringLiteral("dDate"),
        QStringLiteral("ScrapVouchs"), QStringLiteral("isnull(ScrapVouchs.isotype,0)"),
        QStringLiteral("isnull(ScrapVouchs.isodid,'')"),
        QStringLiteral("FROM ScrapVouch with (nolock) INNER JOIN ScrapVouchs%1 ON ScrapVouch.id = "
                       "ScrapVouchs.id INNER JOIN Inventory with (nolock) ON ScrapVouchs.cInvCode = "
                       "Inventory.cInvCode Inner Join WareHouse W with (nolock) ON ScrapVouch.cInWhcode = "
                       "W.cWhCode WHERE bInAvailCalcu = 1 and dDate <= '%2' AND dDate >='{P}' AND "
                       "IsNull(ScrapVouch.cVerifyPerson ,N'') =N'' AND ScrapVouchs.iQuantity > 0 AND "
                       "cVouchType =N'45'  AND ")
                .replace(QLatin1String("%1"), QLatin1String(lines)) +
            QString::fromUtf8(sources));
  };
  // The factory comes from the joined warehouse, alias W, and not from the voucher lines; renaming
  // that alias in the statement means changing it here too. With the warehouse required, closedOn
  // takes the place of openOn.
  const std::vector<CollectorClause> clauses{kRights, kInv, closedOn("ScrapVouch.cInWhCode"),
                                             factoryOn("w.cfactorycode")};
  // With quality management the vouchers come from the purchase and finished-goods defect handling
  // documents; without it, from the stock-in and return acceptance documents. The literals must
  // match the stored cSource text exactly.
  return {
      {.name = "insertDHDJScrap",
       .withQm = 1,
       .statements = {{statement("(cSource = N'采购不良品处理单' or cSource = N'成品不良品处理单')", ""), clauses}}},
      {.name = "insertDHDJScrap",
       .withQm = 0,
       .statements = {{statement("(cSource = N'入库验收单' or cSource = N'退货验收单')", " with (nolock)"), clauses}}}};
}

// Takes QM02 vouchers whose bFlag is not 1. One with RejectID 0 or null must also have a verifier;
// one with a RejectID counts even without a verifier.
std::vector<CollectorDef> inspections() {
  // The definition for withQm = 0 has no statements, so the name exists for both settings but
  // collects nothing without quality management.
  return {{.name = "insertDHDJInspect",
           .withQm = 1,
           .statements =
               {{positional(
                     QStringLiteral("v_st_qmInspectVouchers.cInvCode"), "DHDJ", QStringLiteral("(Isnull(fQuantity,0))"),
                     QStringLiteral("v_st_qmInspectVouchers.dDate"), QStringLiteral("v_st_qmInspectVouchers"),
                     QStringLiteral("isnull(v_st_qmInspectVouchers.iordertype,0)"),
                     QStringLiteral("isnull(v_st_qmInspectVouchers.isodid,'')"),
                     QStringLiteral(
                         "From qmInspectVoucher Inner join v_st_qmInspectVouchers On "
                         "qmInspectVoucher.id=v_st_qmInspectVouchers.id INNER JOIN Inventory ON "
                         "v_st_qmInspectVouchers.cInvCode = Inventory.cInvCode left Join WareHouse W ON "
                         "v_st_qmInspectVouchers.cWhcode = W.cWhCode Where  (bInAvailCalcu = 1 OR "
                         "ISNULL(v_st_qmInspectVouchers.cWhcode,'')='') and ((isnull(qmInspectVoucher.RejectID,0)=0 "
                         "and qmInspectVoucher.cVouchType=N'QM02' and isnull(qmInspectVoucher.cVerifier,N'')<>N'' and "
                         "isnull(bFlag,0)<>1 ) or (isnull(qmInspectVoucher.RejectID,0)<>0  and "
                         "qmInspectVoucher.cVouchType=N'QM02' and  isnull(bFlag,0)<>1 )) AND "
                         "qmInspectVoucher.dDate <= '%2'")),
                 {kRights, openOn("v_st_qmInspectVouchers.cWhCode", ListOf::Whare), kInv,
                  factoryOn("v_st_qmInspectVouchers.cfactorycode")}}}},
          {.name = "insertDHDJInspect", .withQm = 0, .statements = {}}};
}

// With quality management, three statements split the QM04 quantities among them, and their rows
// add up under DHDJ. Take 5 in fDisQuantity, 80 regular, 10 concession, 20 in fsumquantity and 3
// broken, with igrouptype 0 and neither flag set. Deal type 2 gives 5 + 3, then 90 - 20 - 3, then
// 0, so 75. Deal type 0 gives 5, 70 and, once verified, -3, so 72.
std::vector<CollectorDef> checks() {
  // Broken quantity for deal type 2, otherwise 0; a null type becomes -1 and so gives 0. It is
  // multiplied by FCHECKRATE unless igrouptype is 0: 3 broken at a rate of 12 gives 36, but 3 for
  // group type 0. The first statement below adds it and the second subtracts it, so both must use
  // the same expression.
  const QString broken = QStringLiteral(
      "case when isnull(IFREGBREAKQTYDEALTYPE,-1)=2 then  isnull(FREGBREAKQUANTITY,0)*(case when inventory.igrouptype "
      "=0 "
      "then 1 else isnull(FCHECKRATE,0) end ) else 0 end");
  // The join text ends after the warehouse match, so the argument must bring its own Where along
  // with the cut-off test on '%2'.
  const auto statement = [](const QString& qty, const char* where) {
    return positional(
        QStringLiteral("v_st_qmCheckVoucher.cInvCode"), "DHDJ", qty, QStringLiteral("v_st_qmCheckVoucher.dDate"),
        QStringLiteral("v_st_qmCheckVoucher"), QStringLiteral("isnull(v_st_qmCheckVoucher.iordertype,0)"),
        QStringLiteral("isnull(v_st_qmCheckVoucher.isodid,'')"),
        QStringLiteral("From v_st_qmCheckVoucher with (nolock) INNER JOIN Inventory ON "
                       "v_st_qmCheckVoucher.cInvCode = Inventory.cInvCode  left Join WareHouse W with (nolock) "
                       "ON v_st_qmCheckVoucher.cWhcode = W.cWhCode ") +
            QLatin1String(where));
  };
  // For the three QM04 statements; the GSP statement lists its own, with no warehouse or factory
  // condition.
  const std::vector<CollectorClause> clauses{kRights, kInv, openOn("v_st_qmCheckVoucher.cWhCode"),
                                             factoryOn("v_st_qmCheckVoucher.cfactorycode")};
  // The definitions are told apart by withQm and, without quality management, also by whareEmpty;
  // the last one is empty so that a chosen warehouse yields no rows. The GSP quantity is FQUANTITY
  // while a line is marked BCHECK but not yet IREPORT, and FELGQUANTITY otherwise. Those rows
  // carry a constant 0 for both tracking columns.
  return {
      {.name = "insertDHDJCheck",
       .withQm = 1,
       .statements =
           {{statement(
                 QStringLiteral("(Isnull(fDisQuantity,0)+") + broken + QLatin1Char(')'),
                 "Where  (bInAvailCalcu = 1 or isnull(v_st_qmCheckVoucher.cwhcode,'')='') and isnull(bRejFlag,0)<>1  "
                 "and cvouchtype=N'QM04' AND v_st_qmCheckVoucher.dDate <= '%2'"),
             clauses},
            {statement(
                 max0(QStringLiteral("Isnull(fRegQuantity,0)+Isnull(fConQuantiy,0)-isnull(fsumquantity,0)-") + broken),
                 "Where (W.bInAvailCalcu = 1 or isnull(v_st_qmCheckVoucher.cWhcode,'') ='') and  ( ( "
                 "cvouchtype=N'QM04' and isnull(bProInFlag,0)<>1)) AND v_st_qmCheckVoucher.dDate <= '%2'"),
             clauses},
            {statement(QStringLiteral("(case when isnull(IFREGBREAKQTYDEALTYPE,-1)=0 then -1 * "
                                      "isnull(FREGBREAKQUANTITY,0)*(case when inventory.igrouptype =0 then 1 else "
                                      "isnull(FCHECKRATE,0) end ) else 0 end)"),
                       "Where (bInAvailCalcu = 1 or isnull(v_st_qmCheckVoucher.cwhcode,'')='') and  ( ( "
                       "cvouchtype=N'QM04'  and isnull(bProInFlag,0)<>1 and isnull(cverifier,N'')<> N'' AND "
                       "v_st_qmCheckVoucher.dDate <= '%2'))"),
             clauses}}},
      // Without quality management the GSP quality vouchers count, and only
      // when no warehouse was chosen.
      {.name = "insertDHDJCheck",
       .withQm = 0,
       .whareEmpty = 1,
       .statements = {{positional(
                           QStringLiteral("Gsp_VouchsQC.cInvCode"), "DHDJ",
                           QStringLiteral("(CASE WHEN IsNull(IREPORT,0) = 0 AND IsNull(BCHECK,0) = 1 THEN "
                                          "IsNull(FQUANTITY ,0) ELSE IsNull(FELGQUANTITY,0) END)"),
                           QStringLiteral("dDate"), QStringLiteral("Gsp_VouchsQC"), QStringLiteral("0"),
                           QStringLiteral("0"),
                           QStringLiteral("FROM Gsp_VouchsQC with (nolock) INNER JOIN Gsp_VouchQC with (nolock) ON  "
                                          "Gsp_VouchsQC.ID = Gsp_VouchQC.ID INNER JOIN Inventory with (nolock) ON "
                                          "Gsp_VouchsQC.cInvCode = Inventory.cInvCode  left Join WareHouse W with "
                                          "(nolock) ON Gsp_VouchsQC.cWhcode = W.cWhCode WHERE  bInAvailCalcu = 1 and  "
                                          "IsNull(BMAKEPURIN,0) <> 1 AND IsNull(BMAKESALEOUT,0) <> 1 AND "
                                          "IsNull(iCode_T,0) = 0 AND dDate <= '%2'")),
                       {kRights, kInv}}}},
      {.name = "insertDHDJCheck", .withQm = 0, .whareEmpty = 0, .statements = {}}};
}

// The two statements cannot take the same row: the first rules out iDisposeflow 4 and the second
// requires it. A null flow is read as 0 and so belongs to the first.
std::vector<CollectorDef> rejections() {
  // The date test is appended with AND, so the argument must already contain a Where. It may also
  // add joins, as the first caller does for WareHouse.
  const auto statement = [](const char* joins) {
    return positional(
        QStringLiteral("v_st_qmRejectVoucher.cInvCode"), "DHDJ", QStringLiteral("(Isnull(fQuantity,0))"),
        QStringLiteral("v_st_qmRejectVoucher.dDate"), QStringLiteral("v_st_qmRejectVoucher"),
        QStringLiteral("isnull(v_st_qmRejectVoucher.iordertype,0)"),
        QStringLiteral("isnull(v_st_qmRejectVoucher.isodid,'')"),
        QStringLiteral("From qmRejectVouchers with (nolock) Inner join v_st_qmRejectVoucher with (nolock) On "
                       "qmRejectVouchers.id=v_st_qmRejectVoucher.id INNER JOIN Inventory with (nolock) ON "
                       "v_st_qmRejectVoucher.cInvCode = Inventory.cInvCode ") +
            QLatin1String(joins) + QStringLiteral(" AND v_st_qmRejectVoucher.dDate <= '%2'"));
  };
  // These conditions name columns of v_st_qmRejectVoucher and not of the warehouse, because the
  // second statement does not join WareHouse and has to work with the same list.
  const std::vector<CollectorClause> clauses{kRights, kInv, openOn("v_st_qmRejectVoucher.cWhCode"),
                                             factoryOn("v_st_qmRejectVoucher.cfactorycode")};
  // The first statement also leaves out flow 8 and the types QM05, QM17 and QM18. The second takes
  // QM06 vouchers with flow 4 until they have a verifier, whatever their warehouse's bInAvailCalcu
  // says.
  return {{.name = "insertDHDJReject",
           .withQm = 1,
           .statements = {{statement(
                               "left Join WareHouse W with (nolock) ON v_st_qmRejectVoucher.cWhcode = W.cWhCode Where "
                               "(bInAvailCalcu = 1 or isnull(v_st_qmRejectVoucher.cWhcode,'')='') and "
                               "((isnull(bFlag,0)<>1 and isnull(iDisposeflow,0)<>4) And IsNull(cVouchType,'') <> "
                               "N'QM18')  and IsNull(cVouchType,'') <> N'QM05'  and (IsNull(cVouchType,N'') <> "
                               "N'QM17' and isnull(iDisposeflow,0)<>8)"),
                           clauses},
                          {statement("Where (Isnull(iDisposeflow,0)=4) and (cvouchtype=N'QM06') and "
                                     "(Isnull(cVerifier,N'')=N'')"),
                           clauses}}},
          {.name = "insertDHDJReject", .withQm = 0, .statements = {}}};
}

}  // namespace

// Gathers the definitions in a fixed order: the three single ones first, then those that vary with
// the settings, 14 in total.
std::vector<CollectorDef> purchaseCollectorDefs() {
  std::vector<CollectorDef> out{requisitions(), purchaseOrders(), exportWaitingIn()};
  // The braced list compiles because the five functions have the same signature; one that returns
  // a single CollectorDef belongs in the initial list above. The vector returned by part() lives
  // until its inner loop ends, so moving its elements out is valid.
  for (auto part : {arrivals, scrap, inspections, checks, rejections})
    for (CollectorDef& d : part()) out.push_back(std::move(d));
  return out;
}

}  // namespace kitwatch::frame
