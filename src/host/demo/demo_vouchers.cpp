#include "host/demo/demo_vouchers.h"

#include "host/db/account/sql_util.h"
#include "host/demo/demo_issue_stock.h"
#include "host/demo/demo_sql.h"

namespace host {

namespace {

// iGroup: one character per grouping box, "1" ticked; the first is the issue
// warehouse, the second the department. vt_id: a material-out template.
constexpr struct {
  const char* user;
  const char* mode;
  const char* group;
  int templateId;
} kRules[] = {{"demo", "0", "11000000", 1},
              {"demo", "1", "10000000", 1},
              {"clerk", "0", "10000000", 3},
              {"clerk", "1", "11000000", 3}};

// Unit costs per item class (finished, semi-finished, parts, raw materials;
// services have none): latest cost, reference cost, planned price.
constexpr struct {
  const char* itemClass;
  double latest;
  double reference;
  double planned;
} kCosts[] = {{"01", 182.4, 180.0, 175.0}, {"02", 46.3, 45.0, 44.0}, {"03", 6.62, 6.5, 6.4}, {"04", 13.05, 12.8, 12.5}};

}  // namespace

void setDemoItemCosts(db::Connection& account) {
  for (const auto& c : kCosts) {
    sql::exec(account,
              QStringLiteral("update Inventory set iInvNCost = @latest, iInvRCost = @reference, iInvSPrice = @planned, "
                             "cValueType = @style where cInvCCode = @class"),
              {{QStringLiteral("@latest"), c.latest},
               {QStringLiteral("@reference"), c.reference},
               {QStringLiteral("@planned"), c.planned},
               {QStringLiteral("@style"), QStringLiteral("全月平均法")},
               {QStringLiteral("@class"), QString::fromUtf8(c.itemClass)}});
  }
}

void addDemoVoucherSetup(db::Connection& account, const QDate& today) {
  sql::inTransaction(account, [&] {
    for (const auto& r : kRules) {
      demo::addGroupingRule(account, QString::fromUtf8(r.user), QString::fromUtf8(r.mode), QString::fromUtf8(r.group),
                            r.templateId);
    }
    setDemoItemCosts(account);
    // Consignment stock is valued as it moves; the company's own stock by the
    // month's average.
    sql::exec(
        account,
        QStringLiteral("update Warehouse set cWhValueStyle = case when bProxyWh = 1 then @moving else @monthly end"),
        {{QStringLiteral("@moving"), QStringLiteral("移动平均法")},
         {QStringLiteral("@monthly"), QStringLiteral("全月平均法")}});
    addDemoIssueCases(account, today);
  });
}

}  // namespace host
