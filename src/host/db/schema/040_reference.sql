-- Reference records: departments, people, vendors, customers, receive and
-- send types with the business-type defaults, and the small archives that
-- are looked up by code for their name.

-- bDepEnd: leaf department (only leaves take documents).
create table Department (
    cDepCode  nvarchar(12) not null,
    cDepName  nvarchar(255) not null,
    iDepGrade smallint null default 1,
    bDepEnd   bit null default 1,
    constraint PK_Department primary key (cDepCode)
);

create table Person (
    cPersonCode nvarchar(20) not null,
    cPersonName nvarchar(255) not null,
    cDepCode    nvarchar(12) null,
    constraint PK_Person primary key (cPersonCode)
);

-- Staff archive. It holds the same keepers under the same codes as Person:
-- both are read for the keeper of a warehouse and item.
create table hr_hi_person (
    cpsn_num  nvarchar(20) not null,
    cpsn_name nvarchar(255) not null,
    cdept_num nvarchar(12) null,
    constraint PK_hr_hi_person primary key (cpsn_num)
);

-- iId is the vendor's number in data-rights lists.
create table Vendor (
    cVenCode    nvarchar(20) not null,
    cVenName    nvarchar(255) not null,
    cVenAbbName nvarchar(60) null,
    cVCCode     nvarchar(20) null,
    iId         int null,
    constraint PK_Vendor primary key (cVenCode)
);

-- iId is the customer's number in data-rights lists.
create table Customer (
    cCusCode    nvarchar(20) not null,
    cCusName    nvarchar(255) null,
    cCusAbbName nvarchar(60) null,
    cCCCode     nvarchar(20) null,
    iId         int null,
    constraint PK_Customer primary key (cCusCode)
);

-- Receive and send types: bRdFlag 1 receive, 0 send, bRdEnd marks leaves.
create table Rd_Style (
    cRdCode  nvarchar(5) not null,
    cRdName  nvarchar(255) not null,
    bRdFlag  bit not null,
    iRdGrade smallint null default 1,
    bRdEnd   bit null default 1,
    constraint PK_Rd_Style primary key (cRdCode)
);

-- Default send type (cVRSCode) and receive type (cVRRCode) of a business type.
create table VouchRdContrapose (
    cVBTID   nvarchar(10) not null,
    cVBTName nvarchar(60) null,
    cVRSCode nvarchar(5) null,
    cVRRCode nvarchar(5) null,
    constraint PK_VouchRdContrapose primary key (cVBTID)
);

create table SettleStyle (
    cSSCode nvarchar(20) not null,
    cSSName nvarchar(255) not null,
    constraint PK_SettleStyle primary key (cSSCode)
);

create table VendorClass (
    cSCCode nvarchar(20) not null,
    cSCName nvarchar(255) not null,
    constraint PK_VendorClass primary key (cSCCode)
);

create table CustomerClass (
    cCCCode nvarchar(20) not null,
    cCCName nvarchar(255) not null,
    constraint PK_CustomerClass primary key (cCCCode)
);

create table Bank (
    cBCode nvarchar(20) not null,
    cBName nvarchar(255) not null,
    constraint PK_Bank primary key (cBCode)
);

create table ForeignCurrency (
    cExchCode nvarchar(20) not null,
    cExchName nvarchar(255) not null,
    constraint PK_ForeignCurrency primary key (cExchCode)
);

create table ExpenseItem (
    cExpCode nvarchar(20) not null,
    cExpName nvarchar(255) not null,
    constraint PK_ExpenseItem primary key (cExpCode)
);

create table EcoClass (
    cEcoCode nvarchar(20) not null,
    cEcoName nvarchar(255) not null,
    constraint PK_EcoClass primary key (cEcoCode)
);

create table PurchaseType (
    cPTCode nvarchar(20) not null,
    cPTName nvarchar(255) not null,
    constraint PK_PurchaseType primary key (cPTCode)
);

create table SaleType (
    cSTCode nvarchar(20) not null,
    cSTName nvarchar(255) not null,
    constraint PK_SaleType primary key (cSTCode)
);

create table ShippingChoice (
    cSCCode nvarchar(20) not null,
    cSCName nvarchar(255) not null,
    constraint PK_ShippingChoice primary key (cSCCode)
);

create table PayCondition (
    cPayCode nvarchar(20) not null,
    cPayName nvarchar(255) not null,
    constraint PK_PayCondition primary key (cPayCode)
);

-- Fixed types behind the business types below.
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'1', N'入库类别', 1, 1, 0);
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'11', N'调拨入库', 1, 2, 1);
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'2', N'出库类别', 0, 1, 0);
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'21', N'调拨出库', 0, 2, 1);
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'22', N'委外发料', 0, 2, 1);

-- Business types 1106 (outsourcing material issue) and 12 (transfer).
insert into VouchRdContrapose (cVBTID, cVBTName, cVRSCode, cVRRCode) values (N'1106', N'委外发料', N'22', null);
insert into VouchRdContrapose (cVBTID, cVBTName, cVRSCode, cVRRCode) values (N'12', N'调拨', N'21', N'11');
