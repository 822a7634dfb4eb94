#include "earmarklot/frm_stock_reserv.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/reservation_data_source.h"
#include "earmarklot/session.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace earmarklot {
namespace {

// The rows of a work table of the current data source.
long countRows(ReservationDataSource& source, const QString& table) {
  db::Connection connection = source.conn();
  db::Recordset rs;
  connection.Execute(QStringLiteral("select count(*) as n from ") + table, rs);
  return rs.Fields(QStringLiteral("n")).Value().toLongLong();
}

// The order heads and lines the data source loaded; false when it cannot tell.
bool countLoaded(long& heads, long& lines) {
  const std::shared_ptr<ReservationDataSource> source = session().g_oDataSource;
  if (!source) return false;
  heads = countRows(*source, source->OrderHeadTable());
  lines = countRows(*source, source->OrderBodyTable());
  return true;
}

// Stands where the workbench will: names the orders loaded and closes.
class PlaceholderWorkbench final : public frmStockReserv {
 public:
  bool IsRelease() const override { return false; }
  void Showform() override {
    tell();
    // Closed at once: the next entry call opens the filter again.
    const std::shared_ptr<frmStockReserv> self = session().g_frmReserv;
    if (self.get() == this) session().g_frmReserv.reset();
  }
  void InitData() override { tell(); }
  void ZOrder() override {}
  int WindowState() const override { return 0; }
  void setWindowState(int) override {}
  void Unload() override {}

 private:
  static void tell() {
    long heads = 0;
    long lines = 0;
    const bool counted = countLoaded(heads, lines);
    const QString key = QStringLiteral("Wareside.Earmarklot.WorkbenchPlaceholder");
    ShowMessage(counted ? hostapi::hostHelper().GetString(key).arg(heads).arg(lines)
                        : hostapi::hostHelper().GetString(key + QStringLiteral("Uncounted")),
                64);
  }
};

WorkbenchMaker& maker() {
  static WorkbenchMaker m;
  return m;
}

}  // namespace

void setWorkbenchMaker(WorkbenchMaker m) { maker() = std::move(m); }

std::shared_ptr<frmStockReserv> newWorkbench() {
  if (maker()) return maker()();
  return std::make_shared<PlaceholderWorkbench>();
}

}  // namespace earmarklot
