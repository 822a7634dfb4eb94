// The portal's hand-over of a production order's material lines to the
// reservation entry, as the production side makes it: the clerk picks an
// order, the lines go into a work table in the columns the entry reads, and
// the entry's ShowformForMO gets the table; a refused or failed hand-over
// leaves no table behind.

#include "support.h"

#include "common/demo/demo_catalog.h"
#include "host/db/account/sql_util.h"
#include "host/ui/portal/portal_functions.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/portal.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"

#include <QDialog>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

namespace portaltest {
namespace {

// The tests register the fake under this class name with com::ScopedClass, so when the portal
// creates the entry by name it gets the fake. The first test also checks that the portal's
// function entry carries the same name.
const QString kEntryClass = QStringLiteral("Earmarklot.clsStockReservBatch");
const QString kHandOver = QStringLiteral("ST03080103");

// Shared between a test and the fake, which holds it by reference, so it is declared before the
// fake's registration. A test sets accept and onHandOver before runFunction and reads the rest
// afterwards. The calls pile up over several hand-overs, while login, table and rows show only the
// latest.
struct HandOverLog {
  QStringList calls;
  std::shared_ptr<hostapi::VelaLogin> login;
  QString table;
  // Columns follow the fake's select: 0 invcode, 1 free1, 2 free2, 3 componentid, 4 sotype, 5
  // sodid, 6 socode, 7 soseq, 8 iqty. The rows are copied during the call because after a refusal
  // or failure the table is gone.
  std::vector<std::vector<QVariant>> rows;  // the table as the entry found it
  bool accept = true;
  // Runs once the table has been read and before the answer is given, so a throw from here leaves
  // ShowformForMO as an exception and accept is not consulted.
  std::function<void()> onHandOver;
};

// One object offers both interfaces, so the portal can use it for sales orders through Showform
// and for production orders through ShowformForMO.
class FakeReservationEntry : public com::Object,
                             public hostapi::IReservationEntry,
                             public hostapi::IProductionOrderReservation {
 public:
  explicit FakeReservationEntry(HandOverLog& log) : log_(log) {}
  bool Showform(std::shared_ptr<hostapi::Business>, std::shared_ptr<hostapi::VelaLogin>, QString& orderType) override {
    log_.calls << QStringLiteral("Showform %1").arg(orderType);
    return true;
  }
  bool ShowformForMO(std::shared_ptr<hostapi::Business> business, std::shared_ptr<hostapi::VelaLogin> login,
                     const QString& orderType, const QString& table) override {
    log_.calls << QStringLiteral("ShowformForMO %1").arg(orderType);
    log_.login = login;
    log_.table = table;
    EXPECT_NE(business, nullptr);
    // Reads through a connection opened from the login it was handed, not through one of the
    // portal's, so the table has to be reachable from there.
    db::Connection c;
    c.Open(login->ConnectionString());
    // The names selected here are the columns the table must have; a missing one makes the query
    // fail. Sorting by invcode matches the expected query in the first test, which compares the
    // rows in order.
    log_.rows = host::sql::rows(c, QStringLiteral("select invcode, free1, free2, componentid, sotype, sodid, socode, "
                                                  "soseq, iqty from ") +
                                       table + QStringLiteral(" order by invcode"));
    if (log_.onHandOver) log_.onHandOver();
    return log_.accept;
  }

 private:
  HandOverLog& log_;
};

// Takes a name with a ".." in it and keeps what follows, without brackets: "tempdb..[abc]" becomes
// "abc", and object_id is asked for "tempdb..abc". The ".." must be there, as the cut is counted
// from it.
bool tableExists(db::Connection& c, const QString& table) {
  const QString name = table.mid(table.indexOf(QLatin1String("..")) + 2).remove(u'[').remove(u']');
  return host::sql::scalar(c, QStringLiteral("select case when object_id(N'tempdb..") + name +
                                  QStringLiteral("') is null then 0 else 1 end"))
             .toInt() == 1;
}

// Flattens a row for comparison, such as "A|null|1". Null is spelled out so that it does not
// compare equal to an empty string.
QString row(const std::vector<QVariant>& r) {
  QStringList parts;
  for (const QVariant& v : r) parts << (v.isNull() ? QStringLiteral("null") : v.toString());
  return parts.join(u'|');
}

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    login_ = logIn();
    ASSERT_NE(login_, nullptr);
    account_.Open(demoConnectionText());
    // An open industrial-fan order, nothing issued yet, and not the first
    // the chooser lists (so that the choice is what counts); one of the
    // generator's, not of the reservation's linking cases.
    const auto orders = host::sql::rows(
        account_,
        QStringLiteral("select o.MoId, o.MoCode, d.MoDId, d.SoDId from mom_order o inner join mom_orderdetail d "
                       "on d.MoId = o.MoId where d.InvCode = N'FG004' and d.Status = 3 and d.CloseDate is null "
                       "and d.SortSeq = 1 and not exists (select 1 from mom_moallocate a where a.MoDId = d.MoDId "
                       "and isnull(a.IssQty, 0) > 0) and not exists (select 1 from mom_orderdetail e where "
                       "e.MoId = o.MoId and e.SortSeq > 1) and o.MoCode not like @linkCases order by o.MoCode desc"),
        {{QStringLiteral("@linkCases"), QString::fromLatin1(demo::kLinkCaseProductionOrders)}});
    // A fatal failure here ends SetUp and keeps the test body from running, so the reads of
    // orders[0] below always have a row.
    ASSERT_FALSE(orders.empty()) << "the demo has an open industrial-fan order";
    moId_ = orders[0][0].toInt();
    moCode_ = orders[0][1].toString();
    // The query admits only orders with no line past SortSeq 1, so this one line id stands for the
    // whole order when the first test looks up the expected materials.
    moDId_ = orders[0][2].toInt();
    salesLine_ = orders[0][3].toString();
    // A null SoDId also reads as an empty string; without a sales line the later comparisons with
    // it would prove nothing.
    ASSERT_FALSE(salesLine_.isEmpty());
  }

