-- Production- and outsourcing-order reservation: what a reservation of
-- the material lines of production and outsourcing orders reads.
-- Production material lines gain a service code; outsourcing heads gain the
-- locker and a row version. Four views: the production-order lines and the
-- outsourcing-order heads the workbench lists, and one view per order kind
-- of the material lines offered, with what each line already holds locked.
-- The lock totals' view names the order and line of a lock on a material
-- line. The order filters of both reservations.
--
-- Demand keys of material lines: isotype 7 a production material line
-- (isodid its AllocateId as text), 8 an outsourcing material line (isodid
-- its MOMaterialsID as text).

-- A material line with a service code is a service bought for the order,
-- not stock issued to it: no reservation offers it.
alter table mom_moallocate add cServiceCode nvarchar(30) null;

-- Heads: cVerifier set: audited; cLocker set without a verifier: locked;
-- cCloser set: closed. Kots is the head's row version, which the
-- reservation keeps and compares before it saves.
alter table OM_MOMain add cLocker nvarchar(20) null;
alter table OM_MOMain add Kots timestamp;

-- Production-order lines with their order, item, unit, department,
-- warehouse and schedule, one row per line. The workbench joins it with a
-- work table of columns mid and selcol: neither name is used here.
create view v_st_mom_orderdetail as
select
    d.MoDId as modid,
    d.MoId as moid,
    m.MoCode as mocode,
    d.SortSeq as moseq,
    d.InvCode as invcode,
    i.cInvName as invname,
    i.cInvStd as invstd,
    i.cInvAddCode as invaddcode,
    mu.cComUnitName as unitname,
    d.Free1 as free1,
    d.Free2 as free2,
    d.Free3 as free3,
    d.Free4 as free4,
    d.Free5 as free5,
    d.Free6 as free6,
    d.Free7 as free7,
    d.Free8 as free8,
    d.Free9 as free9,
    d.Free10 as free10,
    d.Qty as qty,
    d.QualifiedInQty as qualifiedinqty,
    convert(decimal(28,6), isnull(d.Qty, 0) - isnull(d.QualifiedInQty, 0)) as unqualifiedqty,
    d.Status as status,
    d.MDeptCode as mdept,
    dep.cDepName as deptname,
    d.WhCode as whcode,
    w.cWhName as whname,
    r.StartDate as startdate,
    r.DueDate as duedate,
    d.MoLotCode as molotcode,
    d.SoType as sotype,
    d.SoDId as sodid,
    d.SoCode as socode,
    d.SoSeq as soseq,
    d.ByproductFlag as ByproductFlag,
    d.CloseDate as closedate,
    m.CreateUser as createuser,
    m.CreateDate as createdate
from mom_orderdetail d
inner join mom_order m on m.MoId = d.MoId
left join mom_morder r on r.MoDId = d.MoDId
left join Inventory i on i.cInvCode = d.InvCode
left join ComputationUnit mu on mu.cComUnitCode = i.cComUnitCode
left join Department dep on dep.cDepCode = d.MDeptCode
left join Warehouse w on w.cWhCode = d.WhCode;

-- Outsourcing-order heads with the names of vendor, department and person.
-- The workbench joins it with om_mobody, om_momaterialsbody and a work table
-- of columns selcol, mid, hid and kots: of these it shares only moid and
-- kots, which the lists name with the view's name.
create view om_mohead as
select
    h.MOID as moid,
    h.cCode as ccode,
    h.dDate as ddate,
    h.cBusType as cbustype,
    h.cVenCode as cvencode,
    v.cVenAbbName as cvenabbname,
    v.cVenName as cvenname,
    h.cDepCode as cdepcode,
    dep.cDepName as cdepname,
    h.cPersonCode as cpersoncode,
    p.cPersonName as cpersonname,
    h.cMaker as cmaker,
    h.cVerifier as cverifier,
    h.dVerifyDate as dverifydate,
    h.cLocker as clocker,
    h.cCloser as ccloser,
    h.cMemo as cmemo,
    h.cDefine1 as cdefine1,
    h.cDefine2 as cdefine2,
    h.cDefine3 as cdefine3,
    h.cDefine4 as cdefine4,
    h.cDefine5 as cdefine5,
    h.cDefine6 as cdefine6,
    h.cDefine7 as cdefine7,
    h.cDefine8 as cdefine8,
    h.cDefine9 as cdefine9,
    h.cDefine10 as cdefine10,
    h.cDefine11 as cdefine11,
    h.cDefine12 as cdefine12,
    h.cDefine13 as cdefine13,
    h.cDefine14 as cdefine14,
    h.cDefine15 as cdefine15,
    h.cDefine16 as cdefine16,
    h.Kots as kots
