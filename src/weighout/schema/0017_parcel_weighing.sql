-- Parcel weighing of web-shop trades: the trades a dispatch note ships,
-- the express companies with their price per kilogram, the weighing record
-- of every parcel, the waybill details by express company and dispatch note,
-- the e-business log and the codes of the control characters a scale may
-- begin its frames with.
--
-- The dispatch note (DispatchList) already carries its waybill
-- cEBExpressCode, the weight fEBweight, cweighter, dweighttime and the
-- express company iebexpresscoid; the sales out-voucher (rdrecord32) the
-- waybill and the same weight columns. Statements that join a dispatch note
-- and its trade name iebexpresscoid and isHold without a table, so each is
-- kept in one of the two tables only: iebexpresscoid on the dispatch note,
-- isHold on the trade.

create table EB_ExpressCo (
    OID             int not null,
    cExpressCoCode  nvarchar(20) null,
    cExpressCoName  nvarchar(60) null,
    iYKgPrice       decimal(28,6) null,
    constraint PK_EB_ExpressCo primary key (OID)
);

-- A trade of a web shop: tid its id, cshipid the dispatch note (DLID) that
-- ships it, cExpressCode the main parcel's waybill, all_ExpressCode every
-- waybill of a trade shipped in several parcels (comma-separated, in the
-- order they were weighed). isPickSelf set: the buyer fetches it; cShipMode
-- 'EnterpriseDeliver' shipped by an express company. isHold set: part of
-- the order came back, nothing may leave. bCreatePost set once weighed.
-- fWeighedWeight and dWeighedTime: what the e-business side was told was
-- weighed, and when.
create table EB_Trade (
    tid              nvarchar(200) not null,
    cshipid          int null,
    cShopID          nvarchar(20) null,
    ctradecode       nvarchar(60) null,
    cExpressCode     nvarchar(60) null,
    cExpressCoID     int null,
    isPickSelf       bit null default 0,
    cShipMode        nvarchar(30) null,
    receiver_name    nvarchar(255) null,
    buyer_nick       nvarchar(255) null,
    receiver_address nvarchar(255) null,
    receiver_mobile  nvarchar(30) null,
    cshipaddress     nvarchar(255) null,
    cProvinceID      nvarchar(20) null,
    cCityID          nvarchar(20) null,
    post_fee         decimal(28,6) null,
    bCreatePost      bit null default 0,
    all_ExpressCode  nvarchar(1000) null,
    isHold           bit null default 0,
    fWeighedWeight   decimal(28,6) null,
    dWeighedTime     datetime null,
    constraint PK_EB_Trade primary key (tid)
);

create index IX_EB_Trade_Ship on EB_Trade (cshipid);

-- One row per weighed parcel of a dispatch note.
create table EB_ExpressWeighing (
    autoid        int identity(1,1) not null,
    cExpressCoID  int null,
    cshipid       int null,
    cExpressCode  nvarchar(60) null,
    ctradecode    nvarchar(60) null,
    tid           nvarchar(200) null,
    iweight       decimal(28,6) null,
    constraint PK_EB_ExpressWeighing primary key (autoid)
);

create index IX_EB_ExpressWeighing_Ship on EB_ExpressWeighing (cshipid, cExpressCoID);
create index IX_EB_ExpressWeighing_Code on EB_ExpressWeighing (cExpressCode);

-- One row per waybill: receiver, weight, fee and postage. The weighing's
-- work table is a copy of this table with tid, dlid and cdlcode in front,
-- so this table has none of those three.
create table EB_ExpressDetails (
    cExpressCoID     int null,
    dDate            datetime null,
    cExpressCode     nvarchar(60) null,
    cReceiverName    nvarchar(255) null,
    iWeight          decimal(28,6) null,
    iExpressFee      decimal(28,6) null,
    iPostFee         decimal(28,6) null,
    cMemo            nvarchar(255) null,
    iDifference      decimal(28,6) null,
    cReceiverAddress nvarchar(255) null,
    cReceiverMobile  nvarchar(30) null,
    cshipid          int null,
    cTradeID         nvarchar(60) null,
    cProvinceID      nvarchar(20) null,
    cCityID          nvarchar(20) null,
    cbuyernick       nvarchar(255) null
);

