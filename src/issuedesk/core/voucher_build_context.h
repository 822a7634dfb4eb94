#pragma once
// What a voucher builder (material-out or transfer) reads of the refer form
// and the session. The builders read nothing of the form itself: the form
// fills a VoucherBuildContext (voucherBuildContext) and hands it over.

#include "platform/com/dictionary.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace hostapi {
class Account;
class HostHelper;
class InventoryPst;
class QsLogin;
class VelaLogin;
class VoucherHelper;
class VouchRdType;
class WarehouseService;
}  // namespace hostapi

namespace issuedesk {

class frmRefer;

namespace buildsteps {
struct RunLookups;
}  // namespace buildsteps

struct VoucherBuildContext {
  int iMode = 0;                 // 0, 1 material-out; 2, 3 transfer
  QString issueDate;             // the issue-date box's text as typed
  std::optional<bool> box3;      // material-out: supplementary issue ("bl"); nullopt: the box cannot be read
  xml::DomDocument tickedHeads;  // material-out: the head list's ticked rows
  // The ticked component lines' timestamps by id, and (outsourcing) the
  // component line's id by material line id. The builder removes each
  // timestamp it hands to a voucher line. Null: no ticked lines.
  com::Dictionary* bodyKots = nullptr;         // dicBodyIds
  com::Dictionary* bodyMaterialIds = nullptr;  // dicBodyIdsOm
  std::shared_ptr<hostapi::QsLogin> system;    // the server-side login
  std::shared_ptr<hostapi::VelaLogin> login;   // its login object (the maker)
  std::shared_ptr<hostapi::Account> account;   // formats and price options
  db::Connection referConnection;              // the refer object's connection
  // Whether a warehouse holds a vendor's stock; a db::Error reaches the caller.
  std::function<bool(const QString& warehouseCode)> isProxyWarehouse;
  const hostapi::HostHelper* helper = nullptr;
  // The host objects, made per voucher; a factory that throws or gives null
  // leaves the steps that use the object undone.
  std::function<std::shared_ptr<hostapi::InventoryPst>()> makeItemLoader;
  std::function<std::shared_ptr<hostapi::WarehouseService>()> makeWarehouseLoader;
  std::function<std::shared_ptr<hostapi::VouchRdType>()> makeRdType;
  std::function<std::shared_ptr<hostapi::VoucherHelper>()> makeVoucherHelper;
  // Material-out: the reject codes of the run's component lines by id, read
  // by the run's first voucher (and its later ones for lines it lacks);
  // null before the first voucher.
  std::shared_ptr<QHash<qlonglong, QString>> rejectCodes;
  // What the run's vouchers read of items, warehouses, prices and in/out
  // types, kept for the run's later vouchers (voucher_builder_base.h); the
  // context's copies share it. Null: each builder call keeps its own.
  std::shared_ptr<buildsteps::RunLookups> lookups;
};

// The context of the refer form's mode, from the form and the session.
VoucherBuildContext voucherBuildContext(frmRefer& form);

// New lookups for a run (VoucherBuildContext::lookups).
std::shared_ptr<buildsteps::RunLookups> newRunLookups();

}  // namespace issuedesk
