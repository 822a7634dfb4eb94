#pragma once
// The print documents of the kitting view (DOMClass): the data document
// with its three tasks (the header, the product list, the component list)
// and the style document with their fixed A4 landscape layout, as the host
// print control reads them. Window-free: the lists come in through
// PrintListSource.

#include <QString>
#include <QStringList>

#include <vector>

namespace hostapi {
class VouchList;
}

namespace kitwatch {

// One head field: Date or Ware with the label's caption and value.
struct PrintHeadField {
  QString fld;
  QString caption;
  QString value;
};

// One list task: the captions of the printed columns and the data rows.
struct PrintTask {
  QStringList header;
  std::vector<QStringList> rows;
};

// The printed columns are those the grid shows (ColWidth above 0): from
// column 0 of the product list, from column 1 of the component list; the
// data rows are those below the grid's header rows. The product list's
// captions are its row 0; the component list's come from its lower header
// row; a caption met again takes the upper row's
// caption in brackets when that differs and is not empty, else a number of
// this task counting from 1 (X, X(Z), X(1), X(2) ...). Captions are
// compared as texts, so any character in them prints.
PrintTask printListTask(const hostapi::VouchList& list, bool componentList);

// The width, alignment and export lists of a list's printed columns, joined
// by ",": the product list's widths capped at 200, the component list's all
// 200; alignment "中" and export "10" for every column.
struct PrintColumnLists {
  QString widths;
  QString aligns;
  QString exports;
};
PrintColumnLists printColumnLists(const hostapi::VouchList& list, bool componentList);

// The data document (root 数据) as XML text.
QString printDataXml(const QString& title, const std::vector<PrintHeadField>& head, const PrintTask& products,
                     const PrintTask& components);

// The style document (root 格式, version 2.0) as XML text: `fieldsPerLine`
// head fields to a print line; `rangeText` the print range's caption.
QString printStyleXml(const std::vector<PrintHeadField>& head, const PrintColumnLists& products,
                      const PrintColumnLists& components, int fieldsPerLine, const QString& rangeText);

// Where head field k (from 1) stands: "42,y" for odd k, "529,y" for even,
// y = (k - 1) / perLine * 75 + 148.
QString printHeadFieldPosition(int k, int fieldsPerLine);

}  // namespace kitwatch
