#pragma once
// The material-out voucher builder: one group of result lines into one
// voucher head row and one voucher line per built result line, for issue by
// production order (mode 0) and by outsourcing order (mode 1). The two modes
// differ only in the data of their MaterialOutMode (source names, constants
// and which blocks run); the steps are one.
//
// The builder reads nothing of the refer form: what it needs of the form
// comes in a MaterialOutContext, which the form fills (BuildMoMaterialOut,
// BuildOmMaterialOut).
//
// Errors: column writes run as steps (material_out_steps.h). A database
// failure leaves as db::Error; a result line whose component or order line is
// missing from the lists ends the run with a VoucherRunError naming it.

#include "issuedesk/voucher_run.h"
#include "platform/com/dictionary.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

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

namespace issuedesk::materialout {

// What the builder reads of the refer form and the session.
struct MaterialOutContext {
  int iMode = 0;                       // 0 production, 1 outsourcing
  QString issueDate;                   // the issue-date box's text as typed
  std::optional<bool> box3;            // supplementary issue ("bl"); nullopt: the box cannot be read
  xml::DomDocument tickedHeads;        // the head list's ticked rows
  // The ticked component lines' timestamps by id, and (outsourcing) the
  // component line's id by material line id. The builder removes each
  // timestamp it hands to a voucher line. Null: no ticked lines.
  com::Dictionary* bodyKots = nullptr;          // dicBodyIds
  com::Dictionary* bodyMaterialIds = nullptr;   // dicBodyIdsOm
  std::shared_ptr<hostapi::QsLogin> system;     // the server-side login
  std::shared_ptr<hostapi::VelaLogin> login;    // its login object (the maker)
  std::shared_ptr<hostapi::Account> account;    // formats and price options
  db::Connection referConnection;               // the refer object's connection
  // Whether a warehouse holds a vendor's stock; a db::Error reaches the caller.
  std::function<bool(const QString& warehouseCode)> isProxyWarehouse;
  const hostapi::HostHelper* helper = nullptr;
  // The host objects, made per voucher; a factory that throws or gives null
  // leaves the steps that use the object undone.
  std::function<std::shared_ptr<hostapi::InventoryPst>()> makeItemLoader;
  std::function<std::shared_ptr<hostapi::WarehouseService>()> makeWarehouseLoader;
  std::function<std::shared_ptr<hostapi::VouchRdType>()> makeRdType;
  std::function<std::shared_ptr<hostapi::VoucherHelper>()> makeVoucherHelper;
};

// Fills build.rsHead (one row) and build.rsBody (one line per result line
// whose item code has text) from build.rsResult.
void buildMaterialOut(VoucherBuild& build, MaterialOutContext& context);

}  // namespace issuedesk::materialout
