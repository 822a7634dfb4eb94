/*
 * Holds a small fan maker's master data as constant tables and hands them out as read-only spans,
 * with a few lookups by code. The tables refer to each other by code strings: an item names its
 * class, unit group, units and home warehouse, a bill line names two items, a person a department,
 * a warehouse its keeper. These are plain strings which the compiler does not match up, so a code
 * that is renamed or removed has to be followed through the other tables by hand. Row order
 * matters too, since part ids are numbered from it.
 */
#include "common/demo/demo_catalog.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace demo {

namespace {

// The third value decides how a group converts: "00" collects units that stand alone, "01" to "03"
// and "07" have fixed rates, "04" to "06" floating ones. Units and items refer to a group by the
// code in the first column.
constexpr UnitGroupDef kGroups[] = {
    {"00", "无换算", 0},          {"01", "五金件(个/盒/箱)", 1}, {"02", "扇叶(个/箱)", 1},
    {"03", "整机(台/托)", 1},     {"04", "漆包线(千克/卷)", 2},  {"05", "塑料粒子(千克/袋)", 2},
    {"06", "硅钢卷(千克/卷)", 2}, {"07", "电子料(个/盘)", 1},
};

// Each unit code starts with the code of its group. The rate counts main units, not the next
// smaller unit: a carton "0103" is 1000 pieces, which makes it ten boxes "0102" of 100. A main
// unit has rate 1. Group "00" consists of main units alone, so its items carry no auxiliary unit,
// whereas the other groups have one main unit and at least one larger one.
constexpr UnitDef kUnits[] = {
    {"0001", "个", "00", true, 1},    {"0002", "台", "00", true, 1},    {"0003", "套", "00", true, 1},
    {"0004", "千克", "00", true, 1},  {"0005", "米", "00", true, 1},    {"0006", "件", "00", true, 1},
    {"0007", "张", "00", true, 1},    {"0008", "次", "00", true, 1},    {"0009", "片", "00", true, 1},
    {"0101", "个", "01", true, 1},    {"0102", "盒", "01", false, 100}, {"0103", "箱", "01", false, 1000},
    {"0201", "个", "02", true, 1},    {"0202", "箱", "02", false, 20},  {"0301", "台", "03", true, 1},
    {"0302", "托", "03", false, 24},  {"0401", "千克", "04", true, 1},  {"0402", "卷", "04", false, 25},
    {"0501", "千克", "05", true, 1},  {"0502", "袋", "05", false, 25},  {"0601", "千克", "06", true, 1},
    {"0602", "卷", "06", false, 500}, {"0701", "个", "07", true, 1},    {"0702", "盘", "07", false, 2000},
};

// The item codes' prefixes run parallel to these classes: FG is in "01", SA in "02", PT in "03",
// RM in "04" and SV in "05". The class is still stored with each item and is not derived from the
// prefix.
constexpr ClassDef kClasses[] = {
    {"01", "成品"}, {"02", "半成品"}, {"03", "零部件"}, {"04", "原材料"}, {"05", "劳务及费用"},
};

// One-letter aliases keep the flags column of the item table narrow. They are single bits and
// combine with |, so P | B is a purchased item kept in batches.
constexpr unsigned P = kPurchased;
constexpr unsigned M = kMade;
constexpr unsigned O = kOutsourced;
constexpr unsigned B = kBatch;

// clang-format off
constexpr ItemDef kItems[] = {
    // Finished fans.
    {"FG001", "16寸落地扇", "FS-40 16寸 55W 220V", "01", "03", "0301", "0302", M | kColor | kColorConfig, 0, 0, 0, "04", 240},
    {"FG002", "16寸台扇", "FT-40 16寸 50W 220V", "01", "03", "0301", "0302", M | kColor, 0, 0, 0, "04", 180},
    {"FG003", "14寸壁扇", "FW-35 14寸 45W 220V", "01", "03", "0301", "0302", M, 0, 0, 0, "04", 150},
    {"FG004", "24寸工业落地扇", "FI-60 24寸 180W 220V", "01", "03", "0301", "0302", M | kSpecialOrder, 0, 0, 0, "04", 0},
    {"FG005", "18寸遥控落地扇", "FR-45 18寸 65W 遥控", "01", "03", "0301", "0302", M | kSerial | kLpPolicy, 0, 0, 0, "04", 60},
    {"FG006", "遥控塔扇", "TF-90 90cm 45W 遥控", "01", "03", "0301", "0302", M | kSerial, 0, 0, 0, "04", 40},
    // Assemblies.
    {"SA001", "16寸电机组件", "YYHS-40 55W", "02", "00", "0002", nullptr, M, 0, 0, 0, "03", 200},
    {"SA002", "14寸电机组件", "YYHS-35 45W", "02", "00", "0002", nullptr, M, 0, 0, 0, "03", 120},
    {"SA003", "24寸电机组件", "YYHS-60 180W", "02", "00", "0002", nullptr, M | kSpecialOrder, 0, 0, 0, "03", 0},
    {"SA004", "塔扇外壳", "TF-90 ABS 白色", "02", "00", "0006", nullptr, M, 0, 0, 0, "03", 80},
    {"SA005", "底座组件", "圆底盘 Φ350", "02", "00", "0003", nullptr, M, 0, 0, 0, "03", 150},
    {"SA006", "16寸网罩组件", "前后网罩 喷涂 白色", "02", "00", "0003", nullptr, O, 0, 0, 0, "03", 220},
    {"SA007", "定子组件", "绕线定子 55W", "02", "00", "0001", nullptr, O, 0, 0, 0, "03", 300},
    {"SA008", "转子组件", "转子 Φ8轴", "02", "00", "0001", nullptr, M, 0, 0, 0, "03", 260},
    {"SA009", "遥控控制板组件", "PCBA 红外遥控", "02", "00", "0001", nullptr, O | B, 0, 0, 0, "03", 90},
    {"SA010", "摇头机构", "同步电机摇头 90°", "02", "00", "0003", nullptr, M, 0, 0, 0, "03", 180},
    // Bought parts.
    {"PT001", "16寸扇叶", "三叶 AS 透明", "03", "02", "0201", "0202", P | kColor, 0, 0, 0, "02", 900},
    {"PT002", "14寸扇叶", "三叶 AS 透明", "03", "02", "0201", "0202", P | kColor, 0, 0, 0, "02", 500},
    {"PT003", "24寸铝扇叶", "三叶 铝合金", "03", "02", "0201", "0202", P | kSpecialOrder, 0, 0, 0, "02", 20},
    {"PT004", "16寸前网罩", "镀锌铁丝", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 800},
    {"PT005", "16寸后网罩", "镀锌铁丝", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 800},
    {"PT006", "电机前盖", "铝压铸", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 700},
    {"PT007", "电机后盖", "铝压铸", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 700},
    {"PT008", "深沟球轴承", "608ZZ", "03", "01", "0101", "0102", P | B | kQuality, 0, 0, 0, "02", 3000},
    {"PT009", "电机轴", "Φ8×120", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 600},
    {"PT010", "运转电容", "1.5μF 450V", "03", "07", "0701", "0702", P | B | kQuality, 1, 2, 1, "02", 2500},
    {"PT011", "四档琴键开关", "250V 3A", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 900},
    {"PT012", "定时器", "60分钟 机械式", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 300},
    {"PT013", "电源线", "1.8米 2×0.5mm²", "03", "00", "0001", nullptr, P | kPlug, 0, 0, 0, "02", 1500},
    {"PT014", "立杆", "Φ25 伸缩", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 500},
    {"PT015", "底盘", "Φ350 铸铁", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 450},
    {"PT016", "摇头同步电机", "TYJ50 220V 4W", "03", "00", "0002", nullptr, P, 0, 0, 0, "02", 150},
    {"PT017", "红外遥控器", "12键", "03", "00", "0001", nullptr, P | kSerial, 0, 0, 0, "02", 120},
    {"PT018", "控制板空板", "FR-4 双面", "03", "00", "0009", nullptr, P, 0, 0, 0, "02", 400},
    {"PT019", "单片机", "8位 SOP16", "03", "07", "0701", "0702", P | B, 0, 0, 0, "02", 0},
    {"PT020", "十字盘头螺钉", "M4×10 镀锌", "03", "01", "0101", "0102", P | kLotSized, 0, 0, 0, "02", 60000},
    {"PT021", "十字盘头螺钉", "M3×8 镀锌", "03", "01", "0101", "0102", P | kLotSized, 0, 0, 0, "02", 40000},
    {"PT022", "六角螺母", "M4 镀锌", "03", "01", "0101", "0102", P, 0, 0, 0, "02", 30000},
    {"PT023", "平垫圈", "Φ4 镀锌", "03", "01", "0101", "0102", P, 0, 0, 0, "02", 20000},
    {"PT024", "彩盒", "16寸 五层瓦楞", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 600},
    {"PT025", "彩盒", "14寸 五层瓦楞", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 400},
    {"PT026", "使用说明书", "A5 彩印", "03", "00", "0007", nullptr, P, 0, 0, 0, "02", 3000},
    {"PT027", "泡沫护角", "EPS", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 1500},
    {"PT028", "定子冲片组", "0.5mm 55W", "03", "00", "0003", nullptr, P, 0, 0, 0, "02", 500},
    {"PT029", "转子铁芯", "Φ48", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 400},
    {"PT030", "扇叶螺母", "M8 左旋 塑料", "03", "00", "0001", nullptr, P, 0, 0, 0, "02", 1200},
    // Raw materials.
    {"RM001", "漆包线", "QZ-2 Φ0.30", "04", "04", "0401", "0402", P | B | kTracked | kQuality, 0, 0, 0, "01", 600},
    {"RM002", "漆包线", "QZ-2 Φ0.25", "04", "04", "0401", "0402", P | B, 0, 0, 0, "01", 300},
    {"RM003", "ABS塑料粒子", "白色 注塑级", "04", "05", "0501", "0502", P | B, 0, 0, 0, "01", 1500},
    {"RM004", "PP塑料粒子", "本色 注塑级", "04", "05", "0501", "0502", P | B, 0, 0, 0, "01", 800},
    {"RM005", "冷轧硅钢卷", "50W800 0.5mm", "04", "06", "0601", "0602", P | B, 0, 0, 0, "01", 5000},
    {"RM006", "无铅焊锡丝", "Φ0.8 Sn99.3", "04", "00", "0004", nullptr, P | B, 2, 12, 1, "01", 40},
    {"RM007", "绝缘漆", "1032 醇酸", "04", "00", "0004", nullptr, P | B, 3, 180, 2, "01", 120},
    {"RM008", "导热硅脂", "1.5W/mK", "04", "00", "0004", nullptr, P | B, 2, 18, 1, "01", 10},
    {"RM009", "润滑脂", "锂基 2号", "04", "00", "0004", nullptr, P | B, 1, 3, 1, "01", 25},
    {"RM010", "热缩套管", "Φ3 黑色", "04", "00", "0005", nullptr, P, 0, 0, 0, "01", 2000},
    // Fees.
    {"SV001", "绕线加工费", "", "05", "00", "0008", nullptr, kService, 0, 0, 0, nullptr, 0},
    {"SV002", "贴片加工费", "", "05", "00", "0008", nullptr, kService, 0, 0, 0, nullptr, 0},
    {"SV003", "喷涂加工费", "", "05", "00", "0008", nullptr, kService, 0, 0, 0, nullptr, 0},
    {"SV004", "运输费", "", "05", "00", "0008", nullptr, kService, 0, 0, 0, nullptr, 0},
};

// Finished fans, their assemblies, the assemblies' sub-assemblies and the
// sub-assemblies' materials: FG001 -> SA001 -> SA007 -> RM001 is three levels.
constexpr BomLineDef kBom[] = {
    {"FG001", "SA001", 1}, {"FG001", "PT001", 1}, {"FG001", "SA006", 1}, {"FG001", "SA005", 1},
    {"FG001", "PT011", 1}, {"FG001", "PT013", 1}, {"FG001", "PT024", 1}, {"FG001", "PT026", 1},
    {"FG001", "PT027", 2}, {"FG001", "PT020", 8}, {"FG001", "PT030", 1},

    {"FG002", "SA001", 1}, {"FG002", "PT001", 1}, {"FG002", "SA006", 1}, {"FG002", "PT015", 1},
    {"FG002", "PT011", 1}, {"FG002", "PT013", 1}, {"FG002", "PT024", 1}, {"FG002", "PT026", 1},
    {"FG002", "PT020", 6}, {"FG002", "PT030", 1},

    {"FG003", "SA002", 1}, {"FG003", "PT002", 1}, {"FG003", "PT012", 1}, {"FG003", "PT013", 1},
    {"FG003", "PT025", 1}, {"FG003", "PT026", 1}, {"FG003", "PT020", 4}, {"FG003", "PT030", 1},

    {"FG004", "SA003", 1}, {"FG004", "PT003", 1}, {"FG004", "PT014", 1}, {"FG004", "PT015", 1},
    {"FG004", "PT013", 1}, {"FG004", "PT026", 1}, {"FG004", "PT020", 12}, {"FG004", "PT022", 12},

    {"FG005", "SA001", 1}, {"FG005", "SA009", 1}, {"FG005", "PT017", 1}, {"FG005", "PT001", 1},
    {"FG005", "SA005", 1}, {"FG005", "SA006", 1}, {"FG005", "PT013", 1}, {"FG005", "PT024", 1},
    {"FG005", "PT026", 1}, {"FG005", "PT027", 2},

    {"FG006", "SA002", 1}, {"FG006", "SA009", 1}, {"FG006", "SA010", 1}, {"FG006", "SA004", 1},
    {"FG006", "PT013", 1}, {"FG006", "PT025", 1}, {"FG006", "PT026", 1}, {"FG006", "PT021", 10},

    {"SA001", "SA007", 1}, {"SA001", "SA008", 1}, {"SA001", "PT006", 1}, {"SA001", "PT007", 1},
    {"SA001", "PT008", 2}, {"SA001", "PT010", 1}, {"SA001", "SA010", 1}, {"SA001", "PT021", 4},
    {"SA001", "RM009", 0.005},

    {"SA002", "SA007", 1}, {"SA002", "SA008", 1}, {"SA002", "PT006", 1}, {"SA002", "PT007", 1},
    {"SA002", "PT008", 2}, {"SA002", "PT010", 1}, {"SA002", "PT021", 4}, {"SA002", "RM009", 0.004},

    {"SA003", "SA007", 2}, {"SA003", "SA008", 1}, {"SA003", "PT006", 1}, {"SA003", "PT007", 1},
    {"SA003", "PT008", 2}, {"SA003", "PT010", 1}, {"SA003", "PT021", 6}, {"SA003", "RM009", 0.01},

    {"SA004", "RM003", 1.2}, {"SA004", "RM004", 0.3},

    {"SA005", "PT014", 1}, {"SA005", "PT015", 1}, {"SA005", "PT022", 4}, {"SA005", "PT020", 4},

    {"SA006", "PT004", 1}, {"SA006", "PT005", 1}, {"SA006", "PT023", 2},

    {"SA007", "PT028", 1}, {"SA007", "RM001", 0.18}, {"SA007", "RM007", 0.02}, {"SA007", "RM010", 0.1},

    {"SA008", "PT029", 1}, {"SA008", "PT009", 1}, {"SA008", "RM008", 0.002},

    {"SA009", "PT018", 1}, {"SA009", "PT019", 1}, {"SA009", "PT010", 2}, {"SA009", "RM006", 0.01},

    {"SA010", "PT016", 1}, {"SA010", "PT021", 2}, {"SA010", "RM009", 0.002},
};
// clang-format on

constexpr WarehouseDef kWarehouses[] = {
    {"01", "原材料库", false, 0, "P011"}, {"02", "零部件库", false, 0, "P011"},    {"03", "半成品库", false, 0, "P012"},
    {"04", "成品库", false, 1, "P012"},   {"05", "供应商代管仓", true, 0, "P013"},
};

// A child's code extends its parent's: "0201" to "0203" lie under "02" at grade 2. Department "02"
// is therefore no leaf, and a department that gains a child has to give up its leaf mark as well.
// The persons and work centres below are placed in leaf departments only.
constexpr DepartmentDef kDepartments[] = {
    {"01", "总经办", 1, true},     {"02", "生产部", 1, false},    {"0201", "电机车间", 2, true},
    {"0202", "总装车间", 2, true}, {"0203", "注塑车间", 2, true}, {"03", "仓储部", 1, true},
    {"04", "采购部", 1, true},     {"05", "销售部", 1, true},     {"06", "品质部", 1, true},
    {"07", "财务部", 1, true},
};

// The third value is a department code. P011, P012 and P013, all of department "03", are also the
// keepers named in the warehouse table, so removing one of them leaves a warehouse with a keeper
// who does not exist.
constexpr PersonDef kPersons[] = {
    {"P001", "陈建国", "01"}, {"P002", "王海涛", "0201"}, {"P003", "李秀英", "0202"}, {"P004", "张伟", "0203"},
    {"P005", "刘芳", "04"},   {"P006", "赵磊", "04"},     {"P007", "孙丽娟", "05"},   {"P008", "周强", "05"},
    {"P009", "吴敏", "06"},   {"P010", "郑晓东", "07"},   {"P011", "黄丽", "03"},     {"P012", "林志明", "03"},
    {"P013", "何静", "03"},
};

// The last value is a code of the VendorClass rows in kArchives: "01" for material suppliers, "02"
// for outsourcing processors, "03" for packaging. Consignments refer to these vendors by their
// code.
constexpr PartnerDef kVendors[] = {
    {"V001", "恒昌五金制品有限公司", "恒昌五金", "01"}, {"V002", "鑫达电工材料有限公司", "鑫达电工", "01"},
    {"V003", "瑞丰塑胶原料有限公司", "瑞丰塑胶", "01"}, {"V004", "永盛电子元件有限公司", "永盛电子", "01"},
    {"V005", "精诚轴承有限公司", "精诚轴承", "01"},     {"V006", "明辉绕线加工厂", "明辉绕线", "02"},
    {"V007", "信达电子贴片厂", "信达贴片", "02"},       {"V008", "光彩喷涂加工厂", "光彩喷涂", "02"},
    {"V009", "宏远包装制品有限公司", "宏远包装", "03"}, {"V010", "金桥硅钢有限公司", "金桥硅钢", "01"},
};

// Built like the vendors, but the last value is a code of the CustomerClass rows, so "02" here
// means a direct customer and not an outsourcing processor.
constexpr PartnerDef kCustomers[] = {
    {"C001", "南风电器商贸有限公司", "南风电器", "01"}, {"C002", "家友电器连锁有限公司", "家友电器", "01"},
    {"C003", "百家惠商贸有限公司", "百家惠", "01"},     {"C004", "嘉禾工业设备有限公司", "嘉禾工业", "02"},
    {"C005", "顺达家电批发部", "顺达家电", "01"},       {"C006", "远洋国际贸易有限公司", "远洋国际", "03"},
};

// Each row names its own table and columns, so one list can fill many small archives. A code is
// unique only within its table: "01" occurs in several, and VendorClass and ShippingChoice even
// share the column names cSCCode and cSCName. The class rows must cover the class codes which the
// vendors and customers above use.
constexpr ArchiveDef kArchives[] = {
    {"VendorClass", "cSCCode", "cSCName", "01", "原材料供应商"},
    {"VendorClass", "cSCCode", "cSCName", "02", "委外加工商"},
    {"VendorClass", "cSCCode", "cSCName", "03", "包装辅料供应商"},
    {"CustomerClass", "cCCCode", "cCCName", "01", "经销商"},
    {"CustomerClass", "cCCCode", "cCCName", "02", "直销客户"},
    {"CustomerClass", "cCCCode", "cCCName", "03", "出口客户"},
    {"SettleStyle", "cSSCode", "cSSName", "1", "现金"},
    {"SettleStyle", "cSSCode", "cSSName", "2", "转账支票"},
    {"SettleStyle", "cSSCode", "cSSName", "3", "银行承兑汇票"},
    {"Bank", "cBCode", "cBName", "01", "基本存款账户开户行"},
    {"Bank", "cBCode", "cBName", "02", "一般存款账户开户行"},
    {"ForeignCurrency", "cExchCode", "cExchName", "RMB", "人民币"},
    {"ForeignCurrency", "cExchCode", "cExchName", "USD", "美元"},
    {"ExpenseItem", "cExpCode", "cExpName", "01", "运输费"},
    {"ExpenseItem", "cExpCode", "cExpName", "02", "包装费"},
    {"EcoClass", "cEcoCode", "cEcoName", "01", "日常经营"},
    {"PurchaseType", "cPTCode", "cPTName", "01", "普通采购"},
    {"PurchaseType", "cPTCode", "cPTName", "02", "委外采购"},
    {"SaleType", "cSTCode", "cSTName", "01", "普通销售"},
    {"SaleType", "cSTCode", "cSTName", "02", "出口销售"},
    {"ShippingChoice", "cSCCode", "cSCName", "01", "汽运"},
    {"ShippingChoice", "cSCCode", "cSCName", "02", "快递"},
    {"PayCondition", "cPayCode", "cPayName", "01", "月结30天"},
    {"PayCondition", "cPayCode", "cPayName", "02", "款到发货"},
};

// The share is a fraction of the item's typical stock in its main unit. PT008 has 3000 pieces, so
// 0.4 stands for 1200 pieces from V005; PT010 has 2500, so 0.3 stands for 750 from V004. A change
// to an item's stock figure therefore moves its consigned quantity as well.
constexpr ConsignmentDef kConsignments[] = {
    {"PT008", "V005", 0.4},
    {"PT010", "V004", 0.3},
    {"PT020", "V001", 0.5},
    {"PT021", "V001", 0.5},
};

// Each of the three workshops under department "02" has one work centre; the last value is the
// workshop's department code.
constexpr WorkCentreDef kWorkCentres[] = {
    {"WC01", "电机装配线", "0201"},
    {"WC02", "整机总装线", "0202"},
    {"WC03", "注塑机台", "0203"},
};

// The first entry is the default: freeOf falls back on it when no colour is given. A coloured item
// gets one part per entry, so adding or moving a colour renumbers the parts that follow.
constexpr const char* kColours[] = {"白色", "灰色", "黑色"};
// As with the colours, the first entry is the default and the order decides the part ids. PT013,
// the power cord, is the one item that carries the plug flag.
constexpr const char* kPlugs[] = {"国标", "欧标"};

}  // namespace

