-- Export-order reservation: what a reservation of export-order lines reads.
-- Export-order heads gain what their view shows (sale type, department,
-- person, maker, verifier, locker, memo, user fields) and a row version;
-- their lines gain the dispatched quantity, the due date, the demand and
-- the customer BOM. Two views over them: the heads with their names and row
-- version, and the reservable lines with the quantity they already keep.
-- The lock totals' view names the export order and line of a lock on an
-- export-order line. The issue rules of batches and traced stock, and the
-- order filter of the reservation.
--
-- Demand keys of export orders: isotype 3 an export-order line (isodid the
-- line id as text), 6 a whole export order (isodid the order code), 4 a
-- demand class (isodid its code).

-- Heads: cVerifier set: verified; cLocker set without a verifier: locked;
-- cCloser set: closed. cBusType '直运销售' (drop shipment) never holds
-- stock. kots is the head's row version.
alter table ex_order add cBusType nvarchar(20) null;
alter table ex_order add cSTCode nvarchar(20) null;
alter table ex_order add cDepCode nvarchar(12) null;
alter table ex_order add cPersonCode nvarchar(20) null;
alter table ex_order add cMaker nvarchar(20) null;
alter table ex_order add cVerifier nvarchar(20) null;
alter table ex_order add dVeriDate datetime null;
alter table ex_order add cLocker nvarchar(20) null;
alter table ex_order add cMemo nvarchar(255) null;
alter table ex_order add cDefine1 nvarchar(20) null;
alter table ex_order add cDefine2 nvarchar(20) null;
alter table ex_order add cDefine3 nvarchar(20) null;
alter table ex_order add cDefine4 datetime null;
alter table ex_order add cDefine5 int null;
alter table ex_order add cDefine6 datetime null;
alter table ex_order add cDefine7 float null;
alter table ex_order add cDefine8 nvarchar(20) null;
alter table ex_order add cDefine9 nvarchar(20) null;
alter table ex_order add cDefine10 nvarchar(60) null;
alter table ex_order add cDefine11 nvarchar(120) null;
alter table ex_order add cDefine12 nvarchar(120) null;
alter table ex_order add cDefine13 nvarchar(120) null;
alter table ex_order add cDefine14 nvarchar(120) null;
alter table ex_order add cDefine15 int null;
alter table ex_order add cDefine16 float null;
alter table ex_order add kots timestamp;

-- Lines: iFHQuantity what went out already; idemandtype the demand the line
-- is reserved for (null: the line itself, 3), cdemandcode the demand-class
-- code (with cdemandmemo its name); iCusBomID the customer BOM a line of an
-- assemble-to-order product is made by (0 or null: none).
alter table ex_orderdetail add iFHQuantity decimal(28,6) null default 0;
alter table ex_orderdetail add dPreDate datetime null;
alter table ex_orderdetail add idemandtype smallint null;
alter table ex_orderdetail add cdemandcode nvarchar(40) null;
alter table ex_orderdetail add cdemandmemo nvarchar(255) null;
alter table ex_orderdetail add iCusBomID int null;

