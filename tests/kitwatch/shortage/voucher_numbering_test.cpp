// Voucher numbers and ids of the purchase documents: how the number's
// prefixes are seeded from the voucher date and fields (a table of rules),
// the stop flag, the empty date, a number proposed twice until a save keeps
// it, and ids from sp_getID distinct and above the ids in use.

#include "shortage_fixture.h"

#include "host/services/purchase/purchasing.h"
#include "hostapi/purchasing.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/voucher_numbering.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "platform/xml/dom.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kittest {
namespace {

// A numbering component with the rules a test gives; it records what it is
// asked.
struct NumberingLog {
  QString rulesAsked;  // the rules text of the last GetNumber
  int numbersAsked = 0;
};

class RulesNumbering final : public hostapi::HostNumbering {
 public:
  RulesNumbering(QString rules, NumberingLog& log) : rules_(std::move(rules)), log_(log) {}
  bool Init(const QString&, const QString&) override { return true; }
  QString RulesXml() const override { return rules_; }
  bool SetNumberSource(const QString&, const QString&, const QString&, const QString&, const QString&) override {
    return true;
  }
  QString GetNumber(const QString& rulesXml, short) override {
    log_.rulesAsked = rulesXml;
    ++log_.numbersAsked;
    return QStringLiteral("N1");
  }
  long LastErrorNumber() const override { return 0; }

 private:
  QString rules_;
  NumberingLog& log_;
};

class KitNumbering : public ShortageFixture {};

struct SeedCase {
  const char* name;
  const char* type;
  const char* field;
  const char* basis;
  const char* seed;  // the prefix's seed handed to the component; "!" for a refusal
};

TEST_F(KitNumbering, NumberPrefixesAreSeededByTheirType) {
  const SeedCase cases[] = {
      {"date part", "2", "dDate", "2026-06-01 10:11:12", "2026-06-01"},
      {"remote number", "3", "cRemote", "2026-06-01", "R9"},
      {"excluded", "5", "cMaker", "2026-06-01", "kept"},
      {"a date field", "1", "dPODate", "2026-06-02T00:00:00", "2026-06-02"},
      {"a voucher field", "1", "cMaker", "2026-06-01", "demo"},
      {"a field without a value", "1", "cDepCode", "2026-06-01", ""},
      {"no date", "2", "dDate", "", "!"},
  };
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString rules =
        QStringLiteral(
            "<单据编号 重号自动重取=\"0\" 允许手工修改=\"1\" 流水依据=\"日期\"><前缀 对象名称=\"项\" 对象类型=\"%1\" "
            "源表名=\"T\" 源表字段名=\"%2\" 种子=\"kept\"/></单据编号>")
            .arg(QLatin1String(c.type), QLatin1String(c.field));
    NumberingLog log;
    com::ScopedClass fake(QString::fromUtf16(hostapi::kHostNumberingClassName),
                          [&] { return std::make_shared<RulesNumbering>(rules, log); });
    QString error, number;
    kitwatch::VoucherNoOutputs out;
    const bool ok = kitwatch::GetVoucherNO(
        session(), QStringLiteral("db"), QString::fromUtf8(c.basis), QStringLiteral("88"), error, number, nullptr,
        false, false, out, QStringLiteral("R9"), 0, {{QStringLiteral("cMaker"), QStringLiteral("demo")}});
    if (QLatin1String(c.seed) == QLatin1String("!")) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, session().KitText("Vela.Rb.Zr_Kitwatch.Numbering.BasisEmpty").arg(QStringLiteral("项")));
      EXPECT_EQ(log.numbersAsked, 0);
      continue;
    }
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(number, QStringLiteral("N1"));
    xml::DomDocument asked;
    ASSERT_TRUE(asked.loadXML(log.rulesAsked));
    EXPECT_EQ(asked.selectSingleNode(QStringLiteral("//前缀")).getAttribute(u"种子").value_or(QStringLiteral("?")),
              QString::fromUtf8(c.seed));
    EXPECT_EQ(out.firstField, QString::fromUtf8(c.field));
    EXPECT_TRUE(out.fixedNumber == false);
  }
}

TEST_F(KitNumbering, WithTheStopFlagOnlyTheRulesAreRead) {
  NumberingLog log;
  com::ScopedClass fake(QString::fromUtf16(hostapi::kHostNumberingClassName), [&] {
    return std::make_shared<RulesNumbering>(QStringLiteral("<单据编号 允许手工修改=\"0\" 流水依据=\"\"/>"), log);
  });
  QString error, number;
  kitwatch::VoucherNoOutputs out;
  EXPECT_TRUE(kitwatch::GetVoucherNO(session(), QStringLiteral("db"), QString(), QStringLiteral("88"), error, number,
                                     nullptr, true, false, out, QString(), 0, {}));
  EXPECT_EQ(log.numbersAsked, 0);
  EXPECT_TRUE(out.fixedNumber);
  EXPECT_EQ(number, QString());
}

