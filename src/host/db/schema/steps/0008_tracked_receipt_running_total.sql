-- The open receipt lines of one stock row take what the row holds beyond
-- the open lines received before them (by date, voucher type, line). That
-- running total is read in one pass over the receipt lines, ordered within
-- each stock key, rather than summed again for every line: a server plans
-- the view in a few milliseconds instead of hundreds.
--
-- A line's voucher type and line id never repeat together (each receipt
-- table numbers its own lines), so within a stock key no two lines share
-- their place in the order and the lines before a line are exactly the rows
-- before it in the window. A line without a date comes before none and has
-- none before it, as no date compares with it.
drop view v_reserv_track_rdrecords;

create view v_reserv_track_rdrecords as
select
    s.ItemId as itemid,
    s.cWhCode as cwhcode,
    w.cWhName as cwhname,
    s.cInvCode as cinvcode,
    i.cInvAddCode as cInvAddCode,
    i.cInvName as cInvName,
    i.cInvStd as cInvStd,
    mu.cComUnitName as cinvm_unit,
    convert(nvarchar(35), case when i.igrouptype in (1, 2) then i.cAssComUnitCode end) as cassunit,
    i.igrouptype as igrouptype,
    convert(nvarchar(60), case when i.igrouptype in (1, 2) then au.cComUnitName end) as cinva_unit,
    convert(decimal(28,6), case when i.igrouptype in (1, 2) then au.iChangRate end) as iinvexchrate,
    convert(decimal(28,6), case when i.igrouptype = 1 then au.iChangRate end) as iinvexchrate1,
    convert(decimal(28,6), case when (isnull(s.iQuantity, 0) - r.openBefore) <= 0 then 0 when (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) < (isnull(s.iQuantity, 0) - r.openBefore) then (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) else (isnull(s.iQuantity, 0) - r.openBefore) end) as fcurqty,
    convert(decimal(28,6), case when isnull(s.iQuantity, 0) <> 0 then isnull(s.iNum, 0) * (convert(decimal(28,6), case when (isnull(s.iQuantity, 0) - r.openBefore) <= 0 then 0 when (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) < (isnull(s.iQuantity, 0) - r.openBefore) then (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) else (isnull(s.iQuantity, 0) - r.openBefore) end)) / s.iQuantity else 0 end) as fcurnum,
    convert(decimal(28,6), case when (isnull(s.iQuantity, 0) - r.openBefore) <= 0 then 0 when (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) < (isnull(s.iQuantity, 0) - r.openBefore) then (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) else (isnull(s.iQuantity, 0) - r.openBefore) end) as iquantity,
    convert(decimal(28,6), case when isnull(s.iQuantity, 0) <> 0 then isnull(s.iNum, 0) * (convert(decimal(28,6), case when (isnull(s.iQuantity, 0) - r.openBefore) <= 0 then 0 when (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) < (isnull(s.iQuantity, 0) - r.openBefore) then (isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0)) else (isnull(s.iQuantity, 0) - r.openBefore) end)) / s.iQuantity else 0 end) as inum,
    s.fOutQuantity as fOutQuantity,
    s.fOutNum as fOutnum,
    s.fInQuantity as fInQuantity,
    s.fInNum as fInnum,
    s.fTransInQuantity as fTransInQuantity,
    s.fTransInNum as fTransInnum,
    s.fTransOutQuantity as fTransOutQuantity,
    s.fTransOutNum as fTransOutnum,
    s.fStopQuantity as fStopQuantity,
    s.fStopNum as fStopnum,
    s.cBatch as cbatch,
    s.dVDate as dvdate,
    s.dMdate as dmdate,
    convert(smallint, isnull(s.iExpiratDateCalcu, sub.iexpiratdatecalcu)) as iexpiratdatecalcu,
    s.cExpirationdate as cexpirationdate,
    s.dExpirationdate as dexpirationdate,
    convert(int, isnull(s.iMassDate, i.iMassDate)) as imassdate,
    convert(smallint, isnull(s.cMassUnit, i.cMassUnit)) as cmassunit,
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
    s.cFree1 as cFree1,
    s.cFree2 as cFree2,
    s.cFree3 as cFree3,
    s.cFree4 as cFree4,
    s.cFree5 as cFree5,
    s.cFree6 as cFree6,
    s.cFree7 as cFree7,
    s.cFree8 as cFree8,
    s.cFree9 as cFree9,
    s.cFree10 as cFree10,
    r.cVouchType as cVouchType,
    r.cVouchName as cVouchName,
    r.dDate as ddate,
    convert(nvarchar(30), r.AutoID) as cvouchcode,
    r.cCode as cinvouchcode,
    r.cVenCode as cVenCode,
    rv.cVenAbbName as cVenAbbName,
    rv.cVenName as cvenname,
    s.cvmivencode as cvmivencode,
    v.cVenName as cVmiVenName,
    s.cBatchProperty1 as cbatchproperty1,
    s.cBatchProperty2 as cbatchproperty2,
    s.cBatchProperty3 as cbatchproperty3,
    s.cBatchProperty4 as cbatchproperty4,
    s.cBatchProperty5 as cbatchproperty5,
    s.cBatchProperty6 as cbatchproperty6,
    s.cBatchProperty7 as cbatchproperty7,
    s.cBatchProperty8 as cbatchproperty8,
    s.cBatchProperty9 as cbatchproperty9,
    s.cBatchProperty10 as cbatchproperty10,
    s.isodid as isodid,
    s.isotype as isotype,
    s.csocode as csocode,
    s.isoseq as isoseq,
    s.ItemId as partid,
    i.cSRPolicy as csrpolicy,
    i.bTrack as btrack,
    i.bInvBatch as binvbatch,
    v.iId as viid,
    s.ipeqty as ipeqty,
    s.ipenum as ipenum,
    r.AutoID as autoid
