#pragma once
// Kitwatch's calculation class: explodes the chosen orders' product demand
// through the bills of materials, level by level, into the component table,
// with the stock the account database's procedure gives each row by the
// orders' priority. It holds no state of its own: it works on the session
// it is given (session.h) and that session's work tables.

#include "kitwatch/kit_module.h"

#include <QString>

namespace kitwatch {

struct Session;

class clsViZiru {
 public:
  explicit clsViZiru(Session& session) : s(session) {}
  // Explodes the demand to the lowest level (-1) or to `nlevel`, in one
  // transaction. False, with the refusal in `sError`, when no order row was
  // chosen. A failing statement throws, the work tables left as the
  // explosion before left them; the progress sink of the run is finished
  // either way.
  bool insertDB(QString& sError, int nlevel = 0);
  // Rebuilds the component table, explodes to the lowest level and returns
  // the part-id list; `invcol` gets the item-code list.
  QString GetPartCol(QString& invcol);
  // Fills the stock pools again for the demand table (the run's warehouses,
  // view date and LP option), then: -1 the lowest level (GetPartCol); 0 or
  // below nothing; n the components of level n into the component table,
  // topped up with free stock. Errors are shown, not thrown.
  QString GetPartColbyLevel(QString& invcol, int nlevel);
  // Re-explodes to `nlevel` for the view (GetPartColbyLevel). False, with
  // the refusal in `sError`, when no order row was chosen.
  bool GetPartColsatLevel(QString& sError, int nlevel);
  // Builds the level report's tree (GetPartColToLevel); the part-id list
  // is empty afterwards.
  bool GetPartColReportsatLevel(QString& sError, int nlevel);
  // The level report's tree in ReportComponentTable: the products, then
  // level by level the components under each row that has a BOM, each row
  // with the ids of its ancestors in PartId1..PartId10. Errors are shown;
  // then `invcol` is emptied.
  QString GetPartColToLevel(QString& invcol, int nlevel);
  // Prepares the column dictionary of the stock list: must-show columns and
  // the captions of the named free items, in one transaction. False, with
  // the dictionary as it was, when a statement fails.
  bool updateColSet();

  // Loads the supply and demand around the exploded demand and builds the
  // view's result table (ResultTable): the chosen warehouses `sWhare`
  // (quoted, comma-joined), the item condition `sinv`, an extra condition
  // `sWhere`, the reservation-tracking condition `sLPcondition` (" (1=1)"
  // written back when empty), the view date, `sPart` (the component ids).
  // `sErrMsg` in: "SOTYPE" or anything else; out: the refusal. False when a
  // step failed (its key's text in `sErrMsg`); the result table of a failed
  // load is not to be read. Each statement runs on the load's own
  // connection, all in one transaction: a load that fails leaves the work
  // tables of the load before it, its result table dropped.
  bool ViZiruQueryLoad(const QString& sWhare, const QString& sinv, const QString& sWhere, QString& sLPcondition,
                       const QString& ViewDate, QString& sErrMsg, bool bExtInvType = true,
                       const QString& sPart = QString());
  // The same for the level report: after the sums, the report's rows go into
  // the session's report table (ReportResultTable) and the report procedure
  // runs on it.
  bool ViZiruReportQueryLoad(const QString& sWhare, const QString& sinv, const QString& sWhere, QString& sLPcondition,
                             const QString& ViewDate, QString& sErrMsg, bool bExtInvType = true,
                             const QString& sPart = QString());

 private:
  Session& s;
};

// The level report's table of this session (the report procedure is handed
// its name).
QString ReportResultTable(const Session& s);
// The load's work tables.
QString SupplyDemandTable(const Session& s);
QString ResultTable(const Session& s);

// The module procedures of the explosion.
void FillBomId(Session& s, const QString& table);
void ExplodeBomToLowest(Session& s, const QString& demandTable, const QString& targetTable, QString& partIdList,
                        QString& invCodeList);
// Explodes to level `nlevel` into `targetTable`; a failure is shown to the
// clerk and answers false.
bool GetLevelPart(Session& s, const QString& demandTable, int nlevel, const QString& targetTable, QString& partIdList,
                  QString& invCodeList);

// The order kind code the account database's procedures take for an order
// type: 0 sales -> 1, 1 production -> 5, 2 forecast -> 2, 3 export -> 3,
// 4 outsourcing -> 4; 0 for anything else.
int orderKindCode(int orderType);

// The explosion statements, as text for a table (tested apart); the drop
// statement is the module's (kit_module.h).
QString createComponentTableSql(const QString& table);
QString createLevelTableSql(const QString& table);
QString createStockPoolSql(const QString& table);
QString createStockUseSql(const QString& table);
QString existenceTestSql(const QString& source, int orderType);
QString freeStockTopUpSql(const QString& componentTable, const QString& poolTable);
QString ReportComponentTable(const Session& s);
QString trackingMatchSql();
QString treeProductsSql(const QString& report, const QString& demand);
QString treeLeafSql(const QString& report, const QString& source, int k);
QString treeSemiFinishedSql(const QString& report, const QString& level, int k);
QString calPiecesSql(const Session& s, const QString& target, const QString& source, const char* step, int levelTo,
                     int level);

}  // namespace kitwatch
