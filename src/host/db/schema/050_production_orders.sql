-- Production orders: work centres, order heads, order lines with their
-- schedule, and the material (allocation) lines of each order line.

create table sfc_workcenter (
    WcId        int identity(1,1) not null,
    WcCode      nvarchar(20) not null,
    Description nvarchar(255) null,
    DeptCode    nvarchar(12) null,
    constraint PK_sfc_workcenter primary key (WcId)
);

create unique index UX_sfc_workcenter_Code on sfc_workcenter (WcCode);

create table mom_order (
    MoId       int identity(1,1) not null,
    MoCode     nvarchar(30) not null,
    CreateDate datetime null,
    CreateUser nvarchar(20) null,
    Define1    nvarchar(20) null,
    Define2    nvarchar(20) null,
    Define3    nvarchar(20) null,
    Define4    datetime null,
    Define5    int null,
    Define6    datetime null,
    Define7    float null,
    Define8    nvarchar(20) null,
    Define9    nvarchar(20) null,
    Define10   nvarchar(60) null,
    Define11   nvarchar(120) null,
    Define12   nvarchar(120) null,
    Define13   nvarchar(120) null,
    Define14   nvarchar(120) null,
    Define15   int null,
    Define16   float null,
    constraint PK_mom_order primary key (MoId)
);

create unique index UX_mom_order_Code on mom_order (MoCode);

-- Status 3 = released. SortSeq is the line number.
-- MoLotCode is the production batch, LPlanCode the planned batch.
-- SourceQCVouchType 2 or 3: rework ordered by a quality document.
-- CloseDate stays a datetime: open lines are found with isnull(CloseDate, '') = ''.
create table mom_orderdetail (
    MoDId             int identity(1,1) not null,
    MoId              int not null,
    SortSeq           int null,
    InvCode           nvarchar(60) not null,
    Free1             nvarchar(20) null,
    Free2             nvarchar(20) null,
    Free3             nvarchar(20) null,
    Free4             nvarchar(20) null,
    Free5             nvarchar(20) null,
    Free6             nvarchar(20) null,
    Free7             nvarchar(20) null,
    Free8             nvarchar(20) null,
    Free9             nvarchar(20) null,
    Free10            nvarchar(20) null,
    Qty               decimal(28,6) not null default 0,
    MrpQty            decimal(28,6) null,
    QualifiedInQty    decimal(28,6) null default 0,
    DeclaredQty       decimal(28,6) null default 0,
    Status            smallint null default 1,
    MDeptCode         nvarchar(12) null,
    WhCode            nvarchar(10) null,
    MoLotCode         nvarchar(60) null,
    LPlanCode         nvarchar(60) null,
    AuditDate         datetime null,
    CloseDate         datetime null,
    CloseUser         nvarchar(20) null,
    QcFlag            bit null default 0,
    ByproductFlag     bit null default 0,
    SoType            smallint null default 0,
    SoDId             nvarchar(40) null,
    SoCode            nvarchar(30) null,
    SoSeq             int null,
    DemandCode        nvarchar(40) null,
    BomId             int null,
    SourceQCVouchType smallint null,
    SourceQCCode      nvarchar(30) null,
    factorycode       nvarchar(20) null,
    constraint PK_mom_orderdetail primary key (MoDId)
);

create index IX_mom_orderdetail_MoId on mom_orderdetail (MoId);

-- Schedule of an order line (one row per mom_orderdetail row).
create table mom_morder (
    MoDId     int not null,
    StartDate datetime null,
    DueDate   datetime null,
    constraint PK_mom_morder primary key (MoDId)
);

-- Material lines of a production order line.
-- Qty is the requirement, IssQty the issued and ReplenishQty the replenished
-- quantity, TransQty the quantity transferred to the line side.
-- FVFlag 1: the quantity follows the order quantity. ProCostFlag 1: the
-- material counts into production cost. qmflag 1: the line issues rejects.
-- SoType/SoDId/SoCode/SoSeq: the demand the material is earmarked for.
-- Every column is copied by "select b.*, ... as LJQty": no column LJQty here.
create table mom_moallocate (
    AllocateId       int identity(1,1) not null,
    MoDId            int not null,
    SortSeq          int null,
    OpSeq            int null,
    OpDesc           nvarchar(255) null,
    WcId             int null,
    ComponentId      int null,
    InvCode          nvarchar(60) not null,
    Free1            nvarchar(20) null,
    Free2            nvarchar(20) null,
    Free3            nvarchar(20) null,
    Free4            nvarchar(20) null,
    Free5            nvarchar(20) null,
    Free6            nvarchar(20) null,
    Free7            nvarchar(20) null,
    Free8            nvarchar(20) null,
    Free9            nvarchar(20) null,
    Free10           nvarchar(20) null,
    WIPType          smallint null,
    WhCode           nvarchar(10) null,
    LotNo            nvarchar(60) null,
    cbatchproperty1  nvarchar(120) null,
    cbatchproperty2  nvarchar(120) null,
    cbatchproperty3  nvarchar(120) null,
    cbatchproperty4  nvarchar(120) null,
    cbatchproperty5  nvarchar(120) null,
    cbatchproperty6  nvarchar(120) null,
    cbatchproperty7  nvarchar(120) null,
    cbatchproperty8  nvarchar(120) null,
    cbatchproperty9  nvarchar(120) null,
    cbatchproperty10 nvarchar(120) null,
    DeptCode         nvarchar(12) null,
    ParentScrap      decimal(28,6) null default 0,
    CompScrap        decimal(28,6) null default 0,
    BaseQtyN         decimal(28,6) null default 1,
    BaseQtyD         decimal(28,6) null default 1,
    FVFlag           bit null default 1,
    ByproductFlag    bit null default 0,
    ProCostFlag      bit null default 1,
    Qty              decimal(28,6) not null default 0,
    IssQty           decimal(28,6) null default 0,
    ReplenishQty     decimal(28,6) null default 0,
    TransQty         decimal(28,6) null default 0,
    AuxUnitCode      nvarchar(35) null,
    ChangeRate       decimal(28,6) null,
    AuxBaseQtyN      decimal(28,6) null,
    AuxQty           decimal(28,6) null,
    DemDate          datetime null,
    SoType           smallint null default 0,
    SoDId            nvarchar(40) null,
    SoCode           nvarchar(30) null,
    SoSeq            int null,
    qmflag           bit null default 0,
    Define22         nvarchar(60) null,
    Define23         nvarchar(60) null,
    Define24         nvarchar(60) null,
    Define25         nvarchar(60) null,
    Define26         float null,
    Define27         float null,
    Define28         nvarchar(120) null,
    Define29         nvarchar(120) null,
    Define30         nvarchar(120) null,
    Define31         nvarchar(120) null,
    Define32         nvarchar(120) null,
    Define33         nvarchar(120) null,
    Define34         int null,
    Define35         int null,
    Define36         datetime null,
    Define37         datetime null,
    Kots             timestamp,
    constraint PK_mom_moallocate primary key (AllocateId)
);

create index IX_mom_moallocate_MoDId on mom_moallocate (MoDId);

create index IX_mom_moallocate_Inv on mom_moallocate (InvCode);
