-- The serial-number archive: for every serial of a finished product, the
-- components that went into it and, per component, their serials or
-- batches.
--
-- ST_SNArchives_Products holds one head per product serial (ifatherid 0,
-- iusequantity 1, binvsn 1) and one line per component under it (ifatherid
-- the head's autoid, iusequantity the quantity in one product, binvsn 1 a
-- serial-managed component, binvbatch 1 a batch-managed one; a batch line
-- may take part of a unit, so the quantity is not whole). autoid2 is
-- the GUID text a row gets when it is made and keeps for its life: rows
-- that are saved together name each other by it until the database has
-- given them their autoid.
create table ST_SNArchives_Products (
    autoid        int identity(1,1) not null,
    cinvcode      nvarchar(60) null,
    iusequantity  decimal(38,6) null,
    ifatherid     int null,
    cfree1         nvarchar(20) null,
    cfree2         nvarchar(20) null,
    cfree3         nvarchar(20) null,
    cfree4         nvarchar(20) null,
    cfree5         nvarchar(20) null,
    cfree6         nvarchar(20) null,
    cfree7         nvarchar(20) null,
    cfree8         nvarchar(20) null,
    cfree9         nvarchar(20) null,
    cfree10        nvarchar(20) null,
    autoid2       nvarchar(40) null,
    binvbatch     tinyint null,
    binvsn        tinyint null,
    ufts_ts       timestamp,
    constraint PK_ST_SNArchives_Products primary key (autoid)
);

create index IX_ST_SNArchives_Products_Father on ST_SNArchives_Products (ifatherid);
create index IX_ST_SNArchives_Products_Key2 on ST_SNArchives_Products (autoid2);

-- One row per serial or batch: iChildID the Products row (head or line)
-- whose serial or batch it is, iFatherID the head. A product's own serial is
-- the row whose iChildID is its iFatherID. iqty 1 for a serial, the batch's
-- quantity for a batch.
create table ST_SNArchives_SNDetails (
    autoid        int identity(1,1) not null,
    iFatherSNID   int null default 0,
    iChildID      int null,
    iFatherID     int null,
    cInvCode      nvarchar(60) null,
    cfree1         nvarchar(20) null,
    cfree2         nvarchar(20) null,
    cfree3         nvarchar(20) null,
    cfree4         nvarchar(20) null,
    cfree5         nvarchar(20) null,
    cfree6         nvarchar(20) null,
    cfree7         nvarchar(20) null,
    cfree8         nvarchar(20) null,
    cfree9         nvarchar(20) null,
    cfree10        nvarchar(20) null,
    cSNDefine1     nvarchar(60) null,
    cSNDefine2     nvarchar(60) null,
    cSNDefine3     nvarchar(60) null,
    cSNDefine4     nvarchar(60) null,
    cSNDefine5     nvarchar(60) null,
    cSNDefine6     nvarchar(60) null,
    cSNDefine7     nvarchar(60) null,
    cSNDefine8     nvarchar(60) null,
    cSNDefine9     nvarchar(60) null,
    cSNDefine10    nvarchar(60) null,
    cInvSN        nvarchar(90) null,
    cbatch        nvarchar(60) null,
    iqty          decimal(38,6) null,
    constraint PK_ST_SNArchives_SNDetails primary key (autoid)
);

create index IX_ST_SNArchives_SNDetails_Child on ST_SNArchives_SNDetails (iChildID);
create index IX_ST_SNArchives_SNDetails_Father on ST_SNArchives_SNDetails (iFatherID);
create index IX_ST_SNArchives_SNDetails_Serial on ST_SNArchives_SNDetails (cInvCode, cInvSN);

-- The archive's one guard row: a save locks it first, so that two saves
-- never check the archive at once (the second waits for the first's commit,
-- then checks what the first wrote).
create table ST_SNArchives_Guard (
    iKey          int not null,
    constraint PK_ST_SNArchives_Guard primary key (iKey)
);
insert into ST_SNArchives_Guard (iKey) values (1);

