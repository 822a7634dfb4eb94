-- Purchase documents made from shortages: purchase orders saved through the
-- business API, purchase requisitions saved by the purchase voucher
-- component (which knows them as pu_Apphead and pu_appbody, views over the
-- requisition tables), numbered by rules per voucher type, with ids reserved
-- per account and voucher kind.

alter table Po_Pomain add cexch_name nvarchar(20) null;
alter table Po_Pomain add nflat decimal(28,6) null;
alter table Po_Pomain add cVenAbbName nvarchar(60) null;
alter table Po_Pomain add itaxrate decimal(28,6) null;
alter table Po_Pomain add ufts nvarchar(30) null;
alter table Po_Pomain add idiscounttaxtype smallint null;

alter table Po_Podetails add cunitid nvarchar(35) null;
alter table Po_Podetails add iinvexchrate decimal(28,6) null;
alter table Po_Podetails add inum decimal(28,6) null;
alter table Po_Podetails add ipertaxrate decimal(28,6) null;
alter table Po_Podetails add bgsp bit null;
alter table Po_Podetails add iordertype smallint null;
alter table Po_Podetails add csoordercode nvarchar(30) null;
alter table Po_Podetails add iorderseq int null;
alter table Po_Podetails add iorderdid int null;

alter table PU_AppVouch add cBusType nvarchar(20) null;
alter table PU_AppVouch add ufts nvarchar(30) null;

alter table PU_AppVouchs add irequiretrackstyle smallint null;
alter table PU_AppVouchs add ivouchrowno int null;
alter table PU_AppVouchs add cunitid nvarchar(35) null;
alter table PU_AppVouchs add fnum decimal(28,6) null;
alter table PU_AppVouchs add iinvexchrate decimal(28,6) null;
alter table PU_AppVouchs add drequirdate datetime null;
alter table PU_AppVouchs add cexch_name nvarchar(20) null;
alter table PU_AppVouchs add iexchrate decimal(28,6) null;
alter table PU_AppVouchs add ipertaxrate decimal(28,6) null;
alter table PU_AppVouchs add csocode nvarchar(30) null;
alter table PU_AppVouchs add irowno int null;

create view pu_Apphead as
select ID as id, dDate as ddate, cMaker as cmaker, cCode as ccode, cBusType as cbustype, ufts
from PU_AppVouch;

create view pu_appbody as
select ID as id, AutoID as autoid, cInvCode as cinvcode, irequiretrackstyle, fQuantity as fquantity, ivouchrowno,
       cunitid, fnum, iinvexchrate, drequirdate, cexch_name, iexchrate, ipertaxrate,
       cFree1 as cfree1, cFree2 as cfree2, cFree3 as cfree3, cFree4 as cfree4, cFree5 as cfree5,
       cFree6 as cfree6, cFree7 as cfree7, cFree8 as cfree8, cFree9 as cfree9, cFree10 as cfree10,
       sotype, csocode, irowno, sodid, cfactorycode
from PU_AppVouchs;

-- Numbering rules per voucher type: a number is cPrefix, the parts the
-- caller seeds (a date part of type 2 gives yyyyMM of the voucher date) and
-- a running number of iSerialLength digits. The vouchers live in
-- cSourceTable.cCodeColumn; cSourceField is the voucher field that seeds the
-- date part, cBasisName its name in the rules document.
create table HostNumberingRule (
    cVouchType    nvarchar(10) not null,
    cPrefix       nvarchar(20) not null default N'',
    cSourceTable  nvarchar(60) not null,
    cCodeColumn   nvarchar(60) not null,
    cSourceField  nvarchar(60) not null default N'',
    cBasisName    nvarchar(30) not null default N'',
    iSeedType     smallint not null default 2,
    iSerialLength smallint not null default 4,
    bManual       bit not null default 1,
    bRetake       bit not null default 1,
    constraint PK_HostNumberingRule primary key (cVouchType)
);

-- The next running number per voucher type and seeded prefix; moved only by
-- the save that keeps a number, inside its transaction.
create table HostNumberingSeed (
    cVouchType  nvarchar(10) not null,
    cSeed       nvarchar(60) not null,
    iNextNumber int not null,
    constraint PK_HostNumberingSeed primary key (cVouchType, cSeed)
);

insert into HostNumberingRule (cVouchType, cPrefix, cSourceTable, cCodeColumn, cSourceField, cBasisName, iSeedType, iSerialLength, bManual, bRetake)
values (N'88', N'PO', N'Po_Pomain', N'cPOID', N'dPODate', N'订单日期', 2, 4, 1, 1);
insert into HostNumberingRule (cVouchType, cPrefix, cSourceTable, cCodeColumn, cSourceField, cBasisName, iSeedType, iSerialLength, bManual, bRetake)
values (N'27', N'QG', N'PU_AppVouch', N'cCode', N'dDate', N'单据日期', 2, 4, 1, 1);

-- The ids sp_getID reserves: the last id given per account and voucher kind.
create table HostIdCounter (
    cAcc_Id    nvarchar(3) not null,
    cVouchType nvarchar(50) not null,
    iMaxId     int not null,
    constraint PK_HostIdCounter primary key (cAcc_Id, cVouchType)
);
