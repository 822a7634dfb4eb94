-- A sales out-voucher line names the dispatch-note line it ships (null: a
-- line of no dispatch note), so that saving and deleting the voucher count
-- its quantity as shipped on that line and take it back.
alter table rdrecords32 add iDLsID int null;

create index IX_rdrecords32_DLsID on rdrecords32 (iDLsID);
