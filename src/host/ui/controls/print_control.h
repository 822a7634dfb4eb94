#pragma once
// The host's print control ("PRINTCONTROLLib.PrintControl") over Qt: it
// reads a data document (root 数据: tasks of a title, head fields and a
// table of 表体头 and 表体行 cells) and its style document (root 格式: paper,
// orientation, the tables' column widths in tenths of a millimetre), lays
// the tasks out on A4 (landscape when the style says 横向) with QPainter,
// and prints, previews, writes PDF, or exports one table task as an Excel
// workbook (.xlsx) or CSV by the file name's extension.

#include "hostapi/print_control.h"

#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace host {

// A task of the data document as the control lays it out.
struct PrintTaskData {
  QString title;
  std::vector<std::pair<QString, QString>> fields;  // caption, value
  QStringList header;
  std::vector<QStringList> rows;
  std::vector<int> widths;  // tenths of a millimetre, from the style
};

class QtPrintControl final : public hostapi::PrintControl {
 public:
  int SetDataStyleXML(const QString& dataXml, bool flagData, const QString& styleXml, bool flagStyle,
                      const QString& str) override;
  void PrintEx(bool showDialog, QWidget* parent) override;
  void PrintPreview(QWidget* parent) override;
  bool ExportToFile(int task, const QString& exportList, const QString& widthList, const QString& path,
                    const QString& reserved, QWidget* parent) override;
  bool ExportPdf(const QString& path) override;

  const std::vector<PrintTaskData>& tasks() const { return tasks_; }
  // Takes one table task in place of documents (the report engine's rows).
  void setTask(const PrintTaskData& task) { tasks_ = {task}; }
  bool landscape() const { return landscape_; }
  // Lays the tasks out on the device's pages; the number of pages.
  int render(QPagedPaintDevice& device) const;

 private:
  std::vector<PrintTaskData> tasks_;
  bool landscape_ = true;
  QString footer_;
};

// Writes the table of a task: ".xlsx" a workbook of one sheet, anything
// else CSV (UTF-8, fields quoted where needed). False when nothing was
// written.
bool writeTaskTable(const PrintTaskData& task, const QString& path);
// The page footer a page shows: the document's footer with %p (this page)
// and %P (the pages) filled in; the usual page-number footer in the
// clerk's language.
QString pageFooterText(const QString& footer, int page, int total);

void registerPrintControl();

}  // namespace host
