// The kitting view's print documents: printed columns, the component list's
// caption de-duplication (X, X(Z), X(1)), the column lists, and the data and
// style documents against their golden texts.

#include "kitwatch/view/print_documents.h"

#include "host/ui/controls/register_controls.h"
#include "hostapi/vouch_list.h"
#include "platform/xml/dom.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace kitwatch;

QStringList cells(std::initializer_list<const char*> texts) {
  QStringList l;
  for (const char* t : texts) l << QString::fromUtf8(t);
  return l;
}

// One column of a test grid: field, caption, width (0: hidden) and the
// group above the caption (nullptr: the column set names no group).
struct PrintColumn {
  const char* field;
  const char* caption;
  int width;
  // An empty string is not the same as nullptr: it still writes a cGroup attribute, so the column
  // set counts as grouped while this column has no group text.
  const char* group;
};

// A host grid made as the view makes its lists: columns from a column-set
// document, then rows of texts in column order.
std::unique_ptr<hostapi::VouchList> printGrid(const std::vector<PrintColumn>& columns,
                                              const std::vector<QStringList>& rows) {
  host::registerControls();
  std::unique_ptr<hostapi::VouchList> grid(hostapi::createVouchList());
  QString set = QStringLiteral("<VelaColSet cKey='P01' cName='print'><Data>");
  QString schema;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const PrintColumn& c = columns[i];
    // Free texts stand in double quotes because toHtmlEscaped escapes the double quote but not the
    // apostrophe: the caption O'K would end a single-quoted value. Width 0 is written as iWidth 50
    // with bVisible False, so the flag alone hides the column. Caption, width and flag go in
    // through one arg call, which does not look for placeholders in the texts it inserts.
    set += QStringLiteral("<ColSet cFld='%1' iColPos='%2' cCaption=\"%3\" iWidth='%4' bVisible='%5'")
               .arg(QLatin1String(c.field))
               .arg(i)
               .arg(QString::fromUtf8(c.caption).toHtmlEscaped(), QString::number(c.width > 0 ? c.width : 50),
                    c.width > 0 ? QStringLiteral("True") : QStringLiteral("False"));
    if (c.group) set += QStringLiteral(" cGroup=\"%1\"").arg(QString::fromUtf8(c.group).toHtmlEscaped());
    set += QStringLiteral("/>");
    // The rowset numbers its fields from 1, while iColPos above counts from 0. The names must
    // match the attribute names of the rows below.
    schema += QStringLiteral(
                  "<s:AttributeType name='%1' rs:number='%2'><s:datatype dt:type='string' dt:maxLength='50'/>"
                  "</s:AttributeType>")
                  .arg(QLatin1String(c.field))
                  .arg(i + 1);
  }
  grid->InitHead(set + QStringLiteral("</Data></VelaColSet>"));
  QString data;
  for (const QStringList& row : rows) {
    data += QStringLiteral("<z:row");
    // Each row needs a text for every column, hidden ones too, since the cells are read by column
    // index.
    for (std::size_t i = 0; i < columns.size(); ++i)
      data += QStringLiteral(" %1=\"%2\"")
                  .arg(QLatin1String(columns[i].field), row[static_cast<qsizetype>(i)].toHtmlEscaped());
    data += QStringLiteral("/>");
  }
  xml::DomDocument doc;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns the grid.
  EXPECT_TRUE(doc.loadXML(QStringLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                                         "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                                         "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>"
                                         "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>") +
                          schema + QStringLiteral("</s:ElementType></s:Schema><rs:data>") + data +
                          QStringLiteral("</rs:data></xml>")));
  grid->SetListDom(doc);
  return grid;
}

std::unique_ptr<hostapi::VouchList> productGrid() {
  // The tick column, a hidden column, one wider than the cap.
  return printGrid({{"selcol", "选", 40, nullptr},
                    {"iPriority", "优先级", 40, nullptr},
                    {"hid", "隐藏", 0, nullptr},
                    {"cSOcode", "订单号", 350, nullptr}},
                   {cells({"Y", "1", "h", "SO-1"}), cells({"", "2", "h", "SO'2"})});
}

// The component list's columns: the tick (never printed); X under Y and Z,
// X again under no group, a hidden X; W under no group and under W; an
// apostrophe in a caption.
const std::vector<PrintColumn> kComponentColumns = {
    {"selcol", "选", 20, ""}, {"a", "X", 80, "Y"}, {"b", "X", 80, "Z"}, {"c", "X", 80, ""},
    {"d", "X", 0, ""},        {"e", "W", 80, ""},  {"f", "W", 80, "W"}, {"g", "O'K", 80, "O'K"}};

