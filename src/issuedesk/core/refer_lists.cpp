/*
 * Builds the condition of a head query and fits the rows it brings into the lists already shown.
 * HeaderQueryCondition turns the filter header's first row into SQL text, AdjustHeadQuantities
 * sets or negates the kit counts of fetched heads, and MergeHeadList and MergeBodyList join
 * fetched rows to listed ones through MergeListRows. In both merges IsEmptyListDocument decides
 * whether the fresh list simply replaces the current one. The functions keep no state between
 * calls; they work on the documents and values handed to them.
 */
#include "issuedesk/core/refer_lists.h"

#include "platform/values/format.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <QSet>
#include <stdexcept>

namespace issuedesk {
namespace {

// Fields of the header that are no condition: the kit count and the issue
// quantities are typed for the rows the query brings, editprop is the row's
// state.
bool isSkippedField(const QString& lowerName) {
  return lowerName == QLatin1String("xmlns:z") || lowerName == QLatin1String("editprop") ||
         lowerName == QLatin1String("iqty") || lowerName == QLatin1String("qty_xy") ||
         lowerName == QLatin1String("qty_xyjs");
}

// The from-to date pairs of the header templates, by their "from" names.
bool isDateFrom(const QString& lowerName) {
  for (const char* name :
       {"duedates", "startdates", "m_demdates", "darrivedates", "ddates", "dstartdates", "m_drequireddates"}) {
    if (lowerName == QLatin1String(name)) return true;
  }
  return false;
}

bool isDateTo(const QString& lowerName) {
  for (const char* name :
       {"duedatee", "startdatee", "m_demdatee", "darrivedatee", "ddatee", "dstartdatee", "m_drequireddatee"}) {
    if (lowerName == QLatin1String(name)) return true;
  }
  return false;
}

// A field name goes into the condition as a column name, so it may hold
// nothing but what a column name of the views holds.
void requireColumnName(const QString& lowerName) {
  // The name arrives in lower case, so capitals need no range here; an empty name is refused too.
  bool plain = !lowerName.isEmpty();
  for (const QChar c : lowerName) {
    if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
          c == QLatin1Char('_') || c == QLatin1Char('.'))) {
      plain = false;
      break;
    }
  }
  if (!plain)
    throw std::invalid_argument("The filter header's field \"" + lowerName.toStdString() +
                                "\" is no column name and cannot enter the head condition.");
}

xml::Node firstRow(const listdoc::ListDoc& list) {
  if (IsEmptyListDocument(list)) return {};
  return list.rows().item(0);
}

}  // namespace

HeadQueryFlags HeadQueryFlagsOf(int mode, const WorkingWay& boxes) {
  // With boxes 1 and 4 ticked this gives true, true, true: a return that asks for requisitions.
  // With box 1 alone isReqFlag stays false, since no kind is ticked.
  if (mode == 0 || mode == 1)
    return HeadQueryFlags{true, boxes.box4, (boxes.box1 || boxes.box2) && (boxes.box3 || boxes.box4)};
  return HeadQueryFlags{false, false, true};
}

QString HeaderQueryCondition(const listdoc::ListDoc& header) {
  QString condition;
  const xml::Node row = firstRow(header);
  if (row) {
    for (const xml::Attribute& field : listdoc::ListDoc::columnValues(row)) {
      const QString name = field.name.toLower();
      if (field.value.isEmpty() || isSkippedField(name)) continue;
      // Tested after the skip, since a name such as xmlns:z holds a colon and would throw; a field
      // without a value is not tested either.
      requireColumnName(name);
      condition += QStringLiteral(" and ");
      // Dropping the last letter gives the column that both ends of a pair share: ddates and
      // ddatee both become ddate.
      if (isDateFrom(name)) {
        condition += name.chopped(1) + QStringLiteral(">=") + values::sqlLiteral(field.value);
      } else if (isDateTo(name)) {
        condition += name.chopped(1) + QStringLiteral("<=") + values::sqlLiteral(field.value);
      } else {
        condition += name + QStringLiteral(" in (") + values::sqlLiteralList(field.value.split(QLatin1Char(','))) +
                     QLatin1Char(')');
      }
    }
  }
  if (condition.isEmpty()) return QStringLiteral(" 1=1 ");
  // Cuts the four characters of the first " and", which every part was added with.
  return condition.mid(4);
}

