-- Vouchers the workflow engine governs: the price, settlement, expense,
-- payment and quotation heads of sales, the industry price vouchers and the
-- six borrow vouchers, with the views their heads are read from; the
-- workflow columns the sales order still lacked; and the engine's own
-- tables (which voucher types have a workflow, the instances it keeps and
-- the notifications it sent).
--
-- Workflow columns of a head: iverifystate 0 not in a workflow, 1
-- submitted, 2 approved, -1 disapproved; ireturncount how often it came
-- back to its submitter since it was last submitted; iswfcontrolled whether
-- a workflow governs it; Kots the row version the hooks compare with what
-- the engine read. Sales and price heads record a decision in cState,
-- cverfier (the approver's name), CHandler and cHandleDate.
--
-- One definition serves the sales and price heads that carry their code in
-- cCode; the heads that name their code column otherwise get it after the
-- definition.
-- foreach SalesHead: SA_InvPriceJustMain SA_CusPriceJustMain SA_QuoMain SA_SettleVouch ExpenseVouch SalePayVouch XX_Voucher Zr_Wq_AskPricePlan Zr_PO_ConsultPrice
create table $(SalesHead) (
    ID              int not null,
    cCode           nvarchar(30) null,
    dDate           datetime null,
    cCusCode        nvarchar(20) null,
    cMaker          nvarchar(20) null,
    cCloser         nvarchar(20) null,
    cMemo           nvarchar(255) null,
    iverifystate    smallint null default 0,
    ireturncount    int null default 0,
    iswfcontrolled  bit null default 0,
    cState          smallint null,
    cverfier        nvarchar(20) null,
    CHandler        nvarchar(20) null,
    cHandleDate     datetime null,
    Kots            timestamp,
    constraint PK_$(SalesHead) primary key (ID)
);
-- end foreach

alter table ExpenseVouch add cevcode nvarchar(30) null;
alter table SalePayVouch add cspvcode nvarchar(30) null;
alter table XX_Voucher add cVouchCode nvarchar(30) null;

-- Price quotations: cState 1 once approved, VerifyDate and cVerifier (the
-- approver's user id) beside cverfier (his name). A detail line's cFlag is
-- 1 while its quotation stands approved; lines find their quotation by its
-- code.
create table ZrWq_PO_QuoteMain (
    ID              int not null,
    cCode           nvarchar(30) not null,
    dDate           datetime null,
    cVenCode        nvarchar(20) null,
    cMaker          nvarchar(20) null,
    cMemo           nvarchar(255) null,
    iverifystate    smallint null default 0,
    ireturncount    int null default 0,
    iswfcontrolled  bit null default 0,
    cState          smallint null,
    VerifyDate      datetime null,
    cVerifier       nvarchar(20) null,
    cverfier        nvarchar(20) null,
    CHandler        nvarchar(20) null,
    cHandleDate     datetime null,
    Kots            timestamp,
    constraint PK_ZrWq_PO_QuoteMain primary key (ID)
);

create unique index UX_ZrWq_PO_QuoteMain_Code on ZrWq_PO_QuoteMain (cCode);

create table ZrWq_PO_QuoteDetails (
    autoid          int identity(1,1) not null,
    cCode           nvarchar(30) not null,
    cInvCode        nvarchar(60) null,
    iQuantity       decimal(28,6) null,
    iPrice          decimal(28,6) null,
    cFlag           smallint null default 0,
    constraint PK_ZrWq_PO_QuoteDetails primary key (autoid)
);

create index IX_ZrWq_PO_QuoteDetails_Code on ZrWq_PO_QuoteDetails (cCode);

-- Borrow vouchers: iStatus 2 once approved, 1 back in the workflow;
-- cHandler and dVeriDate the approval; an automatic verification writes
-- the handler (the same column, which it spells CHandler) and cHandleDate. bConfirmed: the voucher's
-- confirmation (of a change or return voucher) has been carried out.
-- foreach BorrowHead: Zr_Wq_BorrowOut Zr_Wq_BorrowIn Zr_Wq_BorrowOutChange Zr_Wq_BorrowInChange Zr_Wq_BorrowOutBack Zr_Wq_BorrowInBack
create table $(BorrowHead) (
    ID              int not null,
    cCode           nvarchar(30) not null,
    dDate           datetime null,
    cCusCode        nvarchar(20) null,
    cMaker          nvarchar(20) null,
    cMemo           nvarchar(255) null,
    iverifystate    smallint null default 0,
    ireturncount    int null default 0,
    iswfcontrolled  bit null default 0,
    iStatus         smallint null default 1,
    cHandler        nvarchar(20) null,
    dVeriDate       datetime null,
    cHandleDate     datetime null,
    bConfirmed      bit not null default 0,
    Kots            timestamp,
    constraint PK_$(BorrowHead) primary key (ID)
);
-- end foreach

-- The sales order's decision columns.
alter table SO_SOMain add cState smallint null;
alter table SO_SOMain add cverfier nvarchar(20) null;
alter table SO_SOMain add CHandler nvarchar(20) null;
alter table SO_SOMain add cHandleDate datetime null;

-- The views the heads are read from.
create view SA_InvPriceJustMainView as select * from SA_InvPriceJustMain;
create view SA_CusPriceJustMainView as select * from SA_CusPriceJustMain;
create view SaleBillVouchZT as select * from SaleBillVouch;
create view SA_QuoHead as select * from SA_QuoMain;
create view Sales_FHD_T as select * from DispatchList;
create view Sales_DXFH_T as select * from DispatchList where cvouchtype in (N'06', N'00');
create view Sales_DXJS_T as select * from SA_SettleVouch;
create view ExpenseVouchT as select * from ExpenseVouch;
create view SalePayVouchT as select * from SalePayVouch;
create view v_XX_Voucher as select * from XX_Voucher;
create view v_Zr_Wq_BorrowOut as select * from Zr_Wq_BorrowOut;
create view v_Zr_Wq_BorrowIn as select * from Zr_Wq_BorrowIn;
create view v_Zr_Wq_BorrowOutChange as select * from Zr_Wq_BorrowOutChange;
create view v_Zr_Wq_BorrowInChange as select * from Zr_Wq_BorrowInChange;
create view v_Zr_Wq_BorrowOutBack as select * from Zr_Wq_BorrowOutBack;
create view v_Zr_Wq_BorrowInBack as select * from Zr_Wq_BorrowInBack;

-- The voucher types the workflow engine knows: the key it passes, the head
-- table with its key and code columns, a name, and the workflow that
-- governs the type (null: none; a submission then leaves the voucher
-- outside any workflow).
create table WF_VoucherType (
    cBizObjectId    nvarchar(30) not null,
    cName           nvarchar(60) not null,
    cTable          nvarchar(60) not null,
    cKey            nvarchar(30) not null,
    cCodeColumn     nvarchar(30) not null,
    cFlowName       nvarchar(60) null,
    iOrder          int not null,
    constraint PK_WF_VoucherType primary key (cBizObjectId)
);

-- One row per workflow event the audit service took: a submission, a
-- resubmission after a return, a withdrawal.
create table WF_Instance (
    iId             int identity(1,1) not null,
    cBizObjectId    nvarchar(30) not null,
    cEventId        nvarchar(60) null,
    iVoucherId      int not null,
    cVoucherCode    nvarchar(30) null,
    cAction         nvarchar(20) not null,
    bControlled     bit not null default 0,
    cUser           nvarchar(20) null,
    dTime           datetime not null,
    constraint PK_WF_Instance primary key (iId)
);

create index IX_WF_Instance_Voucher on WF_Instance (cBizObjectId, iVoucherId);

-- Notifications of decisions on vouchers.
create table WF_Notification (
    iId             int identity(1,1) not null,
    cCardNumber     nvarchar(30) not null,
    cNotifyType     nvarchar(40) not null,
    cVoucherId      nvarchar(20) not null,
    cUser           nvarchar(20) null,
    dTime           datetime not null,
    constraint PK_WF_Notification primary key (iId)
);

create index IX_WF_Notification_Voucher on WF_Notification (cCardNumber, cVoucherId);

insert into WF_VoucherType (cBizObjectId, cName, cTable, cKey, cCodeColumn, cFlowName, iOrder) values
    (N'sa18', N'存货调价单', N'SA_InvPriceJustMain', N'id', N'ccode', N'价格审批', 1),
    (N'sa19', N'客户调价单', N'SA_CusPriceJustMain', N'id', N'ccode', null, 2),
    (N'13', N'销售专用发票', N'SaleBillVouch', N'sbvid', N'csbvcode', N'发票审批', 3),
    (N'14', N'销售普通发票', N'SaleBillVouch', N'sbvid', N'csbvcode', N'发票审批', 4),
    (N'15', N'销售调拨单', N'SaleBillVouch', N'sbvid', N'csbvcode', null, 5),
    (N'07', N'零售日报', N'SaleBillVouch', N'sbvid', N'csbvcode', null, 6),
    (N'16', N'销售报价单', N'SA_QuoMain', N'id', N'ccode', N'报价审批', 7),
    (N'17', N'销售订单', N'SO_SOMain', N'id', N'csocode', N'订单审批', 8),
    (N'01', N'发货单', N'DispatchList', N'dlid', N'cdlcode', N'发货审批', 9),
    (N'02', N'代垫费用结算单', N'SA_SettleVouch', N'id', N'ccode', null, 10),
    (N'08', N'销售费用支出单', N'ExpenseVouch', N'id', N'cevcode', N'费用审批', 11),
    (N'09', N'销售支出单', N'SalePayVouch', N'id', N'cspvcode', null, 12),
    (N'xx01', N'业务单据', N'XX_Voucher', N'ID', N'cVouchCode', null, 13),
    (N'FC03Rb301', N'询价计划', N'Zr_Wq_AskPricePlan', N'ID', N'cCode', N'价格审批', 14),
    (N'FC03Rb089', N'比价单', N'Zr_PO_ConsultPrice', N'ID', N'cCode', null, 15),
    (N'FC03Rb153', N'供应商报价单', N'ZrWq_PO_QuoteMain', N'ID', N'cCode', N'报价审批', 16),
    (N'ZrJCGH001', N'借出单', N'Zr_Wq_BorrowOut', N'ID', N'cCode', N'借用审批', 17),
    (N'ZrJCGH002', N'借入单', N'Zr_Wq_BorrowIn', N'ID', N'cCode', N'借用审批', 18),
    (N'ZrJCGH003', N'借出变更单', N'Zr_Wq_BorrowOutChange', N'ID', N'cCode', N'借用审批', 19),
    (N'ZrJCGH004', N'借入变更单', N'Zr_Wq_BorrowInChange', N'ID', N'cCode', null, 20),
    (N'ZrJCGH005', N'借出归还单', N'Zr_Wq_BorrowOutBack', N'ID', N'cCode', N'借用审批', 21),
    (N'ZrJCGH006', N'借入归还单', N'Zr_Wq_BorrowInBack', N'ID', N'cCode', null, 22);