from OM_MOMain h
left join Vendor v on v.cVenCode = h.cVenCode
left join Department dep on dep.cDepCode = h.cDepCode
left join Person p on p.cPersonCode = h.cPersonCode;

-- Production material lines a reservation may offer, one row per line, with
-- its order line and order: every line but by-products (an output of the
-- order, never a demand). czjservicecode is the line's service code (the
-- reservation skips lines that have one); zjkots the line's row version;
-- zjiid the material's number in data-rights lists, igrouptype its unit
-- group; invcode is the order line's product, zjinvcode and zjwhcode the
-- material and its warehouse. funqty is what is still to issue (required
-- less issued plus replenished); yylqty and yylnum what the line holds
-- locked (type-7 locks on it), 0 when none. status 3 is a released line, 2
-- a locked one.
create view V_ST_ReservMoOrder as
select
    m.MoCode as mocode,
    d.SortSeq as moseq,
    d.MoDId as modid,
    d.MoId as moid,
    a.AllocateId as allocateid,
    a.Kots as zjkots,
    a.cServiceCode as czjservicecode,
    d.InvCode as invcode,
    a.InvCode as zjinvcode,
    i.iId as zjiid,
    i.igrouptype as igrouptype,
    i.cSRPolicy as csrpolicy,
    a.WhCode as zjwhcode,
    a.DemDate as demdate,
    d.MDeptCode as mdept,
    d.Status as status,
    d.SoType as sotype,
    d.SoCode as socode,
    d.ByproductFlag as byproductflag,
    r.StartDate as startdate,
    r.DueDate as duedate,
    a.Qty as qty,
    a.IssQty as issqty,
    a.ReplenishQty as replenishqty,
    convert(decimal(28,6), isnull(a.Qty, 0) - isnull(a.IssQty, 0) + isnull(a.ReplenishQty, 0)) as funqty,
    convert(decimal(28,6), isnull((select sum(l.iquantity) from ST_PELockedSum l
                                   where l.isotype = 7 and l.isodid = convert(nvarchar(40), a.AllocateId)), 0)) as yylqty,
    convert(decimal(28,6), isnull((select sum(l.inum) from ST_PELockedSum l
                                   where l.isotype = 7 and l.isodid = convert(nvarchar(40), a.AllocateId)), 0)) as yylnum
from mom_moallocate a
inner join mom_orderdetail d on d.MoDId = a.MoDId
inner join mom_order m on m.MoId = d.MoId
left join mom_morder r on r.MoDId = d.MoDId
left join Inventory i on i.cInvCode = a.InvCode
where a.ByproductFlag is null or a.ByproductFlag = 0;

-- Outsourcing material lines a reservation may offer: every line, with its
-- order line and head. hkots is the head's row version (the reservation
-- checks heads), zjkots the line's; zjiid and zjigrouptype the material's
-- rights number and unit group; cinvcode the order line's product,
-- zjinvcode and zjwhcode the material and its warehouse. cbcloser is the
-- line's closer, or the head's when the line names none: the lines of a
-- closed order are closed. funqty is what is still to send (required less
-- sent plus replenished); yylqty and yylnum what the line holds locked
-- (type-8 locks on it), 0 when none.
create view V_ST_ReservOMOrder as
select
    h.MOID as moid,
    h.cCode as ccode,
    d.MODetailsID as modetailsid,
    d.iVouchRowNo as ivouchrowno,
    m.MOMaterialsID as momaterialsid,
    h.Kots as hkots,
    m.kots as zjkots,
    h.dDate as ddate,
    h.cVenCode as cvencode,
    h.cDepCode as cdepcode,
    h.cPersonCode as cpersoncode,
    h.cVerifier as cverifier,
    h.cLocker as clocker,
    convert(nvarchar(20), case when d.cbCloser is null or rtrim(d.cbCloser) = N'' then h.cCloser
                               else d.cbCloser end) as cbcloser,
    h.cCloser as ccloser,
    d.cInvCode as cinvcode,
    d.iproducttype as iproducttype,
    d.dStartDate as dstartdate,
    d.dArriveDate as darrivedate,
    d.SoType as sotype,
    d.SoCode as socode,
    m.cInvCode as zjinvcode,
    i.iId as zjiid,
    i.igrouptype as zjigrouptype,
    i.cSRPolicy as csrpolicy,
    m.cWhCode as zjwhcode,
    m.dRequiredDate as drequireddate,
    m.bComsumeOM as bcomsumeom,
    m.iQuantity as iquantity,
    m.iSendQTY as isendqty,
    m.iComplementQty as icomplementqty,
    convert(decimal(28,6), isnull(m.iQuantity, 0) - isnull(m.iSendQTY, 0) + isnull(m.iComplementQty, 0)) as funqty,
    convert(decimal(28,6), isnull((select sum(l.iquantity) from ST_PELockedSum l
                                   where l.isotype = 8 and l.isodid = convert(nvarchar(40), m.MOMaterialsID)), 0)) as yylqty,
    convert(decimal(28,6), isnull((select sum(l.inum) from ST_PELockedSum l
                                   where l.isotype = 8 and l.isodid = convert(nvarchar(40), m.MOMaterialsID)), 0)) as yylnum
