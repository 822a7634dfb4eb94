-- Item master: classes, items and the item's sub-record.

create table InventoryClass (
    cInvCCode  nvarchar(12) not null,
    cInvCName  nvarchar(255) not null,
    iInvCGrade smallint null default 1,
    bInvCEnd   bit null default 1,
    constraint PK_InventoryClass primary key (cInvCCode)
);

-- iId is the item's number in data-rights lists ("iId in (...)").
-- cComUnitCode is the main unit, cAssComUnitCode the auxiliary unit used
-- for pieces, cSTComUnitCode/cPUComUnitCode/cSAComUnitCode the stock,
-- purchase and sales units.
-- cSRPolicy is the reservation policy (LP or PE), LP with bspecialorder
-- meaning the item's stock is held per demand.
-- cMassUnit: shelf-life unit 1 year, 2 month, 3 day, with iMassDate units.
-- bfreeN: the item uses free item N. BConfigFreeN: free item N is structural.
create table Inventory (
    cInvCode        nvarchar(60) not null,
    cInvName        nvarchar(255) not null,
    cInvAddCode     nvarchar(255) null,
    cInvStd         nvarchar(255) null,
    cInvCCode       nvarchar(12) null,
    cInvMnemCode    nvarchar(60) null,
    iId             int null,
    cComUnitCode    nvarchar(35) null,
    cGroupCode      nvarchar(35) null,
    igrouptype      smallint not null default 0,
    cAssComUnitCode nvarchar(35) null,
    cSTComUnitCode  nvarchar(35) null,
    cPUComUnitCode  nvarchar(35) null,
    cSAComUnitCode  nvarchar(35) null,
    cSRPolicy       nvarchar(2) null,
    bspecialorder   bit null default 0,
    bTrack          bit null default 0,
    bTrackSaleBill  bit null default 0,
    bComsume        bit null default 0,
    bATOModel       bit null default 0,
    binvmodel       bit null default 0,
    bService        bit null default 0,
    bInvType        bit null default 0,
    bPurchase       bit null default 0,
    bInvBatch       bit null default 0,
    bInvQuality     bit null default 0,
    bSerial         bit null default 0,
    cMassUnit       smallint null,
    iMassDate       int null,
    iDrawBatch      decimal(28,6) null,
    bKCCutMantissa  bit null default 0,
    bfree1          bit null default 0,
    bfree2          bit null default 0,
    bfree3          bit null default 0,
    bfree4          bit null default 0,
    bfree5          bit null default 0,
    bfree6          bit null default 0,
    bfree7          bit null default 0,
    bfree8          bit null default 0,
    bfree9          bit null default 0,
    bfree10         bit null default 0,
    BConfigFree1    bit null default 0,
    BConfigFree2    bit null default 0,
    BConfigFree3    bit null default 0,
    BConfigFree4    bit null default 0,
    BConfigFree5    bit null default 0,
    BConfigFree6    bit null default 0,
    BConfigFree7    bit null default 0,
    BConfigFree8    bit null default 0,
    BConfigFree9    bit null default 0,
    BConfigFree10   bit null default 0,
    iTopSum         decimal(28,6) null,
    iLowSum         decimal(28,6) null,
    iSafeNum        decimal(28,6) null,
    fAlterBaseNum   decimal(28,6) null,
    iInvAdvance     decimal(28,6) null,
    iAlterAdvance   decimal(28,6) null,
    cInvDefine1     nvarchar(120) null,
    cInvDefine2     nvarchar(120) null,
    cInvDefine3     nvarchar(120) null,
    cInvDefine4     nvarchar(120) null,
    cInvDefine5     nvarchar(120) null,
    cInvDefine6     nvarchar(120) null,
    cInvDefine7     nvarchar(120) null,
    cInvDefine8     nvarchar(120) null,
    cInvDefine9     nvarchar(120) null,
    cInvDefine10    nvarchar(120) null,
    cInvDefine11    nvarchar(120) null,
    cInvDefine12    nvarchar(120) null,
    cInvDefine13    decimal(28,6) null,
    cInvDefine14    decimal(28,6) null,
    cInvDefine15    datetime null,
    cInvDefine16    datetime null,
    constraint PK_Inventory primary key (cInvCode)
);

create index IX_Inventory_Class on Inventory (cInvCCode);

create index IX_Inventory_iId on Inventory (iId);

-- One row per item (cInvSubCode = Inventory.cInvCode).
-- iexpiratdatecalcu: expiry rule, 1 by month, 2 by day, 0 none.
create table Inventory_sub (
    cInvSubCode        nvarchar(60) not null,
    iexpiratdatecalcu  smallint null default 0,
    iRequireTrackStyle smallint null default 0,
    constraint PK_Inventory_sub primary key (cInvSubCode)
);
