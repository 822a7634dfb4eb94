/*
 * Rewrites the column dictionary rows of one grid key in a single transaction: it clears the
 * must-select flags, sets them for three fixed columns and for the free-item columns in use in
 * currentstock, and takes the free-item captions from userdef.
 */
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"

#include "platform/db/text_command.h"

#include <QStringList>

namespace kitwatch {

bool clsViZiru::updateColSet() {
  QStringList batch;
  batch << QStringLiteral("update aa_columndic set bmustsel = '0' where cKey = 'ZrWarppage_ProState'");
  for (const char* field : {"InvCode", "sumiQuantity", "cBatch"})
    batch << QStringLiteral(
                 " update aa_columndic set bmustsel = '1' where cKey = 'ZrWarppage_ProState' and cfld = '%1' ")
                 .arg(QLatin1String(field));
  for (int n = 1; n <= 10; ++n)
    batch << QString::fromUtf8(
                 " update aa_columndic set%1 cCaption=(select ISNULL(cItemName,cItem) as ItemName from "
                 "userdef where cClass='存货' And cItem='自由项%2') where cfld='cfree%2' and "
                 "cKey = 'ZrWarppage_ProState' ")
                 .arg(n == 1 ? QStringLiteral("  ") : QStringLiteral(" "))
                 .arg(n);
  for (int n = 1; n <= 10; ++n)
    batch << QStringLiteral(
                 " if  (select count (*) from currentstock where cFree%1 <> '') > '0'  begin   update "
                 "aa_columndic set bmustsel = '1'  where cfld='cfree%1' and cKey = 'ZrWarppage_ProState'  end ")
                 .arg(n);
  db::Connection& conn = *s.g_Conn;
  try {
    conn.BeginTrans();
    // The statements are joined with nothing between them, so the blanks at their ends keep
    // neighbours apart. The clearing update has to stay first, or it would wipe the flags set
    // after it.
    conn.Execute(batch.join(QString()));
    conn.CommitTrans();
    return true;
  } catch (const std::exception&) {
    conn.RollbackTrans();
    return false;
  }
}

}  // namespace kitwatch
