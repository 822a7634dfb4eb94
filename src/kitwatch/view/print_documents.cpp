/*
 * Turns the two lists of the kitting view into a pair of XML texts, one with the data to print and
 * one with its style. For each list, printListTask reads the captions and cells and
 * printColumnLists the widths and alignments; both walk the grid's columns with the same start and
 * the same test, so the nth cell meets the nth width. printDataXml and printStyleXml then write
 * the header first, the product list second and the component list third, and the two texts must
 * keep that common order. Nothing is held between calls; each text is built in a document of its
 * own.
 */
#include "kitwatch/view/print_documents.h"

#include "hostapi/vouch_list.h"
#include "platform/xml/dom.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace kitwatch {

namespace {

// The component list leaves its column 0 out. Captions, cells and widths all take their start from
// here; a different start in one of them would shift its entries against the others.
int firstPrintedColumn(bool componentList) { return componentList ? 1 : 0; }

using PrintAttrs = std::initializer_list<std::pair<const char*, QString>>;

// Makes one element under the parent and returns the appended node, so that a caller can hang
// children on it. Attributes are set in the order given, also when a value is empty; an empty text
// writes no text at all, so an empty cell still yields its element and keeps its place in the row.
xml::Node printElement(xml::DomDocument& doc, xml::Node parent, const char* name, const QString& text = QString(),
                       PrintAttrs attrs = {}) {
  xml::Node e = doc.createElement(QString::fromUtf8(name));
  for (const auto& [key, value] : attrs) e.setAttribute(QString::fromUtf8(key), value);
  if (!text.isEmpty()) e.setText(text);
  return parent.appendChild(e);
}

const QString kNo = QStringLiteral("否");
const QString kLogo = QStringLiteral("公司LOGO");
const QString kPageFooter = QStringLiteral("第 %p 页, 共 %P 页");

// Writes one list as a task with the same parts in the same order as the header task of
// printDataXml. Title, number and head stay empty elements here. The body takes one caption row,
// then a line for each data row, with the cells in the order printListTask gathered them.
void appendListTask(xml::DomDocument& doc, xml::Node root, const PrintTask& task) {
  xml::Node t = printElement(doc, root, "任务");
  printElement(doc, t, "页眉", {}, {{"图片", kLogo}});
  printElement(doc, t, "标题");
  printElement(doc, t, "单据号");
  printElement(doc, t, "表头");
  xml::Node body = printElement(doc, t, "表体");
  xml::Node head = printElement(doc, body, "表体头");
  for (const QString& caption : task.header) printElement(doc, head, "单元", caption);
  for (const QStringList& row : task.rows) {
    xml::Node line = printElement(doc, body, "表体行");
    for (const QString& cell : row) printElement(doc, line, "单元", cell);
  }
  printElement(doc, t, "表尾");
  printElement(doc, t, "页脚", kPageFooter, {{"图片", kLogo}});
}

void appendPageHead(xml::DomDocument& doc, xml::Node parent) {
  printElement(doc, parent, "页眉", {},
               {{"高", QStringLiteral("100")},
                {"颜色", QStringLiteral("#000000")},
                {"字体名", QStringLiteral("Tahoma")},
                {"字体大小", QStringLiteral("9")},
                {"粗体", kNo},
                {"打印", QString()},
                {"对齐方式", QString()},
                {"图片", kNo},
                {"缩放模式", QStringLiteral("原始大小")},
                {"图片居右", kNo},
                {"斜体", kNo}});
}

void appendTitle(xml::DomDocument& doc, xml::Node parent) {
  printElement(doc, parent, "标题", {},
               {{"左顶点", QStringLiteral("624,0")},
                {"高", QStringLiteral("93")},
                {"宽", QStringLiteral("0")},
                {"对齐方式", QStringLiteral("中")},
                {"字体名", QStringLiteral("Tahoma")},
                {"字体大小", QStringLiteral("16")},
                {"粗体", kNo},
                {"斜体", kNo},
                {"下划线", kNo},
                {"颜色", QStringLiteral("#000000")}});
}

void appendPageFoot(xml::DomDocument& doc, xml::Node parent) {
  printElement(doc, parent, "页脚", {},
               {{"高", QStringLiteral("170")},
                {"字体名", QStringLiteral("Tahoma")},
                {"字体大小", QStringLiteral("11")},
                {"粗体", kNo},
                {"斜体", kNo},
                {"下划线", kNo},
                {"打印", QString()},
                {"对齐方式", QString()},
                {"图片", kNo},
                {"缩放模式", QStringLiteral("原始大小")},
                {"图片居右", kNo},
                {"颜色", QStringLiteral("#000000")}});
}

// The node is returned for the head table, whose field elements printStyleXml puts inside it; the
// other callers need only the block itself.
xml::Node appendFontBlock(xml::DomDocument& doc, xml::Node parent, const char* name, const char* font) {
  return printElement(
      doc, parent, name, {},
      {{"字体名", QString::fromUtf8(font)}, {"字体大小", QStringLiteral("9")}, {"颜色", QStringLiteral("#800000")}});
}

// Writes the table style of one list. The joined lists of printColumnLists carry one entry per
// printed column: the widths go to the body as a whole, the alignments to its rows. An empty grid
// gives empty texts there, not missing attributes.
void appendListStyle(xml::DomDocument& doc, xml::Node root, const PrintColumnLists& lists) {
  xml::Node table = printElement(doc, root, "表格");
  appendPageHead(doc, table);
  appendTitle(doc, table);
  appendFontBlock(doc, table, "表头", "Tahoma");
  xml::Node body = printElement(doc, table, "表体", {},
                                {{"左顶点", QStringLiteral("64,148")},
                                 {"宽", QStringLiteral("0")},
                                 {"高", QStringLiteral("0")},
                                 {"固定行数", QStringLiteral("0")},
                                 {"列宽", lists.widths}});
  printElement(doc, body, "表体头", {},
               {{"对齐方式", QStringLiteral("中")},
                {"边框风格", QStringLiteral("783")},
                {"边框宽度", QStringLiteral("1")},
                {"行高", QStringLiteral("0")},
                {"字体名", QStringLiteral("宋体")},
                {"字体大小", QStringLiteral("9")},
                {"粗体", kNo},
                {"下划线", kNo},
                {"斜体", kNo},
                {"颜色", QStringLiteral("#000000")}});
  // Data rows and the closing row take the same style, column alignments included; only the
  // caption row above has a single alignment for all its columns.
  for (const char* name : {"表体行", "表体尾"})
    printElement(doc, body, name, {},
                 {{"边框风格", QStringLiteral("783")},
                  {"边框宽度", QStringLiteral("1")},
                  {"行高", QStringLiteral("0")},
                  {"字体名", QStringLiteral("宋体")},
                  {"对齐方式", lists.aligns},
                  {"字体大小", QStringLiteral("9")},
                  {"粗体", kNo},
                  {"下划线", kNo},
                  {"斜体", kNo},
                  {"颜色", QStringLiteral("#000000")}});
  appendFontBlock(doc, table, "表尾", "宋体");
  appendPageFoot(doc, table);
}

}  // namespace

