#include "earmarklot/run/reservation_run.h"

#include "earmarklot/source/cls_data_source.h"
#include "support.h"
#include "support/print_qstring.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/frm_progress.h"
#include "earmarklot/session.h"
#include "earmarklot/source/data_source_run.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::serverLogin;

QString num(long long n) { return QString::number(n); }

// The demo's order lines in a source's line table, none ticked.
struct Lines {
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;

  Lines() {
    login = serverLogin();
    source = std::make_unique<clsDataSource>();
    source->setSession(&session());
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
  }
  QString lineTable() const { return source->OrderBodyTable(); }
  QString spreadTable() const { return source->table(WorkTable::BomSpread); }
  // keyid of the first line (by keyid) that `condition` selects; 0 when none.
  int line(const QString& condition) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select keyid from ") + lineTable() + QStringLiteral(" where ") + condition +
                QStringLiteral(" order by keyid"),
            c);
    return rs.Eof() ? 0 : rs.Fields(0).Value().toInt();
  }
};

// Ticked lines become level-0 rows numbered by due date, then by order-line
// id (not by their place in the line table); a PE line is ended at once and
// carries its pegged quantity, an LP line does not; untouched lines stay out.
TEST(EarmarklotReservationRun, TickedLinesCopiedAsTopRowsInDueDateAndLineOrder) {
  Lines f;
  const int pe = f.line(QStringLiteral("csrpolicy = N'PE' and isnull(ifhquantity,0) = 0"));
  const int lpA = f.line(QStringLiteral("csrpolicy = N'LP'"));
  ASSERT_GT(pe, 0);
  ASSERT_GT(lpA, 0);
  const int lpB = f.line(QStringLiteral("csrpolicy = N'LP' and keyid > ") + num(lpA));
  ASSERT_GT(lpB, 0);
  const QString t = f.lineTable();
  // The PE line has something already delivered; the two LP lines share a due
  // date, the earlier of them in the table has the higher line id.
  f.c.Execute(QStringLiteral("update ") + t +
              QStringLiteral(" set ifhquantity = 2, dpredate = '2024-05-01' where keyid = ") + num(pe));
  f.c.Execute(QStringLiteral("update ") + t +
              QStringLiteral(" set dpredate = '2024-07-01', iSOsID = 900002 where keyid = ") + num(lpA));
  f.c.Execute(QStringLiteral("update ") + t +
              QStringLiteral(" set dpredate = '2024-07-01', iSOsID = 900001 where keyid = ") + num(lpB));
  f.c.Execute(QStringLiteral("update ") + t + QStringLiteral(" set selcol = N'Y' where keyid in (") + num(pe) + ',' +
              num(lpA) + ',' + num(lpB) + ')');

  run::createSpreadTable(f.c, f.spreadTable(), t, f.source->m_sGuid());
  run::copyTickedLines(f.c, f.spreadTable(), t);

  db::Recordset rs;
  rs.Open(QStringLiteral("select s.keyid, s.parentid, s.bend, s.ifhqty, s.ibomclass, s.csrpolicy, s.mxqqty, s.xqqty, "
                         "s.bcustombom, s.bomautoid, l.iQuantity, l.bATOModel from ") +
              f.spreadTable() + QStringLiteral(" s inner join ") + t +
              QStringLiteral(" l on l.keyid = s.parentid order by s.keyid"),
          f.c);
  ASSERT_EQ(rs.RecordCount(), 3);
  struct Expect {
    int parent;
    int bend;
    double ifhqty;
  };
  const Expect expected[] = {{pe, 1, 2.0}, {lpB, 0, 0.0}, {lpA, 0, 0.0}};
  int keyid = 0;
  for (const Expect& e : expected) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_GT(rs.Fields(QStringLiteral("keyid")).Value().toInt(), keyid);
    keyid = rs.Fields(QStringLiteral("keyid")).Value().toInt();
    EXPECT_EQ(rs.Fields(QStringLiteral("parentid")).Value().toInt(), e.parent);
    EXPECT_EQ(rs.Fields(QStringLiteral("bend")).Value().toInt(), e.bend) << e.parent;
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("ifhqty")).Value().toDouble(), e.ifhqty);
    EXPECT_EQ(rs.Fields(QStringLiteral("ibomclass")).Value().toInt(), 0);
    EXPECT_EQ(rs.Fields(QStringLiteral("bomautoid")).Value().toInt(), 0);
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("mxqqty")).Value().toDouble(),
                     rs.Fields(QStringLiteral("iQuantity")).Value().toDouble());
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("xqqty")).Value().toDouble(),
                     rs.Fields(QStringLiteral("iQuantity")).Value().toDouble());
    EXPECT_EQ(rs.Fields(QStringLiteral("bcustombom")).Value().toInt(),
              rs.Fields(QStringLiteral("bATOModel")).Value().toInt());
    rs.MoveNext();
  }
}

