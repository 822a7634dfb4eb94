// The export-order reservation's objects: an account of the step before
// takes them when opened, and its export orders get a row version; the
// views carry what the reservation copies and none of the columns its copy
// adds; a line's demand key, kept quantity and closing follow its order;
// the order filter's items; the change check over the heads' row version;
// the release copy takes each line once; a customer BOM with zero divisors.
// On both engines.

#include "host/db/account/account_upgrade.h"
#include "host/db/account/sql_util.h"
#include "host/services/account/account.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include "schema_step_fixture.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

using host::sql::exec;
using host::sql::rows;
using host::sql::scalar;

QString u(const char* text) { return QString::fromUtf8(text); }

// An order and a line written before the step: the step must keep them and
// give the order a row version.
void orderOfTheStepBefore(db::Connection& c) {
  exec(c, QStringLiteral("insert into ex_order (cCode, cCusCode) values (N'EX0', N'C1')"));
  exec(c, QStringLiteral("insert into ex_orderdetail (id, iRowNo, cInvCode, iQuantity) "
                         "select id, 1, N'LPX', 3 from ex_order where cCode = N'EX0'"));
}

class ExportReservationSchemaTest : public testsupport::SchemaStepTest {
 protected:
  void SetUp() override {
    makeAndUpgrade(9, QStringLiteral("export.wsa"), QStringLiteral("export reservation schema"), orderOfTheStepBefore);
  }

