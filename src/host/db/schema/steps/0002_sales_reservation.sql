-- Sales-order reservation: what a reservation of sales-order lines reads
-- and writes that the base schema lacks. Sales-order heads and their view,
-- the reservable order lines, parts, the item's demand and BOM settings,
-- standard and customer BOMs, reservable stock by stock row and by inbound
-- record, the PE lock totals with their journal, saved print layouts, and
-- the order filter of the reservation.
--
-- Demand keys follow current stock: isotype 1 an order line (isodid the
-- line id as text), 4 a demand class (isodid its code), 5 a whole order
-- (isodid the order code); free stock has isotype 0 and isodid ''.

-- Sales-order heads. cVerifier set: verified; cLocker set without a
-- verifier: locked; cCloser set: closed. cBusType '直运销售' (drop
-- shipment) never holds stock. kots is the head's row version.
create table SO_SOMain (
    ID             int not null,
    cSOCode        nvarchar(30) not null,
    dDate          datetime null,
    cBusType       nvarchar(20) null,
    cSTCode        nvarchar(20) null,
    cCusCode       nvarchar(20) null,
    cDepCode       nvarchar(12) null,
    cPersonCode    nvarchar(20) null,
    cMaker         nvarchar(20) null,
    cVerifier      nvarchar(20) null,
    dVeriDate      datetime null,
    cLocker        nvarchar(20) null,
    cCloser        nvarchar(20) null,
    cMemo          nvarchar(255) null,
    iverifystate   smallint null default 0,
    ireturncount   int null default 0,
    iswfcontrolled bit null default 0,

    cDefine1          nvarchar(20) null,
    cDefine2          nvarchar(20) null,
    cDefine3          nvarchar(20) null,
    cDefine4          datetime null,
    cDefine5          int null,
    cDefine6          datetime null,
    cDefine7          float null,
    cDefine8          nvarchar(20) null,
    cDefine9          nvarchar(20) null,
    cDefine10         nvarchar(60) null,
    cDefine11         nvarchar(120) null,
    cDefine12         nvarchar(120) null,
    cDefine13         nvarchar(120) null,
    cDefine14         nvarchar(120) null,
    cDefine15         int null,
    cDefine16         float null,
    kots           timestamp,
    constraint PK_SO_SOMain primary key (ID)
);

create unique index UX_SO_SOMain_Code on SO_SOMain (cSOCode);

-- The customer BOM a line of an assemble-to-order product is made by (0 or
-- null: none), and the name of the line's demand class.
alter table SO_SODetails add iCusBomID int null;
alter table SO_SODetails add cdemandmemo nvarchar(255) null;

-- How the BOM spread treats an item as a component: iDemandMergeType 1
-- reserves it per order, 2 per order line, 3 per demand class, 0 or null
-- not at all; iBOMExpandUnitType 1 spreads in the main unit even where a
-- component line gives an auxiliary quantity.
alter table Inventory add iDemandMergeType smallint null;
alter table Inventory add iBOMExpandUnitType smallint null;

-- Parts: an item together with its free items (PartId = CurrentStock.ItemId).
-- Free items the part does not configure are '', never null. LLC is the
-- item's low-level code in the BOMs.
create table bas_part (
    PartId        int not null,
    InvCode       nvarchar(60) not null,

    Free1         nvarchar(20) not null default N'',
    Free2         nvarchar(20) not null default N'',
    Free3         nvarchar(20) not null default N'',
    Free4         nvarchar(20) not null default N'',
    Free5         nvarchar(20) not null default N'',
    Free6         nvarchar(20) not null default N'',
    Free7         nvarchar(20) not null default N'',
    Free8         nvarchar(20) not null default N'',
    Free9         nvarchar(20) not null default N'',
    Free10        nvarchar(20) not null default N'',
    SafeQty       decimal(28,6) null,
    fbasmaxsupply decimal(28,6) null,
    LLC           smallint null default 0,
    constraint PK_bas_part primary key (PartId)
);

create index IX_bas_part_Inv on bas_part (InvCode);

-- The item as the BOM spread sees it. Its columns are named so that no
-- other table a spread joins has them (the spread names them unqualified).
create view v_bas_Inventory as
select
    i.cInvCode as InvCode,
    i.cInvName as InvName,
    i.cComUnitCode as ComUnitCode,
    i.cSRPolicy as SRPolicy,
    convert(smallint, isnull(i.iBOMExpandUnitType, 0)) as BOMExpandUnitType,
    convert(smallint, isnull(i.iDemandMergeType, 0)) as DemandMergeType