// The indexes are made with the table (the parent's among them, which the
// spread and the netting look a row's components up by), their names
// carrying the source's prefix: a second source on the same account makes
// its own.
TEST(EarmarklotReservationRun, SpreadTableAndIndexesPerSource) {
  Lines a;
  Lines b;
  run::createSpreadTable(a.c, a.spreadTable(), a.lineTable(), a.source->m_sGuid());
  run::createSpreadTable(b.c, b.spreadTable(), b.lineTable(), b.source->m_sGuid());
  EXPECT_TRUE(earmarklottest::tableExists(a.spreadTable()));
  EXPECT_TRUE(earmarklottest::tableExists(b.spreadTable()));
  const QString batch = run::spreadTableBatch(a.spreadTable(), a.lineTable(), a.source->m_sGuid());
  for (const char* suffix :
       {"BomSpread_keyid on ", "BomSpread_partid on ", "BomSpread_partid_demand on ", "BomSpread_parentid on "})
    EXPECT_TRUE(batch.contains(QStringLiteral("create index ix_") + a.source->m_sGuid() + QLatin1String(suffix)))
        << suffix;
  // Created empty.
  db::Recordset rs;
  rs.Open(QStringLiteral("select count(*) from ") + a.spreadTable(), a.c);
  EXPECT_EQ(rs.Fields(0).Value().toInt(), 0);
}

// The run over fake steps that record what they were given; a step named
// in `failing` fails with "<step> failed" (the list builders by throwing).
struct FakeSteps {
  QStringList called;
  QString failing;
  std::function<void()> onSpread;

  run::RunSteps steps() {
    run::RunSteps s;
    auto boolStep = [this](const QString& name, QString& err) {
      called << name;
      if (failing == name) {
        err = name + QStringLiteral(" failed");
        return false;
      }
      return true;
    };
    s.spreadBom = [this, boolStep](long, const QString&, QString& err, int) {
      if (onSpread) onSpread();
      return boolStep(QStringLiteral("SpreadBom"), err);
    };
    s.spreadBomByCompQty = [this, boolStep](long, const QString&, QString& err, int) {
      if (onSpread) onSpread();
      return boolStep(QStringLiteral("SpreadBomByCompQty"), err);
    };
    s.addSpecialOrderLpLines = [boolStep](QString& err) {
      return boolStep(QStringLiteral("AddSpecialOrderLpLines"), err);
    };
    s.buildStockPool = [boolStep](const QString&, QString& err, bool) {
      return boolStep(QStringLiteral("BuildStockPool"), err);
    };
    s.consumeStockByLevel = [boolStep](long, QString& err, int) {
      return boolStep(QStringLiteral("ConsumeStockByLevel"), err);
    };
    auto list = [this](const QString& name) {
      called << name;
      if (failing == name) throw std::runtime_error((name + QStringLiteral(" failed")).toStdString());
    };
    s.reservInv = [list](long, const QString&, int) { list(QStringLiteral("ReservInv")); };
    s.reservResult = [list](long, const QString&, int) { list(QStringLiteral("ReservResult")); };
    s.reservDetail = [list](long, const QString&, int) { list(QStringLiteral("ReservDetail")); };
    return s;
  }
};