  // The reference rows, items, parts, orders and lines the view cases use.
  // Orders: EX1 verified with customer, department, person and sale type;
  // EX2 closed at the head; EX3 a drop shipment (its type with a trailing
  // blank); EX4 locked, without customer or department.
  void writeOrders() {
    exec(
        c_,
        QStringLiteral(
            "insert into Customer (cCusCode, cCusName, cCusAbbName, iId) values (N'C1', N'customer one', N'c1', 101)"));
    exec(c_, QStringLiteral("insert into Department (cDepCode, cDepName) values (N'D1', N'dep')"));
    exec(c_, QStringLiteral("insert into Person (cPersonCode, cPersonName) values (N'P1', N'person')"));
    exec(c_, QStringLiteral("insert into SaleType (cSTCode, cSTName) values (N'01', N'st')"));
    const struct {
      const char* code;
      int iId;
      const char* policy;  // null: none
    } items[] = {{"LPX", 1, "LP"}, {"PEX", 2, "PE"}, {"NOX", 3, nullptr}, {"BLX", 4, "  "}};
    for (const auto& i : items)
      exec(c_, QStringLiteral("insert into Inventory (cInvCode, cInvName, iId, cSRPolicy) values (@c, @c, @id, @p)"),
           {{QStringLiteral("@c"), u(i.code)},
            {QStringLiteral("@id"), i.iId},
            {QStringLiteral("@p"), i.policy ? QVariant(u(i.policy)) : QVariant()}});
    exec(c_, QStringLiteral("insert into bas_part (PartId, InvCode) values (11, N'LPX')"));
    exec(c_, QStringLiteral("insert into bas_part (PartId, InvCode, Free1) values (12, N'LPX', N'red')"));
    exec(c_, QStringLiteral("insert into bas_part (PartId, InvCode) values (21, N'PEX')"));

    exec(c_, QStringLiteral("insert into ex_order (cCode, dDate, cBusType, cSTCode, cCusCode, cDepCode, cPersonCode, "
                            "cMaker, cVerifier, cMemo) values (N'EX1', '2024-05-01', N'普通销售', N'01', N'C1', N'D1', "
                            "N'P1', N'm', N'v', N'memo one')"));
    exec(c_, QStringLiteral("insert into ex_order (cCode, cBusType, cCusCode, cVerifier, cCloser) "
                            "values (N'EX2', N'', N'C1', N'v', N'h')"));
    exec(c_, QStringLiteral("insert into ex_order (cCode, cBusType, cVerifier) values (N'EX3', N'直运销售 ', N'v')"));
    exec(c_, QStringLiteral("insert into ex_order (cCode, cLocker) values (N'EX4', N'l')"));

    const struct {
      const char* order;
      int row;
      const char* item;
      const char* free1;
      double qty;
      QVariant dispatched;
      QVariant type;
      const char* demandClass;
      const char* closer;
      int customerBom;
    } lines[] = {
        {"EX1", 1, "LPX", nullptr, 10, 2, QVariant(), nullptr, nullptr, 0},
        {"EX1", 2, "LPX", nullptr, 8, 0, 6, nullptr, nullptr, 0},
        {"EX1", 3, "LPX", "red", 5, 0, 4, "DC1", nullptr, 0},
        {"EX1", 4, "PEX", nullptr, 10, 3, 3, nullptr, nullptr, 0},
        {"EX1", 5, "NOX", nullptr, 1, 0, 3, nullptr, nullptr, 0},
        {"EX1", 6, "BLX", nullptr, 1, 0, 3, nullptr, nullptr, 0},
        {"EX1", 7, "LPX", nullptr, 4, 0, 3, nullptr, "c", 0},
        {"EX1", 8, "LPX", nullptr, 6, 0, 3, "DC9", nullptr, 0},
        {"EX2", 1, "LPX", nullptr, 3, 0, 3, nullptr, nullptr, 7},
        {"EX3", 1, "LPX", nullptr, 1, 0, 3, nullptr, nullptr, 0},
        {"EX4", 1, "PEX", nullptr, 2, QVariant(), 3, nullptr, nullptr, 0},
    };
    for (const auto& l : lines)
      exec(c_,
           QStringLiteral(
               "insert into ex_orderdetail (id, iRowNo, cInvCode, cFree1, iQuantity, iFHQuantity, idemandtype, "
               "cdemandcode, cdemandmemo, clinecloser, iCusBomID) select id, @row, @item, @free1, @qty, "
               "@fh, @type, @class, @memo, @closer, @bom from ex_order where cCode = @order"),
           {{QStringLiteral("@row"), l.row},
            {QStringLiteral("@item"), u(l.item)},
            {QStringLiteral("@free1"), l.free1 ? QVariant(u(l.free1)) : QVariant()},
            {QStringLiteral("@qty"), l.qty},
            {QStringLiteral("@fh"), l.dispatched},
            {QStringLiteral("@type"), l.type},
            {QStringLiteral("@class"), l.demandClass ? QVariant(u(l.demandClass)) : QVariant()},
            {QStringLiteral("@memo"), l.demandClass ? QVariant(QStringLiteral("project")) : QVariant()},
            {QStringLiteral("@closer"), l.closer ? QVariant(u(l.closer)) : QVariant()},
            {QStringLiteral("@bom"), l.customerBom},
            {QStringLiteral("@order"), u(l.order)}});
  }

  QString lineId(const char* order, int row) {
    return scalar(c_,
                  QStringLiteral("select d.autoid from ex_orderdetail d inner join ex_order m on m.id = d.id "
                                 "where m.cCode = @order and d.iRowNo = @row"),
                  {{QStringLiteral("@order"), u(order)}, {QStringLiteral("@row"), row}})
        .toString();
  }
};

TEST_F(ExportReservationSchemaTest, TheStepIsRecordedAndKeepsTheOrdersBeforeItGivingThemARowVersion) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 10")).toString(),
            QStringLiteral("0010_export_reservation.sql"));
  const auto old = rows(c_, QStringLiteral("select ccode, ccuscode, kots from v_ex_order"));
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0][0].toString(), QStringLiteral("EX0"));
  EXPECT_EQ(old[0][1].toString(), QStringLiteral("C1"));
  EXPECT_FALSE(old[0][2].isNull());
  // its line: nothing dispatched, reserved for itself
  const auto line = rows(c_, QStringLiteral("select iFHQuantity, idemandtype, iCusBomID from ex_orderdetail"));
  ASSERT_EQ(line.size(), 1u);
  EXPECT_DOUBLE_EQ(line[0][0].toDouble(), 0);
  EXPECT_TRUE(line[0][1].isNull());
  EXPECT_TRUE(line[0][2].isNull());
}

