#pragma once
// What the reference picker offers and what the clerk chose, apart from any
// widget: the rows of a query with their column captions and widths, and,
// for a picker with a class tree, the classes and the class of each row.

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
  // The same with the captions one by one (a caption may hold a comma).
  void setColumns(const QStringList& fieldNames, const QStringList& captions, const QString& widths);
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

  // The class tree: classes by code, a class under the longest other code
  // that begins its own. A row belongs to a class and to every class above.
  struct ItemClass {
    QString code;
    QString name;
  };
  void setClasses(std::vector<ItemClass> classes);
  const std::vector<ItemClass>& classes() const { return classes_; }
  // The code of the class `code` stands under; "" at the top.
  QString parentClass(const QString& code) const;
  void setRowClass(int row, const QString& code);
  // Choosing a class narrows the shown rows to that class; "" shows them all.
  void chooseClass(const QString& code) { class_ = code; }
  const QString& chosenClass() const { return class_; }
  bool shown(int row) const;
  std::vector<int> shownRows() const;

  // A searchable list shows only the rows with a cell that contains the
  // search text (in any case); an empty text shows them all.
  bool searchable() const { return searchable_; }
  void setSearchable(bool searchable) { searchable_ = searchable; }
  const QString& search() const { return search_; }
  void setSearch(const QString& text) { search_ = text.trimmed(); }

 private:
  std::vector<Column> columns_;
  std::vector<QVariantList> rows_;
  std::vector<bool> chosen_;
  bool several_ = false;
  std::vector<ItemClass> classes_;
  std::vector<QString> rowClasses_;
  QString class_;
  bool searchable_ = false;
  QString search_;
};

}  // namespace host::referclient
