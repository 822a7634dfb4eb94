/*
 * Builds a reservation run for the tests and gives them ways to read, reshape and stress its work
 * tables. The constructor sets up session, login and source, opens the filter, ticks the lines and
 * makes the run; the other members then work on the tables it left, through the connection taken
 * from the source. Reads come back as sorted or key-ordered text, so two snapshots can be compared
 * as plain lists. The sweep builds on that: it takes a snapshot, makes a call fail, and expects
 * the snapshot unchanged.
 */
#include "run_fixture.h"

#include "support.h"
#include "support/forwarding_account.h"
#include "support/query_rows.h"

#include "earmarklot/session.h"

#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/values/quoting.h"

#include <gtest/gtest.h>
#include <QDate>
#include <algorithm>
#include <stdexcept>

namespace earmarklottest {
namespace {

// The demo account's own object, answering the floating-rate rule as told.
class RuleAccount final : public testsupport::ForwardingAccount {
 public:
  RuleAccount(std::shared_ptr<hostapi::Account> real, bool rule) : ForwardingAccount(std::move(real)), rule_(rule) {}
  bool FloatRateRule() const override { return rule_; }

 private:
  bool rule_;
};

}  // namespace

ListsRun::ListsRun(long type, int floatRateRule, const earmarklot::SourceProfile& profile) {
  earmarklottest::resetSession();
  session = earmarklottest::sharedSession();
  login = serverLogin();
  session->g_oLogin = login;
  source = std::make_unique<earmarklot::clsDataSource>(profile);
  source->setSession(session.get());
  // A negative floatRateRule passes the login as it is; 0 makes the rule answer false and a
  // positive value true. Only the source gets the wrapped login: the session keeps the plain one
  // set above.
  source->setLogin(floatRateRule < 0
                       ? login
                       : std::make_shared<testsupport::LoginWithAccount>(
                             login, std::make_shared<RuleAccount>(login->GetAccount(), floatRateRule != 0)));
  source->setConn(login->AccountConnection());
  c = source->conn();
  inv = source->ReservInvTable();
  result = source->ReservResultTable();
  detail = source->ReservDetailTable();
  source->setInvListCols(QStringLiteral("keyid,partid,bcylqty,yfpqty,ylcyqty"));
  source->setResultListCols(QStringLiteral("keyid,partid,iquantity,yfpqty,yfpnum,jyylqty"));
  source->setDetailListCols(QStringLiteral("keyid,invkeyid,stockkeyid,partid,bcylqty,bcylnum,iinvexchrate"));
  QString message;
  // A failure here or in the run below is recorded but does not stop the constructor, so a test
  // goes on with whatever lists there are.
  EXPECT_TRUE(source->OpenFilter(QString(), message)) << message.toStdString();
  // The ticks go between the two calls: OpenFilter fills the order lines, and the run is to find
  // them ticked.
  c.Execute(QStringLiteral("update ") + source->OrderBodyTable() + QStringLiteral(" set selcol = N'Y'"));
  EXPECT_TRUE(
      source->StockResverv(type, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QString(), message))
      << message.toStdString();
}

ListsRun::~ListsRun() {
  // The source holds the session as a bare pointer, so it goes before the session is reset.
  source.reset();
  earmarklottest::resetSession();
}

testsupport::RowText rowsOfText() {
  testsupport::RowText how;
  how.null = QStringLiteral("null");
  how.numbers = testsupport::RowText::Numbers::ReadsAsNumber;
  return how;
}

QStringList rowsOf(db::Connection& c, const QString& sql) { return testsupport::queryRows(c, sql, rowsOfText()); }

QStringList ListsRun::rows(const QString& sql) { return rowsOf(c, sql); }

QStringList runTables(earmarklot::clsDataSource& source, db::Connection& c) {
  using earmarklot::WorkTable;
  QStringList out;
  for (WorkTable t : {WorkTable::ReservInv, WorkTable::ReservResult, WorkTable::ReservDetail, WorkTable::Stock,
                      WorkTable::BomSpread, WorkTable::StockFill, WorkTable::Parentid}) {
    const QString name = source.table(t);
    QStringList rows;
    try {
      rows = rowsOf(c, QStringLiteral("select * from ") + name);
    } catch (const std::exception&) {
      // The missing table keeps its place in the result, so one that appears or vanishes between
      // two snapshots shows as a difference.
      out << name + QStringLiteral(": not there");
      continue;
    }
    // The select names no order, so the engine may hand the same rows back differently each time.
    std::sort(rows.begin(), rows.end());
    out << name + QStringLiteral(":\n") + rows.join(QLatin1Char('\n'));
  }
  return out;
}

double ListsRun::number(const QString& sql) {
  db::Recordset rs;
  rs.Open(sql, c);
  // No row gives -1, which a test can tell from a count of 0.
  return rs.Eof() ? -1 : rs.Fields(0).Value().toDouble();
}

QStringList ListsRun::lists() {
  return rows(QStringLiteral("select * from ") + inv + QStringLiteral(" order by keyid")) +
         rows(QStringLiteral("select * from ") + result + QStringLiteral(" order by keyid")) +
         rows(QStringLiteral("select * from ") + detail + QStringLiteral(" order by keyid"));
}

QList<int> ListsRun::demandsOf(int partid) {
  QList<int> out;
  for (const QString& k : rows(QStringLiteral("select keyid from ") + inv + QStringLiteral(" where partid = ") +
                               QString::number(partid) + QStringLiteral(" order by keyid")))
    out << k.toInt();
  return out;
}

// With {{1, 10}, {2, 5}} demand 1 gets 10, demand 2 gets 5 and the rest stay at 0. A keyid listed
// twice ends with its last quantity, and one not in the list table changes nothing. Stock rows and
// pairs are left alone.
void ListsRun::onlyDemands(const QList<QPair<int, double>>& quantities) {
  c.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set bcylqty = 0, ylcyqty = 0"));
  for (const auto& [keyid, q] : quantities)
    c.Execute(QStringLiteral("update ") + inv + QStringLiteral(" set bcylqty = ") + values::sqlNumber(q) +
              QStringLiteral(", ylcyqty = ") + values::sqlNumber(q) + QStringLiteral(" where keyid = ") +
              QString::number(keyid));
}

namespace {

// Copies the rows of `table` that `where` picks, with the columns of
// `values` set to theirs; `keyed`: the key column is copied too (else the
// table numbers the copies).
void copyRows(db::Connection& c, const QString& table, const QString& where, const QHash<QString, QString>& values,
              bool keyed) {
  db::Recordset rs;
  // The condition matches no row: only the column names are wanted.
  rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"), c);
  QStringList names, cells;
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    const QString name = rs.Fields(i).Name();
    if (!keyed && name.compare(QLatin1String("keyid"), Qt::CaseInsensitive) == 0) continue;
    names << name;
    // Names are looked up in lower case, so the keys of `values` must be lower case. The values go
    // into the statement as SQL text: with keyid mapped to 900, the columns keyid,partid are
    // filled by "select 900,partid". A column without an entry selects itself.
    cells << values.value(name.toLower(), name);
  }
  c.Execute(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QLatin1Char(',')) +
            QStringLiteral(") select ") + cells.join(QLatin1Char(',')) + QStringLiteral(" from ") + table +
            QStringLiteral(" where ") + where + QStringLiteral(" order by keyid"));
}

}  // namespace