  // Picks the order `code` in the chooser (or cancels); records what it listed.
  void pick(const QString& code) {
    // Must be called before runFunction, since it only stores the answer for when the chooser
    // opens. The code is captured by value because the handler runs after pick has returned.
    script_.answerDialog(
        [this, code](QDialog& dialog) {
          auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("orders"));
          // A missing list or an unlisted code counts as a cancel, so the test then fails on its
          // own expectations instead of on a null pointer.
          if (!list) return int(QDialog::Rejected);
          listed_.clear();
          for (int i = 0; i < list->topLevelItemCount(); ++i) listed_ << list->topLevelItem(i)->text(0);
          const auto found = list->findItems(code, Qt::MatchExactly, 0);
          if (found.isEmpty()) return int(QDialog::Rejected);
          list->setCurrentItem(found.front());
          return int(QDialog::Accepted);
        },
        QStringLiteral("ProductionOrderChooser"));
  }

  // Declared before use_, which is built from it, and therefore destroyed after it.
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  db::Connection account_;
  int moId_ = 0;
  QString moCode_;
  int moDId_ = 0;
  QString salesLine_;
  QStringList listed_;
};

TEST_F(HandOverTest, TheChosenOrdersMaterialLinesGoToShowformForMO) {
  const host::PortalFunction* f = host::findPortalFunction(kHandOver);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->entryClass, kEntryClass);
  EXPECT_EQ(f->kind, host::LaunchKind::ProductionOrderHandOver);
  EXPECT_NE(text(host::menuNameKey(kHandOver)), host::menuNameKey(kHandOver));

  // The catalogue's components of the industrial fan, each once, earmarked
  // for the order line's sales line, the whole quantity still to issue.
  const auto expected = host::sql::rows(
      account_,
      QStringLiteral("select InvCode, Free1, Free2, ComponentId, SoType, SoDId, SoCode, SoSeq, Qty from "
                     "mom_moallocate where MoDId = @d order by InvCode"),
      {{QStringLiteral("@d"), moDId_}});
  QStringList wanted;
  for (const auto& r : expected) wanted << row(r);
  // A fixed count keeps the comparison below from passing on two empty lists.
  ASSERT_EQ(expected.size(), 8u);

  HandOverLog log;
  int created = 0;
  const com::ScopedClass fake(kEntryClass, [&log, &created] {
    ++created;
    return std::make_shared<FakeReservationEntry>(log);
  });
  {
    host::PortalWindow portal(login_);
    pick(moCode_);
    ASSERT_TRUE(portal.runFunction(kHandOver));
    // Comparing the whole list also shows that the entry was called once and that Showform was not
    // used.
    EXPECT_EQ(log.calls, QStringList{QString::fromUtf8("ShowformForMO 销售")});
    EXPECT_EQ(log.login, login_);
    QStringList got;
    for (const auto& r : log.rows) got << row(r);
    EXPECT_EQ(got, wanted);
    for (const auto& r : log.rows) {
      EXPECT_EQ(r[4].toInt(), 1);
      EXPECT_EQ(r[5].toString(), salesLine_);
    }
    // Lines the reservation takes: LP special-order items that are used up.
    EXPECT_GT(host::sql::scalar(account_,
                                QStringLiteral("select count(*) from ") + log.table +
                                    QStringLiteral(" v inner join Inventory i on i.cInvCode = v.invcode where "
                                                   "i.cSRPolicy = N'LP' and i.bspecialorder = 1 and i.bComsume = 1"))
                  .toInt(),
              0);
    // Every order listed has lines to hand over (made for a line, an order or
    // a demand), the chosen one among them.
    EXPECT_TRUE(listed_.contains(moCode_));
    // A line counts while Qty exceeds what was issued, with a null IssQty taken as 0: 10 ordered
    // and 10 issued is left out, 10 and null is counted.
    for (const QString& code : listed_)
      EXPECT_GT(host::sql::scalar(
                    account_,
                    QStringLiteral("select count(*) from mom_moallocate a inner join mom_orderdetail "
                                   "d on d.MoDId = a.MoDId inner join mom_order o on o.MoId = d.MoId "
                                   "where o.MoCode = @c and a.SoType in (1, 4, 5) and isnull(a.SoDId, N'') <> N'' "
                                   "and a.Qty > isnull(a.IssQty, 0)"),
                    {{QStringLiteral("@c"), code}})
                    .toInt(),
                0)
          << code.toStdString();
    // The entry took the table: it is the entry's to drop.
    ASSERT_TRUE(tableExists(account_, log.table));
    // The fake never drops the table, so the test does it, and before the next hand-over
    // overwrites log.table.
    host::sql::exec(account_, QStringLiteral("drop table ") + log.table);

    // Another order chosen: its own lines go.
    ASSERT_GE(listed_.size(), 2) << "the demo lists more than one order";
    // If the last code listed is the chosen one, the first is taken; with two or more listed that
    // is a different order.
    const QString other = listed_.last() == moCode_ ? listed_.first() : listed_.last();
    const QString otherLine = host::sql::scalar(account_,
                                                QStringLiteral("select min(d.SoDId) from mom_orderdetail d inner join "
                                                               "mom_order o on o.MoId = d.MoId where o.MoCode = @c"),
                                                {{QStringLiteral("@c"), other}})
                                  .toString();
    // The two sales lines must differ, or rows left from the first hand-over would satisfy the
    // loop below.
    ASSERT_NE(otherLine, salesLine_);
    pick(other);
    ASSERT_TRUE(portal.runFunction(kHandOver));
    ASSERT_FALSE(log.rows.empty());
    for (const auto& r : log.rows) EXPECT_EQ(r[5].toString(), otherLine);
    host::sql::exec(account_, QStringLiteral("drop table ") + log.table);

    // The same entry object reserves sales orders as well.
    ASSERT_TRUE(portal.runFunction(QStringLiteral("ST03080101")));
    EXPECT_EQ(log.calls.last(), QString::fromUtf8("Showform 销售"));
    // Three runs of two functions made one object, so the portal keeps the entry and reuses it.
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(portal.close());
  }
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(u'\n').toStdString();
}