-- Heads with their own serial (snautoid the serial row's autoid); ufts the
-- head's row version read as money, carried and never written back.
create view v_ST_SNArchives_Products_sn as
select p.autoid, p.autoid2, p.cinvcode, i.cInvName as cinvname, s.cInvSN as cinvsn, s.cbatch,
       isnull(p.ifatherid, 0) as ifatherid, p.iusequantity,
       p.cfree1, p.cfree2, p.cfree3, p.cfree4, p.cfree5, p.cfree6, p.cfree7, p.cfree8, p.cfree9, p.cfree10,
       s.cSNDefine1 as csndefine1, s.cSNDefine2 as csndefine2, s.cSNDefine3 as csndefine3, s.cSNDefine4 as csndefine4, s.cSNDefine5 as csndefine5, s.cSNDefine6 as csndefine6, s.cSNDefine7 as csndefine7, s.cSNDefine8 as csndefine8, s.cSNDefine9 as csndefine9, s.cSNDefine10 as csndefine10,
       s.autoid as snautoid, p.binvbatch, p.binvsn, convert(money, p.ufts_ts) as ufts
  from ST_SNArchives_Products p
  left join ST_SNArchives_SNDetails s on s.iChildID = p.autoid and s.iFatherID = p.autoid
  left join Inventory i on i.cInvCode = p.cinvcode
 where isnull(p.ifatherid, 0) = 0;

-- Heads and component lines, each with the serial of its head.
create view v_st_snarchives_products_sn_crm as
select p.autoid, p.autoid2, p.cinvcode, i.cInvName as cinvname, s.cInvSN as cinvsn,
       isnull(p.ifatherid, 0) as ifatherid, p.iusequantity,
       p.cfree1, p.cfree2, p.cfree3, p.cfree4, p.cfree5, p.cfree6, p.cfree7, p.cfree8, p.cfree9, p.cfree10,
       p.binvbatch, p.binvsn
  from ST_SNArchives_Products p
  left join ST_SNArchives_SNDetails s
    on s.iChildID = case when isnull(p.ifatherid, 0) = 0 then p.autoid else p.ifatherid end
   and s.iFatherID = s.iChildID
  left join Inventory i on i.cInvCode = p.cinvcode;

-- Heads and component lines with the item's name.
create view v_ST_SNArchives_Products as
select p.autoid, p.autoid2, isnull(p.ifatherid, 0) as ifatherid, p.cinvcode, i.cInvName as cinvname,
       p.iusequantity,
       p.cfree1, p.cfree2, p.cfree3, p.cfree4, p.cfree5, p.cfree6, p.cfree7, p.cfree8, p.cfree9, p.cfree10,
       p.binvbatch, p.binvsn, convert(money, p.ufts_ts) as ufts
  from ST_SNArchives_Products p
  left join Inventory i on i.cInvCode = p.cinvcode;

-- Serials and batches under their lower-case names.
create view v_ST_SNArchives_SNDetails as
select autoid, iChildID as ichildid, iFatherID as ifatherid, cInvCode as cinvcode, cInvSN as cinvsn, cbatch, iqty,
       cfree1, cfree2, cfree3, cfree4, cfree5, cfree6, cfree7, cfree8, cfree9, cfree10,
       cSNDefine1 as csndefine1, cSNDefine2 as csndefine2, cSNDefine3 as csndefine3, cSNDefine4 as csndefine4, cSNDefine5 as csndefine5, cSNDefine6 as csndefine6, cSNDefine7 as csndefine7, cSNDefine8 as csndefine8, cSNDefine9 as csndefine9, cSNDefine10 as csndefine10
  from ST_SNArchives_SNDetails;

-- The archive grids' cards: SN07 products, SN08 components, SN09 serials
-- and batches, each with a display and a print template;
-- vouchertemplates_base lists the templates as the archive reads them.
insert into vouchers (cardnumber, cardname, def_id) values (N'SN07', N'序列号档案产品', 71);
insert into vouchers (cardnumber, cardname, def_id) values (N'SN08', N'序列号档案子件', 81);
insert into vouchers (cardnumber, cardname, def_id) values (N'SN09', N'序列号档案序列号', 91);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (71, N'SN07', N'序列号档案产品显示模版', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (72, N'SN07', N'序列号档案产品打印模版', 1);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (81, N'SN08', N'序列号档案子件显示模版', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (82, N'SN08', N'序列号档案子件打印模版', 1);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (91, N'SN09', N'序列号档案序列号显示模版', 0);
insert into vouchertemplates (vt_id, vt_cardnumber, vt_name, vt_templatemode) values (92, N'SN09', N'序列号档案序列号打印模版', 1);

create view vouchertemplates_base as
select vt_id, vt_cardnumber as VT_CardNumber, vt_name, vt_templatemode from vouchertemplates;