-- Export-order heads with the names of customer, department, person and
-- sale type. ccusdefine1..16 are the customer's user fields (none kept);
-- cmemos is the order's memo.
create view v_ex_order as
select
    m.id as id,
    m.cCode as ccode,
    m.dDate as ddate,
    m.cCusCode as ccuscode,
    c.cCusAbbName as ccusabbname,
    c.cCusName as ccusname,
    convert(nvarchar(120), null) as ccusdefine1,
    convert(nvarchar(120), null) as ccusdefine2,
    convert(nvarchar(120), null) as ccusdefine3,
    convert(nvarchar(120), null) as ccusdefine4,
    convert(nvarchar(120), null) as ccusdefine5,
    convert(nvarchar(120), null) as ccusdefine6,
    convert(nvarchar(120), null) as ccusdefine7,
    convert(nvarchar(120), null) as ccusdefine8,
    convert(nvarchar(120), null) as ccusdefine9,
    convert(nvarchar(120), null) as ccusdefine10,
    convert(nvarchar(120), null) as ccusdefine11,
    convert(nvarchar(120), null) as ccusdefine12,
    convert(nvarchar(120), null) as ccusdefine13,
    convert(nvarchar(120), null) as ccusdefine14,
    convert(nvarchar(120), null) as ccusdefine15,
    convert(nvarchar(120), null) as ccusdefine16,
    m.cDepCode as cdepcode,
    d.cDepName as cdepname,
    m.cPersonCode as cpersoncode,
    p.cPersonName as cpersonname,
    m.cSTCode as cstcode,
    st.cSTName as cstname,
    m.cBusType as cbustype,
    m.cMaker as cmaker,
    m.cVerifier as cverifier,
    m.dVeriDate as dverifydate,
    m.cLocker as clocker,
    m.cCloser as ccloser,
    m.cMemo as cmemos,
    m.cDefine1 as cDefine1,
    m.cDefine2 as cDefine2,
    m.cDefine3 as cDefine3,
    m.cDefine4 as cDefine4,
    m.cDefine5 as cDefine5,
    m.cDefine6 as cDefine6,
    m.cDefine7 as cDefine7,
    m.cDefine8 as cDefine8,
    m.cDefine9 as cDefine9,
    m.cDefine10 as cDefine10,
    m.cDefine11 as cDefine11,
    m.cDefine12 as cDefine12,
    m.cDefine13 as cDefine13,
    m.cDefine14 as cDefine14,
    m.cDefine15 as cDefine15,
    m.cDefine16 as cDefine16,
    m.kots
from ex_order m
left join Customer c on c.cCusCode = m.cCusCode
left join Department d on d.cDepCode = m.cDepCode
left join Person p on p.cPersonCode = m.cPersonCode
left join SaleType st on st.cSTCode = m.cSTCode;

-- One row per reservable export-order line: lines of items with a
-- reservation policy, of orders that are not drop shipments. The demand key
-- is the line (type 3), the order (type 6: cdemandid the order code) or the
-- demand class (type 4: cdemandid and cdemandtypecode its code);
-- cdemandcode is the order code that stock reserved to the demand carries
-- in csocode (the class code for type 4). quantity is what is still to
-- dispatch; iPreKeepQuantity what the line already keeps: its LP stock
-- reserved to the line on its own part, or its PE locks. cscloser is the
-- line's closer, or the order's when the line names none: the lines of a
-- closed order are closed. selcol is the workbench's tick. The conditions
-- test bare columns, so that a server's planner can weigh them.
create view EX_SaleOrderPreKeep_Batch as
select
    m.id as id,
    d.autoid as autoid,
    convert(smallint, isnull(d.idemandtype, 3)) as idemandtype,
    convert(nvarchar(40), case isnull(d.idemandtype, 3) when 6 then m.cCode when 4 then d.cdemandcode
                                else convert(nvarchar(40), d.autoid) end) as cdemandid,
    convert(nvarchar(40), case isnull(d.idemandtype, 3) when 4 then d.cdemandcode else m.cCode end) as cdemandcode,
    m.cCode as cSOCode,
    d.cdemandcode as cdemandtypecode,
    d.cdemandmemo as cdemandmemo,
    convert(int, case isnull(d.idemandtype, 3) when 3 then d.iRowNo end) as idemandseq,
    d.autoid as iSOsID,
    d.iRowNo as irowno,
    i.iId as iID,
    m.cSTCode as cstcode,
    c.iId as cusiid,
    m.cCusCode as ccuscode,
    c.cCusAbbName as ccusabbname,
    m.cDepCode as cdepcode,
    m.cPersonCode as cpersoncode,
    m.dDate as ddate,
    d.cInvCode as cinvcode,
    i.cInvName as cinvname,
    i.cInvStd as cinvstd,
    d.cFree1 as cfree1,
    d.cFree2 as cfree2,
    d.cFree3 as cfree3,
    d.cFree4 as cfree4,
    d.cFree5 as cfree5,
    d.cFree6 as cfree6,
    d.cFree7 as cfree7,
    d.cFree8 as cfree8,
    d.cFree9 as cfree9,
    d.cFree10 as cfree10,
    p.PartId as partid,
    d.iQuantity as iQuantity,
    d.iFHQuantity as ifhquantity,
    convert(decimal(28,6), isnull(d.iQuantity, 0) - isnull(d.iFHQuantity, 0)) as quantity,
    convert(decimal(28,6), case when i.cSRPolicy = N'PE'
        then isnull((select sum(l.iquantity) from ST_PELockedSum l
                     where l.isotype = 3 and l.isodid = convert(nvarchar(40), d.autoid)), 0)
        else isnull((select sum(s.iQuantity) from CurrentStock s
                     where s.isotype = 3 and s.isodid = convert(nvarchar(40), d.autoid) and s.ItemId = p.PartId), 0)
        end) as iPreKeepQuantity,
    i.cSRPolicy as csrpolicy,
    i.bspecialorder as bspecialorder,
    i.bATOModel as bATOModel,
    i.binvmodel as binvmodel,
    d.dPreDate as dpredate,
    convert(int, isnull(d.iCusBomID, 0)) as iCusBomID,
    m.cVerifier as cverifier,
    m.cLocker as clocker,
    convert(nvarchar(20), case when d.clinecloser is null or rtrim(d.clinecloser) = N'' then m.cCloser
                               else d.clinecloser end) as cscloser,
    m.cCloser as ccloser,
    d.cfactorycode as cfactorycode,
    convert(nvarchar(2), N'') as selcol
