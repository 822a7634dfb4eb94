-- System database (KoSystem): function rights.
-- ua_auth is the catalogue of rights (menu functions and tasks), a tree by
-- cSupAuth_Id. Ua_HoldAuth grants a right to a user in an account.

-- bExclusive: while one user runs the task in an account nobody else may
-- start it there.
create table ua_auth (
    cAuth_Id    nvarchar(50) not null,
    cAuth_Name  nvarchar(255) null,
    cSub_Id     nvarchar(10) null,
    cSupAuth_Id nvarchar(50) null,
    iGrade      smallint null default 1,
    bEndFlag    bit null default 1,
    bExclusive  bit not null default 0,
    constraint PK_ua_auth primary key (cAuth_Id)
);

create table Ua_HoldAuth (
    cAcc_Id  nvarchar(3) not null,
    cUser_Id nvarchar(20) not null,
    cAuth_Id nvarchar(50) not null,
    constraint PK_Ua_HoldAuth primary key (cAcc_Id, cUser_Id, cAuth_Id)
);

-- The catalogue: every right a component registers its tasks under and every
-- right the portal's menu asks for, so that both speak of the same codes.
-- The issue functions register "ASM0402" (with "ASM0411" for supplementary
-- issues), the transfers "ST010102"; the other menu functions register their
-- own menu ids. Reservations opened from the sales or export side register
-- the SA and EX codes. Editing the serial-number archive is exclusive: one
-- clerk of an account at a time.
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST', N'库存管理', N'ST', null, 0, 0, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ASM0402', N'按订单发料', N'ST', N'ST', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ASM0411', N'补料', N'ST', N'ST', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST010102', N'按订单调拨', N'ST', N'ST', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST021099', N'出库称重', N'ST', N'ST', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST0308', N'订单预留', N'ST', N'ST', 1, 0, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST03080101', N'销售订单预留', N'ST', N'ST0308', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST03080102', N'销售订单释放预留', N'ST', N'ST0308', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST03080201', N'出口订单预留', N'ST', N'ST0308', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST03080202', N'出口订单释放预留', N'ST', N'ST0308', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST030803', N'生产订单预留', N'ST', N'ST0308', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST030804', N'委外订单预留', N'ST', N'ST0308', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST040599', N'齐套分析', N'ST', N'ST', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST0702', N'序列号档案', N'ST', N'ST', 1, 0, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070201', N'序列号档案查询', N'ST', N'ST0702', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070202', N'序列号档案增加修改', N'ST', N'ST0702', 2, 1, 1);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070203', N'序列号档案打印', N'ST', N'ST0702', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070204', N'序列号档案输出', N'ST', N'ST0702', 2, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'SA', N'销售管理', N'SA', null, 0, 0, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'SA03012501', N'销售订单批量预留', N'SA', N'SA', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'SA03012502', N'销售订单批量释放预留', N'SA', N'SA', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'EX', N'出口管理', N'EX', null, 0, 0, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'EX051401', N'出口订单批量预留', N'EX', N'EX', 1, 1, 0);
insert into ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'EX051402', N'出口订单批量释放预留', N'EX', N'EX', 1, 1, 0);