TEST_F(HandOverTest, ARefusedOrFailedHandOverLeavesNoTableAndACancelledChoiceCallsNothing) {
  HandOverLog log;
  const com::ScopedClass fake(kEntryClass, [&log] { return std::make_shared<FakeReservationEntry>(log); });
  host::PortalWindow portal(login_);

  log.accept = false;
  pick(moCode_);
  // A refusal is not a failure: runFunction still returns true, and the message count further down
  // shows that it raised no message.
  EXPECT_TRUE(portal.runFunction(kHandOver));
  // The fake read eight rows, so the table did exist during the call and its absence afterwards
  // means it was dropped.
  ASSERT_EQ(log.rows.size(), 8u);
  EXPECT_FALSE(tableExists(account_, log.table)) << "refused: the portal drops it";

  log.accept = true;
  log.onHandOver = [] { throw std::runtime_error("the entry failed"); };
  pick(moCode_);
  // The entry's exception stays inside runFunction, which returns false and shows its text to the
  // clerk. The fake noted the table name before throwing, so the next check looks at this run's
  // table.
  EXPECT_FALSE(portal.runFunction(kHandOver));
  EXPECT_FALSE(tableExists(account_, log.table)) << "failed: the portal drops it";
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_TRUE(script_.messages().last().contains(QStringLiteral("the entry failed")));

  log.onHandOver = nullptr;
  const int calls = int(log.calls.size());
  script_.answerDialog(QDialog::Rejected, QStringLiteral("ProductionOrderChooser"));
  EXPECT_TRUE(portal.runFunction(kHandOver));
  EXPECT_EQ(log.calls.size(), calls) << "cancelled: nothing handed over";
  EXPECT_TRUE(portal.close());
}

