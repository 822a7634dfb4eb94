-- Out-cost pricing of voucher lines: the automatic price switches of
-- material-out and transfer vouchers, the price style and the valuation
-- style. Each row is added only when the account has no option of that name.

insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault)
select N'ST', 421, N'bAutoPriceMatout', N'材料出库自动带出单价', N'false', N'false'
where not exists (select 1 from accinformation where cSysID = N'ST' and (cName = N'bAutoPriceMatout' or cID = 421));
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault)
select N'ST', 422, N'bAutoPriceTrans', N'调拨单自动带出单价', N'false', N'false'
where not exists (select 1 from accinformation where cSysID = N'ST' and (cName = N'bAutoPriceTrans' or cID = 422));
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault)
select N'ST', 423, N'cOutPrice', N'出库单价来源', N'参考成本', N'手填成本'
where not exists (select 1 from accinformation where cSysID = N'ST' and (cName = N'cOutPrice' or cID = 423));
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault)
select N'ST', 424, N'iValueStyle', N'核算方式', N'1', N'1'
where not exists (select 1 from accinformation where cSysID = N'ST' and (cName = N'iValueStyle' or cID = 424));
