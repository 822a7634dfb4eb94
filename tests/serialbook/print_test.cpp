// The archive's printout: per product its table, then per component the
// component's table and its serials' table, tasks in the same order; the
// print and paper settings once, from the first product or from the saved
// settings, never forcing a page per task; lower tables' bodies without a
// fixed row count or height.

#include "serialbook/archive_print.h"
#include "support/print_qstring.h"

#include "platform/xml/dom.h"

#include <gtest/gtest.h>

namespace serialbook {
namespace {

QStringList names(const xml::DomDocument& doc, const QString& path, const QString& attribute) {
  QStringList out;
  for (const xml::Node& n : doc.selectNodes(path))
    out << n.nodeName() + QLatin1Char(':') + n.getAttribute(attribute).value_or(QString());
  return out;
}

GridPrint grid(const char* title, int rows) {
  std::vector<QStringList> data;
  for (int r = 0; r < rows; ++r) data.push_back({QStringLiteral("%1-%2").arg(QString::fromUtf8(title)).arg(r + 1)});
  return gridPrintOutput(QString::fromUtf8(title), {QStringLiteral("编码")}, data);
}

TEST(SerialbookPrint, TablesPerProductAndComponentWithTheSettingsOnce) {
  const std::vector<ProductPrint> products = {
      {grid("P1", 1), {{grid("P1C1", 1), grid("P1C1S", 2)}, {grid("P1C2", 1), grid("P1C2S", 1)}}},
      {grid("P2", 1), {{grid("P2C1", 1), grid("P2C1S", 0)}}},
  };
  const QStringList tables = {QStringLiteral("表格:P1"),   QStringLiteral("表格:P1C1"),  QStringLiteral("表格:P1C1S"),
                              QStringLiteral("表格:P1C2"), QStringLiteral("表格:P1C2S"), QStringLiteral("表格:P2"),
                              QStringLiteral("表格:P2C1"), QStringLiteral("表格:P2C1S")};
  struct Case {
    const char* what;
    std::optional<QString> saved;
    const char* paper;
  };
  const Case cases[] = {
      {"no saved settings: the first product's", std::nullopt, "纵向"},
      {"saved settings stand instead",
       printSettingsFileText(QStringLiteral("<打印设置 多任务强制分页=\"是\" 份数=\"2\"/><纸张设置 方向=\"横向\"/>")),
       "横向"},
      {"an unreadable settings file is passed over", QStringLiteral("<snprintset><打印设置"), "纵向"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArchivePrint print = assembleArchivePrint(products, c.saved);
    xml::DomDocument format, data;
    ASSERT_TRUE(format.loadXML(print.format));
    ASSERT_TRUE(data.loadXML(print.data));
    EXPECT_EQ(names(format, QStringLiteral("/格式/表格"), QStringLiteral("标题")), tables);
    QStringList tasks = names(data, QStringLiteral("/数据/任务"), QStringLiteral("标题"));
    for (QString& t : tasks) t.replace(QStringLiteral("任务:"), QStringLiteral("表格:"));
    EXPECT_EQ(tasks, tables);
    EXPECT_EQ(names(format, QStringLiteral("/格式/打印设置"), QStringLiteral("多任务强制分页")),
              QStringList{QStringLiteral("打印设置:否")});
    EXPECT_EQ(names(format, QStringLiteral("/格式/纸张设置"), QStringLiteral("方向")),
              QStringList{QStringLiteral("纸张设置:") + QString::fromUtf8(c.paper)});
    // Every body sits in its table; the products' keep their fixed rows,
    // the lower tables' have none and no height.
    QStringList bodies = names(format, QStringLiteral("/格式/表格/表体"), QStringLiteral("固定行数"));
    const QStringList heights = names(format, QStringLiteral("/格式/表格/表体"), QStringLiteral("高"));
    for (int i = 0; i < bodies.size(); ++i) bodies[i] += QLatin1Char('/') + heights.value(i);
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("表体:10/表体:300"), QStringLiteral("表体:0/表体:0"),
                                   QStringLiteral("表体:0/表体:0"), QStringLiteral("表体:0/表体:0"),
                                   QStringLiteral("表体:0/表体:0"), QStringLiteral("表体:10/表体:300"),
                                   QStringLiteral("表体:0/表体:0"), QStringLiteral("表体:0/表体:0")}));
    EXPECT_TRUE(format.selectNodes(QStringLiteral("/格式/表体")).isEmpty());
  }
  // The preview shows the tables in the tasks' order with their heads.
  const QString html = printoutHtml(assembleArchivePrint(products, std::nullopt));
  qsizetype at = 0;
  for (const char* title : {"P1", "P1C1", "P1C1S", "P1C2", "P1C2S", "P2", "P2C1", "P2C1S"}) {
    const qsizetype next = html.indexOf(QStringLiteral(">%1<").arg(QString::fromLatin1(title)), at);
    EXPECT_GT(next, at) << title;
    at = next;
  }
  EXPECT_TRUE(html.contains(QStringLiteral("<th>编码</th>")));

  // The rows travel in the tasks, a quote and an ampersand included.
  const GridPrint quoted =
      gridPrintOutput(QStringLiteral("Q"), {QStringLiteral("序列号")}, {{QStringLiteral("A'B&\"C")}});
  xml::DomDocument task;
  ASSERT_TRUE(task.loadXML(quoted.data));
  EXPECT_EQ(task.selectSingleNode(QStringLiteral("//行")).getAttribute(QStringLiteral("c1")).value_or(QString()),
            QStringLiteral("A'B&\"C"));
  const ProductPrint one{quoted, {}};
  EXPECT_TRUE(printoutHtml(assembleArchivePrint({one}, std::nullopt)).contains(QStringLiteral("A'B&amp;&quot;C")));
}

TEST(SerialbookPrint, AnExportedGridIsOneLinePerRow) {
  EXPECT_EQ(gridExportText({QStringLiteral("编码"), QStringLiteral("序列号")},
                           {{QStringLiteral("FG005"), QStringLiteral("A\tB")},
                            {QStringLiteral("PT'17"), QStringLiteral("x\r\ny")}}),
            QStringLiteral("编码\t序列号\r\nFG005\tA B\r\nPT'17\tx  y\r\n"));
  EXPECT_EQ(gridExportText({QStringLiteral("c")}, {}), QStringLiteral("c\r\n"));
}

// What the printer was left with is kept and comes back on the next
// printout; without a kept file the template's settings stand.
TEST(SerialbookPrint, PrinterSettingsKeptForTheNextPrintout) {
  const std::vector<ProductPrint> products = {{grid("P1", 1), {}}};
  EXPECT_EQ(printerChoiceOf(assembleArchivePrint(products, std::nullopt)), (PrinterChoice{false, 1}));
  for (const PrinterChoice& choice : {PrinterChoice{true, 1}, PrinterChoice{false, 3}, PrinterChoice{true, 2}}) {
    const QString file = printSettingsFileText(printerSettingsText(choice));
    const ArchivePrint again = assembleArchivePrint(products, file);
    EXPECT_EQ(printerChoiceOf(again), choice) << choice.landscape << "/" << choice.copies;
    EXPECT_TRUE(again.format.contains(QStringLiteral("多任务强制分页=\"否\""))) << "never a page per task";
  }
}

}  // namespace
}  // namespace serialbook
