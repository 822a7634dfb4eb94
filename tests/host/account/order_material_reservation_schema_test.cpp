// The material-line reservation's objects: an account of the step before
// takes them when opened and its outsourcing heads get a row version; the
// views of the offered lines by hand (by-products, service codes, locks of
// each demand kind, closed lines and heads), the order conditions the
// reservation writes over them, the heads the workbench lists, the lock
// totals naming a material line's order, the change check over the row
// versions and the order filters' items. On both engines.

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

// An outsourcing order written before the step: the step must keep it and
// give it a row version.
void outsourcingOrderOfTheStepBefore(db::Connection& c) {
  // This runs on the account as it stands before the step, so it can name only columns that exist
  // there. OM0 gets a verifier and no locker, and the first test reads both back. It has no order
  // lines, so it never appears among the offered material lines of the other tests, though it
  // stays in om_mohead and the head queries must cope with it.
  exec(c, QStringLiteral("insert into OM_MOMain (cCode, cVerifier) values (N'OM0', N'v')"));
}

// Fixture for the tests below. SetUp upgrades an account that holds only OM0, and each test then
// writes the orders it needs through c_. Expected values are worked out by hand from the tables in
// the two write methods, so changing a quantity, a status or a lock there means working out the
// expected rows, line lists and sums of several tests again.
class OrderMaterialReservationSchemaTest : public testsupport::SchemaStepTest {
 protected:
  // 10 is the step before the one under test, which is recorded as version 11. The function passed
  // last fills the account before the upgrade, while the rest of the data is written afterwards.
  void SetUp() override {
    makeAndUpgrade(10, QStringLiteral("material.wsa"), QStringLiteral("material reservation schema"),
                   outsourcingOrderOfTheStepBefore);
  }

  // Writes one lock row. The type tells whose id the demand is: 7 a production material line, 8 an
  // outsourcing one, 1 a sales-order line. The same id text may therefore stand for different
  // lines, and the views must look at both columns. The item id and the code are passed apart and
  // must agree with Inventory: 1 with MA, 2 with MB.
  void lock(int item, const char* code, int type, const QString& demand, const char* warehouse, double qty,
            double num) {
    exec(c_,
         QStringLiteral("insert into ST_PELockedSum (itemid, cwhcode, cinvcode, isotype, isodid, iquantity, inum) "
                        "values (@item, @wh, @code, @type, @demand, @qty, @num)"),
         {{QStringLiteral("@item"), item},
          {QStringLiteral("@wh"), u(warehouse)},
          {QStringLiteral("@code"), u(code)},
          {QStringLiteral("@type"), type},
          {QStringLiteral("@demand"), demand},
          {QStringLiteral("@qty"), qty},
          {QStringLiteral("@num"), num}});
  }

  // The query must take its one value as @c. The id comes back as text because isodid holds ids as
  // text, so the result can be passed to lock or bound to a query unchanged.
  QString id(const QString& query, const QString& code) {
    return scalar(c_, query, {{QStringLiteral("@c"), code}}).toString();
  }
  // The inserts leave AllocateId to the database, so a test finds a line by the name kept in
  // OpDesc. Call it only after writeProductionOrders, and keep those names unique.
  QString allocation(const char* remark) {
    return id(QStringLiteral("select AllocateId from mom_moallocate where OpDesc = @c"), u(remark));
  }
  // The same lookup for outsourcing material lines, whose name is kept in cDefine22. It needs
  // writeOutsourcingOrders to have written the line first.
  QString material(const char* remark) {
    return id(QStringLiteral("select MOMaterialsID from OM_MOMaterials where cDefine22 = @c"), u(remark));
  }

