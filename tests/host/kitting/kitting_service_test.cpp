// The kitting service on the demo account: orders, component lines and stock
// rows written by each test under item codes of its own.

#include "host/services/kitting/kitting_service.h"

#include "host/services/refer/refer_object.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "support/demo_account.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The service asks its caller's form which warehouses count. This one answers with the fixed list
// it was built with, so a test can accept one, several or none.
class Warehouses final : public hostapi::KittingForm {
 public:
  explicit Warehouses(QStringList codes) : codes_(std::move(codes)) {}
  QStringList AcceptedWarehouses() const override { return codes_; }

 private:
  QStringList codes_;
};

// Builds the N'a',N'b' form the service expects for its keys and item codes. Each text is copied
// into the loop variable because replace() changes it in place, and an apostrophe is doubled, so
// O'X becomes N'O''X'. An empty list gives an empty string.
QString quoted(const QStringList& texts) {
  QStringList parts;
  for (QString t : texts)
    parts << QStringLiteral("N'") + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
  return parts.join(QLatin1Char(','));
}

// Each test writes orders, component lines and stock through the helpers, then runs the service
// through kit(). useMode() has to come first, because kit() dereferences refer_.
class KittingServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString text = testsupport::demoAccount();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without an
    // account.
    ASSERT_FALSE(text.isEmpty());
    account_.Open(text);
    // Static because GoogleTest builds a new fixture object for every test; a plain member would
    // start over and give all tests the prefix KT1-.
    static int run = 0;
    prefix_ = QStringLiteral("KT%1-").arg(++run);
  }
  void TearDown() override {
    // The refer object was initialised with a system built on account_, so it is released before
    // the connection closes.
    refer_.reset();
    account_.Close();
  }

  // Modes 0 and 2 are used with production orders and mode 1 with outsourcing orders. The mode
  // given here should match the one later passed to kit().
  void useMode(int mode) {
    refer_ = std::make_unique<host::refer::ReferObject>(mode);
    refer_->init(std::make_shared<testsupport::FakeSystem>(account_), QStringLiteral("Kitting_test"));
  }

  QString item(const QString& name) const { return prefix_ + name; }
  // Production and outsourcing orders draw on the same counter, so the third test gets KT3-1,
  // KT3-2 and so on, whichever kind it creates.
  QString orderCode() { return prefix_ + QString::number(++orders_); }

  // Finds the key of the row just inserted by taking the highest one. That holds only while keys
  // ascend and nothing else inserts into the table in between, so call it directly after the
  // insert.
  long long lastId(const QString& column, const QString& table) {
    db::Recordset rs;
    rs.Open(QStringLiteral("select max(%1) from %2").arg(column, table), account_);
    return rs.Fields(0).Value().toLongLong();
  }

  // A production order line of `qty`, `done` of it already in; gives modid.
  QString productionHead(double qty, double done) {
    account_.Execute(QStringLiteral("insert into mom_order (MoCode) values (N'%1')").arg(orderCode()));
    const long long moId = lastId(QStringLiteral("MoId"), QStringLiteral("mom_order"));
    account_.Execute(QStringLiteral("insert into mom_orderdetail (MoId, InvCode, Qty, QualifiedInQty) "
                                    "values (%1, N'%2', %3, %4)")
                         .arg(moId)
                         .arg(item(QStringLiteral("P")))
                         .arg(qty)
                         .arg(done));
    // Handed back as text because the key goes into quoted lists and is compared with the string
    // keys of the answer.
    return QString::number(lastId(QStringLiteral("MoDId"), QStringLiteral("mom_orderdetail")));
  }
  // A component line; gives allocateid.
  QString productionLine(const QString& modid, const QString& invName, double qty, bool follows) {
    // Qty is the need of the whole order line, not of one kit: 20 on a head of 10 means 2 per kit.
    // FVFlag 1 marks a line that follows the kit count.
    account_.Execute(
        QStringLiteral("insert into mom_moallocate (MoDId, InvCode, Qty, FVFlag) values (%1, N'%2', %3, %4)")
            .arg(modid, item(invName))
            .arg(qty)
            .arg(follows ? 1 : 0));
    return QString::number(lastId(QStringLiteral("AllocateId"), QStringLiteral("mom_moallocate")));
  }
  // Also leaves the order's MOID in moId_ for outsourcingLine(), so the lines of one head must be
  // added before the next head is created.
  QString outsourcingHead(double qty, double received) {
    account_.Execute(QStringLiteral("insert into OM_MOMain (cCode) values (N'%1')").arg(orderCode()));
    moId_ = lastId(QStringLiteral("MOID"), QStringLiteral("OM_MOMain"));
    account_.Execute(QStringLiteral("insert into OM_MODetails (MOID, cInvCode, iQuantity, iReceivedQty) "
                                    "values (%1, N'%2', %3, %4)")
                         .arg(moId_)
                         .arg(item(QStringLiteral("P")))
                         .arg(qty)
                         .arg(received));
    return QString::number(lastId(QStringLiteral("MODetailsID"), QStringLiteral("OM_MODetails")));
  }
  // The flag runs the other way from productionLine(): bFVQty is 1 for a fixed line, while FVFlag
  // is 1 for one that follows the kit count.
  QString outsourcingLine(const QString& modetailsid, const QString& invName, double qty, bool fixed) {
    account_.Execute(QStringLiteral("insert into OM_MOMaterials (MoDetailsID, MoID, cInvCode, iQuantity, bFVQty) "
                                    "values (%1, %2, N'%3', %4, %5)")
                         .arg(modetailsid)
                         .arg(moId_)
                         .arg(item(invName))
                         .arg(qty)
                         .arg(fixed ? 1 : 0));
    return QString::number(lastId(QStringLiteral("MOMaterialsID"), QStringLiteral("OM_MOMaterials")));
  }
  // A stock row; `demand` names a demand it serves ("" for none).
  void stock(const QString& invName, const QString& warehouse, double onHand, double locked = 0, double stopped = 0,
             double out = 0, double transOut = 0, const QString& demand = QString()) {
    // Static, so that stock rows get distinct ItemIds across all tests of the run, starting at
    // 900001.
    static int itemId = 900000;
    // QString::arg reads %10 as place ten, not as %1 followed by a zero. Each call fills the
    // lowest places left, so the arg calls must keep the column order.
    account_.Execute(
        QStringLiteral("insert into CurrentStock (ItemId, cWhCode, cInvCode, iQuantity, ipeqty, fStopQuantity, "
                       "fOutQuantity, fTransOutQuantity, isotype, isodid) "
                       "values (%1, N'%2', N'%3', %4, %5, %6, %7, %8, %9, N'%10')")
            .arg(++itemId)
            .arg(warehouse, item(invName))
            .arg(onHand)
            .arg(locked)
            .arg(stopped)
            .arg(out)
            .arg(transOut)
            .arg(demand.isEmpty() ? 0 : 1)
            .arg(demand));
  }

  // The ticked heads as the refer form hands them over: key and priority,
  // the priority as text (as a grid cell holds it).
  db::Recordset priorities(const QString& keyColumn, const std::vector<std::pair<QString, QString>>& heads) {
    QStringList selects;
    // Needs at least one head, since an empty list would leave no query to open. The key goes in
    // bare as a number, the priority as N'...' text.
    for (const auto& [key, yxj] : heads)
      selects << QStringLiteral("select %1 as %2, N'%3' as yxj").arg(key, keyColumn, yxj);
    db::Recordset rs;
    rs.Open(selects.join(QStringLiteral(" union all ")), account_, db::adOpenStatic);
    return rs;
  }

  QMap<QString, double> kit(int mode, db::Recordset& heads, const QStringList& bodyKeys, const QStringList& invNames,
                            const QStringList& warehouses = {QStringLiteral("K1")}) {
    // Creating by name works because SetUpTestSuite() registered the class before the first test.
    std::shared_ptr<hostapi::KittingService> service =
        com::create<hostapi::KittingService>(QString::fromUtf16(hostapi::kKittingServiceClassName));
    QStringList codes;
    for (const QString& n : invNames) codes << item(n);
    QString keys = quoted(bodyKeys);
    QString items = quoted(codes);
    Warehouses form(warehouses);
    const com::Dictionary answer = (mode == 0 || mode == 2)
                                       ? service->KitByPriorityMo(heads, keys, *refer_, form, mode, items)
                                       : service->KitByPriorityOm(heads, keys, *refer_, form, mode, items);
    // A QMap compares by key and value, so the tests do not depend on the order in which the
    // service lists the heads.
    QMap<QString, double> out;
    for (const QVariant& key : answer.Keys()) {
      // toString() would hide a numeric key, so its type is checked before the conversion.
      EXPECT_EQ(key.typeId(), QMetaType::QString);
      out.insert(key.toString(), answer.find(key)->toDouble());
    }
    return out;
  }

  static void SetUpTestSuite() { host::kitting::registerKittingClass(); }

  db::Connection account_;
  std::unique_ptr<host::refer::ReferObject> refer_;
  QString prefix_;
  long long moId_ = 0;
  int orders_ = 0;
};

