-- Current stock: one row per stock key (ItemId = item with its free items,
-- warehouse, batch, consignment vendor) and demand key (isotype, isodid).
-- Stock that serves no demand has isotype 0 and isodid ''. Batch, vendor,
-- demand id and free items are never NULL: the lock writer matches them
-- with plain equality, so an absent value is stored as ''.

-- iQuantity/iNum: on hand and free. ipeqty/ipenum: locked for a PE reservation.
-- fIn/fOut/fTransIn/fTransOut/fStop: quantities on their way in or out and
-- stopped, used by the availability formula.
-- csocode/isoseq name the order and line of the demand key.
-- dVDate valid until, dMdate made on, with the batch's shelf-life data.
create table CurrentStock (
    AutoID            int identity(1,1) not null,
    ItemId            int not null,
    cWhCode           nvarchar(10) not null,
    cInvCode          nvarchar(60) not null,
    cFree1            nvarchar(20) not null default N'',
    cFree2            nvarchar(20) not null default N'',
    cFree3            nvarchar(20) not null default N'',
    cFree4            nvarchar(20) not null default N'',
    cFree5            nvarchar(20) not null default N'',
    cFree6            nvarchar(20) not null default N'',
    cFree7            nvarchar(20) not null default N'',
    cFree8            nvarchar(20) not null default N'',
    cFree9            nvarchar(20) not null default N'',
    cFree10           nvarchar(20) not null default N'',
    cBatch            nvarchar(60) not null default N'',
    cvmivencode       nvarchar(20) not null default N'',
    isotype           smallint not null default 0,
    isodid            nvarchar(40) not null default N'',
    csocode           nvarchar(30) null,
    isoseq            int null,
    iQuantity         decimal(28,6) null default 0,
    iNum              decimal(28,6) null default 0,
    ipeqty            decimal(28,6) null default 0,
    ipenum            decimal(28,6) null default 0,
    fInQuantity       decimal(28,6) null default 0,
    fInNum            decimal(28,6) null default 0,
    fOutQuantity      decimal(28,6) null default 0,
    fOutNum           decimal(28,6) null default 0,
    fTransInQuantity  decimal(28,6) null default 0,
    fTransInNum       decimal(28,6) null default 0,
    fTransOutQuantity decimal(28,6) null default 0,
    fTransOutNum      decimal(28,6) null default 0,
    fStopQuantity     decimal(28,6) null default 0,
    fStopNum          decimal(28,6) null default 0,
    dVDate            datetime null,
    dMdate            datetime null,
    iMassDate         int null,
    cMassUnit         smallint null,
    iExpiratDateCalcu smallint null,
    cExpirationdate   nvarchar(10) null,
    dExpirationdate   datetime null,
    cBatchProperty1   nvarchar(120) null,
    cBatchProperty2   nvarchar(120) null,
    cBatchProperty3   nvarchar(120) null,
    cBatchProperty4   nvarchar(120) null,
    cBatchProperty5   nvarchar(120) null,
    cBatchProperty6   nvarchar(120) null,
    cBatchProperty7   nvarchar(120) null,
    cBatchProperty8   nvarchar(120) null,
    cBatchProperty9   nvarchar(120) null,
    cBatchProperty10  nvarchar(120) null,
    constraint PK_CurrentStock primary key (AutoID)
);

create unique index UX_CurrentStock_Key on CurrentStock (ItemId, cWhCode, cBatch, cvmivencode, isotype, isodid);

create index IX_CurrentStock_Inv on CurrentStock (cInvCode, cWhCode);

create index IX_CurrentStock_Batch on CurrentStock (cBatch);
