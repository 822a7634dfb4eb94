#pragma once
// The demo's sales orders and what reserving them reads: the parts table,
// standard BOMs of the made products (with a customer BOM of an
// assemble-to-order fan), sales orders verified, locked and closed with
// lines of every demand type, stock reserved to lines, orders and a demand
// class, PE locks with their journal, and stock on its way in and out.
//
// Run in the generator's transaction, right after its stock: it reads the
// special-order lines and the stock the generator wrote.

#include <QDate>

#include "platform/db/fwd.h"

namespace earmarklot {

// Dated around `today`, numbered in its year; `scale` multiplies the stock
// kept for the orders, and `bulkOrderLines` adds sales-order lines beyond
// the cases, for work at scale: verified open orders of ten lines of
// finished fans each, nothing reserved yet.
void addDemoSalesReservation(db::Connection& account, const QDate& today, int scale, int bulkOrderLines);

}  // namespace earmarklot