TEST(KitPrintDocuments, PrintedColumnsAndCaptionsFromTheGrids) {
  const auto productList = productGrid();
  ASSERT_EQ(productList->FixedRows(), 1);
  const PrintTask products = printListTask(*productList, false);
  EXPECT_EQ(products.header, cells({"选", "优先级", "订单号"}));
  ASSERT_EQ(products.rows.size(), 2u);
  EXPECT_EQ(products.rows[1], cells({"", "2", "SO'2"}));

  const auto componentList = printGrid(kComponentColumns, {cells({"Y", "1", "2", "3", "4", "5", "6", "7"})});
  ASSERT_EQ(componentList->FixedRows(), 2) << "a grouped column set gives two header rows";
  EXPECT_EQ(componentList->TextMatrix(0, 2), QStringLiteral("Z"));
  EXPECT_EQ(componentList->TextMatrix(1, 2), QStringLiteral("X"));
  const PrintTask components = printListTask(*componentList, true);
  // The first X stays as it is; the second has group Z and becomes X(Z); the third has no group
  // and takes a number, X(1). The first W stays; the second has a group equal to its caption, so
  // it takes a number too. The numbers run on over the whole list, which gives W(2) although there
  // is no W(1).
  EXPECT_EQ(components.header, cells({"X", "X(Z)", "X(1)", "W", "W(2)", "O'K"}));
  ASSERT_EQ(components.rows.size(), 1u);
  // The tick's Y and the 4 of the hidden column are missing, so 5 stands under W.
  EXPECT_EQ(components.rows[0], cells({"1", "2", "3", "5", "6", "7"}));

  // A grid without rows still gives a header, and group Y is not added to X, as no earlier column
  // has that caption.
  const auto empty = printGrid({{"selcol", "", 20, ""}, {"a", "X", 80, "Y"}}, {});
  EXPECT_TRUE(printListTask(*empty, true).rows.empty());
  EXPECT_EQ(printListTask(*empty, true).header, cells({"X"}));
}

TEST(KitPrintDocuments, ColumnLists) {
  const PrintColumnLists p = printColumnLists(*productGrid(), false);
  // One entry for each printed column, the hidden one skipped: 40 for the priority stays 40, and
  // 350 for the order number is cut to 200.
  EXPECT_EQ(p.widths, QStringLiteral("36,40,200")) << "the tick column keeps the grid's own width";
  EXPECT_EQ(p.aligns, QStringLiteral("中,中,中"));
  EXPECT_EQ(p.exports, QStringLiteral("10,10,10"));
  // A grid without rows is enough to give full lists. The six printed component columns come out
  // at 200 each, not at the 80 of the grid.
  const PrintColumnLists c = printColumnLists(*printGrid(kComponentColumns, {}), true);
  EXPECT_EQ(c.widths, QStringLiteral("200,200,200,200,200,200"));
  // Fields count from 1 and the second argument is the number per line: field 2 stands 487 to the
  // right of field 1, and field 3 starts the next line, back at 42 and 75 lower.
  EXPECT_EQ(printHeadFieldPosition(1, 2), QStringLiteral("42,148"));
  EXPECT_EQ(printHeadFieldPosition(2, 2), QStringLiteral("529,148"));
  EXPECT_EQ(printHeadFieldPosition(3, 2), QStringLiteral("42,223"));
}

// Field, caption and value. The data document writes caption(field) with the value inside; the
// style document repeats that key and gives it a place but no value.
const std::vector<PrintHeadField> kHead = {
    {QStringLiteral("Date"), QStringLiteral("展望日期"), QStringLiteral("2026-06-03")},
    {QStringLiteral("Ware"), QStringLiteral("仓库"), QStringLiteral("全部仓库")},
};

