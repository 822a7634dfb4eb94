#pragma once
// What the stock reference dialog offers and what the clerk chose, apart
// from the widget: the rows in the order they are offered, a tick per row,
// and the quantity to take from each (at first all the row has; the clerk
// may lower it, never raise it past that nor bring it to nothing).

#include "host/services/stockrefer/refer_rows.h"

#include <QStringList>

#include <vector>

namespace host::stockrefer {

// The stock reference windows' own text named `name` (below
// "Wareside.Host.StockRefer."), in the logged-in clerk's language.
QString stockReferText(const char* name);

class StockReferModel {
 public:
  StockReferModel(std::vector<ReferRow> rows, RowKind kind, double rate);

  RowKind kind() const { return kind_; }
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const ReferRow& row(int index) const { return rows_.at(std::size_t(index)); }

  // The shown columns: captions, and the text of a row's cell.
  QStringList captions() const;
  QString text(int row, int column) const;
  // The column holding the quantity to take (editable).
  int quantityColumn() const;

  bool ticked(int row) const { return ticks_.at(std::size_t(row)); }
  void tick(int row, bool on) { ticks_.at(std::size_t(row)) = on; }
  double quantity(int row) const { return quantities_.at(std::size_t(row)); }
  // False (nothing changed) for a quantity of nothing, below nothing or
  // above what the row has.
  bool setQuantity(int row, double quantity);

  // The ticked rows with their quantities and pieces at the line's rate.
  std::vector<Chosen> chosen() const;

 private:
  std::vector<ReferRow> rows_;
  RowKind kind_;
  double rate_;
  std::vector<bool> ticks_;
  std::vector<double> quantities_;
};

}  // namespace host::stockrefer
