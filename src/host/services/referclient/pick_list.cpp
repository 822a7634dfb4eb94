/*
 * Holds the picker's rows, the clerk's choice and the two filters that decide which rows show.
 * Rows, choice flags and row classes are parallel lists that addRow extends together, and a row
 * number indexes all three. Hiding a row by class or search does not change its choice.
 */
#include "host/services/referclient/pick_list.h"

namespace host::referclient {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

void PickList::setColumns(const QStringList& fieldNames, const QString& captions, const QString& widths) {
  setColumns(fieldNames, captions.split(QLatin1Char(',')), widths);
}

void PickList::setColumns(const QStringList& fieldNames, const QStringList& captionList, const QString& widths) {
  const QStringList widthList = widths.split(QLatin1Char(','));
  columns_.clear();
  for (qsizetype i = 0; i < fieldNames.size(); ++i) {
    Column column;
    const QString caption = i < captionList.size() ? captionList[i].trimmed() : QString();
    column.caption = caption.isEmpty() ? fieldNames[i] : caption;
    bool ok = false;
    const int twips = i < widthList.size() ? widthList[i].trimmed().toInt(&ok) : 0;
    // 1500 twips become 100 pixels. A missing, unreadable or non-positive width gives 0, the
    // natural width.
    column.width = ok && twips > 0 ? twips / kTwipsPerPixel : 0;
    columns_.push_back(column);
  }
}

void PickList::addRow(QVariantList values) {
  rows_.push_back(std::move(values));
  chosen_.push_back(false);
  rowClasses_.emplace_back();
}

void PickList::setClasses(std::vector<ItemClass> classes) { classes_ = std::move(classes); }

// Keeps the longest class code that is a proper beginning of `code`: with classes 01 and 0101, the
// parent of 010102 is 0101. Requiring a shorter code stops a class from being its own parent.
QString PickList::parentClass(const QString& code) const {
  QString parent;
  for (const ItemClass& c : classes_)
    if (c.code.size() < code.size() && c.code.size() > parent.size() && code.startsWith(c.code)) parent = c.code;
  return parent;
}

void PickList::setRowClass(int row, const QString& code) {
  if (row >= 0 && row < rowCount()) rowClasses_[static_cast<size_t>(row)] = code;
}

bool PickList::shown(int row) const {
  if (row < 0 || row >= rowCount()) return false;
  // Codes of a class tree extend the code of the class above them.
  if (!class_.isEmpty() && !rowClasses_[static_cast<size_t>(row)].startsWith(class_)) return false;
  if (!searchable_ || search_.isEmpty()) return true;
  for (const QVariant& value : rows_[static_cast<size_t>(row)])
    if (!value.isNull() && value.toString().contains(search_, Qt::CaseInsensitive)) return true;
  return false;
}

std::vector<int> PickList::shownRows() const {
  std::vector<int> out;
  for (int i = 0; i < rowCount(); ++i)
    if (shown(i)) out.push_back(i);
  return out;
}

bool PickList::chosen(int row) const { return row >= 0 && row < rowCount() && chosen_[static_cast<size_t>(row)]; }

void PickList::choose(int row, bool chosen) {
  if (row < 0 || row >= rowCount()) return;
  // Only choosing clears the others; dropping a row in a single-choice list leaves the rest alone.
  if (chosen && !several_) clearChoice();
  chosen_[static_cast<size_t>(row)] = chosen;
}

void PickList::clearChoice() { std::fill(chosen_.begin(), chosen_.end(), false); }

std::vector<int> PickList::chosenRows() const {
  std::vector<int> out;
  // Goes over all rows, so chosen rows that are currently hidden are returned too.
  for (int i = 0; i < rowCount(); ++i)
    if (chosen_[static_cast<size_t>(i)]) out.push_back(i);
  return out;
}

}  // namespace host::referclient
