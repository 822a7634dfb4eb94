/*
 * Stores a result as one flat run of cells, row after row, so the width must be settled before the
 * first cell is added. Rows arrive through push_back() or appendRow(), and value() decodes a cell
 * when it is read. release() moves the cells out together with the values they were encoded into,
 * because decoding needs both.
 */
#include "platform/dbcore/rows.h"

#include "platform/values/dates.h"

#include <stdexcept>
#include <utility>

namespace db {

QVariant Rows::Row::at(std::size_t column) const {
  if (column >= size()) throw std::out_of_range("Rows::Row::at: no such column");
  return (*this)[column];
}

std::vector<QVariant> Rows::Row::toVector() const {
  std::vector<QVariant> out;
  out.reserve(size());
  for (std::size_t c = 0; c < size(); ++c) out.push_back((*this)[c]);
  return out;
}

void Rows::reserve(std::size_t rows, std::size_t text) {
  cells_.reserve(rows * width_);
  if (text) values_.reserveText(text);
}

Rows::Row Rows::at(std::size_t row) const {
  if (row >= count_) throw std::out_of_range("Rows::at: no such row");
  return Row(this, row);
}

QVariant Rows::value(std::size_t row, std::size_t column) const {
  const detail::Cell& c = cell(row, column);
  // dates through the shared cache, as the recordset builds them
  if (c.tag == detail::Cell::Tag::DateTime) return QVariant(values::localDateTime(c.date(), c.time()));
  return values_.decode(c);
}

void Rows::push_back(const std::vector<QVariant>& row) {
  // Only the first row can settle a missing width: a first row of 3 values makes it 3, and a later
  // row of 2 leaves its last cell null.
  if (count_ == 0 && width_ == 0) width_ = row.size();
  if (row.size() > width_) throw std::invalid_argument("Rows::push_back: a row longer than the rows' width");
  detail::Cell* to = appendRow();
  for (std::size_t c = 0; c < row.size(); ++c) to[c] = values_.encode(row[c]);
}

detail::Cell* Rows::appendRow() {
  const std::size_t at = cells_.size();
  cells_.resize(at + width_);
  ++count_;
  return cells_.data() + at;
}

void Rows::release(std::vector<detail::Cell>& cells, detail::CellValues& values) {
  cells = std::move(cells_);
  values = std::move(values_);
  cells_ = {};
  values_ = {};
  // width_ is kept, so rows added after this must still fit it.
  count_ = 0;
}

}  // namespace db
