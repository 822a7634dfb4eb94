#include "host/demo/demo_vouchers.h"

#include "host/account/sql_util.h"

namespace host {

namespace {

// iGroup: one character per grouping box, "1" ticked; the first is the issue
// warehouse, the second the department. vt_id: a material-out template.
constexpr struct {
  const char* user;
  const char* mode;
  const char* group;
  const char* templateId;
} kRules[] = {{"demo", "0", "11000000", "1"},
              {"demo", "1", "10000000", "1"},
              {"clerk", "0", "10000000", "3"},
              {"clerk", "1", "11000000", "3"}};

}  // namespace

void addDemoVoucherSetup(db::Connection& account) {
  sql::inTransaction(account, [&] {
    for (const auto& r : kRules) {
      sql::exec(account,
                QStringLiteral("insert into Tblselvtid (loginuser, flag, iGroup, vt_id) values (@user, @flag, @group, @vt)"),
                {{QStringLiteral("@user"), QString::fromUtf8(r.user)},
                 {QStringLiteral("@flag"), QString::fromUtf8(r.mode)},
                 {QStringLiteral("@group"), QString::fromUtf8(r.group)},
                 {QStringLiteral("@vt"), QString::fromUtf8(r.templateId)}});
    }
    // Consignment stock is valued as it moves; the company's own stock by the
    // month's average.
    sql::exec(account, QStringLiteral("update Warehouse set cWhValueStyle = case when bProxyWh = 1 then @moving else @monthly end"),
              {{QStringLiteral("@moving"), QStringLiteral("移动平均法")}, {QStringLiteral("@monthly"), QStringLiteral("全月平均法")}});
  });
}

}  // namespace host
