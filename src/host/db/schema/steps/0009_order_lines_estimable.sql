-- The reservable sales-order lines with conditions a server can estimate.
-- The view of step 2 tested each line with isnull(column, N'') against a
-- text: a computed value, which a server's planner cannot weigh, so it took
-- a line table of 100,000 rows (narrowed again by the order filter's own
-- conditions) for a single row and joined it to the order heads row by row,
-- a time growing with lines times orders. The same tests on the bare column
-- (null, or blank once trailing blanks are cut) keep the rows and let the
-- planner count them. Columns and rows are those of step 2.

drop view SA_SaleOrderPreKeep_Batch;

create view SA_SaleOrderPreKeep_Batch as
select
    m.ID as id,
    d.iSOsID as autoid,
    convert(smallint, isnull(d.idemandtype, 1)) as idemandtype,
    convert(nvarchar(40), case isnull(d.idemandtype, 1) when 5 then m.cSOCode when 4 then d.cdemandcode
                                else convert(nvarchar(40), d.iSOsID) end) as cdemandid,
    convert(nvarchar(40), case isnull(d.idemandtype, 1) when 4 then d.cdemandcode else m.cSOCode end) as cdemandcode,
    m.cSOCode as cSOCode,
    d.cdemandcode as cdemandtypecode,
    d.cdemandmemo as cdemandmemo,
    convert(int, case isnull(d.idemandtype, 1) when 1 then d.iRowNo end) as idemandseq,
    d.iSOsID as iSOsID,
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
                     where l.isotype = 1 and l.isodid = convert(nvarchar(40), d.iSOsID)), 0)
        else isnull((select sum(s.iQuantity) from CurrentStock s
                     where s.isotype = 1 and s.isodid = convert(nvarchar(40), d.iSOsID) and s.ItemId = p.PartId), 0)
        end) as iPreKeepQuantity,
    i.cSRPolicy as csrpolicy,
    i.bspecialorder as bspecialorder,
    i.bATOModel as bATOModel,
    i.binvmodel as binvmodel,
    d.dPreDate as dpredate,
    convert(int, isnull(d.iCusBomID, 0)) as iCusBomID,
    m.cVerifier as cverifier,
    m.cLocker as clocker,
    d.cSCloser as cscloser,
    m.cCloser as ccloser,
    d.cfactorycode as cfactorycode,
    convert(nvarchar(2), N'') as selcol
from SO_SODetails d
inner join SO_SOMain m on m.ID = d.ID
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
  and (d.cparentcode is null or rtrim(d.cparentcode) = N'')
  and (m.cBusType is null or rtrim(m.cBusType) <> N'直运销售');
