// The refer form's batch and inbound-voucher references of a result line: the
// line's stock key and quantities are read from the current result row, the
// item decides whether the reference applies, the voucher component builds
// the condition, the host's stock reference service chooses the rows, and the
// frame of reference_apply.h writes them into the caller's result document.
// Nothing is redrawn here: the caller shows the document afterwards.

#include "issuedesk/frm_refer.h"

#include "hostapi/host_helper.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/stock_refer.h"
#include "hostapi/vouch_list.h"
#include "hostapi/voucher_co.h"
#include "hostapi/voucher_services.h"
#include "issuedesk/mod_main.h"
#include "issuedesk/reference_apply.h"
#include "issuedesk/session.h"
#include "pickgrid/ref_make_vouch_of_nq.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace issuedesk {
namespace {

const QString kBlankKeyText = QStringLiteral("Vela.ST.QsKCGLSQL.clsbasebillhandler.01488");
// Said when the host has no text for the key: a line without warehouse or
// item is never referred.
const QString kBlankKeyFallback = QStringLiteral("出库仓库和存货不能为空！");
const QString kFixedRate = QStringLiteral("固定换算率存货，换算率不可以为空！");
const QString kNoBatchStock = QStringLiteral("没有对应的批次结存信息！");
const QString kNoSuchBatch = QStringLiteral("录入的批号不存在，请重新录入！");

bool issueMode(int mode) { return mode == 0 || mode == 1; }

// The number a text begins with, after the thousands commas are taken out
// (so that "1,000.5" is not read as 1).
double leadingNumber(const QString& text) {
  return values::val(ReplaceText(text, QStringLiteral(","), QString(), true));
}

// A quantity converted as a whole number text; an empty or non-numeric text
// is an error that reaches the caller.
double strictNumber(const QString& text) {
  const std::optional<double> n = values::toNumber(text);
  if (!n) throw values::Error(QStringLiteral("Type mismatch (\"%1\" is no number)").arg(text));
  return *n;
}

// One reference call: what it reads of the current result line and the
// objects it makes.
struct ReferenceCall {
  ReferenceCall(frmRefer& form, QString& sErr, QString& sNote) : form_(form), sErr_(sErr), sNote_(sNote) {
    // Step 1 and 2 of either operation, in their order.
    sNote_ = QStringLiteral(" ");
    service_ = com::create<hostapi::StockReferService>(QString::fromUtf16(hostapi::kStockReferServiceClassName));
    loader_ = com::create<hostapi::InventoryPst>(QString::fromUtf16(hostapi::kInventoryPstClassName));
    loader_->setLogin(session().g_oSys);
    for (int i = 1; i <= 10; ++i) free_ << form_.GetResultCell(QStringLiteral("cFree%1").arg(i));
    soType_ = static_cast<int>(values::roundHalfEven(values::val(form_.GetResultCell(QStringLiteral("iSoType")))));
    soDid_ = form_.GetResultCell(QStringLiteral("isodid"));
    mode_ = form_.state().iMode;
    returning_ = issueMode(mode_) && form_.grid().GetCheckValue(QStringLiteral("tl")) != 0;
    vouchType_ = issueMode(mode_) ? QStringLiteral("11") : QStringLiteral("12");
    warehouse_ = form_.GetResultCell(QStringLiteral("cWhCode"));
    item_ = form_.GetResultCell(QStringLiteral("cInvCode"));
    login_ = form_.LoginObj();
    // The service consults the login's run before it is first asked.
    service_->setLogin(login_);
  }

  void loadItem() {
    loader_->Load(item_, inventory_, 0, 0, QStringLiteral("W"));
    if (!inventory_) throw std::runtime_error("The item loader gave no item.");
  }
  const hostapi::Inventory& item() const { return *inventory_; }

  // A line without warehouse or item is refused.
  bool blankKey() {
    const hostapi::HostHelper& helper = hostapi::hostHelper();
    if (!helper.IsBlank(warehouse_) && !helper.IsBlank(item_)) return false;
    sErr_ = helper.GetUserText(kBlankKeyText);
    if (sErr_.isEmpty()) sErr_ = kBlankKeyFallback;
    return true;
  }
  // A fixed-rate item needs a rate: only the texts "0" and "" are refused.
  bool fixedRateWithoutRate(const QString& rateColumn) {
    if (inventory_->GroupType() != 1) return false;
    const QString rate = form_.GetResultCell(rateColumn);
    if (rate != QLatin1String("0") && !rate.isEmpty()) return false;
    sErr_ = kFixedRate;
    return true;
  }
  // An item whose stock is not held per demand is referred under the
  // demand of its order line (issues) or of none (transfers).
  void demandRule() {
    if (inventory_->IsDemandTracked()) return;
    if (mode_ == 0) {
      soType_ = 7;
      soDid_ = form_.GetResultCell(QStringLiteral("allocateid"));
    } else if (mode_ == 1) {
      soType_ = 8;
      soDid_ = form_.GetResultCell(QStringLiteral("MOMaterialsID"));
    } else {
      soType_ = 0;
      soDid_.clear();
    }
  }
  hostapi::VoucherCO& voucher() const {
    const std::shared_ptr<hostapi::VoucherCO>& co = session().g_oVoucherCO;
    if (!co) throw std::runtime_error("Issuedesk's voucher component is not logged in.");
    return *co;
  }