TEST_F(ExportReservationSchemaTest, TheOrderFilterHasTheSalesFiltersItemsOverTheLineView) {
  const auto items = rows(c_, QStringLiteral("select i.cKey, i.cValues from FilterItems i inner join FilterDefs d on "
                                             "d.cFilterID = i.cFilterID where d.cFilterName = N'出口订单预留过滤条件' "
                                             "and d.cSubSysID = N'ST' order by i.iOrder"));
  const auto sales =
      rows(c_, QStringLiteral("select i.cKey from FilterItems i inner join FilterDefs d on d.cFilterID = "
                              "i.cFilterID where d.cFilterName = N'订单预留过滤条件' order by i.iOrder"));
  ASSERT_EQ(items.size(), sales.size());
  QStringList keys;
  for (std::size_t i = 0; i < items.size(); ++i) {
    keys << items[i][0].toString().toLower();
    EXPECT_EQ(keys.back(), sales[i][0].toString().toLower());
  }
  // The five items the reservation reads itself come first; the demand
  // types offered are the export orders'.
  EXPECT_EQ(keys.mid(0, 5), (QStringList{"ball", "cvouchstate", "isotype", "creservestate", "csrpolicy"}));
  EXPECT_EQ(items[2][1].toString(), QStringLiteral("3,4,6"));
  const QStringList lineColumns = columnsOf(QStringLiteral("EX_SaleOrderPreKeep_Batch"));
  for (const QString& key : keys.mid(5)) EXPECT_TRUE(lineColumns.contains(key)) << key.toStdString();
  // and the columns the items the reservation reads itself test
  for (const char* column : {"iquantity", "ifhquantity", "cverifier", "clocker", "cscloser", "csrpolicy", "idemandtype",
                             "cdemandcode", "csocode"})
    EXPECT_TRUE(lineColumns.contains(QString::fromLatin1(column))) << column;
}

