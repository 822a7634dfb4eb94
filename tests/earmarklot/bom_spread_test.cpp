#include "earmarklot/run/bom_spread.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/reservation_run.h"
#include "earmarklot/run/spread_sources.h"
#include "earmarklot/source/cls_data_source.h"
#include "earmarklot/source/data_source_run.h"
#include "support.h"
#include "support/print_qstring.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/quoting.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QStringList>
#include <map>

namespace earmarklot {
namespace {

// The demo numbers its orders and demand classes by the year it was made in
// ("SO<year>000003", "XQ<year>-01"); the cases below are written for 2026
// and read in the demo's own year.
QString inDemoYear(const QString& text) {
  static const QString year = [] {
    db::Connection c;
    c.Open(earmarklottest::demoConnectionText());
    db::Recordset rs;
    rs.Open(QStringLiteral("select min(cSOCode) as code from SO_SOMain where cSOCode like N'SO%'"), c);
    return rs.Fields(QStringLiteral("code")).Value().toString().mid(2, 4);
  }();
  QString out = text;
  out.replace(QStringLiteral("SO2026"), QStringLiteral("SO") + year);
  out.replace(QStringLiteral("XQ2026"), QStringLiteral("XQ") + year);
  return out;
}
QString inDemoYear(const char* text) { return inDemoYear(QString::fromUtf8(text)); }

// A bill-of-materials date inside the demo's current versions, which run
// from a year before the day it was made.
QString bomDate() { return QDate::currentDate().toString(Qt::ISODate); }

using earmarklottest::serverLogin;

// One spread row as the tests compare it.
struct Row {
  int level = 0;
  QString item;
  QString parentItem;  // "" for a top row
  int isotype = 0;
  QString isodid;
  QString csocode;
  QString isoseq;  // "" for Null
  double mxqqty = 0;
  int bend = 0;
  int modid = 0;
  int bcustombom = 0;
  int sequence = 0;
  QVariant bomautoid;
  QString key() const {
    return QStringLiteral("%1 %2<%3 %4/%5/%6/%7 q%8 e%9 m%10 c%11 s%12")
        .arg(level)
        .arg(item, parentItem)
        .arg(isotype)
        .arg(isodid, csocode, isoseq)
        .arg(mxqqty)
        .arg(bend)
        .arg(modid)
        .arg(bcustombom)
        .arg(sequence);
  }
};

// The demo's orders in a source's line table, in a transaction that is
// rolled back at the end, so that the fixture's own changes to items and
// bills of materials stay in the test: below the subassembly of the
// industrial fan an LP subassembly reserved per line, and below that an LP
// part reserved per order (so that a full spread goes four levels deep).
// Ticked: a line of the industrial fan (line 3), one of it for a demand
// class (line 9), the assemble-to-order fan with its customer bill of
// materials (line 14), a line tied to production order 6 (line 1) and a PE
// line.
class SpreadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    login = serverLogin();
    ASSERT_NE(login, nullptr);
    source = std::make_unique<clsDataSource>();
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    c.BeginTrans();
    c.Execute(
        QStringLiteral("update Inventory set cSRPolicy = N'LP', bspecialorder = 1, iDemandMergeType = 2 "
                       "where cInvCode = N'SA007'"));
    c.Execute(
        QStringLiteral("update Inventory set cSRPolicy = N'LP', bspecialorder = 1, iDemandMergeType = 1 "
                       "where cInvCode = N'PT028'"));
    QString message;
    ASSERT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
    const QString t = source->OrderBodyTable();
    c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set modid = 6 where iSOsID = 1"));
    c.Execute(QStringLiteral("update ") + t +
              QStringLiteral(" set selcol = N'Y' where iSOsID in (1, 3, 9, 14) or iSOsID = (select min(iSOsID) from ") +
              t + QStringLiteral(" where csrpolicy = N'PE')"));
  }
  void TearDown() override {
    if (c.InTransaction()) c.RollbackTrans();
  }

