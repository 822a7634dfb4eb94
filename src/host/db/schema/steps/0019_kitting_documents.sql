-- Kitting: the documents the supply and demand collectors of a kitting run
-- read besides the sales, transfer and stock documents: purchase
-- requisitions, purchase orders, arrivals and their inspection results,
-- import orders, export goods waiting for stock, defective-goods vouchers,
-- quality inspection, check and rejection vouchers, GSP quality vouchers;
-- the other-out record head; the current stock with its stopped and
-- disabled quantities.
--
-- Columns that the collectors name without a table (a voucher's date, its
-- state flags, its quantities) live in exactly one of the tables a
-- statement joins.

-- Other-out record heads (type 09), laid out as the other stock-record heads.
create table rdrecord09 (
    ID             int identity(1,1) not null,
    cCode          nvarchar(30) null,
    cVouchType     nvarchar(2) null default N'09',
    bRdFlag        bit not null default 0,
    cSource        nvarchar(20) null,
    cBusType       nvarchar(20) null,
    dDate          datetime null,
    cWhCode        nvarchar(10) null,
    cDepCode       nvarchar(12) null,
    cPersonCode    nvarchar(20) null,
    cRdCode        nvarchar(5) null,
    cVenCode       nvarchar(20) null,
    cMaker         nvarchar(20) null,
    cHandler       nvarchar(20) null,
    dVeriDate      datetime null,
    cMemo          nvarchar(255) null,
    VT_ID          int null,
    iswfcontrolled bit null default 0,
    constraint PK_rdrecord09 primary key (ID)
);

create index IX_rdrecord09_Wh on rdrecord09 (cWhCode, dDate);

-- Purchase requisitions: audited (cVerifier) and open per line (cbCloser).
-- iReceivedQTY is what audited purchase orders already took from a line.
create table PU_AppVouch (
    ID        int not null,
    cCode     nvarchar(30) null,
    dDate     datetime null,
    cMaker    nvarchar(20) null,
    cVerifier nvarchar(20) null,
    constraint PK_PU_AppVouch primary key (ID)
);

create table PU_AppVouchs (
    AutoID       int not null,
    ID           int not null,
    cInvCode     nvarchar(60) not null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    fQuantity    decimal(28,6) null,
    iReceivedQTY decimal(28,6) null default 0,
    dArriveDate  datetime null,
    cbCloser     nvarchar(20) null,
    sotype       smallint null default 0,
    sodid        nvarchar(40) null,
    cfactorycode nvarchar(20) null,
    constraint PK_PU_AppVouchs primary key (AutoID)
);

create index IX_PU_AppVouchs_Head on PU_AppVouchs (ID);

-- Purchase orders: a line made from a requisition line names it (iAppIds).
create table Po_Pomain (
    POID      int not null,
    cPOID     nvarchar(30) null,
    dPODate   datetime null,
    cBusType  nvarchar(20) null,
    cVenCode  nvarchar(20) null,
    cMaker    nvarchar(20) null,
    cVerifier nvarchar(20) null,
    constraint PK_Po_Pomain primary key (POID)
);

create table Po_Podetails (
    ID           int not null,
    POID         int not null,
    cInvCode     nvarchar(60) not null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    iQuantity    decimal(28,6) null,
    iArrQTY      decimal(28,6) null default 0,
    iReceivedQTY decimal(28,6) null default 0,
    iAppIds      int null,
    dArriveDate  datetime null,
    cbCloser     nvarchar(20) null,
    sotype       smallint null default 0,
    sodid        nvarchar(40) null,
    cfactorycode nvarchar(20) null,
    constraint PK_Po_Podetails primary key (ID)
);

create index IX_Po_Podetails_Head on Po_Podetails (POID);
create index IX_Po_Podetails_App on Po_Podetails (iAppIds);

-- Arrivals: ibilltype 0 an arrival, 2 left out, any other a return (its
-- quantities negative). bgsp marks a line checked by quality management.
create table Pu_ArrivalVouch (
    id        int not null,
    cCode     nvarchar(30) null,
    ibilltype smallint null default 0,
    dDate     datetime null,
    constraint PK_Pu_ArrivalVouch primary key (id)
);