// A run on the demo's lines in a transaction that is rolled back, with the
// progress form scripted, in English.
class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    login = serverLogin(QStringLiteral("demo"), QStringLiteral("en-us"));
    ASSERT_NE(login, nullptr);
    source = std::make_unique<clsDataSource>();
    source->setSession(&session());
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    c.BeginTrans();
    QString message;
    ASSERT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
  }
  void TearDown() override {
    if (c.InTransaction()) c.RollbackTrans();
    resetSession();
  }
  void tick(const QString& condition) {
    c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y' where ") +
              condition);
  }
  void setOption(const QString& value) {
    c.Execute(QStringLiteral("update Accinformation set cValue = ") +
              (value.isNull() ? QStringLiteral("null") : QStringLiteral("N'") + value + QLatin1Char('\'')) +
              QStringLiteral(" where cSysID = N'ST' and cName = N'bSpreadBomByNewFun'"));
  }
  // The run on the screen: its window handed to it as the data source does.
  bool runWith(FakeSteps& fake, long type, QString& message, int limit = 0) {
    RunContext ctx = runContext(*source);
    frmProgress window;
    ctx.progress = &window;
    return run::StockResverv(ctx, fake.steps(), type, QStringLiteral("2026-06-01"), QString(), message, limit, false);
  }
  int count(const QString& table) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select count(*) from ") + table, c);
    return rs.Fields(0).Value().toInt();
  }
  // The captions the form showed in turn (a step that starts counting shows
  // its caption again with its bar).
  QStringList captions() const {
    QStringList out;
    for (const auto& call : script.calls(ui::ScriptedUi::Call::ProgressStep))
      if (out.isEmpty() || out.last() != call.prompt) out << call.prompt;
    return out;
  }

  ui::ScriptedUi script;
  ui::ScopedServices use{script};
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;
};

// No ticked line: the clerk's message, the previous run's tables gone, no
// spread table made, no progress form and no step run.
TEST_F(RunFixture, NoTickedLineRefusesBeforeAnything) {
  const QString spreadTable = source->table(WorkTable::BomSpread);
  c.Execute(QStringLiteral("select 1 as a into ") + spreadTable);
  FakeSteps fake;
  QString message;
  EXPECT_FALSE(runWith(fake, 3, message));
  EXPECT_EQ(message, QStringLiteral("Tick the order lines to reserve first."));
  EXPECT_FALSE(earmarklottest::tableExists(spreadTable));
  EXPECT_TRUE(fake.called.isEmpty());
  EXPECT_TRUE(script.calls().empty());
}

