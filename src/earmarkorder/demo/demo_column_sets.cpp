#include "earmarkorder/demo/demo_column_sets.h"

#include "common/demo/demo_column_set_builder.h"

namespace earmarkorder {

namespace {

using Builder = demo::DemoColumnSetBuilder;
using Show = Builder::Show;
constexpr auto Hidden = Builder::Hidden;
constexpr auto Shown = Builder::Shown;
constexpr auto NoSum = Builder::NoSum;

// ---- the order reservation workbench --------------------------------------
// Its grids read production- and outsourcing-order material lines: the
// heads and lines straight from the account's views, the demand, stock,
// allocation and release rows from the work tables of its data sources.
// A list of lines read from a view carries no tick of its own: the grid's
// tick column starts empty.
constexpr const char* kNoTick = "convert(nvarchar(2), N'')";

// Production-order lines, over v_st_mom_orderdetail joined with the head
// table (selcol, mid). By-products are left out by the query.
hostapi::DemoColumnSet orderReservationProductionHead() {
  return Builder("reservscddfx", QStringLiteral("生产订单"))
      .tick()
      .col("mocode", QStringLiteral("生产订单号"), 110)
      .col("moseq", QStringLiteral("行号"), 45)
      .col("invcode", QStringLiteral("产品编码"), 100)
      .col("invname", QStringLiteral("产品名称"), 150)
      .col("invstd", QStringLiteral("规格型号"), 100)
      .col("unitname", QStringLiteral("计量单位"), 60)
      .qty("qty", QStringLiteral("生产数量"))
      .qty("qualifiedinqty", QStringLiteral("已入库数量"))
      .col("deptname", QStringLiteral("生产部门"), 90)
      .col("startdate", QStringLiteral("开工日期"), 85)
      .col("duedate", QStringLiteral("完工日期"), 85)
      .col("molotcode", QStringLiteral("生产批号"), 90)
      .col("socode", QStringLiteral("需求跟踪号"), 100)
      .hidden("modid", QStringLiteral("订单行ID"))
      .hidden("moid", QStringLiteral("订单ID"))
      .hidden("invaddcode", QStringLiteral("存货代码"))
      .hidden("mdept", QStringLiteral("部门编码"))
      .hidden("whcode", QStringLiteral("仓库编码"))
      .hidden("status", QStringLiteral("状态"))
      .hidden("sotype", QStringLiteral("需求跟踪方式"))
      .series("free", nullptr, QStringLiteral("自由项"), 1, 10)
      .orderBy({"modid"})
      .build();
}

// Outsourcing-order lines with their head, over om_mohead joined with
// om_mobody and the head table (selcol, mid, hid, kots): moid is the head's.
hostapi::DemoColumnSet orderReservationOutsourcingHead() {
  return Builder("reservwwddfx", QStringLiteral("委外订单"))
      .tick()
      .col("ccode", QStringLiteral("委外订单号"), 110)
      .col("ivouchrowno", QStringLiteral("行号"), 45)
      .col("ddate", QStringLiteral("订单日期"), 85)
      .col("cvenabbname", QStringLiteral("供应商"), 100)
      .col("cinvcode", QStringLiteral("产品编码"), 100)
      .col("cinvname", QStringLiteral("产品名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .qty("iquantity", QStringLiteral("订单数量"))
      .qty("ireceivedqty", QStringLiteral("已入库数量"))
      .col("cdepname", QStringLiteral("部门"), 90)
      .col("cpersonname", QStringLiteral("业务员"), 70)
      .col("cverifier", QStringLiteral("审核人"), 70)
      .col("clocker", QStringLiteral("锁定人"), 70)
      .hidden("modetailsid", QStringLiteral("订单行ID"))
      .hidden("moid", QStringLiteral("订单ID"), "om_mohead.moid")
      .hidden("cvencode", QStringLiteral("供应商编码"))
      .hidden("cdepcode", QStringLiteral("部门编码"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("ccloser", QStringLiteral("关闭人"))
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .orderBy({"modetailsid"})
      .build();
}

// Production material lines, over v_st_moallocate with the quantity each
// line holds locked (yylqty of the lock sums the query joins).
hostapi::DemoColumnSet orderReservationProductionLines() {
  return Builder("reservscddzx", QStringLiteral("生产订单子件"))
      .tick(kNoTick)
      .col("invcode", QStringLiteral("子件编码"), 100)
      .col("invname", QStringLiteral("子件名称"), 150)
      .col("invstd", QStringLiteral("规格型号"), 100)
      .col("unitname", QStringLiteral("计量单位"), 60)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .qty("qty", QStringLiteral("应领数量"))
      .qty("issqty", QStringLiteral("已领数量"), 85, Shown, "IssQty")
      .qty("replenishqty", QStringLiteral("补料数量"), 85, Shown, "ReplenishQty")
      .qty("unqty", QStringLiteral("未领数量"), 85, Shown,
           "isnull(qty, 0) - isnull(IssQty, 0) + isnull(ReplenishQty, 0)")
      .qty("yylqty", QStringLiteral("已预留数量"), 85, Shown, "isnull(yylqty, 0)")
      .hidden("allocateid", QStringLiteral("子件行ID"))
      .hidden("modid", QStringLiteral("订单行ID"))
      .hidden("invaddcode", QStringLiteral("存货代码"))
      .series("free", "Free", QStringLiteral("自由项"), 1, 10)
      .series("invdefine", "InvDefine", QStringLiteral("存货自定义项"), 1, 16)
      .orderBy({"allocateid"})
      .build();
}

// Outsourcing material lines, over om_momaterialsbody joined with om_mohead
// (moid is the line's) and the quantity each line holds locked.
hostapi::DemoColumnSet orderReservationOutsourcingLines() {
  return Builder("reservwwddzx", QStringLiteral("委外订单子件"))
      .tick(kNoTick)
      .col("ccode", QStringLiteral("委外订单号"), 110)
      .col("cinvcode", QStringLiteral("子件编码"), 100)
      .col("cinvname", QStringLiteral("子件名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .col("cinvm_unit", QStringLiteral("计量单位"), 60)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .col("cwhcode", QStringLiteral("仓库编码"), 70)
      .col("drequireddate", QStringLiteral("需求日期"), 85)
      .qty("iquantity", QStringLiteral("应发数量"))
      .qty("isendqty", QStringLiteral("已发数量"))
      .qty("icomplementqty", QStringLiteral("补发数量"))
      .qty("unqty", QStringLiteral("未发数量"), 85, Shown,
           "isnull(iquantity, 0) - isnull(isendqty, 0) + isnull(icomplementqty, 0)")
      .qty("yylqty", QStringLiteral("已预留数量"), 85, Shown, "isnull(yylqty, 0)")
      .hidden("momaterialsid", QStringLiteral("子件行ID"))
      .hidden("modetailsid", QStringLiteral("订单行ID"))
      .hidden("moid", QStringLiteral("订单ID"), "om_momaterialsbody.moid")
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("bcomsumeom", QStringLiteral("委外发料"))
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .series("cinvdefine", nullptr, QStringLiteral("存货自定义项"), 1, 16)
      .orderBy({"momaterialsid"})
      .build();
}

// Demand rows, over the demand table: one per ticked PE material line. The
// clerk enters the quantity to reserve and the reservation's due date.
hostapi::DemoColumnSet orderReservationDemand() {
  return Builder("StPreStockReservList_order", QStringLiteral("预留需求"))
      .tick()
      .col("csocode", QStringLiteral("订单号"), 110)
      .col("isoseq", QStringLiteral("行号"), 45)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .qty("qty", QStringLiteral("需求数量"))
      .qty("issqty", QStringLiteral("已领数量"), 85, Shown, "IssQty")
      .qty("unqty", QStringLiteral("未领数量"), 85, Shown, "unQty")
      .qty("yylqty", QStringLiteral("已预留数量"))
      .qty("xylqty", QStringLiteral("需预留数量"))
      .qty("bcylqty", QStringLiteral("本次预留数量"), 90)
      .qty("wylqty", QStringLiteral("未预留数量"))
      .qty("yfpqty", QStringLiteral("已分配数量"))
      .qty("ylcyqty", QStringLiteral("未分配数量"))
      .col("reservdvdate", QStringLiteral("预留到期日"), 85)
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("partid", QStringLiteral("物料ID"))
      .hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .series("cinvdefine", "cInvDefine", QStringLiteral("存货自定义项"), 1, 16)
      .editable({"bcylqty", "reservdvdate"})
      .orderBy({"keyid"})
      .build();
}

// The hidden columns of a stock row that the stock and release lists both
// carry: keys, units, shelf life, consignment vendor, free items and batch
// properties.
void orderStockRowColumns(Builder& b) {
  b.col("cinva_unit", QStringLiteral("辅计量单位"), 60)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .col("dmdate", QStringLiteral("生产日期"), 85)
      .col("dvdate", QStringLiteral("失效日期"), 85)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .hidden("keyid", QStringLiteral("行键"))
      .hidden("itemid", QStringLiteral("物料ID"))
      .hidden("partid", QStringLiteral("物料ID"))
      .hidden("cwhcode", QStringLiteral("仓库编码"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"), "cInvAddCode")
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("igrouptype", QStringLiteral("换算方式"))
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

// Free PE stock rows, over the stock table. The clerk enters the quantity
// to allocate from a row.
hostapi::DemoColumnSet orderReservationStock() {
  Builder b("StStockReservedList_order", QStringLiteral("可预留存货"));
  b.tick()
      .col("cwhname", QStringLiteral("仓库"), 90)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 130, Shown, NoSum, "cInvName")
      .col("cinvstd", QStringLiteral("规格型号"), 90, Shown, NoSum, "cInvStd")
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .col("cbatch", QStringLiteral("批号"), 80)
      .qty("fcurqty", QStringLiteral("现存数量"))
      .qty("favaqty", QStringLiteral("可用数量"))
      .qty("yylqty", QStringLiteral("已预留数量"))
      .qty("jyylqty", QStringLiteral("建议分配数量"), 90)
      .qty("yfpqty", QStringLiteral("本次分配数量"), 90)
      .qty("yfpnum", QStringLiteral("本次分配件数"), 85)
      .qty("favanum", QStringLiteral("可用件数"), 75, Hidden)
      .qty("jyylnum", QStringLiteral("建议分配件数"), 85, Hidden);
  orderStockRowColumns(b);
  return b.editable({"yfpqty"}).orderBy({"keyid"}).build();
}

// Allocation rows, over the allocation table: one demand row served from one
// stock row. The clerk enters the allocated quantity.
hostapi::DemoColumnSet orderReservationAllocation() {
  return Builder("StStockReservedListFP_order", QStringLiteral("分配明细"))
      .tick()
      .col("csocode", QStringLiteral("订单号"), 110)
      .col("isoseq", QStringLiteral("行号"), 45)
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
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("igrouptype", QStringLiteral("换算方式"))
      .series("cfree", "cFree", QStringLiteral("自由项"), 1, 10)
      .editable({"bcylqty"})
      .orderBy({"keyid"})
      .build();
}

// Locks held for the ticked material lines, over the release table. The
// clerk enters the quantity to release.
hostapi::DemoColumnSet orderReservationRelease() {
  Builder b("ReleaseList_Order", QStringLiteral("可释放预留"));
  b.tick()
      .col("csocode", QStringLiteral("订单号"), 110)
      .col("isoseq", QStringLiteral("行号"), 45)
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
      .hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"));
  orderStockRowColumns(b);
  return b.editable({"yfpqty"}).orderBy({"keyid"}).build();
}

}  // namespace

std::vector<hostapi::DemoColumnSet> demoColumnSets() {
  return {orderReservationProductionHead(),   orderReservationOutsourcingHead(), orderReservationProductionLines(),
          orderReservationOutsourcingLines(), orderReservationDemand(),          orderReservationStock(),
          orderReservationAllocation(),       orderReservationRelease()};
}

}  // namespace earmarkorder
