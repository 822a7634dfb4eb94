-- Units of measure and unit groups of the account.
-- A unit group is single (igrouptype 0), fixed-rate (1) or floating-rate (2).
-- Inventory.igrouptype repeats the kind of the item's group: both are read,
-- so whoever writes items keeps the two equal.

create table ComputationGroup (
    cGroupCode nvarchar(35) not null,
    cGroupName nvarchar(255) null,
    igrouptype smallint not null default 0,
    constraint PK_ComputationGroup primary key (cGroupCode)
);

-- iChangRate: main-unit quantity per unit (1 for the main unit).
create table ComputationUnit (
    cComUnitCode nvarchar(35) not null,
    cComUnitName nvarchar(60) not null,
    cGroupCode   nvarchar(35) not null,
    bMainUnit    bit not null default 0,
    iChangRate   decimal(28,6) null,
    iNumber      smallint null,
    constraint PK_ComputationUnit primary key (cComUnitCode)
);

create index IX_ComputationUnit_Group on ComputationUnit (cGroupCode);
