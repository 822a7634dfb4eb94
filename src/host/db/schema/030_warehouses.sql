-- Warehouses and the items each warehouse may hold, with their keeper.

-- bProxyWh: consignment (VMI) warehouse.
-- iSTConMode 0: issues from this warehouse are checked against batch stock.
create table Warehouse (
    cWhCode       nvarchar(10) not null,
    cWhName       nvarchar(255) not null,
    cDepCode      nvarchar(12) null,
    bProxyWh      bit null default 0,
    iSTConMode    smallint null default 0,
    bInAvailCalcu bit null default 1,
    bMRP          bit null default 1,
    cfactorycode  nvarchar(20) null,
    constraint PK_Warehouse primary key (cWhCode)
);

create table WhInvContrapose (
    cWhCode       nvarchar(10) not null,
    cInvCode      nvarchar(60) not null,
    cWhPersonCode nvarchar(20) null,
    constraint PK_WhInvContrapose primary key (cWhCode, cInvCode)
);

create index IX_WhInvContrapose_Inv on WhInvContrapose (cInvCode);