create table Pu_ArrivalVouchs (
    autoid             int not null,
    id                 int not null,
    cInvCode           nvarchar(60) not null,
    cWhCode            nvarchar(10) null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    sotype             smallint null default 0,
    sodid              nvarchar(40) null,
    cbCloser           nvarchar(20) null,
    cfactorycode       nvarchar(20) null,
    bgsp               bit null default 0,
    iquantity          decimal(28,6) null,
    fRefuseQuantity    decimal(28,6) null,
    fValidInQuan       decimal(28,6) null,
    fInValidInQuan     decimal(28,6) null,
    fDegradeInQuantity decimal(28,6) null,
    fDTQuantity        decimal(28,6) null,
    constraint PK_Pu_ArrivalVouchs primary key (autoid)
);

create index IX_Pu_ArrivalVouchs_Head on Pu_ArrivalVouchs (id);

-- The inspection result of an arrival line: what was found short and what
-- the audit broke.
create table QmArrCheckSrv (
    SOURCEAUTOID   int not null,
    fminqty        decimal(28,6) null,
    fauditbreakqty decimal(28,6) null,
    constraint PK_QmArrCheckSrv primary key (SOURCEAUTOID)
);

-- Import orders: a line is open for stock while its quantity is not all in
-- and it is not closed.
create table IM_OrderDetail (
    autoid       int not null,
    cCode        nvarchar(30) null,
    ddate        datetime null,
    cInvCode     nvarchar(60) not null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    fquantity    decimal(28,6) null,
    fInQuantity  decimal(28,6) null default 0,
    sotypeid     smallint null default 0,
    sodid        nvarchar(40) null,
    cfactorycode nvarchar(20) null,
    cCloser      nvarchar(20) null,
    constraint PK_IM_OrderDetail primary key (autoid)
);

create view v_im_orderforkcview as
select d.cInvCode, d.cFree1, d.cFree2, d.cFree3, d.cFree4, d.cFree5, d.cFree6, d.cFree7, d.cFree8, d.cFree9, d.cFree10,
       convert(decimal(28,6), d.fquantity - isnull(d.fInQuantity, 0)) as fquantity,
       d.ddate, d.sotypeid, d.sodid, d.cfactorycode
from IM_OrderDetail d
where isnull(d.cCloser, N'') = N'' and d.fquantity - isnull(d.fInQuantity, 0) > 0;

-- Export goods waiting for stock: bInFlag 1 waits to come in, 0 to go out;
-- the open quantity is what is not yet booked (fDoneQuantity).
create table EX_StockWait (
    autoid        int not null,
    cCode         nvarchar(30) null,
    dDate         datetime null,
    bInFlag       bit not null default 0,
    cWhcode       nvarchar(10) null,
    cInvCode      nvarchar(60) not null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    fQuantity     decimal(28,6) null,
    fDoneQuantity decimal(28,6) null default 0,
    SOTYPE        smallint null default 0,
    SODID         nvarchar(40) null,
    cfactorycode  nvarchar(20) null,
    constraint PK_EX_StockWait primary key (autoid)
);

create view v_EX_WaitInForStock as
select w.cInvCode, w.cWhcode, convert(decimal(28,6), w.fQuantity - isnull(w.fDoneQuantity, 0)) as fInQuantity,
       w.dDate, w.cFree1, w.cFree2, w.cFree3, w.cFree4, w.cFree5, w.cFree6, w.cFree7, w.cFree8, w.cFree9, w.cFree10, w.SOTYPE, w.SODID, w.cfactorycode
from EX_StockWait w
where w.bInFlag = 1 and w.fQuantity - isnull(w.fDoneQuantity, 0) <> 0;

create view v_EX_WaitOutForStock as
select w.cInvCode, w.cWhcode, convert(decimal(28,6), w.fQuantity - isnull(w.fDoneQuantity, 0)) as fOutQuantity,
       w.dDate, w.cFree1, w.cFree2, w.cFree3, w.cFree4, w.cFree5, w.cFree6, w.cFree7, w.cFree8, w.cFree9, w.cFree10, w.SOTYPE, w.SODID, w.cfactorycode
from EX_StockWait w
where w.bInFlag = 0 and w.fQuantity - isnull(w.fDoneQuantity, 0) <> 0;

