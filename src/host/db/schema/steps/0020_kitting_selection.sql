-- Kitting selection: the order lines as the kitting outlook reads them
-- ("QL" views of the five order kinds), forecasts, production plans and
-- factories.
--
-- Every QL view carries the demand a line tracks (sotype, sodid, socode,
-- soseq), its line id as isodid and its date, under the names the demand
-- builder reads. None carries iInvAdvance, iAlterAdvance or fAlterBaseNum:
-- the builder reads them from Inventory.

-- Factories; a warehouse names its factory (Warehouse.cfactorycode).
create table factory (
    cfactorycode nvarchar(20) not null,
    cfactoryname nvarchar(255) null,
    constraint PK_factory primary key (cfactorycode)
);

-- The date a sales-order line is to be made by (dPreDate when empty) and
-- the demand of the line it details.
alter table SO_SODetails add dPreMoDate datetime null;
alter table SO_SODetails add cdetailsdemandcode nvarchar(40) null;
alter table ex_orderdetail add cdetailsdemandcode nvarchar(40) null;
alter table OM_MODetails add cdemandcode nvarchar(40) null;
alter table OM_MODetails add bomid int null;

-- Sales-order lines without a parent line. A line's demand is the line
-- itself (1), its demand class (4) or the whole order (5), as the line's
-- demand type says.
create view SO_SODetailsQL as
select
    d.iSOsID as isodid,
    d.ID as id,
    d.cSOCode as cSoCode,
    d.iRowNo as irowno,
    d.cInvCode,
    d.cFree1, d.cFree2, d.cFree3, d.cFree4, d.cFree5, d.cFree6, d.cFree7, d.cFree8, d.cFree9, d.cFree10,
    d.iQuantity,
    d.iFHQuantity,
    d.cSCloser,
    d.cparentcode,
    d.cfactorycode,
    convert(smallint, isnull(d.idemandtype, 1)) as sotype,
    convert(nvarchar(40), case isnull(d.idemandtype, 1) when 5 then d.cSOCode when 4 then d.cdemandcode
                                else convert(nvarchar(40), d.iSOsID) end) as sodid,
    d.cSOCode as socode,
    d.iRowNo as soseq,
    d.cdemandcode,
    d.cdetailsdemandcode,
    isnull(d.dPreMoDate, d.dPreDate) as dPreMoDate
from SO_SODetails d
where isnull(d.cparentcode, N'') = N'';

-- Export-order lines: the line is its own demand (3).
create view ex_orderdetailQL as
select
    d.id,
    d.autoid,
    d.iRowNo as irowno,
    d.cInvCode,
    d.cFree1, d.cFree2, d.cFree3, d.cFree4, d.cFree5, d.cFree6, d.cFree7, d.cFree8, d.cFree9, d.cFree10,
    d.iQuantity as fQuantity,
    d.iFHQuantity as fsaleqty,
    d.clinecloser,
    d.cfactorycode,
    d.cdemandcode,
    d.cdetailsdemandcode,
    convert(nvarchar(40), d.autoid) as sodid,
    convert(smallint, 3) as sotype,
    m.cCode as socode,
    d.iRowNo as soseq,
    isnull(d.dPreDate, m.dDate) as ddate
from ex_orderdetail d
inner join ex_order m on m.id = d.id;

-- Outsourcing order lines with the demand they are made for.
create view OM_MODetailsQL as
select
    d.MOID,
    d.MODetailsID,
    d.iVouchRowNo as ivouchrowno,
    d.cInvCode,
    d.cFree1 as CFree1, d.cFree2 as CFree2, d.cFree3 as CFree3, d.cFree4 as CFree4, d.cFree5 as CFree5,
    d.cFree6 as CFree6, d.cFree7 as CFree7, d.cFree8 as CFree8, d.cFree9 as CFree9, d.cFree10 as CFree10,
    d.iQuantity,
    d.iReceivedQty as iReceivedQTY,
    d.cbCloser,
    d.iproducttype,
    d.cfactorycode,
    d.SoCode as socode,
    d.SoDId as sodid,
    d.cdemandcode,
    convert(smallint, isnull(d.SoType, 0)) as sotype,
    d.MODetailsID as isodid,
    d.SoSeq as soseq,
    d.dStartDate,
    d.bomid
from OM_MODetails d;

-- Forecasts: heads and lines. A line with a demand code is demand of that
-- class (4); Status 4 is closed.
create table mps_forecast (
    ForecastId int not null,
    FoCode     nvarchar(30) not null,
    CreateDate datetime null,
    docdate    datetime null,
    constraint PK_mps_forecast primary key (ForecastId)
);