  // The line the service is asked about.
  hostapi::ReferLine referLine(double quantity, const QString& piecesColumn, const QString& rateColumn,
                               hostapi::ReferKind kind, const QString& where, bool flag) const {
    hostapi::ReferLine line;
    line.warehouse = warehouse_;
    line.item = item_;
    line.free = free_;
    line.quantity = quantity;
    line.pieces = leadingNumber(form_.GetResultCell(piecesColumn));
    line.rate = leadingNumber(form_.GetResultCell(rateColumn));
    line.referKind = static_cast<int>(kind);
    line.where = where;
    line.returning = returning_;
    line.flag = flag;
    line.vouchType = vouchType_;
    line.soType = soType_;
    line.soDid = soDid_;
    line.vmiVendor = vmiVendor_;
    return line;
  }
  void refer(bool bAutoRefer, const hostapi::ReferLine& line) {
    if (bAutoRefer)
      service_->AutoRefer(login_, line, sNote_);
    else
      service_->ShowRefer(login_, line);
  }
  // The service's note comes back with the item code in front.
  void markNote() {
    if (!sNote_.trimmed().isEmpty()) sNote_ = item_ + sNote_;
  }

  // Writes the chosen rows into the result document; with `recordQty` each
  // new line's take is recorded under its stock key.
  void apply(const references::ApplyTables& tables, bool inVouch, db::Recordset& rows, int iRow, bool recordQty,
             xml::DomDocument& domResult) {
    pickgrid::RefMakeVouchOfNq& grid = form_.grid();
    references::ApplySite site;
    site.mode = mode_;
    site.returnTicked = [&grid] { return grid.GetCheckValue(QStringLiteral("tl")) != 0; };
    site.currentLine = [&grid](int row) { return grid.GetResultLine(row); };
    site.helper = &hostapi::hostHelper();
    if (recordQty) {
      site.handOver = [this, inVouch](const references::TakenStock& taken) {
        const long key = service_->FindDemandStockId(login_, warehouse_, item_, free_, taken.batch, soType_, soDid_);
        if (inVouch)
          service_->RecordInVouchQuantity(login_, taken.quantity, taken.pieces, key);
        else
          service_->RecordBatchQuantity(login_, taken.quantity, taken.pieces, key);
      };
    }
    references::applyChosenRows(tables, rows, iRow, domResult, site);
  }

