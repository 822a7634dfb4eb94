/*
 * Builds the ten default column sets of the issue workbench's lists as plain data: a key, the
 * columns with their captions and widths, and a sort order. One function makes each set by
 * chaining calls on a DemoColumnSetBuilder that ends in build(); the four result sets share a
 * single function steered by two flags. demoColumnSets() runs them all and returns the sets in the
 * order its header promises. The functions keep no state between calls and run no SQL; the only
 * SQL here is text handed to the builder, such as the tick and priority expressions.
 */
#include "issuedesk/demo/demo_column_sets.h"

#include "common/demo/demo_column_set_builder.h"

namespace issuedesk {

namespace {

using Builder = demo::DemoColumnSetBuilder;
using Show = Builder::Show;
// A column given to col() or qty() with Hidden still carries a width, while hidden() takes only a
// name, a caption and sometimes a source text. Either way the name stays in the set, so hiding a
// column does not take it away from code that looks it up by name.
constexpr auto Hidden = Builder::Hidden;
constexpr auto Shown = Builder::Shown;
// Stands in for the sum argument of col() when a later one is needed. The source text comes sixth
// there, so a column that has one must spell out its show flag and NoSum first, as yxj does with
// 50, Shown, NoSum, kNoPriority. qty() takes no sum flag, so its source text comes fifth: 85,
// Shown, "Qty".
constexpr auto NoSum = Builder::NoSum;

// The hidden demand-tracking columns of a line: how it is tracked and the
// tracked line's id, code and number.
void demandTracking(Builder& b) {
  // Changes the caller's builder in place and returns nothing, so it can be handed to with() in
  // the middle of a chain. It fits only sources that use these four names. The stock rows of the
  // search say csocode instead of isocode, and the order heads say sotype and sodid, so those sets
  // list their own columns.
  b.hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"))
      .hidden("isocode", QStringLiteral("需求跟踪号"))
      .hidden("isoseq", QStringLiteral("需求跟踪行号"));
}

// The kitting priority the clerk gives a head: a whole number, empty until
// given. A function, not a QString constant: the sets may be asked for while
// the program's statics are still being made.
QString priorityCaption() { return QStringLiteral("优先级"); }
// The conversion gives the empty column the type int, which a bare null would leave open. Being a
// constexpr pointer to a literal, it is ready before any static is made and needs no function as
// the caption does.
constexpr const char* kNoPriority = "convert(int, null)";

// Order lines of production orders, over v_st_mom_orderdetail_fl.
hostapi::DemoColumnSet productionHead() {
  // The first argument of col() is the name the list knows the column by, and a source text is
  // added where the select needs something else. Here that is the case for yxj, which is computed
  // as an empty int, and for the two dates, whose source spells them Startdate and DueDate. The
  // sort by order number and then line number keeps the lines of one order together.
  return Builder("ST_MOHead")
      .tick()
      .col("mocode", QStringLiteral("生产订单号"), 110)
      .col("moseq", QStringLiteral("行号"), 45)
      .col("invcode", QStringLiteral("母件编码"), 100)
      .col("invname", QStringLiteral("母件名称"), 150)
      .col("invstd", QStringLiteral("规格型号"), 100)
      .col("unitcode", QStringLiteral("计量单位"), 60)
      .qty("qty", QStringLiteral("生产数量"))
      .qty("qualifiedinqty", QStringLiteral("已入库数量"))
      .col("iqty", QStringLiteral("领料套数"), 80)
      .col("yxj", priorityCaption(), 50, Shown, NoSum, kNoPriority)
      .col("deptname", QStringLiteral("生产部门"), 90)
      .col("startdate", QStringLiteral("开工日期"), 85, Shown, NoSum, "Startdate")
      .col("duedate", QStringLiteral("完工日期"), 85, Shown, NoSum, "DueDate")
      .col("molotcode", QStringLiteral("生产批号"), 90)
      .col("whname", QStringLiteral("入库仓库"), 90, Hidden)
      .col("lplancode", QStringLiteral("计划编号"), 90, Hidden)
      .hidden("socode", QStringLiteral("需求跟踪号"))
      .hidden("modid", QStringLiteral("订单行ID"))
      .hidden("moid", QStringLiteral("订单ID"))
      .hidden("invaddcode", QStringLiteral("存货代码"))
      .hidden("unitid", QStringLiteral("计量单位编码"))
      .hidden("mdept", QStringLiteral("部门编码"))
      .hidden("whcode", QStringLiteral("仓库编码"))
      .hidden("impqty", QStringLiteral("订单入库数量"))
      .hidden("status", QStringLiteral("状态"))
      .hidden("sotype", QStringLiteral("需求跟踪方式"))
      .hidden("sodid", QStringLiteral("需求跟踪行ID"))
      .hidden("soseq", QStringLiteral("需求跟踪行号"))
      .series("define", nullptr, QStringLiteral("表头自定义项"), 1, 16)
      .orderBy({"mocode", "moseq"})
      .build();
}

// Order lines of outsourcing orders, over om_mohead_fl.
hostapi::DemoColumnSet outsourcingHead() {
  // Follows the production head in purpose but not in names: the order number is ccode instead of
  // mocode, the order line id modetailsid instead of modid, and the received quantity ireceivedqty
  // instead of qualifiedinqty. Only iqty, yxj, moid, sotype and sodid are spelled alike in both
  // heads, so code that serves both kinds of order can't take a column name from one and expect it
  // in the other.
  return Builder("ST_OMHead")
      .tick()
      .col("ccode", QStringLiteral("委外订单号"), 110)
      .col("ivouchrowno", QStringLiteral("行号"), 45)
      .col("cvenabbname", QStringLiteral("供应商"), 100)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .col("cinvm_unit", QStringLiteral("计量单位"), 60)
      .qty("iquantity", QStringLiteral("订单数量"))
      .qty("ireceivedqty", QStringLiteral("已到货数量"))
      .col("iqty", QStringLiteral("领料套数"), 80)
      .col("yxj", priorityCaption(), 50, Shown, NoSum, kNoPriority)
      .col("ddate", QStringLiteral("订单日期"), 85)
      .col("dstartdate", QStringLiteral("开工日期"), 85)
      .col("darrivedate", QStringLiteral("到货日期"), 85)
      .col("cdepname", QStringLiteral("部门"), 90)
      .col("cplanlotnumber", QStringLiteral("计划批号"), 90, Hidden)
      .col("isourcemocode", QStringLiteral("来源生产订单号"), 110, Hidden)
      .hidden("moid", QStringLiteral("订单ID"))
      .hidden("modetailsid", QStringLiteral("订单行ID"))
      .hidden("cvencode", QStringLiteral("供应商编码"))
      .hidden("cvenname", QStringLiteral("供应商名称"))
      .hidden("cdepcode", QStringLiteral("部门编码"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("isourcemodetailsid", QStringLiteral("来源生产订单行ID"))
      .hidden("sotype", QStringLiteral("需求跟踪方式"))
      .hidden("sodid", QStringLiteral("需求跟踪行ID"))
      .hidden("csocode", QStringLiteral("需求跟踪号"))
      .series("cdefine", nullptr, QStringLiteral("表头自定义项"), 1, 16)
      .orderBy({"ccode", "ivouchrowno"})
      .build();
}

// Component lines of production orders, over v_st_moallocate_fl, which
// spells most of its columns in mixed case.
hostapi::DemoColumnSet productionBody() {
  // Columns without a source text, such as isnqty, qty_xy, qty_cksl and js_sub, are read under
  // their own lower-case name; the others name the mixed-case spelling of the view. Both series
  // that are spelled in mixed case there, and the free items too, give their prefix twice for the
  // same reason. The define series runs from 22 to 37 because the body fields are numbered on from
  // the head's, which use 1 to 16 in productionHead, so a number never means both a head and a
  // body field.
  return Builder("ST_MOBody")
      .tick("''")
      .col("invcode", QStringLiteral("子件编码"), 100, Shown, NoSum, "InvCode")
      .col("invname", QStringLiteral("子件名称"), 150, Shown, NoSum, "InvName")
      .col("invstd", QStringLiteral("规格型号"), 100, Shown, NoSum, "InvStd")
      .col("unitname", QStringLiteral("主计量单位"), 60, Shown, NoSum, "UnitName")
      .qty("qty", QStringLiteral("应领数量"), 85, Shown, "Qty")
      .qty("issqty", QStringLiteral("已领数量"), 85, Shown, "IssQty")
      .qty("isnqty", QStringLiteral("未领数量"))
      .qty("qty_xy", QStringLiteral("需求数量"))
      .qty("qty_cksl", QStringLiteral("本次领料数量"), 90)
      .qty("qty_sub", QStringLiteral("待分配数量"))
      .col("cinva_unit", QStringLiteral("辅计量单位"), 60)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .qty("qty_xyjs", QStringLiteral("需求件数"), 75)
      .qty("qty_ckjs", QStringLiteral("本次领料件数"), 85)
      .qty("js_sub", QStringLiteral("待分配件数"), 75)
      .qty("replenishqty", QStringLiteral("补料数量"), 75, Hidden, "ReplenishQty")
      .col("opseq", QStringLiteral("工序行号"), 65, Shown, NoSum, "OPSeq")
      .col("opdecs", QStringLiteral("工序说明"), 100, Shown, NoSum, "OpDecs")
      .col("whname", QStringLiteral("仓库"), 90, Shown, NoSum, "WhName")
      .col("lotno", QStringLiteral("批号"), 80, Shown, NoSum, "LotNo")
      .col("demdate", QStringLiteral("需求日期"), 85, Shown, NoSum, "Demdate")
      .col("deptname", QStringLiteral("领料部门"), 90, Hidden, NoSum, "DeptName")
      .hidden("allocateid", QStringLiteral("子件行ID"), "AllocateId")
      .hidden("modid", QStringLiteral("订单行ID"), "MoDId")
      .hidden("invaddcode", QStringLiteral("存货代码"), "InvAddCode")
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("dept", QStringLiteral("部门编码"), "Dept")
      .hidden("whcode", QStringLiteral("仓库编码"), "WhCode")
      .hidden("wccode", QStringLiteral("工作中心编码"), "WcCode")
      .hidden("wcname", QStringLiteral("工作中心"), "WcName")
      .hidden("fvflag", QStringLiteral("变动用量"), "FVFlag")
      .hidden("kots", QStringLiteral("时间戳"), "Kots")
      .series("free", "Free", QStringLiteral("自由项"), 1, 10)
      .series("invdefine", "InvDefine", QStringLiteral("存货自定义项"), 1, 16)
      .series("define", "Define", QStringLiteral("表体自定义项"), 22, 37, 21)
      .with(demandTracking)
      .orderBy({"modid", "allocateid"})
      .build();
}

// Component lines of outsourcing orders, over om_momaterialsbody_fl.
hostapi::DemoColumnSet outsourcingBody() {
  // The work columns qty_xy, qty_cksl, qty_sub, qty_xyjs, qty_ckjs and js_sub have the same names
  // as in productionBody, so one piece of code can fill them for both kinds. The source quantities
  // do not: required, sent and open are iquantity, isendqty and iqty here, but qty, issqty and
  // isnqty there. Mind iqty, which is the open quantity in this set and the number of kits to
  // issue in the order heads.
  return Builder("ST_OMBody")
      .tick("''")
      .col("cinvcode", QStringLiteral("材料编码"), 100)
      .col("cinvname", QStringLiteral("材料名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 100)
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .qty("iquantity", QStringLiteral("应发数量"))
      .qty("isendqty", QStringLiteral("已发数量"))
      .qty("iqty", QStringLiteral("未发数量"))
      .qty("qty_xy", QStringLiteral("需求数量"))
      .qty("qty_cksl", QStringLiteral("本次发料数量"), 90)
      .qty("qty_sub", QStringLiteral("待分配数量"))
      .col("cinva_unit", QStringLiteral("辅计量单位"), 60)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .qty("qty_xyjs", QStringLiteral("需求件数"), 75)
      .qty("qty_ckjs", QStringLiteral("本次发料件数"), 85)
      .qty("js_sub", QStringLiteral("待分配件数"), 75)
      .qty("icomplementqty", QStringLiteral("补发数量"), 75, Hidden)
      .col("drequireddate", QStringLiteral("需求日期"), 85)
      .col("cwhname", QStringLiteral("仓库"), 90)
      .col("cbatch", QStringLiteral("批号"), 80)
      .hidden("momaterialsid", QStringLiteral("材料行ID"))
      .hidden("modetailsid", QStringLiteral("订单行ID"))
      .hidden("moid", QStringLiteral("订单ID"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("cwhcode", QStringLiteral("仓库编码"))
      .hidden("bfvqty", QStringLiteral("固定用量"))
      .hidden("kots", QStringLiteral("时间戳"))
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .series("cinvdefine", nullptr, QStringLiteral("存货自定义项"), 1, 16)
      .series("cdefine", nullptr, QStringLiteral("表体自定义项"), 22, 37, 21)
      .with(demandTracking)
      .orderBy({"modetailsid", "momaterialsid"})
      .build();
}

// Result lines, over the work table MaterialRecordOutList. Every column of
// the table is selected, so that the voucher builders, references and the
// splitter find theirs. The outsourcing sets name the line keys
// momaterialsid and modetailsid bare, for the refer form to map them onto
// allocateid and iomodid.
hostapi::DemoColumnSet resultSet(const char* key, bool outsourcing, bool transfer) {
  // The production line number and operation number are shown only for production orders. For
  // outsourcing both stay in the set as hidden columns and the vendor's short name is shown
  // instead, so the flag changes what is seen, not which of these columns exist.
  const Show production = outsourcing ? Hidden : Shown;
  // Shows the receiving warehouse and the transfer-in type only for transfers. For example,
  // "ST_OMResultTrans" passes true and true: imoseq and iopseq are hidden, the vendor, cwhname1
  // and crdname1 are shown, the quantity is captioned 调拨数量 and cwhname 调出仓库. "ST_MOResultOut"
  // passes false and false and gets the opposite in each of these.
  const Show transfers = transfer ? Shown : Hidden;
  // The builder has a name here, unlike in the other sets, because the last hidden columns depend
  // on the kind of order and an if can't stand inside a chain.
  Builder b(key);
  // The value of this long chain is dropped and b is used again below, which works because the
  // calls change b itself.
  b.tick()
      .col("cmocode", outsourcing ? QStringLiteral("委外订单号") : QStringLiteral("生产订单号"), 110)
      .col("imoseq", QStringLiteral("行号"), 45, production)
      .col("cvenabbname", QStringLiteral("供应商"), 100, outsourcing ? Shown : Hidden, NoSum, "cVenAbbName")
      .col("cinvcode", QStringLiteral("材料编码"), 100)
      .col("cinvname", QStringLiteral("材料名称"), 150)
      .col("citemcname", QStringLiteral("主计量单位"), 60)
      .qty("iquantity", transfer ? QStringLiteral("调拨数量") : QStringLiteral("出库数量"))
      .col("cinva_unit", QStringLiteral("辅计量单位"), 60)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .qty("inum", QStringLiteral("件数"), 75)
      .col("cwhname", transfer ? QStringLiteral("调出仓库") : QStringLiteral("仓库"), 90)
      .col("cwhname1", QStringLiteral("调入仓库"), 90, transfers)
      .col("cbatch", QStringLiteral("批号"), 80)
      .col("dmadedate", QStringLiteral("生产日期"), 85)
      .col("dvdate", QStringLiteral("失效日期"), 85)
      .col("cdepname", QStringLiteral("部门"), 90)
      .col("crdname", QStringLiteral("出库类别"), 80)
      .col("crdname1", QStringLiteral("入库类别"), 80, transfers)
      .col("cwhpersonname", QStringLiteral("库管员"), 80)
      .col("iopseq", QStringLiteral("工序行号"), 65, production)
      .hidden("invcode", QStringLiteral("母件编码"))
      .hidden("invname", QStringLiteral("母件名称"))
      .hidden("cwhcode", QStringLiteral("仓库编码"))
      .hidden("cwhcode1", QStringLiteral("调入仓库编码"))
      .hidden("cdepcode", QStringLiteral("部门编码"))
      .hidden("crdcode", QStringLiteral("出库类别编码"))
      .hidden("crdcode1", QStringLiteral("入库类别编码"))
      .hidden("cwhpersoncode", QStringLiteral("库管员编码"))
      .hidden("cbvencode", QStringLiteral("供应商编码"))
      .hidden("cvenname", QStringLiteral("供应商名称"))
      .hidden("cvmivencode", QStringLiteral("代管商编码"))
      .series("cbatchproperty", nullptr, QStringLiteral("批次属性"), 1, 10)
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .hidden("imassdate", QStringLiteral("保质期"))
      .hidden("cmassunit", QStringLiteral("保质期单位"))
      .hidden("iexpiratdatecalcu", QStringLiteral("有效期推算方式"))
      .hidden("cexpirationdate", QStringLiteral("有效期至"))
      .hidden("cinvouchcode", QStringLiteral("入库单号"))
      .hidden("cinvouchtype", QStringLiteral("入库单类型"))
      .hidden("cvouchcode", QStringLiteral("对应单据号"))
      .hidden("cvouchtype", QStringLiteral("对应单据类型"))
      .hidden("coutvouchtype", QStringLiteral("出库单类型"))
      .hidden("coutvouchid", QStringLiteral("出库单ID"))
      .with(demandTracking)
      .hidden("editprop", QStringLiteral("编辑状态"));
  // Exactly one pair of line keys goes into a set. Both pairs mean the component line and the
  // order line, so the captions change only for the component line, while the order line is 订单行ID
  // in both. Keep the two names of a pair together, since the refer form maps them as a pair.
  if (outsourcing)
    b.hidden("momaterialsid", QStringLiteral("材料行ID")).hidden("modetailsid", QStringLiteral("订单行ID"));
  else
    b.hidden("allocateid", QStringLiteral("子件行ID")).hidden("iomodid", QStringLiteral("订单行ID"));
  // Both kinds of order keep their number in cmocode, so one sort serves all four sets: lines of
  // the same order stand together, ordered by material code.
  return b.orderBy({"cmocode", "cinvcode"}).build();
}

// Demand rows of the stock search, over v_left_fl.
hostapi::DemoColumnSet stockSearchLeft() {
  // One set serves both kinds of order, so it carries both pairs of line keys: allocateid and
  // modid for production, momaterialsid and modetailsid for outsourcing. Note that qty_cksl is
  // captioned as the demand here, while in the component sets the same name is the quantity of
  // this issue and qty_xy is the demand. The sort by id keeps the demand rows in their numbered
  // order.
  return Builder("flkST10", QStringLiteral("材料需求"))
      .tick("''")
      .col("cmocode", QStringLiteral("订单号"), 110)
      .col("imoseq", QStringLiteral("行号"), 45)
      .col("cinvcode", QStringLiteral("材料编码"), 100)
      .col("cinvname", QStringLiteral("材料名称"), 150)
      .col("cinvstd", QStringLiteral("规格型号"), 90)
      .col("cinvm_unit", QStringLiteral("主计量单位"), 60)
      .qty("qty_cksl", QStringLiteral("需求数量"))
      .qty("qty_sub", QStringLiteral("待分配数量"))
      .col("cinva_unit", QStringLiteral("辅计量单位"), 60)
      .col("iinvexchrate", QStringLiteral("换算率"), 60)
      .qty("qty_ckjs", QStringLiteral("需求件数"), 75)
      .qty("js_sub", QStringLiteral("待分配件数"), 75)
      .col("cwhname", QStringLiteral("仓库"), 90)
      .col("cbatch", QStringLiteral("批号"), 80)
      .col("drequireddate", QStringLiteral("需求日期"), 85)
      .col("cdepname", QStringLiteral("部门"), 90)
      .hidden("id", QStringLiteral("需求行号"))
      .hidden("allocateid", QStringLiteral("子件行ID"))
      .hidden("momaterialsid", QStringLiteral("材料行ID"))
      .hidden("modid", QStringLiteral("生产订单行ID"))
      .hidden("modetailsid", QStringLiteral("委外订单行ID"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("cassunit", QStringLiteral("辅计量单位编码"))
      .hidden("igrouptype", QStringLiteral("换算方式"))
      .hidden("cwhcode", QStringLiteral("仓库编码"))
      .hidden("cdepcode", QStringLiteral("部门编码"))
      .hidden("iopseq", QStringLiteral("工序行号"))
      .hidden("copdesc", QStringLiteral("工序说明"))
      .qty("iquantity", QStringLiteral("应领数量"), 85, Hidden)
      .qty("isendqty", QStringLiteral("已领数量"), 85, Hidden)
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .with(demandTracking)
      .orderBy({"id"})
      .build();
}

// Stock rows of the stock search, over v_right_fl. The tick column must be
// the literal "'' as selcol": the stock search replaces that text to tick
// the rows that hold an allocation.
hostapi::DemoColumnSet stockSearchRight() {
  // leftid carries the same caption as the id of the demand rows, 需求行号, and ties a stock row to
  // its demand row, while this set's own id numbers the stock rows. Sorting by leftid and then id
  // therefore puts all stock offered for one demand row together. Some names differ from the other
  // sets: the exchange rate is demrate and the production date dmdate.
  return Builder("flkST11", QStringLiteral("可用现存量"))
      .tick("''")
      .col("cwhname", QStringLiteral("仓库"), 90)
      .col("cinvcode", QStringLiteral("存货编码"), 100)
      .col("cinvname", QStringLiteral("存货名称"), 130)
      .col("cbatch", QStringLiteral("批号"), 80)
      .qty("favaquantity", QStringLiteral("可用数量"))
      .qty("qty_yzsl", QStringLiteral("已占用数量"))
      .qty("qty_cksl", QStringLiteral("本次分配数量"), 90)
      .qty("qty_kyjs", QStringLiteral("可用件数"), 75)
      .qty("qty_yzjs", QStringLiteral("已占用件数"), 75)
      .qty("qty_ckjs", QStringLiteral("本次分配件数"), 85)
      .col("demrate", QStringLiteral("换算率"), 60)
      .col("dmdate", QStringLiteral("生产日期"), 85)
      .col("dvdate", QStringLiteral("失效日期"), 85)
      .col("cinvouchcode", QStringLiteral("入库单号"), 100)
      .col("cvenname", QStringLiteral("供应商"), 100)
      .hidden("id", QStringLiteral("现存量行号"))
      .hidden("leftid", QStringLiteral("需求行号"))
      .hidden("autoid", QStringLiteral("现存量ID"))
      .hidden("dsource", QStringLiteral("来源"))
      .hidden("cwhcode", QStringLiteral("仓库编码"))
      .hidden("cinvstd", QStringLiteral("规格型号"))
      .hidden("cinvaddcode", QStringLiteral("存货代码"))
      .hidden("cinvm_unit", QStringLiteral("主计量单位"))
      .series("cfree", nullptr, QStringLiteral("自由项"), 1, 10)
      .hidden("cvmivencode", QStringLiteral("代管商编码"))
      .hidden("cvmivenname", QStringLiteral("代管商"))
      .hidden("cbvencode", QStringLiteral("供应商编码"))
      .hidden("imassdate", QStringLiteral("保质期"))
      .hidden("cmassunit", QStringLiteral("保质期单位"))
      .hidden("iexpiratdatecalcu", QStringLiteral("有效期推算方式"))
      .hidden("cexpirationdate", QStringLiteral("有效期至"))
      .hidden("dexpirationdate", QStringLiteral("有效期计算项"))
      .series("cbatchproperty", nullptr, QStringLiteral("批次属性"), 1, 10)
      .hidden("isotype", QStringLiteral("需求跟踪方式"))
      .hidden("isodid", QStringLiteral("需求跟踪行ID"))
      .hidden("csocode", QStringLiteral("需求跟踪号"))
      .hidden("isoseq", QStringLiteral("需求跟踪行号"))
      .hidden("cinvouchtype", QStringLiteral("入库单类型"))
      .hidden("cvouchcode", QStringLiteral("对应单据号"))
      .hidden("dinvouchdate", QStringLiteral("入库日期"))
      .orderBy({"leftid", "id"})
      .build();
}

}  // namespace

// Builds everything anew on each call, so a caller may change its vector without touching anyone
// else's.
std::vector<hostapi::DemoColumnSet> demoColumnSets() {
  // The entries keep the order of the key list in the header. The two flags of resultSet() are
  // outsourcing and transfer, in that order, and must agree with the key: OM in the key goes with
  // true first, Trans with true second. A mismatch would still compile and would put the wrong
  // captions and line keys under a key.
  return {productionHead(),
          outsourcingHead(),
          productionBody(),
          outsourcingBody(),
          resultSet("ST_MOResultOut", false, false),
          resultSet("ST_OMResultOut", true, false),
          resultSet("ST_MOResultTrans", false, true),
          resultSet("ST_OMResultTrans", true, true),
          stockSearchLeft(),
          stockSearchRight()};
}

}  // namespace issuedesk
