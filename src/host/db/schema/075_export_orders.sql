-- Export-order heads: the order of an export-order line (ex_orderdetail.id),
-- whose line id is the demand id of stock kept for a type-3 demand.
-- cCloser empty = open.

create table ex_order (
    id       int identity(1,1) not null,
    cCode    nvarchar(30) null,
    dDate    datetime null,
    cCusCode nvarchar(20) null,
    cCloser  nvarchar(20) null,
    constraint PK_ex_order primary key (id)
);

create index IX_ex_order_Code on ex_order (cCode);