from Inventory i;

-- Standard BOMs: bomtype 1 standard, status 3 in force. A version is valid
-- at day d when VersionEffDate <= d < VersionEndDate.
create table bom_bom (
    BomId          int not null,
    bomtype        smallint not null default 1,
    status         smallint not null default 3,
    version        nvarchar(10) null,
    versiondesc    nvarchar(255) null,
    createdate     datetime null,
    VersionEffDate datetime null,
    VersionEndDate datetime null,
    constraint PK_bom_bom primary key (BomId)
);

-- The parent part of a BOM, with its scrap rate in percent.
create table bom_parent (
    BomId       int not null,
    ParentId    int not null,
    ParentScrap decimal(28,6) null default 0,
    constraint PK_bom_parent primary key (BomId)
);

create index IX_bom_parent_Parent on bom_parent (ParentId);

-- Component lines: quantity BaseQtyN per BaseQtyD of the parent, scrap in
-- percent; FVFlag 1 variable (follows the parent quantity), 0 fixed (kept
-- a number: the spread's template copies it into a demand-type column).
create table bom_opcomponent (
    OpComponentId int not null,
    BomId         int not null,
    SortSeq       int null,
    OpSeq         nvarchar(4) null,
    ComponentId   int not null,
    BaseQtyN      decimal(28,6) not null default 1,
    BaseQtyD      decimal(28,6) not null default 1,
    CompScrap     decimal(28,6) null default 0,
    FVFlag        smallint not null default 1,
    ByproductFlag bit null default 0,
    AuxUnitCode   nvarchar(35) null,
    ChangeRate    decimal(28,6) null,
    AuxBaseQtyN   decimal(28,6) null,
    EffBegDate    datetime null,
    EffEndDate    datetime null,
    Define22      nvarchar(60) null,
    Remark        nvarchar(255) null,
    OptionsId     int null,
    constraint PK_bom_opcomponent primary key (OpComponentId)
);

create index IX_bom_opcomponent_Bom on bom_opcomponent (BomId);

-- A component line's issue settings, found by the line's OptionsId. The
-- line's own id is not repeated here: a statement over both tables names it
-- unqualified.
create table bom_opcomponentopt (
    OptionsId     int not null,
    Offset        int null default 0,
    WIPType       smallint null default 3,
    Whcode        nvarchar(10) null,
    DrawDeptCode  nvarchar(12) null,
    AccuCostFlag  bit null default 1,
    constraint PK_bom_opcomponentopt primary key (OptionsId)
);

-- Customer BOMs: one configuration of an assemble-to-order product.
-- Component lines form a tree by Sequence and psequence (0: under the head).
create table bom_cbom (
    CustBomId  int not null,
    ParentId   int not null,
    cCusCode   nvarchar(20) null,
    cCBomName  nvarchar(255) null,
    createdate datetime null,
    constraint PK_bom_cbom primary key (CustBomId)
);

create table bom_cbomcomponent (
    CustBomId   int not null,
    Sequence    int not null,
    psequence   int not null default 0,
    ComponentId int not null,
    BaseQtyN    decimal(28,6) not null default 1,
    BaseQtyD    decimal(28,6) not null default 1,
    AuxBaseQtyN decimal(28,6) null,
    AuxUnitCode nvarchar(35) null,
    ChangeRate  decimal(28,6) null,
    CompScrap   decimal(28,6) null default 0,
    ParentScrap decimal(28,6) null default 0,
    FVFlag      smallint not null default 1,
    constraint PK_bom_cbomcomponent primary key (CustBomId, Sequence)
);

-- PE lock totals: one row per stock key and demand. Rows hold '' (never
-- null) in the batch, vendor, demand id and free items, and 0 in isotype,
-- so that the lock writer finds a key by plain equality; the unique key
-- refuses a second row for the same key.
create table ST_PELockedSum (
    autoid            int identity(1,1) not null,
    itemid            int not null,
    cwhcode           nvarchar(10) not null,
    cinvcode          nvarchar(60) not null,
    cbatch            nvarchar(60) not null default N'',
    cvmivencode       nvarchar(20) not null default N'',
    isotype           smallint not null default 0,
    isodid            nvarchar(40) not null default N'',
    iquantity         decimal(28,6) null default 0,
    inum              decimal(28,6) null default 0,

    cfree1            nvarchar(20) not null default N'',
    cfree2            nvarchar(20) not null default N'',
    cfree3            nvarchar(20) not null default N'',
    cfree4            nvarchar(20) not null default N'',
    cfree5            nvarchar(20) not null default N'',
    cfree6            nvarchar(20) not null default N'',
    cfree7            nvarchar(20) not null default N'',
    cfree8            nvarchar(20) not null default N'',
    cfree9            nvarchar(20) not null default N'',
    cfree10           nvarchar(20) not null default N'',
    dvdate            datetime null,
    dmdate            datetime null,
    imassdate         int null,
    cmassunit         smallint null,
    iexpiratdatecalcu smallint null,
    cexpirationdate   nvarchar(10) null,
    dexpirationdate   datetime null,
    constraint PK_ST_PELockedSum primary key (autoid)
);

create unique index UX_ST_PELockedSum_Key on ST_PELockedSum (itemid, cwhcode, cbatch, cvmivencode, isotype, isodid);

create index IX_ST_PELockedSum_Demand on ST_PELockedSum (isotype, isodid);

-- The lock journal: itype 0 a lock (positive quantity), 1 a release
-- (negative). It copies what a save locked as it stands.
create table ST_PELockedDetail (
    autoid            int identity(1,1) not null,
    ddate             datetime null default getdate(),
    cmaker            nvarchar(50) null,
    denddate          datetime null,
    itype             smallint not null default 0,
    cWhCode           nvarchar(10) null,
    cInvCode          nvarchar(60) null,
    ItemId            int null,
    cBatch            nvarchar(60) null,
    cVMIVenCode       nvarchar(20) null,
    iSoType           smallint null,
    isodid            nvarchar(40) null,
    iQuantity         decimal(28,6) null,
    iNum              decimal(28,6) null,

    cFree1            nvarchar(20) null,
    cFree2            nvarchar(20) null,
    cFree3            nvarchar(20) null,
    cFree4            nvarchar(20) null,
    cFree5            nvarchar(20) null,
    cFree6            nvarchar(20) null,
    cFree7            nvarchar(20) null,
    cFree8            nvarchar(20) null,
    cFree9            nvarchar(20) null,
    cFree10           nvarchar(20) null,
    dVDate            datetime null,
    dMdate            datetime null,
    iMassDate         int null,
    cMassUnit         smallint null,
    iExpiratDateCalcu smallint null,
    cExpirationdate   nvarchar(10) null,
    dExpirationdate   datetime null,
    constraint PK_ST_PELockedDetail primary key (autoid)
);

create index IX_ST_PELockedDetail_Demand on ST_PELockedDetail (iSoType, isodid);

-- Saved print layouts, by list key + "_Print_" + user id.
create table prn_format (
    moduleid  nvarchar(200) not null,
    formatxml nvarchar(max) null,
    constraint PK_prn_format primary key (moduleid)
);

-- Sales-order heads with the names of customer, department, person and
-- sale type. ccusdefine1..16 are the customer's user fields (none kept).
create view SaleOrderQ as
select
    m.ID as id,
    m.cSOCode as csocode,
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
    m.cMemo as cmemo,
    m.cCloser as ccloser,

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
    m.iverifystate,
    m.ireturncount,
    m.iswfcontrolled,
    m.kots
from SO_SOMain m
left join Customer c on c.cCusCode = m.cCusCode
left join Department d on d.cDepCode = m.cDepCode
left join Person p on p.cPersonCode = m.cPersonCode
left join SaleType st on st.cSTCode = m.cSTCode;

-- One row per reservable sales-order line: lines of items with a
-- reservation policy, not under a parent line, of orders that are not
-- drop shipments. The demand key is the line (type 1), the order (type 5:
-- cdemandid the order code) or the demand class (type 4: cdemandid and
-- cdemandtypecode its code); cdemandcode is the order code that stock
-- reserved to the demand carries in csocode (the class code for type 4).
-- quantity is what is still to dispatch; iPreKeepQuantity what the line
-- already keeps: its LP stock reserved to the line on its own part, or its
-- PE locks. selcol is the workbench's tick.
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
where isnull(i.cSRPolicy, N'') <> N''
  and isnull(d.cparentcode, N'') = N''
  and isnull(m.cBusType, N'') <> N'直运销售';

-- Stock kept for demand classes (type 4) and whole orders (type 5): the
-- stock reserved to them, per part.
create view v_ST_reserv_DemandKeepInfo as
select
    s.isotype as idemandtype,
    s.isodid as cdemandid,
    s.cInvCode as cinvcode,

    s.cFree1 as cfree1,
    s.cFree2 as cfree2,
    s.cFree3 as cfree3,
    s.cFree4 as cfree4,
    s.cFree5 as cfree5,
    s.cFree6 as cfree6,
    s.cFree7 as cfree7,
    s.cFree8 as cfree8,
    s.cFree9 as cfree9,
    s.cFree10 as cfree10,
    s.ItemId as partid,
    convert(decimal(28,6), sum(isnull(s.iQuantity, 0))) as iquantity,
    convert(decimal(28,6), sum(isnull(s.iNum, 0))) as inum
from CurrentStock s
where s.isotype in (4, 5)
group by s.isotype, s.isodid, s.cInvCode, s.cFree1, s.cFree2, s.cFree3, s.cFree4, s.cFree5, s.cFree6, s.cFree7, s.cFree8, s.cFree9, s.cFree10, s.ItemId;

-- Reservable stock, one row per current-stock row: fcurqty and iquantity
-- are the row's free quantity (what PE locks hold is in ipeqty). No inbound
-- record: its columns are null here (see v_reserv_track_rdrecords). The
-- reservation clones the view's shape with "where 1=2", so every column has
-- a fixed type and none of the columns the clone adds itself is here.
create view v_reservStock_batch as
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
    s.iQuantity as fcurqty,
    s.iNum as fcurnum,
    s.iQuantity as iquantity,
    s.iNum as inum,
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
    convert(nvarchar(2), null) as cVouchType,
    convert(nvarchar(60), null) as cVouchName,
    convert(datetime, null) as ddate,
    convert(nvarchar(30), null) as cvouchcode,
    convert(nvarchar(30), null) as cinvouchcode,
    convert(nvarchar(20), null) as cVenCode,
    convert(nvarchar(60), null) as cVenAbbName,
    convert(nvarchar(255), null) as cvenname,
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
    s.ipenum as ipenum
from CurrentStock s
inner join Inventory i on i.cInvCode = s.cInvCode
left join Inventory_sub sub on sub.cInvSubCode = s.cInvCode
left join Warehouse w on w.cWhCode = s.cWhCode
left join ComputationUnit mu on mu.cComUnitCode = i.cComUnitCode
left join ComputationUnit au on au.cComUnitCode = i.cAssComUnitCode
left join Vendor v on v.cVenCode = s.cvmivencode and s.cvmivencode <> N'';

-- The lines of the receipts (purchase in, other in, product in) with the
-- warehouse, code and date of their receipt head: the stock of a tracked
-- item belongs to the receipt it came in by.
create view v_ws_inbound_lines as
select l.AutoID, N'01' as cVouchType, N'采购入库单' as cVouchName, h.cCode, h.dDate, h.cWhCode, h.cVenCode,
    l.cInvCode, isnull(l.cFree1, N'') as cFree1, isnull(l.cFree2, N'') as cFree2, isnull(l.cFree3, N'') as cFree3, isnull(l.cFree4, N'') as cFree4, isnull(l.cFree5, N'') as cFree5, isnull(l.cFree6, N'') as cFree6, isnull(l.cFree7, N'') as cFree7, isnull(l.cFree8, N'') as cFree8, isnull(l.cFree9, N'') as cFree9, isnull(l.cFree10, N'') as cFree10, isnull(l.cBatch, N'') as cBatch, isnull(l.cvmivencode, N'') as cvmivencode,
    isnull(l.isotype, 0) as isotype, isnull(l.isodid, N'') as isodid, l.iQuantity, l.iSOutQuantity
from rdrecords01 l inner join rdrecord01 h on h.ID = l.ID
union all
select l.AutoID, N'08' as cVouchType, N'其他入库单' as cVouchName, h.cCode, h.dDate, h.cWhCode, h.cVenCode,
    l.cInvCode, isnull(l.cFree1, N'') as cFree1, isnull(l.cFree2, N'') as cFree2, isnull(l.cFree3, N'') as cFree3, isnull(l.cFree4, N'') as cFree4, isnull(l.cFree5, N'') as cFree5, isnull(l.cFree6, N'') as cFree6, isnull(l.cFree7, N'') as cFree7, isnull(l.cFree8, N'') as cFree8, isnull(l.cFree9, N'') as cFree9, isnull(l.cFree10, N'') as cFree10, isnull(l.cBatch, N'') as cBatch, isnull(l.cvmivencode, N'') as cvmivencode,
    isnull(l.isotype, 0) as isotype, isnull(l.isodid, N'') as isodid, l.iQuantity, l.iSOutQuantity
from rdrecords08 l inner join rdrecord08 h on h.ID = l.ID
union all
select l.AutoID, N'10' as cVouchType, N'产成品入库单' as cVouchName, h.cCode, h.dDate, h.cWhCode, h.cVenCode,
    l.cInvCode, isnull(l.cFree1, N'') as cFree1, isnull(l.cFree2, N'') as cFree2, isnull(l.cFree3, N'') as cFree3, isnull(l.cFree4, N'') as cFree4, isnull(l.cFree5, N'') as cFree5, isnull(l.cFree6, N'') as cFree6, isnull(l.cFree7, N'') as cFree7, isnull(l.cFree8, N'') as cFree8, isnull(l.cFree9, N'') as cFree9, isnull(l.cFree10, N'') as cFree10, isnull(l.cBatch, N'') as cBatch, isnull(l.cvmivencode, N'') as cvmivencode,
    isnull(l.isotype, 0) as isotype, isnull(l.isodid, N'') as isodid, l.iQuantity, l.iSOutQuantity
from rdrecords10 l inner join rdrecord10 h on h.ID = l.ID;

-- Reservable stock of tracked items, one row per receipt line still open
-- (received less issued), as far as the stock row it lies in goes; ddate,
-- cvouchcode and cVouchType are the receipt's, autoid its line.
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
    convert(decimal(28,6), case when isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) < isnull(s.iQuantity, 0) then isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) else isnull(s.iQuantity, 0) end) as fcurqty,
    convert(decimal(28,6), case when isnull(s.iQuantity, 0) <> 0 then isnull(s.iNum, 0) * (convert(decimal(28,6), case when isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) < isnull(s.iQuantity, 0) then isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) else isnull(s.iQuantity, 0) end)) / s.iQuantity else 0 end) as fcurnum,
    convert(decimal(28,6), case when isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) < isnull(s.iQuantity, 0) then isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) else isnull(s.iQuantity, 0) end) as iquantity,
    convert(decimal(28,6), case when isnull(s.iQuantity, 0) <> 0 then isnull(s.iNum, 0) * (convert(decimal(28,6), case when isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) < isnull(s.iQuantity, 0) then isnull(r.iQuantity, 0) - isnull(r.iSOutQuantity, 0) else isnull(s.iQuantity, 0) end)) / s.iQuantity else 0 end) as inum,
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
    r.cCode as cvouchcode,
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
inner join v_ws_inbound_lines r on r.cInvCode = s.cInvCode and r.cWhCode = s.cWhCode and r.cBatch = s.cBatch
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