  // Items: MA single unit, MB floating auxiliary unit, ML lot reserved, PR
  // the product. MO1: line 1 released (a sales-order demand), line 2 locked,
  // line 3 a by-product line. Material lines are named by their OpDesc.
  void writeProductionOrders() {
    // The head grid test reads this name back as deptname, through the MDeptCode of the order
    // lines.
    exec(c_, QStringLiteral("insert into Department (cDepCode, cDepName) values (N'D1', N'assembly')"));
    // Group 2 on MB is what lets pieces alone count as a holding in the release condition; the
    // other items have group 0. The iId values matter as well: the item condition picks MB and ML
    // by 2 and 3, and lock is called with 1 and 2.
    const struct {
      const char* code;
      int iId;
      int group;
      const char* policy;
    } items[] = {{"MA", 1, 0, "PE"}, {"MB", 2, 2, "PE"}, {"ML", 3, 0, "LP"}, {"PR", 9, 0, nullptr}};
    for (const auto& i : items)
      exec(c_,
           QStringLiteral("insert into Inventory (cInvCode, cInvName, iId, igrouptype, cSRPolicy) "
                          "values (@c, @c, @id, @g, @p)"),
           {{QStringLiteral("@c"), u(i.code)},
            {QStringLiteral("@id"), i.iId},
            {QStringLiteral("@g"), i.group},
            {QStringLiteral("@p"), i.policy ? QVariant(u(i.policy)) : QVariant()}});
    // There must be just one production order. The order lines below are inserted with a select
    // from mom_order that has no condition, so a second order would receive a copy of each line
    // and double what the tests count.
    exec(c_, QStringLiteral("insert into mom_order (MoCode, CreateDate) values (N'MO1', '2024-05-02')"));
    const struct {
      int seq;
      int status;
      int soType;
      int byProduct;
    } lines[] = {{1, 3, 1, 0}, {2, 2, 0, 0}, {3, 3, 0, 1}};
    for (const auto& l : lines)
      exec(c_,
           QStringLiteral("insert into mom_orderdetail (MoId, SortSeq, InvCode, Qty, Status, SoType, ByproductFlag, "
                          "MDeptCode) select MoId, @seq, N'PR', 10, @status, @so, @bp, N'D1' from mom_order"),
           {{QStringLiteral("@seq"), l.seq},
            {QStringLiteral("@status"), l.status},
            {QStringLiteral("@so"), l.soType},
            {QStringLiteral("@bp"), l.byProduct}});
    exec(c_,
         QStringLiteral("insert into mom_morder (MoDId, StartDate, DueDate) select MoDId, '2024-05-03', '2024-05-20' "
                        "from mom_orderdetail where SortSeq = 1"));
    // What is still to issue is quantity less issued plus replenished: a1 gives 10 - 3 + 1 = 8.
    // The two amounts are QVariant so that a5 can leave them null, which must count as zero and
    // give 5. a6 has a blank service code rather than none, to show how the conditions treat
    // blanks.
    const struct {
      const char* name;
      int seq;
      const char* item;
      double qty;
      QVariant issued;
      QVariant replenished;
      const char* service;
      int byProduct;
    } materials[] = {
        {"a1", 1, "MA", 10, 3, 1, nullptr, 0},
        {"a2", 1, "MB", 4, 0, 0, nullptr, 0},
        {"a3", 1, "ML", 2, 0, 0, "SV1", 0},
        {"a4", 1, "MA", -1, 0, 0, nullptr, 1},
        {"a5", 2, "MA", 5, QVariant(), QVariant(), nullptr, 0},
        {"a6", 1, "MA", 1, 0, 0, " ", 0},
        {"a7", 3, "MA", 1, 0, 0, nullptr, 0},
    };
    // Each material line finds its order line by SortSeq alone, which is enough only because there
    // is a single production order.
    for (const auto& m : materials)
      exec(c_,
           QStringLiteral("insert into mom_moallocate (MoDId, OpDesc, InvCode, Qty, IssQty, ReplenishQty, "
                          "cServiceCode, ByproductFlag, WhCode) select MoDId, @name, @item, @qty, @iss, @rep, "
                          "@service, @bp, N'01' from mom_orderdetail where SortSeq = @seq"),
           {{QStringLiteral("@name"), u(m.name)},
            {QStringLiteral("@item"), u(m.item)},
            {QStringLiteral("@qty"), m.qty},
            {QStringLiteral("@iss"), m.issued},
            {QStringLiteral("@rep"), m.replenished},
            {QStringLiteral("@service"), m.service ? QVariant(u(m.service)) : QVariant()},
            {QStringLiteral("@bp"), m.byProduct},
            {QStringLiteral("@seq"), m.seq}});
    // a1 holds 2 + 1.5 in two warehouses; an outsourcing line and a sales
    // line of the same id hold theirs apart. a2 holds pieces but no quantity.
    lock(1, "MA", 7, allocation("a1"), "01", 2, 0);
    // The second warehouse makes the view add up rows: a1 must show 3.5, and as one line, not one
    // for each warehouse.
    lock(1, "MA", 7, allocation("a1"), "02", 1.5, 0);
    // A trap for a sum that ignores the demand kind. Counting this row would raise a1 from 3.5 to
    // 8.5, and the sales-order row below would raise it to 12.5.
    lock(1, "MA", 8, allocation("a1"), "01", 5, 0);
    lock(1, "MA", 1, allocation("a1"), "03", 4, 0);
    // With no quantity at all, a2 can meet the release condition only through its 3 pieces and the
    // group 2 of MB.
    lock(2, "MB", 7, allocation("a2"), "01", 0, 3);
  }

