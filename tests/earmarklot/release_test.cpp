// The release list and its quantities on the demo account's orders, with a
// few reservations of our own put in beside the demo's: the customer-built
// fan's line holds its own product, its order and a demand class hold stock
// too, and its components keep what the demo gave them (blades by the line,
// the tracked wire by its receipt); the PE fans' line holds its locks.

#include "run_fixture.h"
#include "support.h"

#include "support/forwarding_account.h"
#include "support/print_qstring.h"

#include "common/reservation/demand_locks.h"
#include "earmarklot/session.h"
#include "earmarklot/source/cls_data_source.h"

#include "hostapi/login.h"
#include "hostapi/services.h"
#include "hostapi/text.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"
#include "platform/values/quoting.h"

#include <gtest/gtest.h>
#include <functional>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::serverLogin;
using earmarklottest::tableExists;

QString text(const char* key) {
  return hostapi::textService().GetResString(QLatin1String(key), QStringLiteral("zh-cn"));
}
QString lit(const QString& s) { return values::sqlLiteral(s); }

// The demo login with the data rights a case gives (an empty answer: no
// restriction).
class RightsLogin final : public testsupport::ForwardingLogin {
 public:
  RightsLogin(std::shared_ptr<hostapi::QsLogin> real, QString warehouses, QString items, QString vendors)
      : ForwardingLogin(std::move(real)),
        warehouses_(std::move(warehouses)),
        items_(std::move(items)),
        vendors_(std::move(vendors)) {}
  QString GetAuthString(const QString& kind, const QString&, const QString&) const override { return answer(kind); }
  QString GetAuthStringEX(const QString& kind, const QString&, const QString&) const override { return answer(kind); }
  QString GetWHAuthWithFactory(const QString&, const QString&) const override { return warehouses_; }

 private:
  QString answer(const QString& kind) const {
    if (kind.compare(QLatin1String("inventory"), Qt::CaseInsensitive) == 0) return items_;
    if (kind.compare(QLatin1String("Vendor"), Qt::CaseInsensitive) == 0) return vendors_;
    return QString();
  }
  QString warehouses_, items_, vendors_;
};

struct Rights {
  QString warehouses, items, vendors;
};

// The orders loaded in a data source, our reservations put in; they are
// taken out again at the end.
class ReleaseRun {
 public:
  explicit ReleaseRun(const Rights& rights = {}) {
    resetSession();
    login = serverLogin();
    session().g_oLogin = login;
    source = std::make_unique<clsDataSource>();
    source->setSession(&session());
    source->setLogin(login);
    source->setConn(login->AccountConnection());
    c = source->conn();
    result = source->ReservResultTable();
    body = source->OrderBodyTable();
    source->setResultListCols(QStringLiteral("keyid,cinvcode,isotype,iquantity,selcol,yfpqty,yfpnum"));
    QString message;
    EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
    // The release's rights are the case's; the orders are loaded alike.
    source->setLogin(std::make_shared<RightsLogin>(login, rights.warehouses, rights.items, rights.vendors));

    fanPart = value(QStringLiteral("select PartId from bas_part where InvCode = N'FG007'")).toInt();
    fanLine =
        value(QStringLiteral("select isosid from ") + body + QStringLiteral(" where cinvcode = N'FG007'")).toString();
    fanOrder =
        value(QStringLiteral("select csocode from ") + body + QStringLiteral(" where cinvcode = N'FG007'")).toString();
    peLine = value(QStringLiteral("select isodid from ST_PELockedSum where isotype = 1")).toString();
    peWarehouse = value(QStringLiteral("select cwhcode from ST_PELockedSum where isotype = 1")).toString();
    const int bladePart = value(QStringLiteral("select PartId from bas_part where InvCode = N'PT003'")).toInt();
    const int guardPart = value(QStringLiteral("select PartId from bas_part where InvCode = N'PT031'")).toInt();
    // The line's own product, the blades kept for its order, guards kept for
    // its demand class.
    stock(fanPart, peWarehouse, QStringLiteral("FG007"), QString(), 1, fanLine, 8, QString());
    stock(bladePart, QStringLiteral("02"), QStringLiteral("PT003"), QString(), 5, fanOrder, 3, QString());
    stock(guardPart, QStringLiteral("02"), QStringLiteral("PT031"), QStringLiteral("RLS"), 4, kClass, 7, QString());
    c.Execute(QStringLiteral("update ") + body + QStringLiteral(" set cdemandtypecode = ") + lit(kClass) +
              QStringLiteral(" where isosid = ") + fanLine);
    tick({fanLine, peLine});
  }
  ~ReleaseRun() {
    source.reset();
    c.Execute(QStringLiteral("delete from CurrentStock where isodid in (") + lit(fanLine) + QLatin1Char(',') +
              lit(fanOrder) + QLatin1Char(',') + lit(kClass) +
              QStringLiteral(") and cInvCode in (N'FG007', N'PT003', N'PT031') and "
                             "(cInvCode <> N'PT003' or isotype = 5)"));
    resetSession();
  }

