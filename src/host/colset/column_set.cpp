/*
 * Turns a ColumnSet into the texts and the document a list needs, and merges a user's copy with
 * its default. The functions share no state: each reads the sets passed to it and returns a new
 * value. selectList and orderList produce SQL fragments, columnSetDocument the grid's XML. The
 * order of set.items carries the grid position through all of them, so reordering items moves
 * columns.
 */
#include "host/colset/column_set.h"

#include "platform/xml/dom.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace host {

namespace {

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// An expression "a.qty" for field iQuantity gives "a.qty as iQuantity". The comparison with the
// field is case-sensitive, so an expression differing only in case still gets its alias.
QString selectItem(const ColumnItem& item) {
  const QString expression = item.expression.trimmed();
  if (expression.isEmpty() || expression == item.field) return item.field;
  return expression + QStringLiteral(" as ") + item.field;
}

}  // namespace

QString selectList(const ColumnSet& set) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(set.items.size()));
  for (const ColumnItem& item : set.items) items << selectItem(item);
  return items.join(QLatin1Char(','));
}

QString orderList(const ColumnSet& set) {
  std::vector<const ColumnItem*> ordered;
  for (const ColumnItem& item : set.items)
    if (item.orderPos) ordered.push_back(&item);
  // Stable, so columns with equal positions stay in grid order: A, B, C at positions 2, 1, 2 come
  // out as B, A, C.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const ColumnItem* a, const ColumnItem* b) { return *a->orderPos < *b->orderPos; });
  QStringList parts;
  for (const ColumnItem* item : ordered) {
    const QString expression = item->expression.trimmed();
    QString part = expression.isEmpty() ? item->field : expression;
    if (item->orderDesc) part += QStringLiteral(" desc");
    parts << part;
  }
  return parts.join(QLatin1Char(','));
}

QString columnSetDocument(const ColumnSet& set) {
  xml::DomDocument doc;
  xml::Node root = doc.appendChild(doc.createElement("VelaColSet"));
  root.setAttribute("cKey", set.key);
  root.setAttribute("cName", set.name);
  xml::Node data = root.appendChild(doc.createElement("Data"));
  int position = 0;
  for (const ColumnItem& item : set.items) {
    xml::Node column = data.appendChild(doc.createElement("ColSet"));
    column.setAttribute("cFld", item.field);
    // Hidden columns are counted too, so iColPos equals the index columnIndex returns.
    column.setAttribute("iColPos", QString::number(position++));
    column.setAttribute("cCaption", item.caption);
    column.setAttribute("iWidth", QString::number(item.width));
    column.setAttribute("bVisible", boolText(item.visible));
    column.setAttribute("bNeedSum", boolText(item.needSum));
    column.setAttribute("cFormat", item.format);
  }
  return doc.xml();
}

int columnIndex(const ColumnSet& set, const QString& field) {
  for (std::size_t i = 0; i < set.items.size(); ++i)
    if (set.items[i].field.compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

ColumnSet overlayUserCopy(const ColumnSet& defaults, const ColumnSet& copy) {
  ColumnSet result;
  result.key = defaults.key;
  result.name = copy.name.isEmpty() ? defaults.name : copy.name;

  // Lower-case keys let the copy's fields match whatever their case.
  QHash<QString, std::size_t> inDefaults;
  for (std::size_t i = 0; i < defaults.items.size(); ++i) inDefaults.insert(defaults.items[i].field.toLower(), i);

  std::vector<bool> taken(defaults.items.size(), false);
  for (const ColumnItem& mine : copy.items) {
    const auto found = inDefaults.constFind(mine.field.toLower());
    // Skips fields the default lacks and repeats within the copy. Defaults A, B, C, D with a copy
    // of C, A, X, c give C, A, B, D.
    if (found == inDefaults.constEnd() || taken[*found]) continue;
    taken[*found] = true;
    // Starts from the default's item, so a field added to ColumnItem later comes from the default
    // unless it is copied below.
    ColumnItem item = defaults.items[*found];
    item.width = mine.width;
    item.visible = mine.visible;
    item.needSum = mine.needSum;
    result.items.push_back(std::move(item));
  }
  for (std::size_t i = 0; i < defaults.items.size(); ++i)
    if (!taken[i]) result.items.push_back(defaults.items[i]);
  return result;
}

bool samePresentation(const ColumnSet& a, const ColumnSet& b) {
  if (a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const ColumnItem& x = a.items[i];
    const ColumnItem& y = b.items[i];
    if (x.field.compare(y.field, Qt::CaseInsensitive) != 0 || x.caption != y.caption || x.width != y.width ||
        x.visible != y.visible || x.needSum != y.needSum)
      return false;
  }
  return true;
}

}  // namespace host