create index IX_EB_ExpressDetails_Ship on EB_ExpressDetails (cshipid, cExpressCoID);

create table EB_ErrLog (
    autoid   int identity(1,1) not null,
    tid      nvarchar(200) null,
    cErrLog  nvarchar(max) null,
    cAction  nvarchar(100) null,
    time     datetime null,
    constraint PK_EB_ErrLog primary key (autoid)
);

-- Control characters by their abbreviation, with their code in binary,
-- decimal and hexadecimal.
create table KC_Ascii_Config (
    cabbreviation nvarchar(10) not null,
    cbinary       nvarchar(10) null,
    cdecimal      nvarchar(10) null,
    csixteen      nvarchar(10) null,
    constraint PK_KC_Ascii_Config primary key (cabbreviation)
);

insert into KC_Ascii_Config (cabbreviation, cbinary, cdecimal, csixteen) values
    (N'NUL', N'00000000', N'0', N'00'),
    (N'SOH', N'00000001', N'1', N'01'),
    (N'STX', N'00000010', N'2', N'02'),
    (N'ETX', N'00000011', N'3', N'03'),
    (N'EOT', N'00000100', N'4', N'04'),
    (N'ENQ', N'00000101', N'5', N'05'),
    (N'ACK', N'00000110', N'6', N'06'),
    (N'BEL', N'00000111', N'7', N'07'),
    (N'HT', N'00001001', N'9', N'09'),
    (N'LF', N'00001010', N'10', N'0A'),
    (N'CR', N'00001101', N'13', N'0D'),
    (N'DLE', N'00010000', N'16', N'10'),
    (N'NAK', N'00010101', N'21', N'15'),
    (N'SYN', N'00010110', N'22', N'16'),
    (N'ETB', N'00010111', N'23', N'17'),
    (N'ESC', N'00011011', N'27', N'1B'),
    (N'SP', N'00100000', N'32', N'20');

-- The weighing list's columns (column set ST20).
insert into AA_ColumnSet (cKey, cUser_Id, cName) values (N'ST20', N'', N'出库称重');
insert into AA_ColumnSetItem (cKey, cUser_Id, cFld, iColPos, cCaption, iWidth, bVisible, bNeedSum, cFormat) values
    (N'ST20', N'', N'cExpressCode', 1, N'快递单号', 140, 1, 0, null),
    (N'ST20', N'', N'tid', 2, N'交易订单号', 120, 1, 0, null),
    (N'ST20', N'', N'cDLCode', 3, N'发货单号', 120, 1, 0, null),
    (N'ST20', N'', N'iweight', 4, N'重量', 90, 1, 1, N'0.000'),
    (N'ST20', N'', N'cweighter', 5, N'称重人', 90, 1, 0, null),
    (N'ST20', N'', N'dweighttime', 6, N'称重时间', 150, 1, 0, null),
    (N'ST20', N'', N'iebexpresscoid', 7, N'快递公司', 80, 1, 0, null);

-- The weighing list's filter: trade, waybill, dispatch note, weighing day,
-- and whether each waybill shows its dispatch note's total.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'8D3A51C2-5E0B-4F7A-9C61-2B94E7F0A017', N'ST[__]出库称重', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values
    (N'8D3A51C2-5E0B-4F7A-9C61-2B94E7F0A017', 1, N'tid', N'交易订单号', N'text', null),
    (N'8D3A51C2-5E0B-4F7A-9C61-2B94E7F0A017', 2, N'cExpressCode', N'快递单号', N'text', null),
    (N'8D3A51C2-5E0B-4F7A-9C61-2B94E7F0A017', 3, N'cDLCode', N'发货单号', N'text', null),
    (N'8D3A51C2-5E0B-4F7A-9C61-2B94E7F0A017', 4, N'dWeighttime', N'称重时间', N'date', null),
    (N'8D3A51C2-5E0B-4F7A-9C61-2B94E7F0A017', 5, N'bSummary', N'汇总', N'text', N'是,否');
