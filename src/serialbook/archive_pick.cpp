/*
 * Turns the chosen serials and batches into new rows under one component. It first sums what the
 * grid already holds, then walks the choices in order, raising that sum with each added row so
 * that a batch takes only what earlier choices left open.
 */
#include "serialbook/archive_pick.h"

#include "serialbook/mod_pulic.h"

#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <algorithm>

namespace serialbook {

namespace {

// Missing, blank or non-numeric text counts as 0, so an unreadable quantity adds nothing to the
// sum.
double pickedNumber(const QString& text) {
  bool ok = false;
  const double n = text.trimmed().toDouble(&ok);
  return ok ? n : 0;
}

}  // namespace

int addChosenStock(listdoc::ListDoc& serials, const xml::Node& component, const std::vector<ChosenStock>& chosen) {
  const QString key = attributeText(component, QStringLiteral("autoid2"));
  const QString code = attributeText(component, QStringLiteral("cinvcode"));
  const double wanted = pickedNumber(attributeText(component, QStringLiteral("iusequantity")));
  double held = 0;
  QStringList listed;
  for (const xml::Node& row : serials.rows()) {
    // Rows marked D no longer count, so their serials can be chosen again and their quantity is
    // free.
    if (attributeText(row, QStringLiteral("editprop")).toUpper() == QLatin1String("D")) continue;
    held += pickedNumber(attributeText(row, QStringLiteral("iqty")));
    listed << attributeText(row, QStringLiteral("cinvsn"));
  }
  int added = 0;
  for (const ChosenStock& c : chosen) {
    double quantity = 1;
    if (c.cinvsn.isEmpty()) {
      // With 10 wanted, 4 held and a batch of 8, min(8, 6) gives 6; held then reaches 10, and a
      // further batch gets 0 and is skipped.
      quantity = std::min(c.quantity, wanted - held);
      if (quantity <= 0) continue;
    } else if (listed.contains(c.cinvsn)) {
      continue;
    }
    std::vector<xml::Attribute> row = {
        {QStringLiteral("editprop"), QStringLiteral("A")},
        {QStringLiteral("autoid"), QStringLiteral("0")},
        {QStringLiteral("ichildid"), key},
        {QStringLiteral("ifatherid"), attributeText(component, QStringLiteral("ifatherid"))},
        {QStringLiteral("cinvcode"), code},
        {QStringLiteral("cinvname"), attributeText(component, QStringLiteral("cinvname"))},
        {QStringLiteral("cinvsn"), c.cinvsn},
        {QStringLiteral("cbatch"), c.cbatch},
        {QStringLiteral("iqty"), QString::number(quantity, 'g', 15)}};
    for (size_t i = 0; i < c.free.size(); ++i) {
      const QString name = QStringLiteral("cfree%1").arg(i + 1);
      const QString own = c.free[i].isEmpty() ? attributeText(component, name) : c.free[i];
      if (!own.isEmpty()) row.push_back({name, own});
    }
    serials.addRow(row);
    held += quantity;
    // Remembering it here stops a serial chosen twice in one call from being added twice.
    if (!c.cinvsn.isEmpty()) listed << c.cinvsn;
    ++added;
  }
  return added;
}

}  // namespace serialbook
