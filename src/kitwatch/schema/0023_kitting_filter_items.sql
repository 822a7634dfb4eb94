-- The kitting outlook's order filters take the rest of their items: the
-- demand the orders track (type, code range, line range, and whether it
-- narrows the orders, the component demand or both), and for sales orders
-- the production plan (state, planned start, line), for production orders
-- the order class. Item codes, demand codes and lines are ranges; captions
-- and choices are the outlook's message keys, shown in the clerk's
-- language; the close states become keys too.

-- The class of a production order line: 1 standard, 2 not standard.
alter table mom_orderdetail add MoClass smallint null default 1;


update FilterItems set cKind = N'range', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.InvCode' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201' and cKey = N'InvCode';
update FilterItems set cValues = N'Vela.Rb.Zr_Kitwatch.Res1120,Vela.Rb.Zr_Kitwatch.Res1130,Vela.Rb.Zr_Kitwatch.Res1140', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.CloseState' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201' and cKey = N'bClose';
update FilterItems set cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.SpreadByBom' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201' and cKey = N'bspreadbybom';
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 4, N'idemandtype', N'Vela.Rb.Zr_Kitwatch.Filter.DemandType', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1200,Vela.Rb.Zr_Kitwatch.Res1210,Vela.Rb.Zr_Kitwatch.Res1220,Vela.Rb.Zr_Kitwatch.Res1300,Vela.Rb.Zr_Kitwatch.Res1310,Vela.Rb.Zr_Kitwatch.Res1320,Vela.Rb.Zr_Kitwatch.Res1330');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 5, N'cdemandcode', N'Vela.Rb.Zr_Kitwatch.Filter.DemandCode', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 6, N'irowno', N'Vela.Rb.Zr_Kitwatch.Filter.DemandLine', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 7, N'idemandabout', N'Vela.Rb.Zr_Kitwatch.Filter.DemandAbout', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1340,Vela.Rb.Zr_Kitwatch.Res1350');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 8, N'zr_rb_product_plan.borderstate', N'Vela.Rb.Zr_Kitwatch.Filter.PlanState', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1160,Vela.Rb.Zr_Kitwatch.Res1170');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 9, N'Ps.dplanstartdate', N'Vela.Rb.Zr_Kitwatch.Filter.PlanStart', N'date', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A201', 10, N'zr_rb_product_plans.clinecode', N'Vela.Rb.Zr_Kitwatch.Filter.PlanLine', N'text', null);

update FilterItems set cKind = N'range', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.InvCode' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202' and cKey = N'InvCode';
update FilterItems set cValues = N'Vela.Rb.Zr_Kitwatch.Res1120,Vela.Rb.Zr_Kitwatch.Res1130,Vela.Rb.Zr_Kitwatch.Res1140', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.CloseState' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202' and cKey = N'bClose';
update FilterItems set cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.SpreadByBom' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202' and cKey = N'bspreadbybom';
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 4, N'idemandtype', N'Vela.Rb.Zr_Kitwatch.Filter.DemandType', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1200,Vela.Rb.Zr_Kitwatch.Res1210,Vela.Rb.Zr_Kitwatch.Res1220,Vela.Rb.Zr_Kitwatch.Res1300,Vela.Rb.Zr_Kitwatch.Res1310,Vela.Rb.Zr_Kitwatch.Res1320,Vela.Rb.Zr_Kitwatch.Res1330');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 5, N'cdemandcode', N'Vela.Rb.Zr_Kitwatch.Filter.DemandCode', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 6, N'irowno', N'Vela.Rb.Zr_Kitwatch.Filter.DemandLine', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 7, N'idemandabout', N'Vela.Rb.Zr_Kitwatch.Filter.DemandAbout', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1340,Vela.Rb.Zr_Kitwatch.Res1350');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A202', 8, N'MoClass', N'Vela.Rb.Zr_Kitwatch.Filter.OrderClass', N'text', N'Vela.Rb.Zr_Kitwatch.Res1180,Vela.Rb.Zr_Kitwatch.Res1185');

