/*
 * Reads a data document and a style document into a list of tasks, then lays those tasks out on A4
 * pages or writes one task's table to a file. SetDataStyleXML or setTask fills the list first.
 * Printing, preview and PDF export all go through render, which works out the page breaks from the
 * device's resolution and size. File export skips the layout and hands a single task to
 * writeTaskTable, where the file name's extension picks the format.
 */
#include "host/ui/controls/print_control.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"
#include "platform/xml/dom.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextStream>

#include <algorithm>

namespace host {

namespace {

// The text of the first matching child, or an empty string when the node has no such child.
QString childText(const xml::Node& node, const char* name) {
  const xml::Node child = node.selectSingleNode(QString::fromUtf8(name));
  return child.isNull() ? QString() : child.text();
}

// A head field's caption without the colon a form label may end with: the
// page puts its own.
QString fieldCaption(QString caption) {
  // Trimming comes first so that blanks after a colon do not hide it: "Date: " becomes "Date". The
  // loop takes off several colons in a row, ASCII or full-width.
  caption = caption.trimmed();
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
  return caption;
}

// Empty parts are dropped, which moves later widths up one column. A part that is no number counts
// as 0, and everything under 50 is raised to 50: "100,,30" gives 100 and 50.
std::vector<int> widthList(const QString& text) {
  std::vector<int> widths;
  for (const QString& w : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) widths.push_back(std::max(50, w.toInt()));
  return widths;
}

// Quotes a field only if it holds a comma, a quote or a line feed, and doubles the quotes inside
// it: 5" pipe, long becomes "5"" pipe, long".
QString csvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
    return text;
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

// Returns 0 on success, 1 when the data document does not load or has another root, and 2 for the
// same in the style document. Both checks come before any member is assigned, so a refused
// document leaves the earlier tasks, orientation and footer in place. The two flags and the last
// string are ignored.
int QtPrintControl::SetDataStyleXML(const QString& dataXml, bool, const QString& styleXml, bool, const QString&) {
  xml::DomDocument data, style;
  if (!data.loadXML(dataXml) || data.documentElement().nodeName() != QStringLiteral("数据")) return 1;
  if (!style.loadXML(styleXml) || style.documentElement().nodeName() != QStringLiteral("格式")) return 2;
  std::vector<PrintTaskData> tasks;
  for (const xml::Node& t : data.selectNodes(QStringLiteral("/数据/任务"))) {
    PrintTaskData task;
    task.title = childText(t, "标题");
    for (const xml::Node& f : t.selectNodes(QStringLiteral("表头/字段")))
      task.fields.emplace_back(f.getAttribute(u"名字").value_or(QString()), f.text());
    for (const xml::Node& c : t.selectNodes(QStringLiteral("表体/表体头/单元"))) task.header << c.text();
    for (const xml::Node& r : t.selectNodes(QStringLiteral("表体/表体行"))) {
      QStringList cells;
      for (const xml::Node& c : r.selectNodes(QStringLiteral("单元"))) cells << c.text();
      task.rows.push_back(cells);
    }
    tasks.push_back(std::move(task));
  }
  const xml::NodeList tables = style.selectNodes(QStringLiteral("/格式/表格"));
  // Style tables belong to tasks by position, the first table to the first task. Tasks beyond the
  // last table keep no widths, and render then uses its default for each column.
  for (std::size_t i = 0; i < tasks.size() && static_cast<int>(i) < tables.length(); ++i) {
    const xml::Node body = tables.item(static_cast<int>(i)).selectSingleNode(QStringLiteral("表体"));
    if (!body.isNull()) tasks[i].widths = widthList(body.getAttribute(u"列宽").value_or(QString()));
    // A head field of the data names its style field by key ("caption(field)");
    // the style's name of that field is what the page shows.
    for (const xml::Node& f : tables.item(static_cast<int>(i)).selectNodes(QStringLiteral("表头/字段"))) {
      const QString key = f.getAttribute(u"关键字").value_or(QString());
      for (auto& field : tasks[i].fields)
        if (!key.isEmpty() && field.first == key) field.first = f.getAttribute(u"名字").value_or(key);
    }
  }
  const xml::Node paper = style.selectSingleNode(QStringLiteral("/格式/纸张设置"));
  // Without a paper node the page is landscape; with one, any direction other than 横向, or none at
  // all, means portrait.
  landscape_ = paper.isNull() || paper.getAttribute(u"打印方向").value_or(QString()) == QStringLiteral("横向");
  // The first footer found among the tasks serves the whole document.
  footer_ = data.selectSingleNode(QStringLiteral("/数据/任务/页脚")).isNull()
                ? QString()
                : data.selectSingleNode(QStringLiteral("/数据/任务/页脚")).text();
  tasks_ = std::move(tasks);
  return 0;
}

// Returns the number of pages laid out, or 0 when painting on the device cannot start. Page size,
// orientation and margins are set before the device's width and height are read, since they change
// both.
int QtPrintControl::render(QPagedPaintDevice& device) const {
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
  device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  // Two passes: the first counts the pages the footer names.
  int total = 0;
  for (int pass = 0; pass < 2; ++pass) {
    QPainter p;
    QImage scratch(10, 10, QImage::Format_RGB32);
    if (pass == 1) {
      if (!p.begin(&device)) return 0;
    } else {
      // The counting pass paints nothing, but its painter still needs a device to accept fonts, so
      // a tiny image stands in. Positions come from the real device in both passes; that keeps the
      // page breaks the same.
      p.begin(&scratch);
    }
    const QRect page =
        pass == 1 ? QRect(0, 0, device.width(), device.height()) : QRect(0, 0, device.width(), device.height());
    const double mm = device.logicalDpiX() / 25.4;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(static_cast<int>(3.2 * mm));
    p.setFont(font);
    const int line = static_cast<int>(6 * mm);
    const int footerHeight = line;
    int y = 0;
    int pageNo = 1;
    auto footer = [&] {
      const QString text = pageFooterText(footer_, pageNo, total);
      if (pass == 1)
        p.drawText(QRect(0, page.height() - footerHeight, page.width(), footerHeight), Qt::AlignCenter, text);
    };
    // The footer is drawn before the page is turned, while pageNo still names the finished page.
    // The counting pass only advances the number and resets y.
    auto newPage = [&] {
      footer();
      if (pass == 1) static_cast<void>(device.newPage());
      ++pageNo;
      y = 0;
    };
    // Call this before drawing anything h pixels high: it turns the page if the block would run
    // into the footer strip.
    auto room = [&](int h) {
      if (y + h > page.height() - footerHeight) newPage();
    };
    for (const PrintTaskData& task : tasks_) {
      if (!task.title.isEmpty()) {
        QFont big = font;
        big.setPixelSize(static_cast<int>(6 * mm));
        p.setFont(big);
        room(line * 2);
        if (pass == 1) p.drawText(QRect(0, y, page.width(), line * 2), Qt::AlignCenter, task.title);
        y += line * 2;
        p.setFont(font);
      }
      // Fields go two to a line, even indexes left and odd ones right. y moves on only after the
      // right one or the last field, so a pair is not split by a page break.
      for (std::size_t k = 0; k < task.fields.size(); ++k) {
        room(line);
        const int x = k % 2 == 0 ? 0 : page.width() / 2;
        if (pass == 1)
          p.drawText(QRect(x, y, page.width() / 2, line), Qt::AlignLeft | Qt::AlignVCenter,
                     fieldCaption(task.fields[k].first) + QStringLiteral("：") + task.fields[k].second);
        if (k % 2 == 1 || k + 1 == task.fields.size()) y += line;
      }
      if (task.header.isEmpty()) continue;
      // The columns keep the style's proportions and take the page's width:
      // a wide list is not cut at the page's edge, a narrow one not cramped.
      double total = 0;
      for (int c = 0; c < task.header.size(); ++c)
        total += c < static_cast<int>(task.widths.size()) ? task.widths[static_cast<std::size_t>(c)] : 200;
      // This total is the sum of column widths, separate from the page count outside. Widths 100
      // and 300 on a page 800 pixels wide give a scale of 2 and edges at 0, 200 and 800.
      const double scale = total > 0 ? page.width() / total : 0;
      std::vector<int> xs{0};
      double edge = 0;
      for (int c = 0; c < task.header.size(); ++c) {
        edge += (c < static_cast<int>(task.widths.size()) ? task.widths[static_cast<std::size_t>(c)] : 200) * scale;
        // The running edge is rounded down, not each width, so rounding losses do not add up
        // across the columns and neighbouring cells share an edge.
        xs.push_back(static_cast<int>(edge));
      }
      auto drawRow = [&](const QStringList& cells, bool head) {
        room(line);
        for (int c = 0; c < task.header.size(); ++c) {
          const QRect cell(xs[static_cast<std::size_t>(c)], y,
                           xs[static_cast<std::size_t>(c) + 1] - xs[static_cast<std::size_t>(c)], line);
          if (pass == 1) {
            if (head) p.fillRect(cell, QColor(235, 235, 235));
            p.drawRect(cell);
            // value(c) gives an empty text for a row with fewer cells than the header, so its
            // remaining boxes are still drawn. Text too long for its cell is cut with an ellipsis.
            p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                       p.fontMetrics().elidedText(cells.value(c), Qt::ElideRight, cell.width() - 8));
          }
        }
        y += line;
      };
      y += line / 2;
      drawRow(task.header, true);
      for (const QStringList& row : task.rows) {
        // The break is tested here, ahead of the one in drawRow, so that the header row is
        // repeated at the top of the new page before the data goes on.
        if (y + line > page.height() - footerHeight) {
          newPage();
          drawRow(task.header, true);
        }
        drawRow(row, false);
      }
      y += line;
    }
    footer();
    p.end();
    // The page number reached by the counting pass becomes the total shown in the footers of the
    // drawing pass.
    total = pageNo;
  }
  return total;
}

void QtPrintControl::PrintEx(bool showDialog, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  if (showDialog) {
    QPrintDialog dialog(&printer, parent);
    if (ui::runDialog(dialog) != QDialog::Accepted) return;
  }
  render(printer);
}

void QtPrintControl::PrintPreview(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, parent);
  // The preview asks for painting when it opens and again when its settings change; render is
  // const and can lay out the same tasks each time.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* p) { render(*p); });
  ui::runDialog(dialog);
}

