/*
 * Writes three small product trees, each a finished item with two components directly below it.
 * Every node first gets a product row, whose autoid then goes into its detail row and, for the
 * head, into the rows of its components, so a head has to be written before its parts.
 */
#include "host/demo/demo_serial_archive.h"

#include "host/demo/demo_sql.h"
#include "platform/sys/system.h"

namespace host::demo {

void writeSerialArchiveDemo(db::Connection& c, const QDate& today) {
  Statement product = Statement::insert(
      c, QStringLiteral("ST_SNArchives_Products"),
      {QStringLiteral("cinvcode"), QStringLiteral("iusequantity"), QStringLiteral("ifatherid"), QStringLiteral("autoid2"),
       QStringLiteral("binvbatch"), QStringLiteral("binvsn")});
  Statement idOf(c, QStringLiteral("select autoid from ST_SNArchives_Products where autoid2 = @key"),
                 {QStringLiteral("@key")});
  Statement detail = Statement::insert(
      c, QStringLiteral("ST_SNArchives_SNDetails"),
      {QStringLiteral("iFatherSNID"), QStringLiteral("iChildID"), QStringLiteral("iFatherID"), QStringLiteral("cInvCode"),
       QStringLiteral("cInvSN"), QStringLiteral("cbatch"), QStringLiteral("iqty")});
  // The insert does not hand back the autoid, so a fresh GUID stored in autoid2 finds the new row
  // again.
  auto addRow = [&](const QString& code, double qty, int father, int batch, int serial) {
    const QString key = sys::newGuidText();
    product.run({code, qty, father, key, batch, serial});
    return idOf.scalar({key}).toInt();
  };
  // Serials and batches are dated by the month the demo is made in.
  const QString month = today.toString(QStringLiteral("yyMM"));
  for (int n = 1; n <= 3; ++n) {
    // In May 2024 the second pass gives "2405002", hence the serial FG001-2405002.
    const QString number = QStringLiteral("%1%2").arg(month).arg(n, 3, 10, QLatin1Char('0'));
    const int head = addRow(QStringLiteral("FG001"), 1, 0, 0, 1);
    detail.run({0, head, head, QStringLiteral("FG001"), QStringLiteral("FG001-") + number, QVariant(), 1});
    const int motor = addRow(QStringLiteral("SA001"), 1, head, 0, 1);
    detail.run({0, motor, head, QStringLiteral("SA001"), QStringLiteral("SA001-") + number, QVariant(), 1});
    // Blades carry a batch and no serial, so all three trees share one batch, such as B2405.
    const int blades = addRow(QStringLiteral("PT001"), 1, head, 1, 0);
    detail.run({0, blades, head, QStringLiteral("PT001"), QVariant(), QStringLiteral("B") + month, 1});
  }
}

}  // namespace host::demo
