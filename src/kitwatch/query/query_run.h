#pragma once
// The query of the selection form: what the clerk chose becomes the run's
// state (options, warehouses, factories, dates, the order kind and filter),
// the product demand is built and a new result view is opened. The choices
// of the dialogs are a draft until here, so that a dialog the clerk cancels
// or a new call of the entry never changes the run of an open view.

#include "kitwatch/query/kit_demand.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kitwatch {

struct Session;

// One entry of the selection form's warehouse list.
struct WarehouseEntry {
  QString code;
  QString name;
  bool ticked = false;
};

// The order kind and filter the order-type dialog confirmed, and the order
// list's close-state choice.
struct SelectionDraft {
  int orderType = 0;
  QString orderTypeName;
  QString filterWhere;
  // The production plan's terms (state, planned start, line): they choose
  // the sales orders the list shows, which joins the plans; the demand of a
  // ticked order and product takes its lines whatever their plan.
  QString planWhere;
  QString closeState;
  QString isoTypeCond;
  QString invCodeFrom, invCodeTo;
  QString freeItemCond, invDefineCond;
  bool spreadByBom = false;
};

struct QueryInput {
  SelectionDraft draft;
  bool showNet = false;
  bool lpFree = false;
  bool pu = false;
  std::vector<WarehouseEntry> warehouses;
  QString factoryText;  // factory codes, comma-separated
  QString viewFrom;     // the date boxes' texts
  QString viewTo;
  bool hasOrderRows = false;
  std::vector<DemandPick> picks;  // the ticked order rows, top to bottom
};

struct QueryHooks {
  // A Yes/No question with No as the default; true for Yes.
  std::function<bool(const QString&)> confirm;
  // Keeps the clerk's "show net" setting.
  std::function<void(bool)> storeShowNet;
  // Closes the selection form once the demand is built.
  std::function<void()> closeForm;
};

// The factory condition: the box's codes, each trimmed and quoted
// (N'01',N'02'), else the clerk's factory rights.
QString factoryCondition(const QString& boxText, const QString& rights);
// Rights the host hands on as the inside of an IN list, rebuilt from their
// quoted codes: "(N'01',N'02')"; "" for none (no restriction). Anything
// that is no list of codes throws std::invalid_argument.
QString rightsInList(const QString& rights);
// The factory codes of the box, trimmed, empty pieces left out.
QStringList factoryCodes(const QString& boxText);
// The statement that fills the run's warehouse table `table` (one column
// cwhcode): the chosen codes, or, with none chosen, the warehouses of the
// rights list `rights` (inside of an IN list, "" for all) with MRP on, in
// the factories given.
QString warehouseFillSql(const QString& table, const QStringList& chosen, const QString& rights,
                         const QStringList& factories);
// The run's warehouse table.
QString WarehouseTable(const Session& s);

// The query: true when a new view was opened. A stop (the question
// answered No, nothing to query, no ticked row) or a failure shows its
// message and answers false with the form still usable.
bool RunQuery(Session& s, const QueryInput& input, const QueryHooks& hooks);

}  // namespace kitwatch
