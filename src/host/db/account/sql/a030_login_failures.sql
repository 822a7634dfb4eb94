-- System database (KoSystem): failed logins by user and account.
--
-- Every refused password (or unknown user: the id as it was typed) counts
-- here, and each further failure makes the next refusal wait a little
-- longer; a successful login, or a quiet spell, starts the count afresh.
-- dLastFailure is UTC, taken by the database.

create table KoSystem..Ua_LoginFailure (
    cAcc_Id      nvarchar(3) not null,
    cUser_Id     nvarchar(100) not null,
    iFailures    int not null default 0,
    dLastFailure datetime null default getutcdate(),
    constraint PK_Ua_LoginFailure primary key (cAcc_Id, cUser_Id)
);
