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
