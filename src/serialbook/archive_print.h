#pragma once
// The archive's printout as the print control takes it: one format
// document and one data document. Per product its own table, then per
// component the component's table followed by that component's serial
// table; the print and paper settings come once, from the first product's
// output or from the clerk's saved settings, and tasks never force a new
// page each.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace serialbook {

// What one grid's print output gives: a format text (root 格式) and a data
// text (holding one 任务).
struct GridPrint {
  QString format;
  QString data;
};

// The print output of a grid of `captions` over `rows` (each row its cells
// in the captions' order), titled `title`: a format of the print and paper
// settings, a table head and a table body, and a task of the rows.
GridPrint gridPrintOutput(const QString& title, const QStringList& captions, const std::vector<QStringList>& rows);

struct ProductPrint {
  GridPrint product;
  // Per component, its own output and its serial grid's.
  std::vector<std::pair<GridPrint, GridPrint>> components;
};

struct ArchivePrint {
  QString format;  // <格式 版本='2.0'> with the settings and one 表格 per printed grid
  QString data;    // <数据> with one 任务 per printed grid, in the same order
};

// Assembles the printout. `savedSettings` is the saved settings file's text
// (root snprintset), when there is one: its 打印设置 and 纸张设置 stand
// instead of the first product's. Throws std::runtime_error when an output
// is no XML.
ArchivePrint assembleArchivePrint(const std::vector<ProductPrint>& products,
                                  const std::optional<QString>& savedSettings);

// The printout as HTML for a preview: the tasks' tables in order, each with
// its title, its head from the format's table of the same place and its
// rows; values escaped.
QString printoutHtml(const ArchivePrint& print);

// A grid exported as text: its captions, then its rows, each line its cells
// separated by tabs and ended by CR LF; a tab or a line break inside a cell
// becomes a blank, so that every row stays one line.
QString gridExportText(const QStringList& captions, const std::vector<QStringList>& rows);

// The settings file's text for the settings the print control hands over.
QString printSettingsFileText(const QString& settings);

// The settings a printout is printed with, as the printer takes them: the
// paper's orientation and the number of copies.
struct PrinterChoice {
  bool landscape = false;
  int copies = 1;
  bool operator==(const PrinterChoice&) const = default;
};
// The choice the printout's settings say (its 纸张设置 方向 "横向" is
// landscape; its 打印设置 份数 the copies, 1 when missing or no number).
PrinterChoice printerChoiceOf(const ArchivePrint& print);
// The settings the printer was left with, as the print control hands them
// over: the print settings (copies) and the paper settings (orientation).
QString printerSettingsText(const PrinterChoice& choice);

}  // namespace serialbook
