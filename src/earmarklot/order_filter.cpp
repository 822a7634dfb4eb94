/*
 * Turns a login's data rights into a SQL condition and builds the batches that copy matching order
 * heads and lines into work tables. Nothing is run here: the functions return text, and the caller
 * executes it. The rights flow from readRights through rightsCondition into the rights argument of
 * copyBatch. For a release, the batch of releasedIdBatch has to run first on the same connection,
 * because copyBatch then joins the temporary table #releasedid that it creates.
 */
#include "earmarklot/order_filter.h"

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
  // The sub-system decides which login call answers; the kind and the read right are passed alike
  // to both.
  return inStockSubSystem(login) ? login.GetAuthString(kind, QString(), kRead)
                                 : login.GetAuthStringEX(kind, QString(), kRead);
}

// A list of record ids, rebuilt from the numbers it holds.
QString idList(const QString& list) {
  QStringList ids;
  for (const QString& item : list.split(QLatin1Char(','))) {
    const QString id = item.trimmed();
    // NULL passes through as a keyword in any letter case. In an IN list it matches no row, so a
    // list of NULL alone shows nothing, which differs from an empty right.
    if (id.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
      ids << QStringLiteral("NULL");
      continue;
    }
    const std::optional<qlonglong> n = values::wholeId(id);
    // The exception leaves rightsCondition as well, so a malformed list yields no condition at all
    // rather than a wider one. A list such as "3, 12" comes out as "3,12".
    if (!n) throw std::invalid_argument("A data-rights list of record ids holds something other than an id.");
    ids << QString::number(*n);
  }
  return ids.join(QLatin1Char(','));
}

// A list of codes, rebuilt from the texts it holds.
QString codeList(const QString& list) { return values::sqlLiteralList(values::parseSqlLiteralList(list)); }

}  // namespace

OrderRights readRights(const hostapi::QsLogin& login) {
  OrderRights rights;
  rights.inventory = askRights(login, QStringLiteral("inventory"));
  // Under ST the sale type stays empty, and rightsCondition then adds no restriction for it.
  if (!inStockSubSystem(login)) rights.saleType = askRights(login, QStringLiteral("Saletype"));
  rights.customer = askRights(login, QStringLiteral("Customer"));
  rights.department = askRights(login, QStringLiteral("Department"));
  return rights;
}

QString rightsCondition(const OrderRights& rights) {
  // Starting from a true term lets each restriction be appended with "and", and keeps the result
  // valid inside copyBatch's parentheses when no right is set.
  QString r = QStringLiteral("1=1 ");
  const auto add = [&r](const QString& condition) { r += QStringLiteral(" and ") + condition; };
  // An empty right means unrestricted. Unlike the three restrictions below, this one has no
  // exception for rows without a value.
  if (!rights.inventory.isEmpty()) add(QStringLiteral(" ( iID IN (") + idList(rights.inventory) + QStringLiteral(") ) "));
  if (!rights.saleType.isEmpty())
    add(QStringLiteral(" (cstcode in (") + codeList(rights.saleType) + QStringLiteral(") or isnull(cstcode,'') ='') "));
  // The ids are tested on cusiid, but the exception looks at ccuscode: a row without a customer
  // code stays visible whatever the list holds.
  if (!rights.customer.isEmpty())
    add(QStringLiteral(" ( cusiid IN (") + idList(rights.customer) + QStringLiteral(")  or isnull(ccuscode,'')='') "));
  if (!rights.department.isEmpty())
    add(QStringLiteral(" ( cdepcode IN (") + codeList(rights.department) +
        QStringLiteral(") or isnull(cdepcode,'') =''  ) "));
  return r;
}

