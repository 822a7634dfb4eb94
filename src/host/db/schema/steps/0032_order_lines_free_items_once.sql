-- The reservable sales-order lines, as step 30 lists them, with the part's
-- ten free items compared as one condition on the pair of a line and a
-- part of its item. As ten conditions of their own, each an equality of two
-- texts, they were ten more keys a server hashes for every line in the
-- account's collation when it joins the parts by hashing; as one condition,
-- only the item is hashed (or found through the parts' index) and the free
-- items are compared for the parts of the line's item alone. Texts compare
-- as before (case and trailing blanks do not count, a missing free item is
-- an empty one), so the rows and columns are those of step 30.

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
    and 1 = case when isnull(p.Free1, N'') = isnull(d.cFree1, N'')
                   and isnull(p.Free2, N'') = isnull(d.cFree2, N'')
                   and isnull(p.Free3, N'') = isnull(d.cFree3, N'')
                   and isnull(p.Free4, N'') = isnull(d.cFree4, N'')
                   and isnull(p.Free5, N'') = isnull(d.cFree5, N'')
                   and isnull(p.Free6, N'') = isnull(d.cFree6, N'')
                   and isnull(p.Free7, N'') = isnull(d.cFree7, N'')
                   and isnull(p.Free8, N'') = isnull(d.cFree8, N'')
                   and isnull(p.Free9, N'') = isnull(d.cFree9, N'')
                   and isnull(p.Free10, N'') = isnull(d.cFree10, N'')
             then 1 else 0 end
where i.cSRPolicy is not null and rtrim(i.cSRPolicy) <> N''
  and (d.cparentcode is null or rtrim(d.cparentcode) = N'')
  and (m.cBusType is null or rtrim(m.cBusType) <> N'直运销售');

-- The reservable export-order lines with the part's free items compared as
-- one condition, as for the sales-order lines above. Rows and columns are
-- those of step 31.

drop view EX_SaleOrderPreKeep_Batch;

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
    and 1 = case when isnull(p.Free1, N'') = isnull(d.cFree1, N'')
                   and isnull(p.Free2, N'') = isnull(d.cFree2, N'')
                   and isnull(p.Free3, N'') = isnull(d.cFree3, N'')
                   and isnull(p.Free4, N'') = isnull(d.cFree4, N'')
                   and isnull(p.Free5, N'') = isnull(d.cFree5, N'')
                   and isnull(p.Free6, N'') = isnull(d.cFree6, N'')
                   and isnull(p.Free7, N'') = isnull(d.cFree7, N'')
                   and isnull(p.Free8, N'') = isnull(d.cFree8, N'')
                   and isnull(p.Free9, N'') = isnull(d.cFree9, N'')
                   and isnull(p.Free10, N'') = isnull(d.cFree10, N'')
             then 1 else 0 end
where i.cSRPolicy is not null and rtrim(i.cSRPolicy) <> N''
  and (m.cBusType is null or rtrim(m.cBusType) <> N'直运销售');
