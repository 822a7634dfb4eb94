// The grid's print layout: the title and the columns it names, in its order,
// with its captions and widths; the footer under the rows.
#include "common/listdoc/listdoc.h"
#include "host/controls/grid_support.h"
#include "host/ui/controls/vouch_list_widget.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using host::VouchListWidget;

// The grid is neither shown nor given a form: printHtml builds its text from the loaded rows and
// the layout alone.
class VouchListPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.InitHead(gridtest::columnSet());
    grid.SetListDom(listdoc::ListDoc::fromXml(
                        gridtest::listDocument("<z:row selcol='' modid='1' cInvCode='A01' cInvName='Bolt' iQty='2'/>"
                                               "<z:row selcol='' modid='2' cInvCode='A02' cInvName='Nut' iQty='4'/>"))
                        .document());
  }
  VouchListWidget grid;
};

TEST_F(VouchListPrintTest, TheLayoutGivesTitleColumnsOrderCaptionsAndWidths) {
  const QString shown = grid.printHtml();
  EXPECT_TRUE(shown.contains("<th>存货编码</th>")) << shown.toStdString();
  // The key cinvname differs in case from the field cInvName and still has to find it. The code
  // column has no caption of its own, and the last key matches no field.
  grid.SetPrintFormat(
      "<PrintFormat title='Stock list'><Column key='cinvname' caption='Name' width='150'/>"
      "<Column key='cInvCode' width='80'/><Column key='nosuchfield' caption='Gone'/></PrintFormat>");
  const QString html = grid.printHtml();
  EXPECT_TRUE(html.startsWith("<h3>Stock list</h3>")) << html.toStdString();
  // Name first, then the code with the grid's caption; the unknown field and
  // the columns the layout leaves out are not printed.
  EXPECT_TRUE(html.contains("<tr><th width='150'>Name</th><th width='80'>存货编码</th></tr>")) << html.toStdString();
  EXPECT_TRUE(html.contains("<tr><td>Bolt</td><td>A01</td></tr>")) << html.toStdString();
  EXPECT_FALSE(html.contains("Gone"));
  // 2 is Bolt's quantity, so its absence shows that iQty is left out of the rows as well as the
  // heading.
  EXPECT_FALSE(html.contains("<td>2</td>"));
}

TEST_F(VouchListPrintTest, ANonLayoutIsRefusedAndTheOldLayoutStays) {
  const QString layout = "<PrintFormat title='Kept'><Column key='cInvCode'/></PrintFormat>";
  grid.SetPrintFormat(layout);
  // Three kinds of refusal: text that does not parse, a wrong root element, and a column without a
  // key. Each must throw before the kept layout is touched.
  for (const char* bad : {"not xml", "<Other/>", "<PrintFormat><Column caption='no key'/></PrintFormat>"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(grid.SetPrintFormat(QString::fromUtf8(bad)), std::runtime_error);
    EXPECT_EQ(grid.PrintFormat(), layout);
    EXPECT_TRUE(grid.printHtml().startsWith("<h3>Kept</h3>"));
  }
  // A null text takes the layout away: the title goes, and the name column that the layout left
  // out is printed again.
  grid.SetPrintFormat(QString());
  EXPECT_FALSE(grid.printHtml().contains("<h3>"));
  EXPECT_TRUE(grid.printHtml().contains("<th>存货名称</th>"));
}

TEST_F(VouchListPrintTest, TheFooterIsPrintedUnderTheRowsWithTheLayout) {
  grid.SetPrintFormat("<PrintFormat title='T'><Column key='cInvCode'/></PrintFormat>");
  grid.SetPrintOtherInfo("<表尾><字段>单位名称：Demo</字段> <字段>制表人：Ann</字段> </表尾>");
  EXPECT_EQ(grid.PrintOtherInfo(), "<表尾><字段>单位名称：Demo</字段> <字段>制表人：Ann</字段> </表尾>");
  const QString html = grid.printHtml();
  // The fields of the footer are joined by three hard blanks into one paragraph after the table.
  // The blank between the elements and the outer tag do not appear.
  EXPECT_TRUE(html.endsWith("</table><p>单位名称：Demo&nbsp;&nbsp;&nbsp;制表人：Ann</p>")) << html.toStdString();
}

}  // namespace
