-- The version of the translator that wrote the account's views (one row):
-- the account upgrade writes them again from their T-SQL when it is not the
-- program's own (src/platform/tsql/translator_version.h). An account without
-- a row was written before the version was recorded.

create table WS_TranslatorVersion (
    iVersion int not null,
    dWritten datetime null default getdate()
);
