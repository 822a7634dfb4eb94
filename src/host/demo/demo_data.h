#pragma once
// Demo data for an account: a small maker of electric fans, with its items
// (finished fans, motor and other assemblies, bought parts, raw materials and
// service fees) over every kind of unit group, five warehouses (one holding
// vendors' consignment stock), production and outsourcing orders with their
// material lines, current stock with batches, its people and partners, and
// the demo users.
//
// Bills of materials: the account has no BOM tables, so the structure lives
// in the generator and shows in the orders: a production order line's
// material lines are its product's components, and the assemblies among them
// (motor assemblies, stators, rotors, control boards ...) have orders of
// their own, three levels down from the finished fans.
//
// The data is deterministic: the same scale and the same day give the same
// rows. Dates lie around the demo's "today", the day it is made (or the day
// DemoOptions names): orders of the last two months, stock received before
// it and fresh, a few batches out of shelf life on purpose.

#include <QDate>
#include <QString>
#include <functional>

#include "common/demo/demo_sql.h"
#include "platform/db/fwd.h"

namespace host {

// The demo clerk's name, as the account's users list it and as the records
// a clerk saves name their maker.
using ::demo::kDemoClerkName;

struct DemoOptions {
  // Multiplies the orders (20 production and 10 outsourcing orders at scale
  // 1), their lines and the stock (batches and quantities). 1 to 1000.
  int scale = 1;
  // Told how far the work is (0 to 100) and what it is doing, as the message
  // key of the step ("Wareside.Host.Demo.Step.<step>"; the text service
  // gives it in the user's language); may be empty.
  std::function<void(int percent, const QString& step)> progress;
  // The demo's "today"; null: the day it is made. A day outside the
  // account's year gives June 1st of that year.
  QDate today;
  // Sales-order lines beyond the demo's cases, for reserving at scale
  // (verified open orders of ten lines of finished fans each). Negative: by
  // the scale, kSalesLinesPerScaleStep for every step above 1.
  int extraSalesOrderLines = -1;
};

inline constexpr int kSalesLinesPerScaleStep = 1000;

// The sales-order lines beyond the demo's cases that `options` asks for.
inline int extraSalesOrderLinesOf(const DemoOptions& options) {
  return options.extraSalesOrderLines >= 0 ? options.extraSalesOrderLines
                                           : kSalesLinesPerScaleStep * (options.scale - 1);
}

// Fills an empty account (no items yet) with demo data, in one transaction:
// a failure throws (db::Error or std::runtime_error) and leaves the account
// as it was. The connection must not be inside a transaction. Users and
// rights are not touched (createDemoAccount adds them).
void generateDemoData(db::Connection& account, const DemoOptions& options);

// Creates the demo account at `path`: the account (createAccount, with the
// administrator "demo" without password), its demo data, the demo column
// sets and the users: "demo" holds every right and sees every record;
// "clerk" (password "clerk") holds the stock clerk's rights and may write
// only to the raw-material and parts warehouses and read the consignment
// warehouse. Refuses a path where a file (or a companion file of an account)
// exists. On failure removes what it made and returns false with `error`
// telling why. SQLite connections must run T-SQL, as for createAccount.
//
// All or nothing, even when the program is killed: the account is built
// under a temporary name in a hidden folder beside `path`
// (".<name>.building-XXXXXX") and moved to `path` only when whole, its
// companions first and the account file last. What an interrupted creation
// left (such a folder, companions without their account file) is garbage,
// removed by the next creation. Creations of one path wait for each other.
//
// Given a PostgreSQL connection text instead of a path, makes the demo
// account in that empty database (createAccount), emptied again on failure.
bool createDemoAccount(const QString& path, const DemoOptions& options, QString* error = nullptr);

// A demo account (as createDemoAccount, at scale 1) whose sales-order
// reservation has `extraOrderLines` more order lines to list: what a
// measurement of the reservation workbench at scale builds once.
bool createReservationScaleAccount(const QString& path, int extraOrderLines, QString* error = nullptr);

}  // namespace host