from CurrentStock s
inner join Inventory i on i.cInvCode = s.cInvCode
left join Inventory_sub sub on sub.cInvSubCode = s.cInvCode
left join Warehouse w on w.cWhCode = s.cWhCode
left join ComputationUnit mu on mu.cComUnitCode = i.cComUnitCode
left join ComputationUnit au on au.cComUnitCode = i.cAssComUnitCode
left join Vendor v on v.cVenCode = s.cvmivencode and s.cvmivencode <> N''
inner join (select l.*,
        case when l.dDate is null then 0 else isnull(sum(case when l.dDate is not null and isnull(l.iQuantity, 0) - isnull(l.iSOutQuantity, 0) > 0 then isnull(l.iQuantity, 0) - isnull(l.iSOutQuantity, 0) else 0 end)
            over (partition by l.cInvCode, l.cWhCode, l.cBatch, l.cvmivencode, l.isotype, l.isodid, l.cFree1, l.cFree2, l.cFree3, l.cFree4, l.cFree5, l.cFree6, l.cFree7, l.cFree8, l.cFree9, l.cFree10
                  order by l.dDate, l.cVouchType, l.AutoID rows between unbounded preceding and 1 preceding), 0) end as openBefore
    from v_ws_inbound_lines l) r on r.cInvCode = s.cInvCode and r.cWhCode = s.cWhCode and r.cBatch = s.cBatch
    and r.cvmivencode = s.cvmivencode and r.isotype = s.isotype and r.isodid = s.isodid
    and r.cFree1 = s.cFree1
    and r.cFree2 = s.cFree2
    and r.cFree3 = s.cFree3
    and r.cFree4 = s.cFree4
    and r.cFree5 = s.cFree5
    and r.cFree6 = s.cFree6
    and r.cFree7 = s.cFree7
    and r.cFree8 = s.cFree8
    and r.cFree9 = s.cFree9
    and r.cFree10 = s.cFree10
left join Vendor rv on rv.cVenCode = r.cVenCode
where i.bTrack = 1 and isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) > 0;
