#pragma once
// What the demo's writers share, the host's generator and the components'
// builders alike. One statement, prepared once and run many times with
// different values: the text stays the same, so the T-SQL layer translates
// it once, and every value travels as a bound parameter.

#include "hostapi/demo_builder.h"
#include "platform/db/command.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <vector>

namespace demo {

// The demo clerk's name, as the account's users list it and as the records
// a clerk saves name their maker.
inline constexpr char kDemoClerkName[] = "演示管理员";

class Statement {
 public:
  // `names` are the text's parameter markers ("@code") in the order run()
  // takes their values.
  Statement(db::Connection& connection, const QString& text, const QStringList& names);
  // "insert into <table> (<columns>) values (@<column>, ...)". `table` and
  // `columns` are the generator's own names, never outside input.
  static Statement insert(db::Connection& connection, const QString& table, const QStringList& columns);

  // Runs with one value per name; returns the records affected.
  long long run(std::initializer_list<QVariant> values);
  long long run(const std::vector<QVariant>& values);
  // Runs and gives the first column of the first row (null when no row).
  QVariant scalar(std::initializer_list<QVariant> values);

 private:
  void bind(const QVariant* values, std::size_t count);
  db::Command command_;
  int count_ = 0;
};

// Many rows into one table: the rows are collected and written `rowsPerStatement`
// at a time by one multi-row insert, prepared once (a shorter one, prepared
// at the end, writes what is left). Values are bound, as for Statement.
// flush() writes the rows still collected; rows never flushed are not
// written.
class BatchInsert {
 public:
  BatchInsert(db::Connection& connection, const QString& table, const QStringList& columns, int rowsPerStatement = 100);
  void add(std::initializer_list<QVariant> values);
  void flush();
  long long rowsWritten() const { return written_; }

 private:
  Statement statementFor(int rows) const;
  db::Connection& connection_;
  QString table_;
  QStringList columns_;
  int rowsPerStatement_;
  std::vector<QVariant> pending_;
  std::optional<Statement> full_;
  long long written_ = 0;
};

// What the demo's cases share: the failure of a case whose data the account
// lacks, the account's year and the stock options it sets.
using hostapi::demo::lacking;
int accountYear(db::Connection& c);
using hostapi::demo::u;
// The day the demo is dated around, its "today": `wanted`, or the day it is
// made when `wanted` is null, so that a new user finds current orders and
// fresh stock. A day outside the account's year gives June 1st of that year.
QDate demoDay(const QDate& wanted, int accountYear);
void setStockOption(db::Connection& c, const QString& name, const QString& value);
// The grouping rule of user `userId` in `mode` (iGroup `group`, template
// `templateId`), stored under the user's name, as the runs read it.
void addGroupingRule(db::Connection& c, const QString& userId, const QString& mode, const QString& group,
                     int templateId);

// What a builder's new item has beside its Inventory row: its Inventory_sub
// row (no expiry calculation, no tracking style) and the relation to the
// warehouse it is kept in, under the warehouse's keeper (warehouseKeeper,
// demo_catalog.h).
class NewItemRows {
 public:
  explicit NewItemRows(db::Connection& c);
  // The item's sub row, then its relation to `warehouse`.
  void add(const char* item, const char* warehouse);
  // A relation alone: the item kept in one more warehouse.
  void keepIn(const char* warehouse, const QString& item);

 private:
  Statement sub_, relation_;
};

// New production orders' heads: each by its code, made on a day by a user;
// add() gives the id the account handed out.
class ProductionOrderHeads {
 public:
  explicit ProductionOrderHeads(db::Connection& c);
  int add(const QString& code, const QVariant& created, const QString& user);

 private:
  Statement head_, id_;
};

}  // namespace demo