from ex_orderdetail d
inner join ex_order m on m.id = d.id
inner join Inventory i on i.cInvCode = d.cInvCode
left join Customer c on c.cCusCode = m.cCusCode
left join bas_part p on p.InvCode = d.cInvCode
    and p.Free1 = isnull(d.cFree1, N'')
    and p.Free2 = isnull(d.cFree2, N'')
    and p.Free3 = isnull(d.cFree3, N'')
    and p.Free4 = isnull(d.cFree4, N'')
    and p.Free5 = isnull(d.cFree5, N'')
    and p.Free6 = isnull(d.cFree6, N'')
    and p.Free7 = isnull(d.cFree7, N'')
    and p.Free8 = isnull(d.cFree8, N'')
    and p.Free9 = isnull(d.cFree9, N'')
    and p.Free10 = isnull(d.cFree10, N'')
where i.cSRPolicy is not null and rtrim(i.cSRPolicy) <> N''
  and (m.cBusType is null or rtrim(m.cBusType) <> N'直运销售');

-- PE lock totals with item, units, warehouse, VMI vendor and, for a lock
-- on a sales-order line (type 1) or an export-order line (type 3), the
-- order code and line number. As step 2 made it, with the export lines.
drop view v_ST_PELockedSum;

create view v_ST_PELockedSum as
select
    l.itemid,
    l.cwhcode,
    w.cWhName as cwhname,
    l.cinvcode,
    i.cInvAddCode as cInvAddCode,
    i.cInvName as cInvName,
    i.cInvStd as cInvStd,
    mu.cComUnitName as cinvm_unit,
    convert(nvarchar(35), case when i.igrouptype in (1, 2) then i.cAssComUnitCode end) as cassunit,
    i.igrouptype as igrouptype,
    convert(nvarchar(60), case when i.igrouptype in (1, 2) then au.cComUnitName end) as cinva_unit,
    convert(decimal(28,6), case when i.igrouptype in (1, 2) then au.iChangRate end) as iinvexchrate,
    convert(decimal(28,6), case when i.igrouptype = 1 then au.iChangRate end) as iinvexchrate1,
    l.iquantity as fcurqty,
    l.inum as fcurnum,
    l.iquantity,
    l.inum,
    l.cbatch,
    l.dvdate,
    l.dmdate,
    l.iexpiratdatecalcu,
    l.cexpirationdate,
    l.dexpirationdate,
    l.imassdate,
    l.cmassunit,
    i.cInvDefine1 as cInvDefine1,
    i.cInvDefine2 as cInvDefine2,
    i.cInvDefine3 as cInvDefine3,
    i.cInvDefine4 as cInvDefine4,
    i.cInvDefine5 as cInvDefine5,
    i.cInvDefine6 as cInvDefine6,
    i.cInvDefine7 as cInvDefine7,
    i.cInvDefine8 as cInvDefine8,
    i.cInvDefine9 as cInvDefine9,
    i.cInvDefine10 as cInvDefine10,
    i.cInvDefine11 as cInvDefine11,
    i.cInvDefine12 as cInvDefine12,
    i.cInvDefine13 as cInvDefine13,
    i.cInvDefine14 as cInvDefine14,
    i.cInvDefine15 as cInvDefine15,
    i.cInvDefine16 as cInvDefine16,
    l.cfree1 as cFree1,
    l.cfree2 as cFree2,
    l.cfree3 as cFree3,
    l.cfree4 as cFree4,
    l.cfree5 as cFree5,
    l.cfree6 as cFree6,
    l.cfree7 as cFree7,
    l.cfree8 as cFree8,
    l.cfree9 as cFree9,
    l.cfree10 as cFree10,
    l.isotype,
    l.isodid,
    convert(nvarchar(30), case l.isotype when 1 then d.cSOCode when 3 then xo.cCode end) as csocode,
    convert(int, case l.isotype when 1 then d.iRowNo when 3 then x.iRowNo end) as isoseq,
    l.cvmivencode,
    v.cVenName as cVmiVenName,
    convert(nvarchar(120), null) as cbatchproperty1,
    convert(nvarchar(120), null) as cbatchproperty2,
    convert(nvarchar(120), null) as cbatchproperty3,
    convert(nvarchar(120), null) as cbatchproperty4,
    convert(nvarchar(120), null) as cbatchproperty5,
    convert(nvarchar(120), null) as cbatchproperty6,
    convert(nvarchar(120), null) as cbatchproperty7,
    convert(nvarchar(120), null) as cbatchproperty8,
    convert(nvarchar(120), null) as cbatchproperty9,
    convert(nvarchar(120), null) as cbatchproperty10,
    l.itemid as partid,
    v.iId as viid
