-- A sales out-voucher line names the dispatch-note line it ships (null: a
-- line of no dispatch note), so that saving and deleting the voucher count
-- its quantity as shipped on that line and take it back.
alter table rdrecords32 add iDLsID int null;

create index IX_rdrecords32_DLsID on rdrecords32 (iDLsID);

-- The two scan options let a code (a box code) that was scanned already be
-- scanned again when they are true; their captions say so.
update accinformation set cCaption = N'条码允许重复扫描' where cSysID = N'KC' and cName = N'bkcscanonces';
update accinformation set cCaption = N'箱码允许重复扫描' where cSysID = N'KC' and cName = N'bkcscanboxonces';
