// The kitting view's open-lines detail procedures on the demo account: the
// audited, open purchase order lines and the unissued material of released
// production orders, due by the view date, of the part table's parts only,
// in the listed factories (lines without a factory always), called with all
// eight arguments or (production) with the short four; every row written by
// the test under item codes and part ids of its own, one with a quote.

#include "host/db/kitting/kitting_procedures.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"
#include "support/demo_account.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int kDetailPartBase = 970000;

class KittingDetailTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host::kitting::registerKittingProcedures(); }

  void SetUp() override {
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    conn_.Open(text);
    static int run = 0;
    prefix_ = QStringLiteral("KD%1").arg(++run);
    // The items: A and B in the part table, C not, and one with a quote.
    int part = kDetailPartBase + run * 10;
    for (const char* name : {"A", "B", "C", "Q'X"}) {
      const QString code = item(QString::fromLatin1(name));
      db::executeText(conn_, QStringLiteral("insert into Inventory (cInvCode, cInvName) values (?, ?)"),
                      db::positional({code, code + QStringLiteral(" name")}));
      db::executeText(conn_, QStringLiteral("insert into bas_part (PartId, InvCode) values (?, ?)"),
                      db::positional({++part, code}));
      parts_[code] = part;
    }
  }
  void TearDown() override { conn_.Close(); }

  QString item(const QString& name) const { return prefix_ + name; }
  int partOf(const QString& name) const { return parts_.at(item(name)); }

  // One purchase order of one line; `verified` audits its head.
  void purchaseLine(const QString& code, const QString& invName, const QDate& orderDate, const QDate& arrive,
                    double qty, double arrived, double received, bool verified = true, const QString& closer = {},
                    const QVariant& factory = QVariant(), const QString& busType = QStringLiteral("普通采购")) {
    static int id = 980000;
    ++id;
    db::executeText(
        conn_,
        QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType, cVerifier) values (?, ?, ?, ?, ?)"),
        db::positional({id, item(code), orderDate, busType, verified ? QVariant(QStringLiteral("demo")) : QVariant()}));
    db::executeText(
        conn_,
        QStringLiteral("insert into Po_Podetails (ID, POID, cInvCode, iQuantity, iArrQTY, iReceivedQTY, "
                       "dArriveDate, cbCloser, cfactorycode) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        db::positional({id, id, item(invName), qty, arrived, received, arrive.isValid() ? QVariant(arrive) : QVariant(),
                        closer.isEmpty() ? QVariant() : closer, factory}));
  }

  // One production order of one line with one material line of `invName`.
  void productionLine(const QString& code, const QString& invName, const QDate& needed, double qty, double issued,
                      int status = 3, const QVariant& factory = QVariant(), bool byproduct = false) {
    db::executeText(conn_, QStringLiteral("insert into mom_order (MoCode) values (?)"), db::positional({item(code)}));
    db::executeText(conn_,
                    QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, Status, factorycode) "
                                   "values ((select max(MoId) from mom_order), 1, ?, 1, ?, ?)"),
                    db::positional({item(QStringLiteral("C")), status, factory}));
    db::executeText(
        conn_,
        QStringLiteral("insert into mom_moallocate (MoDId, ComponentId, InvCode, DemDate, Qty, IssQty, "
                       "ByproductFlag) values ((select max(MoDId) from mom_orderdetail), ?, ?, ?, ?, ?, ?)"),
        db::positional({partOf(invName), item(invName), needed, qty, issued, byproduct ? 1 : 0}));
  }

  // Runs a procedure as the view does: quoted text arguments, the part
  // table made first with the given parts.
  void run(const char* procedure, const QStringList& args, const QList<int>& parts) {
    db::executeText(conn_,
                    QStringLiteral("if object_id('tempdb..%1') is not null drop table tempdb..%1").arg(partTable()));
    db::executeText(conn_,
                    QStringLiteral("create table tempdb..%1 (tmppartid nvarchar(20) not null)").arg(partTable()));
    for (int p : parts)
      db::executeText(conn_, QStringLiteral("insert into tempdb..%1 (tmppartid) values (?)").arg(partTable()),
                      db::positional({QString::number(p)}));
    QStringList quoted;
    for (const QString& a : args) quoted << values::sqlLiteral(a);
    db::executeText(conn_, QStringLiteral("exec %1 %2").arg(QLatin1String(procedure), quoted.join(QLatin1Char(','))));
  }
  QString mainTable() const { return prefix_ + QStringLiteral("_ZT_main"); }
  QString partTable() const { return prefix_ + QStringLiteral("_ZT_parts"); }
  static QString bracketed(const QString& name) { return QStringLiteral("TEMPDB..[") + name + QLatin1Char(']'); }
  // The filter as the view hands it over: date and part term, quotes doubled.
  QString filter(const QString& date) const {
    return QStringLiteral(" dpodate=''%1''  and  partid=''%2'',''%3''")
        .arg(date)
        .arg(partOf(QStringLiteral("A")))
        .arg(partOf(QStringLiteral("B")));
  }

  // The main table's rows as "order|item|open quantity", sorted.
  QStringList mainRows(const QString& codeColumn, const QString& itemColumn) {
    db::Recordset rs = db::openText(
        conn_,
        QStringLiteral("select %1, %2, iOpenQty, partid from tempdb..%3").arg(codeColumn, itemColumn, mainTable()));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString code = rs.Fields(0).Value().toString();
      out << code.mid(prefix_.size()) + QLatin1Char('|') + rs.Fields(1).Value().toString().mid(prefix_.size()) +
                 QLatin1Char('|') + QString::number(rs.Fields(2).Value().toDouble()) + QLatin1Char('|') +
                 (rs.Fields(3).Value().toInt() == parts_.at(rs.Fields(1).Value().toString()) ? QStringLiteral("part")
                                                                                             : QStringLiteral("other"));
    }
    out.sort();
    return out;
  }

  db::Connection conn_;
  QString prefix_;
  std::map<QString, int> parts_;
};

