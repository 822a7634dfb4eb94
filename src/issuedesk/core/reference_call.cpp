// One stock reference of a planned line, for the result list and the
// splitter's list alike (see reference_call.h).

#include "issuedesk/core/reference_call.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/stock_refer.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/core/frm_split_rules.h"
#include "issuedesk/mod_main.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <optional>
#include <stdexcept>

namespace issuedesk::references {
namespace {

// Finds stock for one planned line and writes the chosen rows into the caller's list document. The
// constructor reads the line's key into members. A reference then loads the item, tests for
// refusals, settles the demand, has the condition built, runs the service and passes the rows it
// fetches to apply(). These steps share the item, the demand and the caller's note, so their order
// matters: the rate and demand tests need a loaded item, and the condition needs the settled
// demand. Refusals come back as texts, while failures are thrown.
const QString kBlankKeyText = QStringLiteral("Vela.ST.QsKCGLSQL.clsbasebillhandler.01488");
// Said when the host has no text under that key: a line without warehouse
// or item is never referred.
const QString kBlankKeyFallback = QStringLiteral("仓库和存货不能为空！");

bool isIssueMode(int mode) { return mode == 0 || mode == 1; }

// A number read in the user's format, the whole text: an empty or
// non-numeric text is an error that reaches the caller.
double strictNumber(const QString& text) {
  const std::optional<double> n = values::toNumber(text);
  if (!n) throw values::Error(QStringLiteral("Type mismatch (\"%1\" is no number)").arg(text));
  return *n;
}

}  // namespace

// The id cell is read only in the mode that uses it, so a transfer line needs neither column. Any
// mode other than 0 and 1 falls through to the empty demand.
Demand orderLineDemand(int mode, const std::function<QString(const QString&)>& cell) {
  if (mode == 0) return {7, cell(QStringLiteral("allocateid"))};
  if (mode == 1) return {8, cell(QStringLiteral("MOMaterialsID"))};
  return {0, QString()};
}

bool fixedRateWithoutRate(int groupType, const QString& rate) {
  return groupType == 1 && (rate == QLatin1String("0") || rate.isEmpty());
}

bool holdsBatch(db::Recordset& rows, const QString& typed, Qt::CaseSensitivity cs) {
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  // An empty set has no first row to move to, so it is answered before the move.
  if (rows.RecordCount() == 0) return false;
  rows.MoveFirst();
  // FieldText gives a Null as the empty text, so an empty typed batch matches a row without a
  // batch.
  for (; !rows.Eof(); rows.MoveNext())
    if (helper.FieldText(rows.Fields(QStringLiteral("批号"))).compare(typed, cs) == 0) return true;
  return false;
}

QString noteWithItem(const QString& item, const QString& note) { return note.trimmed().isEmpty() ? note : item + note; }

// The rules are built once and live until the program ends. ReferenceCall keeps only a reference
// to them, so a temporary in their place would dangle.
const CallRules& resultListRules() {
  static const CallRules rules = [] {
    CallRules r;
    r.strictSoType = false;
    r.itemSwitchesGate = true;
    r.orderDemandInReferences = true;
    r.vouchTypeByMode = true;
    r.typedBatchNarrowsCondition = true;
    r.typedBatchFlag = false;
    r.typedBatchCase = Qt::CaseInsensitive;
    r.typedBatchApplies = true;
    return r;
  }();
  return rules;
}

const CallRules& splitListRules() {
  static const CallRules rules = [] {
    CallRules r;
    r.strictSoType = true;
    r.itemSwitchesGate = false;
    r.orderDemandInReferences = false;
    r.vouchTypeByMode = false;
    r.typedBatchNarrowsCondition = false;
    r.typedBatchFlag = true;
    r.typedBatchCase = Qt::CaseSensitive;
    r.typedBatchApplies = false;
    return r;
  }();
  return rules;
}

// The rules and the note are held by reference and must outlive this object. The site is moved in,
// so the body reads site_ and no longer the parameter.
ReferenceCall::ReferenceCall(const CallRules& rules, CallSite site, QString& note)
    : rules_(rules), site_(std::move(site)), note_(note) {
  // noteWithItem() counts a blank as nothing said, so a run that leaves the note alone does not
  // come back with a bare item code.
  note_ = QStringLiteral(" ");
  service_ = com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
  loader_ = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
  // The loader gets its login here because loadItem() passes none to Load().
  loader_->setLogin(site_.system);
  for (int i = 1; i <= 10; ++i) free_ << site_.cell(QStringLiteral("cFree%1").arg(i));
  const QString soType = site_.cell(QStringLiteral("iSoType"));
  // In both readings a fraction is rounded half to even before the cast: 2.5 becomes type 2 and
  // 3.5 becomes type 4.
  demand_.type = static_cast<int>(
      values::roundHalfEven(rules_.strictSoType ? strictNumber(soType) : split::leadingNumber(soType)));
  demand_.id = site_.cell(QStringLiteral("isodid"));
  // The tests run from left to right, so the box is asked only in an issue mode and only when a
  // function is set. The answer is kept for the condition and the service line; apply() passes on
  // the function itself.
  returning_ = isIssueMode(site_.mode) && site_.returnTicked && site_.returnTicked();
  warehouse_ = site_.cell(QStringLiteral("cWhCode"));
  itemCode_ = site_.cell(QStringLiteral("cInvCode"));
  // The run whose takings the conditions leave out is the login's.
  service_->setLogin(site_.login);
}

ReferenceCall::~ReferenceCall() = default;

// Tested at use and not in the constructor, so a line that is refused earlier gets its refusal
// even when no component is logged in.
hostapi::VoucherCO& ReferenceCall::voucher() const {
  if (!site_.voucher) throw std::runtime_error("Issuedesk's voucher component is not logged in.");
  return *site_.voucher;
}

// Load() hands the item back through item_. The test matters because refusedRate(),
// useOrderDemand() and the item gates use item_ without testing it again.
void ReferenceCall::loadItem() {
  loader_->Load(itemCode_, item_, 0, 0, QStringLiteral("W"));
  if (!item_) throw std::runtime_error("The item loader gave no item.");
}

// Reads only the members set by the constructor, so it can run before loadItem(). The inbound
// reference relies on that.
QString ReferenceCall::refusedKey() const {
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  if (!helper.IsBlank(warehouse_) && !helper.IsBlank(itemCode_)) return QString();
  const QString text = helper.GetUserText(kBlankKeyText);
  return text.isEmpty() ? kBlankKeyFallback : text;
}

// Must follow loadItem(), as it asks the item for its group type.
QString ReferenceCall::refusedRate(const QString& rateColumn) const {
  return fixedRateWithoutRate(item_->GroupType(), site_.cell(rateColumn)) ? ClerkText(kFixedRateWithoutRate)
                                                                          : QString();
}

// A demand-tracked item keeps the type and id read from the row. For any other item in mode 0 with
// allocateid 512, the demand becomes type 7 with id "512". This has to run before the condition is
// built, since the condition, lineFor() and the hand-over in apply() all read demand_.
void ReferenceCall::useOrderDemand() {
  if (!item_->IsDemandTracked()) demand_ = orderLineDemand(site_.mode, site_.cell);
}

// The quantity is a parameter because the callers read it differently: a return strictly,
// everything else leniently. The demand must be settled by now, as it is copied into the line
// here.
hostapi::ReferLine ReferenceCall::lineFor(double quantity, int kind, const QString& where, bool flag) const {
  hostapi::ReferLine line;
  line.warehouse = warehouse_;
  line.item = itemCode_;
  line.free = free_;
  line.quantity = quantity;
  // Thousands separators are taken out of the pieces and the rate (and of
  // the quantity, by the callers) before they are read.
  line.pieces = split::leadingNumberWithoutSeparators(site_.cell(QStringLiteral("inum")));
  line.rate = split::leadingNumberWithoutSeparators(site_.cell(QStringLiteral("iinvexchrate")));
  line.referKind = kind;
  line.where = where;
  line.returning = returning_;
  line.flag = flag;
  if (rules_.vouchTypeByMode) line.vouchType = isIssueMode(site_.mode) ? QStringLiteral("11") : QStringLiteral("12");
  line.soType = demand_.type;
  line.soDid = demand_.id;
  line.vmiVendor = site_.cell(QStringLiteral("cvmivencode"));
  return line;
}

// Only AutoRefer() is given the note, so after ShowRefer() it is still the constructor's blank. In
// both cases the caller fetches the rows afterwards with GetReferRows().
void ReferenceCall::run(bool autoRefer, const hostapi::ReferLine& line) {
  if (autoRefer)
    service_->AutoRefer(site_.login, line, note_);
  else
    service_->ShowRefer(site_.login, line);
}

void ReferenceCall::apply(bool inVouch, db::Recordset& rows, int row, bool recordTaken, xml::DomDocument& list) {
  // Both pointers are null by default and are tested only when rows are about to be written, so a
  // list has to name only the tables of the kinds it applies.
  const ApplyTables* tables = inVouch ? site_.inVouchTables : site_.batchTables;
  if (!tables) throw std::logic_error("The list names no tables for the chosen rows.");
  ApplySite site;
  site.mode = site_.mode;
  site.returnTicked = site_.returnTicked;
  site.currentLine = site_.currentLine;
  site.helper = &hostapi::hostHelper();
  site.raiseFailures = site_.raiseApplyFailures;
  if (recordTaken) {
    site.handOver = [this, inVouch](const TakenStock& taken) {
      // The stock key is looked up for each copy because the batch can differ between copies.
      // Warehouse, item, free items and demand are those of the line.
      const long key =
          service_->FindDemandStockId(site_.login, warehouse_, itemCode_, free_, taken.batch, demand_.type, demand_.id);
      if (inVouch)
        service_->RecordInVouchQuantity(site_.login, taken.quantity, taken.pieces, key);
      else
        service_->RecordBatchQuantity(site_.login, taken.quantity, taken.pieces, key);
    };
  }
  applyChosenRows(*tables, rows, row, list, site);
}

// An unknown column gives the same empty text as a reference without a refusal, so the caller
// cannot tell the two apart by the result.
QString ReferenceCall::refer(const QString& column, bool autoRefer, bool recordTaken, int row, xml::DomDocument& list) {
  const QString c = column.toLower();
  if (c == QLatin1String("cbatch")) return batchReference(autoRefer, recordTaken, row, list);
  if (c == QLatin1String("cinvouchcode")) return inVouchReference(autoRefer, recordTaken, row, list);
  return QString();
}

// The item is loaded first because the gate needs it. The gate stands before the key test, so
// under resultListRules() an item without batches ends silently even on a line that has no
// warehouse.
QString ReferenceCall::batchReference(bool autoRefer, bool recordTaken, int row, xml::DomDocument& list) {
  loadItem();
  if (rules_.itemSwitchesGate && !item_->BatchManaged()) return QString();
  if (QString refusal = refusedKey(); !refusal.isEmpty()) return refusal;
  if (QString refusal = refusedRate(QStringLiteral("iinvexchrate")); !refusal.isEmpty()) return refusal;
  if (rules_.orderDemandInReferences) useOrderDemand();
  QString where;
  voucher().GetBatchReferWhere(where, QString(), warehouse_, itemCode_, free_, QString(), 0, demand_.type, demand_.id,
                               site_.cell(QStringLiteral("cvmivencode")));
  // The condition has to be adjusted before lineFor() copies it, or the service would offer stock
  // that earlier lines of the run already took.
  if (recordTaken) where = service_->AdjustBatchWhere(where);
  const double quantity = split::leadingNumberWithoutSeparators(site_.cell(QStringLiteral("iquantity")));
  run(autoRefer, lineFor(quantity, static_cast<int>(hostapi::ReferKind::BatchStock), where, true));
  // No recordset means there is nothing to apply. That is no refusal: the list stays as it is and
  // the result is empty.
  if (const std::shared_ptr<db::Recordset> rows = service_->GetReferRows()) apply(false, *rows, row, recordTaken, list);
  note_ = noteWithItem(itemCode_, note_);
  return QString();
}

// With the key tested first, a line without a warehouse is refused here even when its item would
// be left alone by the gate, the reverse of batchReference().
QString ReferenceCall::inVouchReference(bool autoRefer, bool recordTaken, int row, xml::DomDocument& list) {
  // The key is tested before the item is loaded.
  if (QString refusal = refusedKey(); !refusal.isEmpty()) return refusal;
  loadItem();
  if (rules_.itemSwitchesGate && !item_->OutTracksIn()) return QString();
  if (QString refusal = refusedRate(QStringLiteral("iInvExchRate")); !refusal.isEmpty()) return refusal;
  if (rules_.orderDemandInReferences) useOrderDemand();
  const QString batch = site_.cell(QStringLiteral("cbatch"));
  const QString quantityText = site_.cell(QStringLiteral("iQuantity"));
  // An issue takes from open inbound lines (kind 1); a return gives back to
  // the demand's issued lines (kind 2), whose condition is never narrowed by
  // what a run took.
  QString where;
  // The flag !returning_ and the kind chosen below follow the same member, so the condition and
  // the kind given to the service agree.
  voucher().GetInVouchReferWhere(where, QString(), warehouse_, itemCode_, free_, QString(), !returning_, batch,
                                 demand_.type, demand_.id, site_.cell(QStringLiteral("cvmivencode")));
  double quantity = 0;
  hostapi::ReferKind kind = hostapi::ReferKind::InboundVouchers;
  if (returning_) {
    // A return with an empty or non-numeric quantity throws here, before the service is run. An
    // issue reads the same cell leniently, so "1,200" counts as 1200.
    quantity = strictNumber(quantityText);
    kind = hostapi::ReferKind::Returnable;
  } else {
    if (recordTaken) where = service_->AdjustInVouchWhere(where);
    quantity = split::leadingNumberWithoutSeparators(quantityText);
  }
  run(autoRefer, lineFor(quantity, static_cast<int>(kind), where, true));
  // The note is completed before the rows are applied, so it names the item even if apply()
  // throws. The batch reference completes it afterwards.
  note_ = noteWithItem(itemCode_, note_);
  if (const std::shared_ptr<db::Recordset> rows = service_->GetReferRows()) apply(true, *rows, row, recordTaken, list);
  return QString();
}

// Has no item gate, and takes the order line's demand for an untracked item under either set of
// rules. The refusals come in order: blank key, missing rate, no stock, batch not found.
QString ReferenceCall::checkTypedBatch(const QString& column, bool autoRefer, bool recordTaken, const QString& batch,
                                       int row, xml::DomDocument& list) {
  if (column.toLower() != QLatin1String("cbatch")) return QString();
  loadItem();
  if (QString refusal = refusedKey(); !refusal.isEmpty()) return refusal;
  if (QString refusal = refusedRate(QStringLiteral("iinvexchrate")); !refusal.isEmpty()) return refusal;
  useOrderDemand();
  QString where;
  // Without narrowing the condition covers every batch of the key, and holdsBatch() alone picks
  // out the typed one.
  voucher().GetBatchReferWhere(where, QString(), warehouse_, itemCode_, free_,
                               rules_.typedBatchNarrowsCondition ? batch : QString(), 0, demand_.type, demand_.id,
                               site_.cell(QStringLiteral("cvmivencode")));
  if (recordTaken) where = service_->AdjustBatchWhere(where);
  const double quantity = split::leadingNumberWithoutSeparators(site_.cell(QStringLiteral("iquantity")));
  run(autoRefer, lineFor(quantity, static_cast<int>(hostapi::ReferKind::BatchStock), where, rules_.typedBatchFlag));
  const std::shared_ptr<db::Recordset> offered = service_->GetReferRows();
  // A missing recordset and an empty one refuse differently: the first gives kNoBatchStock, while
  // the second fails in holdsBatch() and gives kNoSuchBatch. Both return before the item code is
  // put in front of the note.
  if (!offered) return ClerkText(kNoBatchStock);
  if (!holdsBatch(*offered, batch, rules_.typedBatchCase)) return ClerkText(kNoSuchBatch);
  // The rows are asked for afresh: the check above has read them through.
  if (rules_.typedBatchApplies) {
    if (const std::shared_ptr<db::Recordset> rows = service_->GetReferRows())
      apply(false, *rows, row, recordTaken, list);
  }
  note_ = noteWithItem(itemCode_, note_);
  return QString();
}

}  // namespace issuedesk::references
