/*
 * Works out page-button states, page moves, page sizes and sum-row steps as plain values that the
 * calling control applies. Only readPageSize and writePageSize touch stored state, the registry
 * value, and both swallow its errors so that paging works without it. Reading goes through
 * pageSizeFromText, which also decides whether the default is written back. The head list follows
 * IsSum and the other lists IsSumB, a choice made in listFlag for both sumHandling and
 * sortTouchesSumRow.
 */
#include "pickgrid/sum_paging.h"

#include "platform/sys/registry.h"
#include "platform/values/values.h"
#include "platform/xml/dom.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pickgrid {

PageButtons pageButtonStates(int PageCount, int CurrentPage) {
  if (PageCount <= 1) return {};
  // The values follow the field order previous, first, next, last, so the first page disables the
  // leading pair.
  if (CurrentPage == 1) return {false, false, true, true};
  if (CurrentPage > 1 && CurrentPage < PageCount) return {true, true, true, true};
  // A current page beyond the last one is treated as the last.
  if (CurrentPage >= PageCount) return {true, true, false, false};
  // A current page below 1 is none of the cases above: the buttons stay as
  // they were; all disabled is the state at construction.
  return {};
}

std::optional<int> pageAfterButton(const QString& cButtonId, int CurrentPage, int PageCount) {
  const QString b = cButtonId.toLower();
  // The wider type keeps the step by one from overflowing at the limits of int. On page 5 of 5,
  // tlbNext gives 6, which the clamp brings back to 5.
  long long page = 0;
  if (b == QLatin1String("tlbfirst")) {
    page = 1;
  } else if (b == QLatin1String("tlbprevious")) {
    page = static_cast<long long>(CurrentPage) - 1;
  } else if (b == QLatin1String("tlbnext")) {
    page = static_cast<long long>(CurrentPage) + 1;
  } else if (b == QLatin1String("tlblast")) {
    page = PageCount;
  } else {
    return std::nullopt;
  }
  return static_cast<int>(std::clamp<long long>(page, 1, std::max(PageCount, 1)));
}

StoredPageSize pageSizeFromText(const QString& text) {
  double x = 0;
  try {
    x = values::roundHalfEven(values::val(text));
  } catch (const values::Error&) {
    // Zero sends an unreadable number down the same path as an unusable size, to the default with
    // write-back.
    x = 0;
  }
  // The range is tested on the double, because converting one that does not fit an int is
  // undefined. A text of 0.5 rounds to 0 and so gives 30, while 2.5 gives 2.
  if (x <= 0 || x > std::numeric_limits<int>::max()) return {kDefaultPageSize, true};
  return {static_cast<int>(x), false};
}

int readPageSize() {
  QString text;
  try {
    text = sys::registryGetString(kPageSizeRoot, kPageSizeKey, kPageSizeValue);
  } catch (const sys::Error&) {
    text.clear();
  }
  const StoredPageSize stored = pageSizeFromText(text);
  if (stored.writeBack) writePageSize(stored.size);
  return stored.size;
}

void writePageSize(int PageSize) {
  try {
    sys::registrySetString(kPageSizeRoot, kPageSizeKey, kPageSizeValue, QString::number(PageSize));
  } catch (const sys::Error&) {
    // A key that cannot be opened or created is not written.
  }
}

std::optional<int> acceptPageSize(const QString& boxText, int PageSize) {
  const std::optional<double> n = values::toNumber(boxText);
  if (!n) return std::nullopt;
  // The box holds a whole number of rows; a fraction is rounded as the size is
  // when it is read back.
  const double size = values::roundHalfEven(*n);
  if (size <= 0 || size > std::numeric_limits<int>::max()) return std::nullopt;
  // The comparison uses the rounded size, so 2.5 typed over a size of 2 is no change and the box
  // shows 2 again.
  if (static_cast<int>(size) == PageSize) return std::nullopt;
  return static_cast<int>(size);
}

std::map<QString, QString> sumColumns(const QString& colSetXml) {
  xml::DomDocument doc;
  if (!doc.loadXML(colSetXml)) throw std::runtime_error(doc.parseError().reason.toStdString());
  std::map<QString, QString> columns;
  for (const xml::Node& set : doc.selectNodes(QStringLiteral("//ColSet[@bNeedSum='True']"))) {
    const QString field = set.getAttribute(u"cFld").value_or(QString());
    // A ColSet without cFld is stored under the empty name, so a second one of those throws as a
    // duplicate too.
    if (!columns.emplace(field, set.getAttribute(u"iColPos").value_or(QString())).second)
      throw std::runtime_error("This key is already associated with an element of this collection");
  }
  return columns;
}

bool lastRowIsSumRow(int rows, const QString& lastRowFirstCell, const QString& sumCaption) {
  // An empty caption never matches; otherwise a last data row with a blank first cell would pass
  // for the sum row.
  return rows >= 1 && !sumCaption.isEmpty() && lastRowFirstCell == sumCaption;
}

bool gridsSumThemselves(bool IsSum, bool IsSumB, bool IsSumR) { return !IsSum && !IsSumB && !IsSumR; }

namespace {
bool listFlag(ListKind list, bool IsSum, bool IsSumB) { return list == ListKind::Head ? IsSum : IsSumB; }
}  // namespace

// Refresh needs both flags clear. With only IsSumB set, the head list gets None and the body list
// RemoveAndAdd.
SumStep sumHandling(ListKind list, bool IsSum, bool IsSumB) {
  if (listFlag(list, IsSum, IsSumB)) return SumStep::RemoveAndAdd;
  if (!IsSum && !IsSumB) return SumStep::Refresh;
  return SumStep::None;
}

bool sortTouchesSumRow(ListKind list, bool IsSum, bool IsSumB) { return listFlag(list, IsSum, IsSumB); }

std::vector<QString> displayStyleEntries(const QString& LanguageID) {
  // The language is matched exactly, and anything but these two gets the simplified Chinese
  // entries.
  if (LanguageID == QLatin1String("en-US"))
    return {"Display all body", "Display selected", "Display only the current line"};
  if (LanguageID == QLatin1String("zh-TW")) return {"表體全部顯示模式", "表體追加顯示模式", "表體顯示表頭高亮行模式"};
  return {"表体全部显示模式", "表体追加显示模式", "表体显示表头高亮行模式"};
}

}  // namespace pickgrid
