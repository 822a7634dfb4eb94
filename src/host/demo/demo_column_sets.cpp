#include "host/demo/demo_column_sets.h"

#include "host/services/colset/column_set_store.h"
#include "platform/db/connection.h"

#include <initializer_list>

namespace host {

namespace {

enum Show : int { Hidden = 0, Shown = 1 };
enum Sum : int { NoSum = 0, Summed = 1 };

class Builder {
 public:
  Builder(const char* key, const QString& name = QString()) {
    set_.key = QString::fromLatin1(key);
    set_.name = name;
  }

  // `expression` names the source column where its spelling differs from the
  // field, so that every row attribute comes out in lower case whatever
  // spelling the source declares.
  Builder& col(const char* field, const QString& caption, int width, Show shown = Shown, Sum sum = NoSum,
               const char* expression = nullptr) {
    ColumnItem item;
    item.field = QString::fromLatin1(field);
    item.expression = expression ? QString::fromLatin1(expression) : QString();
    item.caption = caption;
    item.width = width;
    item.visible = shown == Shown;
    item.needSum = sum == Summed;
    set_.items.push_back(std::move(item));
    return *this;
  }
  Builder& qty(const char* field, const QString& caption, int width = 85, Show shown = Shown,
               const char* expression = nullptr) {
    return col(field, caption, width, shown, Summed, expression);
  }
  Builder& hidden(const char* field, const QString& caption, const char* expression = nullptr) {
    return col(field, caption, 80, Hidden, NoSum, expression);
  }
  // Hidden numbered columns: field prefix + n (lower case), source prefix + n
  // when the source spells it otherwise, caption + (n - captionOffset).
  Builder& series(const char* field, const char* source, const QString& caption, int from, int to,
                  int captionOffset = 0) {
    for (int n = from; n <= to; ++n) {
      ColumnItem item;
      item.field = QString::fromLatin1(field) + QString::number(n);
      if (source) item.expression = QString::fromLatin1(source) + QString::number(n);
      item.caption = caption + QString::number(n - captionOffset);
      item.width = 80;
      item.visible = false;
      set_.items.push_back(std::move(item));
    }
    return *this;
  }
  // The hidden demand-tracking columns of a line: how it is tracked and the
  // tracked line's id, code and number.
  Builder& demandTracking() {
    return hidden("isotype", QStringLiteral("需求跟踪方式"))
        .hidden("isodid", QStringLiteral("需求跟踪行ID"))
        .hidden("isocode", QStringLiteral("需求跟踪号"))
        .hidden("isoseq", QStringLiteral("需求跟踪行号"));
  }
  // Marks the columns the clerk edits in the grid; the set's other columns
  // are then read-only.
  Builder& editable(std::initializer_list<const char*> fields) {
    for (const char* field : fields)
      for (ColumnItem& item : set_.items)
        if (item.field == QLatin1String(field)) item.editable = true;
    return *this;
  }
  Builder& orderBy(std::initializer_list<const char*> fields) {
    int position = 1;
    for (const char* field : fields)
      for (ColumnItem& item : set_.items)
        if (item.field == QLatin1String(field)) item.orderPos = position++;
    return *this;
  }
  ColumnSet build() const { return set_; }