update FilterItems set cKind = N'range', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.InvCode' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203' and cKey = N'InvCode';
update FilterItems set cValues = N'Vela.Rb.Zr_Kitwatch.Res1120,Vela.Rb.Zr_Kitwatch.Res1130,Vela.Rb.Zr_Kitwatch.Res1140', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.CloseState' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203' and cKey = N'bClose';
update FilterItems set cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.SpreadByBom' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203' and cKey = N'bspreadbybom';
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 4, N'idemandtype', N'Vela.Rb.Zr_Kitwatch.Filter.DemandType', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1200,Vela.Rb.Zr_Kitwatch.Res1210,Vela.Rb.Zr_Kitwatch.Res1220,Vela.Rb.Zr_Kitwatch.Res1300,Vela.Rb.Zr_Kitwatch.Res1310,Vela.Rb.Zr_Kitwatch.Res1320,Vela.Rb.Zr_Kitwatch.Res1330');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 5, N'cdemandcode', N'Vela.Rb.Zr_Kitwatch.Filter.DemandCode', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 6, N'irowno', N'Vela.Rb.Zr_Kitwatch.Filter.DemandLine', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A203', 7, N'idemandabout', N'Vela.Rb.Zr_Kitwatch.Filter.DemandAbout', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1340,Vela.Rb.Zr_Kitwatch.Res1350');

update FilterItems set cKind = N'range', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.InvCode' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204' and cKey = N'InvCode';
update FilterItems set cValues = N'Vela.Rb.Zr_Kitwatch.Res1120,Vela.Rb.Zr_Kitwatch.Res1130,Vela.Rb.Zr_Kitwatch.Res1140', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.CloseState' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204' and cKey = N'bClose';
update FilterItems set cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.SpreadByBom' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204' and cKey = N'bspreadbybom';
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 4, N'idemandtype', N'Vela.Rb.Zr_Kitwatch.Filter.DemandType', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1200,Vela.Rb.Zr_Kitwatch.Res1210,Vela.Rb.Zr_Kitwatch.Res1220,Vela.Rb.Zr_Kitwatch.Res1300,Vela.Rb.Zr_Kitwatch.Res1310,Vela.Rb.Zr_Kitwatch.Res1320,Vela.Rb.Zr_Kitwatch.Res1330');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 5, N'cdemandcode', N'Vela.Rb.Zr_Kitwatch.Filter.DemandCode', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 6, N'irowno', N'Vela.Rb.Zr_Kitwatch.Filter.DemandLine', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A204', 7, N'idemandabout', N'Vela.Rb.Zr_Kitwatch.Filter.DemandAbout', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1340,Vela.Rb.Zr_Kitwatch.Res1350');

update FilterItems set cKind = N'range', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.InvCode' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205' and cKey = N'InvCode';
update FilterItems set cValues = N'Vela.Rb.Zr_Kitwatch.Res1120,Vela.Rb.Zr_Kitwatch.Res1130,Vela.Rb.Zr_Kitwatch.Res1140', cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.CloseState' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205' and cKey = N'bClose';
update FilterItems set cCaption = N'Vela.Rb.Zr_Kitwatch.Filter.SpreadByBom' where cFilterID = N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205' and cKey = N'bspreadbybom';
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 4, N'idemandtype', N'Vela.Rb.Zr_Kitwatch.Filter.DemandType', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1200,Vela.Rb.Zr_Kitwatch.Res1210,Vela.Rb.Zr_Kitwatch.Res1220,Vela.Rb.Zr_Kitwatch.Res1300,Vela.Rb.Zr_Kitwatch.Res1310,Vela.Rb.Zr_Kitwatch.Res1320,Vela.Rb.Zr_Kitwatch.Res1330');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 5, N'cdemandcode', N'Vela.Rb.Zr_Kitwatch.Filter.DemandCode', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 6, N'irowno', N'Vela.Rb.Zr_Kitwatch.Filter.DemandLine', N'range', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A205', 7, N'idemandabout', N'Vela.Rb.Zr_Kitwatch.Filter.DemandAbout', N'text', N'Vela.Rb.Zr_Kitwatch.Res1140,Vela.Rb.Zr_Kitwatch.Res1340,Vela.Rb.Zr_Kitwatch.Res1350');

-- The production material report's filter: the report engine's refresh
-- hands it to the report, which fills the date and the parts from the
-- outlook.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A211', N'生产未领明细表', N'SA');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A211', 1, N'dpodate', N'需求日期', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'7C3E51A0-4B2D-4E88-9A61-0F2B35C0A211', 2, N'partid', N'材料', N'text', null);
