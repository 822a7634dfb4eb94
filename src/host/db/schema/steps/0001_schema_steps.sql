-- The account's schema version: one row for every numbered step the account
-- has taken, the base scripts (src/host/schema, src/host/account/sql) being
-- version 0. Its version is max(iVersion); an account without this table was
-- made before versions were recorded and stands at 0.

create table WS_SchemaStep (
    iVersion int not null,
    cName    nvarchar(100) not null,
    dApplied datetime null default getdate(),
    constraint PK_WS_SchemaStep primary key (iVersion)
);