from OM_MOMaterials m
inner join OM_MODetails d on d.MODetailsID = m.MoDetailsID
inner join OM_MOMain h on h.MOID = d.MOID
left join Inventory i on i.cInvCode = m.cInvCode;

-- PE lock totals with item, units, warehouse, VMI vendor and the order and
-- line of the demand: a sales-order line (type 1), an export-order line (3),
-- a production material line (7: the production order and its line number)
-- or an outsourcing material line (8: the outsourcing order and its line
-- number). As step 10 made it, with the material lines.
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
    convert(nvarchar(30), case l.isotype when 1 then d.cSOCode when 3 then xo.cCode when 7 then mm.MoCode
                               when 8 then oh.cCode end) as csocode,
    convert(int, case l.isotype when 1 then d.iRowNo when 3 then x.iRowNo when 7 then md.SortSeq
                       when 8 then od.iVouchRowNo end) as isoseq,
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
left join ex_order xo on xo.id = x.id
left join mom_moallocate ma on l.isotype = 7 and convert(nvarchar(40), ma.AllocateId) = l.isodid
left join mom_orderdetail md on md.MoDId = ma.MoDId
left join mom_order mm on mm.MoId = md.MoId
left join OM_MOMaterials om on l.isotype = 8 and convert(nvarchar(40), om.MOMaterialsID) = l.isodid
left join OM_MODetails od on od.MODetailsID = om.MoDetailsID
left join OM_MOMain oh on oh.MOID = od.MOID;

-- The order filters of the production- and outsourcing-order reservations.
-- The first three items are read by the reservation itself (kept out of the
-- filter's WHERE text): whether fully issued lines are included, the
-- order's state (audited, locked, or either) and the order line's demand
-- type (10: any). The others are conditions on the columns of
-- V_ST_ReservMoOrder and V_ST_ReservOMOrder.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', N'生产订单预留过滤条件', N'ST');
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', N'委外订单预留过滤条件', N'ST');

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 1, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 2, N'vouchstate', N'单据状态', N'text', N'审核,锁定,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 3, N'sotype', N'需求跟踪方式', N'text', N'10,0,1,3,4,5,6');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 4, N'mocode', N'生产订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 5, N'invcode', N'产品编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 6, N'zjinvcode', N'子件编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 7, N'zjwhcode', N'子件仓库编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 8, N'mdept', N'生产部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 9, N'startdate', N'开工日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 10, N'duedate', N'完工日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B203', 11, N'demdate', N'子件需求日期', N'date', null);

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 1, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 2, N'vouchstate', N'单据状态', N'text', N'审核,锁定,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 3, N'sotype', N'需求跟踪方式', N'text', N'10,0,1,3,4,5,6');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 4, N'ccode', N'委外订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 5, N'cvencode', N'供应商编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 6, N'cdepcode', N'部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 7, N'cinvcode', N'产品编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 8, N'zjinvcode', N'子件编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 9, N'zjwhcode', N'子件仓库编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 10, N'ddate', N'订单日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B204', 11, N'darrivedate', N'到货日期', N'date', null);
