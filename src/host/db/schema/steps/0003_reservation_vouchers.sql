-- Reservation stock-in vouchers: LP stock moves from the key it is stored
-- under to the key of the demand that reserves it (and back on a release) by
-- an other-in voucher (type 08) of business type '预留入库', one line in
-- under the target key and one line out under the source key. What such a
-- voucher needs that the base schema lacks: its receive and send types, the
-- name of the receive type on the head, its numbering, and the warehouse
-- lists a clerk keeps for the reservation.

-- The reservation's own receive and send types, and the business type that
-- gives them as defaults (looked up by its name).
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'12', N'预留入库', 1, 2, 1);
insert into Rd_Style (cRdCode, cRdName, bRdFlag, iRdGrade, bRdEnd) values (N'24', N'预留出库', 0, 2, 1);
insert into VouchRdContrapose (cVBTID, cVBTName, cVRSCode, cVRRCode) values (N'0801', N'预留入库', N'24', N'12');

-- The other-in head keeps the name of its receive type as well as its code.
alter table rdrecord08 add cRdName nvarchar(255) null;

-- Other-in vouchers are numbered like the others: prefix, month, serial.
insert into VoucherCodeRule (cCardNumber, cPrefix, iSerialLength) values (N'0301', N'QT', 4);

-- The warehouses a clerk reserves from, per user and order kind ('SO'
-- sales, 'MO' production): a comma-separated list of warehouse codes. The
-- newest row (highest autoid) of a user and kind is the one in force.
create table ST_ReserveWhInfo (
    autoid  int identity(1,1) not null,
    cMaker  nvarchar(50) not null,
    ctype   nvarchar(2) not null,
    cWhInfo nvarchar(max) null,
    constraint PK_ST_ReserveWhInfo primary key (autoid)
);

create index IX_ST_ReserveWhInfo_Maker on ST_ReserveWhInfo (cMaker, ctype);
