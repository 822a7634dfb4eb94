#pragma once
// What the portal does as the production side would to have a production
// order's material lines reserved against their sales orders: it lists the
// orders that have such lines, lets the clerk pick one, and writes the
// order's lines into a shared work table in the columns the reservation
// entry reads (hostapi::IProductionOrderReservation).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/fwd.h"

class QWidget;

namespace host {

// A production order with material lines to hand over.
struct HandOverOrder {
  int moId = 0;
  QString code;        // MoCode
  QString product;     // the first line's item code and name
  QString salesOrder;  // the sales order its material is earmarked for
  int lines = 0;       // material lines to hand over
};

// The orders whose material lines can be handed over, by code: released
// (status 3), not closed, with material lines earmarked for a sales-order
// line, a sales order or a demand class that still have something to
// issue.
std::vector<HandOverOrder> handOverOrders(db::Connection& account);

// Writes those material lines of order `moId` into a new work table
// (tempdb..name, shared by the account's connections) and gives its name:
// invcode, free1 to free10, componentid, sotype, sodid, socode, soseq, and
// iqty, what is still to issue.
QString writeHandedOverLines(db::Connection& account, int moId);

// Drops a hand-over table; nothing when it is gone already.
void dropHandedOverLines(db::Connection& account, const QString& table);

// The chooser: the orders in a list, the first one current. The chosen
// order's id, or nullopt when the clerk cancelled. `text` gives a message
// key's text in the clerk's language.
std::optional<int> chooseHandOverOrder(const std::vector<HandOverOrder>& orders,
                                       const std::function<QString(const QString&)>& text, QWidget* parent);

}  // namespace host
