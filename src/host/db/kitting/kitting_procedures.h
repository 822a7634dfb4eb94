#pragma once
// The account database's kitting procedures, registered with the driver by
// name. Their computation is ours: callers fix only the call, the tables
// they hand over and what they read back.
//
// proc_cal_Parent 'whCond', 'pool', 'use', 'demand', kind, 'yyyy-mm-dd', lpFree
//   Fills the stock pools of a kitting run from current stock in the
//   warehouses that count in the available quantity (Warehouse.bInAvailCalcu)
//   and, when whCond is given, are among the chosen ones (whCond is empty or
//   the query "select cwhcode from <table>" of a run's warehouse table, the
//   table a plain name, in tempdb or not; anything else is refused):
//   - pool (Id, Sotype, sodid, Partid, lpPE, LPQTY, FREEQTY): one row per
//     (Sotype, sodid, Partid): the stock reserved to each demand of the
//     demand table (its line, or the order or demand class its components
//     are tracked to: current stock under that demand key plus the PE locks
//     of that demand), and one free row per part (Sotype 0, sodid ''): stock
//     under no demand key, less stopped and less PE-locked stock;
//   - use (cSoCode, isodid, sotype, sodid, invcode, partid, LPQTY, FREEQTY):
//     the same rows with the item code and the order of the demand line; at
//     most one free row per part;
//   - demand rows, in ascending Priority: LPQty from the pool of their own
//     demand line and product, then FreeQty from the free pool (for LP items
//     only when lpFree is 1); for sales (1), forecast (2) and export (3)
//     orders what they take leaves the pools and NetQty is the demand less
//     both, not below 0; production (5) and outsourcing (4) orders make the
//     product: they are shown what stock there is, take nothing, and keep
//     their whole demand as NetQty.
//
// proc_Cal_Pieces 'a1','a2','pool','use','target','source','Pieces'|'Semipro',
//                 a8, a9, a10, a11, a12, 'a13'
//   One BOM level of the explosion, in one ordered pass over the source rows
//   that have a bomid (ascending priority, then row), writing only the target
//   columns it finds in the target table:
//   - the component lines of the source row's BOM, one row per component,
//     base quantity and scrap (BaseQtyN summed for a component twice at the
//     same scrap and quantity kind). iCptDemandQty is the parent demand times
//     (100 + CompScrap) / (100 - parentScrap) for a line that follows the
//     parent quantity (FVFlag 1), / 100 for a fixed one, times BaseQtyN /
//     BaseQtyD; Isnqty the same from the parent's NetQty; DDemandQty before
//     any scrap. A component row is tracked to the demand its tracking style
//     (Inventory_sub.iRequireTrackStyle) derives from its parent's: parent
//     type 1 (3): style 1 the order (5, resp. 6, socode), 2 the line (the
//     parent's), 3 the demand class (4, cdemandcode or "Systemdefault");
//     type 4: style 3 the class; types 5, 6: style 1 the order, 3 the class;
//     anything else not tracked (0, ''). Its order code and line (socode,
//     soseq) follow that key as the collected supply and demand do: the
//     parent's for a row tracked to the parent's line (1, 3), the order or
//     class itself and no line for 4, 5, 6, none ('' and no line) for an
//     untracked row; cSoCode, isodid, cdemandcode and modid stay those of the
//     order line the demand comes from. Each component row takes the
//     reserved pool of its demand and part, then the free pool (LP items only when a11 is 1), lowering
//     the pool; NetQty = Isnqty - lpqty - freeqty, not below 0.
//   - "Pieces" writes every component row; "Semipro" only the components
//     that have a standard BOM of a counted status (mom_parameter) valid at
//     the source row's BillDate (purchased items only when a12 is 1), as the
//     next level's parent rows: the component in the parent columns, its net
//     demand as iPrtDemandQty and NetQty, the source's bill date, the
//     component's own demand keys (as above), the chosen BOM and its parent
//     scrap.
//   The stock a source row's components were given is kept (table pool +
//   "_given") so that "Pieces" and "Semipro" of the same source agree; the
//   first "Pieces" step of a run (a9 1) starts it afresh.
//   Superpartid is the product; PartId1 the product, PartId(a9) the parent,
//   PartId(a9 + 1) the component. a1, a2, a8 and a13 do not change the
//   result. Table names must be plain names; anything else is refused.

