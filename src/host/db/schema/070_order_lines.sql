-- Sales-order and export-order lines, read for the line number of a demand
-- that a voucher line carries (isotype 1: SO_SODetails.iSOsID, isotype 3:
-- ex_orderdetail.autoid).

create table SO_SODetails (
    iSOsID       int identity(1,1) not null,
    ID           int not null,
    cSOCode      nvarchar(30) null,
    iRowNo       int null,
    cInvCode     nvarchar(60) not null,
    cFree1       nvarchar(20) null,
    cFree2       nvarchar(20) null,
    cFree3       nvarchar(20) null,
    cFree4       nvarchar(20) null,
    cFree5       nvarchar(20) null,
    cFree6       nvarchar(20) null,
    cFree7       nvarchar(20) null,
    cFree8       nvarchar(20) null,
    cFree9       nvarchar(20) null,
    cFree10      nvarchar(20) null,
    iQuantity    decimal(28,6) null,
    iNum         decimal(28,6) null,
    iFHQuantity  decimal(28,6) null default 0,
    dPreDate     datetime null,
    idemandtype  smallint null,
    cdemandcode  nvarchar(40) null,
    cparentcode  nvarchar(30) null,
    cSCloser     nvarchar(20) null,
    cfactorycode nvarchar(20) null,
    constraint PK_SO_SODetails primary key (iSOsID)
);

create index IX_SO_SODetails_ID on SO_SODetails (ID);

create index IX_SO_SODetails_Code on SO_SODetails (cSOCode, iRowNo);

create table ex_orderdetail (
    autoid       int identity(1,1) not null,
    id           int not null,
    iRowNo       int null,
    cInvCode     nvarchar(60) not null,
    cFree1       nvarchar(20) null,
    cFree2       nvarchar(20) null,
    cFree3       nvarchar(20) null,
    cFree4       nvarchar(20) null,
    cFree5       nvarchar(20) null,
    cFree6       nvarchar(20) null,
    cFree7       nvarchar(20) null,
    cFree8       nvarchar(20) null,
    cFree9       nvarchar(20) null,
    cFree10      nvarchar(20) null,
    iQuantity    decimal(28,6) null,
    clinecloser  nvarchar(20) null,
    cfactorycode nvarchar(20) null,
    constraint PK_ex_orderdetail primary key (autoid)
);

create index IX_ex_orderdetail_id on ex_orderdetail (id);
