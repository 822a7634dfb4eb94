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

namespace db { class Connection; }

namespace host {

void addDemoPurchasing(db::Connection& account);
void setDemoMultiFactory(db::Connection& account, bool on);

}  // namespace host
