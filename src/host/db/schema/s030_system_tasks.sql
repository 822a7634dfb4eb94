-- System database (KoSystem): task registration. A task is a right being
-- used: the login registers it when a function starts (after checking the
-- right and, for an exclusive task, that nobody else runs it in the
-- account) and removes the row when the function ends. dBegin is UTC, as
-- the times of the login sessions.

create table Ua_Task (
    autoid     int identity(1,1) not null,
    cAcc_Id    nvarchar(3) not null,
    cUser_Id   nvarchar(20) not null,
    cAuth_Id   nvarchar(50) not null,
    cStation   nvarchar(100) null,
    iSessionId int null,
    dBegin     datetime null default getutcdate(),
    constraint PK_Ua_Task primary key (autoid)
);

create index IX_Ua_Task_Auth on Ua_Task (cAcc_Id, cAuth_Id);

create index IX_Ua_Task_User on Ua_Task (cAcc_Id, cUser_Id);