from ST_PELockedSum l
inner join Inventory i on i.cInvCode = l.cinvcode
left join Warehouse w on w.cWhCode = l.cwhcode
left join ComputationUnit mu on mu.cComUnitCode = i.cComUnitCode
left join ComputationUnit au on au.cComUnitCode = i.cAssComUnitCode
left join Vendor v on v.cVenCode = l.cvmivencode and l.cvmivencode <> N''
left join SO_SODetails d on l.isotype = 1 and convert(nvarchar(40), d.iSOsID) = l.isodid
left join ex_orderdetail x on l.isotype = 3 and convert(nvarchar(40), x.autoid) = l.isodid
left join ex_order xo on xo.id = x.id;

-- The issue rules the reservations' stock pools order their candidates by:
-- batches ('批号先进先出' by batch, '近效期先出' by expiry date), and stock
-- traced to its receipts ('先进先出' oldest receipt first, '后进先出' newest
-- first). Empty: the order the database returns.
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 342, N'BatchOut', N'批次出库顺序', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 343, N'InOutTrace', N'出库跟踪入库顺序', N'', N'');

-- The order filter of the export-order reservation: the items of the sales
-- orders' filter. The first five are read by the reservation itself (kept
-- out of the filter's WHERE text); the others are conditions on the columns
-- of EX_SaleOrderPreKeep_Batch.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', N'出口订单预留过滤条件', N'ST');

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 1, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 2, N'cvouchstate', N'单据状态', N'text', N'审核,锁定,关闭');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 3, N'isotype', N'需求跟踪方式', N'text', N'3,4,6');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 4, N'creservestate', N'预留状态', N'text', N'0,1,2');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 5, N'csrpolicy', N'预留策略', N'text', N'LP,PE,ALL');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 6, N'cSOCode', N'出口订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 7, N'ccuscode', N'客户编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 8, N'cinvcode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 9, N'cdepcode', N'部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 10, N'ddate', N'订单日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B202', 11, N'dpredate', N'预发货日期', N'date', null);
