-- Account options. An option is found by system and id (cid = 19), by system
-- and name (cName) or, for one option, by caption. cID holds numbers: it is
-- compared with unquoted numbers. Readers take cDefault when cValue is empty,
-- and several callers fail when a row is missing, so every option the
-- components read has a row here, with its default as the value.

create table accinformation (
    cSysID   nvarchar(10) not null,
    cID      int not null,
    cName    nvarchar(60) not null,
    cCaption nvarchar(100) null,
    cValue   nvarchar(255) null,
    cDefault nvarchar(255) null,
    constraint PK_accinformation primary key (cSysID, cID)
);

create unique index UX_accinformation_Name on accinformation (cSysID, cName);

insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'AA', 19, N'iStrsQuanDecDgt', N'存货数量小数位数', N'2', N'2');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'AA', 42, N'iNumDecDgt', N'件数小数位数', N'2', N'2');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'AA', 43, N'iExchRateDecDgt', N'换算率小数位数', N'2', N'2');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 289, N'bAllowZeroOut', N'允许零出库', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 290, N'bCheckWhInv', N'检查仓库存货关系', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 301, N'bBatchMaterialOut', N'材料出库按领料批量', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 302, N'bCutMaterialOut', N'材料出库尾数进位', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 303, N'bBatchTransVouch', N'调拨按领料批量', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 304, N'bCutTransVouch', N'调拨尾数进位', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 305, N'bComplementMustApply', N'补料必须有补料申请', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 306, N'IsRedComplement', N'红字补料', N'n', N'n');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 307, N'FloatRateRule', N'浮动换算率按件数折算换算率', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 308, N'CheckTransOut', N'调拨不检查入库仓库权限', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 310, N'bSpreadBomByNewFun', N'按新方式展开物料清单', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 311, N'bPEResverUnCheckNum', N'锁定预留不检查件数', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 312, N'dSTFirstDate', N'库存启用日期', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 313, N'bUnCheckBoxbarForRedvouch', N'红字单据不检查箱码', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 314, N'bCheckAnalysisBarcodeScan', N'检查未登记条码', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 320, N'bOtherInCheck', N'齐套其他入库需审核', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 321, N'bPurchaseInCheck', N'齐套采购入库需审核', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 322, N'bSaleOutCheck', N'齐套销售出库需审核', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 323, N'bProductInCheck', N'齐套产成品入库需审核', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 324, N'bMaterialOutCheck', N'齐套材料出库需审核', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 325, N'bTopLowByWh', N'按仓库计算上下限', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 326, N'bWarehouseCheck', N'齐套检查仓库权限', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 327, N'bCheckFactoryAuth', N'齐套检查工厂权限', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 328, N'bInventoryCheck', N'齐套检查存货权限', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 330, N'bOnRequest', N'可用量含已请购量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 331, N'bOnPurchaseWay', N'可用量含采购在途量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 332, N'bOnCheck', N'可用量含到货待检量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 333, N'bOnTransWay', N'可用量含调拨在途量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 334, N'bOnMakeOrder', N'可用量含生产订单量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 335, N'bOnOMOrder', N'可用量含委外订单量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 336, N'bOnOrder', N'可用量含销售订单量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 337, N'bOnDispatch', N'可用量含待发货量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 338, N'bOnTransOut', N'可用量含调拨待发量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 339, N'bOnPlaned', N'可用量含备料计划量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 340, N'bMakeNoUse', N'可用量含生产未领量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'ST', 341, N'bOmNoUse', N'可用量含委外未领量', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'QM', 1, N'dQMNatureDate', N'质量管理启用日期', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'PU', 1, N'iDefaultZHBVRate', N'默认税率', N'17', N'17');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 1, N'dKCPeriodDate', N'库存期初日期', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 2, N'bShowError', N'扫描显示错误信息', N'true', N'true');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 3, N'mMoreBarcode', N'多条码结束码', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 4, N'bdiskcscanunfinished', N'隐藏已扫完的任务行', N'false', N'false');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 5, N'port', N'电子秤串口号', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 6, N'portag', N'电子秤串口参数', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 7, N'iSigle', N'电子秤起始字符', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 8, N'iBegin', N'电子秤重量起始位', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 9, N'iLength', N'电子秤重量位数', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'KC', 10, N'sReadDir', N'电子秤按接收顺序读数', N'', N'');
insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values (N'EB', 1, N'bAutoOutAfterWeight', N'称重后自动审核出库单', N'false', N'false');