  QVariant value(const QString& sql) {
    db::Recordset rs;
    rs.Open(sql, c);
    return rs.Eof() ? QVariant() : rs.Fields(0).Value();
  }
  void stock(int part, const QString& wh, const QString& item, const QString& batch, int type, const QString& demand,
             double qty, const QString& vendor) {
    c.Execute(
        QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, cBatch, cvmivencode, isotype, isodid, "
                       "iQuantity, iNum) values (%1, %2, %3, %4, %5, %6, %7, %8, 0)")
            .arg(part)
            .arg(lit(wh), lit(item), lit(batch), lit(vendor))
            .arg(type)
            .arg(lit(demand), values::sqlNumber(qty)));
  }
  void tick(const QStringList& lines) {
    c.Execute(QStringLiteral("update ") + body + QStringLiteral(" set selcol = N''"));
    for (const QString& l : lines)
      c.Execute(QStringLiteral("update ") + body + QStringLiteral(" set selcol = N'Y' where isosid = ") + l);
  }
  bool release(long type, const QString& wh, QString& message) { return source->StockRelease(type, wh, message); }

  QStringList rows(const QString& sql) { return earmarklottest::rowsOf(c, sql); }
  // item|demand type|quantity|policy of every row, sorted.
  QStringList listed() {
    QStringList out = rows(QStringLiteral("select cinvcode,isotype,iquantity,lower(csrpolicy) from ") + result);
    out.sort();
    return out;
  }
  QStringList whole() { return rows(QStringLiteral("select * from ") + result + QStringLiteral(" order by keyid")); }
  int keyOf(const QString& item) {
    return value(QStringLiteral("select keyid from ") + result + QStringLiteral(" where cinvcode = ") + lit(item))
        .toInt();
  }

  static inline const QString kClass = QStringLiteral("XQ-RLS-01");
  std::shared_ptr<hostapi::QsLogin> login;
  std::unique_ptr<clsDataSource> source;
  db::Connection c;
  QString result, body, fanLine, fanOrder, peLine, peWarehouse;
  int fanPart = 0;
};

const QString kFan = QStringLiteral("FG007|1|8|lp"), kBlades = QStringLiteral("PT003|1|4|lp"),
              kOrderBlades = QStringLiteral("PT003|5|3|lp"), kClassGuards = QStringLiteral("PT031|4|7|lp"),
              kWire = QStringLiteral("RM011|1|10|lp"), kLocks = QStringLiteral("FG003|1|48|pe");

QStringList sorted(QStringList l) {
  l.sort();
  return l;
}

