#include "issuedesk/core/refer_rows.h"

#include "common/listdoc/listdoc.h"
#include "common/module/pass_over.h"
#include "hostapi/vouch_list.h"
#include "issuedesk/mod_main.h"
#include "platform/ui/services.h"
#include "platform/values/quoting.h"

#include <QSet>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace issuedesk {
namespace {

using listdoc::ListDoc;

// Every error of these routines ends the routine with its description in the
// workbench message box; what was changed before stays.

// "@column = 'value'" for an XPath predicate. The value travels as an XPath
// literal, so a key holding a quote is compared like any other.
QString keyTest(const QString& column, const QString& value) {
  return QLatin1Char('@') + column + QStringLiteral(" = ") + values::xpathLiteral(value);
}

// The rows of `doc` that satisfy `predicate`, in document order.
std::vector<xml::Node> selectRows(const ListDoc& doc, const QString& predicate) {
  const xml::NodeList found = doc.document().selectNodes(QStringLiteral("//z:row[") + predicate + QLatin1Char(']'));
  return {found.begin(), found.end()};
}

// The rows of `doc` whose `column` holds one of `keys`, in document order.
// One walk over the rows with the keys in a set: a predicate of one term per
// key would be searched once per key, and past about a thousand terms the
// path is too deep to evaluate at all.
std::vector<xml::Node> rowsWithKeys(const ListDoc& doc, const QString& column, const QSet<QString>& keys) {
  std::vector<xml::Node> found;
  if (keys.isEmpty()) return found;
  for (const xml::Node& row : doc.rows()) {
    const std::optional<QString> value = ListDoc::value(row, column);
    if (value && keys.contains(*value)) found.push_back(row);
  }
  return found;
}

QSet<QString> keysOf(const ListDoc& doc, const QString& column) {
  QSet<QString> keys;
  for (const xml::Node& row : doc.rows())
    if (const std::optional<QString> value = ListDoc::value(row, column)) keys.insert(*value);
  return keys;
}

// The parts of a comma-separated id text, as they stand (an empty part is
// the empty key).
QSet<QString> idsOf(const QString& ids) {
  const QStringList parts = ids.split(QLatin1Char(','));
  return QSet<QString>(parts.begin(), parts.end());
}

void removeRows(ListDoc& doc, const std::vector<xml::Node>& rows) {
  for (const xml::Node& row : rows) doc.removeRow(row);
}

bool askRemoval(const char* question) { return AskYes(ClerkText(question), ui::YesNo | ui::Information); }

// The first row of `target` (1 to rows - 1) whose `column` shows the text of
// `column` in row `row` of `source`; 0 when none, or when a grid has no such
// column.
int findRowByKey(const hostapi::VouchList& source, int row, const hostapi::VouchList& target, const QString& column) {
  const QString name = column.toLower();
  const int sourceCol = source.GridColIndex(name);
  const int targetCol = target.GridColIndex(name);
  if (sourceCol < 0 || targetCol < 0 || row < 1 || row >= source.rows()) return 0;
  const QString key = source.TextMatrix(row, sourceCol);
  for (int r = 1; r < target.rows(); ++r)
    if (target.TextMatrix(r, targetCol) == key) return r;
  return 0;
}

}  // namespace

ReferKeys referKeysOf(int mode) {
  if (mode == 1 || mode == 3) return {QStringLiteral("modetailsid"), QStringLiteral("momaterialsid")};
  return {QStringLiteral("modid"), QStringLiteral("allocateid")};
}

bool KeepCurrentBodyRows(ListDoc& doc, const QString& bodyKey, const QString& currentBodyId) {
  try {
    removeRows(doc, selectRows(doc, QStringLiteral("not(") + keyTest(bodyKey, currentBodyId) + QLatin1Char(')')));
    return doc.rowCount() == 0;
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return false;
  }
}

