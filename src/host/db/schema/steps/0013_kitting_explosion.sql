-- Kitting: what the kitting explosion reads besides the BOM tables. The
-- production parameters (which BOM statuses count), the BOMs bound to a
-- sales-order line, current stock per part and demand key, the free items
-- of material requisition lines (the kitting query collects them per free
-- item) and the column dictionary of the stock list.

-- One row. MoUseBomStatus: 2 only status 3 counts, 3 every status but 4,
-- 6 every status but 1, 7 every status; any other value none.
create table mom_parameter (
    MoUseBomStatus smallint null
);

insert into mom_parameter (MoUseBomStatus) values (3);

-- The BOM of one order line: ordertype 1 a sales-order line (orderdid its
-- iSOsID).
create table bom_orderbom (
    bomid     int not null,
    orderdid  int not null,
    ordertype smallint not null default 1,
    constraint PK_bom_orderbom primary key (bomid, orderdid, ordertype)
);

create index IX_bom_orderbom_Line on bom_orderbom (orderdid, ordertype);

-- Current stock per part and demand key: isotype 0 with an empty isodid is
-- free stock, any other key stock reserved to that demand.
create view v_tempcur as
select
    s.isotype as isotype,
    s.isodid as isodid,
    s.ItemId as partid,
    s.iQuantity as iquantity,
    s.cWhCode as cwhcode
from CurrentStock s;

-- The column dictionary of a list: its columns by key (cKey) and field
-- (cfld), their caption and whether the list must show them (bmustsel).
create table aa_columndic (
    cKey     nvarchar(100) not null,
    cfld     nvarchar(100) not null,
    cCaption nvarchar(255) null,
    bmustsel bit null default 0,
    constraint PK_aa_columndic primary key (cKey, cfld)
);

insert into aa_columndic (cKey, cfld, cCaption, bmustsel) values
    (N'ZrWarppage_ProState', N'InvCode', N'存货编码', 1),
    (N'ZrWarppage_ProState', N'sumiQuantity', N'现存数量', 1),
    (N'ZrWarppage_ProState', N'cBatch', N'批号', 1),
    (N'ZrWarppage_ProState', N'cWhCode', N'仓库编码', 1),
    (N'ZrWarppage_ProState', N'cfree1', N'自由项1', 0),
    (N'ZrWarppage_ProState', N'cfree2', N'自由项2', 0),
    (N'ZrWarppage_ProState', N'cfree3', N'自由项3', 0),
    (N'ZrWarppage_ProState', N'cfree4', N'自由项4', 0),
    (N'ZrWarppage_ProState', N'cfree5', N'自由项5', 0),
    (N'ZrWarppage_ProState', N'cfree6', N'自由项6', 0),
    (N'ZrWarppage_ProState', N'cfree7', N'自由项7', 0),
    (N'ZrWarppage_ProState', N'cfree8', N'自由项8', 0),
    (N'ZrWarppage_ProState', N'cfree9', N'自由项9', 0),
    (N'ZrWarppage_ProState', N'cfree10', N'自由项10', 0);

-- Material requisition lines carry the free items of what they ask for.
alter table MaterialAppVouchs add cFree1 nvarchar(20) null;
alter table MaterialAppVouchs add cFree2 nvarchar(20) null;
alter table MaterialAppVouchs add cFree3 nvarchar(20) null;
alter table MaterialAppVouchs add cFree4 nvarchar(20) null;
alter table MaterialAppVouchs add cFree5 nvarchar(20) null;
alter table MaterialAppVouchs add cFree6 nvarchar(20) null;
alter table MaterialAppVouchs add cFree7 nvarchar(20) null;
alter table MaterialAppVouchs add cFree8 nvarchar(20) null;
alter table MaterialAppVouchs add cFree9 nvarchar(20) null;
alter table MaterialAppVouchs add cFree10 nvarchar(20) null;
