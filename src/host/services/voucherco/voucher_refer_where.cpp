/*
 * Turns a line's stock key into SQL text and runs none of it. Each builder collects its terms in a
 * list and joins them with "and": keyTerms gives the part all three share, and the vendor and
 * demand terms come after it. The VoucherCO members at the end pack their arguments into a LineKey
 * by position, so the order of its fields matters to them.
 */
#include "host/services/voucherco/voucher_refer_where.h"

#include "host/services/voucherco/voucher_co.h"

#include "platform/values/quoting.h"

namespace host::referwhere {
namespace {

constexpr int kFreeItems = 10;

// Only the value is quoted; the column goes in as it stands, so it must be a name from this code
// and not a caller's text.
QString eq(const QString& column, const QString& value) {
  return column + QStringLiteral(" = ") + values::sqlLiteral(value);
}

// Warehouse, item, free items, batch and vendor of the line over `prefix`ed columns.
QStringList keyTerms(const LineKey& line, const QString& prefix) {
  QStringList terms;
  // These two terms are there even for an empty code, which then matches only rows with an empty
  // code, unlike the optional terms below.
  terms << eq(prefix + QStringLiteral("cwhcode"), line.warehouse) << eq(prefix + QStringLiteral("cinvcode"), line.item);
  // A list shorter than ten is fine, and entries past the tenth are ignored. With free items ""
  // and "red" only a term for cfree2 is added.
  for (int i = 0; i < kFreeItems && i < line.free.size(); ++i)
    if (!line.free[i].isEmpty()) terms << eq(prefix + QStringLiteral("cfree%1").arg(i + 1), line.free[i]);
  if (!line.batch.isEmpty()) terms << eq(prefix + QStringLiteral("cbatch"), line.batch);
  return terms;
}

QString ownDemand(const LineKey& line, const QString& prefix) {
  // The id's term is filled in last, so a percent sign and digit inside the id is not taken for a
  // placeholder.
  return QStringLiteral("(%1isotype = %2 and %3)")
      .arg(prefix)
      .arg(line.soType)
      .arg(eq(prefix + QStringLiteral("isodid"), line.soDid));
}

QString freeOrOwnDemand(const LineKey& line, const QString& prefix) {
  const QString free = QStringLiteral("(%1isotype = 0 and %1isodid = N'')").arg(prefix);
  // Type 0 with an empty id is free stock itself, so a second branch would only repeat the first.
  if (line.soType == 0 && line.soDid.isEmpty()) return free;
  // Both texts are put in by one arg call, which leaves any placeholder-like text inside the
  // demand id alone.
  return QStringLiteral("(%1 or %2)").arg(free, ownDemand(line, prefix));
}

}  // namespace

// Each column has its own isnull, since one null would make the whole difference null. With 100 on
// hand, 10 stopped, 20 going out and 5 in transfer it gives 65. The outer brackets let callers
// append a comparison or an alias.
QString availableQuantitySql(const QString& a) {
  return QStringLiteral(
             "(isnull(%1.iQuantity,0) - isnull(%1.fStopQuantity,0) - "
             "isnull(%1.fOutQuantity,0) - isnull(%1.fTransOutQuantity,0))")
      .arg(a);
}

QString availablePiecesSql(const QString& a) {
  return QStringLiteral(
             "(isnull(%1.iNum,0) - isnull(%1.fStopNum,0) - "
             "isnull(%1.fOutNum,0) - isnull(%1.fTransOutNum,0))")
      .arg(a);
}

QString batchReferWhere(const LineKey& line) {
  QStringList terms = keyTerms(line, QString());
  // The vendor term is added even when the vendor is empty, which keeps consignment stock out.
  terms << eq(QStringLiteral("cvmivencode"), line.vmiVendor) << freeOrOwnDemand(line, QString());
  return terms.join(QStringLiteral(" and "));
}

QString inVouchReferWhere(const LineKey& line, bool issue) {
  QStringList terms = keyTerms(line, QString());
  // For a return of a line with type 0 and no id, ownDemand itself asks for type 0 and an empty
  // id, so free stock is matched there too.
  terms << eq(QStringLiteral("cvmivencode"), line.vmiVendor)
        << (issue ? freeOrOwnDemand(line, QString()) : ownDemand(line, QString()));
  return terms.join(QStringLiteral(" and "));
}

QString vmiStockSql(const LineKey& line) {
  QStringList columns;
  for (int i = 1; i <= kFreeItems; ++i) columns << QStringLiteral("c.cFree%1 as cfree%1").arg(i);
  for (int i = 1; i <= kFreeItems; ++i) columns << QStringLiteral("c.cBatchProperty%1 as cbatchproperty%1").arg(i);
  columns << QStringLiteral("c.cBatch as cbatch") << QStringLiteral("c.dMdate as dmdate")
          << QStringLiteral("c.dVDate as dvdate") << QStringLiteral("c.iMassDate as imassdate")
          << QStringLiteral("c.cExpirationdate as cexpirationdate") << QStringLiteral("c.cvmivencode as cvmivencode")
          << QStringLiteral("v.cVenName as cvmivenname")
          << availableQuantitySql(QStringLiteral("c")) + QStringLiteral(" as iquantity");
  // The prefix ties the key terms to CurrentStock, as Vendor is joined in the same query.
  QStringList terms = keyTerms(line, QStringLiteral("c."));
  // The line's own vmiVendor is not used here: stock of any vendor qualifies, and a null vendor
  // code fails the comparison as an empty one does. The quantity expression is repeated because a
  // where clause cannot use the select list's alias.
  terms << QStringLiteral("c.cvmivencode <> N''") << freeOrOwnDemand(line, QStringLiteral("c."))
        << availableQuantitySql(QStringLiteral("c")) + QStringLiteral(" > 0");
  // The left join keeps stock whose vendor code has no Vendor row; its cvmivenname is then null.
  return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
         QStringLiteral(" from CurrentStock c left join Vendor v on v.cVenCode = c.cvmivencode where ") +
         terms.join(QStringLiteral(" and "));
}

int demandType(const QString& text) {
  bool ok = false;
  // Spaces around the number are accepted, so " 5 " gives 5; "1.5" or a number too large for an
  // int gives 0.
  const int type = text.trimmed().toInt(&ok);
  return ok ? type : 0;
}

}  // namespace host::referwhere

