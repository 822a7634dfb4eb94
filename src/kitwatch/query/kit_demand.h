#pragma once
// The product demand of a kitting run, built the same way for the query of
// the selection form and for the view's recompute: the rows the clerk ticked
// (order code, product, priority) go into the priority table, the open order
// lines of those products into the demand table, the priorities are made
// one strict order and the parent stock is handed out.
//
// Only the rows and the date differ between the two callers; the order
// condition, the lead-time rule and the forecast source are one.

#include "kitwatch/kit_module.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

namespace kitwatch {

struct Session;

// Which lines the close-state choice lets in.
enum class CloseState { Open, Closed, All };

// The choice `text` of the order list: "Not Closed" / "Closed" for an
// English language region (any case), else the texts of the open and closed
// keys; anything else is every line.
CloseState closeStateOf(const Session& s, const QString& text, const QString& languageRegion);

// Non-empty condition terms joined by " And ": a term's own leading "And"
// (any case) is dropped, an empty or blank term is left out.
QString joinConditionTerms(const QStringList& terms);

// The filter's display values of the standard kind as their codes, only
// where they are a whole literal: N'非标准' (and its traditional and English
// forms) becomes N'2', N'标准' N'1'. A value that merely holds such a word
// is left as it is.
QString standardValueCodes(const QString& condition);

// The order condition of the demand statement: the close state, the filter
// text (written with the host's table names) and the rewrites of those
// names to the statement's aliases; forecasts also read the product's code
// and name from the item.
QString demandOrderCondition(int orderType, CloseState state, const QString& filterWhere);

// Names of the demand work tables of the session.
struct DemandTables {
  QString demand;     // _Temp7
  QString priority;   // _priority
  QString stockPool;  // _curqty
  QString stockUse;   // _curqty_actual
};
DemandTables sessionDemandTables(const Session& s);

// CREATE TABLE of the demand table.
QString createDemandTableSql(const QString& table);
// CREATE TABLE of the priority table (the picked rows), with its index.
QString createPriorityTableSql(const QString& table);
// The statement that has the engine measure the filled priority table.
QString measurePrioritySql(const QString& table);
// INSERT ... SELECT of the demand of `orderType` from the lines that match
// the priority table and `condition` (a demandOrderCondition).
QString demandInsertSql(const Session& s, int orderType, const DemandTables& tables, const QString& condition);
// The batch that renumbers the demand rows 1, 2, 3 ... by (priority,
// isodid, modid).
QString renumberPrioritySql(const QString& demandTable);

// The parent-stock call: fills the stock pools of `tables` from the stock
// of the warehouses of `warehouseQuery` (all counted ones when empty) and
// gives the demand rows their reserved and free stock by priority. The
// pools are spent by what the demand and each explosion take: every
// explosion starts from pools this call has just filled.
QString parentStockSql(const DemandTables& tables, int orderType, const QString& warehouseQuery, const QString& date,
                       bool lpFree);

// One ticked row: its texts as the list shows them.
struct DemandPick {
  QString soCode;
  QString invCode;
  QString priority;
};

struct DemandRequest {
  int orderType = 0;  // 0 sales, 1 production, 2 forecast, 3 export, 4 outsourcing
  CloseState closeState = CloseState::All;
  QString filterWhere;     // the order-type dialog's filter text, or ""
  QString warehouseQuery;  // the chosen-warehouse query, or ""
  QString date;            // yyyy-mm-dd handed to the parent stock
  bool lpFree = false;
  std::vector<DemandPick> picks;
};

// A priority that is not a whole number; the message names the row.
class BadPriority : public std::exception {
 public:
  explicit BadPriority(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const char* what() const noexcept override { return utf8_.constData(); }
  const QString& message() const { return message_; }

 private:
  QString message_;
  QByteArray utf8_;
};

// Drops and creates the four demand tables of the session, empty.
void CreateDemandTables(Session& s);

// Fills the session's demand tables for the request (CreateDemandTables
// first) and sets g_sOrdersChosen: true when a row was picked. With no
// row nothing is written and the parent stock is not handed out. A priority
// that is not a whole number throws BadPriority before anything is written;
// a failing statement throws db::Error. The tables are written in one
// transaction: a failed build leaves them as they were.
bool BuildDemand(Session& s, const DemandRequest& request);

}  // namespace kitwatch
