/*
 * Finds the stock rows for a voucher line, by its own choice or the clerk's, and keeps the result
 * for the caller to fetch. AutoRefer and ShowRefer share one path: derive the row kind, read the
 * rows in order, subtract what a marked pass has taken, then leave the choice in rows_ for
 * GetReferRows. The login of the latest call stays in login_, where the Adjust methods, which take
 * none, find it. Batch and in-voucher runs are kept per login, with quantities recorded under a
 * stock key number such as FindDemandStockId gives.
 */
#include "host/services/stockrefer/stock_refer_service.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/stockrefer/refer_choice.h"
#include "host/services/stockrefer/refer_rows.h"
#include "host/services/stockrefer/refer_runs.h"
#include "host/services/stockrefer/stock_refer_dialogs.h"
#include "host/services/stockrefer/stock_refer_model.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"

#include <mutex>

namespace host::stockrefer {
namespace {

// Builds a row just to pass it to stockKeyOf, so that a key made from loose values follows the
// same rule as one made from an offered row. Free texts past kFreeItems are ignored, and a shorter
// list leaves the remaining ones as a new row has them.
QString stockKey(const QString& warehouse, const QString& item, const QStringList& free, const QString& batch) {
  ReferRow row;
  row.warehouse = warehouse;
  row.item = item;
  for (int i = 0; i < kFreeItems && i < free.size(); ++i) row.free[std::size_t(i)] = free[i];
  row.batch = batch;
  return stockKeyOf(row);
}

class StockReferServiceImpl final : public hostapi::StockReferService {
 public:
  void setLogin(std::shared_ptr<hostapi::VelaLogin> login) override { login_ = std::move(login); }

  void AutoRefer(std::shared_ptr<hostapi::VelaLogin> login, const hostapi::ReferLine& line, QString& note) override {
    use(std::move(login));
    const RowKind kind = rowKindOf(static_cast<hostapi::ReferKind>(line.referKind), line.returning);
    // Cleared before the read, so that an error there cannot leave the previous line's rows for
    // GetReferRows to hand out.
    rows_.reset();
    const std::vector<ReferRow> offered = offeredRows(line, kind);
    const double needed = neededQuantity(line.quantity, line.pieces, line.rate);
    const AutoChoice choice = autoChoose(offered, needed, line.rate);
    rows_ = chosenRecordset(choice.chosen, kind);
    const QString shortage = shortageNote(kind, !offered.empty(), needed, choice.covered);
    // With no shortage the caller's note keeps the text it came with.
    if (!shortage.isEmpty()) note = shortage;
  }

  void ShowRefer(std::shared_ptr<hostapi::VelaLogin> login, const hostapi::ReferLine& line) override {
    use(std::move(login));
    const RowKind kind = rowKindOf(static_cast<hostapi::ReferKind>(line.referKind), line.returning);
    rows_.reset();
    StockReferModel model(offeredRows(line, kind), kind, line.rate);
    // When the clerk chooses nothing, rows_ stays null from the reset above.
    if (!dialogsOf<StockReferDialogs>().chooseRows(model)) return;
    rows_ = chosenRecordset(model.chosen(), kind);
  }

  // Hands out the held recordset itself, not a copy, so a caller moving its cursor moves it for
  // later callers too. It is null until a choice has been made.
  std::shared_ptr<db::Recordset> GetReferRows() override { return rows_; }

  QString AdjustBatchWhere(const QString& where) override { return markCondition(login_, Pass::Batch, where); }
  QString AdjustInVouchWhere(const QString& where) override { return markCondition(login_, Pass::InVouch, where); }

  void SetBatchRun(std::shared_ptr<hostapi::VelaLogin> login, bool running) override {
    use(std::move(login));
    setPassRunning(login_, Pass::Batch, running);
  }
  void SetInVouchRun(std::shared_ptr<hostapi::VelaLogin> login, bool running) override {
    use(std::move(login));
    setPassRunning(login_, Pass::InVouch, running);
  }

  // The last two arguments play no part: requests differing in them alone get the same number.
  long FindDemandStockId(std::shared_ptr<hostapi::VelaLogin> login, const QString& warehouse, const QString& item,
                         const QStringList& free, const QString& batch, int /*soType*/,
                         const QString& /*soDid*/) override {
    use(std::move(login));
    return stockKeyNumber(login_, stockKey(warehouse, item, free, batch));
  }

  void RecordBatchQuantity(std::shared_ptr<hostapi::VelaLogin> login, double quantity, double pieces,
                           long key) override {
    use(std::move(login));
    recordTaken(login_, Pass::Batch, key, quantity, pieces);
  }
  void RecordInVouchQuantity(std::shared_ptr<hostapi::VelaLogin> login, double quantity, double pieces,
                             long key) override {
    use(std::move(login));
    recordTaken(login_, Pass::InVouch, key, quantity, pieces);
  }

 private:
  // A null login is refused before login_ is touched, so the one held until then stays in use.
  void use(std::shared_ptr<hostapi::VelaLogin> login) {
    if (!login) throw com::Error(QStringLiteral("The stock reference needs a login."));
    login_ = std::move(login);
  }

  // The rows meeting the line's condition in the order they are offered,
  // less what the login's running pass (marked in the condition) took.
  std::vector<ReferRow> offeredRows(const hostapi::ReferLine& line, RowKind kind) const {
    std::vector<ReferRow> rows = readReferRows(login_->ConnectionString(), kind, line.where);
    orderForChoice(rows);
    // Taken quantities come off after the ordering; without this step a later line of the run
    // would be offered stock that an earlier one had used.
    if (auto taken = takenOfMarkedPass(login_, line.where)) lessTaken(rows, std::move(*taken));
    return rows;
  }

  std::shared_ptr<hostapi::VelaLogin> login_;
  std::shared_ptr<db::Recordset> rows_;
};

}  // namespace

std::shared_ptr<hostapi::StockReferService> makeStockReferService() {
  return std::make_shared<StockReferServiceImpl>();
}

void registerStockReferClass() {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  const QString name = QString::fromUtf16(hostapi::kStockReferServiceClassName);
  com::registerClassOnce(name, [] { return makeStockReferService(); });
}

}  // namespace host::stockrefer