QString releasedIdBatch(int quantityPlaces, int numberPlaces) {
  const QString q = QString::number(quantityPlaces);
  const QString n = QString::number(numberPlaces);
  // Amounts are rounded before the test against zero: with two places, 0.004 becomes 0.00 and does
  // not count. Items of igrouptype 2 also qualify by inum alone. The select into creates
  // #releasedid, so it must not exist yet; the insert then adds type 1 demands from
  // st_pelockedsum, which may repeat pairs already there.
  return QStringLiteral(
             "select cur.isotype as releasetype,cur.isodid as releasedid into #releasedid from currentstock cur "
             "inner join inventory i on cur.cinvcode = i.cinvcode where (isnull(cur.isotype,0) = 1 or "
             "isnull(cur.isotype,0) = 4 or isnull(cur.isotype,0) = 5) and (convert(decimal(38,") +
         q + QStringLiteral("),cur.iquantity)> 0 or (i.igrouptype=2 and  convert(decimal(38,") + n +
         QStringLiteral("),cur.inum)> 0))  group by cur.isotype,cur.isodid  ") +
         QStringLiteral(
             " insert into #releasedid (releasetype,releasedid) select cur.isotype,cur.isodid from st_pelockedsum cur "
             "inner join inventory i on cur.cinvcode = i.cinvcode where cur.isotype =1 and (convert(decimal(38,") +
         q + QStringLiteral("),iquantity)>0 or (i.igrouptype=2 and  convert(decimal(38,") + n +
         QStringLiteral("),cur.inum)> 0))  group by cur.isotype,cur.isodid ");
}

QString copyBatch(const QString& headTable, const QString& lineTable, const QString& filter, const QString& rights,
                  bool release) {
  QString conditions = QStringLiteral(" where (1=1) ");
  // The parentheses keep an "or" inside the filter from bypassing the rights that follow.
  if (!filter.isEmpty()) conditions += QStringLiteral(" and (") + filter + QStringLiteral(") ");
  conditions += QStringLiteral(" and (") + rights + QStringLiteral(") ");

  // A demand holds reservations under its own type and id, a sales order
  // (type 5) under its order code, a demand class (type 4) under its code.
  const QString releasedDemand = QStringLiteral(
      "inner join #releasedid  on (idemandtype = releasetype and cdemandid = releasedid) ");
  // Opens with "or" because it continues the on clause of releasedDemand and must follow it
  // directly.
  const QString releasedByCode =
      QStringLiteral(" or (releasetype =5 and releasedid =cSOCode) or (releasetype=4 and releasedid =cdemandtypecode)");

  QString heads = QStringLiteral(
      "select identity(int,1,1) as keyid ,convert(nvarchar(2), '') As selcol,ddate,csocode,id,ccuscode,ccusabbname,"
      "ccusname,"
      "ccusdefine1,ccusdefine2,ccusdefine3,ccusdefine4,ccusdefine5,ccusdefine6,ccusdefine7,ccusdefine8,ccusdefine9,"
      "ccusdefine10,ccusdefine11,ccusdefine12,ccusdefine13,ccusdefine14,ccusdefine15,ccusdefine16,cdepcode,cdepname,"
      "cpersoncode,cpersonname,cstcode,cstname,cbustype,cmaker,cverifier,clocker,cmemo,ccloser,cDefine1,cDefine2,"
      "cDefine3,cDefine4,"
      "cDefine5,cDefine6,cDefine7,cDefine8,cDefine9,cDefine10,cDefine11,cDefine12,cDefine13,cDefine14,cDefine15,"
      "cDefine16,kots ");
  heads += QStringLiteral(" into ") + headTable +
           QStringLiteral(" from SaleOrderQ where id  in (select id from SA_SaleOrderPreKeep_Batch ");
  if (release) heads += QLatin1Char(' ') + releasedDemand + releasedByCode;
  // The conditions sit inside the subselect, so they test the line rows: a head is copied once as
  // soon as one of its lines matches.
  heads += conditions + QStringLiteral(") ") + QStringLiteral("\r\n");

  QString lines = QStringLiteral(
                      "select  identity(int,1,1) as keyid , *,convert(nvarchar(30),null) as mocode,convert(int,null) "
                      "as modid,convert(int,null) as moseq  into ") +
                  lineTable + QStringLiteral(" from SA_SaleOrderPreKeep_Batch ");
  // Joining through distinct autoid values keeps a line single when several #releasedid rows match
  // it. The subselect exposes only autoid1, so column names in the conditions stay unambiguous.
  if (release)
    lines += QStringLiteral(" inner join  (select distinct autoid  as autoid1 from SA_SaleOrderPreKeep_Batch ") +
             QStringLiteral("                   ") + releasedDemand + QStringLiteral("                            ") +
             releasedByCode + QStringLiteral("               ) k  on   k.autoid1 = autoid  ");
  lines += conditions;
  return heads + lines;
}

}  // namespace earmarklot::orderfilter
