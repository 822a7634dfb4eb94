-- Sales and material documents: dispatch notes, sales invoices, matching
-- plans and material requisitions with their lines. The kitting outlook
-- reads their open quantities as supply and demand; scanning, weighing and
-- the workflow hooks read and write the dispatch note's head; the workflow
-- hooks keep the state of both heads in step.
--
-- Workflow columns of a head: iverifystate 0 not in a workflow, 1
-- submitted, 2 approved, -1 disapproved; ireturncount how often it came
-- back to its submitter; iswfcontrolled whether a workflow governs it;
-- cState, cverfier (the approver's name), CHandler and cHandleDate the
-- decision; Kots the head's row version, which the hooks compare with what
-- the workflow engine read.
--
-- Demand keys of lines: idemandtype the demand's type, cdemandid its id as
-- text (see current stock).

-- Dispatch notes. cvouchtype '05' a dispatch, '06' a return, '00' an
-- entrusted one; csvouchtype 'EB10' a web-shop dispatch, weighed by its
-- express waybill cEBExpressCode; fEBweight its weight, 0 or null not
-- weighed. cCloser set: closed.
create table DispatchList (
    DLID            int not null,
    cDLCode         nvarchar(30) not null,
    dDate           datetime null,
    cvouchtype      nvarchar(2) null,
    csvouchtype     nvarchar(10) null,
    cCusCode        nvarchar(20) null,
    cDepCode        nvarchar(12) null,
    cPersonCode     nvarchar(20) null,
    cMaker          nvarchar(20) null,
    cVerifier       nvarchar(20) null,
    breturnflag     bit null default 0,
    bIsSTQc         bit null default 0,
    cCloser         nvarchar(20) null,
    cMemo           nvarchar(255) null,
    cEBExpressCode  nvarchar(60) null,
    fEBweight       decimal(28,6) null,
    cweighter       nvarchar(20) null,
    dweighttime     datetime null,
    iebexpresscoid  int null,
    iverifystate    smallint null default 0,
    ireturncount    int null default 0,
    iswfcontrolled  bit null default 0,
    cState          smallint null,
    cverfier        nvarchar(20) null,
    CHandler        nvarchar(20) null,
    cHandleDate     datetime null,
    Kots            timestamp,
    constraint PK_DispatchList primary key (DLID)
);

create unique index UX_DispatchList_Code on DispatchList (cDLCode);
create index IX_DispatchList_Express on DispatchList (cEBExpressCode);

-- Dispatch note lines: fOutQuantity what has left the warehouse so far;
-- bSettleAll set: settled in full; iTB 1 a red-ink (returning) line.
create table DispatchLists (
    autoid          int not null,
    DLID            int not null,
    cInvCode        nvarchar(60) not null,
    cWhCode         nvarchar(10) null,
    cFree1          nvarchar(20) null,
    cFree2          nvarchar(20) null,
    cFree3          nvarchar(20) null,
    cFree4          nvarchar(20) null,
    cFree5          nvarchar(20) null,
    cFree6          nvarchar(20) null,
    cFree7          nvarchar(20) null,
    cFree8          nvarchar(20) null,
    cFree9          nvarchar(20) null,
    cFree10         nvarchar(20) null,
    iQuantity       decimal(28,6) null,
    fOutQuantity    decimal(28,6) null,
    bSettleAll      bit null default 0,
    iTB             smallint null default 0,
    idemandtype     smallint null,
    cdemandid       nvarchar(40) null,
    cfactorycode    nvarchar(20) null,
    constraint PK_DispatchLists primary key (autoid)
);

create index IX_DispatchLists_Head on DispatchLists (DLID);

-- Sales invoices. cdlcode the dispatch note it was made from (null: none);
-- cChecker set: checked; cInvalider set: void; cBustype '委托' and
-- '直运销售' move no stock of their own; iDisp set: the stock went with it.
create table SaleBillVouch (
    SBVID           int not null,
    csbvcode        nvarchar(30) not null,
    cVouchType      nvarchar(2) null,
    dDate           datetime null,
    cCusCode        nvarchar(20) null,
    cMaker          nvarchar(20) null,
    cChecker        nvarchar(20) null,
    cdlcode         nvarchar(30) null,
    cInvalider      nvarchar(20) null,
    cBustype        nvarchar(20) null,
    iDisp           smallint null default 0,
    cMemo           nvarchar(255) null,
    iverifystate    smallint null default 0,
    ireturncount    int null default 0,
    iswfcontrolled  bit null default 0,
    cState          smallint null,
    cverfier        nvarchar(20) null,
    CHandler        nvarchar(20) null,
    cHandleDate     datetime null,
    Kots            timestamp,
    constraint PK_SaleBillVouch primary key (SBVID)
);

create unique index UX_SaleBillVouch_Code on SaleBillVouch (csbvcode);

create table SaleBillVouchs (
    autoid          int not null,
    SBVID           int not null,
    cInvCode        nvarchar(60) not null,
    cWhCode         nvarchar(10) null,
    cFree1          nvarchar(20) null,
    cFree2          nvarchar(20) null,
    cFree3          nvarchar(20) null,
    cFree4          nvarchar(20) null,
    cFree5          nvarchar(20) null,
    cFree6          nvarchar(20) null,
    cFree7          nvarchar(20) null,
    cFree8          nvarchar(20) null,
    cFree9          nvarchar(20) null,
    cFree10         nvarchar(20) null,
    iQuantity       decimal(28,6) null,
    iTB             smallint null default 0,
    idemandtype     smallint null,
    cdemandid       nvarchar(40) null,
    cfactorycode    nvarchar(20) null,
    constraint PK_SaleBillVouchs primary key (autoid)
);

create index IX_SaleBillVouchs_Head on SaleBillVouchs (SBVID);

-- Matching plans. PlanDate is text of the form 'yyyy-mm-dd...': its
-- readers take its first ten characters as the date.
create table MatchVouch (
    ID              int not null,
    cCode           nvarchar(30) null,
    PlanDate        nvarchar(20) null,
    cCloser         nvarchar(20) null,
    constraint PK_MatchVouch primary key (ID)
);

create table MatchVouchs (
    autoid            int not null,
    ID                int not null,
    cInvCode          nvarchar(60) not null,
    cWhCode           nvarchar(10) null,
    cFree1            nvarchar(20) null,
    cFree2            nvarchar(20) null,
    cFree3            nvarchar(20) null,
    cFree4            nvarchar(20) null,
    cFree5            nvarchar(20) null,
    cFree6            nvarchar(20) null,
    cFree7            nvarchar(20) null,
    cFree8            nvarchar(20) null,
    cFree9            nvarchar(20) null,
    cFree10           nvarchar(20) null,
    iPlanquantity     decimal(28,6) null,
    iSumActiQuantity  decimal(28,6) null,
    constraint PK_MatchVouchs primary key (autoid)
);

create index IX_MatchVouchs_Head on MatchVouchs (ID);

-- Material requisitions. cSource empty: made by hand, not from another
-- document. A line's cBCloser set: the line is closed.
create table MaterialAppVouch (
    ID              int not null,
    cCode           nvarchar(30) null,
    ddate           datetime null,
    cCloser         nvarchar(20) null,
    cHandler        nvarchar(20) null,
    cSource         nvarchar(20) null,
    constraint PK_MaterialAppVouch primary key (ID)
);

create table MaterialAppVouchs (
    autoid          int not null,
    ID              int not null,
    cInvCode        nvarchar(60) not null,
    cWhCode         nvarchar(10) null,
    dduedate        datetime null,
    iQuantity       decimal(28,6) null,
    fOutQuantity    decimal(28,6) null,
    cBCloser        nvarchar(20) null,
    cfactorycode    nvarchar(20) null,
    constraint PK_MaterialAppVouchs primary key (autoid)
);

create index IX_MaterialAppVouchs_Head on MaterialAppVouchs (ID);
