/*
 * Picks a sales-order line and an expired BOM version of its item with one query, then binds the
 * two in bom_orderbom within the same transaction.
 */
#include "host/demo/demo_kitting.h"

#include "host/account/sql_util.h"

#include <QString>
#include <stdexcept>

namespace host {

void addDemoKitting(db::Connection& account) {
  sql::inTransaction(account, [&] {
    // The latest sales-order line of a fan whose BOM has an earlier version.
    const auto found = sql::rows(
        account, QStringLiteral("select top 1 d.iSOsID, b.BomId from SO_SODetails d inner join bas_part p on p.InvCode = "
                                "d.cInvCode inner join bom_parent bp on bp.ParentId = p.PartId inner join bom_bom b on "
                                "b.BomId = bp.BomId where b.bomtype = 1 and b.VersionEndDate < '2099-01-01' "
                                "order by d.iSOsID desc, b.BomId"));
    if (found.empty()) throw std::runtime_error("The demo account has no sales-order line of a fan with an earlier BOM.");
    sql::exec(account, QStringLiteral("insert into bom_orderbom (bomid, orderdid, ordertype) values (@bom, @line, 1)"),
              {{QStringLiteral("@bom"), found.front()[1]}, {QStringLiteral("@line"), found.front()[0]}});
  });
}

}  // namespace host
