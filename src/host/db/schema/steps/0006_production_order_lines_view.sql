-- The host's enumerations (a type, a code, the name the clerk reads) and the
-- production-order lines as the reservation workbench offers them for a
-- link: code and line number, item, unit, department and status.

create table AA_Enum (
    EnumType  nvarchar(50) not null,
    EnumCode  smallint not null,
    EnumName  nvarchar(60) not null,
    iOrder    int null,
    constraint PK_AA_Enum primary key (EnumType, EnumCode)
);

insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'MO.Status', 1, N'未审核', 1);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'MO.Status', 2, N'锁定', 2);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'MO.Status', 3, N'审核', 3);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'MO.Status', 4, N'关闭', 4);

-- The demand types: both enumeration types carry the same name per code,
-- since the kitting result writes the names of one and the purchase
-- documents look them up under the other.
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'ST.Sotype', 0, N'无', 0);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'ST.Sotype', 1, N'销售订单行', 1);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'ST.Sotype', 3, N'出口订单行', 3);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'ST.Sotype', 4, N'需求分类', 4);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'ST.Sotype', 5, N'销售订单', 5);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'ST.Sotype', 6, N'出口订单', 6);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'EnumSoType', 0, N'无', 0);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'EnumSoType', 1, N'销售订单行', 1);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'EnumSoType', 3, N'出口订单行', 3);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'EnumSoType', 4, N'需求分类', 4);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'EnumSoType', 5, N'销售订单', 5);
insert into AA_Enum (EnumType, EnumCode, EnumName, iOrder) values (N'EnumSoType', 6, N'出口订单', 6);

create view v_aa_enum as
select EnumType as enumtype, EnumCode as enumcode, EnumName as enumname, iOrder as iorder
from AA_Enum;

create view v_mom_orderdetail as
select d.MoDId as MoDId, d.MDeptCode as MDept, dep.cDepName as deptname, m.MoCode as Mocode, d.SortSeq as MoSeq,
       d.InvCode as InvCode, inv.cInvAddCode as invaddcode, inv.cInvName as InvName, inv.cInvStd as InvStd,
       inv.cComUnitCode as unitcode,
       d.Free1 as free1, d.Free2 as free2, d.Free3 as free3, d.Free4 as free4, d.Free5 as free5,
       d.Free6 as free6, d.Free7 as free7, d.Free8 as free8, d.Free9 as free9, d.Free10 as free10,
       d.Qty as Qty, d.MrpQty as MrpQty, d.QualifiedInQty as QualifiedInQty, d.DeclaredQty as DeclaredQty,
       d.Status as Status, d.QcFlag as QcFlag, d.ByproductFlag as byProductFlag, r.DueDate as DueDate,
       d.WhCode as Whcode, d.factorycode as factorycode, d.SoType as sotype, d.SoDId as sodid
from mom_orderdetail d
inner join mom_order m on m.MoId = d.MoId
left join mom_morder r on r.MoDId = d.MoDId
left join Inventory inv on inv.cInvCode = d.InvCode
left join Department dep on dep.cDepCode = d.MDeptCode;