bool QtPrintControl::ExportPdf(const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(150);
  return render(writer) > 0;
}

bool QtPrintControl::ExportToFile(int task, const QString&, const QString&, const QString& path, const QString&,
                                  QWidget* parent) {
  // Task 1 is the first table task (the header task has no table).
  std::vector<const PrintTaskData*> tables;
  for (const PrintTaskData& t : tasks_)
    if (!t.header.isEmpty()) tables.push_back(&t);
  // Task numbers start at 1 and count only tasks that have a header row; a number outside that
  // range returns false before any dialog opens.
  if (task < 1 || task > static_cast<int>(tables.size())) return false;
  QString target = path;
  if (target.isEmpty()) {
    QFileDialog dialog(parent, hostapi::hostHelper().GetString(QStringLiteral("Wareside.Host.Print.ExportTitle")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Excel (*.xlsx)"), QStringLiteral("CSV (*.csv)")});
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (ui::runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    target = dialog.selectedFiles().front();
  }
  return writeTaskTable(*tables[static_cast<std::size_t>(task - 1)], target);
}

QString pageFooterText(const QString& footer, int page, int total) {
  // the page-number footer documents carry in simplified Chinese
  static const QString usual = QStringLiteral("第 %p 页, 共 %P 页");
  if (footer.isEmpty() || footer == usual)
    return hostapi::hostHelper()
        .GetString(QStringLiteral("Wareside.Host.Print.PageFooter"))
        .arg(QString::number(page), QString::number(total));
  // Replacement is case-sensitive, so %p does not touch %P: "%p/%P" on page 2 of 5 gives "2/5". It
  // works on a copy because replace changes the string in place.
  QString text = footer;
  return text.replace(QStringLiteral("%p"), QString::number(page))
      .replace(QStringLiteral("%P"), QString::number(total));
}

bool writeTaskTable(const PrintTaskData& task, const QString& path) {
  if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    // Text that reads as a number is stored as one, so that Excel can calculate with it: "12.50"
    // becomes 12.5, while "3 pcs" stays text. Header cells skip this and are always strings.
    auto put = [&](int r, int c, const QString& text, lxw_format* f) {
      bool number = false;
      const double v = text.toDouble(&number);
      if (number && !text.trimmed().isEmpty())
        worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), v, f);
      else
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), text.toUtf8().constData(),
                               f);
    };
    for (int c = 0; c < task.header.size(); ++c)
      worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), task.header[c].toUtf8().constData(), head);
    for (std::size_t r = 0; r < task.rows.size(); ++r)
      for (int c = 0; c < task.rows[r].size(); ++c) put(static_cast<int>(r) + 1, c, task.rows[r][c], nullptr);
    // libxlsxwriter writes the file on closing, so a path that cannot be written shows up here.
    // Closing also frees the book with its sheet and format.
    return workbook_close(book) == LXW_NO_ERROR;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&file);
  out.setEncoding(QStringConverter::Utf8);
  // The byte order mark lets Excel recognise the file as UTF-8 and show Chinese text correctly.
  out.setGenerateByteOrderMark(true);
  QStringList line;
  for (const QString& h : task.header) line << csvField(h);
  out << line.join(QLatin1Char(',')) << "\r\n";
  for (const QStringList& row : task.rows) {
    line.clear();
    for (const QString& cell : row) line << csvField(cell);
    out << line.join(QLatin1Char(',')) << "\r\n";
  }
  return out.status() == QTextStream::Ok;
}

void registerPrintControl() {
  const QString name = QString::fromLatin1(hostapi::kPrintControlClassName);
  com::registerClassOnce(name, [] { return std::make_shared<QtPrintControl>(); });
}

}  // namespace host