// The option chooses the spread: "true" in any case the procedure's, any
// other text (or none) the ordinary one.
TEST_F(RunFixture, TheOptionChoosesTheSpread) {
  tick(QStringLiteral("keyid = (select min(keyid) from ") + source->OrderBodyTable() + QStringLiteral(")"));
  const struct {
    QString value;
    const char* spread;
  } cases[] = {{QStringLiteral("TRUE"), "SpreadBomByCompQty"},
               {QStringLiteral("true"), "SpreadBomByCompQty"},
               {QStringLiteral(""), "SpreadBom"},
               {QString(), "SpreadBom"},
               {QStringLiteral("false"), "SpreadBom"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value.isNull() ? std::string("null") : k.value.toStdString());
    setOption(k.value);
    FakeSteps fake;
    QString message = QStringLiteral("left over");
    EXPECT_TRUE(runWith(fake, 3, message)) << message.toStdString();
    EXPECT_EQ(message, QString());
    EXPECT_EQ(fake.called, (QStringList{QLatin1String(k.spread), QStringLiteral("BuildStockPool"),
                                        QStringLiteral("ConsumeStockByLevel"), QStringLiteral("ReservInv"),
                                        QStringLiteral("ReservResult"), QStringLiteral("ReservDetail")}));
    EXPECT_FALSE(script.progressOpen());
  }
  EXPECT_EQ(
      captions().mid(0, 7),
      (QStringList{QStringLiteral("Preparing the data..."), QStringLiteral("Spreading the bills of materials..."),
                   QStringLiteral("Building the stock pool..."), QStringLiteral("Netting the demand level by level..."),
                   QStringLiteral("Building the demand list..."), QStringLiteral("Building the stock list..."),
                   QStringLiteral("Building the allocation list...")}));
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

// A step that fails ends the run with its own text: nothing after it runs
// and the progress form is closed.
TEST_F(RunFixture, AFailingStepEndsTheRunWithItsText) {
  tick(QStringLiteral("keyid = (select min(keyid) from ") + source->OrderBodyTable() + QStringLiteral(")"));
  setOption(QStringLiteral("false"));
  const QStringList order{QStringLiteral("SpreadBom"),           QStringLiteral("BuildStockPool"),
                          QStringLiteral("ConsumeStockByLevel"), QStringLiteral("ReservInv"),
                          QStringLiteral("ReservResult"),        QStringLiteral("ReservDetail")};
  for (qsizetype i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i].toStdString());
    FakeSteps fake;
    fake.failing = order[i];
    QString message;
    EXPECT_FALSE(runWith(fake, 3, message));
    EXPECT_EQ(message, order[i] + QStringLiteral(" failed"));
    EXPECT_EQ(fake.called, order.mid(0, i + 1));
    EXPECT_FALSE(script.progressOpen());
  }
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

// A single step keeps the levels down to the one asked for before the lists
// are built; other steps keep every level.
TEST_F(RunFixture, ASingleStepKeepsTheLevelsAsked) {
  tick(QStringLiteral("keyid = (select min(keyid) from ") + source->OrderBodyTable() + QStringLiteral(")"));
  const QString spreadTable = source->table(WorkTable::BomSpread);
  for (long type : {1L, 3L}) {
    SCOPED_TRACE(type);
    FakeSteps fake;
    fake.onSpread = [&] {
      for (int level = 1; level <= 4; ++level)
        c.Execute(QStringLiteral("insert into ") + spreadTable + QStringLiteral(" (ibomclass, parentid) values (") +
                  QString::number(level) + QStringLiteral(", 0)"));
    };
    QString message;
    ASSERT_TRUE(runWith(fake, type, message, 2)) << message.toStdString();
    db::Recordset rs;
    rs.Open(QStringLiteral("select max(ibomclass), count(*) from ") + spreadTable, c);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), type == 1 ? 2 : 4);
    EXPECT_EQ(rs.Fields(1).Value().toInt(), type == 1 ? 3 : 5);
  }
}

// Production-order lines handed over by a caller: no tick is needed, the
// caller's lines replace the ticked lines and the spread.
TEST_F(RunFixture, ProductionOrderModeTakesTheCallersLines) {
  session().g_bForMO = true;
  FakeSteps fake;
  QString message;
  EXPECT_TRUE(runWith(fake, 3, message)) << message.toStdString();
  EXPECT_EQ(fake.called.value(0), QStringLiteral("AddSpecialOrderLpLines"));
  EXPECT_FALSE(fake.called.contains(QStringLiteral("SpreadBom")));
  EXPECT_EQ(count(source->table(WorkTable::BomSpread)), 0);
  // In the clerk's language, as every other caption of the run.
  EXPECT_EQ(captions().value(0), QStringLiteral("Reading the production-order lines..."));
}

}  // namespace
}  // namespace earmarklot
