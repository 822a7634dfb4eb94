-- Views over current stock.

-- Current stock rows with their shelf-life data: a batch's own data wins,
-- the item's fills the gaps. The newest row of a stock key is the one with
-- the highest autoid.
create view V_CurrentStock as
select
    cs.AutoID as autoid,
    cs.ItemId as itemid,
    cs.cWhCode,
    cs.cInvCode,
    cs.cFree1,
    cs.cFree2,
    cs.cFree3,
    cs.cFree4,
    cs.cFree5,
    cs.cFree6,
    cs.cFree7,
    cs.cFree8,
    cs.cFree9,
    cs.cFree10,
    cs.cBatch,
    cs.cvmivencode,
    cs.isotype as iSoType,
    cs.isodid as iSoDID,
    cs.csocode,
    cs.isoseq,
    cs.iQuantity,
    cs.iNum,
    cs.ipeqty,
    cs.ipenum,
    cs.dVDate as dvDate,
    cs.dMdate as dmDate,
    convert(smallint, isnull(cs.cMassUnit, i.cMassUnit)) as cMassUnit,
    convert(int, isnull(cs.iMassDate, i.iMassDate)) as iMassDate,
    convert(smallint, isnull(cs.iExpiratDateCalcu, s.iexpiratdatecalcu)) as iExpiratdatecalcu,
    cs.cExpirationdate as cexpirationdate,
    cs.dExpirationdate as dexpirationdate,
    cs.cBatchProperty1 as cbatchproperty1,
    cs.cBatchProperty2 as cbatchproperty2,
    cs.cBatchProperty3 as cbatchproperty3,
    cs.cBatchProperty4 as cbatchproperty4,
    cs.cBatchProperty5 as cbatchproperty5,
    cs.cBatchProperty6 as cbatchproperty6,
    cs.cBatchProperty7 as cbatchproperty7,
    cs.cBatchProperty8 as cbatchproperty8,
    cs.cBatchProperty9 as cbatchproperty9,
    cs.cBatchProperty10 as cbatchproperty10
from CurrentStock cs
left join Inventory i on i.cInvCode = cs.cInvCode
left join Inventory_sub s on s.cInvSubCode = cs.cInvCode;
