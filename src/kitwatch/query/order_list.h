#pragma once
// The selection form's order list without its grid: the listing statement
// of an order kind, rows written fifty at a time as the clerk scrolls, the
// tick and priority rules of plain, Shift and Ctrl clicks, select all and
// none, and the ticked rows as the query reads them.

#include "kitwatch/query/kit_demand.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kitwatch {

// The listing of an order kind: its statement and the close state the
// filter chose ("" when the filter is empty).
struct OrderListing {
  QString sql;
  QString closeState;
  QString filterWhere;  // the filter without its close-state item
};
// `openText`, `closedText` and `allText`: the close-state choices as the
// filter shows them. `line`: the line marker of the order-type dialog.
// `planTerms`: the production-plan terms, which narrow the sales orders
// listed to those with such a plan when the line marker is set.
OrderListing orderListingSql(int orderType, const QString& filter, const QString& line, int decimals,
                             const QString& openText, const QString& closedText, const QString& allText,
                             const QString& planTerms = QString());

// One listed row: order code, product, name, size and model, open quantity,
// date and the sales order it serves; closed when a line of the product or
// its order is closed (the listing's column bClosed), so that nothing can be
// reserved for it.
// The caption of the selection form's column that marks a closed row.
inline constexpr char kCloseStateCaptionKey[] = "Wareside.Kitwatch.Selection.CloseState";

struct ListedOrder {
  QString soCode, invCode, invName, invStd, qty, date, socode;
  bool closed = false;
};

// The rows of a listing in order, one at a time; nullopt at the end.
using ListingCursor = std::function<std::optional<ListedOrder>()>;

enum class ClickKeys { Plain = 0, Shift = 1, Ctrl = 2 };

class OrderListModel {
 public:
  static constexpr int kBatch = 50;
  static constexpr int kScrollAhead = 27;

  // A new listing of `count` rows; the first batch is written.
  void load(ListingCursor cursor, int count);
  // The grid scrolled to top row `top` (rows from 1).
  void scrolled(int top);
  // A click on the tick cell of row `row` (from 1).
  void clicked(int row, ClickKeys keys);
  void selectAll();
  void selectNone();

  int rowCount() const { return static_cast<int>(rows_.size()); }  // data rows written
  int listedCount() const { return count_; }
  int tickedCount() const { return ticked_; }
  bool ticked(int row) const { return rows_.at(row - 1).tick; }
  QString priority(int row) const { return rows_.at(row - 1).priority; }
  const ListedOrder& order(int row) const { return rows_.at(row - 1).order; }
  // The ticked rows, top to bottom, as the demand takes them.
  std::vector<DemandPick> picks() const;

 private:
  struct Row {
    bool tick = false;
    QString priority;
    ListedOrder order;
  };
  void write(int limit, bool tick);
  int findPriority(const QString& text) const;

  std::vector<Row> rows_;
  ListingCursor cursor_;
  int count_ = 0;
  int ticked_ = 0;
  int anchor_ = 0;
};

}  // namespace kitwatch
