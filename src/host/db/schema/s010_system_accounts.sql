-- System database (KoSystem): accounts and users.
-- This and the other s*.sql scripts run against the system database, which
-- every account connection reaches as KoSystem..<table>, not against an
-- account database.
-- cDbName names the account's database.

create table Ua_Account (
    cAcc_Id   nvarchar(3) not null,
    cAcc_Name nvarchar(60) not null,
    cUnitName nvarchar(255) null,
    cDbName   nvarchar(128) not null,
    dCreate   datetime null default getdate(),
    bDisabled bit not null default 0,
    constraint PK_Ua_Account primary key (cAcc_Id)
);

-- cPassword holds a hash, never the password. bAdmin: holds every right.
create table Ua_User (
    cUser_Id   nvarchar(20) not null,
    cUser_Name nvarchar(40) not null,
    cPassword  nvarchar(128) null,
    cLanguage  nvarchar(10) null default N'zh-CN',
    bAdmin     bit not null default 0,
    bDisabled  bit not null default 0,
    dCreate    datetime null default getdate(),
    constraint PK_Ua_User primary key (cUser_Id)
);

-- Users who may log into an account.
create table Ua_AccountUser (
    cAcc_Id  nvarchar(3) not null,
    cUser_Id nvarchar(20) not null,
    constraint PK_Ua_AccountUser primary key (cAcc_Id, cUser_Id)
);
