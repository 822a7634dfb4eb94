-- The general filter's definitions: a filter is found by its id, or by its
-- name within a sub-system; its items are shown in iOrder.
--
-- cKey is the column the item's condition is written on (a head-view column,
-- or "view.column" for a component-line column). cKind: 'text' (one value,
-- "col = N'v'"), 'date' (a from-to range of dates) or 'list' (values picked
-- among cValues, "col in ('a','b')"). A text item with cValues offers them
-- as choices and still compares with one value.

create table FilterDefs (
    cFilterID   nvarchar(40) not null,
    cFilterName nvarchar(100) not null,
    cSubSysID   nvarchar(10) not null,
    constraint PK_FilterDefs primary key (cFilterID)
);

create unique index UX_FilterDefs_Name on FilterDefs (cSubSysID, cFilterName);

create table FilterItems (
    cFilterID nvarchar(40) not null,
    iOrder    int not null,
    cKey      nvarchar(100) not null,
    cCaption  nvarchar(60) not null,
    cKind     nvarchar(10) not null,
    cValues   nvarchar(255) null,
    constraint PK_FilterItems primary key (cFilterID, iOrder)
);

-- Order heads of production orders with their component lines (head list
-- and body list of the issue workbench's production modes).
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', N'ST[__]按单发料父项过滤条件', N'ST');
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', N'ST[__]按单发料过滤条件', N'ST');
-- Order heads of outsourcing orders with their material lines.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', N'ST[__]按单发料委外父项过滤条件', N'ST');
-- The outsourcing heads' common items, whose defaults the head list's
-- filter set-up keeps.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', N'按单发料常用过滤条件', N'ST');

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 1, N'mocode', N'生产订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 2, N'invcode', N'产品编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 3, N'mdept', N'生产部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 4, N'Startdate', N'开工日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 5, N'DueDate', N'完工日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 6, N'sotype', N'需求跟踪方式', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 7, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 8, N'creatvouchstyle', N'生单方式', N'text', N'发料,调拨');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 9, N'v_st_moallocate.invcode', N'子件编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B101', 10, N'v_st_moallocate.whcode', N'子件仓库编码', N'text', null);

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 1, N'v_st_moallocate.invcode', N'子件编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 2, N'v_st_moallocate.whcode', N'子件仓库编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 3, N'v_st_moallocate.dept', N'子件领料部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 4, N'mocode', N'生产订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 5, N'invcode', N'产品编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 6, N'DueDate', N'完工日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 7, N'sotype', N'需求跟踪方式', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 8, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'2E48B6EE-030D-416D-B931-85ABBE041105', 9, N'creatvouchstyle', N'生单方式', N'text', N'发料,调拨');

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 1, N'ccode', N'委外订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 2, N'cinvcode', N'产品编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 3, N'cvencode', N'供应商编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 4, N'cdepcode', N'部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 5, N'ddate', N'订单日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 6, N'darrivedate', N'到货日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 7, N'sotype', N'需求跟踪方式', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 8, N'ball', N'含已发完', N'text', N'是,否');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 9, N'creatvouchstyle', N'生单方式', N'text', N'发料,调拨');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 10, N'om_momaterialsbody.cinvcode', N'子件编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B103', 11, N'om_momaterialsbody.cwhcode', N'子件仓库编码', N'text', null);

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 1, N'ccode', N'委外订单号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 2, N'cinvcode', N'产品编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 3, N'cvencode', N'供应商编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 4, N'cdepcode', N'部门编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 5, N'ddate', N'订单日期', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 6, N'sotype', N'需求跟踪方式', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B104', 7, N'ball', N'含已发完', N'text', N'是,否');