  // Items MA, MB. OM1 audited: line 1 open, line 2 closed by itself; OM2
  // locked; OM3 audited and closed at the head. Material lines are named by
  // their cDefine22.
  void writeOutsourcingOrders() {
    // The short name differs from both the code and the full name, so the head grid test can tell
    // that cvenabbname is the column it got.
    exec(c_, QStringLiteral(
                 "insert into Vendor (cVenCode, cVenName, cVenAbbName, iId) values (N'V1', N'vendor one', N'v1', 5)"));
    // The items of the production orders, when they are not there yet.
    exec(c_, QStringLiteral(
                 "insert into Inventory (cInvCode, cInvName, iId, igrouptype, cSRPolicy) select N'MA', N'MA', 1, "
                 "0, N'PE' where not exists (select 1 from Inventory where cInvCode = N'MA')"));
    // The guards let this method run alone or after writeProductionOrders. When a test needs both,
    // production must come first, because its own inserts have no such guard and would write MA
    // and MB a second time. Run alone, this method leaves PR without an Inventory row, and the
    // material lines are still expected with cinvcode PR.
    exec(c_, QStringLiteral(
                 "insert into Inventory (cInvCode, cInvName, iId, igrouptype, cSRPolicy) select N'MB', N'MB', 2, "
                 "2, N'PE' where not exists (select 1 from Inventory where cInvCode = N'MB')"));
    // OM1 is the only head with a vendor and a given date, so the condition on vendor and May 2024
    // must pick m1 and m2 and nothing else.
    exec(c_, QStringLiteral("insert into OM_MOMain (cCode, dDate, cVenCode, cDepCode, cVerifier) "
                            "values (N'OM1', '2024-05-04', N'V1', N'D1', N'v')"));
    // Locked but not verified: the head behind the condition that asks for an empty cverifier
    // together with a filled clocker.
    exec(c_, QStringLiteral("insert into OM_MOMain (cCode, cLocker) values (N'OM2', N'l')"));
    // The closer stands on the head only. The line of OM3 has none of its own, so the closer
    // expected for m4 can come only from here.
    exec(c_, QStringLiteral("insert into OM_MOMain (cCode, cVerifier, cCloser) values (N'OM3', N'v', N'c')"));
    // The closers cover four cases: none, a name, a single blank and none under a closed head. The
    // blank on the OM2 line must not count as closed, so m3 is expected with an empty closer and
    // still passes the condition for open lines.
    const struct {
      const char* order;
      int row;
      const char* closer;
    } lines[] = {{"OM1", 1, nullptr}, {"OM1", 2, "x"}, {"OM2", 1, " "}, {"OM3", 1, nullptr}};
    for (const auto& l : lines)
      exec(c_,
           QStringLiteral("insert into OM_MODetails (MOID, iVouchRowNo, cInvCode, iQuantity, cbCloser, SoType) "
                          "select MOID, @row, N'PR', 3, @closer, 0 from OM_MOMain where cCode = @order"),
           {{QStringLiteral("@row"), l.row},
            {QStringLiteral("@closer"), l.closer ? QVariant(u(l.closer)) : QVariant()},
            {QStringLiteral("@order"), u(l.order)}});
    // The open quantity is quantity less sent plus complement: m1 gives 6 - 2 + 1 = 5 and m4 gives
    // 1 - 1 + 0 = 0. m3 leaves both amounts null, which must count as zero and give 2.
    const struct {
      const char* name;
      const char* order;
      int row;
      const char* item;
      double qty;
      QVariant sent;
      QVariant complement;
    } materials[] = {{"m1", "OM1", 1, "MA", 6, 2, 1},
                     {"m2", "OM1", 2, "MB", 4, 0, 0},
                     {"m3", "OM2", 1, "MA", 2, QVariant(), QVariant()},
                     {"m4", "OM3", 1, "MA", 1, 1, 0}};
    for (const auto& m : materials)
      exec(c_,
           QStringLiteral(
               "insert into OM_MOMaterials (MoDetailsID, MoID, cInvCode, iQuantity, iSendQTY, iComplementQty, "
               "cDefine22, cWhCode) select d.MODetailsID, d.MOID, @item, @qty, @sent, @comp, @name, N'01' "
               "from OM_MODetails d inner join OM_MOMain h on h.MOID = d.MOID "
               "where h.cCode = @order and d.iVouchRowNo = @row"),
           {{QStringLiteral("@item"), u(m.item)},
            {QStringLiteral("@qty"), m.qty},
            {QStringLiteral("@sent"), m.sent},
            {QStringLiteral("@comp"), m.complement},
            {QStringLiteral("@name"), u(m.name)},
            {QStringLiteral("@order"), u(m.order)},
            {QStringLiteral("@row"), m.row}});
    // Warehouses of their own: the ids of material lines may be those of
    // the production lines.
    lock(1, "MA", 8, material("m1"), "05", 2, 0);
    // A production lock under m1's own id. The outsourcing view must leave it out, so m1 shows 2
    // locked and not 11.
    lock(1, "MA", 7, material("m1"), "05", 9, 0);
    lock(2, "MB", 8, material("m2"), "06", 1, 0.5);
  }

  // The production material lines (by name) whose rows satisfy `where`.
  QStringList productionLines(const QString& where) {
    // The condition is placed inside a subquery over the view alone, so its bare column names
    // cannot clash with those of mom_moallocate, which is joined outside only to turn ids into
    // names. Sorting by name gives a fixed order to compare with the expected lists. The text goes
    // into the SQL as it is, so it must be a complete condition.
    QStringList names;
    for (const auto& r :
         rows(c_, QStringLiteral("select a.OpDesc from (select allocateid from V_ST_ReservMoOrder where %1) v "
                                 "inner join mom_moallocate a on a.AllocateId = v.allocateid order by a.OpDesc")
                      .arg(where)))
      names << r[0].toString();
    return names;
  }
  // The outsourcing counterpart of productionLines: again the condition sees only the view's
  // columns, and the material table is joined outside to supply the names from cDefine22.
  QStringList outsourcingLines(const QString& where) {
    QStringList names;
    for (const auto& r :
         rows(c_, QStringLiteral("select m.cDefine22 from (select momaterialsid from V_ST_ReservOMOrder where %1) v "
                                 "inner join OM_MOMaterials m on m.MOMaterialsID = v.momaterialsid order by "
                                 "m.cDefine22")
                      .arg(where)))
      names << r[0].toString();
    return names;
  }
};

// No orders are written here, so the one head found must be the row that was there before the
// step. Its verifier is kept, the locker is null as nobody set one, and the row version is filled
// although the row is older than the step.
TEST_F(OrderMaterialReservationSchemaTest, TheStepIsRecordedAndGivesTheOutsourcingHeadsBeforeItARowVersion) {
  EXPECT_EQ(scalar(c_, QStringLiteral("select cName from WS_SchemaStep where iVersion = 11")).toString(),
            QStringLiteral("0011_order_material_reservation.sql"));
  const auto old = rows(c_, QStringLiteral("select ccode, cverifier, clocker, kots from om_mohead"));
  ASSERT_EQ(old.size(), 1u);
  EXPECT_EQ(old[0][0].toString(), QStringLiteral("OM0"));
  EXPECT_EQ(old[0][1].toString(), QStringLiteral("v"));
  EXPECT_TRUE(old[0][2].isNull());
  EXPECT_FALSE(old[0][3].isNull());
}

