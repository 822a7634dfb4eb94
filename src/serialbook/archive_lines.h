#pragma once
// The lines a clerk adds to the archive's grids, and the window's find and
// column layout as plain data: a new product line, a component line of a
// product and a serial line of a component, each new ("A") under a key of
// its own; the next row a find lands on; a grid's kept column layout.

#include "common/listdoc/listdoc.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace serialbook {

// A new product line: the clerk types its item and serial.
xml::Node addProductLine(listdoc::ListDoc& products);
// A new component line of the product whose row key is `productKey`, used
// once per product.
xml::Node addComponentLine(listdoc::ListDoc& components, const QString& productKey);
// A new serial line of the component row: its item and free items, linked
// to the component and its product, one piece.
xml::Node addSerialLine(listdoc::ListDoc& serials, const xml::Node& component);

// The row a find lands on: the first row after `current` (going round to
// the top) one of whose cells holds `text`, compared ignoring case; -1 when
// the text is empty or no row holds it.
int seekRow(const std::vector<QStringList>& rows, const QString& text, int current);

// A grid's column as the clerk left it: its width in pixels, 0 when hidden.
struct ColumnLayout {
  QString column;
  int width = 0;
  bool operator==(const ColumnLayout&) const = default;
};
// As kept: "column:width" pairs separated by ";".
QString layoutText(const std::vector<ColumnLayout>& columns);
// The kept text read back; pairs that are no "name:width" (a width of no
// whole number, a negative one) are passed over.
std::vector<ColumnLayout> layoutOf(const QString& text);

}  // namespace serialbook
