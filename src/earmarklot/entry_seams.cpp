#include "earmarklot/entry_seams.h"

#include "common/module/texts.h"
#include "earmarklot/mod_public.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/ui/services.h"

namespace earmarklot {

std::shared_ptr<hostapi::QsLogin> voucherLogin(std::shared_ptr<hostapi::VelaLogin> login, QString& error) {
  auto voucher = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  // Whether the binding took is read from the login it gives: the component
  // gives none when it refused, and its reason then stands in `error`.
  voucher->IniLogin(std::move(login), error);
  std::shared_ptr<hostapi::QsLogin> given = voucher->Login();
  if (given) error.clear();
  return given;
}

void tellLoginRefused(const QString& reason) {
  ShowMessage(reason.isEmpty() ? modsvc::hostText("Wareside.Earmarklot.LoginRefused") : reason, ui::Information);
}

std::shared_ptr<hostapi::FilterSrv> newHostFilter() {
  return com::create<hostapi::FilterSrv>(QString::fromUtf16(hostapi::kFilterSrvClassName));
}

bool openHostFilter(hostapi::FilterSrv& filter, const hostapi::QsLogin& login, const QString& name) {
  QString filterText;
  long reserved = 0;
  return filter.OpenFilter(login.OldLogin(), QString(), name, QStringLiteral("ST"), filterText, reserved);
}

std::vector<std::pair<QString, QString>> takeOwnFilterItems(hostapi::FilterSrv& filter,
                                                            const std::function<bool(const QString&)>& isOwn) {
  std::vector<std::pair<QString, QString>> items;
  for (int i = 1; i <= filter.Count(); ++i) {
    hostapi::FilterItem& item = filter.Item(i);
    if (!isOwn(item.Key())) continue;
    item.Mark(1);  // its condition is built by the entry, not by the filter
    items.emplace_back(item.Key(), item.ValueText());
  }
  return items;
}

void bringToFront(Workbench& workbench) {
  workbench.ZOrder();
  if (workbench.WindowState() == Workbench::kMinimised) workbench.setWindowState(Workbench::kMaximised);
}

}  // namespace earmarklot
