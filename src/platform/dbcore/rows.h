#pragma once
// The rows of one result set, kept compact from the engine to the recordset:
// one block of cells per row in one vector (row_cells.h), text in one shared
// buffer, so that reading a result costs no allocation per value or per row,
// and a recordset adopts the rows without converting them again. A value
// becomes a QVariant only when it is read.

#include "platform/dbcore/row_cells.h"

#include <QVariant>

#include <cstddef>
#include <iterator>
#include <vector>

namespace db {

class Rows {
 public:
  // One row, as read: values by column number.
  class Row {
   public:
    Row(const Rows* rows, std::size_t index) : rows_(rows), index_(index) {}
    std::size_t size() const { return rows_->width(); }
    bool empty() const { return size() == 0; }
    QVariant operator[](std::size_t column) const { return rows_->value(index_, column); }
    // Throws std::out_of_range past the last column.
    QVariant at(std::size_t column) const;
    QVariant front() const { return (*this)[0]; }
    QVariant back() const { return (*this)[size() - 1]; }
    std::vector<QVariant> toVector() const;
    operator std::vector<QVariant>() const { return toVector(); }

    class const_iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = QVariant;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = QVariant;
      const_iterator() = default;
      const_iterator(const Row* row, std::size_t column) : row_(row), column_(column) {}
      QVariant operator*() const { return (*row_)[column_]; }
      const_iterator& operator++() {
        ++column_;
        return *this;
      }
      const_iterator operator++(int) {
        const_iterator before = *this;
        ++column_;
        return before;
      }
      bool operator==(const const_iterator& other) const { return column_ == other.column_; }

     private:
      const Row* row_ = nullptr;
      std::size_t column_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

   private:
    const Rows* rows_;
    std::size_t index_;
  };

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Row;
    const_iterator() = default;
    const_iterator(const Rows* rows, std::size_t index) : rows_(rows), index_(index) {}
    Row operator*() const { return Row(rows_, index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const Rows* rows_ = nullptr;
    std::size_t index_ = 0;
  };

  Rows() = default;
  // Rows of `width` values each.
  explicit Rows(std::size_t width) : width_(width) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Values per row. Rows made without a width take the first row's.
  std::size_t width() const { return width_; }
  // Room for `rows` rows and `text` UTF-16 units of text beside them.
  void reserve(std::size_t rows, std::size_t text = 0);

  Row operator[](std::size_t row) const { return Row(this, row); }
  // Throws std::out_of_range past the last row.
  Row at(std::size_t row) const;
  Row front() const { return Row(this, 0); }
  Row back() const { return Row(this, count_ - 1); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

  // A value as callers see it: integers as qlonglong, reals as double,
  // Booleans as bool, local dates as QDateTime, text as QString, anything
  // else as it was given; SQL NULL as a null QVariant.
  QVariant value(std::size_t row, std::size_t column) const;
  const detail::Cell& cell(std::size_t row, std::size_t column) const { return cells_[row * width_ + column]; }
  // Replaces one value.
  void set(std::size_t row, std::size_t column, const QVariant& value) {
    cells_[row * width_ + column] = values_.encode(value);
  }

  // Appends a row of values; a shorter row is filled up with nulls. Throws
  // std::invalid_argument for a row longer than the width.
  void push_back(const std::vector<QVariant>& row);
  // Appends a row of nulls and returns its cells, for an engine that writes
  // the values itself through values(). Good until the next row is added.
  detail::Cell* appendRow();
  // The text and other values behind the cells, to write new cells with.
  detail::CellValues& values() { return values_; }

  // Hands the cells (size() blocks of width()) and the values behind them
  // over to the caller; the rows are left empty.
  void release(std::vector<detail::Cell>& cells, detail::CellValues& values);

 private:
  std::size_t width_ = 0;
  std::size_t count_ = 0;
  std::vector<detail::Cell> cells_;
  detail::CellValues values_;
};

}  // namespace db