// Columns that must be absent matter as much as those that must be there. The grid queries join
// these views with head tables and name selcol and mid without a prefix, so a view that had such a
// column too would make the name ambiguous. The comparison is case-sensitive, and the expected
// names are written in lower case.
TEST_F(OrderMaterialReservationSchemaTest, EveryObjectAnswersWithTheColumnsItsReadersName) {
  struct Case {
    const char* object;
    QStringList has;
    QStringList lacks;
  };
  const Case cases[] = {
      {"mom_moallocate", {"cservicecode"}, {}},
      {"OM_MOMain", {"clocker", "kots"}, {}},
      {"V_ST_ReservMoOrder",
       {"mocode",    "moseq",      "modid", "allocateid", "zjkots",  "czjservicecode", "yylqty",
        "yylnum",    "igrouptype", "zjiid", "funqty",     "status",  "sotype",         "invcode",
        "zjinvcode", "zjwhcode",   "mdept", "startdate",  "duedate", "demdate"},
       {}},
      {"V_ST_ReservOMOrder",
       {"moid",         "ccode",    "modetailsid", "momaterialsid", "hkots",    "yylqty",   "yylnum",
        "zjigrouptype", "zjiid",    "funqty",      "cverifier",     "clocker",  "cbcloser", "sotype",
        "cvencode",     "cdepcode", "cinvcode",    "zjinvcode",     "zjwhcode", "ddate",    "darrivedate"},
       {}},
      // Joined with the head table (selcol, mid): neither name here.
      {"v_st_mom_orderdetail",
       {"modid", "byproductflag", "mocode", "moseq", "invcode", "qty", "status"},
       {"selcol", "mid"}},
      // Joined with om_mobody, om_momaterialsbody and the head table (selcol,
      // mid, hid, kots): only moid and kots shared.
      {"om_mohead",
       {"moid", "ccode", "kots", "cvenabbname", "cverifier", "clocker", "ccloser", "cdefine16"},
       {"selcol", "mid", "hid", "modetailsid", "cinvcode", "iquantity", "sotype"}},
      {"v_ST_PELockedSum", {"isotype", "isodid", "csocode", "isoseq", "cvmivenname"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.object);
    const QStringList columns = columnsOf(QString::fromLatin1(k.object));
    for (const QString& c : k.has) EXPECT_TRUE(columns.contains(c)) << c.toStdString();
    for (const QString& c : k.lacks) EXPECT_FALSE(columns.contains(c)) << c.toStdString();
  }
}

// Each production material line by hand: by-products are not offered; a
// line keeps its service code; what it holds locked is its type-7 locks
// only, pieces apart; what is still to issue counts the replenished.
TEST_F(OrderMaterialReservationSchemaTest, AProductionMaterialLineHoldsItsOwnLocksAndWhatIsStillToIssue) {
  writeProductionOrders();
  struct Row {
    const char* name;
    int seq;
    int status;
    const char* item;
    int iid;
    int group;
    const char* service;
    double open;
    double locked;
    double pieces;
  };
  // Listed in the order of the names, because the rows are matched by position with a query sorted
  // by OpDesc. a4 is left out as a by-product. The last three numbers are open, locked and pieces:
  // for a1, 10 - 3 + 1 = 8, then 2 + 1.5 = 3.5, then 0.
  const Row expected[] = {
      {"a1", 1, 3, "MA", 1, 0, "", 8, 3.5, 0},  {"a2", 1, 3, "MB", 2, 2, "", 4, 0, 3},
      {"a3", 1, 3, "ML", 3, 0, "SV1", 2, 0, 0}, {"a5", 2, 2, "MA", 1, 0, "", 5, 0, 0},
      {"a6", 1, 3, "MA", 1, 0, " ", 1, 0, 0},   {"a7", 3, 3, "MA", 1, 0, "", 1, 0, 0},
  };
  const auto got = rows(
      c_, QStringLiteral("select a.OpDesc, v.mocode, v.moseq, v.modid, v.status, v.zjinvcode, v.zjiid, v.igrouptype, "
                         "isnull(v.czjservicecode, N''), v.funqty, v.yylqty, v.yylnum, v.zjkots, v.invcode, "
                         "v.sotype, v.mdept, v.zjwhcode from V_ST_ReservMoOrder v inner join mom_moallocate a "
                         "on a.AllocateId = v.allocateid order by a.OpDesc"));
  // This must stop the test on a mismatch, since the loop below uses the index of a found row to
  // read expected.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Row& e = expected[i];
    const auto& g = got[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(g[0].toString(), u(e.name));
    EXPECT_EQ(g[1].toString(), QStringLiteral("MO1"));
    EXPECT_EQ(g[2].toInt(), e.seq);
    EXPECT_EQ(g[3].toInt(), scalar(c_, QStringLiteral("select MoDId from mom_orderdetail where SortSeq = @s"),
                                   {{QStringLiteral("@s"), e.seq}})
                                .toInt());
    EXPECT_EQ(g[4].toInt(), e.status);
    EXPECT_EQ(g[5].toString(), u(e.item));
    EXPECT_EQ(g[6].toInt(), e.iid);
    EXPECT_EQ(g[7].toInt(), e.group);
    // A missing code is read as empty text through isnull, while the blank code of a6 must come
    // back as a blank. This comparison is exact, unlike the one in SQL, where a blank equals empty
    // text.
    EXPECT_EQ(g[8].toString(), u(e.service));
    EXPECT_DOUBLE_EQ(g[9].toDouble(), e.open);
    EXPECT_DOUBLE_EQ(g[10].toDouble(), e.locked);
    EXPECT_DOUBLE_EQ(g[11].toDouble(), e.pieces);
    EXPECT_FALSE(g[12].isNull());
    EXPECT_EQ(g[13].toString(), QStringLiteral("PR"));
    EXPECT_EQ(g[14].toInt(), e.seq == 1 ? 1 : 0);
    EXPECT_EQ(g[15].toString(), QStringLiteral("D1"));
    EXPECT_EQ(g[16].toString(), QStringLiteral("01"));
  }
}

// The conditions the reservation writes over the offered lines: the order's
// state, the open quantity, the service code, the release test on what a
// line holds (quantity, or pieces of a floating unit) and the data right.
TEST_F(OrderMaterialReservationSchemaTest, TheReservationsConditionsPickTheProductionLinesByHand) {
  // Each condition is run as text against the view, and the names it must pick are listed. The
  // service code condition also picks a6, because SQL compares its blank as equal to empty text;
  // only a3, with SV1, drops out. The release condition takes a1 for its 3.5 and a2 for its 3
  // pieces.
  writeProductionOrders();
  const struct {
    const char* where;
    QStringList lines;
  } cases[] = {
      {" (1=1)  and isnull(status,0) =3 ", {"a1", "a2", "a3", "a6", "a7"}},
      {" (1=1)  and isnull(status,0) =2 ", {"a5"}},
      {" (1=1)  and (isnull(status,0) =3  or isnull(status,0) =2) ", {"a1", "a2", "a3", "a5", "a6", "a7"}},
      {"( isnull(czjservicecode,'') ='' )", {"a1", "a2", "a5", "a6", "a7"}},
      {"(convert(decimal(38,2),yylqty)>0 or (igrouptype = 2 and convert(decimal(38,2),yylnum)>0))", {"a1", "a2"}},
      {" (1=1)  and isnull(sotype,0)= 1", {"a1", "a2", "a3", "a6"}},
      {"( zjiid IN (2,3))", {"a2", "a3"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.where);
    EXPECT_EQ(productionLines(QString::fromLatin1(k.where)), k.lines);
  }
  // Fully issued and fully locked lines stay offered unless open lines are asked for.
  exec(c_, QStringLiteral("update mom_moallocate set IssQty = Qty where OpDesc = N'a5'"));
  // a5 is now issued in full, 5 - 5 = 0, so it fails the test for more than zero. The others keep
  // what they had open, from 8 for a1 down to 1 for a6 and a7.
  EXPECT_EQ(productionLines(QStringLiteral(" (1=1)  and convert(decimal(38,2),isnull(funqty,0)) > 0 ")),
            (QStringList{"a1", "a2", "a3", "a6", "a7"}));
  // The selection copies the keys and the row version by name.
  exec(c_, QStringLiteral("select mocode as ccode, moseq as isoseq, modid as mid, allocateid as zid, zjkots as kots "
                          "into #filter from V_ST_ReservMoOrder where ( isnull(czjservicecode,'') ='' )\r\n"));
  // The temporary table belongs to the connection, so it has to be read through the same c_ that
  // filled it. Joining back on both the line id and the order line id shows that zid and mid were
  // copied from the right columns, and the condition on kots shows that the row version came
  // along.
  QStringList copied;
  for (const auto& r :
       rows(c_, QStringLiteral("select a.OpDesc from #filter f inner join mom_moallocate a on a.AllocateId = "
                               "f.zid and a.MoDId = f.mid where f.kots is not null and f.ccode = N'MO1' "
                               "order by a.OpDesc")))
    copied << r[0].toString();
  EXPECT_EQ(copied, (QStringList{"a1", "a2", "a5", "a6", "a7"}));
}

// Each outsourcing material line by hand: its head's row version and state,
// a closed line or head, what it holds of its own type-8 locks.
TEST_F(OrderMaterialReservationSchemaTest, AnOutsourcingMaterialLineCarriesItsHeadsStateAndItsOwnLocks) {
  writeOutsourcingOrders();
  struct Row {
    const char* name;
    const char* order;
    int row;
    const char* verifier;
    const char* locker;
    const char* closer;
    double open;
    double locked;
    double pieces;
    int group;
  };
  // The closer column joins two sources: x on m2 is the line's own, c on m4 is the head's, and the
  // blank of m3 reads as empty. Open quantities are 5, 4, 2 and 0. The locks are type 8 only, so
  // m1 shows 2 although 9 more are locked under its id as type 7.
  const Row expected[] = {
      {"m1", "OM1", 1, "v", "", "", 5, 2, 0, 0},
      {"m2", "OM1", 2, "v", "", "x", 4, 1, 0.5, 2},
      {"m3", "OM2", 1, "", "l", "", 2, 0, 0, 0},
      {"m4", "OM3", 1, "v", "", "c", 0, 0, 0, 0},
  };
  const auto got = rows(
      c_,
      QStringLiteral("select m.cDefine22, v.ccode, v.ivouchrowno, isnull(v.cverifier, N''), isnull(v.clocker, N''), "
                     "isnull(v.cbcloser, N''), v.funqty, v.yylqty, v.yylnum, v.zjigrouptype, v.hkots, v.moid, "
                     "v.modetailsid, v.zjinvcode, v.cinvcode from V_ST_ReservOMOrder v inner join OM_MOMaterials m "
                     "on m.MOMaterialsID = v.momaterialsid order by m.cDefine22"));
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Row& e = expected[i];
    const auto& g = got[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(g[0].toString(), u(e.name));
    EXPECT_EQ(g[1].toString(), u(e.order));
    EXPECT_EQ(g[2].toInt(), e.row);
    EXPECT_EQ(g[3].toString(), u(e.verifier));
    EXPECT_EQ(g[4].toString(), u(e.locker));
    EXPECT_EQ(g[5].toString(), u(e.closer));
    EXPECT_DOUBLE_EQ(g[6].toDouble(), e.open);
    EXPECT_DOUBLE_EQ(g[7].toDouble(), e.locked);
    EXPECT_DOUBLE_EQ(g[8].toDouble(), e.pieces);
    EXPECT_EQ(g[9].toInt(), e.group);
    EXPECT_FALSE(g[10].isNull());
    // MB is the only item here with group 2, so the group tells which material to expect. The next
    // check is on the other item column: cinvcode is the product of the order line, not the
    // material.
    EXPECT_EQ(g[13].toString(), e.group == 2 ? QStringLiteral("MB") : QStringLiteral("MA"));
    EXPECT_EQ(g[14].toString(), QStringLiteral("PR"));
  }
  // Lines of one head share its row version.
  EXPECT_EQ(got[0][10], got[1][10]);
  // m1 and m2 share the head but stand on different order lines, so the head id must agree and the
  // order line id must differ.
  EXPECT_EQ(got[0][11], got[1][11]);
  EXPECT_NE(got[0][12], got[1][12]);
}

TEST_F(OrderMaterialReservationSchemaTest, TheReservationsConditionsPickTheOutsourcingLinesByHand) {
  writeOutsourcingOrders();
  // The first condition leaves m1 alone: m2 is closed by its line, m4 by its head, and m3 has no
  // verifier. The open quantity condition does not look at closing, so the closed m2 stays with 4,
  // while m4 drops out with 0. The release condition picks m1 for its 2 and m2 for its 1.
  const struct {
    const char* where;
    QStringList lines;
  } cases[] = {
      {" (1=1)  and (isnull(cverifier,'') <>'' and isnull(cbcloser,'')='' ) ", {"m1"}},
      {" (1=1)  and (isnull(cverifier,'') =''  and isnull(clocker,'')<>'' ) ", {"m3"}},
      {" (1=1)  and ((isnull(cverifier,'') <>'' or isnull(clocker,'')<>'')  and isnull(cbcloser,'')='') ",
       {"m1", "m3"}},
      {" (1=1)  and convert(decimal(38,2),isnull(funqty,0)) > 0 ", {"m1", "m2", "m3"}},
      {"(convert(decimal(38,2),yylqty)>0 or (zjigrouptype = 2 and convert(decimal(38,2),yylnum)>0))", {"m1", "m2"}},
      {"cvencode = N'V1' and ddate >= N'2024-05-01' and ddate <= N'2024-05-31'", {"m1", "m2"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.where);
    EXPECT_EQ(outsourcingLines(QString::fromLatin1(k.where)), k.lines);
  }
}

// The head grids' queries: production-order lines without by-products, the
// outsourcing heads with their order lines; both joined with a head table.
TEST_F(OrderMaterialReservationSchemaTest, TheHeadGridsListTheOrderLinesOfTheHeadTable) {
  writeProductionOrders();
  writeOutsourcingOrders();
  exec(c_, QStringLiteral("select distinct convert(nvarchar(2), N' ') as selcol, modid as mid into #moheads "
                          "from V_ST_ReservMoOrder"));
  const auto mo = rows(c_, QStringLiteral("select selcol, modid, mocode, moseq, invname, deptname, startdate, status "
                                          "from v_st_mom_orderdetail a inner join #moheads b on a.modid = b.mid "
                                          "where (1=1) and isnull(a.ByproductFlag,0) = 0 order by a.modid"));
  // line 3, a by-product, is in the head table but not listed
  ASSERT_EQ(scalar(c_, QStringLiteral("select mid from #moheads where mid = (select MoDId from mom_orderdetail where "
                                      "SortSeq = 3)"))
                .isNull(),
            false);
  ASSERT_EQ(mo.size(), 2u);
  EXPECT_EQ(mo[0][2].toString(), QStringLiteral("MO1"));
  EXPECT_EQ(mo[0][3].toInt(), 1);
  EXPECT_EQ(mo[0][4].toString(), QStringLiteral("PR"));
  EXPECT_EQ(mo[0][5].toString(), QStringLiteral("assembly"));
  EXPECT_EQ(mo[0][6].toDate(), QDate(2024, 5, 3));
  EXPECT_EQ(mo[1][3].toInt(), 2);
  EXPECT_EQ(mo[1][7].toInt(), 2);

  // This head table has a kots column of its own, as om_mohead does, so the query below has to
  // write om_mohead.kots with its prefix. moid needs one too, being in both om_mohead and
  // om_mobody.
  exec(c_, QStringLiteral("select distinct convert(nvarchar(2), N' ') as selcol, modetailsid as mid, moid as hid, "
                          "hkots as kots into #omheads from V_ST_ReservOMOrder"));
  const auto om =
      rows(c_, QStringLiteral("select b.selcol, om_mohead.moid, ccode, ivouchrowno, cvenabbname, om_mohead.kots, "
                              "modetailsid from om_mohead inner join om_mobody on om_mohead.moid = om_mobody.moid "
                              "inner join #omheads b on om_mobody.modetailsid = b.mid where (1=1) and "
                              "isnull(om_mobody.iproducttype,0) = 0 order by modetailsid"));
  QStringList heads;
  for (const auto& r : om) heads << QStringLiteral("%1/%2").arg(r[2].toString()).arg(r[3].toInt());
  // Closed and locked orders are listed as well, since the query tests neither state. OM2 and OM3
  // have no vendor and must still appear. OM0 is missing because it has no order lines.
  EXPECT_EQ(heads, (QStringList{"OM1/1", "OM1/2", "OM2/1", "OM3/1"}));
  EXPECT_EQ(om[0][4].toString(), QStringLiteral("v1"));
  // The outsourcing line query names the head's columns beside the line's.
  const auto lines = rows(
      c_,
      QStringLiteral("select om_momaterialsbody.moid, cinvcode, ccode, yylqty from om_momaterialsbody inner join "
                     "om_mohead on om_momaterialsbody.moid=om_mohead.moid   left join (select isodid as zid,"
                     "sum(isnull(iquantity,0)) as yylqty from ST_PELockedSum where isotype =8 group by isodid ) "
                     "pesum on convert(nvarchar(40),MOMaterialsID) = pesum.zid   where MOMaterialsID in  (select "
                     "distinct zid from  (select modetailsid as mid, momaterialsid as zid from V_ST_ReservOMOrder) b) "
                     " and modetailsid  in (%1) order by momaterialsid")
          .arg(om[0][6].toInt()));
  // The query is limited to the first order line found, OM1/1, whose only material line is m1. The
  // sum checked below holds only while a1 and m1 share an id, so writing another material line
  // ahead of just one of them can break it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][2].toString(), QStringLiteral("OM1"));
  // m1's kind-8 locks: its own 2 and the 5 the production fixture locks
  // for an outsourcing line of a1's id, which is m1's.
  EXPECT_DOUBLE_EQ(lines[0][3].toDouble(), 7);
}

// The lock totals name the order and line of a lock on a material line.
TEST_F(OrderMaterialReservationSchemaTest, TheLockTotalsNameTheOrderAndLineOfAMaterialLinesLock) {
  writeProductionOrders();
  writeOutsourcingOrders();
  // The same id, that of a1, is tried as type 7 and as type 1. The first must name MO1, the second
  // nothing, which shows that the order is looked up by demand kind and not by the id alone.
  const struct {
    int type;
    QString demand;
    const char* order;
    int seq;
  } cases[] = {
      {7, allocation("a1"), "MO1", 1}, {7, allocation("a2"), "MO1", 1},   {8, material("m1"), "OM1", 1},
      {8, material("m2"), "OM1", 2},   {1, allocation("a1"), nullptr, 0},  // no such sales-order line: none named
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.type).arg(k.demand).toStdString());
    const auto got = rows(c_,
                          QStringLiteral("select distinct csocode, isoseq from v_ST_PELockedSum where isotype = @t and "
                                         "isodid = @d"),
                          {{QStringLiteral("@t"), k.type}, {QStringLiteral("@d"), k.demand}});
    // a1 has type-7 locks in two warehouses, and distinct folds them into one row as long as both
    // name the same order and line. The type-1 lock must give a row too, with a null order: the
    // view may not drop a lock whose order it cannot find.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0].isNull(), k.order == nullptr);
    if (k.order) {
      EXPECT_EQ(got[0][0].toString(), u(k.order));
      EXPECT_EQ(got[0][1].toInt(), k.seq);
    }
  }
}

// The change checks: a material line changed since loading (production), a
// head changed since loading (outsourcing); unticked rows and empty copies
// never count.
TEST_F(OrderMaterialReservationSchemaTest, AChangeMovesTheRowVersionTheChangeChecksCompare) {
  writeProductionOrders();
  writeOutsourcingOrders();
  // The copy has to be taken before the updates below, because it keeps the row versions the lines
  // had when loaded. Each row starts ticked with Y.
  exec(c_, QStringLiteral("select N'Y' as selcol, modid as mid, allocateid as zid, mocode as ccode, zjkots as kots "
                          "into #molines from V_ST_ReservMoOrder"));
  // a5 is unticked and then changed with the others, so that a changed line without a tick is
  // among the data.
  exec(c_, QStringLiteral("update #molines set selcol = N'' where zid = @z"),
       {{QStringLiteral("@z"), allocation("a5")}});
  // Updating a line moves its row version, so a1, a2 and a5 now differ from their copies while a3,
  // a6 and a7 still agree.
  exec(c_, QStringLiteral("update mom_moallocate set Qty = Qty + 1 where OpDesc in (N'a1', N'a2', N'a5')"));
  const auto mo =
      rows(c_, QStringLiteral(" select distinct h.mocode as ccode from mom_order h inner join mom_orderdetail a on "
                              "a.moid = h.moid   inner join v_st_moallocate b on b.modid = a.modid      inner  join "
                              "#molines c  on b.allocateid= c.zid   where isnull(c.kots,'') <> isnull(b.kots,'') and "
                              "isnull(c.kots,'')<> '' and isnull(c.selcol ,'') =N'Y' "));
  // Two ticked lines have changed, but both belong to MO1, and the check reports an order once.
  ASSERT_EQ(mo.size(), 1u);
  EXPECT_EQ(mo[0][0].toString(), QStringLiteral("MO1"));
  // With a1 and a2 unticked as well, the changed lines have no tick and the ticked ones have not
  // changed, so the check that follows must find nothing.
  exec(c_, QStringLiteral("update #molines set selcol = N'' where zid in (@a, @b)"),
       {{QStringLiteral("@a"), allocation("a1")}, {QStringLiteral("@b"), allocation("a2")}});
  EXPECT_TRUE(
      rows(c_, QStringLiteral("select c.zid from mom_moallocate b inner join #molines c on b.AllocateId = c.zid "
                              "where isnull(c.kots,'') <> isnull(b.Kots,'') and isnull(c.selcol ,'') =N'Y'"))
          .empty());

  exec(c_, QStringLiteral("select distinct N'Y' as selcol, modetailsid as mid, moid as hid, hkots as kots "
                          "into #omheads from V_ST_ReservOMOrder"));
  // This changes a material line and not its head. The outsourcing check compares the head's row
  // version, so OM2 must not be reported for it.
  exec(c_, QStringLiteral("update OM_MOMaterials set iQuantity = 7 where cDefine22 = N'm3'"));
  exec(c_, QStringLiteral("update OM_MOMain set cMemo = N'changed' where cCode in (N'OM1', N'OM3')"));
  // OM3 has changed but loses its tick, which leaves OM1 as the only head that is both changed and
  // ticked.
  exec(c_, QStringLiteral(
               "update #omheads set selcol = N'' where hid = (select MOID from OM_MOMain where cCode = N'OM3')"));
  // The left join keeps OM0, which has no row in the copy. Its missing kots is read as empty text,
  // and the condition that the copied version is not empty removes it; without that condition only
  // the tick would keep such heads out.
  const auto om =
      rows(c_, QStringLiteral(" select distinct a.ccode from om_mohead a  left join #omheads b  on a.moid= b.hid  "
                              "where isnull(a.kots,'') <> isnull(b.kots,'') and isnull(b.kots,'')<> '' and "
                              "isnull(b.selcol ,'') =N'Y' "));
  ASSERT_EQ(om.size(), 1u);
  EXPECT_EQ(om[0][0].toString(), QStringLiteral("OM1"));
}

// The filters are found by name within ST, and their items are read in iOrder, so the checks by
// position depend on that order. The first three items are not conditions on the view; those after
// them become conditions on its columns and must name columns that exist.
TEST_F(OrderMaterialReservationSchemaTest, TheOrderFiltersOfferTheItemsTheReservationReadsAndColumnsOfTheirView) {
  const struct {
    const char* filter;
    const char* view;
  } cases[] = {{"生产订单预留过滤条件", "V_ST_ReservMoOrder"}, {"委外订单预留过滤条件", "V_ST_ReservOMOrder"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.view);
    const auto items =
        rows(c_,
             QStringLiteral("select i.cKey, i.cValues, i.cKind from FilterItems i inner join FilterDefs d "
                            "on d.cFilterID = i.cFilterID where d.cFilterName = @name and "
                            "d.cSubSysID = N'ST' order by i.iOrder"),
             {{QStringLiteral("@name"), u(k.filter)}});
    // More than three items are needed: the first three are read by index, and the loop over the
    // rest would otherwise check nothing.
    ASSERT_GT(items.size(), 3u);
    // The three items the reservation reads itself, with their choices.
    EXPECT_EQ(items[0][0].toString(), QStringLiteral("ball"));
    EXPECT_EQ(items[0][1].toString(), QString::fromUtf8("是,否"));
    EXPECT_EQ(items[1][0].toString(), QStringLiteral("vouchstate"));
    EXPECT_TRUE(items[1][1].toString().startsWith(QString::fromUtf8("审核,锁定,")));
    EXPECT_EQ(items[2][0].toString(), QStringLiteral("sotype"));
    // Only the first choice is fixed here; the ones after it may change without failing the test.
    EXPECT_TRUE(items[2][1].toString().startsWith(QStringLiteral("10,")));
    // The others are conditions on the view's columns.
    const QStringList columns = columnsOf(QString::fromLatin1(k.view));
    for (std::size_t i = 3; i < items.size(); ++i) {
      // The key is lowered because the column list is searched case-sensitively, whereas SQL would
      // accept the name in either case.
      const QString key = items[i][0].toString().toLower();
      EXPECT_TRUE(columns.contains(key)) << key.toStdString();
      EXPECT_TRUE(QStringList({"text", "date"}).contains(items[i][2].toString())) << key.toStdString();
    }
    // and the columns of the conditions the reservation writes itself
    for (const char* column : {"funqty", "sotype", "yylqty", "yylnum"})
      EXPECT_TRUE(columns.contains(QString::fromLatin1(column))) << column;
  }
  // The workbench's filter set-up opens the sales orders' filter, which is there.
  EXPECT_FALSE(scalar(c_, QStringLiteral("select cFilterID from FilterDefs where cFilterName = N'订单预留过滤条件' and "
                                         "cSubSysID = N'ST'"))
                   .isNull());
}

}  // namespace
