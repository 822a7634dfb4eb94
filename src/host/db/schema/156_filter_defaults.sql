-- The general filter's defaults per user: for each item of a filter, the
-- value the user's filter dialog starts from (cValue, as the item's value
-- text: "from,to" for a date range, "a,b" for picked values) and whether the
-- item shows in that dialog. A user without rows gets the filter's items
-- empty and shown.

create table FilterUserDefaults (
    cFilterID nvarchar(40) not null,
    cUser_Id  nvarchar(20) not null,
    cKey      nvarchar(100) not null,
    cValue    nvarchar(255) null,
    bShow     bit not null default 1,
    constraint PK_FilterUserDefaults primary key (cFilterID, cUser_Id, cKey)
);
