#pragma once
// What the demo account holds for purchase documents made from shortages
// besides what the other cases write (vendors, purchased parts with a
// purchase unit and free stock in the parts warehouse, the LP industrial
// fan on sales orders, production orders of the PE floor fan):
//
// - a purchased PE label of the floor fan with no purchase unit and no
//   stock, so that its shortage becomes a document line in the stock unit;
// - the warehouses' factories: the motor workshop's line-side warehouse in
//   the motor plant, the others in the main plant; the account leaves
//   several factories off (AA MultiFactoryEnabled false), and
//   setDemoMultiFactory() switches them on for a planner who tries the
//   factory rule of the requisition.
//
// Runs inside one transaction; throws std::runtime_error when the account
// lacks what it rests on.

#include <QDate>

#include "platform/db/fwd.h"

namespace kitwatch {

void addDemoPurchasing(db::Connection& account);

// What a planner reserves and orders from the kitting view, with codes of
// their own so that no other case's lists change (run last):
// - the industrial fan's export packing (under no reservation policy, so
//   that the sales reservation lists leave it out), made of an export
//   crate; the crate is a purchased LP special-order part tracked by
//   sales-order line with free stock in the parts warehouse, so that its
//   rows in a sales-order view carry the sales-order demand the
//   reservation stock-in voucher needs;
// - a verified open sales order of export packings;
// - a released production order of wall fans on their standard BOM, none
//   issued, so many that some of its PE parts have free stock for part of
//   their lines and a net shortage for the rest.
inline constexpr char kDemoCrateItem[] = "PT044";
inline constexpr char kDemoExportPacking[] = "FG012";
inline constexpr double kDemoCrateFreeStock = 30;
inline constexpr char kDemoShortageSalesOrder[] = "SOPU2026001";
inline constexpr double kDemoShortageSalesQuantity = 20;
inline constexpr char kDemoShortageProductionOrder[] = "MOPU2026001";
inline constexpr double kDemoShortageProductionQuantity = 400;
void addDemoShortageOrders(db::Connection& account, const QDate& today);

void setDemoMultiFactory(db::Connection& account, bool on);

}  // namespace kitwatch
