-- Where the account's item serials stand, as the serial archive reads it.
--
-- st_sndetail_proin: the serials a product-in line (rdrecords10) took in,
-- one row per serial. st_sndetail_maout: the serials a material-out line
-- (rdrecords11) issued, a return line (negative quantity) included, one row
-- per serial. iVouchsID is the line's AutoID.
create table st_sndetail_proin (
    autoid     int identity(1,1) not null,
    iVouchsID  int not null,
    cinvcode   nvarchar(60) not null,
    cinvsn     nvarchar(90) not null,
    cwhcode    nvarchar(10) null,
    constraint PK_st_sndetail_proin primary key (autoid)
);

create index IX_st_sndetail_proin_Serial on st_sndetail_proin (cinvcode, cinvsn);
create index IX_st_sndetail_proin_Line on st_sndetail_proin (iVouchsID);

create table st_sndetail_maout (
    autoid     int identity(1,1) not null,
    iVouchsID  int not null,
    cinvcode   nvarchar(60) not null,
    cinvsn     nvarchar(90) not null,
    cwhcode    nvarchar(10) null,
    constraint PK_st_sndetail_maout primary key (autoid)
);

create index IX_st_sndetail_maout_Serial on st_sndetail_maout (cinvcode, cinvsn);
create index IX_st_sndetail_maout_Line on st_sndetail_maout (iVouchsID);

-- The state of each serial of a serial-managed item: its warehouse, batch
-- and free items, and whether it is in stock (isnstate 1) or gone out (2).
-- dlastdate is the day of the last record that moved it.
create table ST_SNState (
    autoid     int identity(1,1) not null,
    cinvcode   nvarchar(60) not null,
    cinvsn     nvarchar(90) not null,
    cwhcode    nvarchar(10) null,
    cbatch     nvarchar(60) null,
    cfree1     nvarchar(20) null,
    cfree2     nvarchar(20) null,
    cfree3     nvarchar(20) null,
    cfree4     nvarchar(20) null,
    cfree5     nvarchar(20) null,
    cfree6     nvarchar(20) null,
    cfree7     nvarchar(20) null,
    cfree8     nvarchar(20) null,
    cfree9     nvarchar(20) null,
    cfree10    nvarchar(20) null,
    isnstate   smallint not null default 1,
    dlastdate  datetime null,
    constraint PK_ST_SNState primary key (autoid)
);

create unique index UX_ST_SNState_Serial on ST_SNState (cinvcode, cinvsn);

-- Every column but autoid is copied into an archive row that names the
-- serial, under these lower-case names.
create view v_ST_SNState as
select s.autoid, s.cinvcode, i.cInvName as cinvname, s.cinvsn, s.cbatch, s.cwhcode, w.cWhName as cwhname,
       s.cfree1, s.cfree2, s.cfree3, s.cfree4, s.cfree5, s.cfree6, s.cfree7, s.cfree8, s.cfree9, s.cfree10,
       s.isnstate, s.dlastdate
  from ST_SNState s
  left join Inventory i on i.cInvCode = s.cinvcode
  left join Warehouse w on w.cWhCode = s.cwhcode;

-- What the archive's serial and batch references offer: the serials in
-- stock or issued to production (one row each, cinvsn set; isnstate says
-- which) and the batches current stock holds (cinvsn null, the batch's
-- quantity).
create view St_RefSn_CurrentStock as
select s.cinvcode, i.cInvName as cinvname, i.cInvStd as cinvstd, s.cinvsn, s.cbatch, s.cwhcode,
       w.cWhName as cwhname, s.cfree1, s.cfree2, s.cfree3, s.cfree4, s.cfree5, s.cfree6, s.cfree7, s.cfree8,
       s.cfree9, s.cfree10, convert(decimal(28,6), 1) as iquantity, s.isnstate
  from ST_SNState s
  left join Inventory i on i.cInvCode = s.cinvcode
  left join Warehouse w on w.cWhCode = s.cwhcode
 where s.isnstate = 1
    or exists (select 1 from st_sndetail_maout m where m.cinvcode = s.cinvcode and m.cinvsn = s.cinvsn)
union all
select c.cInvCode as cinvcode, i.cInvName as cinvname, i.cInvStd as cinvstd, null as cinvsn, c.cBatch as cbatch,
       c.cWhCode as cwhcode, w.cWhName as cwhname, c.cFree1 as cfree1, c.cFree2 as cfree2, c.cFree3 as cfree3,
       c.cFree4 as cfree4, c.cFree5 as cfree5, c.cFree6 as cfree6, c.cFree7 as cfree7, c.cFree8 as cfree8,
       c.cFree9 as cfree9, c.cFree10 as cfree10, c.iQuantity as iquantity, 1 as isnstate
  from CurrentStock c
  left join Inventory i on i.cInvCode = c.cInvCode
  left join Warehouse w on w.cWhCode = c.cWhCode
 where c.cBatch <> N'' and c.iQuantity > 0;

-- The serial archive's query: by item and serial.
insert into FilterDefs (cFilterID, cFilterName, cSubSysID) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B701', N'KoSTSNArchFilter', N'ST');
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B701', 1, N'cinvcode', N'存货编码', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B701', 2, N'cinvname', N'存货名称', N'text', null);
insert into FilterItems (cFilterID, iOrder, cKey, cCaption, cKind, cValues) values (N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B701', 3, N'cinvsn', N'序列号', N'text', null);