void ListsRun::copyDemandRow(int keyid, int newKeyid, int partid, int stockkeyid) {
  copyRows(c, inv, QStringLiteral("keyid = %1").arg(keyid),
           {{QStringLiteral("keyid"), QString::number(newKeyid)}, {QStringLiteral("partid"), QString::number(partid)}},
           true);
  // Only the link to the demand is replaced. Where the original has no pair with that stock row,
  // the copy gets none either.
  copyRows(c, detail, QStringLiteral("invkeyid = %1 and stockkeyid = %2").arg(keyid).arg(stockkeyid),
           {{QStringLiteral("invkeyid"), QString::number(newKeyid)}}, false);
}

void ListsRun::copyStockRow(int keyid, int newKeyid, double quantity) {
  copyRows(c, result, QStringLiteral("keyid = %1").arg(keyid),
           {{QStringLiteral("keyid"), QString::number(newKeyid)},
            {QStringLiteral("iquantity"), values::sqlNumber(quantity)}},
           true);
  // The new quantity is set on the stock row alone; the copied pairs keep the amounts of the
  // originals.
  copyRows(c, detail, QStringLiteral("stockkeyid = %1").arg(keyid),
           {{QStringLiteral("stockkeyid"), QString::number(newKeyid)}}, false);
}

// Without `undo` the call must be able to succeed again on top of its own result, as every round
// ends with a successful call. The edit of the last call stays in the lists either way.
QStringList sweep(ListsRun& r, const std::function<bool(QString&)>& call, const std::function<bool(QString&)>& undo) {
  QStringList trace;
  for (int n = 1; n < 200; ++n) {
    // Read anew each round, since the previous round's successful call may have changed the lists,
    // and before the fault is set, so these reads are not counted among the call's statements.
    const QStringList before = r.lists();
    QString msg;
    bool ok = false, fired = false;
    {
      // The fault lives only in this block: the comparison and the repeated call below must run
      // without it.
      db::testing::StatementFault fault(n);
      ok = call(msg);
      fired = fault.fired();
      if (fired) trace << fault.failedStatement();
    }
    // A fault that did not fire means the call has fewer than n statements and ran whole. A call
    // of three statements fails in rounds 1 to 3, succeeds in round 4 and ends the sweep with
    // three entries in the trace.
    if (!fired) {
      EXPECT_TRUE(ok) << msg.toStdString();
      break;
    }
    EXPECT_FALSE(ok) << n;
    EXPECT_FALSE(msg.isEmpty()) << n;
    EXPECT_EQ(r.lists(), before) << n << " " << trace.last().toStdString();
    msg.clear();
    EXPECT_TRUE(call(msg)) << n << " " << msg.toStdString();
    if (undo) {
      EXPECT_TRUE(undo(msg)) << n << " " << msg.toStdString();
    }
  }
  return trace;
}

}  // namespace earmarklottest
