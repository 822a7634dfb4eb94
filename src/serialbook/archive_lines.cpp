/*
 * Builds new rows for the three archive grids, finds text in rows and turns column layouts into
 * text and back. The rows are linked by keys: each gets a fresh autoid2, a component carries its
 * product's key in ifatherid, and a serial carries its component's autoid2 in ichildid. A
 * component row therefore needs its keys before serial rows are added under it.
 */
#include "serialbook/archive_lines.h"

#include "serialbook/mod_pulic.h"

#include "platform/xml/dom.h"

namespace serialbook {

namespace {

xml::Node addNewRow(listdoc::ListDoc& doc, std::vector<xml::Attribute> values) {
  // The common attributes go in front of the caller's. autoid is "0" for every new row, so only
  // autoid2 tells new rows apart.
  values.insert(values.begin(), {{QStringLiteral("editprop"), QStringLiteral("A")},
                                 {QStringLiteral("autoid"), QStringLiteral("0")},
                                 {QStringLiteral("autoid2"), NewGuidString()}});
  xml::Node row = doc.addRow(values);
  doc.removeInsertWrappers();
  return row;
}

}  // namespace

xml::Node addProductLine(listdoc::ListDoc& products) {
  return addNewRow(products, {{QStringLiteral("iusequantity"), QStringLiteral("1")}});
}

xml::Node addComponentLine(listdoc::ListDoc& components, const QString& productKey) {
  return addNewRow(components,
                   {{QStringLiteral("ifatherid"), productKey}, {QStringLiteral("iusequantity"), QStringLiteral("1")}});
}

xml::Node addSerialLine(listdoc::ListDoc& serials, const xml::Node& component) {
  std::vector<xml::Attribute> values = {
      {QStringLiteral("ichildid"), attributeText(component, QStringLiteral("autoid2"))},
      {QStringLiteral("ifatherid"), attributeText(component, QStringLiteral("ifatherid"))},
      {QStringLiteral("cinvcode"), attributeText(component, QStringLiteral("cinvcode"))},
      {QStringLiteral("cinvname"), attributeText(component, QStringLiteral("cinvname"))},
      {QStringLiteral("iqty"), QStringLiteral("1")}};
  for (int i = 1; i <= 10; ++i) {
    const QString name = QStringLiteral("cfree%1").arg(i);
    const QString free = attributeText(component, name);
    // An empty free item adds no attribute to the serial row.
    if (!free.isEmpty()) values.push_back({name, free});
  }
  return addNewRow(serials, values);
}

int seekRow(const std::vector<QStringList>& rows, const QString& text, int current) {
  if (text.isEmpty() || rows.empty()) return -1;
  const int count = int(rows.size());
  for (int step = 1; step <= count; ++step) {
    // With three rows and current 2, the steps visit rows 0, 1 and 2, so the current row is tried
    // last and can be found again. A negative current starts at row 0.
    const int r = ((current < 0 ? -1 : current) + step) % count;
    for (const QString& cell : rows[size_t(r)])
      if (cell.contains(text, Qt::CaseInsensitive)) return r;
  }
  return -1;
}

QString layoutText(const std::vector<ColumnLayout>& columns) {
  QStringList pairs;
  for (const ColumnLayout& c : columns) pairs << c.column + QLatin1Char(':') + QString::number(c.width);
  return pairs.join(QLatin1Char(';'));
}

std::vector<ColumnLayout> layoutOf(const QString& text) {
  std::vector<ColumnLayout> out;
  for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // The last colon divides the pair, so "a:b:120" gives column "a:b" and width 120. A pair with
    // no colon, or with nothing before it, is skipped.
    const qsizetype colon = pair.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) continue;
    bool ok = false;
    const int width = pair.mid(colon + 1).toInt(&ok);
    if (!ok || width < 0) continue;
    out.push_back({pair.left(colon), width});
  }
  return out;
}

}  // namespace serialbook
