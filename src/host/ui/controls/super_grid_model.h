#pragma once
// The cells of the plain grid: a table of texts counted as the grid counts
// them (row 0 first, header rows included), with per-column widths and
// alignments and per-cell colours. As a table model it offers the rows below
// the header rows; the header rows are its horizontal heading (one line each).

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace host {

class SuperGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kDefaultWidth = 80;

  explicit SuperGridModel(QObject* parent = nullptr);

  void clearTexts();
  int rows() const { return static_cast<int>(cells_.size()); }
  void setRows(int rows);
  int cols() const { return cols_; }
  void setCols(int cols);
  int fixedRows() const { return fixedRows_; }
  void setFixedRows(int rows);
  int fixedCols() const { return fixedCols_; }
  void setFixedCols(int cols);

  QString text(int row, int col) const;
  void setText(int row, int col, const QString& text);
  void setRowTexts(int row, const QStringList& texts);
  int appendRow(const QStringList& texts);
  // Row 0 from "|"-separated captions; the columns grow to fit them.
  void setFormatString(const QString& format);

  int width(int col) const;
  void setWidth(int col, int width);
  int alignment(int col) const;
  void setAlignment(int col, int alignment);

  qint64 backColor(int row, int col) const;
  void setBackColor(int row, int col, qint64 rgb);
  void setRowBackColor(int row, qint64 rgb);

  // The model row of a grid row and back (model rows are the rows below the
  // header rows).
  int gridRow(int modelRow) const { return modelRow + fixedRows_; }
  int modelRow(int gridRow) const { return gridRow - fixedRows_; }

  // QAbstractTableModel.
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void widthChanged(int col, int width);

 private:
  static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
  bool inside(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols_; }
  // Tells the views about a change of grid rows first..last.
  void rowsChanged(int first, int last, const QList<int>& roles);
  // Drops the colours of cells outside the grid.
  void trimColors();

  std::vector<QStringList> cells_;  // [row][col]; every row holds cols_ texts
  int cols_ = 0;
  int fixedRows_ = 0;
  int fixedCols_ = 0;
  std::vector<int> widths_;
  std::vector<int> alignments_;
  QHash<quint64, qint64> backColors_;
};

}  // namespace host