// Which rows a release run lists, by step kind, warehouse choice and rights.
TEST(EarmarklotRelease, ListedRowsAsATable) {
  struct Case {
    const char* name;
    long type;
    std::function<QString(ReleaseRun&)> wh;
    Rights rights;
    std::function<void(ReleaseRun&)> shape;
    QStringList expected;
  };
  auto none = [](ReleaseRun&) { return QString(); };
  const Case cases[] = {
      {"single step: the product's own stock and the locks", 5, none, {}, nullptr, {kFan, kLocks}},
      {"all steps: every part, the order's and the demand class's stock, the locks",
       4,
       none,
       {},
       nullptr,
       {kFan, kBlades, kWire, kOrderBlades, kClassGuards, kLocks}},
      {"another step kind: the locks only", 1, none, {}, nullptr, {kLocks}},
      {"warehouse choice without the locks' warehouse",
       4,
       [](ReleaseRun&) { return QStringLiteral("( N'01' , '02')"); },
       {},
       nullptr,
       {kBlades, kWire, kOrderBlades, kClassGuards}},
      {"warehouse choice of the locks' warehouse only",
       4,
       [](ReleaseRun& r) { return QStringLiteral("('") + r.peWarehouse + QStringLiteral("')"); },
       {},
       nullptr,
       {kFan, kLocks}},
      {"warehouse rights", 4, none, {QStringLiteral("N'02'"), {}, {}}, nullptr, {kBlades, kOrderBlades, kClassGuards}},
      {"item rights",
       4,
       none,
       {{}, QStringLiteral("(select iId from Inventory where cInvCode = N'FG003')"), {}},
       nullptr,
       {kLocks}},
      {"vendor rights: stock without a vendor and of a permitted vendor only",
       5,
       none,
       {{}, {}, QStringLiteral("(select iId from Vendor where cVenCode = N'V001')")},
       [](ReleaseRun& r) {
         r.stock(r.fanPart, r.peWarehouse, QStringLiteral("FG007"), QString(), 1, r.fanLine, 2, QStringLiteral("V001"));
         r.stock(r.fanPart, r.peWarehouse, QStringLiteral("FG007"), QString(), 1, r.fanLine, 5, QStringLiteral("V002"));
       },
       {kFan, QStringLiteral("FG007|1|2|lp"), kLocks}},
      {"only the PE line ticked", 4, none, {}, [](ReleaseRun& r) { r.tick({r.peLine}); }, {kLocks}},
  };
  for (const Case& x : cases) {
    ReleaseRun r(x.rights);
    if (x.shape) x.shape(r);
    QString message;
    const bool ok = r.release(x.type, x.wh(r), message);
    r.c.Execute(QStringLiteral("delete from CurrentStock where cvmivencode in (N'V001', N'V002') and isodid = ") +
                lit(r.fanLine));
    ASSERT_TRUE(ok) << x.name << ": " << message.toStdString();
    EXPECT_EQ(r.listed(), sorted(x.expected)) << x.name;
    // Rows are created unticked, with nothing to release yet.
    EXPECT_EQ(r.rows(QStringLiteral("select keyid from ") + r.result +
                     QStringLiteral(" where selcol is not null or yfpqty is not null or yfpnum is not null")),
              QStringList())
        << x.name;
  }
}

// Available stock of untracked rows from the account's rules: the locks'
// own quantity (no movements on a lock row); a tracked row keeps none.
TEST(EarmarklotRelease, AvailableStockOfUntrackedRows) {
  ReleaseRun r;
  QString message;
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  EXPECT_EQ(r.rows(QStringLiteral("select cinvcode,favaqty from ") + r.result +
                   QStringLiteral(" where cinvcode in (N'FG003', N'RM011', N'PT031') order by cinvcode")),
            (QStringList{"FG003|48", "PT031|7", "RM011|null"}));
}

// Refusals of the run: nothing ticked, a warehouse choice that is no list.
// The old list is gone either way.
TEST(EarmarklotRelease, RefusalsDropTheOldList) {
  ReleaseRun r;
  QString message;
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  ASSERT_TRUE(tableExists(r.result));
  r.tick({});
  EXPECT_FALSE(r.release(4, QString(), message));
  EXPECT_EQ(message, text("Vela.ST.V870.00462"));
  EXPECT_FALSE(tableExists(r.result));

  r.tick({r.fanLine});
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  for (const QString& bad : {QStringLiteral("('02'); delete from CurrentStock; --')"), QStringLiteral("'02'"),
                             QStringLiteral("()"), QStringLiteral("(02)")}) {
    message.clear();
    EXPECT_FALSE(r.release(4, bad, message)) << bad.toStdString();
    EXPECT_EQ(message, text("Wareside.Earmarklot.WarehouseListMalformed").arg(bad)) << bad.toStdString();
    EXPECT_FALSE(tableExists(r.result)) << bad.toStdString();
  }
  EXPECT_GT(r.value(QStringLiteral("select count(*) from CurrentStock")).toInt(), 0);
}

