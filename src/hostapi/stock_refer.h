#pragma once
// The host's stock reference service: for one planned issue or transfer line
// it offers the batch stock of the line's key, the open inbound-voucher lines
// an issue of a tracked item must name, or what the line's demand may still
// return; it chooses rows by itself (AutoRefer) or lets the clerk choose in a
// modal dialog (ShowRefer) and hands the chosen rows back (GetReferRows).
//
// A run over many lines records what each line took (Record*Quantity under
// the key of FindDemandStockId), so that the rows offered to a later line of
// the same run show the available quantity less what the run already took:
// the Adjust*Where members turn a reference condition into one that does.
// The run state belongs to the login object, so every service object made
// with the same login shares it; Set*Run(true) starts a run with nothing
// recorded and Set*Run(false) ends it.
//
// Every member throws com::Error (or db::Error) when the account cannot be
// read; a member called without a login throws com::Error.

#include "platform/com/object.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

#include "platform/db/fwd.h"

namespace hostapi {

class VelaLogin;

inline constexpr char16_t kStockReferServiceClassName[] = u"Vela.StockReferService";

// What a reference offers.
enum class ReferKind : int {
  BatchStock = 0,       // stock rows of the key by batch
  InboundVouchers = 1,  // open inbound-voucher lines of an item whose issues track them
  Returnable = 2,       // material-out lines of the demand that may still be returned
};

// The line a reference is made for, as the callers pass it.
struct ReferLine {
  QString warehouse;       // cWhCode
  QString item;            // cInvCode
  QStringList free;        // cFree1..cFree10, in order (fewer means "" for the rest)
  double quantity = 0;     // the line's quantity
  double pieces = 0;       // and pieces
  double rate = 0;         // its conversion rate (quantity per piece)
  int referKind = 0;       // a ReferKind
  QString where;           // the reference condition (GetBatchReferWhere / GetInVouchReferWhere)
  bool returning = false;  // offer returnable quantities ("退回数量", "退回件数")
  bool flag = true;        // true from the line reference, false for a typed batch
  QString vouchType;       // "11" material-out, "12" transfer
  int soType = 0;          // demand type
  QString soDid;           // demand id
  QString vmiVendor;       // consignment vendor code
};

class StockReferService : public com::Object {
 public:
  // The login whose run the Adjust*Where members consult; every member that
  // takes a login sets it too.
  virtual void setLogin(std::shared_ptr<VelaLogin> login) = 0;

  // Chooses rows for `line` without asking the clerk: the rows that meet the
  // condition, earliest expiry first (rows without a date last), until the
  // line's quantity is covered (pieces by the rate). A shortage, or no row
  // at all, is described in `note` (which is left as it is otherwise).
  virtual void AutoRefer(std::shared_ptr<VelaLogin> login, const ReferLine& line, QString& note) = 0;
  // Shows the rows that meet the condition in a modal dialog in which the
  // clerk ticks rows and may lower their quantities; Cancel chooses none.
  virtual void ShowRefer(std::shared_ptr<VelaLogin> login, const ReferLine& line) = 0;
  // The rows chosen by the last AutoRefer or ShowRefer as a new recordset
  // (possibly without a row), or null when nothing was asked or the clerk
  // cancelled. Fields, by caption: "批号", "保质期单位", "保质期", "生产日期",
  // "失效日期", "有效期推算方式", "有效期至", "代管商编码", "代管商",
  // "出库数量", "出库件数", "退回数量", "退回件数", cbatchproperty1..10,
  // cFree1..10; for inbound vouchers also "供货单位编码", "供货单位",
  // "入库单号", "入库系统编号", cvouchtype, coutvouchtype, "出库系统编号".
  // Returnable quantities are negative, as a return line's are.
  virtual std::shared_ptr<db::Recordset> GetReferRows() = 0;

  // The condition `where` made to offer only what the login's running batch
  // (inbound-voucher) run has not yet taken. Outside a run it is unchanged.
  // The login is the one set last (setLogin, or any member taking one): a
  // fresh service object needs setLogin first.
  virtual QString AdjustBatchWhere(const QString& where) = 0;
  virtual QString AdjustInVouchWhere(const QString& where) = 0;
  // Starts (true) or ends (false) the login's batch (inbound-voucher) run.
  virtual void SetBatchRun(std::shared_ptr<VelaLogin> login, bool running) = 0;
  virtual void SetInVouchRun(std::shared_ptr<VelaLogin> login, bool running) = 0;

  // The key under which a run records what a line of this stock key took:
  // the same warehouse, item, free items and batch give the same key for a
  // login, whatever the demand (one batch's stock is counted once).
  virtual long FindDemandStockId(std::shared_ptr<VelaLogin> login, const QString& warehouse, const QString& item,
                                 const QStringList& free, const QString& batch, int soType, const QString& soDid) = 0;
  // Adds a quantity and pieces taken under `key` to the login's running
  // batch (inbound-voucher) run; outside a run nothing is recorded.
  virtual void RecordBatchQuantity(std::shared_ptr<VelaLogin> login, double quantity, double pieces, long key) = 0;
  virtual void RecordInVouchQuantity(std::shared_ptr<VelaLogin> login, double quantity, double pieces, long key) = 0;

  // The names the splitter's calls use for the same members.
  void ReferWithInfo(std::shared_ptr<VelaLogin> login, const ReferLine& line, QString& note) {
    AutoRefer(std::move(login), line, note);
  }
  void Refer(std::shared_ptr<VelaLogin> login, const ReferLine& line) { ShowRefer(std::move(login), line); }
  std::shared_ptr<db::Recordset> ChosenRows() { return GetReferRows(); }
  QString AdjustBatchCondition(const QString& where) { return AdjustBatchWhere(where); }
  QString AdjustVouchCondition(const QString& where) { return AdjustInVouchWhere(where); }
  void TrackBatchPass(std::shared_ptr<VelaLogin> login, bool on) { SetBatchRun(std::move(login), on); }
  void TrackVouchPass(std::shared_ptr<VelaLogin> login, bool on) { SetInVouchRun(std::move(login), on); }
  long TrackKey(std::shared_ptr<VelaLogin> login, const QString& warehouse, const QString& item,
                const QStringList& free, const QString& batch, int soType, const QString& soDid) {
    return FindDemandStockId(std::move(login), warehouse, item, free, batch, soType, soDid);
  }
  void TrackBatchQuantity(std::shared_ptr<VelaLogin> login, double quantity, double pieces, long key) {
    RecordBatchQuantity(std::move(login), quantity, pieces, key);
  }
  void TrackVouchQuantity(std::shared_ptr<VelaLogin> login, double quantity, double pieces, long key) {
    RecordInVouchQuantity(std::move(login), quantity, pieces, key);
  }
};

}  // namespace hostapi
