-- Rows every account has from its creation.

-- Sale types are a kind of data right too.
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'saletype', N'销售类型', N'cSTCode', 0);

-- The function rights the stock components register their tasks under.
-- Editing the serial-number archive is exclusive: one clerk of an account
-- at a time.
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST', N'库存管理', N'ST', null, 0, 0, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ASM0402', N'按订单发料', N'ST', N'ST', 1, 1, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ASM0411', N'补料', N'ST', N'ST', 1, 1, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST010102', N'按订单调拨', N'ST', N'ST', 1, 1, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST021099', N'出库称重', N'ST', N'ST', 1, 1, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST0702', N'序列号档案', N'ST', N'ST', 1, 0, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070201', N'序列号档案查询', N'ST', N'ST0702', 2, 1, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070202', N'序列号档案增加修改', N'ST', N'ST0702', 2, 1, 1);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070203', N'序列号档案打印', N'ST', N'ST0702', 2, 1, 0);
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) values (N'ST070204', N'序列号档案输出', N'ST', N'ST0702', 2, 1, 0);