TEST_F(KitNumbering, ANumberIsProposedAgainUntilASaveKeepsIt) {
  const auto next = [this] {
    QString error, number;
    EXPECT_TRUE(kitwatch::GetVoucherNoOnConn(session(), QStringLiteral("2026-07-03"), QStringLiteral("88"), error,
                                             number, nullptr, false, false, 0, {}))
        << error.toStdString();
    return number;
  };
  const QString proposed = next();
  EXPECT_EQ(proposed, QStringLiteral("PO2026070001"));
  EXPECT_EQ(next(), proposed);
  // A save keeps it; the next voucher gets the next number, and a save of a
  // number another save took meanwhile gets the next free one.
  conn_.BeginTrans();
  EXPECT_EQ(host::purchase::keepVoucherNumber(conn_, QStringLiteral("88"), proposed), proposed);
  exec(QStringLiteral("insert into Po_Pomain (POID, cPOID) values (-934991, ?)"), {proposed});
  conn_.CommitTrans();
  EXPECT_EQ(next(), QStringLiteral("PO2026070002"));
  conn_.BeginTrans();
  EXPECT_EQ(host::purchase::keepVoucherNumber(conn_, QStringLiteral("88"), proposed), QStringLiteral("PO2026070002"));
  conn_.RollbackTrans();
  exec(QStringLiteral("delete from Po_Pomain where POID = -934991"));
}

TEST_F(KitNumbering, IdsAreDistinctAndAboveTheIdsInUse) {
  exec(QStringLiteral("delete from Po_Pomain where POID = 934992"));
  exec(QStringLiteral("insert into Po_Pomain (POID, cPOID) values (934992, 'KWIDS')"));
  const long long inUse = first(QStringLiteral("select max(POID) from Po_Pomain")).toLongLong();
  std::set<long long> ids;
  for (int i = 0; i < 5; ++i) {
    long maxId = -1;
    const QString id = kitwatch::GetMaxIds(session(), QStringLiteral("Pomain"), maxId);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(QString::number(maxId), id) << "one id reserved: both outputs give it";
    EXPECT_GT(id.toLongLong(), inUse);
    ids.insert(id.toLongLong());
  }
  EXPECT_EQ(ids.size(), 5u);
  // A kind of its own counts on its own.
  long other = 0;
  EXPECT_FALSE(kitwatch::GetMaxIds(session(), QStringLiteral("PuApp"), other).isEmpty());
  exec(QStringLiteral("delete from Po_Pomain where POID = 934992"));
}

// A reservation the database fails is no empty id for the caller to word
// as its own: the fault itself reaches the caller, and the next reservation
// works as before.
TEST_F(KitNumbering, AnIdTheDatabaseFailsToReserveIsItsFault) {
  long maxId = -1;
  {
    db::testing::StatementFault fault(QStringLiteral("sp_getID"));
    EXPECT_THROW(kitwatch::GetMaxIds(session(), QStringLiteral("PuApp"), maxId), db::Error);
    ASSERT_TRUE(fault.fired());
  }
  EXPECT_EQ(maxId, -1);
  EXPECT_FALSE(kitwatch::GetMaxIds(session(), QStringLiteral("PuApp"), maxId).isEmpty());
  EXPECT_GT(maxId, 0);
}

// Two clerks reserving ids at the same time, each on a connection of his own
// outside any transaction, never get the same id.
TEST_F(KitNumbering, TwoClerksReservingAtOnceGetDistinctIds) {
  const QString account = testsupport::demoAccount();
  constexpr int kEach = 150;
  std::vector<long long> idsA, idsB;
  std::string errorA, errorB;
  const auto clerk = [&account](std::vector<long long>& ids, std::string& error) {
    try {
      db::Connection c;
      c.Open(account);
      c.Execute(QStringLiteral("set lock_timeout 20000"));
      for (int i = 0; i < kEach; ++i)
        ids.push_back(host::purchase::reserveIds(c, QStringLiteral("001"), QStringLiteral("PuApp"), 1, nullptr));
    } catch (const std::exception& e) {
      error = e.what();
    }
  };
  std::thread a(clerk, std::ref(idsA), std::ref(errorA));
  std::thread b(clerk, std::ref(idsB), std::ref(errorB));
  a.join();
  b.join();
  EXPECT_EQ(errorA, "");
  EXPECT_EQ(errorB, "");
  std::set<long long> ids(idsA.begin(), idsA.end());
  ids.insert(idsB.begin(), idsB.end());
  EXPECT_EQ(ids.size(), idsA.size() + idsB.size()) << "an id was given to both clerks";
}

}  // namespace
}  // namespace kittest
