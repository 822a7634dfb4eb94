#pragma once
// One stock reference of a planned line, made the same way for the refer
// form's result list and the splitter's list: the line's stock key is read
// from the current row, the item is loaded, a line without warehouse or item
// and a fixed-rate item without a rate are refused, the voucher component
// builds the condition, the host's stock reference service chooses the rows
// and the frame of reference_apply.h writes them into the caller's list
// document. What one list does otherwise than the other (how it reads the
// demand type, which items it leaves alone, what it tells the service, how a
// typed batch is matched) is a CallRules value.
//
// Nothing is shown or redrawn here: a refusal comes back as a text and the
// caller decides how to say it and when to show the list anew.

#include "issuedesk/core/reference_apply.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace hostapi {
class Inventory;
class InventoryPst;
class QsLogin;
class StockReferService;
class VelaLogin;
class VoucherCO;
struct ReferLine;
}  // namespace hostapi

namespace issuedesk::references {

// The keys of the texts a reference refuses with.
inline constexpr char kFixedRateWithoutRate[] = "Wareside.Issuedesk.Reference.FixedRateWithoutRate";
inline constexpr char kNoBatchStock[] = "Wareside.Issuedesk.Reference.NoBatchStock";
inline constexpr char kNoSuchBatch[] = "Wareside.Issuedesk.Reference.NoSuchBatch";

// A demand: sales-order type and line.
struct Demand {
  int type = 0;
  QString id;
};

// The demand the stock of a line is looked for when the item's stock is not
// held per demand: the production order's allocation (mode 0: 7 and
// "allocateid"), the outsourcing order's material line (mode 1: 8 and
// "MOMaterialsID"), none for a transfer (0 and ""). `cell` reads the line.
Demand orderLineDemand(int mode, const std::function<QString(const QString&)>& cell);

// A fixed-rate item (unit group kind 1) needs a rate: only the rate texts
// "0" and "" are refused ("0.00" or " " pass).
bool fixedRateWithoutRate(int groupType, const QString& rate);

// Whether one of the rows' "批号" is the typed batch, whole (never a part of
// a batch), with or without regard to letter case. The rows are read from
// the first.
bool holdsBatch(db::Recordset& rows, const QString& typed, Qt::CaseSensitivity cs);

// A note the service left says something (not only blanks): it comes back
// with the item code directly in front; otherwise unchanged.
QString noteWithItem(const QString& item, const QString& note);

// How one list's references differ from the other's.
struct CallRules {
  // iSoType is read strictly (a text that is no whole number, the empty
  // text included, fails) rather than by its leading number.
  bool strictSoType = false;
  // The batch reference leaves an item without batches alone, and the
  // inbound-voucher reference an item whose issues do not track inbound
  // vouchers (silently: no refusal).
  bool itemSwitchesGate = false;
  // The references (not only the typed-batch check) look for the stock of
  // an item not held per demand under the order line's demand.
  bool orderDemandInReferences = false;
  // The service is told the voucher type of the mode ("11" an issue, "12" a
  // transfer).
  bool vouchTypeByMode = false;
  // The typed-batch check: the typed batch narrows the condition; the flag
  // the service is asked with; whether letter case counts in the match; and
  // whether the rows offered are then written into the list.
  bool typedBatchNarrowsCondition = false;
  bool typedBatchFlag = true;
  Qt::CaseSensitivity typedBatchCase = Qt::CaseSensitive;
  bool typedBatchApplies = false;
};

// The refer form's result list: the demand type by its leading number;
// items without batches (inbound tracking) left out of the batch
// (inbound-voucher) reference; always the order line's demand; the voucher
// type told; a typed batch matched whole but in any letter case against the
// stock of that batch alone, and then applied.
const CallRules& resultListRules();
// The splitter's list: the demand type read strictly; every item referred
// whatever its switches; the row's own demand in the references (the order
// line's only in the typed-batch check); a typed batch matched exactly,
// letter case included, against the batch stock of the key, and nothing
// written.
const CallRules& splitListRules();

// The list a call works on.
struct CallSite {
  int mode = 0;                                          // 0, 1 issue; 2, 3 transfer
  std::function<bool()> returnTicked;                    // asked in the issue modes only
  std::function<QString(const QString&)> cell;           // the current row's cell by column name
  std::function<xml::DomDocument(int row)> currentLine;  // see ApplySite::currentLine
  std::shared_ptr<hostapi::VelaLogin> login;             // handed to the service
  std::shared_ptr<hostapi::QsLogin> system;              // the session's: the item loader logs in with it
  std::shared_ptr<hostapi::VoucherCO> voucher;           // the session's: builds the conditions
  bool raiseApplyFailures = false;                       // see ApplySite::raiseFailures
  // What the list writes of each kind's chosen rows.
  const ApplyTables* batchTables = nullptr;
  const ApplyTables* inVouchTables = nullptr;
};

class ReferenceCall {
 public:
  // Prepares one call: `note` becomes one blank, the service and the item
  // loader are made, and the current row's stock key is read. Throws when
  // the row cannot be read (with strictSoType: an iSoType that is no whole
  // number).
  ReferenceCall(const CallRules& rules, CallSite site, QString& note);
  ~ReferenceCall();
  ReferenceCall(const ReferenceCall&) = delete;
  ReferenceCall& operator=(const ReferenceCall&) = delete;

  // The batch ("cbatch") or the inbound-voucher ("cinvouchcode") reference
  // of line `row` (from 1) of `list`, the column in any letter case; any
  // other column does nothing. With `autoRefer` the service chooses and may
  // leave a note, else the clerk chooses; with `recordTaken` (a run over
  // every line) the condition leaves out what the run took and each new
  // line's take is recorded. Gives the refusal, "" when there is none.
  QString refer(const QString& column, bool autoRefer, bool recordTaken, int row, xml::DomDocument& list);
  // The typed batch of line `row` checked against the stock of the line's
  // key ("cbatch" only, in any letter case): the refusal, "" when the batch
  // is in stock.
  QString checkTypedBatch(const QString& column, bool autoRefer, bool recordTaken, const QString& batch, int row,
                          xml::DomDocument& list);

 private:
  hostapi::VoucherCO& voucher() const;
  void loadItem();
  QString refusedKey() const;
  QString refusedRate(const QString& rateColumn) const;
  void useOrderDemand();
  hostapi::ReferLine lineFor(double quantity, int kind, const QString& where, bool flag) const;
  void run(bool autoRefer, const hostapi::ReferLine& line);
  void apply(bool inVouch, db::Recordset& rows, int row, bool recordTaken, xml::DomDocument& list);
  QString batchReference(bool autoRefer, bool recordTaken, int row, xml::DomDocument& list);
  QString inVouchReference(bool autoRefer, bool recordTaken, int row, xml::DomDocument& list);

  const CallRules& rules_;
  CallSite site_;
  QString& note_;
  std::shared_ptr<hostapi::StockReferService> service_;
  std::shared_ptr<hostapi::InventoryPst> loader_;
  std::shared_ptr<hostapi::Inventory> item_;
  QStringList free_;
  Demand demand_;
  bool returning_ = false;
  QString warehouse_, itemCode_;
};

}  // namespace issuedesk::references
