-- Deciding on the workflow's vouchers (approve, disapprove, return, undo an
-- audit, verify automatically and take it back) is a right of its own in the
-- catalogue, beside the workflow window's: a clerk who may open the window
-- and submit does not thereby approve. The system database is shared by the
-- accounts, so the row is added once.
insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive)
select N'SA990102', N'工作流审批', N'SA', N'SA', 1, 1, 0
where not exists (select 1 from KoSystem..ua_auth where cAuth_Id = N'SA990102');