TEST_F(KittingServiceTest, TwoHeadsCompeteForOneItemInPriorityOrder) {
  useMode(0);
  const QString a = productionHead(10, 0), b = productionHead(10, 0);
  const QString la = productionLine(a, "X", 20, true), lb = productionLine(b, "X", 20, true);
  stock("X", "K1", 30);
  // Head a is listed first although b has the better priority; serving in row order would give
  // a=10 and b=5 instead.
  db::Recordset heads = priorities("modid", {{a, "2"}, {b, "1"}});
  const auto kits = kit(0, heads, {la, lb}, {"X"});
  // b (priority 1) takes 10 kits of 2 each; a gets what is left: 10 / 2.
  EXPECT_EQ(kits, (QMap<QString, double>{{b, 10}, {a, 5}}));
}

TEST_F(KittingServiceTest, PrioritiesCompareAsNumbers) {
  useMode(2);
  const QString p = productionHead(10, 0), q = productionHead(10, 0);
  const QString lp = productionLine(p, "X", 20, true), lq = productionLine(q, "X", 20, true);
  stock("X", "K1", 12);
  // As texts "10" sorts before "9"; as numbers 9 comes first.
  db::Recordset heads = priorities("modid", {{p, "10"}, {q, "9"}});
  // q needs 2 per kit and uses all 12 for 6 kits. p gets nothing but still appears in the answer
  // with 0.
  EXPECT_EQ(kit(2, heads, {lp, lq}, {"X"}), (QMap<QString, double>{{q, 6}, {p, 0}}));
}

