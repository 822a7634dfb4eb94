-- The filter of the current-stock report: the report's caller fills it
-- (item, demand type, demand code and line) and hands it on.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B301', N'现存量查询', N'ST');

insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B301', 1, N'I.cInvCode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B301', 2, N'CS.iSoType', N'需求跟踪方式', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B301', 3, N'CS.cSoCode', N'需求跟踪号', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B301', 4, N'CS.iSoSeq', N'需求跟踪行号', N'text', null);
