-- The header fields of the issue workbench's filter-header templates (cards
-- ST10 to ST15), one row per field in display order. The voucher-format
-- service hands them to the voucher-head panel. cFieldName is the column of
-- the header row (the template query's column, date pairs ending in S/E);
-- bDate marks a date field, bRef a field with a reference picker.

create table voucheritems (
    vt_id      int not null,
    iOrder     int not null,
    cFieldName nvarchar(60) not null,
    cCaption   nvarchar(60) not null,
    bDate      bit not null default 0,
    bRef       bit not null default 0,
    constraint PK_voucheritems primary key (vt_id, iOrder)
);

create unique index UX_voucheritems_Field on voucheritems (vt_id, cFieldName);

insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 1, N'mocode', N'生产订单号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 2, N'invcode', N'母件编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 3, N'invname', N'母件名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 4, N'invstd', N'规格型号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 5, N'unitid', N'计量单位编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 6, N'unitcode', N'计量单位', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 7, N'free1', N'颜色', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 8, N'free2', N'插头规格', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 9, N'mdept', N'生产部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 10, N'DeptName', N'生产部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 11, N'StartdateS', N'开工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 12, N'StartdateE', N'开工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 13, N'DueDateS', N'完工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 14, N'DueDateE', N'完工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 15, N'm_invcode', N'子件编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 16, N'm_invname', N'子件名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 17, N'm_dept', N'领料部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 18, N'm_deptname', N'领料部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 19, N'm_whcode', N'仓库编码', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 20, N'qty_xy', N'领用数量', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (11, 21, N'qty_xyjs', N'领用件数', 0, 0);

insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 1, N'mocode', N'生产订单号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 2, N'invcode', N'母件编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 3, N'invname', N'母件名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 4, N'invstd', N'规格型号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 5, N'unitid', N'计量单位编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 6, N'unitcode', N'计量单位', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 7, N'free1', N'颜色', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 8, N'free2', N'插头规格', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 9, N'mdept', N'生产部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 10, N'DeptName', N'生产部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 11, N'StartdateS', N'开工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 12, N'StartdateE', N'开工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 13, N'DueDateS', N'完工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 14, N'DueDateE', N'完工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 15, N'm_invcode', N'子件编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 16, N'm_invname', N'子件名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 17, N'm_dept', N'领料部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 18, N'm_deptname', N'领料部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 19, N'm_whcode', N'仓库编码', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 20, N'qty_xy', N'领用数量', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (12, 21, N'qty_xyjs', N'领用件数', 0, 0);

insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 1, N'mocode', N'生产订单号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 2, N'invcode', N'母件编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 3, N'invname', N'母件名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 4, N'invstd', N'规格型号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 5, N'unitid', N'计量单位编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 6, N'unitcode', N'计量单位', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 7, N'free1', N'颜色', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 8, N'free2', N'插头规格', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 9, N'mdept', N'生产部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 10, N'DeptName', N'生产部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 11, N'StartdateS', N'开工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 12, N'StartdateE', N'开工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 13, N'DueDateS', N'完工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 14, N'DueDateE', N'完工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 15, N'm_invcode', N'子件编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 16, N'm_invname', N'子件名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 17, N'm_dept', N'领料部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 18, N'm_deptname', N'领料部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 19, N'm_whcode', N'仓库编码', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 20, N'iqty', N'领用套数', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 21, N'qty_xy', N'领用数量', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (13, 22, N'qty_xyjs', N'领用件数', 0, 0);

insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 1, N'ccode', N'委外订单号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 2, N'cinvcode', N'存货编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 3, N'cinvname', N'存货名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 4, N'cinvstd', N'规格型号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 5, N'ccomunitcode', N'主计量单位编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 6, N'cinvm_unit', N'主计量单位', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 7, N'cfree1', N'颜色', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 8, N'cfree2', N'插头规格', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 9, N'cdepcode', N'部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 10, N'cdepname', N'部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 11, N'ddates', N'订单日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 12, N'ddatee', N'订单日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 13, N'dstartdates', N'开工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 14, N'dstartdatee', N'开工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 15, N'darrivedates', N'到货日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 16, N'darrivedatee', N'到货日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 17, N'm_cinvcode', N'材料编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 18, N'm_cinvname', N'材料名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 19, N'm_cwhcode', N'仓库编码', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 20, N'qty_xy', N'领用数量', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (14, 21, N'qty_xyjs', N'领用件数', 0, 0);

insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 1, N'ccode', N'委外订单号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 2, N'cinvcode', N'存货编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 3, N'cinvname', N'存货名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 4, N'cinvstd', N'规格型号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 5, N'ccomunitcode', N'主计量单位编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 6, N'cinvm_unit', N'主计量单位', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 7, N'cfree1', N'颜色', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 8, N'cfree2', N'插头规格', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 9, N'cdepcode', N'部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 10, N'cdepname', N'部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 11, N'ddates', N'订单日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 12, N'ddatee', N'订单日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 13, N'dstartdates', N'开工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 14, N'dstartdatee', N'开工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 15, N'darrivedates', N'到货日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 16, N'darrivedatee', N'到货日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 17, N'm_cinvcode', N'材料编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 18, N'm_cinvname', N'材料名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 19, N'm_cwhcode', N'仓库编码', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 20, N'qty_xy', N'领用数量', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (15, 21, N'qty_xyjs', N'领用件数', 0, 0);

insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 1, N'ccode', N'委外订单号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 2, N'cinvcode', N'存货编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 3, N'cinvname', N'存货名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 4, N'cinvstd', N'规格型号', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 5, N'ccomunitcode', N'主计量单位编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 6, N'cinvm_unit', N'主计量单位', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 7, N'cfree1', N'颜色', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 8, N'cfree2', N'插头规格', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 9, N'cdepcode', N'部门编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 10, N'cdepname', N'部门', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 11, N'ddates', N'订单日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 12, N'ddatee', N'订单日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 13, N'dstartdates', N'开工日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 14, N'dstartdatee', N'开工日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 15, N'darrivedates', N'到货日期从', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 16, N'darrivedatee', N'到货日期到', 1, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 17, N'm_cinvcode', N'材料编码', 0, 1);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 18, N'm_cinvname', N'材料名称', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 19, N'm_cwhcode', N'仓库编码', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 20, N'iqty', N'领用套数', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 21, N'qty_xy', N'领用数量', 0, 0);
insert into voucheritems (vt_id, iOrder, cFieldName, cCaption, bDate, bRef) values (16, 22, N'qty_xyjs', N'领用件数', 0, 0);
