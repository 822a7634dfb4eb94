// The host's print control: documents it cannot read are refused with a
// non-zero answer, the tasks it reads are laid out on A4 landscape pages
// (PDF), and a table task is exported as CSV or an Excel workbook by the
// file name's extension.

#include "host/controls/print_control.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const kPrintData =
    "<数据><任务><页眉 图片=\"公司LOGO\"/><标题>齐料展望</标题><表头><字段 名字=\"日期(Date)\">2026-06-01</字段></表头>"
    "<表尾/><页脚 图片=\"公司LOGO\">第 %p 页, 共 %P 页</页脚></任务>"
    "<任务><表体><表体头><单元>编码</单元><单元>数量</单元></表体头>"
    "<表体行><单元>A,1</单元><单元>10</单元></表体行><表体行><单元>B\"2</单元><单元>2.5</单元></表体行></表体></任务>"
    "</数据>";
const char* const kPrintStyle =
    "<格式 版本=\"2.0\"><纸张设置 纸张类型=\"9\" 打印方向=\"横向\"/><表格><表头><字段 关键字=\"日期(Date)\" "
    "名字=\"日期：\"/></表头></表格><表格><表体 列宽=\"300,200\"/></表格></格式>";

TEST(QtPrintControl, ReadsLaysOutAndExports) {
  host::QtPrintControl prt;
  EXPECT_NE(prt.SetDataStyleXML(QStringLiteral("<x/>"), false, QString::fromUtf8(kPrintStyle), false, {}), 0);
  EXPECT_NE(prt.SetDataStyleXML(QString::fromUtf8(kPrintData), false, QStringLiteral("not xml"), false, {}), 0);
  ASSERT_EQ(prt.SetDataStyleXML(QString::fromUtf8(kPrintData), false, QString::fromUtf8(kPrintStyle), false, {}), 0);
  ASSERT_EQ(prt.tasks().size(), 2u);
  EXPECT_TRUE(prt.landscape());
  EXPECT_EQ(prt.tasks()[1].widths, (std::vector<int>{300, 200}));
  // A head field shows the style's name of the field its key names.
  ASSERT_EQ(prt.tasks()[0].fields.size(), 1u);
  EXPECT_EQ(prt.tasks()[0].fields[0].first, QString::fromUtf8("日期："));

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("outlook.pdf"));
  EXPECT_TRUE(prt.ExportPdf(pdf));
  EXPECT_GT(QFile(pdf).size(), 0);

  const QString csv = dir.filePath(QStringLiteral("outlook.csv"));
  ASSERT_TRUE(prt.ExportToFile(1, {}, {}, csv, {}, nullptr));
  QFile in(csv);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(in.readAll()).remove(QChar(0xFEFF)),
            QString::fromUtf8("编码,数量\r\n\"A,1\",10\r\n\"B\"\"2\",2.5\r\n"));

  const QString xlsx = dir.filePath(QStringLiteral("outlook.xlsx"));
  ASSERT_TRUE(prt.ExportToFile(1, {}, {}, xlsx, {}, nullptr));
  QFile book(xlsx);
  ASSERT_TRUE(book.open(QIODevice::ReadOnly));
  EXPECT_EQ(book.read(2), QByteArray("PK"));   // a zip package
  EXPECT_FALSE(prt.ExportToFile(2, {}, {}, csv, {}, nullptr));   // no second table task
}

}  // namespace
