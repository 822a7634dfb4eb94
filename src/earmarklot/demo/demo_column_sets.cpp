#include "earmarklot/demo/demo_column_sets.h"

#include "common/demo/demo_column_set_builder.h"

namespace earmarklot {

namespace {

using Builder = demo::DemoColumnSetBuilder;
using Show = Builder::Show;
constexpr auto Hidden = Builder::Hidden;
constexpr auto Shown = Builder::Shown;
constexpr auto NoSum = Builder::NoSum;

// ---- the reservation workbench -------------------------------------------
// Its grids read the work tables of the sales-order data source; each set
// names only columns its table (or the demand query) has. The data source
// puts its own sort after the list, so the order list is only the key.

// Order heads. The head grid's rows come from a fixed column list of the
// head table, so the set names no column beyond it.
hostapi::DemoColumnSet reservationHead() {
  return Builder("StStockReservHead", QStringLiteral("订单"))
      .tick()
      .col("csocode", QStringLiteral("订单号"), 110)
      .col("ddate", QStringLiteral("订单日期"), 85)
      .col("ccusabbname", QStringLiteral("客户简称"), 100)
      .col("cdepname", QStringLiteral("销售部门"), 80)
      .col("cpersonname", QStringLiteral("业务员"), 70)
      .col("cbustype", QStringLiteral("业务类型"), 80)
      .col("cstname", QStringLiteral("销售类型"), 80)
      .col("cmaker", QStringLiteral("制单人"), 70)
      .col("cverifier", QStringLiteral("审核人"), 70)
      .col("cmemo", QStringLiteral("备注"), 120, Shown, NoSum, "cMemo")
      .hidden("id", QStringLiteral("订单ID"))
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("ccuscode", QStringLiteral("客户编码"))
      .hidden("ccusname", QStringLiteral("客户名称"))
      .hidden("cdepcode", QStringLiteral("部门编码"))
      .hidden("cpersoncode", QStringLiteral("业务员编码"))
      .hidden("cstcode", QStringLiteral("销售类型编码"))
      .hidden("clocker", QStringLiteral("锁定人"))
      .hidden("ccloser", QStringLiteral("关闭人"))
      .series("cdefine", "cDefine", QStringLiteral("表头自定义项"), 1, 16)
      .series("ccusdefine", nullptr, QStringLiteral("客户自定义项"), 1, 16)
      .orderBy({"keyid"})
      .build();
}

// Order lines, over the line table (the order filter's rows with the
// production-order line a clerk may link).
hostapi::DemoColumnSet reservationBody() {
  return Builder("StStockReservBody", QStringLiteral("订单明细"))
      .tick()
      .col("csocode", QStringLiteral("订单号"), 110, Shown, NoSum, "cSOCode")
      .col("irowno", QStringLiteral("行号"), 45)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .qty("iquantity", QStringLiteral("订单数量"), 85, Shown, "iQuantity")
      .qty("ifhquantity", QStringLiteral("已发货数量"))
      .qty("quantity", QStringLiteral("未发货数量"))
      .qty("iprekeepquantity", QStringLiteral("已预留数量"), 85, Shown, "iPreKeepQuantity")
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .col("dpredate", QStringLiteral("预发货日期"), 85)
      .col("ccusabbname", QStringLiteral("客户简称"), 100)
      .col("cdemandcode", QStringLiteral("需求跟踪号"), 100)
      .col("idemandseq", QStringLiteral("需求跟踪行号"), 70)
      .col("mocode", QStringLiteral("生产订单号"), 110)
      .col("moseq", QStringLiteral("生产订单行号"), 70)
      .hidden("id", QStringLiteral("订单ID"))
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("autoid", QStringLiteral("订单行ID"))
      .hidden("idemandtype", QStringLiteral("需求跟踪方式"))
      .hidden("cdemandid", QStringLiteral("需求跟踪行ID"))
      .hidden("cdemandtypecode", QStringLiteral("需求分类代号"))
      .hidden("partid", QStringLiteral("物料ID"))
      .hidden("modid", QStringLiteral("生产订单行ID"))
      .hidden("ccuscode", QStringLiteral("客户编码"))
      .hidden("icusbomid", QStringLiteral("客户BOM ID"), "iCusBomID")
      .hidden("batomodel", QStringLiteral("ATO件"), "bATOModel")
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .orderBy({"keyid"})
      .build();
}

// Demand rows of the reserve mode, over the demand query (the demand table
// with the item's names). The clerk enters the quantity to reserve and, for
// a PE row, the due date of the reservation.
hostapi::DemoColumnSet reservationDemand() {
  return Builder("StPreStockReservList", QStringLiteral("预留需求"))
      .tick()
      .col("bomclass", QStringLiteral("层次"), 50)
      .col("csocode", QStringLiteral("需求跟踪号"), 110)
      .col("isoseq", QStringLiteral("需求跟踪行号"), 70)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .qty("mxqqty", QStringLiteral("需求数量"))
      .qty("ifhqty", QStringLiteral("已发货数量"))
      .qty("yylqty", QStringLiteral("已预留数量"))
      .qty("xylqty", QStringLiteral("需预留数量"))
      .qty("bcylqty", QStringLiteral("本次预留数量"), 90)
      .qty("wylqty", QStringLiteral("未预留数量"))
      .qty("yfpqty", QStringLiteral("已分配数量"))
      .qty("ylcyqty", QStringLiteral("未分配数量"))
      .qty("xcqty", QStringLiteral("现有预留量"))
      .col("reservdvdate", QStringLiteral("预留到期日"), 85)
      .col("cinvcname", QStringLiteral("存货分类"), 90, Hidden)
      .qty("xqqty", QStringLiteral("净需求数量"), 85, Hidden)
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("ibomclass", QStringLiteral("BOM层级"))
      .hidden("partid", QStringLiteral("物料ID"))
      .hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("cinvccode", QStringLiteral("存货分类编码"))
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .series("cinvdefine", "cInvDefine", QStringLiteral("存货自定义项"), 1, 16)
      .editable({"bcylqty", "reservdvdate"})
      .orderBy({"keyid"})
      .build();
}

// The columns of a stock row that the stock and release lists both show
// after their quantities, and the hidden ones their code and the vouchers
// read.
void stockRowColumns(Builder& b) {
  b.col("cinva_unit", QStringLiteral("辅计量单位"), 60)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .col("dmdate", QStringLiteral("生产日期"), 85)
      .col("dvdate", QStringLiteral("失效日期"), 85)
      .col("cinvouchcode", QStringLiteral("入库单号"), 100)
      .col("cvenabbname", QStringLiteral("供应商"), 100, Shown, NoSum, "cVenAbbName")
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("itemid", QStringLiteral("物料ID"))
      .hidden("partid", QStringLiteral("物料ID"))
      .hidden("cwhcode", QStringLiteral("仓库编码"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"), "cInvAddCode")
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("igrouptype", QStringLiteral("换算方式"))
      .hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"))
      .hidden("cvouchtype", QStringLiteral("对应单据类型"), "cVouchType")
      .hidden("cvouchcode", QStringLiteral("对应单据号"))
      .hidden("cvencode", QStringLiteral("供应商编码"), "cVenCode")
      .hidden("cvmivencode", QStringLiteral("代管商编码"))
      .hidden("cvmivenname", QStringLiteral("代管商"), "cVmiVenName")
      .hidden("imassdate", QStringLiteral("保质期"))
      .hidden("cmassunit", QStringLiteral("保质期单位"))
      .hidden("iexpiratdatecalcu", QStringLiteral("有效期推算方式"))
      .hidden("cexpirationdate", QStringLiteral("有效期至"))
      .hidden("dexpirationdate", QStringLiteral("有效期计算项"))
      .series("cfree", "cFree", QStringLiteral("自由项"), 1, 10)
      .series("cbatchproperty", nullptr, QStringLiteral("批次属性"), 1, 10);
}

// Stock rows of the reserve mode, over the stock table. The clerk enters the
// quantity to allocate from a row.
hostapi::DemoColumnSet reservationStock() {
  Builder b("StStockReservedList", QStringLiteral("可预留存货"));
  b.tick()
      .col("cwhname", QStringLiteral("仓库"), 90)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 130, Shown, NoSum, "cInvName")
      .col("cinvstd", QStringLiteral("规格型号"), 90, Shown, NoSum, "cInvStd")
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .col("cbatch", QStringLiteral("批号"), 80)
      .col("csocode", QStringLiteral("需求跟踪号"), 100)
      .qty("fcurqty", QStringLiteral("现存数量"))
      .qty("favaqty", QStringLiteral("可用数量"))
      .qty("yylqty", QStringLiteral("已预留数量"))
      .qty("jyylqty", QStringLiteral("建议分配数量"), 90)
      .qty("yfpqty", QStringLiteral("本次分配数量"), 90)
      .qty("yfpnum", QStringLiteral("本次分配件数"), 85)
      .qty("favanum", QStringLiteral("可用件数"), 75, Hidden)
      .qty("jyylnum", QStringLiteral("建议分配件数"), 85, Hidden)
      .hidden("isoseq", QStringLiteral("需求跟踪行号"));
  stockRowColumns(b);
  return b.editable({"yfpqty"}).orderBy({"keyid"}).build();
}

// Reserved stock rows of the release mode, over the stock table the release
// fills. The clerk enters the quantity to release.
hostapi::DemoColumnSet releaseStock() {
  Builder b("StStockUnReserveList", QStringLiteral("可释放预留"));
  b.tick()
      .col("csocode", QStringLiteral("需求跟踪号"), 110)
      .col("isoseq", QStringLiteral("需求跟踪行号"), 70)
      .col("cwhname", QStringLiteral("仓库"), 90)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 130, Shown, NoSum, "cInvName")
      .col("cinvstd", QStringLiteral("规格型号"), 90, Shown, NoSum, "cInvStd")
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .col("cbatch", QStringLiteral("批号"), 80)
      .qty("iquantity", QStringLiteral("已预留数量"))
      .qty("yfpqty", QStringLiteral("本次释放数量"), 90)
      .qty("yfpnum", QStringLiteral("本次释放件数"), 85)
      .qty("inum", QStringLiteral("已预留件数"), 75, Hidden)
      .qty("fcurqty", QStringLiteral("现存数量"), 85, Hidden)
      .qty("favaqty", QStringLiteral("可用数量"), 85, Hidden, "fAvaQty");
  stockRowColumns(b);
  return b.editable({"yfpqty"}).orderBy({"keyid"}).build();
}

// Allocation rows, over the allocation table: one demand row served from
// one stock row. The clerk enters the allocated quantity, its pieces and,
// for an item with a floating rate, the rate.
hostapi::DemoColumnSet reservationAllocation() {
  return Builder("StStockReservedListFP", QStringLiteral("分配明细"))
      .tick()
      .col("csocode", QStringLiteral("需求跟踪号"), 110)
      .col("isoseq", QStringLiteral("需求跟踪行号"), 70)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 130)
      .col("cinvstd", QStringLiteral("规格型号"), 90)
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .qty("jyylqty", QStringLiteral("建议分配数量"), 90)
      .qty("bcylqty", QStringLiteral("分配数量"), 85)
      .qty("bcylnum", QStringLiteral("分配件数"), 75)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .qty("jyylnum", QStringLiteral("建议分配件数"), 85, Hidden)
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("invkeyid", QStringLiteral("需求行键"))
      .hidden("stockkeyid", QStringLiteral("存货行键"))
      .hidden("partid", QStringLiteral("物料ID"))
      .hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"))
      .hidden("ibomclass", QStringLiteral("BOM层级"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("igrouptype", QStringLiteral("换算方式"))
      .series("cfree", "cFree", QStringLiteral("自由项"), 1, 10)
      .editable({"bcylqty", "bcylnum", "iinvexchrate"})
      .orderBy({"keyid"})
      .build();
}

}  // namespace

std::vector<hostapi::DemoColumnSet> demoColumnSets() {
  return {reservationHead(), reservationBody(),  reservationDemand(),
          releaseStock(),    reservationStock(), reservationAllocation()};
}

}  // namespace earmarklot