// The accessors return views of the constant tables without copying. The arrays live as long as
// the program, so spans and pointers into them may be kept. Iteration follows the order in which
// the rows are written.
std::span<const UnitGroupDef> unitGroups() { return kGroups; }
std::span<const UnitDef> units() { return kUnits; }
std::span<const ClassDef> itemClasses() { return kClasses; }
// demoParts numbers its parts in this order. FG001 and FG002 come in three colours each and take
// ids 1 to 3 and 4 to 6, so FG003 gets 7; an item inserted before it would shift that id and the
// later ones.
std::span<const ItemDef> items() { return kItems; }
// A flat list: a component that appears as a parent elsewhere has its own lines, and quantities
// multiply down the levels and add up across branches. FG001 uses 8 screws PT020 directly and 4
// more through its one SA005, 12 in all. FG004 needs 0.36 kg of wire RM001, because its SA003
// holds two SA007 with 0.18 kg each. Nothing here guards against a cycle, so a new line must not
// lead back to its own parent.
std::span<const BomLineDef> bomLines() { return kBom; }
// Warehouse "05" is the one proxy warehouse, and none of the items has it as home. The last value
// is a person's code.
std::span<const WarehouseDef> warehouses() { return kWarehouses; }
std::span<const DepartmentDef> departments() { return kDepartments; }
std::span<const PersonDef> persons() { return kPersons; }
std::span<const PartnerDef> vendors() { return kVendors; }
std::span<const PartnerDef> customers() { return kCustomers; }
std::span<const ArchiveDef> archives() { return kArchives; }
std::span<const ConsignmentDef> consignments() { return kConsignments; }
std::span<const WorkCentreDef> workCentres() { return kWorkCentres; }
std::span<const char* const> colours() { return kColours; }
std::span<const char* const> plugs() { return kPlugs; }

// Scans the table and compares the code exactly, case included: "PT010" is found, "pt010" is not.
// The code must not be null, because strcmp would read through it. The result points into the
// constant table, so the caller neither frees it nor loses it later.
const ItemDef* findItem(const char* code) {
  for (const ItemDef& item : kItems) {
    if (std::strcmp(item.code, code) == 0) return &item;
  }
  return nullptr;
}

// Returns the keeper's person code, not his name: "04" gives "P012".
QString warehouseKeeper(const char* code) {
  for (const WarehouseDef& w : kWarehouses)
    if (std::strcmp(w.code, code) == 0) return QString::fromUtf8(w.keeper);
  // A code outside the table counts as a mistake in the calling code, hence a logic_error instead
  // of an empty keeper that would travel on into the data.
  throw std::logic_error(std::string("No demo warehouse ") + code);
}

const UnitDef* findUnit(const char* code) {
  // Items in single-unit groups have a null auxUnit. This test lets a caller pass that field as it
  // is and get null back; strcmp must not see a null pointer.
  if (!code) return nullptr;
  for (const UnitDef& unit : kUnits) {
    if (std::strcmp(unit.code, code) == 0) return &unit;
  }
  return nullptr;
}

}  // namespace demo
