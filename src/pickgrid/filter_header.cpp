/*
 * Sorts the layout document's rows by type, looks them up by name, and keeps check-box values in
 * their `default` attributes. Reads and writes both go through layoutRowNamed, so they agree on
 * which row a name means. A click is first stored in the layout, then put to the host, which can
 * refuse it. A refusal spans two calls of onClick, linked by revert_.
 */
#include "pickgrid/filter_header.h"

#include "platform/values/values.h"

namespace pickgrid {

namespace {

// An absent attribute and an empty one look the same to callers.
QString attr(const xml::Node& n, const char16_t* name) { return n.getAttribute(QStringView(name)).value_or(QString()); }

// An XPath string literal for any text: quoted with ' or ", or, when the text
// holds both, put together with concat().
QString xpathLiteral(const QString& text) {
  if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
  if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');
  // Empty is free to mean "no literal possible", since even an empty text yields two quote
  // characters above.
  return QString();
}

// Anything other than 1 becomes 1, so 2 does too.
int opposite(int value) { return value == 1 ? 0 : 1; }

}  // namespace

LayoutRows layoutRows(const xml::DomDocument& layout) {
  LayoutRows rows;
  for (const xml::Node& n : layout.selectNodes(QStringLiteral("//row"))) {
    ++rows.rowCount;
    LayoutRow row{attr(n, u"type"), attr(n, u"name"), attr(n, u"caption"), attr(n, u"default"), attr(n, u"index")};
    const QString type = row.type.toLower();
    if (type == QLatin1String("checkbox"))
      rows.checkBoxes.push_back(row);
    else if (type == QLatin1String("label"))
      rows.labels.push_back(row);
    else if (type == QLatin1String("toolbar"))
      rows.toolbar.push_back(row);
  }
  return rows;
}

QString layoutRowXPath(const QString& name) {
  const QString literal = xpathLiteral(name);
  return literal.isEmpty() ? QString() : QStringLiteral("//row[@name $ieq$ ") + literal + QLatin1Char(']');
}

xml::Node layoutRowNamed(const xml::DomDocument& layout, const QString& name) {
  const QString xpath = layoutRowXPath(name);
  if (!xpath.isEmpty()) return layout.selectSingleNode(xpath);
  // Both kinds of quote: no XPath literal holds the text, so compare here.
  const QString folded = name.toLower();
  for (const xml::Node& n : layout.selectNodes(QStringLiteral("//row")))
    if (attr(n, u"name").toLower() == folded) return n;
  return {};
}

QString GetControlValue(const xml::DomDocument* layout, const QString& sName) {
  if (!layout || layout->isNull()) return QString();
  const xml::Node row = layoutRowNamed(*layout, sName);
  return row.isNull() ? QString() : attr(row, u"default");
}

int GetCheckValue(const xml::DomDocument* layout, const QString& checkBoxName) {
  const QString value = GetControlValue(layout, checkBoxName);
  const std::optional<double> n = values::toNumber(value);
  if (!n) return 0;
  // The range is tested after rounding and before the cast: 32767.4 gives 32767, while 32767.5
  // rounds to 32768 and gives 0.
  const double whole = values::roundHalfEven(*n);
  // A number no Integer holds is no check-box value.
  if (whole < -32768 || whole > 32767) return 0;
  return static_cast<int>(whole);
}

void setLayoutValue(const xml::DomDocument& layout, const QString& tag, int value) {
  xml::Node row = layoutRowNamed(layout, tag);
  if (!row.isNull()) row.setAttribute(u"default", QString::number(value));
}

QString appendWarehouseCodes(const QString& boxText, const QString& codes) {
  QString text = boxText;
  for (const QString& part : codes.split(QLatin1Char(','))) {
    // Rebuilt on each pass, so a code repeated within `codes` is added once.
    QString held = text;
    held.remove(QLatin1Char(' '));
    // The surrounding commas make only whole codes match: with "01, 02" in the box, "02,03" adds
    // just "03", and "1" would not be found inside "01".
    const QString haystack = QLatin1Char(',') + held + QLatin1Char(',');
    if (haystack.contains(QLatin1Char(',') + part + QLatin1Char(','), Qt::CaseInsensitive)) continue;
    text = text.isEmpty() ? part : text + QStringLiteral(", ") + part;
  }
  return text;
}

void CheckClickRule::onClick(int i, LayoutCheckBoxes& boxes, const xml::DomDocument* layout,
                             RefMakeVouchOfNqEvents& host) {
  // Stored before the revert test, so the click raised by setting a box back also restores the
  // value in the layout.
  if (layout && !layout->isNull()) setLayoutValue(*layout, boxes.tag(i), boxes.value(i));
  if (revert_) {
    revert_ = false;
    return;
  }
  const QString tag = boxes.tag(i);
  const QString caption = boxes.caption(i);
  const QString progId = QStringLiteral("KoCheckBox(%1)").arg(i);
  bool bCancel = false;
  host.CheckValueChangeBefore(i, tag, caption, progId, bCancel);
  if (bCancel) {
    // Must be set before setValue, which raises the click that consumes it; otherwise the host
    // would be asked about its own refusal.
    revert_ = true;
    revertIndex_ = i;
    boxes.setValue(i, opposite(boxes.value(i)));
    return;
  }
  // The count includes element 0, so box 2 exists only from a count of 3.
  if (tag == QLatin1String("ylll") && boxes.count() > 2)
    boxes.setValue(2, opposite(boxes.value(i)));
  else if (tag == QLatin1String("atfl"))
    boxes.setValue(1, opposite(boxes.value(i)));
  // Comes last, so the host hears of the click after the opposite box has been set.
  host.CheckClick(i, tag, caption, progId);
}

}  // namespace pickgrid
