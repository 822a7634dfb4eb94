-- Data rights of the account. A kind of record (warehouse, inventory, ...)
-- is either free for everyone or controlled. For a controlled kind, a user
-- may use the records whose key (the kind's cKeyColumn: a code, or the
-- record's iId) is listed for him with the right type asked for: R read,
-- W write. The login turns these rows into the list of an SQL in-clause,
-- and answers the empty text for a kind that is not controlled.

create table AA_DataAuthKind (
    cAuthKind  nvarchar(30) not null,
    cCaption   nvarchar(60) null,
    cKeyColumn nvarchar(60) not null,
    bControl   bit not null default 0,
    constraint PK_AA_DataAuthKind primary key (cAuthKind)
);

create table AA_DataAuth (
    autoid    int identity(1,1) not null,
    cUser_Id  nvarchar(20) not null,
    cAuthKind nvarchar(30) not null,
    cAuthType nvarchar(2) not null default N'W',
    cValue    nvarchar(60) not null,
    constraint PK_AA_DataAuth primary key (autoid)
);

create unique index UX_AA_DataAuth_Key on AA_DataAuth (cUser_Id, cAuthKind, cAuthType, cValue);

insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'warehouse', N'仓库', N'cWhCode', 0);
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'inventory', N'存货', N'iId', 0);
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'department', N'部门', N'cDepCode', 0);
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'rd_style', N'收发类别', N'cRdCode', 0);
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'vendor', N'供应商', N'iId', 0);
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'customer', N'客户', N'iId', 0);
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'person', N'业务员', N'cPersonCode', 0);
