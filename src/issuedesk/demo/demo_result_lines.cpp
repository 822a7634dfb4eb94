/*
 * Prepares demo rows in three steps: it marks one production order line as rework, fills in
 * missing list captions and sets the archive flag of a UserDef entry. The public function wraps
 * run() in a transaction, so the steps take effect together or not at all. Updates write fixed
 * values and inserts are guarded, so a second run on the same data changes nothing further.
 */
#include "issuedesk/demo/demo_result_lines.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>

namespace issuedesk {
namespace {

struct Caption {
  const char* key;
  const char* field;
  const char* text;
};

// The stock search lists' captions where the column sets leave them to the dictionary.
const Caption kCaptions[] = {
    {"flkST10", "cmocode", "订单号"},        {"flkST10", "cinvcode", "材料编码"},
    {"flkST10", "cinvname", "材料名称"},     {"flkST10", "qty_cksl", "需求数量"},
    {"flkST10", "qty_sub", "待分配数量"},    {"flkST10", "iinvexchrate", "换算率"},
    {"flkST10", "cwhname", "仓库"},          {"flkST10", "cdepname", "部门"},
    {"flkST11", "cinvcode", "存货编码"},     {"flkST11", "cinvname", "存货名称"},
    {"flkST11", "cwhname", "仓库"},          {"flkST11", "cbatch", "批号"},
    {"flkST11", "favaquantity", "可用数量"}, {"flkST11", "cvenname", "供应商"},
};

void run(db::Connection& account) {
  // A rework order: the first order line whose allocation takes a
  // floating-rate item comes from a rejected quality check.
  db::Recordset rs;
  rs.Open(QStringLiteral("select top 1 a.MoDId from mom_moallocate a inner join Inventory i on "
                         "i.cInvCode = a.InvCode inner join ComputationGroup g on g.cGroupCode = i.cGroupCode "
                         "where g.igrouptype = 2 order by a.AllocateId"),
          account, db::adOpenStatic);
  if (!rs.Eof()) {
    const qlonglong line = rs.Fields(0).Value().toLongLong();
    account.Execute(QStringLiteral("update mom_orderdetail set SourceQCVouchType = 2, SourceQCCode = N'QC0001' "
                                   "where MoDId = %1")
                        .arg(line));
    // The filter is the order line, not the allocation found above, so every material of that line
    // gets the flag, whatever its conversion rate type.
    account.Execute(QStringLiteral("update mom_moallocate set qmflag = 1 where MoDId = %1").arg(line));
  }
  rs.Close();
  // A zh-CN caption already stored for the key and field is kept, because the insert then selects
  // no row.
  for (const Caption& c : kCaptions)
    account.Execute(
        QStringLiteral("insert into aa_columndic_base (ckey, cfld, LocaleID, ccaption) select N'%1', N'%2', "
                       "N'zh-CN', N'%3' where not exists (select 1 from aa_columndic_base where ckey = "
                       "N'%1' and cfld = N'%2' and LocaleID = N'zh-CN')")
            .arg(QLatin1String(c.key), QLatin1String(c.field), QString::fromUtf8(c.text)));
  // The colours of the items come from their list.
  account.Execute(QStringLiteral("update UserDef set barchive = 1 where cdicdbname = N'cfree1'"));
}

}  // namespace

void addDemoResultLines(db::Connection& account) {
  account.BeginTrans();
  try {
    run(account);
    account.CommitTrans();
  } catch (...) {
    // Rolls back before rethrowing, so the caller gets the original exception and no partial
    // changes stay.
    account.RollbackTrans();
    throw;
  }
}

}  // namespace issuedesk