const QDate kViewDate(2026, 6, 1);

TEST_F(KittingDetailTest, OpenPurchaseLinesDueByTheDateOfTheListedPartsAndFactories) {
  const QDate before = kViewDate.addDays(-12), after = kViewDate.addDays(1);
  purchaseLine(QStringLiteral("P01"), QStringLiteral("A"), before, kViewDate, 10, 2, 3);  // due on the day
  purchaseLine(QStringLiteral("P02"), QStringLiteral("A"), before, QDate(), 4, 0, 0);     // by its order date
  purchaseLine(QStringLiteral("P03"), QStringLiteral("A"), before, after, 7, 0, 0);       // due after
  purchaseLine(QStringLiteral("P04"), QStringLiteral("A"), after, QDate(), 7, 0, 0);      // ordered after
  purchaseLine(QStringLiteral("P05"), QStringLiteral("A"), before, before, 6, 0, 0, true,
               QStringLiteral("demo"));                                                      // closed
  purchaseLine(QStringLiteral("P06"), QStringLiteral("A"), before, before, 10, 4, 6);        // all in
  purchaseLine(QStringLiteral("P07"), QStringLiteral("A"), before, before, 5, 0, 0, false);  // not audited
  purchaseLine(QStringLiteral("P08"), QStringLiteral("C"), before, before, 5, 0, 0);         // not a listed part
  purchaseLine(QStringLiteral("P09"), QStringLiteral("B"), before, before, 3, 0, 0, true, {}, QStringLiteral("F2"));
  purchaseLine(QStringLiteral("P10"), QStringLiteral("B"), before, before, 2, 1, 0, true, {}, QStringLiteral("F'1"));
  purchaseLine(QStringLiteral("P11"), QStringLiteral("B"), before, before, 9, 0, 0);  // no factory
  purchaseLine(QStringLiteral("P12"), QStringLiteral("Q'X"), before, before, 1.5, 0, 0);
  // Shipped straight to the customer: never in stock, so never in transit.
  purchaseLine(QStringLiteral("P13"), QStringLiteral("A"), before, before, 8, 0, 0, true, {}, QVariant(),
               QStringLiteral("直运采购"));

  const QList<int> parts{partOf(QStringLiteral("A")), partOf(QStringLiteral("B")), partOf(QStringLiteral("Q'X"))};
  struct Case {
    const char* what;
    QString factories;  // as the view hands them: quotes doubled
    QStringList expected;
  };
  const QStringList everyFactory{QStringLiteral("P01|A|5|part"), QStringLiteral("P02|A|4|part"),
                                 QStringLiteral("P09|B|3|part"), QStringLiteral("P10|B|1|part"),
                                 QStringLiteral("P11|B|9|part"), QStringLiteral("P12|Q'X|1.5|part")};
  const Case cases[] = {
      {"every factory", QString(), everyFactory},
      {"factory F'1 and lines without one",
       QStringLiteral("N''F''''1''"),
       {QStringLiteral("P01|A|5|part"), QStringLiteral("P02|A|4|part"), QStringLiteral("P10|B|1|part"),
        QStringLiteral("P11|B|9|part"), QStringLiteral("P12|Q'X|1.5|part")}},
      {"factories F2 and F3",
       QStringLiteral("N''F2'',N''F3''"),
       {QStringLiteral("P01|A|5|part"), QStringLiteral("P02|A|4|part"), QStringLiteral("P09|B|3|part"),
        QStringLiteral("P11|B|9|part"), QStringLiteral("P12|Q'X|1.5|part")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(host::kitting::kPurchaseDetailProcedure,
        {filter(kViewDate.toString(Qt::ISODate)), c.factories, bracketed(mainTable()), QStringLiteral("T_comp"),
         QString(), QString(), QString(), bracketed(partTable())},
        parts);
    EXPECT_EQ(mainRows(QStringLiteral("cPOID"), QStringLiteral("cInvCode")), c.expected);
  }
  // From a row of the outlook, only the lines it counts under that row's
  // demand: none of these parts is reserved by lot for special orders, so
  // their lines stand under no order, and a sales-order row lists none.
  const QString components = prefix_ + QStringLiteral("_comp");
  db::executeText(conn_,
                  QStringLiteral("create table %1 (socode nvarchar(40), soseq int, sotype int)").arg(components));
  db::executeText(conn_, QStringLiteral("insert into %1 values (N'SO''1', 3, 1)").arg(components));
  run(host::kitting::kPurchaseDetailProcedure,
      {filter(kViewDate.toString(Qt::ISODate)), QString(), bracketed(mainTable()), components, QStringLiteral("SO'1"),
       QStringLiteral("3"), QStringLiteral("YDGL"), bracketed(partTable())},
      parts);
  EXPECT_EQ(mainRows(QStringLiteral("cPOID"), QStringLiteral("cInvCode")), QStringList{});
  // The row arguments left empty, as the Detail button leaves them; a day
  // earlier the line due on the view date is not due yet.
  run(host::kitting::kPurchaseDetailProcedure,
      {filter(kViewDate.addDays(-1).toString(Qt::ISODate)), QString(), bracketed(mainTable()), QString(), QString(),
       QString(), QString(), bracketed(partTable())},
      parts);
  QStringList earlier = everyFactory;
  earlier.removeAll(QStringLiteral("P01|A|5|part"));
  EXPECT_EQ(mainRows(QStringLiteral("cPOID"), QStringLiteral("cInvCode")), earlier);
}

TEST_F(KittingDetailTest, UnissuedMaterialOfReleasedOrdersInBothCallForms) {
  const QDate before = kViewDate.addDays(-3), after = kViewDate.addDays(1);
  productionLine(QStringLiteral("M01"), QStringLiteral("A"), kViewDate, 8, 3);  // needed on the day
  productionLine(QStringLiteral("M02"), QStringLiteral("A"), after, 8, 0);      // needed after
  productionLine(QStringLiteral("M03"), QStringLiteral("A"), before, 8, 8);     // all issued
  productionLine(QStringLiteral("M04"), QStringLiteral("A"), before, 8, 0, 1);  // not released
  productionLine(QStringLiteral("M05"), QStringLiteral("C"), before, 8, 0);     // not a listed part
  productionLine(QStringLiteral("M06"), QStringLiteral("B"), before, 6, 1, 3, QStringLiteral("F2"));
  productionLine(QStringLiteral("M07"), QStringLiteral("B"), before, 2, 0, 3);  // no factory
  productionLine(QStringLiteral("M08"), QStringLiteral("Q'X"), before, 2.5, 0);
  // A by-product line comes out of the order: nothing is issued to it.
  productionLine(QStringLiteral("M09"), QStringLiteral("A"), before, 4, 0, 3, QVariant(), true);

  const QList<int> parts{partOf(QStringLiteral("A")), partOf(QStringLiteral("B")), partOf(QStringLiteral("Q'X"))};
  const QString date = kViewDate.toString(Qt::ISODate);
  const QStringList all{QStringLiteral("M01|A|5|part"), QStringLiteral("M06|B|5|part"), QStringLiteral("M07|B|2|part"),
                        QStringLiteral("M08|Q'X|2.5|part")};
  const QStringList inF1{QStringLiteral("M01|A|5|part"), QStringLiteral("M07|B|2|part"),
                         QStringLiteral("M08|Q'X|2.5|part")};
  struct Case {
    const char* what;
    QStringList args;
    QStringList expected;
  };
  const Case cases[] = {
      {"eight arguments",
       {filter(date), QString(), bracketed(mainTable()), QStringLiteral("T_comp"), QString(), QString(), QString(),
        bracketed(partTable())},
       all},
      {"eight arguments, factory F1",
       {filter(date), QStringLiteral("N''F1''"), bracketed(mainTable()), QString(), QString(), QString(), QString(),
        bracketed(partTable())},
       inF1},
      {"four arguments", {filter(date), QString(), bracketed(mainTable()), bracketed(partTable())}, all},
      {"four arguments, factory F1",
       {filter(date), QStringLiteral("N''F1''"), bracketed(mainTable()), bracketed(partTable())},
       inF1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(host::kitting::kProductionDetailProcedure, c.args, parts);
    EXPECT_EQ(mainRows(QStringLiteral("MoCode"), QStringLiteral("InvCode")), c.expected);
  }
}

TEST_F(KittingDetailTest, ACallWithoutItsTablesOrDateIsRefusedAndLeavesTheLastResult) {
  purchaseLine(QStringLiteral("P01"), QStringLiteral("A"), kViewDate, QDate(), 4, 0, 0);
  const QList<int> parts{partOf(QStringLiteral("A"))};
  const QString date = kViewDate.toString(Qt::ISODate);
  run(host::kitting::kPurchaseDetailProcedure,
      {filter(date), QString(), bracketed(mainTable()), QString(), QString(), QString(), QString(),
       bracketed(partTable())},
      parts);
  const QStringList kept{QStringLiteral("P01|A|4|part")};
  ASSERT_EQ(mainRows(QStringLiteral("cPOID"), QStringLiteral("cInvCode")), kept);
  struct Case {
    const char* what;
    const char* procedure;
    QStringList args;
  };
  const Case cases[] = {
      {"purchase without its part table",
       host::kitting::kPurchaseDetailProcedure,
       {filter(date), QString(), bracketed(mainTable())}},
      {"purchase without a date",
       host::kitting::kPurchaseDetailProcedure,
       {QStringLiteral(" partid=''1''"), QString(), bracketed(mainTable()), QString(), QString(), QString(), QString(),
        bracketed(partTable())}},
      {"production with a part table that is no name",
       host::kitting::kProductionDetailProcedure,
       {filter(date), QString(), bracketed(mainTable()), QStringLiteral("TEMPDB..[x]; drop table Inventory --]")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(run(c.procedure, c.args, parts), db::Error);
    EXPECT_EQ(mainRows(QStringLiteral("cPOID"), QStringLiteral("cInvCode")), kept);
  }
}

}  // namespace