// The quantity of one row: up to what it holds; the number by the row's
// rate, none without a unit group or with a rate of 0; unknown rows refused.
TEST(EarmarklotRelease, RowQuantityEdits) {
  ReleaseRun r;
  QString message;
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  const int fan = r.keyOf(QStringLiteral("FG007")), guards = r.keyOf(QStringLiteral("PT031"));
  const double rate =
      r.value(QStringLiteral("select iinvexchrate from ") + r.result + QStringLiteral(" where keyid = %1").arg(fan))
          .toDouble();
  ASSERT_GT(rate, 0);
  const QString row =
      QStringLiteral("select selcol,yfpqty,yfpnum from ") + r.result + QStringLiteral(" where keyid = %1");
  struct Case {
    const char* name;
    int key;
    double qty;
    const char* refusal;  // nullptr: accepted
    std::function<void(ReleaseRun&)> shape;
    QString expected;  // selcol|yfpqty|yfpnum afterwards
  };
  const Case cases[] = {
      {"all it holds", fan, 8, nullptr, nullptr, QStringLiteral("Y|8|") + QString::number(8 / rate, 'g', 6)},
      {"more than it holds", fan, 9, "Vela.ST.V870.00486", nullptr, QStringLiteral("null|null|null")},
      {"a row not in the list", 99999, 1, "Vela.ST.V870.00485", nullptr, QString()},
      {"no unit group: no number", guards, 5, nullptr, nullptr, QStringLiteral("Y|5|null")},
      {"a rate of 0: no number", fan, 4, nullptr,
       [&](ReleaseRun& x) {
         x.c.Execute(QStringLiteral("update ") + x.result +
                     QStringLiteral(" set iinvexchrate = 0 where keyid = %1").arg(fan));
       },
       QStringLiteral("Y|4|null")},
  };
  for (const Case& x : cases) {
    r.c.Execute(QStringLiteral("update ") + r.result +
                QStringLiteral(" set selcol = null, yfpqty = null, yfpnum = null"));
    if (x.shape) x.shape(r);
    const QStringList before = r.whole();
    db::Recordset back;
    message.clear();
    const bool ok = r.source->updateReleaseResultQty(x.key, x.qty, message, back);
    if (x.refusal) {
      EXPECT_FALSE(ok) << x.name;
      EXPECT_EQ(message, text(x.refusal)) << x.name;
      EXPECT_EQ(r.whole(), before) << x.name;
      continue;
    }
    ASSERT_TRUE(ok) << x.name << ": " << message.toStdString();
    QStringList got = r.rows(row.arg(x.key));
    for (QString& g : got)
      g = g.section(QLatin1Char('|'), 0, 1) + QLatin1Char('|') +
          (g.section(QLatin1Char('|'), 2) == QLatin1String("null")
               ? QStringLiteral("null")
               : QString::number(g.section(QLatin1Char('|'), 2).toDouble(), 'g', 6));
    EXPECT_EQ(got, QStringList{x.expected}) << x.name;
    // The row comes back alone.
    EXPECT_EQ(back.RecordCount(), 1) << x.name;
  }
}

// Filling the list ticks every row and releases all each holds; an empty
// list is refused.
TEST(EarmarklotRelease, AutoFill) {
  ReleaseRun r;
  QString message;
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  db::Recordset back;
  ASSERT_TRUE(r.source->autoFillRelease(message, back)) << message.toStdString();
  EXPECT_EQ(r.rows(QStringLiteral("select keyid from ") + r.result +
                   QStringLiteral(" where isnull(selcol,'') <> N'Y' or yfpqty <> isnull(iquantity,0) or "
                                  "isnull(yfpnum,-1) <> isnull(inum,-1)")),
            QStringList());
  EXPECT_EQ(back.RecordCount(), 6);

  r.c.Execute(QStringLiteral("delete from ") + r.result);
  message.clear();
  EXPECT_FALSE(r.source->autoFillRelease(message, back));
  EXPECT_EQ(message, text("Vela.ST.V870.00471"));
}

