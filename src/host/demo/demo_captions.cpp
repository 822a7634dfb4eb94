// The demo's captions in traditional Chinese and English (demo_captions.h).
#include "host/demo/demo_captions.h"

#include "host/db/account/sql_util.h"
#include "host/services/core/captions.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace host {
namespace {

struct Translation {
  const char16_t* simplified;
  const char16_t* traditional;
  const char* english;
};

// Every caption of the demo's column sets and header templates.
const Translation kTranslations[] = {
    {u"ATO件", u"ATO件", "ATO item"},
    {u"BOM层级", u"BOM層級", "BOM level"},
    {u"业务员", u"業務員", "Salesperson"},
    {u"业务员编码", u"業務員編碼", "Salesperson code"},
    {u"业务类型", u"業務類型", "Business type"},
    {u"主计量单位", u"主計量單位", "Main unit"},
    {u"主计量单位编码", u"主計量單位編碼", "Main unit code"},
    {u"产品名称", u"產品名稱", "Product name"},
    {u"产品编码", u"產品編碼", "Product code"},
    {u"仓库", u"倉庫", "Warehouse"},
    {u"仓库编码", u"倉庫編碼", "Warehouse code"},
    {u"代管商", u"代管商", "Consignor"},
    {u"代管商编码", u"代管商編碼", "Consignor code"},
    {u"件数", u"件數", "Pieces"},
    {u"优先级", u"優先級", "Priority"},
    {u"供应商", u"供應商", "Vendor"},
    {u"供应商名称", u"供應商名稱", "Vendor name"},
    {u"供应商编码", u"供應商編碼", "Vendor code"},
    {u"保质期", u"保質期", "Shelf life"},
    {u"保质期单位", u"保質期單位", "Shelf life unit"},
    {u"入库仓库", u"入庫倉庫", "Receiving warehouse"},
    {u"入库单号", u"入庫單號", "Receipt no."},
    {u"入库单类型", u"入庫單類型", "Receipt type"},
    {u"入库日期", u"入庫日期", "Receipt date"},
    {u"入库类别", u"入庫類別", "Receipt class"},
    {u"入库类别编码", u"入庫類別編碼", "Receipt class code"},
    {u"关闭人", u"關閉人", "Closed by"},
    {u"净需求数量", u"淨需求數量", "Net demand quantity"},
    {u"出库单ID", u"出庫單ID", "Issue voucher ID"},
    {u"出库单类型", u"出庫單類型", "Issue voucher type"},
    {u"出库数量", u"出庫數量", "Issue quantity"},
    {u"出库类别", u"出庫類別", "Issue class"},
    {u"出库类别编码", u"出庫類別編碼", "Issue class code"},
    {u"分配件数", u"分配件數", "Allocated pieces"},
    {u"分配数量", u"分配數量", "Allocated quantity"},
    {u"分配明细", u"分配明細", "Allocations"},
    {u"到货日期", u"到貨日期", "Arrival date"},
    {u"到货日期从", u"到貨日期從", "Arrival date from"},
    {u"到货日期到", u"到貨日期到", "Arrival date to"},
    {u"制单人", u"製單人", "Made by"},
    {u"变动用量", u"變動用量", "Variable usage"},
    {u"可用件数", u"可用件數", "Available pieces"},
    {u"可用数量", u"可用數量", "Available quantity"},
    {u"可用现存量", u"可用現存量", "Available on hand"},
    {u"可释放预留", u"可釋放預留", "Reservations to release"},
    {u"可预留存货", u"可預留存貨", "Stock to reserve"},
    {u"固定用量", u"固定用量", "Fixed usage"},
    {u"备注", u"備註", "Remarks"},
    {u"失效日期", u"失效日期", "Expiry date"},
    {u"委外发料", u"委外發料", "Issued to the vendor"},
    {u"委外订单", u"委外訂單", "Outsourcing orders"},
    {u"委外订单号", u"委外訂單號", "Outsourcing order no."},
    {u"委外订单子件", u"委外訂單子件", "Outsourcing-order materials"},
    {u"委外订单行ID", u"委外訂單行ID", "Outsourcing order line ID"},
    {u"子件名称", u"子件名稱", "Component name"},
    {u"子件编码", u"子件編碼", "Component code"},
    {u"子件行ID", u"子件行ID", "Component line ID"},
    {u"存货代码", u"存貨代碼", "Item mnemonic"},
    {u"存货分类", u"存貨分類", "Item class"},
    {u"存货分类编码", u"存貨分類編碼", "Item class code"},
    {u"存货名称", u"存貨名稱", "Item name"},
    {u"存货编码", u"存貨編碼", "Item code"},
    {u"存货自定义项", u"存貨自定義項", "Item user field"},
    {u"存货行键", u"存貨行鍵", "Stock row key"},
    {u"完工日期", u"完工日期", "Due date"},
    {u"完工日期从", u"完工日期從", "Due date from"},
    {u"完工日期到", u"完工日期到", "Due date to"},
    {u"审核人", u"審核人", "Approved by"},
    {u"客户BOM ID", u"客戶BOM ID", "Customer BOM ID"},
    {u"客户名称", u"客戶名稱", "Customer name"},
    {u"客户简称", u"客戶簡稱", "Customer"},
    {u"客户编码", u"客戶編碼", "Customer code"},
    {u"客户自定义项", u"客戶自定義項", "Customer user field"},
    {u"对应单据号", u"對應單據號", "Source voucher no."},
    {u"对应单据类型", u"對應單據類型", "Source voucher type"},
    {u"层次", u"層次", "Level"},
    {u"工作中心", u"工作中心", "Work center"},
    {u"工作中心编码", u"工作中心編碼", "Work center code"},
    {u"工序行号", u"工序行號", "Operation line"},
    {u"工序说明", u"工序說明", "Operation"},
    {u"已入库数量", u"已入庫數量", "Received quantity"},
    {u"已分配数量", u"已分配數量", "Allocated"},
    {u"已到货数量", u"已到貨數量", "Arrived quantity"},
    {u"已占用件数", u"已佔用件數", "Reserved pieces"},
    {u"已占用数量", u"已佔用數量", "Reserved quantity"},
    {u"已发数量", u"已發數量", "Issued quantity"},
    {u"已发货数量", u"已發貨數量", "Shipped"},
    {u"已预留件数", u"已預留件數", "Reserved pieces"},
    {u"已预留数量", u"已預留數量", "Reserved"},
    {u"已领数量", u"已領數量", "Drawn quantity"},
    {u"库管员", u"庫管員", "Storekeeper"},
    {u"库管员编码", u"庫管員編碼", "Storekeeper code"},
    {u"应发数量", u"應發數量", "Quantity to issue"},
    {u"应领数量", u"應領數量", "Required quantity"},
    {u"建议分配件数", u"建議分配件數", "Proposed pieces"},
    {u"建议分配数量", u"建議分配數量", "Proposed allocation"},
    {u"开工日期", u"開工日期", "Start date"},
    {u"开工日期从", u"開工日期從", "Start date from"},
    {u"开工日期到", u"開工日期到", "Start date to"},
    {u"待分配件数", u"待分配件數", "Pieces to allocate"},
    {u"待分配数量", u"待分配數量", "Quantity to allocate"},
    {u"批号", u"批號", "Batch"},
    {u"批次属性", u"批次屬性", "Batch property"},
    {u"换算方式", u"換算方式", "Conversion"},
    {u"换算率", u"換算率", "Conversion rate"},
    {u"插头规格", u"插頭規格", "Plug type"},
    {u"时间戳", u"時間戳", "Time stamp"},
    {u"有效期推算方式", u"有效期推算方式", "Expiry rule"},
    {u"有效期至", u"有效期至", "Valid until"},
    {u"有效期计算项", u"有效期計算項", "Expiry item"},
    {u"未分配数量", u"未分配數量", "Not allocated"},
    {u"未发数量", u"未發數量", "Open quantity"},
    {u"未发货数量", u"未發貨數量", "Not shipped"},
    {u"未预留数量", u"未預留數量", "Not reserved"},
    {u"未领数量", u"未領數量", "Open quantity"},
    {u"本次分配件数", u"本次分配件數", "Pieces allocated now"},
    {u"本次分配数量", u"本次分配數量", "Quantity allocated now"},
    {u"本次发料件数", u"本次發料件數", "Pieces to issue now"},
    {u"本次发料数量", u"本次發料數量", "Quantity to issue now"},
    {u"本次释放件数", u"本次釋放件數", "Pieces to release"},
    {u"本次释放数量", u"本次釋放數量", "Quantity to release"},
    {u"本次预留数量", u"本次預留數量", "Quantity to reserve"},
    {u"本次领料件数", u"本次領料件數", "Pieces to draw now"},
    {u"本次领料数量", u"本次領料數量", "Quantity to draw now"},
    {u"材料名称", u"材料名稱", "Material name"},
    {u"材料编码", u"材料編碼", "Material code"},
    {u"材料行ID", u"材料行ID", "Material line ID"},
    {u"材料需求", u"材料需求", "Material demand"},
    {u"来源", u"來源", "Source"},
    {u"来源生产订单号", u"來源生產訂單號", "Source production order no."},
    {u"来源生产订单行ID", u"來源生產訂單行ID", "Source production order line ID"},
    {u"母件名称", u"母件名稱", "Parent item name"},
    {u"母件编码", u"母件編碼", "Parent item code"},
    {u"物料ID", u"物料ID", "Part ID"},
    {u"状态", u"狀態", "Status"},
    {u"现存数量", u"現存數量", "On hand"},
    {u"现存量ID", u"現存量ID", "Stock ID"},
    {u"现存量行号", u"現存量行號", "Stock line"},
    {u"现有预留量", u"現有預留量", "Already reserved"},
    {u"生产批号", u"生產批號", "Production lot"},
    {u"生产数量", u"生產數量", "Production quantity"},
    {u"生产日期", u"生產日期", "Production date"},
    {u"生产订单", u"生產訂單", "Production orders"},
    {u"生产订单号", u"生產訂單號", "Production order no."},
    {u"生产订单子件", u"生產訂單子件", "Production-order materials"},
    {u"生产订单行ID", u"生產訂單行ID", "Production order line ID"},
    {u"生产订单行号", u"生產訂單行號", "Production order line"},
    {u"生产部门", u"生產部門", "Production department"},
    {u"生产部门编码", u"生產部門編碼", "Production department code"},
    {u"编辑状态", u"編輯狀態", "Edit state"},
    {u"自由项", u"自由項", "Free item"},
    {u"行号", u"行號", "Line"},
    {u"行键", u"行鍵", "Row key"},
    {u"补发数量", u"補發數量", "Reissue quantity"},
    {u"补料数量", u"補料數量", "Replenish quantity"},
    {u"表体自定义项", u"表體自定義項", "Line user field"},
    {u"表头自定义项", u"表頭自定義項", "Head user field"},
    {u"规格型号", u"規格型號", "Size and model"},
    {u"计划批号", u"計劃批號", "Planned batch"},
    {u"计划编号", u"計劃編號", "Plan no."},
    {u"计量单位", u"計量單位", "Unit"},
    {u"计量单位编码", u"計量單位編碼", "Unit code"},
    {u"订单", u"訂單", "Orders"},
    {u"订单ID", u"訂單ID", "Order ID"},
    {u"订单入库数量", u"訂單入庫數量", "Order received quantity"},
    {u"订单号", u"訂單號", "Order no."},
    {u"订单数量", u"訂單數量", "Order quantity"},
    {u"订单日期", u"訂單日期", "Order date"},
    {u"订单日期从", u"訂單日期從", "Order date from"},
    {u"订单日期到", u"訂單日期到", "Order date to"},
    {u"订单明细", u"訂單明細", "Order lines"},
    {u"订单行ID", u"訂單行ID", "Order line ID"},
    {u"调入仓库", u"調入倉庫", "Receiving warehouse"},
    {u"调入仓库编码", u"調入倉庫編碼", "Receiving warehouse code"},
    {u"调出仓库", u"調出倉庫", "Sending warehouse"},
    {u"调拨数量", u"調撥數量", "Transfer quantity"},
    {u"辅计量单位", u"輔計量單位", "Auxiliary unit"},
    {u"辅计量单位编码", u"輔計量單位編碼", "Auxiliary unit code"},
    {u"选择", u"選擇", "Select"},
    {u"部门", u"部門", "Department"},
    {u"部门编码", u"部門編碼", "Department code"},
    {u"销售类型", u"銷售類型", "Sales type"},
    {u"销售类型编码", u"銷售類型編碼", "Sales type code"},
    {u"销售部门", u"銷售部門", "Sales department"},
    {u"锁定人", u"鎖定人", "Locked by"},
    {u"需求件数", u"需求件數", "Required pieces"},
    {u"需求分类代号", u"需求分類代號", "Demand class code"},
    {u"需求数量", u"需求數量", "Required quantity"},
    {u"需求日期", u"需求日期", "Required date"},
    {u"需求行号", u"需求行號", "Demand line"},
    {u"需求行键", u"需求行鍵", "Demand row key"},
    {u"需求跟踪号", u"需求跟蹤號", "Demand tracking no."},
    {u"需求跟踪方式", u"需求跟蹤方式", "Demand tracking type"},
    {u"需求跟踪行ID", u"需求跟蹤行ID", "Demand tracking line ID"},
    {u"需求跟踪行号", u"需求跟蹤行號", "Demand tracking line"},
    {u"需预留数量", u"需預留數量", "Still to reserve"},
    {u"预发货日期", u"預發貨日期", "Planned ship date"},
    {u"预留到期日", u"預留到期日", "Reservation due date"},
    {u"预留方式", u"預留方式", "Reservation policy"},
    {u"预留需求", u"預留需求", "Demand to reserve"},
    {u"领料套数", u"領料套數", "Sets to draw"},
    {u"领料部门", u"領料部門", "Drawing department"},
    {u"领料部门编码", u"領料部門編碼", "Drawing department code"},
    {u"领用件数", u"領用件數", "Pieces drawn"},
    {u"领用套数", u"領用套數", "Sets drawn"},
    {u"领用数量", u"領用數量", "Quantity drawn"},
    {u"颜色", u"顏色", "Colour"},
    // The scan panel's lists.
    {u"货位", u"貨位", "Position"},
    {u"任务数量", u"任務數量", "Task quantity"},
    {u"已扫数量", u"已掃數量", "Scanned"},
    {u"任务标识", u"任務標識", "Task key"},
    {u"条码", u"條碼", "Barcode"},
    {u"数量", u"數量", "Quantity"},
    {u"扫描时间", u"掃描時間", "Scanned at"},
    {u"错误原因", u"錯誤原因", "Reason"},
    {u"扫描任务", u"掃描任務", "Scan tasks"},
    {u"扫描明细", u"掃描明細", "Scanned codes"},
    {u"扫描错误", u"掃描錯誤", "Scan errors"},
    // The weighing list.
    {u"快递单号", u"快遞單號", "Waybill no."},
    {u"交易订单号", u"交易訂單號", "Trade no."},
    {u"发货单号", u"發貨單號", "Dispatch note no."},
    {u"重量", u"重量", "Weight"},
    {u"称重人", u"稱重人", "Weighed by"},
    {u"称重时间", u"稱重時間", "Weighed at"},
    {u"快递公司", u"快遞公司", "Express company"},
    // The kitting outlook's lists.
    {u"BOM版本", u"BOM版本", "BOM version"},
    {u"销售订单号", u"銷售訂單號", "Sales order no."},
    {u"出口订单号", u"出口訂單號", "Export order no."},
    {u"预测单号", u"預測單號", "Forecast no."},
    {u"净需求", u"淨需求", "Net demand"},
    {u"预留数量", u"預留數量", "Reserved quantity"},
    {u"需求类型", u"需求類型", "Demand type"},
    {u"需求单号", u"需求單號", "Demand no."},
    {u"需求量", u"需求量", "Demand"},
    {u"预留库存", u"預留庫存", "Reserved stock"},
    {u"自由库存", u"自由庫存", "Free stock"},
    {u"可占用量", u"可佔用量", "Usable free stock"},
    {u"净需求量", u"淨需求量", "Net shortage"},
    {u"采购在途", u"採購在途", "On order"},
    {u"到货待检", u"到貨待檢", "Awaiting inspection"},
    {u"入库合计", u"入庫合計", "Receipts total"},
    {u"可用量", u"可用量", "Available"},
    {u"实际可用量", u"實際可用量", "Actually available"},
    {u"材料ID", u"材料ID", "Material ID"},
    {u"行ID", u"行ID", "Line ID"},
};

struct Caption {
  QString traditional;
  QString english;
};

// A caption as it stands, or a numbered one ("表头自定义项3") by its stem.
std::optional<Caption> translate(const QString& caption) {
  static const QHash<QString, Caption> table = [] {
    QHash<QString, Caption> t;
    for (const Translation& x : kTranslations)
      t.insert(QString::fromUtf16(x.simplified), {QString::fromUtf16(x.traditional), QString::fromUtf8(x.english)});
    return t;
  }();
  if (const auto found = table.constFind(caption); found != table.constEnd()) return *found;
  static const QRegularExpression numbered(QStringLiteral("^(.*\\D)(\\d+)$"));
  const QRegularExpressionMatch m = numbered.match(caption);
  if (!m.hasMatch()) return std::nullopt;
  const auto stem = table.constFind(m.captured(1));
  if (stem == table.constEnd()) return std::nullopt;
  return Caption{stem->traditional + m.captured(2), stem->english + QLatin1Char(' ') + m.captured(2)};
}

void addCaption(db::Connection& c, const QString& key, const QString& field, const QString& caption) {
  const std::optional<Caption> translated = translate(caption);
  if (!translated) return;
  for (const auto& [region, text] : {std::pair{QStringLiteral("zh-tw"), translated->traditional},
                                     std::pair{QStringLiteral("en-us"), translated->english}})
    sql::exec(
        c,
        QStringLiteral("insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) select @key, @field, @locale, "
                       "@caption where not exists (select 1 from aa_columndic_base where ckey = @key and cfld = @field "
                       "and LocaleID = @locale)"),
        {{QStringLiteral("@key"), key},
         {QStringLiteral("@field"), field},
         {QStringLiteral("@locale"), captionLocale(region)},
         {QStringLiteral("@caption"), text}});
}

}  // namespace

void addDemoCaptions(db::Connection& account) {
  sql::inTransaction(account, [&] {
    for (const auto& r :
         sql::rows(account, QStringLiteral("select distinct cKey, cFld, cCaption from AA_ColumnSetItem")))
      addCaption(account, r[0].toString(), r[1].toString(), r[2].toString());
    for (const auto& r : sql::rows(account, QStringLiteral("select vt_id, cFieldName, cCaption from voucheritems")))
      addCaption(account, templateCaptionKey(r[0].toString()), r[1].toString(), r[2].toString());
  });
}

}  // namespace host