// Reads the grid in two passes, captions first and then cells. Both passes skip hidden columns by
// the same width test, so each row has as many cells as there are captions. A grid without data
// rows gives captions and no rows.
PrintTask printListTask(const hostapi::VouchList& list, bool componentList) {
  PrintTask task;
  const int cols = list.cols();
  const int fixed = list.FixedRows();
  QSet<QString> seen;
  int counter = 0;
  for (int c = firstPrintedColumn(componentList); c < cols; ++c) {
    if (list.ColWidth(c) <= 0) continue;
    if (!componentList) {
      task.header << list.TextMatrix(0, c);
      continue;
    }
    // The lower header row is the last fixed one: with 2 fixed rows it is row 1 and the upper is
    // row 0. With a single header row the upper text is empty, so repeated captions are numbered.
    // The component list must have at least one fixed row, since the row index is counted back
    // from it.
    const QString lower = list.TextMatrix(fixed - 1, c);
    const QString upper = fixed >= 2 ? list.TextMatrix(fixed - 2, c) : QString();
    QString caption = lower;
    // With the lower caption "Qty" in three columns under "Stock", "Supply" and "Qty", the result
    // is "Qty", "Qty(Supply)", "Qty(1)". The counter runs through the whole task and does not
    // restart for another caption: A, A, B, B without upper texts become A, A(1), B, B(2).
    if (seen.contains(lower)) {
      if (!upper.isEmpty() && upper != lower)
        caption = lower + QLatin1Char('(') + upper + QLatin1Char(')');
      else
        caption = lower + QLatin1Char('(') + QString::number(++counter) + QLatin1Char(')');
    }
    seen.insert(caption);
    task.header << caption;
  }
  for (int r = fixed; r < list.rows(); ++r) {
    QStringList row;
    for (int c = firstPrintedColumn(componentList); c < cols; ++c)
      if (list.ColWidth(c) > 0) row << list.TextMatrix(r, c);
    task.rows.push_back(row);
  }
  return task;
}

