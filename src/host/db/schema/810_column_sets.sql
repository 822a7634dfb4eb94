-- Column sets: list templates by key and user. The rows with cUser_Id = ''
-- are the account's default set of a key, and a user's own rows, once saved,
-- replace the default for him. Each item is one list column in position
-- iColPos: cFld its field name, cExpression the select expression (the
-- field itself when empty), what the grid shows, whether it is summed,
-- and its place in the order list (iOrderPos, none when NULL).

create table AA_ColumnSet (
    cKey      nvarchar(100) not null,
    cUser_Id  nvarchar(20) not null default N'',
    cName     nvarchar(100) null,
    dModified datetime null default getdate(),
    constraint PK_AA_ColumnSet primary key (cKey, cUser_Id)
);

create table AA_ColumnSetItem (
    cKey        nvarchar(100) not null,
    cUser_Id    nvarchar(20) not null default N'',
    cFld        nvarchar(100) not null,
    iColPos     int not null,
    cExpression nvarchar(1000) null,
    cCaption    nvarchar(100) null,
    iWidth      int null,
    bVisible    bit not null default 1,
    bNeedSum    bit not null default 0,
    cFormat     nvarchar(60) null,
    iOrderPos   int null,
    bOrderDesc  bit not null default 0,
    constraint PK_AA_ColumnSetItem primary key (cKey, cUser_Id, cFld)
);
