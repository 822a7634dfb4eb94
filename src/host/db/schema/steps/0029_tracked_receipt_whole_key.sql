-- A stock row of a tracked item finds its open receipt lines by its whole
-- key (item, warehouse, batch, vendor, demand and free items), not by its
-- item and warehouse alone. The receipt lines with their running totals are
-- a derived table, which an engine indexes for the join while it runs the
-- statement; SQLite keys that index only on the columns that compare alike
-- on both sides. The lines' key columns but item and warehouse are worked
-- out (isnull) and have no declared type, where the stock row's are stored
-- columns, so each stock row read every open line of its item in its
-- warehouse, every demand's and every batch's: the more orders were
-- reserved, the more lines each reserved row read. The stock row's key is
-- now read the way the lines' is, item and warehouse too, so that neither
-- side is matched to the other by item and warehouse alone; its columns are
-- never null, so isnull changes no value and the view returns the same rows.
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
    from v_ws_inbound_lines l) r on r.cInvCode = isnull(s.cInvCode, N'') and r.cWhCode = isnull(s.cWhCode, N'')
    and r.cBatch = isnull(s.cBatch, N'') and r.cvmivencode = isnull(s.cvmivencode, N'')
    and r.isotype = isnull(s.isotype, 0) and r.isodid = isnull(s.isodid, N'')
    and r.cFree1 = isnull(s.cFree1, N'')
    and r.cFree2 = isnull(s.cFree2, N'')
    and r.cFree3 = isnull(s.cFree3, N'')
    and r.cFree4 = isnull(s.cFree4, N'')
    and r.cFree5 = isnull(s.cFree5, N'')
    and r.cFree6 = isnull(s.cFree6, N'')
    and r.cFree7 = isnull(s.cFree7, N'')
    and r.cFree8 = isnull(s.cFree8, N'')
    and r.cFree9 = isnull(s.cFree9, N'')
    and r.cFree10 = isnull(s.cFree10, N'')
left join Vendor rv on rv.cVenCode = r.cVenCode
where i.bTrack = 1 and isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) > 0;
