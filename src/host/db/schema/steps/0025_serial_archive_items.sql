-- The serial archive's query finds a serial by any part of it.
update FilterItems set cKind = N'pattern' where cFilterID = N'5B0C1E77-6A2D-4C1B-9E1F-3D27A4C0B701' and cKey = N'cinvsn';

-- What a user-defined item takes: its kind (ctype "3" a whole number, "4" a
-- number with places, else text), its length (ilength, in the bytes of the
-- Chinese code page; bfixedlength: exactly that many), and where the values
-- offered for it come from (ndatasource 0 typed only, 1 the item's own list
-- in UserDefine, 2 a column of another table named by sdatarule as
-- "table,column"). barchive: only the values offered are taken.
alter table UserDef add ctype nvarchar(2) null;
alter table UserDef add ilength int null;
alter table UserDef add bfixedlength bit null default 0;
alter table UserDef add ndatasource smallint null default 0;
alter table UserDef add sdatarule nvarchar(200) null;
