// The supply and demand collectors of purchasing, quality, orders,
// dispatches and stock records, each over documents inside and outside its
// filters (dates, states, counted warehouses, chosen warehouses, factories,
// item condition, item rights), with and without quality management.

#include "kit_fixture.h"

#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/query/collectors.h"
#include "kitwatch/query/query_load_plan.h"
#include "kitwatch/session.h"
#include "support/print_qstring.h"

namespace kittest {
namespace {

// Every document line is of item KW34A (id 934011) or KW34B; KW1 counts in
// the available quantity, KW2 does not, KW4 counts and belongs to factory F9.
const char* const kDocumentStatements[] = {
    // Clean up what an earlier test of this process left.
    "delete from PU_AppVouchs where ID between 934001 and 934099",
    "delete from PU_AppVouch where ID between 934001 and 934099",
    "delete from Po_Podetails where POID between 934001 and 934199",
    "delete from Po_Pomain where POID between 934001 and 934199",
    "delete from IM_OrderDetail where autoid between 934001 and 934099",
    "delete from EX_StockWait where autoid between 934001 and 934099",
    "delete from QmArrCheckSrv where SOURCEAUTOID between 934001 and 934099",
    "delete from Pu_ArrivalVouchs where id between 934001 and 934099",
    "delete from Pu_ArrivalVouch where id between 934001 and 934099",
    "delete from ScrapVouchs where id between 934001 and 934099",
    "delete from ScrapVouch where id between 934001 and 934099",
    "delete from qmInspectVouchers where id between 934001 and 934099",
    "delete from qmInspectVoucher where id between 934001 and 934099",
    "delete from qmCheckVoucher where id between 934001 and 934099",
    "delete from qmRejectVoucherLines where id between 934001 and 934099",
    "delete from qmRejectVouchers where id between 934001 and 934099",
    "delete from Gsp_VouchsQC where ID between 934001 and 934099",
    "delete from Gsp_VouchQC where ID between 934001 and 934099",
    "delete from mom_moallocate where InvCode like 'KW34%'",
    "delete from mom_morder where MoDId in (select MoDId from mom_orderdetail where InvCode like 'KW34%')",
    "delete from mom_orderdetail where InvCode like 'KW34%'",
    "delete from mom_order where MoCode like 'KW34%'",
    "delete from OM_MOMaterials where cInvCode like 'KW34%'",
    "delete from OM_MODetails where cInvCode like 'KW34%'",
    "delete from OM_MOMain where cCode like 'KW34%'",
    "delete from SO_SODetails where cInvCode like 'KW34%'",
    "delete from SO_SOMain where ID between 934001 and 934099",
    "delete from ex_orderdetail where cInvCode like 'KW34%'",
    "delete from ex_order where cCode like 'KW34%'",
    "delete from DispatchLists where DLID between 934001 and 934099",
    "delete from DispatchList where DLID between 934001 and 934099",
    "delete from rdrecords01 where cInvCode like 'KW34%'",
    "delete from rdrecords08 where cInvCode like 'KW34%'",
    "delete from rdrecords09 where cInvCode like 'KW34%'",
    "delete from rdrecords10 where cInvCode like 'KW34%'",
    "delete from rdrecords11 where cInvCode like 'KW34%'",
    "delete from rdrecords32 where cInvCode like 'KW34%'",
    "delete from rdrecord01 where cCode like 'KW34%'",
    "delete from rdrecord08 where cCode like 'KW34%'",
    "delete from rdrecord09 where cCode like 'KW34%'",
    "delete from rdrecord10 where cCode like 'KW34%'",
    "delete from rdrecord11 where cCode like 'KW34%'",
    "delete from rdrecord32 where cCode like 'KW34%'",
    "delete from Warehouse where cWhCode = 'KW4'",
    "update Inventory set iId = 934011 where cInvCode = 'KW34A'",
    "update Inventory set iId = 934013, bService = 0 where cInvCode = 'KW34B'",
    "update Inventory set bService = 0 where cInvCode = 'KW34A'",
    "insert into Warehouse (cWhCode, cWhName, bInAvailCalcu, cfactorycode) values ('KW4', N'Kit F9', 1, 'F9')",

    // Purchase requisitions: 10 - 6 received + 4 on an unaudited order = 8;
    // received beyond the line = 0; unaudited; after the view date; a closed
    // line; 16 of KW34B in factory F9.
    "insert into PU_AppVouch (ID, cCode, dDate, cVerifier) values (934001, 'KW34R1', '2026-05-01', 'v'), "
    "(934002, 'KW34R2', '2026-05-01', 'v'), (934003, 'KW34R3', '2026-05-01', null), "
    "(934004, 'KW34R4', '2026-07-01', 'v'), (934005, 'KW34R5', '2026-05-01', 'v'), (934006, 'KW34R6', '2026-05-01', "
    "'v')",
    "insert into PU_AppVouchs (AutoID, ID, cInvCode, fQuantity, iReceivedQTY, cbCloser, cfactorycode) values "
    "(934001, 934001, 'KW34A', 10, 6, null, null), (934002, 934002, 'KW34A', 10, 12, null, null), "
    "(934003, 934003, 'KW34A', 5, 0, null, null), (934004, 934004, 'KW34A', 7, 0, null, null), "
    "(934005, 934005, 'KW34A', 9, 0, 'c', null), (934006, 934006, 'KW34B', 16, 0, null, 'F9')",
    // Purchase orders: 10 - 3 arrived - 2 received = 5; arriving after the
    // view date; direct purchase; a closed line; the unaudited order of 4;
    // 32 of KW34B in factory F9.
    "insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values "
    "(934001, 'KW34P1', '2026-05-01', N'普通采购', 'v'), (934002, 'KW34P2', '2026-05-01', N'普通采购', 'v'), "
    "(934003, 'KW34P3', '2026-05-01', N'直运采购', 'v'), (934004, 'KW34P4', '2026-05-01', N'普通采购', 'v'), "
    "(934005, 'KW34P5', '2026-05-01', N'普通采购', null), (934006, 'KW34P6', '2026-05-01', N'普通采购', 'v')",
    "insert into Po_Podetails (ID, POID, cInvCode, iQuantity, iArrQTY, iReceivedQTY, iAppIds, dArriveDate, cbCloser, "
    "cfactorycode) values (934001, 934001, 'KW34A', 10, 3, 2, null, null, null, null), "
    "(934002, 934002, 'KW34A', 10, 0, 0, null, '2026-07-01', null, null), "
    "(934003, 934003, 'KW34A', 10, 0, 0, null, null, null, null), (934004, 934004, 'KW34A', 10, 0, 0, null, null, 'c', "
    "null), "
    "(934005, 934005, 'KW34A', 4, 0, 0, 934001, null, null, null), "
    "(934006, 934006, 'KW34B', 32, 0, 0, null, null, null, 'F9')",
    // Import orders: 20 - 5 in = 15; closed; after the view date.
    "insert into IM_OrderDetail (autoid, cCode, ddate, cInvCode, fquantity, fInQuantity, cCloser) values "
    "(934001, 'KW34I1', '2026-05-01', 'KW34A', 20, 5, null), (934002, 'KW34I2', '2026-05-01', 'KW34A', 20, 0, 'c'), "
    "(934003, 'KW34I3', '2026-07-01', 'KW34A', 20, 0, null)",
    // Export goods waiting: in 10 - 4 = 6 into KW1; 3 without a warehouse;
    // into KW2; after the view date; out 7 from KW1.
    "insert into EX_StockWait (autoid, cCode, dDate, bInFlag, cWhcode, cInvCode, fQuantity, fDoneQuantity) values "
    "(934001, 'KW34W1', '2026-05-01', 1, 'KW1', 'KW34A', 10, 4), (934002, 'KW34W2', '2026-05-01', 1, null, 'KW34A', 3, "
    "0), "
    "(934003, 'KW34W3', '2026-05-01', 1, 'KW2', 'KW34A', 100, 0), (934004, 'KW34W4', '2026-07-01', 1, 'KW1', 'KW34A', "
    "50, 0), "
    "(934005, 'KW34W5', '2026-05-01', 0, 'KW1', 'KW34A', 7, 0)",
    // Arrivals: 10 - 2 valid - 1 invalid - 1 refused = 6 (with quality
    // management and inspected: 10 - 1 refused - 1 short - 1 invalid = 7); a
    // return of -5; bill type 2; a closed line; more inspected than arrived
    // = 0; 4 without a warehouse; into KW2.
    "insert into Pu_ArrivalVouch (id, cCode, ibilltype, dDate) values (934001, 'KW34A1', 0, '2026-05-01'), "
    "(934002, 'KW34A2', 1, '2026-05-01'), (934003, 'KW34A3', 2, '2026-05-01'), (934004, 'KW34A4', 0, '2026-05-01'), "
    "(934005, 'KW34A5', 0, '2026-05-01'), (934006, 'KW34A6', 0, '2026-05-01'), (934007, 'KW34A7', 0, '2026-05-01')",
    "insert into Pu_ArrivalVouchs (autoid, id, cInvCode, cWhCode, cbCloser, bgsp, iquantity, fRefuseQuantity, "
    "fValidInQuan, "
    "fInValidInQuan, fDegradeInQuantity, fDTQuantity) values "
    "(934001, 934001, 'KW34A', 'KW1', null, 1, 10, 1, 2, 1, 0, 0), (934002, 934002, 'KW34A', 'KW1', null, 0, -5, 0, 0, "
    "0, 0, 0), "
    "(934003, 934003, 'KW34A', 'KW1', null, 0, 9, 0, 0, 0, 0, 0), (934004, 934004, 'KW34A', 'KW1', 'c', 0, 9, 0, 0, 0, "
    "0, 0), "
    "(934005, 934005, 'KW34A', 'KW1', null, 0, 3, 0, 5, 0, 0, 0), (934006, 934006, 'KW34A', null, null, 0, 4, 0, 0, 0, "
    "0, 0), "
    "(934007, 934007, 'KW34A', 'KW2', null, 0, 9, 0, 0, 0, 0, 0)",
    "insert into QmArrCheckSrv (SOURCEAUTOID, fminqty, fauditbreakqty) values (934001, 1, 0)",
    // Defective goods: 3 from an acceptance (without quality management), 5
    // from a purchase defect handling (with it); before the stock start
    // period; audited; of quantity 0.
    "insert into ScrapVouch (id, cCode, cInWhcode, cVerifyPerson, dDate, cVouchType, cSource) values "
    "(934001, 'KW34S1', 'KW1', null, '2026-05-01', '45', N'入库验收单'), "
    "(934002, 'KW34S2', 'KW1', null, '2026-05-01', '45', N'采购不良品处理单'), "
    "(934003, 'KW34S3', 'KW1', null, '2025-12-01', '45', N'入库验收单'), "
    "(934004, 'KW34S4', 'KW1', 'v', '2026-05-01', '45', N'入库验收单'), "
    "(934005, 'KW34S5', 'KW1', null, '2026-05-01', '45', N'入库验收单')",
    "insert into ScrapVouchs (autoid, id, cInvCode, iQuantity) values (934001, 934001, 'KW34A', 3), "
    "(934002, 934002, 'KW34A', 5), (934003, 934003, 'KW34A', 7), (934004, 934004, 'KW34A', 9), (934005, 934005, "
    "'KW34A', 0)",
    // Inspection vouchers: audited 4; unaudited with a source 2 (production
    // output under inspection); rejected 6 without a warehouse; done.
    "insert into qmInspectVoucher (id, cCode, cVouchType, RejectID, cVerifier, bFlag, cSourceID, dDate) values "
    "(934001, 'KW34Q1', 'QM02', 0, 'v', 0, null, '2026-05-01'), (934002, 'KW34Q2', 'QM02', 0, null, 0, 'MO1', "
    "'2026-05-01'), "
    "(934003, 'KW34Q3', 'QM02', 7, null, 0, null, '2026-05-01'), (934004, 'KW34Q4', 'QM02', 0, 'v', 1, null, "
    "'2026-05-01')",
    "insert into qmInspectVouchers (autoid, id, cInvCode, cWhcode, fQuantity) values (934001, 934001, 'KW34A', 'KW1', "
    "4), "
    "(934002, 934002, 'KW34A', 'KW1', 2), (934003, 934003, 'KW34A', null, 6), (934004, 934004, 'KW34A', 'KW1', 8)",
    // Check vouchers: disposed 2 + broken 1 = 3, registered 10 + conceded 1
    // - summed 4 - broken 1 = 6; a broken 2 dealt as 0, audited: -2.
    "insert into qmCheckVoucher (autoid, id, cCode, cvouchtype, dDate, cverifier, cInvCode, cWhcode, fDisQuantity, "
    "IFREGBREAKQTYDEALTYPE, FREGBREAKQUANTITY, FCHECKRATE, bRejFlag, bProInFlag, fRegQuantity, fConQuantiy, "
    "fsumquantity) "
    "values (934001, 934001, 'KW34C1', 'QM04', '2026-05-01', null, 'KW34A', 'KW1', 2, 2, 1, 1, 0, 0, 10, 1, 4), "
    "(934002, 934002, 'KW34C2', 'QM04', '2026-05-01', 'v', 'KW34A', 'KW1', 0, 0, 2, 1, 1, 0, 0, 0, 0)",
    // GSP vouchers: 5 checked; made into a receipt; 3 qualified of a report.
    "insert into Gsp_VouchQC (ID, cCode, dDate, BMAKEPURIN, BMAKESALEOUT, iCode_T) values "
    "(934001, 'KW34G1', '2026-05-01', 0, 0, 0), (934002, 'KW34G2', '2026-05-01', 1, 0, 0), "
    "(934003, 'KW34G3', '2026-05-01', 0, 0, 0)",
    "insert into Gsp_VouchsQC (autoid, ID, cInvCode, cWhcode, IREPORT, BCHECK, FQUANTITY, FELGQUANTITY) values "
    "(934001, 934001, 'KW34A', 'KW1', 0, 1, 5, 0), (934002, 934002, 'KW34A', 'KW1', 0, 1, 5, 0), "
    "(934003, 934003, 'KW34A', 'KW1', 1, 0, 9, 3)",
    // Rejections: 3 open; type QM05; 2 of QM06 in disposal 4 not audited (no
    // warehouse test), in KW2.
    "insert into qmRejectVouchers (id, cCode) values (934001, 'KW34J1'), (934002, 'KW34J2'), (934003, 'KW34J3')",
    "insert into qmRejectVoucherLines (autoid, id, cVouchType, dDate, cVerifier, bFlag, iDisposeflow, cInvCode, "
    "cWhcode, "
    "fQuantity) values (934001, 934001, 'QM07', '2026-05-01', null, 0, 0, 'KW34A', 'KW1', 3), "
    "(934002, 934002, 'QM05', '2026-05-01', null, 0, 0, 'KW34A', 'KW1', 9), "
    "(934003, 934003, 'QM06', '2026-05-01', null, 0, 4, 'KW34A', 'KW2', 2)",
    // Production orders: a by-product line 100 - 30 in = 70; 50 planned - 10
    // in = 40 (under inspection: 100 - 40 declared = 60); not released; due
    // after the view date; into KW2. Material: 8 - 3 issued = 5 of KW34B; a
    // by-product; material of the by-product line.
    "insert into mom_order (MoCode) values ('KW34M')",
    "insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, MrpQty, QualifiedInQty, DeclaredQty, Status, WhCode, "
    "QcFlag, "
    "ByproductFlag) select MoId, s.seq, 'KW34A', s.qty, s.mrp, s.qin, s.decl, s.st, s.wh, s.qc, s.bp from mom_order, "
    "(select 1 as seq, 100 as qty, 0 as mrp, 30 as qin, 0 as decl, 3 as st, 'KW1' as wh, 0 as qc, 1 as bp "
    "union all select 2, 100, 50, 10, 40, 3, 'KW1', 1, 0 union all select 3, 100, 100, 0, 0, 1, 'KW1', 0, 0 "
    "union all select 4, 100, 100, 0, 0, 3, 'KW1', 0, 0 union all select 5, 100, 100, 0, 0, 3, 'KW2', 0, 0) s "
    "where MoCode = 'KW34M'",
    "insert into mom_morder (MoDId, DueDate) select MoDId, case when SortSeq = 4 then '2026-07-01' else '2026-05-01' "
    "end "
    "from mom_orderdetail where InvCode = 'KW34A'",
    "insert into mom_moallocate (MoDId, SortSeq, InvCode, Qty, IssQty, ByproductFlag, DemDate) select MoDId, SortSeq, "
    "'KW34B', 8, 3, case when SortSeq = 3 then 1 else 0 end, '2026-05-01' from mom_orderdetail where InvCode = 'KW34A' "
    "and SortSeq in (1, 2)",
    "insert into mom_moallocate (MoDId, SortSeq, InvCode, Qty, IssQty, ByproductFlag, DemDate) select MoDId, 9, "
    "'KW34B', 8, "
    "0, 1, '2026-05-01' from mom_orderdetail where InvCode = 'KW34A' and SortSeq = 2",
    // Outsourcing: 10 - 2 received - 3 arrived = 5; a closed line; an
    // unaudited order. Material: 6 - 1 sent = 5; a product-type line; KW2.
    "insert into OM_MOMain (cCode, dDate, cVerifier) values ('KW34O1', '2026-05-01', 'v'), ('KW34O2', '2026-05-01', "
    "null)",
    "insert into OM_MODetails (MOID, iVouchRowNo, cInvCode, iQuantity, iReceivedQty, iArrQty, cbCloser) "
    "select MOID, 1, 'KW34A', 10, 2, 3, null from OM_MOMain where cCode = 'KW34O1' union all "
    "select MOID, 2, 'KW34A', 10, 0, 0, 'c' from OM_MOMain where cCode = 'KW34O1' union all "
    "select MOID, 1, 'KW34A', 10, 0, 0, null from OM_MOMain where cCode = 'KW34O2'",
    "insert into OM_MOMaterials (MoDetailsID, MoID, cInvCode, iQuantity, iSendQTY, iproducttype, cWhCode, "
    "dRequiredDate) "
    "select d.MODetailsID, d.MOID, 'KW34B', 6, 1, 0, 'KW1', '2026-05-01' from OM_MODetails d inner join OM_MOMain m on "
    "m.MOID = d.MOID where m.cCode = 'KW34O1' and d.iVouchRowNo = 1 union all "
    "select d.MODetailsID, d.MOID, 'KW34B', 6, 0, 1, 'KW1', '2026-05-01' from OM_MODetails d inner join OM_MOMain m on "
    "m.MOID = d.MOID where m.cCode = 'KW34O1' and d.iVouchRowNo = 1 union all "
    "select d.MODetailsID, d.MOID, 'KW34B', 6, 0, 0, 'KW2', '2026-05-01' from OM_MODetails d inner join OM_MOMain m on "
    "m.MOID = d.MOID where m.cCode = 'KW34O1' and d.iVouchRowNo = 1",
    // Sales orders: 10 - 4 dispatched = 6; a child line; a closed line; an
    // unaudited order; direct sales. Export: 9 - 2 = 7; due after the view date.
    "insert into SO_SOMain (ID, cSOCode, dDate, cBusType, cVerifier) values (934001, 'KW34SO1', '2026-05-01', "
    "N'普通销售', 'v'), "
    "(934002, 'KW34SO2', '2026-05-01', N'普通销售', null), (934003, 'KW34SO3', '2026-05-01', N'直运销售', 'v')",
    "insert into SO_SODetails (ID, cSOCode, iRowNo, cInvCode, iQuantity, iFHQuantity, idemandtype, cdemandcode, "
    "cparentcode, "
    "cSCloser) values (934001, 'KW34SO1', 1, 'KW34A', 10, 4, 4, null, null, null), "
    "(934001, 'KW34SO1', 2, 'KW34A', 10, 0, 0, null, 'P', null), (934001, 'KW34SO1', 3, 'KW34A', 10, 0, 0, null, null, "
    "'c'), "
    "(934002, 'KW34SO2', 1, 'KW34A', 10, 0, 0, null, null, null), (934003, 'KW34SO3', 1, 'KW34A', 10, 0, 0, null, "
    "null, null)",
    "insert into ex_order (cCode, dDate, cVerifier) values ('KW34E1', '2026-05-01', 'v')",
    "insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity, iFHQuantity, dPreDate) select id, 1, 'KW34A', 9, 2, "
    "'2026-05-01' from ex_order where cCode = 'KW34E1' union all select id, 2, 'KW34A', 9, 0, '2026-07-01' from "
    "ex_order "
    "where cCode = 'KW34E1'",
    // Dispatches: 10 - 3 out = 7; settled; before the first day; before it
    // but flagged 5; from KW2.
    "insert into DispatchList (DLID, cDLCode, dDate, bIsSTQc) values (934011, 'KWD11', '2026-05-01', 0), "
    "(934012, 'KWD12', '2026-05-01', 0), (934013, 'KWD13', '2025-05-01', 0), (934014, 'KWD14', '2025-05-01', 1), "
    "(934015, 'KWD15', '2026-05-01', 0)",
    "insert into DispatchLists (autoid, DLID, cInvCode, cWhCode, iQuantity, fOutQuantity, bSettleAll, iTB) values "
    "(934011, 934011, 'KW34A', 'KW1', 10, 3, 0, 0), (934012, 934012, 'KW34A', 'KW1', 10, 0, 1, 0), "
    "(934013, 934013, 'KW34A', 'KW1', 10, 0, 0, 0), (934014, 934014, 'KW34A', 'KW1', 5, 0, 0, 0), "
    "(934015, 934015, 'KW34A', 'KW2', 10, 0, 0, 0)",
    // Stock records, unaudited unless said: material out 4 and a return of
    // -3; sales out 6 and a handled one; other out from a transfer, before
    // the stock start period, a false return; product in 2, purchase in 3 of
    // KW34B and a handled one, other in 1 without a source.
    "insert into rdrecord11 (cCode, dDate, cWhCode, cSource, cBusType, cHandler) values "
    "('KW34K11', '2026-05-01', 'KW1', N'库存', N'领料', null)",
    "insert into rdrecord32 (cCode, dDate, cWhCode, cSource, cBusType, cHandler) values "
    "('KW34K32', '2026-05-01', 'KW1', N'库存', N'普通销售', null), ('KW34K32H', '2026-05-01', 'KW1', N'库存', "
    "N'普通销售', 'h')",
    "insert into rdrecord09 (cCode, dDate, cWhCode, cSource, cBusType, cHandler) values "
    "('KW34K09T', '2026-05-01', 'KW1', N'调拨', N'调拨出库', null), ('KW34K09E', '2025-12-01', 'KW1', N'库存', "
    "N'其他出库', null), "
    "('KW34K09F', '2026-05-01', 'KW1', N'库存', N'假退料', null)",
    "insert into rdrecord10 (cCode, dDate, cWhCode, cSource, cBusType, cHandler) values "
    "('KW34K10', '2026-05-01', 'KW1', N'库存', N'成品入库', null)",
    "insert into rdrecord01 (cCode, dDate, cWhCode, cSource, cBusType, cHandler) values "
    "('KW34K01', '2026-05-01', 'KW4', N'库存', N'普通采购', null), ('KW34K01H', '2026-05-01', 'KW1', N'库存', "
    "N'普通采购', 'h')",
    "insert into rdrecord08 (cCode, dDate, cWhCode, cSource, cBusType, cHandler) values "
    "('KW34K08', '2026-05-01', 'KW1', null, null, null)",
    "insert into rdrecords11 (ID, cInvCode, iQuantity) select ID, 'KW34A', 4 from rdrecord11 where cCode = 'KW34K11' "
    "union all select ID, 'KW34A', -3 from rdrecord11 where cCode = 'KW34K11'",
    "insert into rdrecords32 (ID, cInvCode, iQuantity) select ID, 'KW34A', 6 from rdrecord32 where cCode like "
    "'KW34K32%'",
    "insert into rdrecords09 (ID, cInvCode, iQuantity) select ID, 'KW34A', 20 from rdrecord09 where cCode like "
    "'KW34K09%'",
    "insert into rdrecords10 (ID, cInvCode, iQuantity) select ID, 'KW34A', 2 from rdrecord10 where cCode = 'KW34K10'",
    "insert into rdrecords01 (ID, cInvCode, iQuantity) select ID, 'KW34B', 3 from rdrecord01 where cCode like "
    "'KW34K01%'",
    "insert into rdrecords08 (ID, cInvCode, iQuantity) select ID, 'KW34A', 1 from rdrecord08 where cCode = 'KW34K08'",
};

// One run of one collector over all the documents above. The first four members are given in every
// row. The others default to no quality management and no filter, so a row spells out just the
// filter it is about, with blanks holding the places before it.
struct DocumentCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table and
  // made of letters, digits and underscores.
  const char* name;
  // Passed to runCollector as text, which picks the collector by it. Several rows share a
  // collector and differ in their filters.
  const char* collector;
  // The quantity column of the work table that is summed for the check. Several collectors write
  // to the same column: arrivals, scrap, inspections, checks, rejections, waiting exports and
  // stock records all go to DHDJ, so a total is that of one collector only because a test runs no
  // other.
  const char* column;
  // Compared as an exact double, which works because the fixture's quantities are whole numbers.
  // The table writes it as a sum to show which amounts count. A 0 among the terms is a line cut
  // off at zero: 10 requested with 12 received gives 0, not -2.
  double expected;  // what the collector brings for the KW34 items
  // It can change which documents are read and not just how much of them counts: insertDHDJCheck
  // takes the GSP vouchers without it (5 + 3) and the check vouchers with it (3 + 6 - 2), while
  // insertDHDJInspect and insertDHDJReject bring nothing without it.
  bool withQm = false;
  // A quoted SQL list of warehouse codes. A line that names no warehouse can still pass: with KWX,
  // where no document lies, the waiting exports bring their 3 and the arrivals their 4 without a
  // warehouse, while scrap comes to 0 because its voucher is for KW1.
  const char* whCond = "";
  // A second list of warehouse codes in the same form, passed in a field of its own. With KWX the
  // inspections keep the 6 without a warehouse and lose the 4 in KW1. With KW1 the production
  // material stays at 5, but the GSP checks come to 0 although their lines lie in KW1.
  const char* whare = "";
  // A quoted SQL list of factory codes. Lines without a factory pass: under F1 the requisitions
  // keep their 8 and lose the 16 of F9. Stock records have no factory in these documents and go by
  // their warehouse, so the 3 received into KW4, which belongs to F9, drop out of the stock-in
  // total.
  const char* factoryCond = "";
  // A ready piece of a where clause, with its own leading "and" and columns named through the
  // inventory table. The rows with "and 1=0" would come to 0 if the condition were applied.
  // Production output still gives 110 and outsourcing material 5, which pins that these two
  // collectors take no item condition.
  const char* invCond = "";
  // Item ids, not item codes: 934011 is the iId that the statements give KW34A, so the requisition
  // of 16 for KW34B, whose iId is 934013, drops out and 8 remain.
  const char* invAuth = "";
  // Two-digit record types parted by commas, each the ending of a pair of stock record tables: 32
  // stands for rdrecord32 and rdrecords32. With no types the stock-in collector still succeeds and
  // brings 0, even though open records exist.
  const char* vouchTypes = "";
};

// Dispatches come to 19: 10 - 3 still to go out, 5 of an older dispatch let in by its bIsSTQc
// flag, and 7 of export goods waiting to leave. The material return of -3 is not set off against
// the 4 that went out; insertDHDJStockOutReturn brings it as 3. With quality management the 2 of
// inspection voucher KW34Q2 counts as production output, so it is missing from the inspections' 4
// + 6. Type 09 adds nothing to the stock-out total, because all three of its records are ones to
// be left out.
const DocumentCase kDocumentCases[] = {
    {"requisitions", "insertYQGL", "YQGL", 8 + 0 + 16},
    {"requisitionsFactory", "insertYQGL", "YQGL", 8, false, "", "", "N'F1'"},
    {"requisitionsItem", "insertYQGL", "YQGL", 16, false, "", "", "", " and  (inventory.cInvCode in (N'KW34B'))"},
    {"requisitionsRights", "insertYQGL", "YQGL", 8, false, "", "", "", "", "934011"},
    {"purchaseAndImportOrders", "insertDDZT", "DDZT", 5 + 32 + 15},
    {"purchaseOrdersFactory", "insertDDZT", "DDZT", 5 + 15, false, "", "", "N'F1'"},
    {"purchaseOrdersItem", "insertDDZT", "DDZT", 32, false, "", "", "", " and  (inventory.cInvCode in (N'KW34B'))"},
    {"exportWaitingIn", "insertDHDJExport", "DHDJ", 6 + 3},
    {"exportWaitingInOtherWarehouse", "insertDHDJExport", "DHDJ", 3, false, "N'KWX'"},
    {"arrivals", "insertDHDJ", "DHDJ", 6 - 5 + 0 + 4},
    {"arrivalsInspected", "insertDHDJ", "DHDJ", 7 - 5 + 0 + 4, true},
    {"arrivalsOtherWarehouse", "insertDHDJ", "DHDJ", 4, false, "N'KWX'"},
    {"scrapAccepted", "insertDHDJScrap", "DHDJ", 3},
    {"scrapDefectHandling", "insertDHDJScrap", "DHDJ", 5, true},
    {"scrapOtherWarehouse", "insertDHDJScrap", "DHDJ", 0, false, "N'KWX'"},
    {"inspectionsWithoutQm", "insertDHDJInspect", "DHDJ", 0},
    {"inspections", "insertDHDJInspect", "DHDJ", 4 + 6, true},
    {"inspectionsChosenWarehouse", "insertDHDJInspect", "DHDJ", 6, true, "", "N'KWX'"},
    {"checks", "insertDHDJCheck", "DHDJ", 3 + 6 - 2, true},
    {"gspChecks", "insertDHDJCheck", "DHDJ", 5 + 3},
    {"gspChecksChosenWarehouse", "insertDHDJCheck", "DHDJ", 0, false, "", "N'KW1'"},
    {"rejectionsWithoutQm", "insertDHDJReject", "DHDJ", 0},
    {"rejections", "insertDHDJReject", "DHDJ", 3 + 2, true},
    {"rejectionsChosenWarehouse", "insertDHDJReject", "DHDJ", 3, true, "N'KW1'"},
    {"productionOutput", "insertSCDD", "SCDD", 70 + 40},
    {"productionOutputIgnoresItemCondition", "insertSCDD", "SCDD", 70 + 40, false, "", "", "", " and 1=0"},
    {"productionOutputInspected", "insertSCDD", "SCDD", 2 + 60 + 70, true},
    {"productionMaterial", "insertSCWL", "SCWL", 5},
    {"productionMaterialChosenWarehouse", "insertSCWL", "SCWL", 5, false, "", "N'KW1'"},
    {"outsourcingOrders", "insertWWDD", "WWDD", 5},
    {"outsourcingMaterial", "insertWWWL", "WWWL", 5},
    {"outsourcingMaterialIgnoresItemCondition", "insertWWWL", "WWWL", 5, false, "", "", "", " and 1=0"},
    {"salesAndExportOrders", "insertYDGL", "YDGL", 6 + 7},
    {"salesOrdersFactory", "insertYDGL", "YDGL", 6 + 7, false, "", "", "N'F1'"},
    {"dispatchesAndExportOut", "insertDFHL", "DFHL", 7 + 5 + 7},
    {"dispatchesChosenWarehouse", "insertDFHL", "DFHL", 7 + 5 + 7, false, "N'KW1'"},
    {"stockOut", "insertDFHLStockOut", "DFHL", 4 + 6, false, "", "", "", "", "", "09,11,32"},
    {"stockOutSalesOnly", "insertDFHLStockOut", "DFHL", 6, false, "", "", "", "", "", "32"},
    {"stockOutReturns", "insertDHDJStockOutReturn", "DHDJ", 3, false, "", "", "", "", "", "09,11,32"},
    {"stockIn", "insertDHDJStockIn", "DHDJ", 2 + 3 + 1, false, "", "", "", "", "", "10,01,08"},
    {"stockInFactory", "insertDHDJStockIn", "DHDJ", 2 + 1, false, "", "", "N'F1'", "", "", "10,01,08"},
    {"stockInNoTypes", "insertDHDJStockIn", "DHDJ", 0},
};

// Joins the database fixture to GoogleTest's parameter interface, so that GetParam() gives a test
// its row of the table. The documents are loaded again for each test, including those of the
// derived DocumentTracking, so a test may add documents or change its inputs without regard to the
// others.
class DocumentCollectors : public KitFixture, public ::testing::WithParamInterface<DocumentCase> {
 protected:
  // This class has no TearDown of its own: its documents stay in the database until the next SetUp
  // deletes them. That is why the demo document test leaves the KW34 items out of its totals.
  void SetUp() override {
    KitFixture::SetUp();
    // A collector adds its rows to those already in table_, as the transfer test shows by running
    // two in a row, and the checks read every KW34 row there. Rows left from an earlier test would
    // be counted again.
    freshSupplyDemandTable();
    // The order of the list matters. The deletes come first so that the fixed ids can be inserted
    // again, and rows go before those they are found through: mom_morder is deleted by way of
    // mom_orderdetail, which must still be there. The inserts run from head to line, because many
    // lines look up the generated id of their head by its code, as the production lines do with
    // KW34M.
    for (const char* sql : kDocumentStatements) exec(QString::fromUtf8(sql));
  }
  // Turns a case into the inputs of a collector, with fixed dates so that the documents fall on
  // known sides of them. It reads neither name, collector, column nor expected, so a
  // DocumentCase{} with null pointers in the first three will do for a run without filters.
  kitwatch::CollectorInputs inputs(const DocumentCase& c) const {
    kitwatch::CollectorInputs in;
    in.sTable = table_;
    // Documents of 2026-05-01 lie before this day and those of 2026-07-01 after it. The import
    // orders show it: the open 15 of May count and the 20 of July do not.
    in.ViewDate = QStringLiteral("2026-06-01");
    // Dispatches before this day are left out unless they are flagged: of the two dated
    // 2025-05-01, the 10 of KWD13 is dropped and the 5 of KWD14 is kept.
    in.dSTFirstDate = QStringLiteral("2026-01-01");
    // Scrap vouchers and stock records of 2025-12-01 fall before this start, so the scrap of 7 and
    // the other stock-out of 20 from that day do not count.
    in.sPeriodStart = QStringLiteral("2026-01-01");
    // The date is earlier than the oldest document, which is of 2025-05-01, so no document falls
    // before quality management began. The empty text stands for an account without it.
    in.dQMNatureDate = c.withQm ? QStringLiteral("2025-01-01") : QString();
    // This text and the ones after it are passed on as they stand. Quotes, the N prefix and a
    // leading "and" have to be in the case already, since nothing is added here.
    in.sWhCond = QString::fromUtf8(c.whCond);
    in.sWhare = QString::fromUtf8(c.whare);
    in.sFactoryCond = QString::fromUtf8(c.factoryCond);
    in.sInvCond = QString::fromUtf8(c.invCond);
    in.sInvAuth = QString::fromUtf8(c.invAuth);
    in.sVouchTypes = QString::fromUtf8(c.vouchTypes);
    return in;
  }
};

// The collector meets all the documents at once, the ones it should take and the ones it should
// leave, so a line that slips through a filter shows as a surplus in the total. The number alone
// often tells which line it was, as the amounts differ: 16 and 32 belong to factory F9, for
// example.
TEST_P(DocumentCollectors, OpenDocumentsInsideTheFilters) {
  const DocumentCase& c = GetParam();
  // This has to stop the test when it fails: a collector that wrote nothing would leave a total of
  // 0, and several rows expect just that.
  ASSERT_TRUE(kitwatch::runCollector(conn_, QString::fromUtf8(c.collector), inputs(c)));
  // A sum over no rows is null in SQL; isnull makes it the 0 that rows such as
  // inspectionsWithoutQm expect. Column and table names cannot be bound as parameters, so arg()
  // puts them into the text, and it leaves the % of 'KW34%' alone because no digit follows it. The
  // item condition keeps the demo's own documents out of the total.
  EXPECT_EQ(first(QStringLiteral("select isnull(sum(%1),0) from %2 where cInvCode like 'KW34%'")
                      .arg(QLatin1String(c.column), table_))
                .toDouble(),
            c.expected);
}

// Names each test after its row and not by a number, as in
// Kitting/DocumentCollectors.OpenDocumentsInsideTheFilters/arrivals, so a single row can be run
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Kitting, DocumentCollectors, ::testing::ValuesIn(kDocumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes over the loaded documents and inputs() for tests that look at the rows themselves, or at a
// failing collector, and not at a total. They use TEST_F and run once each, so they have no
// parameter and must not call GetParam().
class DocumentTracking : public DocumentCollectors {};

TEST_F(DocumentTracking, SalesLinesOfADemandClassWithoutCodeGoToTheDefaultClass) {
  // These are the same inputs as those of the salesAndExportOrders row, whose total of 13 is split
  // into its two rows here.
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertYDGL"), inputs(DocumentCase{})));
  // The 6 is the sales line of demand type 4 whose cdemandcode is null; it keeps its type and gets
  // Systemdefault as its id. The 7 is the export line, with type 0 and an empty id. Sorting by the
  // quantity fixes the order in which the two rows are compared.
  EXPECT_EQ(
      rows(
          QStringLiteral("select isotype, isodid, YDGL from %1 where cInvCode like 'KW34%' order by YDGL").arg(table_)),
      QStringLiteral("4|Systemdefault|6\n0||7"));
}

TEST_F(DocumentTracking, GspRowsCarryNoDemandAndTheTextZero) {
  // Quality management has to be off here, as in DocumentCase{}; with it on, the collector would
  // bring the check vouchers instead.
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDHDJCheck"), inputs(DocumentCase{})));
  // The lines of 5 and 3 fold into one row through distinct, so a second row in the result would
  // mean that one of them carries another key. The id is the text 0 and not the empty text that an
  // export order line has.
  EXPECT_EQ(rows(QStringLiteral("select distinct isotype, isodid from %1 where cInvCode like 'KW34%'").arg(table_)),
            QStringLiteral("0|0"));
}

// With the other-in check on, an audited transfer stays on its way in (out)
// while the in-record (out-record) made from it is not handled, and counts 0
// once it is.
TEST_F(DocumentTracking, AuditedTransfersWhileTheirStockRecordsAreOpen) {
  // Two transfers, 9 in KW34X1 and 5 in KW34X2, each with an out-record (09) and an in-record
  // (08); both records of KW34X2 have a handler. The records are matched to their transfer by
  // equal codes, and iTrIds then ties each record line to the autoid of the transfer line. Just
  // the transfers are deleted here, because SetUp has already removed the records by their KW34
  // codes and items. Lines are deleted before heads, since they are found through the head's code.
  for (const char* sql :
       {"delete from TransVouchs where ID in (select ID from TransVouch where cTVCode like 'KW34X%')",
        "delete from TransVouch where cTVCode like 'KW34X%'",
        "insert into TransVouch (cTVCode, dTVDate, cOWhCode, cIWhCode, cVerifyPerson) values ('KW34X1', '2026-05-01', "
        "'KW1', 'KW1', 'v'), ('KW34X2', '2026-05-01', 'KW1', 'KW1', 'v')",
        "insert into TransVouchs (ID, cInvCode, iTVQuantity) select ID, 'KW34A', case when cTVCode = 'KW34X1' then 9 "
        "else 5 end from TransVouch where cTVCode like 'KW34X%'",
        "insert into rdrecord09 (cCode, dDate, cWhCode, cSource, cBusType, bRdFlag, cHandler) values "
        "('KW34X1', '2026-05-01', 'KW1', N'调拨', N'调拨出库', 0, null), ('KW34X2', '2026-05-01', 'KW1', N'调拨', "
        "N'调拨出库', 0, 'h')",
        "insert into rdrecord08 (cCode, dDate, cWhCode, cSource, cBusType, bRdFlag, cHandler) values "
        "('KW34X1', '2026-05-01', 'KW1', N'调拨', N'调拨入库', 1, null), ('KW34X2', '2026-05-01', 'KW1', N'调拨', "
        "N'调拨入库', 1, 'h')",
        "insert into rdrecords09 (ID, cInvCode, iQuantity, iTrIds) select r.ID, 'KW34A', l.iTVQuantity, l.autoid from "
        "rdrecord09 r inner join TransVouch t on t.cTVCode = r.cCode inner join TransVouchs l on l.ID = t.ID where "
        "r.cCode like 'KW34X%'",
        "insert into rdrecords08 (ID, cInvCode, iQuantity, iTrIds) select r.ID, 'KW34A', l.iTVQuantity, l.autoid from "
        "rdrecord08 r inner join TransVouch t on t.cTVCode = r.cCode inner join TransVouchs l on l.ID = t.ID where "
        "r.cCode like 'KW34X%'"})
    exec(QString::fromUtf8(sql));
  // Both warehouses of the transfers are KW1, which counts in the available quantity, so the
  // warehouse is no reason for a line to be left out on either side.
  kitwatch::CollectorInputs in = inputs(DocumentCase{});
  // Not set by inputs(), so the other tests run with the field's default.
  in.bOtherInCheck = true;
  // Both collectors write to the same table, each with rows of its own: the way out fills DBDF and
  // the way in fills DBZT.
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDBDF"), in));
  ASSERT_TRUE(kitwatch::runCollector(conn_, QStringLiteral("insertDBZT"), in));
  // Each transfer gives one row per direction, four in all. KW34X1 gives 0|9 for the way out and
  // 9|0 for the way in. The handled KW34X2 keeps its two rows with 0 in place of 5, so a check of
  // the sum alone would not show them.
  EXPECT_EQ(
      rows(QStringLiteral("select DBZT, DBDF from %1 where cInvCode like 'KW34%' order by DBZT, DBDF").arg(table_)),
      QStringLiteral("0|0\n0|0\n0|9\n9|0"));
}

// Each part spoils one input of a run that otherwise has usable ones and expects runCollector to
// return false. The inputs are built again in between, so that an earlier bad value cannot be the
// cause of a later failure.
TEST_F(DocumentTracking, BadInputsFailTheCollector) {
  DocumentCase c{};
  kitwatch::CollectorInputs in = inputs(c);
  // The list begins with 11, a type that the stockOut row reads successfully, so it is the rest of
  // the text that must make the collector refuse the whole list.
  in.sVouchTypes = QStringLiteral("11;drop");
  EXPECT_FALSE(kitwatch::runCollector(conn_, QStringLiteral("insertDFHLStockOut"), in)) << "type codes name tables";
  in = inputs(c);
  // A type is set because with none this collector returns true and brings 0, as in the
  // stockInNoTypes row. The missing start date could then go unnoticed.
  in.sVouchTypes = QStringLiteral("11");
  in.sPeriodStart.clear();
  EXPECT_FALSE(kitwatch::runCollector(conn_, QStringLiteral("insertDHDJStockIn"), in));
  in = inputs(c);
  // The field is filled but holds no date, unlike the blank one above. The same collector succeeds
  // in the dispatches row, where this is the one input that differs.
  in.dSTFirstDate = QStringLiteral("no date");
  EXPECT_FALSE(kitwatch::runCollector(conn_, QStringLiteral("insertDFHL"), in));
}

}  // namespace
}  // namespace kittest