#include "platform/db/connection.h"

#include "platform/dbcore/batch.h"

#include <QString>

namespace host::kitting {

inline constexpr char kCalParentProcedure[] = "proc_cal_Parent";
inline constexpr char kCalPiecesProcedure[] = "proc_Cal_Pieces";
inline constexpr char kReportSourceProcedure[] = "Proc_Zr_Rb_QlGetReportSource";

struct CalParentCall {
  QString warehouseQuery;
  QString poolTable;
  QString useTable;
  QString demandTable;
  int kind = 1;  // 1 sales, 2 forecast, 3 export, 4 outsourcing, 5 production
  QString date;
  bool lpFree = false;
};

struct CalPiecesCall {
  QString viewDate;
  QString warehouseQuery;
  QString poolTable;
  QString useTable;
  QString targetTable;
  QString sourceTable;
  QString step;  // "Pieces" or "Semipro"
  int levelTo = -1;
  int level = 1;
  int kind = 1;
  bool lpFree = false;
  bool explodePurchased = false;
  QString spreadByBom;
};

// Both throw db::Error for a refused argument or a failing statement.
void proc_cal_Parent(db::Connection& connection, const CalParentCall& call);
void proc_Cal_Pieces(db::Connection& connection, const CalPiecesCall& call);

// Proc_Zr_Rb_QlGetReportSource ['table']
//   The level report's rows of `table` (Zr_Rb_tmpQLBOMMaterial when none is
//   given; a name of letters, digits and underscores only) in tree order:
//   by order code and line, then by the row's path (PartId1..PartId10: the
//   ids of the tree rows from the product down to the row itself), so that
//   each component follows its parent; with the column iDepth, the number
//   of its ancestors (0 for the product).
db::ResultSet reportSource(db::Connection& connection, const QString& table);

// The kitting view's list and detail procedures (arguments quoted texts;
// trailing ones may be left out):
// Zr_Rb_Proc_QL_DD_SA / _EX 'demand','use','whCond','date', _YC 'demand','use',
// _MOM / _WW 'demand'
//   The product list of a run: one row per order and product of the demand
//   table, ticked (selcol 'Y'), with its smallest priority (iPriority), the
//   version of its BOM (iBomVersion), order code (cSOcode), item (cInvCode,
//   cInvName, cInvStd), demand, net demand, reserved and free quantity and
//   bill date, by priority. The other arguments do not change the rows.
// Proc_Zr_Rb_XCLDetail 'filter','factories','main','byWh','byPart','whs','parts'
//   Current stock by warehouse and batch of the part table's parts, in the
//   listed warehouses (all when none) of the listed factories (all when
//   none), into main; its sums by warehouse and by part into byWh and byPart.
// Proc_Zr_Rb_PuZTDetail 'filter','factories','main','comp','code','row','type','parts'
//   The open lines the outlook counts as purchase in transit (audited
//   purchase order lines and import order lines) due by the filter's date
//   (dpodate) of the part table's parts, into main; given a row's order code,
//   line and demand type name, only those the outlook counts in that row.
// Proc_Zr_Rb_MOZTDetail 'filter','factories','main','comp','code','row','type','parts'
//   (or 'filter','factories','main','parts')
//   The material of released production orders not yet issued, needed by
//   the filter's date, of the part table's parts, into main.
// Lists come with their quotes doubled, tables as TEMPDB..[name]; the part
// term of the filter is not read (the parts are the part table's).
inline constexpr const char* kProductListProcedures[] = {
    "Zr_Rb_Proc_QL_DD_SA", "Zr_Rb_Proc_QL_DD_MOM", "Zr_Rb_Proc_QL_DD_YC", "Zr_Rb_Proc_QL_DD_EX", "Zr_Rb_Proc_QL_DD_WW"};
inline constexpr char kStockDetailProcedure[] = "Proc_Zr_Rb_XCLDetail";
inline constexpr char kPurchaseDetailProcedure[] = "Proc_Zr_Rb_PuZTDetail";
inline constexpr char kProductionDetailProcedure[] = "Proc_Zr_Rb_MOZTDetail";

// Registers the procedures with the driver (once; later calls do nothing).
void registerKittingProcedures();

}  // namespace host::kitting
