-- Views of the issue workbench's stock search.

-- Demand rows of a stock search with item, warehouse and department names.
create view v_left_fl as
select
    s.userid,
    s.id,
    s.qty_cksl,
    s.qty_ckjs,
    s.qty_sub,
    s.js_sub,
    s.allocateid,
    s.momaterialsid,
    s.modid,
    s.modetailsid,
    s.cmocode,
    s.imoseq,
    s.cinvcode,
    i.cInvName as cinvname,
    i.cInvStd as cinvstd,
    i.cInvAddCode as cinvaddcode,
    mu.cComUnitName as cinvm_unit,
    s.cassunit,
    au.cComUnitName as cinva_unit,
    s.iinvexchrate,
    s.igrouptype,
    s.cfree1,
    s.cfree2,
    s.cfree3,
    s.cfree4,
    s.cfree5,
    s.cfree6,
    s.cfree7,
    s.cfree8,
    s.cfree9,
    s.cfree10,
    s.cbatch,
    s.cwhcode,
    w.cWhName as cwhname,
    s.cdepcode,
    dep.cDepName as cdepname,
    s.iopseq,
    s.copdesc,
    s.iquantity,
    s.isendqty,
    s.drequireddate,
    s.isotype,
    s.isodid,
    s.isocode,
    s.isoseq
from MaterialOut_SubTable_Stock s
left join Inventory i on i.cInvCode = s.cinvcode
left join ComputationUnit mu on mu.cComUnitCode = i.cComUnitCode
left join ComputationUnit au on au.cComUnitCode = s.cassunit
left join Warehouse w on w.cWhCode = s.cwhcode
left join Department dep on dep.cDepCode = s.cdepcode;

-- Stock rows of a stock search with item, warehouse and vendor names and
-- the shelf-life unit as text. No selcol: the stock-rows query makes it
-- from qty_cksl.
create view v_right_fl as
select
    c.userid,
    c.id,
    c.leftid,
    c.autoid,
    c.dsource,
    c.cinvcode,
    i.cInvName as cinvname,
    i.cInvStd as cinvstd,
    i.cInvAddCode as cinvaddcode,
    mu.cComUnitName as cinvm_unit,
    c.favaquantity,
    c.qty_kyjs,
    c.qty_yzsl,
    c.qty_yzjs,
    c.qty_cksl,
    c.qty_ckjs,
    c.demrate,
    c.cwhcode,
    w.cWhName as cwhname,
    c.cbatch,
    c.cfree1,
    c.cfree2,
    c.cfree3,
    c.cfree4,
    c.cfree5,
    c.cfree6,
    c.cfree7,
    c.cfree8,
    c.cfree9,
    c.cfree10,
    c.cvmivencode,
    vv.cVenName as cvmivenname,
    c.cbvencode,
    bv.cVenName as cvenname,
    c.dmdate,
    c.dvdate,
    c.imassdate,
    convert(nvarchar(4), case c.cmassunit when 1 then N'年' when 2 then N'月' when 3 then N'日' end) as cmassunit,
    c.iexpiratdatecalcu,
    c.cexpirationdate,
    c.dexpirationdate,
    c.cbatchproperty1,
    c.cbatchproperty2,
    c.cbatchproperty3,
    c.cbatchproperty4,
    c.cbatchproperty5,
    c.cbatchproperty6,
    c.cbatchproperty7,
    c.cbatchproperty8,
    c.cbatchproperty9,
    c.cbatchproperty10,
    c.isotype,
    c.isodid,
    c.csocode,
    c.isoseq,
    c.cinvouchcode,
    c.cinvouchtype,
    c.cvouchcode,
    c.dinvouchdate
from MaterialOut_Current c
left join Inventory i on i.cInvCode = c.cinvcode
left join ComputationUnit mu on mu.cComUnitCode = i.cComUnitCode
left join Warehouse w on w.cWhCode = c.cwhcode
left join Vendor vv on vv.cVenCode = c.cvmivencode
left join Vendor bv on bv.cVenCode = c.cbvencode;