-- Export order lines still in use: the order audited and not closed, the
-- line not closed, with what is not yet dispatched.
create view v_ex_order_inuseFotSt as
select d.autoid, m.cCode as ccode, d.cInvCode, d.cFree1, d.cFree2, d.cFree3, d.cFree4, d.cFree5, d.cFree6, d.cFree7, d.cFree8, d.cFree9, d.cFree10,
       convert(decimal(28,6), d.iQuantity - isnull(d.iFHQuantity, 0)) as fQuantity,
       isnull(d.dPreDate, m.dDate) as dExpDate, d.idemandtype, d.cdemandcode, d.cfactorycode
from ex_order m
inner join ex_orderdetail d on d.id = m.id
where isnull(m.cVerifier, N'') <> N'' and isnull(m.cCloser, N'') = N'' and isnull(d.clinecloser, N'') = N''
  and d.iQuantity - isnull(d.iFHQuantity, 0) > 0;

-- Defective-goods vouchers (cVouchType '45'), audited by cVerifyPerson.
create table ScrapVouch (
    id            int not null,
    cCode         nvarchar(30) null,
    cInWhcode     nvarchar(10) null,
    cVerifyPerson nvarchar(20) null,
    dDate         datetime null,
    cVouchType    nvarchar(4) null default N'45',
    cSource       nvarchar(20) null,
    constraint PK_ScrapVouch primary key (id)
);

create table ScrapVouchs (
    autoid    int not null,
    id        int not null,
    cInvCode  nvarchar(60) not null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    iQuantity decimal(28,6) null,
    isotype   smallint null default 0,
    isodid    nvarchar(40) null,
    constraint PK_ScrapVouchs primary key (autoid)
);

create index IX_ScrapVouchs_Head on ScrapVouchs (id);

-- Quality inspection vouchers (QM02): the head with its state, the lines
-- with the item, warehouse and quantity.
create table qmInspectVoucher (
    id         int not null,
    cCode      nvarchar(30) null,
    cVouchType nvarchar(4) null,
    RejectID   int null default 0,
    cVerifier  nvarchar(20) null,
    bFlag      bit null default 0,
    cSourceID  nvarchar(30) null,
    dDate      datetime null,
    constraint PK_qmInspectVoucher primary key (id)
);

create table qmInspectVouchers (
    autoid       int not null,
    id           int not null,
    cInvCode     nvarchar(60) not null,
    cWhcode      nvarchar(10) null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    fQuantity    decimal(28,6) null,
    iordertype   smallint null default 0,
    isodid       nvarchar(40) null,
    cfactorycode nvarchar(20) null,
    constraint PK_qmInspectVouchers primary key (autoid)
);

create view v_st_qmInspectVouchers as
select l.id, l.autoid, l.cInvCode, l.cWhcode, l.fQuantity, h.dDate, l.cFree1, l.cFree2, l.cFree3, l.cFree4, l.cFree5, l.cFree6, l.cFree7, l.cFree8, l.cFree9, l.cFree10, l.iordertype, l.isodid,
       l.cfactorycode
from qmInspectVouchers l
inner join qmInspectVoucher h on h.id = l.id;

-- Quality check vouchers (QM04): registered, conceded, disposed and broken
-- quantities of a checked line.
create table qmCheckVoucher (
    autoid                int not null,
    id                    int not null,
    cCode                 nvarchar(30) null,
    cvouchtype            nvarchar(4) null,
    dDate                 datetime null,
    cverifier             nvarchar(20) null,
    cInvCode              nvarchar(60) not null,
    cWhcode               nvarchar(10) null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    iordertype            smallint null default 0,
    isodid                nvarchar(40) null,
    cfactorycode          nvarchar(20) null,
    fDisQuantity          decimal(28,6) null,
    IFREGBREAKQTYDEALTYPE smallint null,
    FREGBREAKQUANTITY     decimal(28,6) null,
    FCHECKRATE            decimal(28,6) null,
    bRejFlag              bit null default 0,
    bProInFlag            bit null default 0,
    fRegQuantity          decimal(28,6) null,
    fConQuantiy           decimal(28,6) null,
    fsumquantity          decimal(28,6) null,
    constraint PK_qmCheckVoucher primary key (autoid)
);

