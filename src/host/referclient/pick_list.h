#pragma once
// What the reference picker offers and what the clerk chose, apart from any
// widget: the rows of a query with their column captions and widths.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace host::referclient {

class PickList {
 public:
  struct Column {
    QString caption;
    int width = 0;  // pixels; 0 leaves the column at its natural width
  };

  // `captions` and `widths` are comma-separated; a width is in twips (15 to a
  // pixel). Missing captions take the field names, missing widths none.
  void setColumns(const QStringList& fieldNames, const QString& captions, const QString& widths);
  void addRow(QVariantList values);

  const std::vector<Column>& columns() const { return columns_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const QVariantList& row(int index) const { return rows_[static_cast<size_t>(index)]; }

  // Several rows may be chosen, or only one (choosing one then drops the other).
  bool several() const { return several_; }
  void setSeveral(bool several) { several_ = several; }
  bool chosen(int row) const;
  void choose(int row, bool chosen);
  void clearChoice();
  // The chosen rows in their order.
  std::vector<int> chosenRows() const;

 private:
  std::vector<Column> columns_;
  std::vector<QVariantList> rows_;
  std::vector<bool> chosen_;
  bool several_ = false;
};

}  // namespace host::referclient
