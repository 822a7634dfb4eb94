#pragma once
// What the voucher and transfer run benchmarks set up alike: a demo account
// (embedded, or on a PostgreSQL server), the demo clerk logged in, the refer
// object of the run's mode with the result column set, up to N ticked
// component lines of the production orders, confirmed out of the warehouse
// that holds most; then, after the benchmark has stocked up what the lines
// take, the grouping rule that gives closest to the vouchers wanted, and the
// run's site with the real builder of the mode and the host's real save, no
// window.

#include "bench_support.h"

#include "common/listdoc/listdoc.h"
#include "host/services/account/login.h"
#include "host/services/account/qs_login.h"
#include "host/services/refer/refer_object.h"
#include "hostapi/voucher_co.h"
#include "issuedesk/core/frm_refer_state.h"
#include "issuedesk/core/voucher_build_context.h"
#include "issuedesk/core/voucher_run_core.h"
#include "issuedesk/session.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace runbench {

struct Options {
  int mode = 0;             // 0 material out, 2 transfer
  int scale = 4;            // of the demo account
  int rows = 1000;          // component lines ticked
  QString name;             // the account's name ("vouchers")
  QString instance;         // the refer object's instance id
  QString resultColumnSet;  // the result list's column set ("ST_MOResultOut")
  QString server;           // a PostgreSQL server, or empty for an embedded account
};

class RunSetup {
 public:
  // Registers the host's classes, makes the account, logs in, lists, ticks
  // and confirms; throws std::runtime_error when a step fails.
  explicit RunSetup(const Options& options);
  ~RunSetup();
  RunSetup(const RunSetup&) = delete;
  RunSetup& operator=(const RunSetup&) = delete;

  // Plenty of free stock for every key (warehouse, item, free items 1 to
  // 10, batch, demand type and demand id; a key given twice counts once):
  // a million more on the key's stock row, made when missing, and with
  // `pieces` a million pieces too. The items lose their top limit, which
  // such stock would pass (the run would stop with the limits dialog; the
  // limits stay read and checked). One transaction; on a server, the
  // tables' statistics are gathered after it.
  void stockUp(const std::vector<QVariantList>& keys, bool pieces);

  // The rule of the issuing warehouse (and, by the mode, the receiving one)
  // and at most two more columns whose vouchers come closest to `wanted`
  // (with `atLeast`, the fewest vouchers not below `wanted`, when a rule
  // makes as many); saved as the clerk's rule for the mode with the voucher
  // type `vtId`.
  void chooseRule(int wanted, int vtId, bool atLeast = false);

  // The builder's context as the form fills it for the mode (the
  // material-out boxes left to the caller).
  issuedesk::VoucherBuildContext buildContext();

  // The run's site with the mode's `build` and `newVoucherCO`.
  issuedesk::VoucherRunSite site(std::function<void(issuedesk::VoucherBuild&)> build,
                                 std::function<std::shared_ptr<hostapi::VoucherCO>()> newVoucherCO);

  const char* engine() const { return account.engine(); }
  bool onServer() const { return !options.server.isEmpty(); }

 private:
  // The host's classes, registered before anything of the account is made.
  struct Registered {
    Registered();
  } registered_;

 public:
  Options options;
  benchsupport::DemoAccount account;
  db::Connection conn;
  std::shared_ptr<host::ClientLogin> login;
  std::shared_ptr<host::QsLogin> system;
  std::shared_ptr<host::refer::ReferObject> refer;
  issuedesk::Session session;  // the workbench's, as its entry object would hold it
  issuedesk::ReferState state;
  listdoc::ListDoc heads, bodies, results;
  QString warehouseCode, iGroup;
  int groups = 0;

 private:
  void listLines();
  void confirm();
};

}  // namespace runbench
