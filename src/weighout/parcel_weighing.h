#pragma once
// The weighing of one parcel, without a window: a waybill is looked up on
// the web-shop dispatch notes, checked, shown in the desk's list and kept in
// the trade's work table; when every parcel of the trade is weighed, the
// weighing records are written and the weight stamped on the dispatch note,
// the sales out-voucher, the trade and the e-business side, all in one
// transaction, and the waybill is queued for the automatic audit.
//
// The desk's form shows `DeskState` and asks the questions; everything that
// decides is here.

#include "common/module/component_context.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace weighout {

// One row of the weighing list.
struct WeighRow {
  QString cExpressCode, tid, cDLCode, iweight, cweighter, dweighttime, iebexpresscoid;
};

// The list holds this many rows (its header row counted) when the desk
// offers to clear it.
inline constexpr int kClearQuestionRows = 1000;

// What the desk keeps between scans.
struct DeskState {
  // The list: rows[0] is list row 1 (row 0 is the header).
  std::vector<WeighRow> rows;
  int currentRow = 0;  // list row made current by the last weighing; 0 none
  // waybill (by values::accountTextKey) -> list row of a completed single-parcel weighing
  QHash<QString, int> dicRows;

  int iParcelCount = 1;
  int iScanned = 0;
  QString sTmpTable;
  // the pending trade's parcels, in scan order, one per waybill as the account compares it
  std::vector<std::pair<QString, double>> dicWeights;
  QStringList dicOpenTrades;  // dispatch notes of pending trades
  QStringList dicAuditQueue;  // waybills waiting for the audit, in order

  // The current trade, as the look-up of its main parcel found it.
  QString sCurExpressCode, sCurTid, sCurDLCode, sCurDlid, sCurExpressCoID, sCurTradeCode, sCurShopID, sCurWeigher;
  QStringList sExpressCodes;  // the trade's waybills in scan order
  double dTotalWeight = 0;

  int iFormState = 1;  // 1 opened, 2 weighing, 3 query
  bool bAuditBusy = false;
  bool bQueryState = false;
  bool bTransactionOpen = false;  // a completion is writing: the audit waits

  QString sScaleWeight;  // the scale's digits for the waybill waiting; empty otherwise
  QString weightBox;     // the weight box's text
  bool batchTicked = false;
  QString sPendingCode;  // the waybill waiting for the scale
};

// What the weighing asks of its form.
struct WeighingCalls {
  std::function<void(bool ok)> playWave;  // the success or failure sound
  std::function<void()> toolbarChanged;   // iFormState changed
  std::function<QString()> weigher;       // the clerk's name
};

// The weighing's statements, for the fault sweeps.
class ParcelWeighing {
 public:
  // Its texts and boxes are the desk's `context` (kept by reference: the
  // desk's session outlives its weighing).
  ParcelWeighing(DeskState& state, db::Connection connection, WeighingCalls calls,
                 const modsvc::ComponentContext& context);

  // Weighs the parcel `code`: with `typed` the weight box holds the typed
  // weight, else the scale's digits are in sScaleWeight. Rejections show
  // their message and restore the trade's count, weights and the list; a
  // failure rolls back, clears the list, shows the error and drops the work
  // table.
  void SaveParcelWeight(const QString& code, bool typed);

  // Empties the list and the scan state (not the form state, the open
  // trades or the audit queue).
  void ClearList();
  // Gives up the trade still waiting for parcels: its weights, waybills,
  // total, open trades, list rows and work table.
  void DiscardPendingTrade();
  // Drops a work table, quietly.
  void DropTempTable(const QString& name);

 private:
  void undoRow();
  void forgetWeight(const QString& code);
  // Writes the completed trade; the waybill of a further parcel that another
  // dispatch note weighed meanwhile when it may not (nothing is then to be
  // kept), else empty.
  QString complete(const QString& code, double weight, int row);
  // Refuses such a parcel: it leaves the trade, which waits for another.
  void giveBackTakenParcel(const QString& taken);

  DeskState& s_;
  db::Connection conn_;
  WeighingCalls calls_;
  const modsvc::ComponentContext& context_;
};

// A weight as text and read back (15 significant digits): what the out-
// voucher and a trade's total are stamped with.
double weightValue(double weight);

}  // namespace weighout