  void fill() {
    run::createSpreadTable(c, source->table(WorkTable::BomSpread), source->OrderBodyTable(), source->m_sGuid());
    run::copyTickedLines(c, source->table(WorkTable::BomSpread), source->OrderBodyTable());
  }

  std::vector<Row> rows() {
    db::Recordset rs;
    rs.Open(QStringLiteral("select s.*, p.cinvcode as parentitem from ") + source->table(WorkTable::BomSpread) +
                QStringLiteral(" s left join ") + source->table(WorkTable::BomSpread) +
                QStringLiteral(" p on p.keyid = s.parentid and s.ibomclass > 0 order by s.keyid"),
            c);
    std::vector<Row> out;
    for (; !rs.Eof(); rs.MoveNext()) {
      Row r;
      auto f = [&](const char* n) { return rs.Fields(QLatin1String(n)).Value(); };
      r.level = f("ibomclass").toInt();
      r.item = f("cinvcode").toString();
      r.parentItem = f("parentitem").toString();
      r.isotype = f("isotype").toInt();
      r.isodid = f("isodid").toString();
      r.csocode = f("csocode").toString();
      r.isoseq = f("isoseq").isNull() ? QString() : QString::number(f("isoseq").toInt());
      r.mxqqty = f("mxqqty").toDouble();
      r.bend = f("bend").toInt();
      r.modid = f("modid").toInt();
      r.bcustombom = f("bcustombom").toInt();
      r.sequence = f("sequence").toInt();
      r.bomautoid = f("bomautoid");
      out.push_back(r);
    }
    return out;
  }

  std::vector<Row> spread(bool byProcedure, long type, int limit) {
    DropTable(c, source->table(WorkTable::BomSpread));
    fill();
    RunContext ctx = runContext(*source);
    QString message;
    const bool ok = byProcedure ? SpreadBomByCompQty(ctx, type, bomDate(), message, limit)
                                : SpreadBom(ctx, type, bomDate(), message, limit);
    EXPECT_TRUE(ok) << message.toStdString();
    return rows();
  }

  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;
};

// The whole spread of the fixture's lines (reservation type 3), in keyid
// order: level, item < parent item, demand type/id/code/row, quantity, bend,
// production order, customer-BOM flag, sequence. Read it as:
// - the production-order line's components are its order's material lines,
//   ended at once and not spread further;
// - line 3's fan goes four levels down its standard bill of materials; the
//   PE parts (demand-merge type 0) are refused, and so is its demand-class
//   part, since the line names no demand class (its stock would be kept for
//   no demand that a release could name);
// - the customer-configured fan takes its customer bill of materials (with
//   each line's sequence, the demand-class part refused because the line has
//   no demand class, the wire's quantity 1.2 x 1.05 x 8); its subassembly,
//   having no node of the order line's tree, is exploded on its own;
// - the demand-class line passes its class on.
const char* const kFullSpread[] = {
    "0 FG004< 1/1/SO2026000001/1 q80 e0 m6 c0 s0",
    "0 FG004< 1/3/SO2026000003/1 q60 e0 m0 c0 s0",
    "0 FG003< 1/12/SO2026000011/1 q120 e1 m0 c0 s0",
    "0 FG007< 1/14/SO2026000012/1 q8 e0 m0 c1 s0",
    "0 FG004< 4/XQ2026-01/XQ2026-01/ q30 e0 m0 c0 s0",
    "1 SA003<FG004 1/1/SO2026000001/1 q80 e1 m6 c0 s0",
    "1 PT003<FG004 1/1/SO2026000001/1 q80 e1 m6 c0 s0",
    "1 SA003<FG004 1/3/SO2026000003/1 q60 e0 m0 c0 s0",
    "1 PT003<FG004 5/SO2026000003/SO2026000003/ q60 e1 m0 c0 s0",
    "2 SA007<SA003 1/3/SO2026000003/1 q120 e0 m0 c0 s0",
    "3 PT028<SA007 5/SO2026000003/SO2026000003/ q120 e1 m0 c0 s0",
    "1 SA003<FG007 1/14/SO2026000012/1 q8 e0 m0 c0 s1",
    "1 PT003<FG007 5/SO2026000012/SO2026000012/ q8 e1 m0 c0 s2",
    "1 RM011<FG007 1/14/SO2026000012/1 q10.08 e1 m0 c0 s4",
    "2 SA007<SA003 1/14/SO2026000012/1 q16 e0 m0 c0 s0",
    "3 PT028<SA007 5/SO2026000012/SO2026000012/ q16 e1 m0 c0 s0",
    "1 SA003<FG004 1/9/XQ2026-01/1 q30 e0 m0 c0 s0",
    "1 PT003<FG004 5/XQ2026-01/XQ2026-01/ q30 e1 m0 c0 s0",
    "1 PT031<FG004 4/XQ2026-01/XQ2026-01/ q30 e1 m0 c0 s0",
    "2 SA007<SA003 1/9/XQ2026-01/1 q60 e0 m0 c0 s0",
    "3 PT028<SA007 5/XQ2026-01/XQ2026-01/ q60 e1 m0 c0 s0",
};

