// Result-list rules over the whole list document: the split line's hand-off
// and return, and the marks of the batch-modify items.

#include "issuedesk/core/result_line_rules.h"

#include "common/listdoc/listdoc.h"
#include "platform/values/values.h"

#include <stdexcept>

namespace issuedesk::resultlines {
namespace {

// Gives a null node when the document has no rs:data, so both callers test the result before they
// use it.
xml::Node dataNode(const xml::DomDocument& doc) { return doc.selectSingleNode(QStringLiteral("//rs:data")); }

// Every row is a line, also one still wrapped as newly inserted.
xml::NodeList lineRows(const xml::DomDocument& doc) { return doc.selectNodes(QStringLiteral("//z:row")); }

// Goes through the row's own parent because a row may sit inside a wrapper element instead of
// directly under rs:data. The wrapper itself stays, and a row without a parent is passed over.
void removeRow(const xml::Node& row) {
  xml::Node parent = row.parentNode();
  if (parent) parent.removeChild(row);
}

// Null and a value that toBool rejects both count as off, so one unreadable switch does not stop
// the marking of the other items.
bool on(const QVariant& value) {
  if (value.isNull()) return false;
  try {
    return values::toBool(value);
  } catch (const values::Error&) {
    return false;
  }
}

}  // namespace

// Loads the whole result XML into a second document, which brings the schema along, then removes
// every row there and appends a clone of the wanted one. With three rows and index 1, all three
// copies go and a clone of the second comes in; `result` itself is not touched. The answer is also
// nullopt when the copy does not load or has no rs:data.
std::optional<xml::DomDocument> splitDocument(const xml::DomDocument& result, int index) {
  const xml::NodeList rows = lineRows(result);
  if (index < 0 || index >= rows.length()) return std::nullopt;
  xml::DomDocument split;
  if (!split.loadXML(result.xml())) return std::nullopt;
  xml::Node data = dataNode(split);
  if (!data) return std::nullopt;
  const xml::NodeList old = lineRows(split);
  for (int i = 0; i < old.length(); ++i) removeRow(old.item(i));
  data.appendChild(rows.item(index).cloneNode(true));
  return split;
}

// Both checks stand before the removal, so either throw leaves the result document as it was.
void replaceSplitLine(xml::DomDocument& result, int index, const xml::DomDocument& returned) {
  xml::Node data = dataNode(result);
  if (!data) throw std::runtime_error("The result list has no data element.");
  const xml::NodeList rows = lineRows(result);
  if (index < 0 || index >= rows.length()) throw std::runtime_error("The split line is not in the result list.");
  removeRow(rows.item(index));
  const xml::NodeList back = returned.selectNodes(QStringLiteral("//z:row"));
  // The rows land at the end of rs:data, not in the place of the removed line. Returned quantities
  // 5, 0 and 3 are appended as 3, then 5.
  for (int i = back.length() - 1; i >= 0; --i) {
    const std::optional<QString> quantity = listdoc::ListDoc::value(back.item(i), QStringLiteral("iquantity"));
    // A row without the attribute is dropped like a zero row; a negative quantity is kept.
    if (!quantity || values::val(*quantity) == 0) continue;
    data.appendChild(back.item(i).cloneNode(true));
  }
}

bool markBatchModifyItems(QString& itemXml, const BatchModifyChecks& checks) {
  xml::DomDocument doc;
  if (!doc.loadXML(itemXml)) return false;
  // The path matches the whole element name, so "cwhname" does not pick up "cwhname1". A column
  // that is absent gives a null node, and its `if` skips it.
  auto first = [&doc](const char* name) { return doc.selectSingleNode(QStringLiteral("//") + QLatin1String(name)); };
  auto reference = [](xml::Node item, const QString& refId, const QString& filter, bool auth) {
    item.setAttribute(QStringLiteral("cRefID"), refId);
    item.setAttribute(QStringLiteral("reftype"), QStringLiteral("ref"));
    // A null filter leaves any cuserfiltersql already on the item alone; the other attributes are
    // overwritten.
    if (!filter.isNull()) item.setAttribute(QStringLiteral("cuserfiltersql"), filter);
    item.setAttribute(QStringLiteral("bAuth"), auth ? QStringLiteral("1") : QStringLiteral("0"));
    item.setAttribute(QStringLiteral("authFunID"), QStringLiteral("W"));
  };
  const QString warehouses = QStringLiteral("Warehouse_AA");
  // CheckTransOut counts only when it is exactly True.
  const bool transOutFree =
      checks.checkTransOut.typeId() == QMetaType::Bool
          ? checks.checkTransOut.toBool()
          : checks.checkTransOut.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  if (xml::Node item = first("cwhname")) reference(item, warehouses, QString(), on(checks.warehouseCheck));
  if (xml::Node item = first("cwhname1"))
    reference(item, warehouses, QString(), on(checks.warehouseCheck) && !transOutFree);
  if (xml::Node item = first("dmadedate")) item.setAttribute(QStringLiteral("reftype"), QStringLiteral("3"));
  if (xml::Node item = first("dvdate")) item.setAttribute(QStringLiteral("reftype"), QStringLiteral("3"));
  if (xml::Node item = first("cdepname"))
    reference(item, QStringLiteral("Department_AA"), QString(), on(checks.departmentCheck));
  if (xml::Node item = first("crdname"))
    reference(item, QStringLiteral("Rd_Style_AA"), QStringLiteral("bRdFlag = 0"), on(checks.rdFlagCheck));
  if (xml::Node item = first("crdname1"))
    reference(item, QStringLiteral("Rd_Style_AA"), QStringLiteral("bRdFlag = 1"), on(checks.rdFlagCheck));
  // `itemXml` is assigned only here, after all marks are set. It receives the root element alone,
  // without anything that stood before it, such as an XML declaration.
  itemXml = doc.documentElement().xml();
  return true;
}

}  // namespace issuedesk::resultlines
