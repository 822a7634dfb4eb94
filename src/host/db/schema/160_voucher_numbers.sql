-- What the voucher run adds to the account: voucher numbering, item costs,
-- warehouse valuation, the receive/dispatch default of material issues and the
-- options of out prices and approval.

-- Numbering rule of a voucher card: a number is cPrefix, the voucher month
-- (yyyyMM) and a serial of iSerialLength digits.
create table VoucherCodeRule (
    cCardNumber   nvarchar(20) not null,
    cPrefix       nvarchar(20) not null default N'',
    iSerialLength smallint not null default 4,
    constraint PK_VoucherCodeRule primary key (cCardNumber)
);

-- The next serial per card and prefix (the rule's prefix with the month).
-- Moved only by the save, inside its transaction.
create table VoucherCodeSeed (
    cCardNumber nvarchar(20) not null,
    cPrefix     nvarchar(60) not null,
    iNextNumber int not null,
    constraint PK_VoucherCodeSeed primary key (cCardNumber, cPrefix)
);

insert into VoucherCodeRule (cCardNumber, cPrefix, iSerialLength) values (N'0412', N'CK', 4);
insert into VoucherCodeRule (cCardNumber, cPrefix, iSerialLength) values (N'0304', N'DB', 4);

-- Item costs: latest cost, reference cost and planned price per main unit,
-- and the item's valuation method.
alter table Inventory add iInvNCost decimal(28,6) null;
alter table Inventory add iInvRCost decimal(28,6) null;
alter table Inventory add iInvSPrice decimal(28,6) null;
alter table Inventory add cValueType nvarchar(20) null;

-- The warehouse's valuation style (全月平均法, 移动平均法, 先进先出法, 计划价法).
alter table Warehouse add cWhValueStyle nvarchar(20) null;

-- Production material issue (business type 领料) and its dispatch type.
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'23', N'生产领料', 0, 2, 1);
insert into VouchRdContrapose (cVBTID, cVBTName, cVRSCode, cVRRCode) values (N'1104', N'领料', N'23', null);

-- Whether material-out vouchers go through approval (the out-price options
-- are in 157_out_price_options.sql).
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 354, N'bMaterialOutWorkflow', N'材料出库单走审批流', N'false', N'false');