create view v_st_qmCheckVoucher as
select c.id, c.autoid, c.cCode, c.cvouchtype, c.dDate, c.cverifier, c.cInvCode, c.cWhcode, c.cFree1, c.cFree2, c.cFree3, c.cFree4, c.cFree5, c.cFree6, c.cFree7, c.cFree8, c.cFree9, c.cFree10,
       c.iordertype, c.isodid, c.cfactorycode, c.fDisQuantity, c.IFREGBREAKQTYDEALTYPE, c.FREGBREAKQUANTITY,
       c.FCHECKRATE, c.bRejFlag, c.bProInFlag, c.fRegQuantity, c.fConQuantiy, c.fsumquantity
from qmCheckVoucher c;

-- Rejection vouchers: the head holds only its number; the lines carry the
-- voucher type, state and disposal flow.
create table qmRejectVouchers (
    id    int not null,
    cCode nvarchar(30) null,
    constraint PK_qmRejectVouchers primary key (id)
);

create table qmRejectVoucherLines (
    autoid       int not null,
    id           int not null,
    cVouchType   nvarchar(4) null,
    dDate        datetime null,
    cVerifier    nvarchar(20) null,
    bFlag        bit null default 0,
    iDisposeflow smallint null default 0,
    cInvCode     nvarchar(60) not null,
    cWhcode      nvarchar(10) null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    fQuantity    decimal(28,6) null,
    iordertype   smallint null default 0,
    isodid       nvarchar(40) null,
    cfactorycode nvarchar(20) null,
    constraint PK_qmRejectVoucherLines primary key (autoid)
);

create view v_st_qmRejectVoucher as
select l.id, l.autoid, l.cVouchType, l.dDate, l.cVerifier, l.bFlag, l.iDisposeflow, l.cInvCode, l.cWhcode,
       l.cFree1, l.cFree2, l.cFree3, l.cFree4, l.cFree5, l.cFree6, l.cFree7, l.cFree8, l.cFree9, l.cFree10, l.fQuantity, l.iordertype, l.isodid, l.cfactorycode
from qmRejectVoucherLines l;

-- GSP quality vouchers: the head's flags say whether a receipt or a sales
-- out-record was made from it.
create table Gsp_VouchQC (
    ID           int not null,
    cCode        nvarchar(30) null,
    dDate        datetime null,
    BMAKEPURIN   bit null default 0,
    BMAKESALEOUT bit null default 0,
    iCode_T      int null default 0,
    constraint PK_Gsp_VouchQC primary key (ID)
);

create table Gsp_VouchsQC (
    autoid       int not null,
    ID           int not null,
    cInvCode     nvarchar(60) not null,
    cWhcode      nvarchar(10) null,
    cFree1 nvarchar(20) null,
    cFree2 nvarchar(20) null,
    cFree3 nvarchar(20) null,
    cFree4 nvarchar(20) null,
    cFree5 nvarchar(20) null,
    cFree6 nvarchar(20) null,
    cFree7 nvarchar(20) null,
    cFree8 nvarchar(20) null,
    cFree9 nvarchar(20) null,
    cFree10 nvarchar(20) null,
    IREPORT      bit null default 0,
    BCHECK       bit null default 0,
    FQUANTITY    decimal(28,6) null,
    FELGQUANTITY decimal(28,6) null,
    constraint PK_Gsp_VouchsQC primary key (autoid)
);

-- Current stock with the quantities the kitting result reads: stopped
-- (bStopFlag, BGSPSTOP: the whole row; fStopQuantity: part of it) and
-- disabled.
alter table CurrentStock add bStopFlag bit null default 0;
alter table CurrentStock add BGSPSTOP bit null default 0;
alter table CurrentStock add fDisableQuantity decimal(28,6) null default 0;

create view V_CurrentStock_PE as
select s.cInvCode, s.cWhCode, s.iQuantity, s.bStopFlag, s.BGSPSTOP, s.fStopQuantity, s.fDisableQuantity,
       s.cFree1, s.cFree2, s.cFree3, s.cFree4, s.cFree5, s.cFree6, s.cFree7, s.cFree8, s.cFree9, s.cFree10, s.isotype, s.isodid, s.csocode, s.isoseq
from CurrentStock s;
