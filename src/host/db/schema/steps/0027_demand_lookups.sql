-- PE lock totals with the order and line of their demand, as step 11 made
-- them, each demand line now found by its integer id. A lock names its line
-- by the id as text; compared as text, no index of the line table served
-- the match, and every lock read every line through the conversion, so a
-- list of the locks grew with the locks times the lines. The id is read
-- from the text only where the text is a number of digits (trailing blanks
-- aside, as texts compare), so that no other demand's code is converted;
-- the text comparison stays, so that a line matches exactly the locks it
-- matched before ("012" still names no line 12).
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
left join SO_SODetails d on d.iSOsID = (case when l.isotype = 1 and rtrim(l.isodid) not like N'%[^0-9]%' and len(l.isodid) between 1 and 18 then convert(bigint, l.isodid) end)
    and convert(nvarchar(40), d.iSOsID) = l.isodid
left join ex_orderdetail x on x.autoid = (case when l.isotype = 3 and rtrim(l.isodid) not like N'%[^0-9]%' and len(l.isodid) between 1 and 18 then convert(bigint, l.isodid) end)
    and convert(nvarchar(40), x.autoid) = l.isodid
left join ex_order xo on xo.id = x.id
left join mom_moallocate ma on ma.AllocateId = (case when l.isotype = 7 and rtrim(l.isodid) not like N'%[^0-9]%' and len(l.isodid) between 1 and 18 then convert(bigint, l.isodid) end)
    and convert(nvarchar(40), ma.AllocateId) = l.isodid
left join mom_orderdetail md on md.MoDId = ma.MoDId
left join mom_order mm on mm.MoId = md.MoId
left join OM_MOMaterials om on om.MOMaterialsID = (case when l.isotype = 8 and rtrim(l.isodid) not like N'%[^0-9]%' and len(l.isodid) between 1 and 18 then convert(bigint, l.isodid) end)
    and convert(nvarchar(40), om.MOMaterialsID) = l.isodid
left join OM_MODetails od on od.MODetailsID = om.MoDetailsID
left join OM_MOMain oh on oh.MOID = od.MOID;

-- Stock by its demand: what a demand holds (an order line's reserved stock in
-- the reservable lines, a save's check of what its demands hold) is looked
-- up by demand key. The stock key's index leads with the part, under which a
-- reserved part keeps a row for every demand it serves: each demand read
-- them all.
create index IX_CurrentStock_Demand on CurrentStock (isotype, isodid, ItemId);
