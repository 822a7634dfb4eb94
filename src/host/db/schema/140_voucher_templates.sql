-- Voucher cards and their templates. The account always has the display
-- templates of the material-out card (0412), the transfer card (0304) and the
-- issue workbench's filter-header cards (ST10 to ST15), each the default of
-- its card. The material-out and transfer cards have a second display
-- template, so that a clerk has a choice in the grouping-rule dialog.

-- def_id: the card's default template.
create table vouchers (
    cardnumber nvarchar(20) not null,
    cardname   nvarchar(60) null,
    def_id     int null,
    constraint PK_vouchers primary key (cardnumber)
);

-- vt_templatemode 0 display, 1 print.
create table vouchertemplates (
    vt_id           int not null,
    vt_cardnumber   nvarchar(20) not null,
    vt_name         nvarchar(60) null,
    vt_templatemode smallint not null default 0,
    constraint PK_vouchertemplates primary key (vt_id)
);

create index IX_vouchertemplates_Card on vouchertemplates (vt_cardnumber);

insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (1, N'0412', N'材料出库单显示模版', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (2, N'0304', N'调拨单显示模版', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (3, N'0412', N'材料出库单显示模版(批次)', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (4, N'0304', N'调拨单显示模版(货位)', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (11, N'ST10', N'生产订单发料过滤', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (12, N'ST11', N'生产订单补退料过滤', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (13, N'ST12', N'生产订单按套发料过滤', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (14, N'ST13', N'委外订单发料过滤', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (15, N'ST14', N'委外订单补退料过滤', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (16, N'ST15', N'委外订单按套发料过滤', 0);

insert into vouchers (cardnumber, cardname, def_id) values (N'0412', N'材料出库单', 1);
insert into vouchers (cardnumber, cardname, def_id) values (N'0304', N'调拨单', 2);
insert into vouchers (cardnumber, cardname, def_id) values (N'ST10', N'生产订单发料过滤', 11);
insert into vouchers (cardnumber, cardname, def_id) values (N'ST11', N'生产订单补退料过滤', 12);
insert into vouchers (cardnumber, cardname, def_id) values (N'ST12', N'生产订单按套发料过滤', 13);
insert into vouchers (cardnumber, cardname, def_id) values (N'ST13', N'委外订单发料过滤', 14);
insert into vouchers (cardnumber, cardname, def_id) values (N'ST14', N'委外订单补退料过滤', 15);
insert into vouchers (cardnumber, cardname, def_id) values (N'ST15', N'委外订单按套发料过滤', 16);
