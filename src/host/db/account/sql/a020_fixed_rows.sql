-- Rows every account has from its creation.

-- Sale types are a kind of data right too.
insert into AA_DataAuthKind (cAuthKind, cCaption, cKeyColumn, bControl) values (N'saletype', N'销售类型', N'cSTCode', 0);