  frmRefer& form_;
  QString& sErr_;
  QString& sNote_;
  std::shared_ptr<hostapi::StockReferService> service_;
  std::shared_ptr<hostapi::InventoryPst> loader_;
  std::shared_ptr<hostapi::Inventory> inventory_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  QStringList free_;
  int soType_ = 0;
  QString soDid_;
  int mode_ = 0;
  bool returning_ = false;
  QString vouchType_;
  QString warehouse_, item_, vmiVendor_;
};

void batchReference(ReferenceCall& call, bool bAutoRefer, bool bRecordQty, int iRow, xml::DomDocument& domResult) {
  call.loadItem();
  if (!call.item().BatchManaged()) return;
  if (call.blankKey()) return;
  if (call.fixedRateWithoutRate(QStringLiteral("iinvexchrate"))) return;
  call.demandRule();
  call.vmiVendor_ = call.form_.GetResultCell(QStringLiteral("cvmivencode"));
  QString where;
  call.voucher().GetBatchReferWhere(where, QString(), call.warehouse_, call.item_, call.free_, QString(), 0,
                                    call.soType_, call.soDid_, call.vmiVendor_);
  if (bRecordQty) where = call.service_->AdjustBatchWhere(where);
  const double quantity = leadingNumber(call.form_.GetResultCell(QStringLiteral("iquantity")));
  call.refer(bAutoRefer, call.referLine(quantity, QStringLiteral("inum"), QStringLiteral("iinvexchrate"),
                                        hostapi::ReferKind::BatchStock, where, true));
  if (const std::shared_ptr<db::Recordset> rows = call.service_->GetReferRows())
    call.apply(references::batchReferenceTables(), false, *rows, iRow, bRecordQty, domResult);
  call.markNote();
}

void inVouchReference(ReferenceCall& call, bool bAutoRefer, bool bRecordQty, int iRow, xml::DomDocument& domResult) {
  // The key is tested before the item is loaded.
  if (call.blankKey()) return;
  call.loadItem();
  if (!call.item().OutTracksIn()) return;
  if (call.fixedRateWithoutRate(QStringLiteral("iInvExchRate"))) return;
  call.demandRule();
  const QString batch = call.form_.GetResultCell(QStringLiteral("cbatch"));
  call.vmiVendor_ = call.form_.GetResultCell(QStringLiteral("cvmivencode"));
  const QString quantityText = call.form_.GetResultCell(QStringLiteral("iQuantity"));
  QString where;
  double quantity = 0;
  hostapi::ReferKind kind;
  if (call.returning_) {
    call.voucher().GetInVouchReferWhere(where, QString(), call.warehouse_, call.item_, call.free_, QString(), false,
                                        batch, call.soType_, call.soDid_, call.vmiVendor_);
    quantity = strictNumber(quantityText);
    kind = hostapi::ReferKind::Returnable;
  } else {
    call.voucher().GetInVouchReferWhere(where, QString(), call.warehouse_, call.item_, call.free_, QString(), true,
                                        batch, call.soType_, call.soDid_, call.vmiVendor_);
    if (bRecordQty) where = call.service_->AdjustInVouchWhere(where);
    quantity = leadingNumber(quantityText);
    kind = hostapi::ReferKind::InboundVouchers;
  }
  call.refer(bAutoRefer,
             call.referLine(quantity, QStringLiteral("iNum"), QStringLiteral("iInvExchRate"), kind, where, true));
  call.markNote();
  if (const std::shared_ptr<db::Recordset> rows = call.service_->GetReferRows())
    call.apply(references::inVouchReferenceTables(), true, *rows, iRow, bRecordQty, domResult);
}

// Whether a stock row of the batch typed is among the rows: the whole batch
// number, without regard to letter case.
bool holdsBatch(db::Recordset& rows, const QString& typed) {
  const hostapi::HostHelper& helper = hostapi::hostHelper();
  rows.MoveFirst();
  for (; !rows.Eof(); rows.MoveNext())
    if (helper.FieldText(rows.Fields(QStringLiteral("批号"))).compare(typed, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

QString frmRefer::GetResultCell(const QString& sColumn) {
  const hostapi::VouchList& list = grid().ResultList();
  // A column the list lacks reads as the empty text, as the grid answers it.
  const int col = list.GridColIndex(sColumn.toLower());
  return col < 0 ? QString() : grid().ResultTextMatrix(list.Row(), col);
}

void frmRefer::SetResultGridCell(const QString& sColumn, const QString& sText) {
  hostapi::VouchList& list = grid().ResultList();
  const int col = list.GridColIndex(sColumn.toLower());
  if (col >= 0) list.GetGridBody().setTextMatrix(list.Row(), col, sText);
}

void frmRefer::Refrence(bool bAutoRefer, const QString& sColumn, bool bRecordQty, const QString& /*sBatch*/,
                        QString& sErr, QString& sNote, int iRow, xml::DomDocument& domResult) {
  ReferenceCall call(*this, sErr, sNote);
  const QString column = sColumn.toLower();
  if (column == QLatin1String("cbatch"))
    batchReference(call, bAutoRefer, bRecordQty, iRow, domResult);
  else if (column == QLatin1String("cinvouchcode"))
    inVouchReference(call, bAutoRefer, bRecordQty, iRow, domResult);
}

void frmRefer::RefrenceBatch(bool bAutoRefer, const QString& sColumn, bool bRecordQty, const QString& sBatch,
                             QString& sErr, QString& sNote, int iRow, xml::DomDocument& domResult) {
  ReferenceCall call(*this, sErr, sNote);
  if (sColumn.toLower() != QLatin1String("cbatch")) return;
  call.loadItem();
  if (call.blankKey()) return;
  if (call.fixedRateWithoutRate(QStringLiteral("iinvexchrate"))) return;
  call.demandRule();
  call.vmiVendor_ = GetResultCell(QStringLiteral("cvmivencode"));
  QString where;
  call.voucher().GetBatchReferWhere(where, QString(), call.warehouse_, call.item_, call.free_, sBatch, 0,
                                    call.soType_, call.soDid_, call.vmiVendor_);
  if (bRecordQty) where = call.service_->AdjustBatchWhere(where);
  const double quantity = leadingNumber(GetResultCell(QStringLiteral("iquantity")));
  call.refer(bAutoRefer, call.referLine(quantity, QStringLiteral("inum"), QStringLiteral("iinvexchrate"),
                                        hostapi::ReferKind::BatchStock, where, false));
  const std::shared_ptr<db::Recordset> offered = call.service_->GetReferRows();
  if (!offered) {
    sErr = kNoBatchStock;
    return;
  }
  if (offered->Eof() || !holdsBatch(*offered, sBatch)) {
    sErr = kNoSuchBatch;
    return;
  }
  if (const std::shared_ptr<db::Recordset> rows = call.service_->GetReferRows())
    call.apply(references::batchReferenceTables(), false, *rows, iRow, bRecordQty, domResult);
  call.markNote();
}

}  // namespace issuedesk