TEST_F(ExportReservationSchemaTest, EveryObjectAnswersWithTheColumnsItsReadersNameAndTheCopiesGoThrough) {
  struct Case {
    const char* object;
    QStringList has;
    QStringList lacks;
  };
  const Case cases[] = {
      {"ex_order", {"id", "ccode", "cbustype", "cverifier", "clocker", "ccloser", "cmemo", "cdefine16", "kots"}, {}},
      {"ex_orderdetail",
       {"autoid", "ifhquantity", "dpredate", "idemandtype", "cdemandcode", "cdemandmemo", "icusbomid"},
       {}},
      {"v_ex_order",
       {"id",          "ccode",        "ddate",    "ccuscode",  "ccusabbname", "ccusname",
        "ccusdefine1", "ccusdefine16", "cdepcode", "cdepname",  "cpersoncode", "cpersonname",
        "cstcode",     "cstname",      "cbustype", "cmaker",    "cverifier",   "clocker",
        "ccloser",     "cmemos",       "cdefine1", "cdefine16", "kots"},
       {}},
      {"EX_SaleOrderPreKeep_Batch",
       {"id",         "autoid",      "iid",       "cusiid",      "ccuscode",
        "cdepcode",   "idemandtype", "cdemandid", "cdemandcode", "cdemandtypecode",
        "idemandseq", "csocode",     "selcol",    "cinvcode",    "cfree1",
        "cfree10",    "partid",      "iquantity", "ifhquantity", "iprekeepquantity",
        "csrpolicy",  "batomodel",   "dpredate",  "isosid",      "cdemandmemo",
        "irowno",     "icusbomid",   "quantity",  "cverifier",   "clocker",
        "cscloser",   "ddate"},
       {"keyid", "mocode", "modid", "moseq", "autoid1"}},
      {"v_ST_PELockedSum", {"itemid", "csocode", "isoseq", "partid", "viid", "iquantity"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.object);
    const QStringList columns = columnsOf(QString::fromLatin1(k.object));
    for (const QString& c : k.has) EXPECT_TRUE(columns.contains(c)) << c.toStdString();
    for (const QString& c : k.lacks) EXPECT_FALSE(columns.contains(c)) << c.toStdString();
  }
  // The reservation copies the heads by name and the lines whole, with its
  // own columns added.
  exec(c_,
       QStringLiteral(
           "select identity(int,1,1) as keyid ,convert(nvarchar(2), '') As selcol,ddate,ccode as csocode,id,ccuscode,"
           "ccusabbname,ccusname,ccusdefine1,ccusdefine2,ccusdefine3,ccusdefine4,ccusdefine5,ccusdefine6,ccusdefine7,"
           "ccusdefine8,ccusdefine9,ccusdefine10,ccusdefine11,ccusdefine12,ccusdefine13,ccusdefine14,ccusdefine15,"
           "ccusdefine16,cdepcode,cdepname,cpersoncode,cpersonname,cstcode,cstname,cbustype,cmaker,cverifier,clocker,"
           "ccloser,cmemos as cmemo,cDefine1,cDefine2,cDefine3,cDefine4,cDefine5,cDefine6,cDefine7,cDefine8,cDefine9,"
           "cDefine10,cDefine11,cDefine12,cDefine13,cDefine14,cDefine15,cDefine16,kots into #heads from v_ex_order "
           "where id  in (select id from EX_SaleOrderPreKeep_Batch   where (1=1)  and (1=1 ) ) "));
  exec(c_,
       QStringLiteral("select  identity(int,1,1) as keyid , * ,convert(nvarchar(30),null) as mocode,convert(int,null) "
                      "as modid,convert(int,null) as moseq into #lines from EX_SaleOrderPreKeep_Batch  where (1=1)  "
                      "and (1=1 ) "));
  // The order of the step before has a line of an item the account lacks.
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from #heads")).toInt(), 0);
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from #lines")).toInt(), 0);
}

// Each line by hand: the demand key by the line's demand type; what a line
// keeps is its type-3 stock on its own part (LP) or its type-3 locks (PE);
// a line of a closed order is closed; lines of items without a policy and
// of drop shipments are not offered.
TEST_F(ExportReservationSchemaTest, ALinesDemandKeptQuantityAndClosingFollowItsOrder) {
  writeOrders();
  const QString r1 = lineId("EX1", 1);
  const QString r4 = lineId("EX1", 4);
  const QString r8 = lineId("EX1", 8);
  const auto stock = [&](int part, const QString& free1, int type, const QString& demand, double qty) {
    exec(c_,
         QStringLiteral(
             "insert into CurrentStock (ItemId, cWhCode, cInvCode, cFree1, isotype, isodid, csocode, iQuantity) "
             "values (@part, N'01', N'LPX', @free1, @type, @demand, N'EX1', @qty)"),
         {{QStringLiteral("@part"), part},
          {QStringLiteral("@free1"), free1},
          {QStringLiteral("@type"), type},
          {QStringLiteral("@demand"), demand},
          {QStringLiteral("@qty"), qty}});
  };
  stock(11, QString(), 3, r1, 4);                     // kept by line 1 on its part
  stock(12, QStringLiteral("red"), 3, r1, 5);         // on another part of the item
  stock(11, QString(), 1, r1, 7);                     // a sales-order line's of the same id
  stock(11, QString(), 6, QStringLiteral("EX1"), 9);  // the whole order's
  stock(11, QString(), 0, QString(), 20);             // free
  const auto lock = [&](int type, const QString& demand, double qty) {
    exec(c_,
         QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, isotype, isodid, iquantity) "
                        "values (21, N'01', N'PEX', @type, @demand, @qty)"),
         {{QStringLiteral("@type"), type}, {QStringLiteral("@demand"), demand}, {QStringLiteral("@qty"), qty}});
  };
  lock(3, r4, 6);
  lock(1, r4, 2);
  lock(3, lineId("EX4", 1), 1.5);

  struct Row {
    const char* order;
    int row;
    int type;
    QString demandId;
    const char* demandCode;
    const char* demandClass;  // cdemandtypecode
    QVariant seq;             // idemandseq
    int part;
    double quantity;  // still to dispatch
    double kept;
    QVariant customer;  // cusiid
    const char* closer;
    int customerBom;
  };
  const Row expected[] = {
      {"EX1", 1, 3, r1, "EX1", "", 1, 11, 8, 4, 101, "", 0},
      {"EX1", 2, 6, QStringLiteral("EX1"), "EX1", "", QVariant(), 11, 8, 0, 101, "", 0},
      {"EX1", 3, 4, QStringLiteral("DC1"), "DC1", "DC1", QVariant(), 12, 5, 0, 101, "", 0},
      {"EX1", 4, 3, r4, "EX1", "", 4, 21, 7, 6, 101, "", 0},
      {"EX1", 7, 3, lineId("EX1", 7), "EX1", "", 7, 11, 4, 0, 101, "c", 0},
      {"EX1", 8, 3, r8, "EX1", "DC9", 8, 11, 6, 0, 101, "", 0},
      {"EX2", 1, 3, lineId("EX2", 1), "EX2", "", 1, 11, 3, 0, 101, "h", 7},
      {"EX4", 1, 3, lineId("EX4", 1), "EX4", "", 1, 21, 2, 1.5, QVariant(), "", 0},
  };
  const auto got = rows(
      c_, QStringLiteral("select cSOCode, irowno, idemandtype, cdemandid, cdemandcode, isnull(cdemandtypecode, N''), "
                         "idemandseq, partid, quantity, iPreKeepQuantity, cusiid, isnull(cscloser, N''), iCusBomID, "
                         "autoid, iSOsID, selcol from EX_SaleOrderPreKeep_Batch where cSOCode <> N'EX0' "
                         "order by cSOCode, irowno"));
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Row& e = expected[i];
    SCOPED_TRACE(QStringLiteral("%1 line %2").arg(u(e.order)).arg(e.row).toStdString());
    const auto& g = got[i];
    EXPECT_EQ(g[0].toString(), u(e.order));
    EXPECT_EQ(g[1].toInt(), e.row);
    EXPECT_EQ(g[2].toInt(), e.type);
    EXPECT_EQ(g[3].toString(), e.demandId);
    EXPECT_EQ(g[4].toString(), u(e.demandCode));
    EXPECT_EQ(g[5].toString(), u(e.demandClass));
    EXPECT_EQ(g[6].isNull(), e.seq.isNull());
    if (!e.seq.isNull()) {
      EXPECT_EQ(g[6].toInt(), e.seq.toInt());
    }
    EXPECT_EQ(g[7].toInt(), e.part);
    EXPECT_DOUBLE_EQ(g[8].toDouble(), e.quantity);
    EXPECT_DOUBLE_EQ(g[9].toDouble(), e.kept);
    EXPECT_EQ(g[10].isNull(), e.customer.isNull());
    if (!e.customer.isNull()) {
      EXPECT_EQ(g[10].toInt(), e.customer.toInt());
    }
    EXPECT_EQ(g[11].toString(), u(e.closer));
    EXPECT_EQ(g[12].toInt(), e.customerBom);
    EXPECT_EQ(g[14].toInt(), g[13].toInt());
    EXPECT_EQ(g[15].toString(), QString());
  }
  // The rights and filter columns of two lines: the verified order's and the
  // locked one without customer or department.
  const auto first =
      rows(c_,
           QStringLiteral("select iID, ccuscode, cdepcode, cverifier, clocker, ccloser, csrpolicy, ddate "
                          "from EX_SaleOrderPreKeep_Batch where autoid = @line"),
           {{QStringLiteral("@line"), r1}});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][0].toInt(), 1);
  EXPECT_EQ(first[0][1].toString(), QStringLiteral("C1"));
  EXPECT_EQ(first[0][2].toString(), QStringLiteral("D1"));
  EXPECT_EQ(first[0][3].toString(), QStringLiteral("v"));
  EXPECT_TRUE(first[0][4].isNull());
  EXPECT_TRUE(first[0][5].isNull());
  EXPECT_EQ(first[0][6].toString().toLower(), QStringLiteral("lp"));
  EXPECT_EQ(first[0][7].toDate(), QDate(2024, 5, 1));
  const auto locked = rows(c_, QStringLiteral("select iID, ccuscode, cdepcode, cverifier, clocker, ifhquantity "
                                              "from EX_SaleOrderPreKeep_Batch where cSOCode = N'EX4'"));
  ASSERT_EQ(locked.size(), 1u);
  EXPECT_EQ(locked[0][0].toInt(), 2);
  EXPECT_TRUE(locked[0][1].isNull());
  EXPECT_TRUE(locked[0][2].isNull());
  EXPECT_TRUE(locked[0][3].isNull());
  EXPECT_EQ(locked[0][4].toString(), QStringLiteral("l"));
  EXPECT_TRUE(locked[0][5].isNull());

  // The lock totals name the export order and line of a type-3 lock only.
  const auto locks = rows(c_,
                          QStringLiteral("select isotype, isnull(csocode, N''), isoseq from v_ST_PELockedSum "
                                         "where isodid = @line order by isotype"),
                          {{QStringLiteral("@line"), r4}});
  ASSERT_EQ(locks.size(), 2u);
  EXPECT_EQ(locks[0][0].toInt(), 1);
  EXPECT_EQ(locks[0][1].toString(), QString());
  EXPECT_TRUE(locks[0][2].isNull());
  EXPECT_EQ(locks[1][0].toInt(), 3);
  EXPECT_EQ(locks[1][1].toString(), QStringLiteral("EX1"));
  EXPECT_EQ(locks[1][2].toInt(), 4);
}

