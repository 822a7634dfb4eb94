/*
 * Merges the separate print outputs of the product, component and serial grids into one format
 * document and one data document, and derives the preview HTML and the printer choice from them.
 * Tables and tasks are linked by position alone, so both documents are filled in the same order.
 * Settings can make a round trip: printerSettingsText writes them, printSettingsFileText wraps
 * them in a root, assembleArchivePrint puts them into a format, and printerChoiceOf reads them
 * back. The tab-separated export stands apart from this.
 */
#include "serialbook/archive_print.h"

#include "platform/xml/dom.h"

#include <stdexcept>

namespace serialbook {

namespace {

const QString kPrintSettings = QStringLiteral("打印设置");
const QString kPaperSettings = QStringLiteral("纸张设置");
const QString kTable = QStringLiteral("表格");
const QString kTableBody = QStringLiteral("表体");

// A failed parse throws here, so the callers can use the returned document without a check; `what`
// only names the failing text in the exception.
xml::DomDocument parsedPrint(const QString& text, const char* what) {
  xml::DomDocument doc;
  if (!doc.loadXML(text)) throw std::runtime_error(std::string("the archive's print ") + what + " is no XML");
  return doc;
}

// The elements of a grid's format, in order.
std::vector<xml::Node> formatChildren(const xml::DomDocument& format) {
  std::vector<xml::Node> out;
  const xml::Node root = format.selectSingleNode(QStringLiteral("//格式"));
  if (!root) return out;
  for (xml::Node n = root.firstChild(); n; n = n.nextSibling())
    if (n.nodeType() == xml::NodeType::Element) out.push_back(n);
  return out;
}

// The deep clone brings the task's rows along. Each grid's data needs a 任务: without one nothing is
// appended here, while the grid's table still is, and the pairing by position in printoutHtml
// shifts.
void appendTask(xml::DomDocument& data, const GridPrint& grid) {
  const xml::DomDocument own = parsedPrint(grid.data, "data");
  const xml::Node task = own.selectSingleNode(QStringLiteral("//任务"));
  if (task) data.documentElement().appendChild(task.cloneNode(true));
}

// A component's or a serial grid's table: its body without a fixed row
// count or height, inside the element before it.
void appendLowerTable(xml::DomDocument& format, xml::DomDocument& data, const GridPrint& grid) {
  const xml::DomDocument own = parsedPrint(grid.format, "format");
  xml::Node table = format.createElement(kTable);
  for (xml::Node child : formatChildren(own)) {
    const QString name = child.nodeName();
    if (name == kPrintSettings || name == kPaperSettings) continue;
    if (name == kTableBody) {
      xml::Node body = child.cloneNode(true);
      // The zero also marks a lower table for printoutHtml, which gives the product heading to
      // tables whose 固定行数 is present and not 0.
      body.setAttribute(QStringLiteral("固定行数"), QStringLiteral("0"));
      body.setAttribute(QStringLiteral("高"), QStringLiteral("0"));
      table.appendChild(body);
    } else {
      // Replaces the placeholder, so the grid's 表格 must come before its 表体; a body appended
      // earlier would be lost with the table it was in.
      table = child.cloneNode(true);
    }
  }
  format.documentElement().appendChild(table);
  appendTask(data, grid);
}

// The two-argument arg fills both places in one pass, so a value that itself contains %1 or %2
// stays as it is. toHtmlEscaped covers the double quote too, so a quote in the value cannot end
// the attribute.
QString cellXml(const QString& name, const QString& value) {
  return QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
}

}  // namespace

GridPrint gridPrintOutput(const QString& title, const QStringList& captions, const std::vector<QStringList>& rows) {
  QString head;
  for (int c = 0; c < captions.size(); ++c)
    head += QStringLiteral("<列") + cellXml(QStringLiteral("序号"), QString::number(c + 1)) +
            cellXml(QStringLiteral("标题"), captions.at(c)) + QStringLiteral("/>");
  GridPrint out;
  out.format = QStringLiteral("<格式><打印设置 多任务强制分页=\"是\"/><纸张设置 方向=\"纵向\"/><表格") +
               cellXml(QStringLiteral("标题"), title) + QStringLiteral(">") + head +
               QStringLiteral("</表格><表体 固定行数=\"10\" 高=\"300\"/></格式>");
  QString task = QStringLiteral("<任务") + cellXml(QStringLiteral("标题"), title) + QStringLiteral(">");
  for (const QStringList& row : rows) {
    task += QStringLiteral("<行");
    // Cells are numbered from 1 like the 序号 of the captions: the third cell becomes c3, the name
    // under which printoutHtml looks it up.
    for (int c = 0; c < row.size(); ++c) task += cellXml(QStringLiteral("c%1").arg(c + 1), row.at(c));
    task += QStringLiteral("/>");
  }
  out.data = task + QStringLiteral("</任务>");
  return out;
}

ArchivePrint assembleArchivePrint(const std::vector<ProductPrint>& products,
                                  const std::optional<QString>& savedSettings) {
  xml::DomDocument format =
      parsedPrint(QStringLiteral("<?xml version='1.0' encoding='utf-16' ?> <格式 版本='2.0' />"), "format");
  xml::DomDocument data = parsedPrint(QStringLiteral("<?xml version='1.0' encoding='utf-16' ?> <数据 />"), "data");
  std::optional<xml::DomDocument> saved;
  if (savedSettings) {
    xml::DomDocument file;
    // Saved text that does not parse is passed over without an error, and the first product's
    // settings are used.
    if (file.loadXML(*savedSettings)) saved = file;
  }
  bool first = true;
  for (const ProductPrint& product : products) {
    const xml::DomDocument own = parsedPrint(product.product.format, "format");
    xml::Node table = format.createElement(kTable);
    for (xml::Node child : formatChildren(own)) {
      const QString name = child.nodeName();
      if (name == kPrintSettings || name == kPaperSettings) {
        if (!first) continue;
        // The search by // is needed because the saved file has another root. Each of the two
        // elements is looked up on its own, so a file with only 纸张设置 still leaves the product's
        // 打印设置 in place.
        xml::Node kept = saved ? saved->selectSingleNode(QStringLiteral("//") + name) : xml::Node();
        xml::Node settings = (kept ? kept : child).cloneNode(true);
        if (name == kPrintSettings) settings.setAttribute(QStringLiteral("多任务强制分页"), QStringLiteral("否"));
        format.documentElement().appendChild(settings);
      } else if (name == kTableBody) {
        // The body goes inside the table before it, as in the lower tables,
        // so that the product's head is printed with it.
        table.appendChild(child.cloneNode(true));
      } else {
        table = child.cloneNode(true);
      }
    }
    format.documentElement().appendChild(table);
    appendTask(data, product.product);
    first = false;
    for (const auto& [component, serials] : product.components) {
      // appendLowerTable adds to both documents, so the order of product, component and serials is
      // the same for tables and tasks.
      appendLowerTable(format, data, component);
      appendLowerTable(format, data, serials);
    }
  }
  return {format.xml(), data.xml()};
}

QString printoutHtml(const ArchivePrint& print) {
  const xml::DomDocument format = parsedPrint(print.format, "format");
  const xml::DomDocument data = parsedPrint(print.data, "data");
  const xml::NodeList tables = format.selectNodes(QStringLiteral("/格式/表格"));
  const xml::NodeList tasks = data.selectNodes(QStringLiteral("/数据/任务"));
  QString html = QStringLiteral("<html><body>");
  for (int t = 0; t < tasks.length(); ++t) {
    const xml::Node table = tables.item(t);
    const xml::Node task = tasks.item(t);
    // A table without a 表体, or whose 表体 lacks the attribute, fails this test and gets the smaller
    // title.
    const bool product = table && table.selectSingleNode(QStringLiteral("表体[@固定行数 != '0']"));
    html += (product ? QStringLiteral("<h3>%1</h3>") : QStringLiteral("<p><b>%1</b></p>"))
                .arg(task.getAttribute(QStringLiteral("标题")).value_or(QString()).toHtmlEscaped());
    html += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'><tr>");
    int columns = 0;
    if (table)
      for (const xml::Node& c : table.selectNodes(QStringLiteral("列"))) {
        html += QStringLiteral("<th>%1</th>")
                    .arg(c.getAttribute(QStringLiteral("标题")).value_or(QString()).toHtmlEscaped());
        ++columns;
      }
    html += QStringLiteral("</tr>");
    for (const xml::Node& row : task.selectNodes(QStringLiteral("行"))) {
      html += QStringLiteral("<tr>");
      // The head sets the width: with three 列, c1 to c3 are read, a missing one gives an empty
      // cell and a c4 is not shown.
      for (int c = 1; c <= columns; ++c)
        html += QStringLiteral("<td>%1</td>")
                    .arg(row.getAttribute(QStringLiteral("c%1").arg(c)).value_or(QString()).toHtmlEscaped());
      html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
  }
  return html + QStringLiteral("</body></html>");
}

QString gridExportText(const QStringList& captions, const std::vector<QStringList>& rows) {
  auto line = [](const QStringList& cells) {
    QStringList clean;
    for (QString c : cells) {
      // A CR LF inside a cell becomes two blanks, one for each character.
      c.replace(QLatin1Char('\t'), QLatin1Char(' '))
          .replace(QLatin1Char('\r'), QLatin1Char(' '))
          .replace(QLatin1Char('\n'), QLatin1Char(' '));
      clean << c;
    }
    return clean.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  };
  QString out = line(captions);
  for (const QStringList& row : rows) out += line(row);
  return out;
}

QString printSettingsFileText(const QString& settings) {
  // printerSettingsText gives two sibling elements; the single root around them makes the text
  // loadable as XML.
  return QStringLiteral("<snprintset>\r\n") + settings + QStringLiteral("</snprintset>");
}

PrinterChoice printerChoiceOf(const ArchivePrint& print) {
  const xml::DomDocument format = parsedPrint(print.format, "format");
  PrinterChoice choice;
  const xml::Node paper = format.selectSingleNode(QStringLiteral("/格式/") + kPaperSettings);
  if (paper)
    choice.landscape = paper.getAttribute(QStringLiteral("方向")).value_or(QString()) == QStringLiteral("横向");
  const xml::Node printing = format.selectSingleNode(QStringLiteral("/格式/") + kPrintSettings);
  if (printing) {
    bool ok = false;
    const int copies = printing.getAttribute(QStringLiteral("份数")).value_or(QString()).toInt(&ok);
    // Text such as 0, -2 or abc leaves the default of one copy.
    if (ok && copies > 0) choice.copies = copies;
  }
  return choice;
}

QString printerSettingsText(const PrinterChoice& choice) {
  return QStringLiteral("<打印设置 份数=\"%1\"/><纸张设置 方向=\"%2\"/>")
      .arg(choice.copies)
      .arg(choice.landscape ? QStringLiteral("横向") : QStringLiteral("纵向"));
}

}  // namespace serialbook