 private:
  ColumnSet set_;
};

const QString kTick = QStringLiteral("选择");
// The kitting priority the clerk gives a head: a whole number, empty until given.
const QString kPriority = QStringLiteral("优先级");
constexpr const char* kNoPriority = "convert(int, null)";

// Order lines of production orders, over v_st_mom_orderdetail_fl.
ColumnSet productionHead() {
  return Builder("ST_MOHead")
      .col("selcol", kTick, 40)
      .col("mocode", QStringLiteral("生产订单号"), 110)
      .col("moseq", QStringLiteral("行号"), 45)
      .col("invcode", QStringLiteral("母件编码"), 100)
      .col("invname", QStringLiteral("母件名称"), 150)
      .col("invstd", QStringLiteral("规格型号"), 100)
      .col("unitcode", QStringLiteral("计量单位"), 60)
      .qty("qty", QStringLiteral("生产数量"))
      .qty("qualifiedinqty", QStringLiteral("已入库数量"))
      .col("iqty", QStringLiteral("领料套数"), 80)
      .col("yxj", kPriority, 50, Shown, NoSum, kNoPriority)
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
ColumnSet outsourcingHead() {
  return Builder("ST_OMHead")
      .col("selcol", kTick, 40)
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
      .col("yxj", kPriority, 50, Shown, NoSum, kNoPriority)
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
ColumnSet productionBody() {
  return Builder("ST_MOBody")
      .col("selcol", kTick, 40, Shown, NoSum, "''")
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
      .demandTracking()
      .orderBy({"modid", "allocateid"})
      .build();
}

// Component lines of outsourcing orders, over om_momaterialsbody_fl.
ColumnSet outsourcingBody() {
  return Builder("ST_OMBody")
      .col("selcol", kTick, 40, Shown, NoSum, "''")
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
      .demandTracking()
      .orderBy({"modetailsid", "momaterialsid"})
      .build();
}

// Result lines, over the work table MaterialRecordOutList. Every column of
// the table is selected, so that the voucher builders, references and the
// splitter find theirs. The outsourcing sets name the line keys
// momaterialsid and modetailsid bare, for the refer form to map them onto
// allocateid and iomodid.
ColumnSet resultSet(const char* key, bool outsourcing, bool transfer) {
  const Show production = outsourcing ? Hidden : Shown;
  const Show transfers = transfer ? Shown : Hidden;
  Builder b(key);
  b.col("selcol", kTick, 40)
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
      .demandTracking()
      .hidden("editprop", QStringLiteral("编辑状态"));
  if (outsourcing)
    b.hidden("momaterialsid", QStringLiteral("材料行ID")).hidden("modetailsid", QStringLiteral("订单行ID"));
  else
    b.hidden("allocateid", QStringLiteral("子件行ID")).hidden("iomodid", QStringLiteral("订单行ID"));
  return b.orderBy({"cmocode", "cinvcode"}).build();
}

// Demand rows of the stock search, over v_left_fl.
ColumnSet stockSearchLeft() {
  return Builder("flkST10", QStringLiteral("材料需求"))
      .col("selcol", kTick, 40, Shown, NoSum, "''")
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
      .demandTracking()
      .orderBy({"id"})
      .build();
}

// Stock rows of the stock search, over v_right_fl. The tick column must be
// the literal "'' as selcol": the stock search replaces that text to tick
// the rows that hold an allocation.
ColumnSet stockSearchRight() {
  return Builder("flkST11", QStringLiteral("可用现存量"))
      .col("selcol", kTick, 40, Shown, NoSum, "''")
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

// ---- the reservation workbench -------------------------------------------
// Its grids read the work tables of the sales-order data source; each set
// names only columns its table (or the demand query) has. The data source
// puts its own sort after the list, so the order list is only the key.

// Order heads. The head grid's rows come from a fixed column list of the
// head table, so the set names no column beyond it.
ColumnSet reservationHead() {
  return Builder("StStockReservHead", QStringLiteral("订单"))
      .col("selcol", kTick, 40)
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
ColumnSet reservationBody() {
  return Builder("StStockReservBody", QStringLiteral("订单明细"))
      .col("selcol", kTick, 40)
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
ColumnSet reservationDemand() {
  return Builder("StPreStockReservList", QStringLiteral("预留需求"))
      .col("selcol", kTick, 40)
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
ColumnSet reservationStock() {
  Builder b("StStockReservedList", QStringLiteral("可预留存货"));
  b.col("selcol", kTick, 40)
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
ColumnSet releaseStock() {
  Builder b("StStockUnReserveList", QStringLiteral("可释放预留"));
  b.col("selcol", kTick, 40)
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
ColumnSet reservationAllocation() {
  return Builder("StStockReservedListFP", QStringLiteral("分配明细"))
      .col("selcol", kTick, 40)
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


// ---- the order reservation workbench --------------------------------------
// Its grids read production- and outsourcing-order material lines: the
// heads and lines straight from the account's views, the demand, stock,
// allocation and release rows from the work tables of its data sources.
// A list of lines read from a view carries no tick of its own: the grid's
// tick column starts empty.
constexpr const char* kNoTick = "convert(nvarchar(2), N'')";

// Production-order lines, over v_st_mom_orderdetail joined with the head
// table (selcol, mid). By-products are left out by the query.
ColumnSet orderReservationProductionHead() {
  return Builder("reservscddfx", QStringLiteral("生产订单"))
      .col("selcol", kTick, 40)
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
ColumnSet orderReservationOutsourcingHead() {
  return Builder("reservwwddfx", QStringLiteral("委外订单"))
      .col("selcol", kTick, 40)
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
ColumnSet orderReservationProductionLines() {
  return Builder("reservscddzx", QStringLiteral("生产订单子件"))
      .col("selcol", kTick, 40, Shown, NoSum, kNoTick)
      .col("invcode", QStringLiteral("子件编码"), 100)
      .col("invname", QStringLiteral("子件名称"), 150)
      .col("invstd", QStringLiteral("规格型号"), 100)
      .col("unitname", QStringLiteral("计量单位"), 60)
      .col("csrpolicy", QStringLiteral("预留方式"), 60)
      .qty("qty", QStringLiteral("应领数量"))
      .qty("issqty", QStringLiteral("已领数量"), 85, Shown, "IssQty")
      .qty("replenishqty", QStringLiteral("补料数量"), 85, Shown, "ReplenishQty")
      .qty("unqty", QStringLiteral("未领数量"), 85, Shown, "isnull(qty, 0) - isnull(IssQty, 0) + isnull(ReplenishQty, 0)")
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
ColumnSet orderReservationOutsourcingLines() {
  return Builder("reservwwddzx", QStringLiteral("委外订单子件"))
      .col("selcol", kTick, 40, Shown, NoSum, kNoTick)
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
ColumnSet orderReservationDemand() {
  return Builder("StPreStockReservList_order", QStringLiteral("预留需求"))
      .col("selcol", kTick, 40)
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
ColumnSet orderReservationStock() {
  Builder b("StStockReservedList_order", QStringLiteral("可预留存货"));
  b.col("selcol", kTick, 40)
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
ColumnSet orderReservationAllocation() {
  return Builder("StStockReservedListFP_order", QStringLiteral("分配明细"))
      .col("selcol", kTick, 40)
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
ColumnSet orderReservationRelease() {
  Builder b("ReleaseList_Order", QStringLiteral("可释放预留"));
  b.col("selcol", kTick, 40)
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

std::vector<ColumnSet> demoColumnSets() {
  return {productionHead(),
          outsourcingHead(),
          productionBody(),
          outsourcingBody(),
          resultSet("ST_MOResultOut", false, false),
          resultSet("ST_OMResultOut", true, false),
          resultSet("ST_MOResultTrans", false, true),
          resultSet("ST_OMResultTrans", true, true),
          stockSearchLeft(),
          stockSearchRight(),
          reservationHead(),
          reservationBody(),
          reservationDemand(),
          releaseStock(),
          reservationStock(),
          reservationAllocation(),
          orderReservationProductionHead(),
          orderReservationOutsourcingHead(),
          orderReservationProductionLines(),
          orderReservationOutsourcingLines(),
          orderReservationDemand(),
          orderReservationStock(),
          orderReservationAllocation(),
          orderReservationRelease()};
}

std::vector<ColumnSet> columnSetsOf(const std::vector<hostapi::DemoColumnSet>& sets) {
  std::vector<ColumnSet> out;
  for (const hostapi::DemoColumnSet& set : sets) {
    ColumnSet kept;
    kept.key = set.key;
    kept.name = set.name;
    for (const hostapi::DemoColumn& c : set.columns) {
      ColumnItem item = defaultColumn(c.field, c.caption, c.width, c.visible, c.summed, c.expression);
      item.editable = c.editable;
      kept.items.push_back(item);
    }
    out.push_back(kept);
  }
  return out;
}

QStringList installDemoColumnSets(db::Connection& connection, const std::vector<hostapi::DemoColumnSet>& sets) {
  return installMissingDefaultSets(connection, columnSetsOf(sets));
}

QStringList installDemoColumnSets(db::Connection& connection) {
  return installMissingDefaultSets(connection, demoColumnSets());
}

}  // namespace host