// What a single step down to `limit` leaves: the rows of the levels it
// reaches, those of the last level not yet ended unless they were written
// ended (PE lines, production-order rows).
QStringList limitedSpread(int limit) {
  QStringList out;
  for (const char* row : kFullSpread) {
    QString r = inDemoYear(row);
    const int level = r.section(QLatin1Char(' '), 0, 0).toInt();
    if (level > limit) continue;
    const bool writtenEnded = r.contains(QStringLiteral(" m6 ")) || r.contains(QStringLiteral("FG003<"));
    if (level == limit && !writtenEnded) r.replace(QStringLiteral(" e1 "), QStringLiteral(" e0 "));
    out << r;
  }
  return out;
}

QStringList keys(const std::vector<Row>& rows) {
  QStringList out;
  for (const Row& r : rows) out << r.key();
  return out;
}

// The part id of an item code.
int partIdOf(db::Connection& c, const char* code) {
  db::Recordset part;
  part.Open(QStringLiteral("select PartId from bas_part where InvCode = N'%1'").arg(QLatin1String(code)), c);
  return part.Fields(0).Value().toInt();
}

// Both spreads write the same rows, whole and limited to a depth; only the
// procedure's rows carry their node numbers, every other row none.
TEST_F(SpreadFixture, BothSpreadsWriteTheSameRowsDownToTheLimit) {
  struct Case {
    long type;
    int limit;
    QStringList expected;
  };
  QStringList full;
  for (const char* r : kFullSpread) full << inDemoYear(r);
  const Case cases[] = {{3, 0, full}, {2, 1, full}, {1, 0, limitedSpread(0)}, {1, 2, limitedSpread(2)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " limit " << k.limit);
    const std::vector<Row> host = spread(false, k.type, k.limit);
    EXPECT_EQ(keys(host), k.expected);
    const std::vector<Row> procedure = spread(true, k.type, k.limit);
    EXPECT_EQ(keys(procedure), k.expected);
    ASSERT_EQ(host.size(), procedure.size());
    for (std::size_t i = 0; i < host.size(); ++i) {
      const Row& r = procedure[i];
      EXPECT_EQ(host[i].bomautoid.toInt(), 0) << r.key().toStdString();
      // Rows of the order line's standard tree (not under a production order
      // or a customer bill of materials) carry their node; no two the same.
      const bool node = r.level > 0 && r.modid == 0 && !r.isodid.startsWith(QStringLiteral("14")) &&
                        r.csocode != inDemoYear("SO2026000012");
      if (node)
        EXPECT_GT(r.bomautoid.toInt(), 0) << r.key().toStdString();
      else
        EXPECT_EQ(r.bomautoid.toInt(), 0) << r.key().toStdString();
    }
  }
}