-- PE lock totals with item, units, warehouse, VMI vendor and, for a lock
-- on an order line (type 1), the order code and line number.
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
    convert(nvarchar(30), case when l.isotype = 1 then d.cSOCode end) as csocode,
    convert(int, case when l.isotype = 1 then d.iRowNo end) as isoseq,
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
left join SO_SODetails d on l.isotype = 1 and convert(nvarchar(40), d.iSOsID) = l.isodid;

-- The order filter of the sales-order reservation. The first five items are
-- read by the reservation itself (kept out of the filter's WHERE text); the
-- others are conditions on the columns of SA_SaleOrderPreKeep_Batch.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', N'订单预留过滤条件', N'ST');

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 1, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 2, N'cvouchstate', N'单据状态', N'text', N'审核,锁定,关闭');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 3, N'isotype', N'需求跟踪方式', N'text', N'1,4,5');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 4, N'creservestate', N'预留状态', N'text', N'0,1,2');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 5, N'csrpolicy', N'预留策略', N'text', N'LP,PE,ALL');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 6, N'cSOCode', N'销售订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 7, N'ccuscode', N'客户编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 8, N'cinvcode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 9, N'cdepcode', N'部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 10, N'ddate', N'订单日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B201', 11, N'dpredate', N'预发货日期', N'date', null);
