-- User-defined items (definitions and value lists) and the column dictionary
-- that gives a list column its caption.

-- cClass + cItem names an item, for example 存货 + 自由项3. cdicdbname is the
-- database column that holds it (cfree3). idecimaldigits: the decimal places
-- of a numeric item (0 for whole numbers), null for an item that is not
-- numeric. barchive: values come from an archive. cID holds numbers: it is
-- compared with an unquoted number list.
create table UserDef (
    cID            int not null,
    cClass         nvarchar(20) not null,
    cItem          nvarchar(20) not null,
    cItemName      nvarchar(255) null,
    citemlang      nvarchar(255) null,
    cdicdbname     nvarchar(60) null,
    idecimaldigits smallint null,
    barchive       bit null default 0,
    constraint PK_UserDef primary key (cID)
);

create index IX_UserDef_Column on UserDef (cdicdbname);

-- Values offered for a user-defined item (cId = UserDef.cID).
create table UserDefine (
    cId    int not null,
    cValue nvarchar(120) not null,
    cAlias nvarchar(120) null,
    constraint PK_UserDefine primary key (cId, cValue)
);

create table aa_columndic_base (
    ckey     nvarchar(100) not null,
    cfld     nvarchar(100) not null,
    LocaleID nvarchar(10) not null,
    ccaption nvarchar(255) null,
    constraint PK_aa_columndic_base primary key (ckey, cfld, LocaleID)
);

-- Two inventory user-defined items with the values a clerk picks from.
insert into UserDef (cID, cClass, cItem, cItemName, cdicdbname, barchive) values (111, N'存货', N'自定义项1', N'产地', N'cinvdefine1', 0);
insert into UserDef (cID, cClass, cItem, cItemName, cdicdbname, barchive) values (112, N'存货', N'自定义项2', N'包装方式', N'cinvdefine2', 0);
insert into UserDefine (cId, cValue, cAlias) values (111, N'01', N'华东');
insert into UserDefine (cId, cValue, cAlias) values (111, N'02', N'华南');
insert into UserDefine (cId, cValue, cAlias) values (111, N'03', N'西北');
insert into UserDefine (cId, cValue, cAlias) values (112, N'A', N'纸箱');
insert into UserDefine (cId, cValue, cAlias) values (112, N'B', N'木箱');
