/*
 * Builds SQL text from the profile, the filter and the rights, and runs none of it; only
 * readRights reaches outside, to the login. The lists it brings back become a condition in
 * rightsCondition, which copyBatch takes as its `rights`. In release mode linesCountSql and
 * copyBatch join #releasedid, so the batch of releasedIdBatch must have run before them on the
 * same connection.
 */
#include "earmarklot/source/order_filter.h"

#include "earmarklot/source/source_profile.h"

#include "hostapi/login.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QStringList>
#include <stdexcept>

namespace earmarklot::orderfilter {

namespace {

const QString kRead = QStringLiteral("R");

bool inStockSubSystem(const hostapi::QsLogin& login) {
  return login.SubSystem().compare(QLatin1String("ST"), Qt::CaseInsensitive) == 0;
}

QString askRights(const hostapi::QsLogin& login, const QString& kind) {
  return inStockSubSystem(login) ? login.GetAuthString(kind, QString(), kRead)
                                 : login.GetAuthStringEX(kind, QString(), kRead);
}

// A list of record ids, rebuilt from the numbers it holds.
QString idList(const QString& list) {
  QStringList ids;
  for (const QString& item : list.split(QLatin1Char(','))) {
    const QString id = item.trimmed();
    // NULL passes as it is: `iID IN (NULL)` is true for no row, so a clerk with no item granted
    // gets no lines.
    if (id.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
      ids << QStringLiteral("NULL");
      continue;
    }
    const std::optional<qlonglong> n = values::wholeId(id);
    // One bad entry stops the whole list, as dropping it would quietly change what the clerk may
    // see.
    if (!n) throw std::invalid_argument("A data-rights list of record ids holds something other than an id.");
    ids << QString::number(*n);
  }
  return ids.join(QLatin1Char(','));
}

// A list of codes, rebuilt from the texts it holds.
QString codeList(const QString& list) { return values::sqlLiteralList(values::parseSqlLiteralList(list)); }

}  // namespace

OrderRights readRights(const hostapi::QsLogin& login, bool saleTypes) {
  OrderRights rights;
  rights.inventory = askRights(login, QStringLiteral("inventory"));
  // In the stock sub-system this stays empty, which rightsCondition reads as no limit on sale
  // types.
  if (saleTypes && !inStockSubSystem(login)) rights.saleType = askRights(login, QStringLiteral("Saletype"));
  rights.customer = askRights(login, QStringLiteral("Customer"));
  rights.department = askRights(login, QStringLiteral("Department"));
  return rights;
}

QString rightsCondition(const OrderRights& rights) {
  // Starting from a true condition lets each part begin with ` and ` and gives a valid text when
  // nothing is limited. With only the items 3,4 granted the result is `1=1  and  ( iID IN (3,4) )
  // `.
  QString r = kNoRights;
  const auto add = [&r](const QString& condition) { r += QStringLiteral(" and ") + condition; };
  if (!rights.inventory.isEmpty())
    add(QStringLiteral(" ( iID IN (") + idList(rights.inventory) + QStringLiteral(") ) "));
  // Sale types, customers and departments also let through lines where the code is empty; items
  // have no such exception.
  if (!rights.saleType.isEmpty())
    add(QStringLiteral(" (cstcode in (") + codeList(rights.saleType) + QStringLiteral(") or isnull(cstcode,'') ='') "));
  if (!rights.customer.isEmpty())
    add(QStringLiteral(" ( cusiid IN (") + idList(rights.customer) + QStringLiteral(")  or isnull(ccuscode,'')='') "));
  if (!rights.department.isEmpty())
    add(QStringLiteral(" ( cdepcode IN (") + codeList(rights.department) +
        QStringLiteral(") or isnull(cdepcode,'') =''  ) "));
  return r;
}

// The first statement makes #releasedid with `select into`, which fails while the connection still
// has a table of that name, so the old one must be dropped before another run. The second adds the
// lines with PE locks. An item of igrouptype 2 also counts when only its number is above zero.
// Each statement groups its own rows, but a demand found by both is listed twice.
QString releasedIdBatch(const SourceProfile& profile, int quantityPlaces, int numberPlaces) {
  const QString q = QString::number(quantityPlaces);
  const QString n = QString::number(numberPlaces);
  const QString line = QString::number(profile.lineDemandType);
  const QString order = QString::number(profile.orderDemandType);
  const QStringList types{line, QStringLiteral("4"), order};
  QStringList held;
  for (const QString& t : types) held << QStringLiteral("isnull(cur.isotype,0) = ") + t;
  return QStringLiteral(
             "select cur.isotype as releasetype,cur.isodid as releasedid into #releasedid from currentstock cur "
             "inner join inventory i on cur.cinvcode = i.cinvcode where (") +
         held.join(QStringLiteral(" or ")) + QStringLiteral(") and (convert(decimal(38,") + q +
         QStringLiteral("),cur.iquantity)> 0 or (i.igrouptype=2 and  convert(decimal(38,") + n +
         QStringLiteral("),cur.inum)> 0))  group by cur.isotype,cur.isodid  ") +
         QStringLiteral(
             " insert into #releasedid (releasetype,releasedid) select cur.isotype,cur.isodid from st_pelockedsum cur "
             "inner join inventory i on cur.cinvcode = i.cinvcode where cur.isotype =") +
         line + QStringLiteral(" and (convert(decimal(38,") + q +
         QStringLiteral("),iquantity)>0 or (i.igrouptype=2 and  convert(decimal(38,") + n +
         QStringLiteral("),cur.inum)> 0))  group by cur.isotype,cur.isodid ");
}

namespace {

// A demand holds reservations under its own type and id, an order (the
// profile's order type) under its order code, a demand class (type 4)
// under its code.
QString releasedDemand() {
  // Opens the join's `on` with the first test; releasedByCode must follow directly, as its text
  // begins with ` or `.
  return QStringLiteral("inner join #releasedid  on (idemandtype = releasetype and cdemandid = releasedid) ");
}
QString releasedByCode(const SourceProfile& profile) {
  return QStringLiteral(" or (releasetype =") + QString::number(profile.orderDemandType) +
         QStringLiteral(" and releasedid =cSOCode) or (releasetype=4 and releasedid =cdemandtypecode)");
}

// The join that keeps, in release mode, the lines of demands holding
// reservations.
QString releasedLinesJoin(const SourceProfile& profile) {
  // A line can match several rows of #releasedid, by its own id, its order code and its class;
  // `distinct` keeps it from being counted or copied more than once. The name autoid1 leaves
  // `autoid` unambiguous outside and keeps the `*` in copyBatch from yielding autoid twice, which
  // `select into` would refuse.
  return QStringLiteral(" inner join  (select distinct autoid  as autoid1 from ") + profile.lineView +
         QLatin1Char(' ') + QStringLiteral("                   ") + releasedDemand() +
         QStringLiteral("                            ") + releasedByCode(profile) +
         QStringLiteral("               ) k  on   k.autoid1 = autoid  ");
}

QString filterConditions(const QString& filter) {
  QString conditions = QStringLiteral(" where (1=1) ");
  // Bracketed so that an `or` in the filter cannot reach past the rights added after it.
  if (!filter.isEmpty()) conditions += QStringLiteral(" and (") + filter + QStringLiteral(") ");
  return conditions;
}

}  // namespace

// Shares its join and filter with copyBatch, so the two differ only by the rights.
QString linesCountSql(const SourceProfile& profile, const QString& filter, bool release) {
  QString sql = QStringLiteral("select count(*) from ") + profile.lineView + QLatin1Char(' ');
  if (release) sql += releasedLinesJoin(profile);
  return sql + filterConditions(filter);
}

QString copyBatch(const SourceProfile& profile, const QString& headTable, const QString& lineTable,
                  const QString& filter, const QString& rights, bool release) {
  // `rights` must not be empty, since `and ()` is not valid SQL; kNoRights serves for an unlimited
  // clerk.
  const QString conditions = filterConditions(filter) + QStringLiteral(" and (") + rights + QStringLiteral(") ");
  const QString releasedDemand = earmarklot::orderfilter::releasedDemand();
  const QString releasedByCode = earmarklot::orderfilter::releasedByCode(profile);

  // The heads of the lines copied: read from the copy, since the order
  // lines' view (item, part and what each line keeps, looked up per line)
  // costs as much to read again as to copy.
  QString heads =
      QStringLiteral("select identity(int,1,1) as keyid ,convert(nvarchar(2), '') As selcol,") + profile.headColumns;
  // With `in`, a head is taken once however many of its lines were copied.
  heads += QStringLiteral(" into ") + headTable + QStringLiteral(" from ") + profile.headView +
           QStringLiteral(" where id  in (select id from ") + lineTable + QStringLiteral(") ");

  // The converts give the three null columns their types; `select into` would make a bare null an
  // int.
  QString lines = QStringLiteral(
                      "select  identity(int,1,1) as keyid , *,convert(nvarchar(30),null) as mocode,convert(int,null) "
                      "as modid,convert(int,null) as moseq  into ") +
                  lineTable + QStringLiteral(" from ") + profile.lineView + QLatin1Char(' ');
  if (release) lines += releasedLinesJoin(profile);
  // The lines are numbered in the order of their ids, not in whatever order
  // a server's plan hands them over: the run takes them by that number.
  lines += conditions + QStringLiteral(" order by autoid ");
  // The lines go first because the heads' statement reads the table they make.
  return lines + QStringLiteral("\r\n") + heads;
}

QString copyBatch(const QString& headTable, const QString& lineTable, const QString& filter, const QString& rights,
                  bool release) {
  return copyBatch(salesSourceProfile(), headTable, lineTable, filter, rights, release);
}

}  // namespace earmarklot::orderfilter