PrintColumnLists printColumnLists(const hostapi::VouchList& list, bool componentList) {
  QStringList widths, aligns, exports;
  for (int c = firstPrintedColumn(componentList); c < list.cols(); ++c) {
    const int w = list.ColWidth(c);
    if (w <= 0) continue;
    // A product column 350 wide is written as 200 and one of 120 stays 120; a component column is
    // 200 in either case.
    widths << QString::number(componentList ? 200 : std::min(w, 200));
    aligns << QStringLiteral("中");
    exports << QStringLiteral("10");
  }
  return {widths.join(QLatin1Char(',')), aligns.join(QLatin1Char(',')), exports.join(QLatin1Char(','))};
}

QString printHeadFieldPosition(int k, int fieldsPerLine) {
  // Fields stand in two columns, left for odd k and right for even.
  const int x = k % 2 == 1 ? 42 : 529;
  // The division is done in whole numbers before the multiplication, which gives the line number.
  // With 2 fields to a line, k = 1 and 2 give y = 148, and k = 3 gives 2 / 2 * 75 + 148 = 223. The
  // lower bound of 1 keeps a count of 0 from dividing by zero.
  const int y = (k - 1) / std::max(1, fieldsPerLine) * 75 + 148;
  return QString::number(x) + QLatin1Char(',') + QString::number(y);
}

QString printDataXml(const QString& title, const std::vector<PrintHeadField>& head, const PrintTask& products,
                     const PrintTask& components) {
  xml::DomDocument doc;
  xml::Node root = doc.appendChild(doc.createElement(QStringLiteral("数据")));
  xml::Node headTask = printElement(doc, root, "任务");
  printElement(doc, headTask, "页眉", {}, {{"图片", kLogo}});
  printElement(doc, headTask, "标题", title);
  xml::Node fields = printElement(doc, headTask, "表头");
  // The name joins caption and field, as in "Caption(Date)". printStyleXml builds its key from the
  // same two parts, so a change to one form must be made in the other too.
  for (const PrintHeadField& f : head)
    printElement(doc, fields, "字段", f.value, {{"名字", f.caption + QLatin1Char('(') + f.fld + QLatin1Char(')')}});
  printElement(doc, headTask, "表尾");
  printElement(doc, headTask, "页脚", kPageFooter, {{"图片", kLogo}});
  appendListTask(doc, root, products);
  appendListTask(doc, root, components);
  return doc.documentElement().xml();
}

QString printStyleXml(const std::vector<PrintHeadField>& head, const PrintColumnLists& products,
                      const PrintColumnLists& components, int fieldsPerLine, const QString& rangeText) {
  xml::DomDocument doc;
  xml::Node root = doc.appendChild(doc.createElement(QStringLiteral("格式")));
  root.setAttribute(QStringLiteral("版本"), QStringLiteral("2.0"));
  printElement(doc, root, "打印设置", {},
               {{"打印范围", rangeText},
                {"打印份数", QStringLiteral("1")},
                {"压缩", kNo},
                {"多任务强制分页", kNo},
                {"分单小计转合计", kNo},
                {"任务间距", QStringLiteral("10")}});
  printElement(doc, root, "纸张设置", {},
               {{"纸张类型", QStringLiteral("9")},
                {"纸张大小", QStringLiteral("2970,2100")},
                {"打印方向", QStringLiteral("横向")},
                {"页边距", QStringLiteral("100,100,100,100")}});
  xml::Node headTable = printElement(doc, root, "表格");
  appendPageHead(doc, headTable);
  appendTitle(doc, headTable);
  xml::Node fields = appendFontBlock(doc, headTable, "表头", "Tahoma");
  int k = 0;
  for (const PrintHeadField& f : head) {
    // Raised before use, because printHeadFieldPosition counts fields from 1.
    ++k;
    printElement(doc, fields, "字段", {},
                 {{"关键字", f.caption + QLatin1Char('(') + f.fld + QLatin1Char(')')},
                  {"名字", f.caption},
                  {"字体名", QStringLiteral("Tahoma")},
                  {"字体大小", QStringLiteral("11")},
                  {"粗体", kNo},
                  {"下划线", kNo},
                  {"斜体", kNo},
                  {"左顶点", printHeadFieldPosition(k, fieldsPerLine)},
                  {"宽", QStringLiteral("1000")},
                  {"高", QStringLiteral("53")},
                  {"颜色", QStringLiteral("#000000")},
                  {"边框", QStringLiteral("0")}});
  }
  appendFontBlock(doc, headTable, "表尾", "宋体");
  appendPageFoot(doc, headTable);
  appendListStyle(doc, root, products);
  appendListStyle(doc, root, components);
  return doc.documentElement().xml();
}

}  // namespace kitwatch