// Under a customer bill of materials a component takes its parent's demand
// by the parent's demand type; a parent of another type (an export line)
// gives none, so its components are refused and it ends.
TEST_F(SpreadFixture, CustomerBomComponentsTakeTheParentsDemand) {
  struct Case {
    int type;
    const char* id;
    const char* code;
    const char* demandClass;
    QStringList rows;  // level-1 rows under the configured fan, then the fan's bend
  };
  const Case cases[] = {
      {5,
       "SO2026000012",
       "SO2026000012",
       "",
       {"SA003 5/SO2026000012/SO2026000012/", "PT003 5/SO2026000012/SO2026000012/",
        "RM011 5/SO2026000012/SO2026000012/", "e0"}},
      {4, "XQ9", "XQ9", "XQ9", {"SA003 4/XQ9/XQ9/", "PT003 4/XQ9/XQ9/", "PT031 4/XQ9/XQ9/", "RM011 4/XQ9/XQ9/", "e0"}},
      {3, "14", "SO2026000012", "", {"e1"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set idemandtype = ") +
              QString::number(k.type) + QStringLiteral(", cdemandid = N'") + inDemoYear(k.id) +
              QStringLiteral("', cdemandcode = N'") + inDemoYear(k.code) + QStringLiteral("', cdemandtypecode = N'") +
              QLatin1String(k.demandClass) + QStringLiteral("' where iSOsID = 14"));
    for (bool byProcedure : {false, true}) {
      QStringList got;
      QString fanBend;
      for (const Row& r : spread(byProcedure, 1, 1)) {
        if (r.item == QStringLiteral("FG007")) fanBend = QStringLiteral("e") + QString::number(r.bend);
        if (r.parentItem == QStringLiteral("FG007"))
          got << QStringLiteral("%1 %2/%3/%4/%5").arg(r.item).arg(r.isotype).arg(r.isodid, r.csocode, r.isoseq);
      }
      got << fanBend;
      QStringList expected;
      for (const QString& r : k.rows) expected << inDemoYear(r);
      EXPECT_EQ(got, expected) << byProcedure;
    }
  }
}

// A source that fails ends the spread with its text: a production order
// without usable lines, an order line gone from the line table.
TEST_F(SpreadFixture, AFailingSourceEndsTheSpreadWithItsText) {
  fill();
  RunContext ctx = runContext(*source);
  ctx.userText = [](const char* key) {
    return QLatin1String(key) == QLatin1String(kNoMoLinesKey) ? QStringLiteral("no lines") : QString::fromLatin1(key);
  };
  const QString spreadTable = source->table(WorkTable::BomSpread);
  c.Execute(QStringLiteral("update ") + spreadTable + QStringLiteral(" set modid = 999999 where modid = 6"));
  for (bool byProcedure : {false, true}) {
    QString message;
    EXPECT_FALSE(byProcedure ? SpreadBomByCompQty(ctx, 3, bomDate(), message, 0)
                             : SpreadBom(ctx, 3, bomDate(), message, 0));
    EXPECT_EQ(message, QStringLiteral("no lines"));
  }
  c.Execute(QStringLiteral("delete ") + source->OrderBodyTable() + QStringLiteral(" where iSOsID = 1"));
  for (bool byProcedure : {false, true}) {
    QString message;
    EXPECT_FALSE(byProcedure ? SpreadBomByCompQty(ctx, 3, bomDate(), message, 0)
                             : SpreadBom(ctx, 3, bomDate(), message, 0));
    EXPECT_EQ(message, QStringLiteral("getOrderInfo:订单行没有记录!"));
  }
}

// Customer bill-of-materials quantities: a variable line follows the parent
// quantity and its parent's scrap, a fixed one does neither; the component's
// scrap raises both; an auxiliary unit counts unless the item spreads in its
// main unit. Per case one line under its own parent sequence.
TEST_F(SpreadFixture, CustomerBomQuantities) {
  struct Case {
    int fv;
    double n, d, compScrap, parentScrap;
    const char* auxUnit;  // nullptr: none
    double auxN, rate;
    int expandInMainUnit;
    double parentQty;
    double cQty, useqty;
  };
  const Case cases[] = {
      {1, 2, 1, 0, 0, nullptr, 0, 0, 0, 10, 20, 2},  {0, 2, 1, 0, 0, nullptr, 0, 0, 0, 1000, 2, 2},
      {0, 2, 1, 0, 20, nullptr, 0, 0, 0, 1, 2, 2},   {1, 3, 2, 10, 20, nullptr, 0, 0, 0, 4, 8.25, 2.0625},
      {1, 1, 1, 0, 0, "0302", 4, 2.5, 0, 3, 30, 10}, {1, 1, 1, 0, 0, "0302", 4, 2.5, 1, 3, 3, 1},
  };
  const int fan = partIdOf(c, "FG007");
  const int guard = partIdOf(c, "PT003");
  c.Execute(QStringLiteral("insert into bom_cbom (CustBomId, ParentId) values (9001, ") + QString::number(fan) + ')');
  int sequence = 100;
  for (const Case& k : cases) {
    ++sequence;
    SCOPED_TRACE(sequence);
    c.Execute(QStringLiteral("update Inventory set iBOMExpandUnitType = ") + QString::number(k.expandInMainUnit) +
              QStringLiteral(" where cInvCode = N'PT003'"));
    c.Execute(QStringLiteral("insert into bom_cbomcomponent (CustBomId, Sequence, psequence, ComponentId, BaseQtyN, "
                             "BaseQtyD, AuxBaseQtyN, AuxUnitCode, ChangeRate, CompScrap, ParentScrap, FVFlag) values "
                             "(9001, ") +
              QString::number(sequence) + ',' + QString::number(sequence) + ',' + QString::number(guard) + ',' +
              QString::number(k.n) + ',' + QString::number(k.d) + ',' + QString::number(k.auxN) + ',' +
              (k.auxUnit ? QStringLiteral("N'") + QLatin1String(k.auxUnit) + '\'' : QStringLiteral("null")) + ',' +
              QString::number(k.rate) + ',' + QString::number(k.compScrap) + ',' + QString::number(k.parentScrap) +
              ',' + QString::number(k.fv) + ')');
    db::Recordset rs;
    QString message;
    ASSERT_TRUE(OpenCustBomComponents(c, 4, 9001, k.parentQty, sequence, message, rs)) << message.toStdString();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_NEAR(rs.Fields(QStringLiteral("cQty")).Value().toDouble(), k.cQty, 1e-9);
    EXPECT_NEAR(rs.Fields(QStringLiteral("useqty")).Value().toDouble(), k.useqty, 1e-9);
    EXPECT_EQ(rs.Fields(QStringLiteral("SoType")).Value().toInt(), 5);
    EXPECT_EQ(rs.Fields(QStringLiteral("Sequence")).Value().toInt(), sequence);
  }
  // No line under a sequence: no component, no failure. A zero base
  // denominator, or a parent scrap of 100% on a varying line, gives the line
  // no quantity instead of ending the spread on a division by zero.
  db::Recordset rs;
  QString message;
  EXPECT_TRUE(OpenCustBomComponents(c, 4, 9001, 1, 999, message, rs));
  EXPECT_EQ(rs.RecordCount(), 0);
  const struct {
    const char* change;
    int sequence;
  } zeros[] = {{"BaseQtyD = 0", 101}, {"ParentScrap = 100", 104}};
  for (const auto& z : zeros) {
    SCOPED_TRACE(z.change);
    c.Execute(QStringLiteral("update bom_cbomcomponent set ") + QLatin1String(z.change) +
              QStringLiteral(" where CustBomId = 9001 and Sequence = ") + QString::number(z.sequence));
    ASSERT_TRUE(OpenCustBomComponents(c, 4, 9001, 1, z.sequence, message, rs)) << message.toStdString();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_TRUE(rs.Fields(QStringLiteral("cQty")).Value().isNull());
    EXPECT_TRUE(rs.Fields(QStringLiteral("useqty")).Value().isNull());
  }
}

// The parent quantity is bound, typed as the number's literal in the text
// would be: every column comes out as the literal gave it, for quantities
// whose products and quotients round (thirds, a half-cent, a sum that is
// not its decimal), whole ones and one beyond int.
TEST_F(SpreadFixture, CustomerBomQuantitiesAsTheirLiterals) {
  const int fan = partIdOf(c, "FG007");
  const int guard = partIdOf(c, "PT003");
  c.Execute(QStringLiteral("insert into bom_cbom (CustBomId, ParentId) values (9002, ") + QString::number(fan) + ')');
  // Varying lines with scraps that do not divide evenly, one in an auxiliary unit, a fixed one, and
  // one that takes the parent quantity as it is (2.675 and 1.005 then round at a half).
  c.Execute(QStringLiteral(
                "insert into bom_cbomcomponent (CustBomId, Sequence, psequence, ComponentId, BaseQtyN, "
                "BaseQtyD, AuxBaseQtyN, AuxUnitCode, ChangeRate, CompScrap, ParentScrap, FVFlag) values "
                "(9002, 1, 7, %1, 1, 3, 0, null, 0, 7, 13, 1), (9002, 2, 7, %1, 2.5, 7, 3, N'0302', 1.7, "
                "3.3, 0, 1), (9002, 3, 7, %1, 5, 3, 0, null, 0, 11, 0, 0), (9002, 4, 7, %1, 1, 1, 0, null, 0, 0, 0, 1)")
                .arg(guard));
  const QStringList columns{QStringLiteral("cQty"), QStringLiteral("useqty"), QStringLiteral("AuxQty"),
                            QStringLiteral("BaseQtyN"), QStringLiteral("Sequence")};
  for (int places : {2, 4}) {
    for (double qty : {1.0 / 3, 2.675, 0.1 + 0.2, 1.005, 12345.6789, 7.0, 1e-7, 3000000000.0, 2.5e-3}) {
      SCOPED_TRACE(QStringLiteral("%1 places, %2").arg(places).arg(values::sqlNumber(qty)).toStdString());
      db::Recordset bound;
      QString message;
      ASSERT_TRUE(OpenCustBomComponents(c, places, 9002, qty, 7, message, bound)) << message.toStdString();
      db::Recordset literal =
          db::openText(c, custBomComponentsSql(values::sqlNumber(qty), places), db::positional({9002, 7}));
      ASSERT_EQ(bound.RecordCount(), 4);
      ASSERT_EQ(literal.RecordCount(), 4);
      for (bound.MoveFirst(), literal.MoveFirst(); !bound.Eof(); bound.MoveNext(), literal.MoveNext()) {
        for (const QString& column : columns) {
          const QVariant b = bound.Fields(column).Value(), l = literal.Fields(column).Value();
          EXPECT_EQ(b.isNull(), l.isNull()) << column.toStdString();
          EXPECT_EQ(b.toDouble(), l.toDouble()) << column.toStdString();
        }
      }
    }
  }
}

// In production-order mode each qualifying line of the caller's table is a
// demand of its own, ended at once: sales demand types only, with a demand
// id, of consumed LP special-order items.
TEST_F(SpreadFixture, SpecialOrderLinesOfAProductionOrder) {
  const QString mo = QStringLiteral("tempdb..[") + source->m_sGuid() + QStringLiteral("_mo]");
  c.Execute(QStringLiteral("create table ") + mo +
            QStringLiteral(" (invcode nvarchar(60), free1 nvarchar(20), free2 nvarchar(20), free3 nvarchar(20), "
                           "free4 nvarchar(20), free5 nvarchar(20), free6 nvarchar(20), free7 nvarchar(20), free8 "
                           "nvarchar(20), free9 nvarchar(20), free10 nvarchar(20), componentid int, sotype int, sodid "
                           "nvarchar(40), SoCode nvarchar(40), soseq int, iqty decimal(28,6))"));
  struct Line {
    const char* item;
    int sotype;
    const char* sodid;
    int soseq;
    bool taken;
  };
  const Line lines[] = {
      {"SA003", 1, "3", 0, true},  {"PT003", 5, "SO2026000003", 2, true}, {"SA003", 3, "3", 1, false},
      {"SA003", 1, "", 1, false},  {"FG003", 1, "3", 1, false},           {"NOSUCH", 1, "3", 1, false},
      {"FG004", 1, "3", 1, false},  // LP special-order, but not consumed
  };
  for (const Line& l : lines)
    c.Execute(QStringLiteral("insert into ") + mo +
              QStringLiteral(" (invcode, componentid, sotype, sodid, SoCode, soseq, iqty) values (N'") +
              QLatin1String(l.item) + QStringLiteral("', 7, ") + QString::number(l.sotype) + QStringLiteral(", N'") +
              QLatin1String(l.sodid) + QStringLiteral("', N'SO2026000003', ") + QString::number(l.soseq) +
              QStringLiteral(", 4.5)"));
  run::createSpreadTable(c, source->table(WorkTable::BomSpread), source->OrderBodyTable(), source->m_sGuid());
  RunContext ctx = runContext(*source);
  QString message;
  ASSERT_TRUE(AddSpecialOrderLpLines(ctx, mo, message)) << message.toStdString();
  db::Recordset rs;
  rs.Open(QStringLiteral("select * from ") + source->table(WorkTable::BomSpread) + QStringLiteral(" order by keyid"),
          c);
  QStringList got;
  for (; !rs.Eof(); rs.MoveNext()) {
    auto f = [&](const char* n) { return rs.Fields(QLatin1String(n)).Value(); };
    EXPECT_EQ(f("parentid").toInt(), f("keyid").toInt());
    EXPECT_EQ(f("bend").toInt(), 1);
    EXPECT_EQ(f("csrpolicy").toString(), QStringLiteral("lp"));
    EXPECT_DOUBLE_EQ(f("mxqqty").toDouble(), 4.5);
    got << QStringLiteral("%1 %2/%3/%4")
               .arg(f("cinvcode").toString())
               .arg(f("isotype").toInt())
               .arg(f("isodid").toString())
               .arg(f("isoseq").isNull() ? QStringLiteral("null") : f("isoseq").toString());
  }
  EXPECT_EQ(got, (QStringList{QStringLiteral("SA003 1/3/null"), QStringLiteral("PT003 5/SO2026000003/2")}));
  // Nothing qualifying: nothing written, no failure.
  c.Execute(QStringLiteral("delete ") + source->table(WorkTable::BomSpread));
  c.Execute(QStringLiteral("delete ") + mo + QStringLiteral(" where sotype <> 3"));
  EXPECT_TRUE(AddSpecialOrderLpLines(ctx, mo, message));
  rs.Close();
  rs.Open(QStringLiteral("select count(*) from ") + source->table(WorkTable::BomSpread), c);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
  // A table without the columns read fails with the database's text.
  message.clear();
  EXPECT_FALSE(AddSpecialOrderLpLines(ctx, source->OrderHeadTable(), message));
  EXPECT_FALSE(message.isEmpty());
}

}  // namespace
}  // namespace earmarklot
