// The kitting view's print documents: printed columns, the component list's
// caption de-duplication (X, X(Z), X(1)), the column lists, and the data and
// style documents against their golden texts.

#include "kitwatch/print_documents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kitwatch;

// A list as rows of cells with column widths.
class PrintGridDouble final : public PrintListSource {
 public:
  PrintGridDouble(int fixedRows, std::vector<int> widths, std::vector<QStringList> cells)
      : fixed_(fixedRows), widths_(std::move(widths)), cells_(std::move(cells)) {}
  int cols() const override { return static_cast<int>(widths_.size()); }
  int colwidth(int col) const override { return widths_[static_cast<std::size_t>(col)]; }
  int Rows() const override { return static_cast<int>(cells_.size()); }
  int FixedRows() const override { return fixed_; }
  QString TextMatrix(int row, int col) const override { return cells_[static_cast<std::size_t>(row)][col]; }

 private:
  int fixed_;
  std::vector<int> widths_;
  std::vector<QStringList> cells_;
};

QStringList cells(std::initializer_list<const char*> texts) {
  QStringList l;
  for (const char* t : texts) l << QString::fromUtf8(t);
  return l;
}

PrintGridDouble productGrid() {
  // Column 1 hidden, column 2 wider than the cap.
  return PrintGridDouble(1, {30, 0, 350},
                         {cells({"优先级", "隐藏", "订单号"}), cells({"1", "h", "SO-1"}), cells({"2", "h", "SO'2"})});
}

PrintGridDouble componentGrid() {
  // Column 0 (the tick) never prints; X twice under Y and Z, X again under no
  // upper caption, W twice with equal captions; an apostrophe in a caption.
  return PrintGridDouble(2, {20, 80, 80, 80, 0, 80, 80, 80},
                         {cells({"", "Y", "Z", "", "", "", "W", "O'K"}),
                          cells({"选", "X", "X", "X", "X", "W", "W", "O'K"}),
                          cells({"Y", "1", "2", "3", "4", "5", "6", "7"})});
}

TEST(KitPrintDocuments, PrintedColumnsAndCaptions) {
  const PrintTask products = printListTask(productGrid(), false);
  EXPECT_EQ(products.header, cells({"优先级", "订单号"}));
  ASSERT_EQ(products.rows.size(), 2u);
  EXPECT_EQ(products.rows[1], cells({"2", "SO'2"}));

  const PrintTask components = printListTask(componentGrid(), true);
  EXPECT_EQ(components.header, cells({"X", "X(Z)", "X(1)", "W", "W(2)", "O'K"}));
  ASSERT_EQ(components.rows.size(), 1u);
  EXPECT_EQ(components.rows[0], cells({"1", "2", "3", "5", "6", "7"}));

  const PrintGridDouble empty(2, {20, 80}, {cells({"", "Y"}), cells({"", "X"})});
  EXPECT_TRUE(printListTask(empty, true).rows.empty());
  EXPECT_EQ(printListTask(empty, true).header, cells({"X"}));
}

TEST(KitPrintDocuments, ColumnLists) {
  const PrintColumnLists p = printColumnLists(productGrid(), false);
  EXPECT_EQ(p.widths, QStringLiteral("30,200"));
  EXPECT_EQ(p.aligns, QStringLiteral("中,中"));
  EXPECT_EQ(p.exports, QStringLiteral("10,10"));
  const PrintColumnLists c = printColumnLists(componentGrid(), true);
  EXPECT_EQ(c.widths, QStringLiteral("200,200,200,200,200,200"));
  EXPECT_EQ(printHeadFieldPosition(1, 2), QStringLiteral("42,148"));
  EXPECT_EQ(printHeadFieldPosition(2, 2), QStringLiteral("529,148"));
  EXPECT_EQ(printHeadFieldPosition(3, 2), QStringLiteral("42,223"));
}

const std::vector<PrintHeadField> kHead = {
    {QStringLiteral("Date"), QStringLiteral("展望日期"), QStringLiteral("2026-06-03")},
    {QStringLiteral("Ware"), QStringLiteral("仓库"), QStringLiteral("全部仓库")},
};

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
  EXPECT_EQ(QString(xml).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')), golden);
}