TEST_F(HandOverTest, WithoutAnOrderToHandOverTheClerkIsTold) {
  HandOverLog log;
  const com::ScopedClass fake(kEntryClass, [&log] { return std::make_shared<FakeReservationEntry>(log); });
  // Every open order closed for the test, opened again after it.
  const auto open =
      host::sql::rows(account_, QStringLiteral("select MoDId from mom_orderdetail where CloseDate is null"));
  host::sql::exec(account_,
                  QStringLiteral("update mom_orderdetail set CloseDate = '2024-06-01' where CloseDate is null"));
  // Its destructor reopens exactly the lines read beforehand, even when an ASSERT leaves the test
  // early. It refers to open and account_, which both outlive it.
  struct Reopen {
    db::Connection& c;
    const std::vector<std::vector<QVariant>>& ids;
    ~Reopen() {
      for (const auto& r : ids)
        host::sql::exec(c, QStringLiteral("update mom_orderdetail set CloseDate = null where MoDId = @d"),
                        {{QStringLiteral("@d"), r[0]}});
    }
  } reopen{account_, open};
  host::PortalWindow portal(login_);
  // No chooser answer is scripted: with nothing to list, the clerk gets a message, the entry is
  // not called, and the run still counts as handled.
  EXPECT_TRUE(portal.runFunction(kHandOver));
  EXPECT_TRUE(log.calls.isEmpty());
  ASSERT_EQ(script_.messages().size(), 1);
  EXPECT_EQ(script_.messages().last(), text(QStringLiteral("Wareside.Host.Portal.HandOver.NoOrder")));
  EXPECT_TRUE(portal.close());
}

}  // namespace
}  // namespace portaltest
