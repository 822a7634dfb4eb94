-- Issue prices from the account's receipts: the heads of the inbound stock
-- records (their lines are rdrecords01 purchase in, rdrecords08 other in,
-- rdrecords10 product in), which give a receipt its warehouse and its date.
-- The columns are those of the material-out head rdrecord11 that a receipt
-- uses; bRdFlag 1 marks a receipt.
--
-- foreach InHead: rdrecord01 rdrecord08 rdrecord10
create table $(InHead) (
    ID             int identity(1,1) not null,
    cCode          nvarchar(30) null,
    cVouchType     nvarchar(2) null,
    bRdFlag        bit not null default 1,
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
    constraint PK_$(InHead) primary key (ID)
);

create index IX_$(InHead)_Wh on $(InHead) (cWhCode, dDate);