create unique index UX_mps_forecast_Code on mps_forecast (FoCode);

create table mps_forecastdetail (
    ForecastDId int not null,
    ForecastId  int not null,
    FoSeq       int null,
    PartId      int null,
    DemandCode  nvarchar(40) null,
    FQty        decimal(28,6) null,
    Status      smallint null default 1,
    Free1       nvarchar(20) null,
    Free2       nvarchar(20) null,
    Free3       nvarchar(20) null,
    Free4       nvarchar(20) null,
    Free5       nvarchar(20) null,
    Free6       nvarchar(20) null,
    Free7       nvarchar(20) null,
    Free8       nvarchar(20) null,
    Free9       nvarchar(20) null,
    Free10      nvarchar(20) null,
    constraint PK_mps_forecastdetail primary key (ForecastDId)
);

create index IX_mps_forecastdetail_Head on mps_forecastdetail (ForecastId);

-- Forecast lines as the kitting outlook reads them: with their demand and
-- the part's item code (invcode), so that a filter written on the lines'
-- columns reads the same here.
create view mps_forecastdetailQL as
select
    d.ForecastId,
    d.ForecastDId,
    d.FoSeq,
    d.PartId,
    d.DemandCode as demandcode,
    convert(smallint, case when isnull(d.DemandCode, N'') <> N'' then 4 else 0 end) as sotype,
    d.DemandCode as sodid,
    d.DemandCode as socode,
    convert(int, null) as soseq,
    d.ForecastDId as isodid,
    p.InvCode as invcode,
    d.FQty as fqty,
    d.Status,
    d.Free1, d.Free2, d.Free3, d.Free4, d.Free5, d.Free6, d.Free7, d.Free8, d.Free9, d.Free10
from mps_forecastdetail d
left outer join bas_part p on p.PartId = d.PartId;

create view v_mps_forecast as
select d.ForecastDId, m.FoCode, d.FoSeq, d.ForecastId, d.PartId, d.FQty, d.Status
from mps_forecastdetail d
inner join mps_forecast m on m.ForecastId = d.ForecastId;

-- Production plans of sales-order products: borderstate '1' ordered,
-- '0' or empty not yet; one row per line and planned start.
create table zr_rb_product_plan (
    id          int not null,
    csocode     nvarchar(30) null,
    cinvcode    nvarchar(60) null,
    borderstate nvarchar(1) null,
    constraint PK_zr_rb_product_plan primary key (id)
);

create table zr_rb_product_plans (
    autoid         int not null,
    id             int not null,
    dplanstartdate datetime null,
    csocode        nvarchar(30) null,
    cinvcode       nvarchar(60) null,
    clinecode      nvarchar(20) null,
    constraint PK_zr_rb_product_plans primary key (autoid)
);

create index IX_zr_rb_product_plans_id on zr_rb_product_plans (id);

-- The kitting outlook's order filters, one per order kind: the item range,
-- the close state and whether products spread by their BOM. The outlook
-- writes the confirmed items as its order filter and cuts out what it
-- keeps apart.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', N'ST[__]生产齐料展望分析过滤条件', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 1, N'InvCode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 2, N'bClose', N'关闭状态', N'text', N'未关闭,已关闭,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 3, N'bspreadbybom', N'按BOM展开', N'text', N'是,否');
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', N'ST[__]生产齐料展望分析过滤条件_生产订单', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 1, N'InvCode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 2, N'bClose', N'关闭状态', N'text', N'未关闭,已关闭,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 3, N'bspreadbybom', N'按BOM展开', N'text', N'是,否');
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', N'ST[__]生产齐料展望分析过滤条件_预测订单', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 1, N'InvCode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 2, N'bClose', N'关闭状态', N'text', N'未关闭,已关闭,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 3, N'bspreadbybom', N'按BOM展开', N'text', N'是,否');
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', N'ST[__]生产齐料展望分析过滤条件_出口订单', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 1, N'InvCode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 2, N'bClose', N'关闭状态', N'text', N'未关闭,已关闭,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 3, N'bspreadbybom', N'按BOM展开', N'text', N'是,否');
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', N'ST[__]生产齐料展望分析过滤条件_委外订单', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 1, N'InvCode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 2, N'bClose', N'关闭状态', N'text', N'未关闭,已关闭,全部');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 3, N'bspreadbybom', N'按BOM展开', N'text', N'是,否');
