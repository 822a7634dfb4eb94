#include "issuedesk/demo/demo_vouchers.h"

#include "common/demo/demo_sql.h"
#include "common/demo/demo_stock.h"
#include "common/sql/statements.h"
#include "issuedesk/demo/demo_issue_stock.h"

namespace issuedesk {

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

}  // namespace

void addDemoVoucherSetup(db::Connection& account, const QDate& today) {
  accountsql::inTransaction(account, [&] {
    for (const auto& r : kRules) {
      demo::addGroupingRule(account, QString::fromUtf8(r.user), QString::fromUtf8(r.mode), QString::fromUtf8(r.group),
                            r.templateId);
    }
    demo::setDemoItemCosts(account);
    // Consignment stock is valued as it moves; the company's own stock by the
    // month's average.
    accountsql::exec(
        account,
        QStringLiteral("update Warehouse set cWhValueStyle = case when bProxyWh = 1 then @moving else @monthly end"),
        {{QStringLiteral("@moving"), QStringLiteral("移动平均法")},
         {QStringLiteral("@monthly"), QStringLiteral("全月平均法")}});
    addDemoIssueCases(account, today);
  });
}

}  // namespace issuedesk
