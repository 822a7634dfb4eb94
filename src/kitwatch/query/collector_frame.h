#pragma once
// The collectors' table: each collector a list of statement skeletons with
// the clauses each appends, under the variant of the inputs it serves.
// Internal to the collectors (collectors.cpp runs them).
//
// Skeleton placeholders: %1 the target table, %2 the view date, %3 the
// stock system's first day, {P} the first day of the stock start period,
// {NN} a stock-record type code (the statement runs once per code of the
// type list), {IL} the item condition on the item alias i.

#include <QByteArray>
#include <QString>
#include <vector>

namespace kitwatch::frame {

enum class ClauseKind { Rights, InvCond, WarehouseClosed, WarehouseOpen, Factory, Text };
enum class ListOf { WhCond, Whare };

struct CollectorClause {
  ClauseKind kind;
  // The warehouse or factory column; the item-id column for Rights (none:
  // Inventory.iID); the text itself for Text ({D} the view date).
  const char* column = nullptr;
  ListOf list = ListOf::WhCond;
};

struct CollectorSql {
  QByteArray skeleton;
  std::vector<CollectorClause> clauses;
  bool throughConversion = false;
  bool perVouchType = false;
};

// -1 either; 0 only without, 1 only with.
struct CollectorDef {
  const char* name;
  int otherInCheck = -1;
  int withQm = -1;      // dQMNatureDate not empty
  int whareEmpty = -1;  // sWhare exactly the empty text
  std::vector<CollectorSql> statements;
};

inline const CollectorClause kRights{ClauseKind::Rights};
inline const CollectorClause kInv{ClauseKind::InvCond};
inline CollectorClause openOn(const char* column, ListOf list = ListOf::WhCond) {
  return {ClauseKind::WarehouseOpen, column, list};
}
inline CollectorClause closedOn(const char* column) { return {ClauseKind::WarehouseClosed, column}; }
inline CollectorClause factoryOn(const char* column) { return {ClauseKind::Factory, column}; }

// The twelve quantities of a supply and demand row, with `expr` in the
// place of `column` and 0 elsewhere.
QString quantityColumns(const char* column, const QString& expr);
// " INSERT INTO %1 SELECT " + item, quantities, date, free items of `freeAlias`,
// tracking type and id, then `rest`.
QByteArray positional(const QString& item, const char* column, const QString& expr, const QString& date,
                      const QString& freeAlias, const QString& trackType, const QString& trackId, const QString& rest);
// " INSERT INTO %1 (cInvCode, cFree1..10, isotype, isodid, column) " + select.
QByteArray columnList(const char* column, const QString& select);
// (case when x < 0 then 0 else x end) and (case when x > 0 then 0 else x end).
QString max0(const QString& x);
QString min0(const QString& x);

// Purchase, arrival, export, scrap and quality collectors.
std::vector<CollectorDef> purchaseCollectorDefs();
// Production, outsourcing, order and dispatch collectors.
std::vector<CollectorDef> orderCollectorDefs();
// Stock-record collectors.
std::vector<CollectorDef> stockRecordCollectorDefs();

}  // namespace kitwatch::frame
