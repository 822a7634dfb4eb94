#pragma once
// The WHERE text of the orders the clerk chose in the order filter, from the
// items the entry class reads itself, without a window.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace earmarklot {

struct OrderWhereInput {
  // The filter's items in their order: key and value text.
  std::vector<std::pair<QString, QString>> items;
  bool salesKind = true;     // sales orders; false: export orders
  bool releaseMode = false;  // the open workbench is in release mode
  int quanDecDgt = 2;        // the account's quantity places
  QString optWhere;          // the caller's extra condition
  QString filterWhere;       // the filter's own text of its other items
};

// Whether the entry class builds the condition of an item of this key itself
// (ball, cvouchstate, isotype, creservestate, csrpolicy; any case).
bool isOwnFilterItem(const QString& key);

// The WHERE text: " (1=1) " and each own item's condition, then " and " +
// optWhere, then, with a filter text W, W + "and (" + that + ")". Nothing
// when an item's value cannot be taken (a demand type that is no whole
// number); `error` then holds the value refused.
std::optional<QString> orderWhere(const OrderWhereInput& input, QString& error);

}  // namespace earmarklot