// The heads with their names; a head copied at loading and changed since is
// what the change check finds: its row version differs from the copy's.
TEST_F(ExportReservationSchemaTest, TheHeadsCarryTheirNamesAndARowVersionThatAChangeMoves) {
  writeOrders();
  const auto one =
      rows(c_, QStringLiteral("select ccusabbname, ccusname, cdepname, cpersonname, cstname, cbustype, cmaker, "
                              "cverifier, cmemos, ddate from v_ex_order where ccode = N'EX1'"));
  ASSERT_EQ(one.size(), 1u);
  const QStringList texts{"c1", "customer one", "dep", "person", "st", u("普通销售"), "m", "v", "memo one"};
  for (int k = 0; k < texts.size(); ++k) EXPECT_EQ(one[0][k].toString(), texts[k]) << k;
  EXPECT_EQ(one[0][9].toDate(), QDate(2024, 5, 1));
  // every order is a head, the drop shipment too
  EXPECT_EQ(scalar(c_, QStringLiteral("select count(*) from v_ex_order where kots is not null")).toInt(), 5);

  exec(c_, QStringLiteral("select id, ccode, kots into #heads from v_ex_order"));
  exec(c_, QStringLiteral("update ex_order set cMemo = N'changed' where cCode = N'EX2'"));
  exec(c_, QStringLiteral("delete from ex_orderdetail where id = (select id from ex_order where cCode = N'EX4')"));
  const auto changed =
      rows(c_, QStringLiteral("select distinct a.ccode from v_ex_order a inner join #heads b on a.id = b.id "
                              "where isnull(b.kots,'')<> '' and isnull(a.kots,'') <> isnull(b.kots,'')"));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0][0].toString(), QStringLiteral("EX2"));
}