// Three tasks are expected: the head with the title and its fields, then the product and the
// component list with empty titles. The component task has a header but no rows, so its body ends
// after the caption row. The page texts keep %p and %P, since no arg call is made on this golden.
TEST(KitPrintDocuments, DataDocumentGolden) {
  PrintTask products;
  products.header = cells({"订单号"});
  products.rows = {cells({"SO'1"})};
  PrintTask components;
  components.header = cells({"X", "X(Z)"});
  const QString xml = printDataXml(QStringLiteral("齐料展望"), kHead, products, components);
  const QString golden = QString::fromUtf8(
      "<数据>"
      "<任务><页眉 图片=\"公司LOGO\"/><标题>齐料展望</标题>"
      "<表头><字段 名字=\"展望日期(Date)\">2026-06-03</字段><字段 名字=\"仓库(Ware)\">全部仓库</字段></表头>"
      "<表尾/><页脚 图片=\"公司LOGO\">第 %p 页, 共 %P 页</页脚></任务>"
      "<任务><页眉 图片=\"公司LOGO\"/><标题/><单据号/><表头/><表体><表体头><单元>订单号</单元></表体头>"
      "<表体行><单元>SO'1</单元></表体行></表体><表尾/><页脚 图片=\"公司LOGO\">第 %p 页, 共 %P 页</页脚></任务>"
      "<任务><页眉 图片=\"公司LOGO\"/><标题/><单据号/><表头/><表体><表体头><单元>X</单元><单元>X(Z)</单元></表体头>"
      "</表体><表尾/><页脚 图片=\"公司LOGO\">第 %p 页, 共 %P 页</页脚></任务>"
      "</数据>");
  // Line breaks and tabs are removed from a copy, so the golden does not fix the layout; a tab
  // inside a value would be lost as well and go unseen.
  EXPECT_EQ(QString(xml).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')), golden);
}

// The 2 is the number of head fields per line, which puts Ware at 529,148, and the last argument
// comes back as the print range. The widths and alignments of each list show in its table; the
// export lists have no place in the golden.
TEST(KitPrintDocuments, StyleDocumentGolden) {
  const PrintColumnLists one{QStringLiteral("30,200"), QStringLiteral("中,中"), QStringLiteral("10,10")};
  const PrintColumnLists two{QStringLiteral("200"), QStringLiteral("中"), QStringLiteral("10")};
  const QString xml = printStyleXml(kHead, one, two, 2, QStringLiteral("全部"));
  const QString h = QString::fromUtf8(
      "<页眉 高=\"100\" 颜色=\"#000000\" 字体名=\"Tahoma\" 字体大小=\"9\" 粗体=\"否\" 打印=\"\" 对齐方式=\"\" "
      "图片=\"否\" "
      "缩放模式=\"原始大小\" 图片居右=\"否\" 斜体=\"否\"/>");
  const QString t = QString::fromUtf8(
      "<标题 左顶点=\"624,0\" 高=\"93\" 宽=\"0\" 对齐方式=\"中\" 字体名=\"Tahoma\" 字体大小=\"16\" 粗体=\"否\" "
      "斜体=\"否\" "
      "下划线=\"否\" 颜色=\"#000000\"/>");
  const QString p = QString::fromUtf8(
      "<页脚 高=\"170\" 字体名=\"Tahoma\" 字体大小=\"11\" 粗体=\"否\" 斜体=\"否\" 下划线=\"否\" 打印=\"\" "
      "对齐方式=\"\" "
      "图片=\"否\" 缩放模式=\"原始大小\" 图片居右=\"否\" 颜色=\"#000000\"/>");
  auto field = [](const char* caption, const char* fld, const char* pos) {
    return QString::fromUtf8(
               "<字段 关键字=\"%1(%2)\" 名字=\"%1\" 字体名=\"Tahoma\" 字体大小=\"11\" 粗体=\"否\" 下划线=\"否\" "
               "斜体=\"否\" 左顶点=\"%3\" 宽=\"1000\" 高=\"53\" 颜色=\"#000000\" 边框=\"0\"/>")
        .arg(QString::fromUtf8(caption), QString::fromLatin1(fld), QString::fromLatin1(pos));
  };
  auto list = [&](const char* widths, const char* aligns) {
    // Only the end of a tag: the body row and the body footer differ in their names and share
    // these attributes, so the tag is opened where row is used.
    const QString row = QString::fromUtf8(
                            "边框风格=\"783\" 边框宽度=\"1\" 行高=\"0\" 字体名=\"宋体\" 对齐方式=\"%1\" 字体大小=\"9\" "
                            "粗体=\"否\" 下划线=\"否\" "
                            "斜体=\"否\" 颜色=\"#000000\"/>")
                            .arg(QString::fromUtf8(aligns));
    return QString::fromUtf8("<表格>") + h + t +
           QString::fromUtf8(
               "<表头 字体名=\"Tahoma\" 字体大小=\"9\" 颜色=\"#800000\"/>"
               "<表体 左顶点=\"64,148\" 宽=\"0\" 高=\"0\" 固定行数=\"0\" 列宽=\"%1\">"
               "<表体头 对齐方式=\"中\" 边框风格=\"783\" 边框宽度=\"1\" 行高=\"0\" 字体名=\"宋体\" 字体大小=\"9\" "
               "粗体=\"否\" 下划线=\"否\" 斜体=\"否\" 颜色=\"#000000\"/>")
               .arg(QString::fromLatin1(widths)) +
           QString::fromUtf8("<表体行 ") + row + QString::fromUtf8("<表体尾 ") + row + QString::fromUtf8("</表体>") +
           QString::fromUtf8("<表尾 字体名=\"宋体\" 字体大小=\"9\" 颜色=\"#800000\"/>") + p +
           QString::fromUtf8("</表格>");
  };
  const QString golden =
      QString::fromUtf8(
          "<格式 版本=\"2.0\">"
          "<打印设置 打印范围=\"全部\" 打印份数=\"1\" 压缩=\"否\" 多任务强制分页=\"否\" 分单小计转合计=\"否\" "
          "任务间距=\"10\"/>"
          "<纸张设置 纸张类型=\"9\" 纸张大小=\"2970,2100\" 打印方向=\"横向\" 页边距=\"100,100,100,100\"/>"
          "<表格>") +
      h + t + QString::fromUtf8("<表头 字体名=\"Tahoma\" 字体大小=\"9\" 颜色=\"#800000\">") +
      field("展望日期", "Date", "42,148") + field("仓库", "Ware", "529,148") +
      QString::fromUtf8("</表头><表尾 字体名=\"宋体\" 字体大小=\"9\" 颜色=\"#800000\"/>") + p +
      QString::fromUtf8("</表格>") + list("30,200", "中,中") + list("200", "中") + QString::fromUtf8("</格式>");
  EXPECT_EQ(QString(xml).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')), golden);
}

}  // namespace