bool RemoveRowsKeyedInOther(ListDoc& first, const ListDoc& second, const QString& bodyKey) {
  bool removed = false;
  try {
    const std::vector<xml::Node> rows = rowsWithKeys(first, bodyKey, keysOf(second, bodyKey));
    for (const xml::Node& row : rows) {
      first.removeRow(row);
      removed = true;
    }
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
  return removed;
}

void RemoveDomRowsOfHead(const ListDoc& first, ListDoc& second, int mode) {
  try {
    const QString headKey = referKeysOf(mode).headKey;
    std::vector<xml::Node> orphans;
    // An empty first document leaves no head with a component row.
    const bool firstEmpty = first.rowCount() == 0;
    for (const xml::Node& row : second.rows()) {
      if (firstEmpty) {
        orphans.push_back(row);
        continue;
      }
      // A head row without a key has no component row either.
      const std::optional<QString> key = ListDoc::value(row, headKey);
      if (!key || first.rowByKey(headKey, *key).isNull()) orphans.push_back(row);
    }
    removeRows(second, orphans);
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
}

int FindBodyRowOfResult(const ReferLists& lists, int mode) {
  try {
    return findRowByKey(*lists.result, lists.result->Row(), *lists.body, referKeysOf(mode).bodyKey);
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return 0;
  }
}

int FindHeadRowOfBody(const ReferLists& lists, int mode) {
  try {
    return findRowByKey(*lists.body, lists.body->Row(), *lists.head, referKeysOf(mode).headKey);
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return 0;
  }
}

bool AnyBodyChecked(const hostapi::VouchList& body) {
  try {
    bool checked = false;
    for (int r = 1; r < body.rows(); ++r)
      if (body.TextMatrix(r, 0) == QLatin1String("Y")) checked = true;
    return checked;
  } catch (const std::runtime_error& error) {
    ShowError(error);
    return false;
  }
}

void RemoveGridRows(hostapi::VouchList& grid) {
  int row = 1;
  while (row < grid.rows()) {
    bool blank = true;
    // A row that cannot be read is not known to be blank.
    if (!modsvc::passOver([&] {
          for (int col = 0; col < grid.cols() && blank; ++col)
            if (!grid.TextMatrix(row, col).trimmed().isEmpty()) blank = false;
        }))
      blank = false;
    if (!blank) {
      ++row;
      continue;
    }
    const int before = grid.rows();
    modsvc::passOver([&] { grid.RemoveItem(row); });
    // The row that moved up is looked at next; a row that would not go is
    // passed over.
    if (grid.rows() >= before) ++row;
  }
}

bool RemoveResultRowsOfBody(const ReferLists& lists, const QString& bodyKey, const QString& ids) {
  try {
    ListDoc results(lists.result->GetListDom(false));
    const std::vector<xml::Node> rows = rowsWithKeys(results, bodyKey, idsOf(ids));
    if (!rows.empty() && !askRemoval(kAskRemoveResultRows)) return true;
    removeRows(results, rows);
    lists.result->SetListDom(results.document());
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
  return false;
}

bool RemoveBodyRowsOfHead(const ReferLists& lists, const QString& headKey, const QString& bodyKey, const QString& ids) {
  try {
    ListDoc results(lists.result->GetListDom(false));
    ListDoc bodies(lists.body->GetListDom(false));
    const std::vector<xml::Node> bodyRows = rowsWithKeys(bodies, headKey, idsOf(ids));
    QSet<QString> bodyIds;
    for (const xml::Node& row : bodyRows)
      if (const std::optional<QString> key = ListDoc::value(row, bodyKey)) bodyIds.insert(*key);
    const std::vector<xml::Node> resultRows = rowsWithKeys(results, bodyKey, bodyIds);
    if (!bodyRows.empty() && !askRemoval(resultRows.empty() ? kAskRemoveBodyRows : kAskRemoveBodyAndResultRows))
      return true;
    removeRows(results, resultRows);
    removeRows(bodies, bodyRows);
    lists.body->SetListDom(bodies.document());
    lists.result->SetListDom(results.document());
  } catch (const std::runtime_error& error) {
    ShowError(error);
  }
  return false;
}

}  // namespace issuedesk