// Release mode copies a line when its own demand, its order (type 6) or its
// demand class (type 4) holds stock, once however many of them do.
TEST_F(ExportReservationSchemaTest, TheReleaseCopyTakesEachLineOnce) {
  writeOrders();
  exec(c_, QStringLiteral("create table #releasedid (releasetype smallint, releasedid nvarchar(40))"));
  exec(c_, QStringLiteral("insert into #releasedid (releasetype, releasedid) values (3, @line)"),
       {{QStringLiteral("@line"), lineId("EX1", 1)}});
  exec(c_, QStringLiteral("insert into #releasedid (releasetype, releasedid) values (3, @line)"),
       {{QStringLiteral("@line"), lineId("EX1", 1)}});
  exec(c_, QStringLiteral("insert into #releasedid (releasetype, releasedid) values (4, N'DC1')"));
  exec(c_, QStringLiteral("insert into #releasedid (releasetype, releasedid) values (4, N'DC9')"));
  exec(c_, QStringLiteral("insert into #releasedid (releasetype, releasedid) values (6, N'EX2')"));
  exec(
      c_,
      QStringLiteral(
          "select  identity(int,1,1) as keyid , * ,convert(nvarchar(30),null) as mocode,convert(int,null) as modid,"
          "convert(int,null) as moseq into #lines from EX_SaleOrderPreKeep_Batch  inner join  (select distinct autoid  "
          "as autoid1 from EX_SaleOrderPreKeep_Batch                    inner join #releasedid  on (idemandtype = "
          "releasetype and cdemandid = releasedid)                              or (releasetype =6 and releasedid "
          "=cSOCode) or (releasetype=4 and releasedid =cdemandtypecode)              ) k  on   k.autoid1 = autoid   "
          "where (1=1) "));
  // EX1's line 1 by its own demand (twice held), line 3 by its own demand
  // and its class, line 8 by its class; EX2's line by its order.
  const auto got = rows(c_, QStringLiteral("select cSOCode, irowno from #lines order by keyid"));
  QStringList lines;
  for (const auto& r : got) lines << QStringLiteral("%1/%2").arg(r[0].toString()).arg(r[1].toInt());
  lines.sort();
  EXPECT_EQ(lines, (QStringList{"EX1/1", "EX1/3", "EX1/8", "EX2/1"}));
}