// Every statement of each step fails in turn. The edits leave the list as
// it was, with one message, and then go through; the run leaves the list
// gone or whole, never half built, and the next run builds it.
TEST(EarmarklotRelease, AllOrNothing) {
  ReleaseRun r;
  QString message;
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  const QStringList full = r.whole();
  const int fan = r.keyOf(QStringLiteral("FG007"));

  auto sweepEdit = [&](const char* name, const std::function<bool(QString&)>& call) {
    int fired = 0;
    for (int n = 1; n < 50; ++n) {
      r.c.Execute(QStringLiteral("update ") + r.result +
                  QStringLiteral(" set selcol = null, yfpqty = null, yfpnum = null"));
      const QStringList before = r.whole();
      QString msg;
      bool ok = false, failed = false;
      {
        db::testing::StatementFault fault(n);
        ok = call(msg);
        failed = fault.fired();
      }
      if (!failed) {
        EXPECT_TRUE(ok) << name << ": " << msg.toStdString();
        break;
      }
      ++fired;
      EXPECT_FALSE(ok) << name << " " << n;
      EXPECT_FALSE(msg.isEmpty()) << name << " " << n;
      EXPECT_EQ(r.whole(), before) << name << " " << n;
      msg.clear();
      EXPECT_TRUE(call(msg)) << name << " " << n << ": " << msg.toStdString();
    }
    return fired;
  };
  EXPECT_EQ(sweepEdit("autoFillRelease",
                      [&](QString& m) {
                        db::Recordset b;
                        return r.source->autoFillRelease(m, b);
                      }),
            3);
  EXPECT_EQ(sweepEdit("updateReleaseResultQty",
                      [&](QString& m) {
                        db::Recordset b;
                        return r.source->updateReleaseResultQty(fan, 8, m, b);
                      }),
            3);

  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  EXPECT_EQ(r.whole(), full);
  int fired = 0;
  for (int n = 1; n < 50; ++n) {
    QString msg;
    bool ok = false, failed = false;
    {
      db::testing::StatementFault fault(n);
      ok = r.release(4, QString(), msg);
      failed = fault.fired();
    }
    if (!failed) {
      EXPECT_TRUE(ok) << msg.toStdString();
      break;
    }
    ++fired;
    EXPECT_FALSE(ok) << n;
    EXPECT_FALSE(msg.isEmpty()) << n;
    if (tableExists(r.result)) {
      EXPECT_EQ(r.whole(), full) << n;
    }
    msg.clear();
    ASSERT_TRUE(r.release(4, QString(), msg)) << n << ": " << msg.toStdString();
    EXPECT_EQ(r.whole(), full) << n;
  }
  // The drop, the check, the list, four LP inserts, the PE insert, the
  // available stock.
  RecordProperty("runStatementsFailed", fired);
  EXPECT_GE(fired, 8);
}

