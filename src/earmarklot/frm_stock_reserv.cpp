#include "earmarklot/frm_stock_reserv.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"

namespace earmarklot {
namespace {

LoadedCounter& counter() {
  static LoadedCounter c;
  return c;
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
    const bool counted = counter() && counter()(heads, lines);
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

void setLoadedCounter(LoadedCounter c) { counter() = std::move(c); }

}  // namespace earmarklot