TEST(KitPrintDocuments, StyleDocumentGolden) {
  const PrintColumnLists one{QStringLiteral("30,200"), QStringLiteral("中,中"), QStringLiteral("10,10")};
  const PrintColumnLists two{QStringLiteral("200"), QStringLiteral("中"), QStringLiteral("10")};
  const QString xml = printStyleXml(kHead, one, two, 2, QStringLiteral("全部"));
  const QString h = QString::fromUtf8(
      "<页眉 高=\"100\" 颜色=\"#000000\" 字体名=\"Tahoma\" 字体大小=\"9\" 粗体=\"否\" 打印=\"\" 对齐方式=\"\" 图片=\"否\" "
      "缩放模式=\"原始大小\" 图片居右=\"否\" 斜体=\"否\"/>");
  const QString t = QString::fromUtf8(
      "<标题 左顶点=\"624,0\" 高=\"93\" 宽=\"0\" 对齐方式=\"中\" 字体名=\"Tahoma\" 字体大小=\"16\" 粗体=\"否\" 斜体=\"否\" "
      "下划线=\"否\" 颜色=\"#000000\"/>");
  const QString p = QString::fromUtf8(
      "<页脚 高=\"170\" 字体名=\"Tahoma\" 字体大小=\"11\" 粗体=\"否\" 斜体=\"否\" 下划线=\"否\" 打印=\"\" 对齐方式=\"\" "
      "图片=\"否\" 缩放模式=\"原始大小\" 图片居右=\"否\" 颜色=\"#000000\"/>");
  auto field = [](const char* caption, const char* fld, const char* pos) {
    return QString::fromUtf8("<字段 关键字=\"%1(%2)\" 名字=\"%1\" 字体名=\"Tahoma\" 字体大小=\"11\" 粗体=\"否\" 下划线=\"否\" "
                             "斜体=\"否\" 左顶点=\"%3\" 宽=\"1000\" 高=\"53\" 颜色=\"#000000\" 边框=\"0\"/>")
        .arg(QString::fromUtf8(caption), QString::fromLatin1(fld), QString::fromLatin1(pos));
  };
  auto list = [&](const char* widths, const char* aligns) {
    const QString row = QString::fromUtf8(
        "边框风格=\"783\" 边框宽度=\"1\" 行高=\"0\" 字体名=\"宋体\" 对齐方式=\"%1\" 字体大小=\"9\" 粗体=\"否\" 下划线=\"否\" "
        "斜体=\"否\" 颜色=\"#000000\"/>").arg(QString::fromUtf8(aligns));
    return QString::fromUtf8("<表格>") + h + t +
           QString::fromUtf8("<表头 字体名=\"Tahoma\" 字体大小=\"9\" 颜色=\"#800000\"/>"
                             "<表体 左顶点=\"64,148\" 宽=\"0\" 高=\"0\" 固定行数=\"0\" 列宽=\"%1\">"
                             "<表体头 对齐方式=\"中\" 边框风格=\"783\" 边框宽度=\"1\" 行高=\"0\" 字体名=\"宋体\" 字体大小=\"9\" "
                             "粗体=\"否\" 下划线=\"否\" 斜体=\"否\" 颜色=\"#000000\"/>")
               .arg(QString::fromLatin1(widths)) +
           QString::fromUtf8("<表体行 ") + row + QString::fromUtf8("<表体尾 ") + row + QString::fromUtf8("</表体>") +
           QString::fromUtf8("<表尾 字体名=\"宋体\" 字体大小=\"9\" 颜色=\"#800000\"/>") + p + QString::fromUtf8("</表格>");
  };
  const QString golden =
      QString::fromUtf8("<格式 版本=\"2.0\">"
                        "<打印设置 打印范围=\"全部\" 打印份数=\"1\" 压缩=\"否\" 多任务强制分页=\"否\" 分单小计转合计=\"否\" 任务间距=\"10\"/>"
                        "<纸张设置 纸张类型=\"9\" 纸张大小=\"2970,2100\" 打印方向=\"横向\" 页边距=\"100,100,100,100\"/>"
                        "<表格>") +
      h + t + QString::fromUtf8("<表头 字体名=\"Tahoma\" 字体大小=\"9\" 颜色=\"#800000\">") +
      field("展望日期", "Date", "42,148") + field("仓库", "Ware", "529,148") +
      QString::fromUtf8("</表头><表尾 字体名=\"宋体\" 字体大小=\"9\" 颜色=\"#800000\"/>") + p +
      QString::fromUtf8("</表格>") + list("30,200", "中,中") + list("200", "中") + QString::fromUtf8("</格式>");
  EXPECT_EQ(QString(xml).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')), golden);
}

}  // namespace