TEST_F(KittingServiceTest, CappedAtTheOpenQuantityOfTheHead) {
  useMode(0);
  const QString h = productionHead(10, 6);  // 4 still open
  const QString l = productionLine(h, "X", 10, true);
  stock("X", "K1", 1000);
  db::Recordset heads = priorities("modid", {{h, "1"}});
  // Stock would cover 1000 kits at 1 X each, but only 10 - 6 = 4 are open.
  EXPECT_EQ(kit(0, heads, {l}, {"X"}), (QMap<QString, double>{{h, 4}}));
}

TEST_F(KittingServiceTest, ALineNotFollowingTheKitCountIsIgnored) {
  useMode(0);
  const QString h = productionHead(10, 0);
  const QString follows = productionLine(h, "X", 10, true);
  const QString fixed = productionLine(h, "Y", 10, false);  // none of Y in stock
  stock("X", "K1", 7);
  db::Recordset heads = priorities("modid", {{h, "1"}});
  // If Y counted, its missing stock would bring the head to 0; X alone allows 7.
  EXPECT_EQ(kit(0, heads, {follows, fixed}, {"X", "Y"}), (QMap<QString, double>{{h, 7}}));
}

TEST_F(KittingServiceTest, OnlyFreeStockOfTheAcceptedWarehousesCounts) {
  useMode(0);
  const QString h = productionHead(100, 0);
  const QString l = productionLine(h, "X", 100, true);
  // A lock has already left the on-hand quantity (the lock writer moves it
  // into ipeqty): only stopped and outgoing stock come off it.
  stock("X", "K1", 50, 5, 4, 3, 2);                           // 41 free
  stock("X", "K3", 10);                                       // accepted too
  stock("X", "K2", 100);                                      // not accepted
  stock("X", "K1", 100, 0, 0, 0, 0, QStringLiteral("SO-1"));  // serves a demand
  stock("X", "K3", 1, 0, 5);                                  // short: takes nothing from the others
  db::Recordset heads = priorities("modid", {{h, "1"}});
  // K1 gives 50 - 4 - 3 - 2 = 41 and K3 gives 10. The short row, 1 - 5, counts as 0 and not as -4,
  // which would make 47.
  EXPECT_EQ(kit(0, heads, {l}, {"X"}, {"K1", "K3"}), (QMap<QString, double>{{h, 51}}));
  db::Recordset again = priorities("modid", {{h, "1"}});
  // An empty warehouse list means no stock at all, not every warehouse; the head still gets its 0.
  EXPECT_EQ(kit(0, again, {l}, {"X"}, {}), (QMap<QString, double>{{h, 0}}));
}

