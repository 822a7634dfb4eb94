#pragma once
// What the shortage commands' tests and benchmark share: the view's lists as
// rows of cells a caller writes, and texts that are their keys.

#include "hostapi/text.h"
#include "kitwatch/view_seams.h"

#include <QMap>
#include <QString>
#include <vector>

namespace kittest {

// A list of the view as rows of cells by key; row 0 (and row 1 of the
// component list) are the header rows.
class ListCells final : public kitwatch::ViewListCells {
 public:
  explicit ListCells(int headerRows) : headers_(headerRows) {}
  void add(const QMap<QString, QString>& row) { rows_.push_back(row); }
  int Rows() const override { return headers_ + static_cast<int>(rows_.size()); }
  QString TextMatrix(int row, const QString& key) const override {
    const int i = row - headers_;
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(i)].value(key) : QString();
  }

 private:
  int headers_;
  std::vector<QMap<QString, QString>> rows_;
};

// Texts are their keys: what a caller compares stays put.
class KeyTextService final : public hostapi::TextService {
 public:
  QString GetResString(const QString& key, const QString&) const override { return key; }
};

}  // namespace kittest
