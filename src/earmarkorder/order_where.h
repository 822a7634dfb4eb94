#pragma once
// The WHERE text of the material lines the clerk chose in the order filter,
// from the items the entry class reads itself, without a window. The
// filter's own text of its other items comes first.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace earmarkorder {

struct OrderWhereInput {
  // The filter's items in their order: key and value text.
  std::vector<std::pair<QString, QString>> items;
  bool production = true;  // production orders; false: outsourcing orders
  int quanDecDgt = 2;      // the account's quantity places
  QString optWhere;        // the caller's extra condition
  QString filterWhere;     // the filter's own text of its other items
};

// Whether the entry class builds the condition of an item of this key itself
// (ball, vouchstate, sotype; any case).
bool isOwnFilterItem(const QString& key);

// " (1=1) " and each own item's condition, then " and " + optWhere, then,
// with a filter text W, W + " and (" + that + ")". Nothing when the order
// type is no whole number; `error` then holds the value refused.
std::optional<QString> orderWhere(const OrderWhereInput& input, QString& error);

}  // namespace earmarkorder