// A release of what a demand class holds waits for another clerk's save
// that holds the class (here under another spelling of its code, which the
// account takes for the same): past the lock time-out the clerk is told so,
// and nothing of the release is written.
TEST(EarmarklotRelease, AReleaseThatWaitsForADemandClassPastTheLockTimeOutSaysSo) {
  ReleaseRun r;
  QString message;
  ASSERT_TRUE(r.release(4, QString(), message)) << message.toStdString();
  const int guards = r.keyOf(QStringLiteral("PT031"));
  ASSERT_NE(guards, 0);
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set selcol = null, yfpqty = 0, yfpnum = 0"));
  r.c.Execute(QStringLiteral("update ") + r.result + QStringLiteral(" set selcol = N'Y', yfpqty = 7 where keyid = ") +
              QString::number(guards));
  const auto held = [&] {
    QStringList out = r.rows(QStringLiteral("select * from CurrentStock where cinvcode = N'PT031'"));
    out << r.rows(QStringLiteral("select * from ST_PELockedSum where cinvcode = N'PT031'"));
    out << r.rows(QStringLiteral("select count(*) from rdrecord08"));
    out.sort();
    return out;
  };
  const QStringList before = held();
  db::Connection other;
  other.Open(earmarklottest::demoConnectionText());
  other.BeginTrans();
  other.Execute(QStringLiteral("exec sp_getapplock @Resource = ") +
                lit(reservation::demandLockName(4, ReleaseRun::kClass.toLower() + QStringLiteral("  "),
                                                QStringLiteral("PT031"))) +
                QStringLiteral(", @LockMode = N'Exclusive', @LockOwner = N'Transaction'"));
  r.c.Execute(QStringLiteral("set lock_timeout 500"));
  const bool ok = r.source->ReleaseSave(message);
  r.c.Execute(QStringLiteral("set lock_timeout 30000"));
  other.RollbackTrans();
  other.Close();
  EXPECT_FALSE(ok);
  EXPECT_EQ(message, text("Wareside.Earmarklot.ReleaseLockTimeOut"));
  EXPECT_EQ(held(), before);
}

// What a save just reserved, for order lines, whole orders and demand
// classes, is listed for release under its demand's order code and, for an
// order line, the line's number, as the order lines have them; for both
// kinds of order. A suite of its own, so that an account of its own: the
// reservation it saves stays, and the release tests above count the demo's
// locks as the demo has them.
TEST(EarmarklotReleaseOfASave, ASavedReservationIsListedWithItsOrderAndLine) {
  const SourceProfile* kinds[] = {&salesSourceProfile(), &exportSourceProfile()};
  for (const SourceProfile* kind : kinds) {
    SCOPED_TRACE(kind->orderType.toStdString());
    ui::ScriptedUi script;
    ui::ScopedServices use{script};
    earmarklottest::ListsRun r(3, -1, *kind);
    const QString body = r.source->OrderBodyTable();
    const QString line = QString::number(kind->lineDemandType), order = QString::number(kind->orderDemandType);
    const double before = r.number(QStringLiteral("select max(AutoID) from CurrentStock"));
    const bool asked = r.number(QStringLiteral("select count(*) from ") + r.inv +
                                QStringLiteral(" where isnull(yfpqty,0) - isnull(xylqty,0) > 0.000001")) > 0;
    if (asked) script.answerMsgBox(ui::Yes);
    QString message;
    ASSERT_TRUE(r.source->ReservSave(true, message)) << message.toStdString();
    // The save's lot reservations of a line and of an order are among the
    // stock rows it made.
    const QString made =
        QStringLiteral("select isotype, isodid from CurrentStock where AutoID > ") + QString::number(before);
    ASSERT_FALSE(r.rows(made + QStringLiteral(" and isotype = ") + line).isEmpty());
    ASSERT_FALSE(r.rows(made + QStringLiteral(" and isotype = ") + order).isEmpty());

    ASSERT_TRUE(r.source->StockRelease(4, QString(), message)) << message.toStdString();
    for (const QString& demand : r.rows(made)) {
      const QString type = demand.section(QLatin1Char('|'), 0, 0), id = demand.section(QLatin1Char('|'), 1);
      SCOPED_TRACE(demand.toStdString());
      const QString listed = QStringLiteral("select distinct csocode, isoseq from ") + r.result +
                             QStringLiteral(" where isotype = ") + type + QStringLiteral(" and isodid = ") +
                             values::sqlLiteral(id);
      const QString expected =
          type == line ? QStringLiteral("select max(csocode), max(irowno) from ") + body +
                             QStringLiteral(" where convert(nvarchar(40),isosid) = ") + values::sqlLiteral(id)
                       : QStringLiteral("select ") + values::sqlLiteral(id) + QStringLiteral(", null");
      EXPECT_EQ(r.rows(listed), r.rows(expected));
    }
    EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
}  // namespace earmarklot