// The voucher component's members over these conditions.

namespace host {

bool VoucherCO::GetBatchReferWhere(QString& where, const QString& /*text*/, const QString& warehouse,
                                   const QString& item, const QStringList& free, const QString& batch, int /*number*/,
                                   int soType, const QString& soDid, const QString& vmiVendor) {
  where.clear();
  // Before a login the condition stays empty, which restricts nothing, so callers must look at the
  // result before using it.
  if (!system_) return false;
  where = referwhere::batchReferWhere({warehouse, item, free, batch, soType, soDid, vmiVendor});
  return true;
}

bool VoucherCO::GetInVouchReferWhere(QString& where, const QString& /*text*/, const QString& warehouse,
                                     const QString& item, const QStringList& free, const QString& /*text2*/, bool issue,
                                     const QString& batch, int soType, const QString& soDid, const QString& vmiVendor) {
  where.clear();
  if (!system_) return false;
  where = referwhere::inVouchReferWhere({warehouse, item, free, batch, soType, soDid, vmiVendor}, issue);
  return true;
}

// text1 and text2 carry the demand (type and id) the stock may serve.
bool VoucherCO::GetVmiStockSql(QString& sql, const QString& warehouse, const QString& item, const QStringList& free,
                               const QString& batch, const QString& text1, const QString& text2,
                               const QString& /*text3*/, bool /*flag*/) {
  sql.clear();
  if (!system_) return false;
  // The last field, the vendor, is left empty because vmiStockSql does not read it.
  sql = referwhere::vmiStockSql({warehouse, item, free, batch, referwhere::demandType(text1), text2, QString()});
  return true;
}

}  // namespace host
