-- a table, rows, and a query whose result tsqlrun prints
create table Inventory (cInvCode nvarchar(60), cInvName nvarchar(255), qty decimal(28,6))
insert into Inventory values ('B001', N'Bolt', null), ('A001', N'螺丝', 1.5)
select cInvCode as code, cInvName as name, qty from Inventory order by cInvCode
