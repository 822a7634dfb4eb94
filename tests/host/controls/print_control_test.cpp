// The host's print control: documents it cannot read are refused with a
// non-zero answer, the tasks it reads are laid out on A4 landscape pages
// (PDF), and a table task is exported as CSV or an Excel workbook by the
// file name's extension.

#include "host/ui/controls/print_control.h"
#include "host/services/core/host_helper_service.h"
#include "hostapi/services.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The host's helper in a clerk's language, reached as the controls reach it.
class ClerkLanguage {
 public:
  explicit ClerkLanguage(const char* language) : helper_(QString::fromLatin1(language)), scoped_(helper_) {
    hostapi::setHostHelperProvider([]() -> hostapi::HostHelper& { return host::hostHelper(); });
  }

 private:
  host::HostHelperService helper_;
  host::ScopedHostHelper scoped_;
};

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
  const ClerkLanguage language("zh-cn");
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
  EXPECT_EQ(book.read(2), QByteArray("PK"));                    // a zip package
  EXPECT_FALSE(prt.ExportToFile(2, {}, {}, csv, {}, nullptr));  // no second table task
}

// The export file dialog's title and the usual page footer are in the
// clerk's language; a document's own footer is shown as it stands.
TEST(QtPrintControl, ExportTitleAndPageFooterFollowTheClerksLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* footer;
  };
  const Case cases[] = {
      {"zh-cn", "输出", "第 1 页, 共 3 页"},
      {"zh-tw", "輸出", "第 1 頁, 共 3 頁"},
      {"en-us", "Export", "Page 1 of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const ClerkLanguage language(c.language);
    EXPECT_EQ(host::pageFooterText(QString::fromUtf8("第 %p 页, 共 %P 页"), 1, 3), QString::fromUtf8(c.footer));
    EXPECT_EQ(host::pageFooterText(QString(), 1, 3), QString::fromUtf8(c.footer));
    EXPECT_EQ(host::pageFooterText(QStringLiteral("- %p/%P -"), 1, 3), QStringLiteral("- 1/3 -"));

    host::QtPrintControl prt;
    ASSERT_EQ(prt.SetDataStyleXML(QString::fromUtf8(kPrintData), false, QString::fromUtf8(kPrintStyle), false, {}), 0);
    ui::ScriptedUi script;
    const ui::ScopedServices use(script);
    script.answerDialog(QDialog::Rejected);
    EXPECT_FALSE(prt.ExportToFile(1, {}, {}, QString(), {}, nullptr));
    const auto dialogs = script.calls(ui::ScriptedUi::Call::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, QString::fromUtf8(c.title));
  }
}

}  // namespace