TEST_F(KittingServiceTest, OutsourcingOrdersKitByTheirOwnColumns) {
  useMode(1);
  const QString a = outsourcingHead(10, 2);  // 8 open
  const QString la = outsourcingLine(a, "X", 30, false);
  // Y has no stock row, so a would drop to 0 if this fixed line were counted.
  const QString fixed = outsourcingLine(a, "Y", 5, true);
  const QString b = outsourcingHead(10, 0);
  const QString lb = outsourcingLine(b, "X", 10, false);
  stock("X", "K1", 40);
  db::Recordset heads = priorities("modetailsid", {{a, "5"}, {b, "3"}});
  // b first: 10 kits of 1 X; a: 30 X left at 3 a kit, 10, capped at 8.
  EXPECT_EQ(kit(1, heads, {la, fixed, lb}, {"X", "Y"}), (QMap<QString, double>{{b, 10}, {a, 8}}));
}

TEST_F(KittingServiceTest, RefusesListsThatAreNotQuotedListsAndTheWrongMode) {
  useMode(0);
  const QString h = productionHead(10, 0);
  const QString l = productionLine(h, "X", 10, true);
  std::shared_ptr<hostapi::KittingService> service =
      com::create<hostapi::KittingService>(QString::fromUtf16(hostapi::kKittingServiceClassName));
  Warehouses form({QStringLiteral("K1")});
  db::Recordset heads = priorities("modid", {{h, "1"}});
  // A bare key with further text behind it is not a list of N'...' items. The item list and mode
  // are valid, so the refusal can only come from the keys.
  QString keys = l + QStringLiteral(") or 1=1 --");
  QString items = quoted({item("X")});
  int mode = 0;
  EXPECT_THROW(service->KitByPriorityMo(heads, keys, *refer_, form, mode, items), std::invalid_argument);
  // The keys are valid from here on, so the next two refusals come from the mode alone: the Mo
  // call rejects 1 and the Om call rejects 0.
  keys = quoted({l});
  int outsourcing = 1;
  EXPECT_THROW(service->KitByPriorityMo(heads, keys, *refer_, form, outsourcing, items), std::invalid_argument);
  EXPECT_THROW(service->KitByPriorityOm(heads, keys, *refer_, form, mode, items), std::invalid_argument);
}

}  // namespace