// A customer BOM may hold a line whose base quantity is 0 or whose parent
// scrap is 100%: the component quantity divides by both. Written with the
// divisor guarded, as the spread does, such a line gives no quantity (or
// 0 where a number must stand) instead of failing the whole run; unguarded,
// both engines refuse it.
TEST_F(ExportReservationSchemaTest, ACustomerBomLineWithAZeroDivisorGivesNoQuantityNotAnError) {
  exec(c_, QStringLiteral("insert into bom_cbom (CustBomId, ParentId) values (1, 11)"));
  const struct {
    int sequence;
    double base;
    double parentScrap;
    QVariant quantity;  // of 10 parents, null: none
  } lines[] = {{1, 2, 0, 5}, {2, 0, 0, QVariant()}, {3, 1, 100, QVariant()}, {4, 4, 50, 5}};
  for (const auto& l : lines)
    exec(c_,
         QStringLiteral(
             "insert into bom_cbomcomponent (CustBomId, Sequence, psequence, ComponentId, BaseQtyN, BaseQtyD, "
             "CompScrap, ParentScrap, FVFlag) values (1, @seq, 0, 12, 1, @base, 0, @scrap, 1)"),
         {{QStringLiteral("@seq"), l.sequence},
          {QStringLiteral("@base"), l.base},
          {QStringLiteral("@scrap"), l.parentScrap}});
  const QString guarded = QStringLiteral(
      "round(d.BaseQtyN / nullif(d.BaseQtyD, 0) * (1 + d.CompScrap/100) / (case when d.FVFlag = 1 then "
      "nullif(1 - d.ParentScrap/100, 0) else 1 end) * (case when d.FVFlag = 1 then 10 else 1 end), 2)");
  const auto got = rows(c_, QStringLiteral("select d.Sequence, %1, isnull(%1, 0) from bom_cbomcomponent d "
                                           "where d.CustBomId = 1 order by d.Sequence")
                                .arg(guarded));
  ASSERT_EQ(got.size(), std::size(lines));
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(lines[i].sequence);
    EXPECT_EQ(got[i][1].isNull(), lines[i].quantity.isNull());
    EXPECT_DOUBLE_EQ(got[i][1].toDouble(), lines[i].quantity.toDouble());
    EXPECT_DOUBLE_EQ(got[i][2].toDouble(), lines[i].quantity.toDouble());
  }
  EXPECT_THROW(rows(c_, QStringLiteral("select d.BaseQtyN / d.BaseQtyD from bom_cbomcomponent d where d.Sequence = 2")),
               std::exception);
  EXPECT_THROW(
      rows(c_, QStringLiteral("select 1 / (1 - d.ParentScrap/100) from bom_cbomcomponent d where d.Sequence = 3")),
      std::exception);
}

}  // namespace