bool IsEmptyListDocument(const listdoc::ListDoc& list) {
  const xml::DomDocument document = list.document();
  if (document.isNull() || document.documentElement().isNull()) return true;
  // A grid emptied with no recordset keeps the schema of what it showed;
  // it holds no data all the same.
  return list.rows().isEmpty();
}

int MergeListRows(listdoc::ListDoc& current, const listdoc::ListDoc& fresh, const QString& keyColumn) {
  xml::Node data = current.document().selectSingleNode(QStringLiteral("//rs:data"));
  if (!data) throw xml::Error(QStringLiteral("The list has no rs:data to add rows to."));
  // One pass over the listed keys; a per-row search of the document would
  // make a merge into a long list quadratic.
  QSet<QString> listed;
  const xml::NodeList old = current.rows();
  listed.reserve(old.length());
  for (const xml::Node& row : old) {
    if (const std::optional<QString> key = listdoc::ListDoc::value(row, keyColumn)) listed.insert(*key);
  }
  const xml::NodeList rows = fresh.rows();
  int added = 0;
  // With A, B, C fetched and B listed, the walk appends C and then A. Of fresh rows sharing a key
  // the last one wins, as its key is in `listed` by the time the earlier ones come up.
  for (int i = rows.length() - 1; i >= 0; --i) {
    const xml::Node row = rows.item(i);
    const std::optional<QString> key = listdoc::ListDoc::value(row, keyColumn);
    // A row without the key column skips the duplicate test and is appended each time.
    if (key) {
      if (listed.contains(*key)) continue;
      listed.insert(*key);
    }
    // The tick goes on a clone, so the row in `fresh` keeps its state.
    xml::Node copy = row.cloneNode(true);
    copy.setAttribute(u"selcol", QStringLiteral("Y"));
    data.appendChild(copy);
    ++added;
  }
  return added;
}

listdoc::ListDoc MergeHeadList(listdoc::ListDoc current, const listdoc::ListDoc& fresh, const QString& keyColumn) {
  if (IsEmptyListDocument(current)) return fresh;
  MergeListRows(current, fresh, keyColumn);
  return current;
}

listdoc::ListDoc MergeBodyList(listdoc::ListDoc current, listdoc::ListDoc fresh, const QString& keyColumn) {
  // Ticked before the test for an empty list, so that rows returned without a merge are ticked
  // too.
  for (const xml::Node& row : fresh.rows()) fresh.setValue(row, u"selcol", QStringLiteral("Y"));
  if (IsEmptyListDocument(current)) return fresh;
  MergeListRows(current, fresh, keyColumn);
  return current;
}

void AdjustHeadQuantities(listdoc::ListDoc& heads, const HeadQuantityRule& rule) {
  const QString typed = rule.headerIqty.trimmed();
  // The typed count takes precedence over the negation: it is written as typed, its sign
  // unchanged, even with box 4 ticked.
  if (rule.box2 && !typed.isEmpty()) {
    for (const xml::Node& row : heads.rows()) heads.setValue(row, u"iqty", typed);
    return;
  }
  if (!(rule.mode == 0 || rule.mode == 1) || !rule.box4) return;
  for (const xml::Node& row : heads.rows()) {
    const std::optional<QString> text = listdoc::ListDoc::value(row, u"iqty");
    if (!text) throw values::Error(QStringLiteral("Invalid use of Null"));
    const std::optional<double> count = values::toNumber(*text);
    if (!count) throw values::Error(QStringLiteral("Type mismatch"));
    // Keeps a count of 0 from becoming -0; 5 becomes -5.
    const double negated = *count == 0 ? 0.0 : -*count;
    heads.setValue(row, u"iqty", values::format(negated, QString()));
  }
}

void NegateHeadQuantities(listdoc::ListDoc& heads, int mode, bool box4) {
  // With box2 false the branch for a typed count cannot be taken.
  AdjustHeadQuantities(heads, HeadQuantityRule{mode, false, box4, QString()});
}

long PageToShow(long currentPage) { return currentPage > 0 ? currentPage : 1; }

}  // namespace issuedesk
