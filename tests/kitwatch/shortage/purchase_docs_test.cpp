// Purchase requisitions and purchase orders of the view's ticked net
// shortages, saved by the host's purchase voucher component and business
// API: which rows qualify, the purchase unit and its number at two places
// (a half to the even digit), the demand type and line, the factory rule,
// the sign-in back under the stock system on every way out, the broker's
// outcomes, and a save failed at each statement leaving nothing.

#include "shortage_fixture.h"

#include "host/db/account/account_object.h"
#include "host/services/account/login.h"
#include "host/services/core/text_service.h"
#include "hostapi/login.h"
#include "hostapi/purchasing.h"
#include "hostapi/voucher_co.h"
#include "kitwatch/query/cls_vi_ziru.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/purchase_docs.h"
#include "kitwatch/view/view_services.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"
#include "support/two_saves_race.h"

#include <chrono>
#include <thread>

namespace kittest {
namespace {

// Each test fills components_ through shortRow, calls a make function of kitwatch on it and reads
// the saved lines and heads back from the database, so the checks rest on what was stored and not
// on what the call reports.
class KitPurchaseDocs : public ShortageFixture {
 protected:
  void SetUp() override {
    ShortageFixture::SetUp();
    // A fatal assertion inside the base SetUp only leaves that function, so this one has to stop
    // by itself before it runs statements on a half-made fixture.
    if (HasFatalFailure()) return;
    // The order matters: the lines go first, as a head is deleted only once no line refers to it.
    // Clearing the running numbers makes each test's first document end in 0001, which the
    // expected QG2026060001 and PO2026060001 depend on. Units are deleted before they are inserted
    // again, and the items lose their purchase unit, so a test that wants one has to call unitOf.
    for (const char* sql :
         {"delete from PU_AppVouchs where cInvCode like 'KW34%'",
          "delete from Po_Podetails where cInvCode like 'KW34%'",
          // What earlier tests saved leaves no head and no running number.
          "delete from PU_AppVouch where not exists (select 1 from PU_AppVouchs l where l.ID = PU_AppVouch.ID)",
          "delete from Po_Pomain where not exists (select 1 from Po_Podetails l where l.POID = Po_Pomain.POID)",
          "delete from HostNumberingSeed", "delete from ComputationUnit where cComUnitCode like 'KWU%'",
          "delete from ComputationGroup where cGroupCode = 'KWG'",
          "insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values ('KWG', N'kit', 1)",
          "insert into ComputationUnit (cComUnitCode, cComUnitName, cGroupCode, bMainUnit, iChangRate) values "
          "('KWU1', N'piece', 'KWG', 1, 1), ('KWU3', N'box of 3', 'KWG', 0, 3), ('KWU4', N'box of 4', 'KWG', 0, 4)",
          "update Inventory set cPUComUnitCode = null where cInvCode like 'KW34%'"})
      exec(QString::fromUtf8(sql));
  }
  // Adds one row to the component list the make functions read. The quantity is passed as text, as
  // a cell holds it, and an unticked row gets an empty selcol. The demand is named by the words in
  // cstype with the order and its row; left out, the saved line has demand type 0 and no demand
  // line.
  void shortRow(const char* item, const char* jxql, bool tick = true, const char* cstype = "", const char* order = "",
                const char* rowno = "", const char* free3 = "") {
    components_.add({{QStringLiteral("selcol"), tick ? QStringLiteral("Y") : QString()},
                     {QStringLiteral("cInvCode"), QString::fromUtf8(item)},
                     {QStringLiteral("JXQL"), QString::fromUtf8(jxql)},
                     {QStringLiteral("cstype"), QString::fromUtf8(cstype)},
                     {QStringLiteral("csocode"), QString::fromUtf8(order)},
                     {QStringLiteral("rowno"), QString::fromUtf8(rowno)},
                     {QStringLiteral("cFree3"), QString::fromUtf8(free3)}});
  }
  void unitOf(const char* item, const char* unit) {
    exec(QStringLiteral("update Inventory set cPUComUnitCode = ? where cInvCode = ?"),
         {QString::fromUtf8(unit), QString::fromUtf8(item)});
  }
  // Read afresh from the login at each call, so a check sees the system that the last save left it
  // under.
  QString subSystem() { return login_->OldLogin()->cSub_Id(); }
  // Gives one text line per saved row, columns parted by a bar and a database null written as
  // "null"; no rows give an empty string. Ordering by autoid keeps the lines in the order they
  // were saved.
  QString requisitionLines() {
    return rows(
        QStringLiteral("select cinvcode, fquantity, ivouchrowno, cunitid, fnum, sotype, sodid, cfree3, "
                       "cfactorycode from pu_appbody where cinvcode like 'KW34%' order by autoid"));
  }
};

// Five rows of which two may be saved: the others fail by a shortage of 0, by not being a
// purchased item and by a missing tick.
TEST_F(KitPurchaseDocs, ARequisitionTakesTheTickedPurchasedShortagesWithTheirPurchaseUnit) {
  unitOf("KW34A", "KWU4");
  unitOf("KW34C", "KWU3");
  shortRow("KW34A", "12.5", true, "销售订单行", "KWSO1", "1", "blue");
  shortRow("KW34C", "10");
  shortRow("KW34X", "0");
  shortRow("KW34S1", "10");        // not purchased
  shortRow("KW34Y", "10", false);  // not ticked
  QString error;
  ASSERT_TRUE(kitwatch::MakePurchaseRequisition(session(), components_, error)) << error.toStdString();
  // The unit's number is the quantity divided by its rate: 12.5 / 4 = 3.125 is a tie and goes to
  // 3.12, 10 / 3 gives 3.33. The line numbers run 1, 2 without a gap for rows left out. Only the
  // first row named a demand, so the second has type 0 and null for the demand line.
  EXPECT_EQ(
      requisitionLines(),
      QStringLiteral("KW34A|12.5|1|KWU4|3.12|1|%1|blue|null\nKW34C|10|2|KWU3|3.33|0|null|null|null").arg(soLine_));
  // The head is found through the newest line of KW34A. Its number is made of QG, the year and
  // month of the login date and a four-digit count that starts at 1 because SetUp emptied the
  // seeds.
  EXPECT_EQ(
      rows(QStringLiteral("select ccode, cbustype from pu_Apphead where id = (select max(id) from pu_appbody where "
                          "cinvcode = 'KW34A')")),
      QStringLiteral("QG2026060001|普通采购"));
  // The save signs in under another system on its way, so the login has to be back under ST when
  // the call returns.
  EXPECT_EQ(subSystem(), QStringLiteral("ST"));
}

struct UnitCase {
  const char* unit;  // "" for none
  const char* jxql;
  const char* line;  // cunitid|fnum
};

TEST_F(KitPurchaseDocs, ThePurchaseUnitsNumberHasTwoPlacesAHalfGoingToTheEvenDigit) {
  const UnitCase cases[] = {{"KWU3", "10", "KWU3|3.33"},
                            {"KWU4", "10", "KWU4|2.5"},
                            {"KWU4", "12.5", "KWU4|3.12"},
                            {"KWU4", "12.7", "KWU4|3.18"},
                            {"", "10", "null|null"}};
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.jxql);
    // Without this the query at the end of the loop would return the lines of the earlier cases
    // too.
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode like 'KW34%'"));
    unitOf("KW34A", c.unit);
    // A new list drops the row of the case before. The 2 is the number of rows that stand ahead of
    // the data, so the first row added has index 2.
    components_ = ListCells(2);
    shortRow("KW34A", c.jxql);
    QString error;
    ASSERT_TRUE(kitwatch::MakePurchaseRequisition(session(), components_, error)) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select cunitid, fnum from pu_appbody where cinvcode = 'KW34A'")),
              QString::fromUtf8(c.line));
  }
}

struct FactoryCase {
  const char* name;
  bool multiFactory;
  const char* factories;  // the query's factory condition
  bool made;
  // Compared only when a document is made; "null" is the text rows() gives for an empty column.
  const char* factory;  // of the line
};

// With factories switched on, the condition has to hold exactly one: N'01' is saved as 01 on the
// line, while two or none refuse the document. With the switch off the condition is not looked at,
// so even two factories are accepted and the line's factory stays null.
TEST_F(KitPurchaseDocs, OnAnAccountWithFactoriesTheQueryMustNameOne) {
  const FactoryCase cases[] = {
      {"one factory", true, "N'01'", true, "01"},
      {"two factories", true, "N'01',N'02'", false, ""},
      {"none", true, "", false, ""},
      {"one plant account", false, "N'01',N'02'", true, "null"},
  };
  // Deleting first leaves exactly one row for the setting, which the update in the loop then
  // switches for each case.
  exec(QStringLiteral("delete from accinformation where cSysID = 'AA' and cName = 'MultiFactoryEnabled'"));
  exec(
      QStringLiteral("insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values ('AA', 9934, "
                     "'MultiFactoryEnabled', N'多工厂', 'false', 'false')"));
  shortRow("KW34A", "5");
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode like 'KW34%'"));
    exec(QStringLiteral("update accinformation set cValue = ? where cSysID = 'AA' and cName = 'MultiFactoryEnabled'"),
         {c.multiFactory ? QStringLiteral("true") : QStringLiteral("false")});
    // The account is loaded again after the update, so that the session works with this case's
    // setting and not with the one read earlier.
    session().g_Account = host::Account::load(conn_);
    session().sFactoryCond = QString::fromUtf8(c.factories);
    QString error;
    EXPECT_EQ(kitwatch::MakePurchaseRequisition(session(), components_, error), c.made) << error.toStdString();
    if (c.made)
      EXPECT_EQ(rows(QStringLiteral("select cfactorycode from pu_appbody where cinvcode = 'KW34A'")),
                QString::fromUtf8(c.factory));
    else
      EXPECT_EQ(error, kitwatch::oneFactoryText(session()));
    // Checked outside the branch because a refusal has to restore the system just as a successful
    // save does.
    EXPECT_EQ(subSystem(), QStringLiteral("ST"));
  }
}

TEST_F(KitPurchaseDocs, ARequisitionWithoutAQualifyingRowGivesNoReasonAndTheCommandSaysWhy) {
  shortRow("KW34S1", "10");
  shortRow("KW34A", "-3");
  // Starting from a text that is not empty proves that the call clears the error itself and
  // doesn't merely leave it alone.
  QString error = QStringLiteral("before");
  EXPECT_FALSE(kitwatch::MakePurchaseRequisition(session(), components_, error));
  EXPECT_EQ(error, QString());
  EXPECT_EQ(requisitionLines(), QString());
  EXPECT_EQ(subSystem(), QStringLiteral("ST"));

  // The command behind the button tells the clerk why nothing was made.
  QStringList shown;
  // The sink holds a reference to the local `shown`, so it has to be taken off the session before
  // the test ends.
  session().messageSink = [&](const QString& text) { shown << text; };
  kitwatch::CreatePurchaseDoc(session(), components_, 2);
  session().messageSink = nullptr;
  // Exactly one message is expected: the empty error of the make function is turned into the text
  // for "no shortage", and nothing else is shown.
  EXPECT_EQ(shown, QStringList{session().KitText(kitwatch::kNoShortageKey)});
  EXPECT_EQ(requisitionLines(), QString());
}

TEST_F(KitPurchaseDocs, APurchaseOrderCarriesTheUnitTheDemandAndItsOwnBusinessType) {
  unitOf("KW34A", "KWU3");
  // Another order of the account whose business type is stored as '1'.
  exec(QStringLiteral("delete from Po_Pomain where POID = 934990"));
  // This order has no lines, so the next SetUp removes it together with the other heads without
  // lines.
  exec(QStringLiteral(
      "insert into Po_Pomain (POID, cPOID, dPODate, cBusType) values (934990, 'KWOTHER', '2026-05-01', '1')"));
  shortRow("KW34A", "10", true, "销售订单行", "KWSO1", "1");
  shortRow("KW34C", "4", true, "无");
  shortRow("KW34X", "0");
  QString error;
  ASSERT_TRUE(kitwatch::MakePurchaseOrder(session(), components_, error)) << error.toStdString();
  // The first line carries the demand twice, as sotype with sodid and as iordertype with
  // iorderdid, both pointing at the same sales order line. 10 / 3 gives the number 3.33. The row
  // without a demand has 0 for both types and nulls for the rest, and the row with shortage 0
  // isn't there.
  EXPECT_EQ(
      rows(QStringLiteral("select cInvCode, iQuantity, cunitid, inum, ipertaxrate, sotype, iordertype, sodid, "
                          "iorderdid, csoordercode from Po_Podetails where cInvCode like 'KW34%' order by ID")),
      QStringLiteral("KW34A|10|KWU3|3.33|17|1|1|%1|%1|KWSO1\nKW34C|4|null|null|17|0|0|null|null|null").arg(soLine_));
  EXPECT_EQ(
      rows(QStringLiteral("select m.cPOID, m.cBusType, m.cexch_name from Po_Pomain m where m.POID = (select max(POID) "
                          "from Po_Podetails where cInvCode = 'KW34A')")),
      QStringLiteral("PO2026060001|普通采购|人民币"));
  // The new order's business type is the text 普通采购; setting it must not touch the other order,
  // whose stored '1' has to survive the save.
  EXPECT_EQ(first(QStringLiteral("select cBusType from Po_Pomain where POID = 934990")), QStringLiteral("1"));
}

// A broker that answers as a test says.
struct BrokerAnswer {
  bool invoked;
  long resultCode;
  const char* error;
  const char* returned;
  bool made;
  const char* text;  // what the command reports
};

// Stands in for the business API without writing to the database. It accepts whatever is opened or
// set, and only Invoke, ErrorText, ResultCode and ReturnValue follow the scripted answer.
class ScriptedBroker final : public hostapi::HostApiBroker {
 public:
  explicit ScriptedBroker(const BrokerAnswer& a) : a_(a) {}
  bool Open(const QString&, std::shared_ptr<hostapi::HostApiContext>) override { return true; }
  // An object comes into being when it is first asked for, and asking again in other letter case
  // gives the same one. References into a std::map stay valid when more objects are added, so a
  // caller may hold several at once.
  hostapi::HostApiBusinessObject& BusinessObject(const QString& name) override { return objects_[name.toLower()]; }
  void setParameter(const QString&, const QVariant&) override {}
  bool Invoke() override { return a_.invoked; }
  QString ErrorText() const override { return QString::fromUtf8(a_.error); }
  long ResultCode() const override { return a_.resultCode; }
  QVariant ReturnValue() const override { return QString::fromUtf8(a_.returned); }
  // Each output asked for is 1, whatever its name, so a caller finds a usable number after a
  // successful Invoke.
  QVariant Output(const QString&) const override { return 1; }

 private:
  BrokerAnswer a_;
  std::map<QString, hostapi::HostApiBusinessObject> objects_;
};

// Success needs both a true Invoke and an empty return value. A return value with text is a
// failure although Invoke was true and the code is 1; a false Invoke is a failure even with code
// 1. The reported text is the return value in the first kind of failure and the broker's error
// text in the second.
TEST_F(KitPurchaseDocs, EveryFailedInvokeIsAFailureWhateverItsResultCode) {
  const BrokerAnswer answers[] = {
      {true, 1, "", "", true, ""},
      {true, 1, "", "returned text", false, "returned text"},
      {false, 0, "refused", "", false, "refused"},
      {false, 1, "failed", "", false, "failed"},
      {false, 7, "other code", "", false, "other code"},
  };
  // One row serves all the cases: the scripted broker saves nothing, so the shortage is never used
  // up.
  shortRow("KW34A", "10");
  for (const BrokerAnswer& a : answers) {
    SCOPED_TRACE(a.text);
    // The fake is registered under the broker's class name for one turn of the loop. The answer is
    // captured by value, so each broker made has its own copy.
    com::ScopedClass fake(QString::fromUtf16(hostapi::kHostApiBrokerClassName),
                          [a] { return std::make_shared<ScriptedBroker>(a); });
    QString error;
    EXPECT_EQ(kitwatch::MakePurchaseOrder(session(), components_, error), a.made);
    EXPECT_EQ(error, QString::fromUtf8(a.text));
  }
}

// One row is ticked without a shortage, the other short without a tick. Unlike the requisition,
// which returns an empty error here, the order gives its reason itself.
TEST_F(KitPurchaseDocs, APurchaseOrderWithoutAShortRowIsRefused) {
  shortRow("KW34A", "0");
  shortRow("KW34C", "5", false);
  QString error;
  EXPECT_FALSE(kitwatch::MakePurchaseOrder(session(), components_, error));
  EXPECT_EQ(error, QStringLiteral("Vela.Rb.Zr_Kitwatch.mod130"));
}

// ---- all or nothing ------------------------------------------------------------

class KitPurchaseDocsSweep : public KitPurchaseDocs {
 protected:
  // Takes whole tables and not just the test's items, so that a head left without lines or a
  // running number moved on by a failed save shows up as a difference. Every query is ordered,
  // which makes two snapshots comparable as text.
  QString state() {
    QStringList out;
    for (const char* sql : {"select POID, cPOID, cBusType from Po_Pomain order by POID",
                            "select ID, POID, cInvCode, iQuantity from Po_Podetails order by ID",
                            "select ID, cCode from PU_AppVouch order by ID",
                            "select AutoID, ID, cInvCode, fQuantity from PU_AppVouchs order by AutoID",
                            "select cVouchType, cSeed, iNextNumber from HostNumberingSeed order by cVouchType, cSeed"})
      out << rows(QString::fromUtf8(sql));
    // The separator keeps the rows of one table from being taken for those of the next.
    return out.join(QStringLiteral("\n--\n"));
  }
  // `subSystem`: the system the login is under after each try.
  int sweep(const std::function<bool(QString&)>& make, const QString& subSystemAfter) {
    const QString before = state();
    // Try n lets the n-th statement fail, and the loop ends when a save gets through before its
    // n-th statement is reached. A save of 12 statements fails at n = 1 to 12, passes at n = 13
    // and gives 12. The limit of 300 only keeps a save that never passes from looping on.
    for (int n = 1; n < 300; ++n) {
      QString error;
      bool ok = false, fired = false;
      QString statement;
      {
        // The fault lives in this inner block alone, so that the queries of state() below are
        // neither counted nor made to fail. What the checks need is copied out before it ends.
        db::testing::StatementFault fault(n);
        ok = make(error);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      // No statement was hit, so this was an undisturbed save: it has to succeed and has to change
      // the tables, or the unchanged state after the failed tries would prove nothing.
      if (!fired) {
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_NE(state(), before);
        return n - 1;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement).toStdString();
      EXPECT_FALSE(ok) << where;
      // A failed statement must also reach the caller as a text; a bare false would leave the
      // clerk without a reason.
      EXPECT_FALSE(error.isEmpty()) << where;
      EXPECT_EQ(state(), before) << where;
      EXPECT_EQ(subSystem(), subSystemAfter) << where;
      // Once something has been left behind, each later try would differ from `before` as well, so
      // the sweep stops at the first statement that shows it.
      if (HasFailure()) return n;
    }
    ADD_FAILURE() << "the save never went through";
    return 0;
  }
};

// One row has a purchase unit and a demand and the other has neither, so the sweep covers the
// statements of both kinds of line.
TEST_F(KitPurchaseDocsSweep, EveryFailingStatementOfARequisitionLeavesNothing) {
  unitOf("KW34A", "KWU4");
  shortRow("KW34A", "12.5", true, "销售订单行", "KWSO1", "1");
  shortRow("KW34C", "10");
  // The lower bound makes sure that the switch really met the save's statements; a sweep that hit
  // none would return 0 and otherwise look like a success.
  EXPECT_GT(sweep([this](QString& e) { return kitwatch::MakePurchaseRequisition(session(), components_, e); },
                  QStringLiteral("ST")),
            10);
}

TEST_F(KitPurchaseDocsSweep, EveryFailingStatementOfAPurchaseOrderLeavesNothing) {
  unitOf("KW34A", "KWU4");
  shortRow("KW34A", "12.5", true, "销售订单行", "KWSO1", "1");
  shortRow("KW34C", "10");
  // The order is saved through the business API: the login's system stays.
  const QString system = subSystem();
  EXPECT_GT(sweep([this](QString& e) { return kitwatch::MakePurchaseOrder(session(), components_, e); }, system), 10);
}

}  // namespace
}  // namespace kittest

// ---- two clerks -----------------------------------------------------------------

namespace kittest {
namespace {

// Two clerks make a requisition at once, both proposed the same number,
// while a third connection holds the number's running total: after it lets
// go, both are saved, under two numbers.
TEST_F(KitPurchaseDocs, TwoClerksSavingRequisitionsAtOnceGetTwoNumbers) {
  // Both threads read this one list, so it is filled before they start and left alone until they
  // are done.
  shortRow("KW34A", "5");
  const QString account = testsupport::demoAccount();
  // Runs on two threads at the same time. Login, component, session and connection are all made
  // inside, so the clerks share only the account name and the component list.
  const auto clerk = [this, account](QString& error) {
    // Each clerk's own session, as his entry's.
    const auto own = std::make_shared<kitwatch::Session>();
    kitwatch::Session& s = *own;
    QString why;
    // The login date fixes the month in the number, so both clerks count under QG202606, the seed
    // the blocker holds below.
    auto client = host::Login::logIn(account, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                     QStringLiteral("zh-cn"), &why);
    auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    // The order of the test matters: IniLogin is not called without a client. Either failure
    // leaves its reason in `why`.
    if (!client || !co->IniLogin(client, why)) {
      error = why;
      return false;
    }
    s.g_SysLogin = co->Login();
    s.g_Conn = std::make_shared<db::Connection>();
    s.g_Conn->Open(account);
    // Twenty seconds, long enough to wait for the blocker and the other clerk, yet a clerk who is
    // never let in ends with an error and doesn't hang the test.
    s.g_Conn->Execute(QStringLiteral("set lock_timeout 20000"));
    s.g_Account = host::Account::load(*s.g_Conn);
    const bool ok = kitwatch::MakePurchaseRequisition(s, components_, error);
    s.g_Conn->Close();
    return ok;
  };
  db::Connection blocker;
  blocker.Open(account);
  blocker.BeginTrans();
  // The insert stays uncommitted, so both clerks have to wait at this seed row when they draw
  // their number, which brings them together at the critical step.
  blocker.Execute(
      QStringLiteral("insert into HostNumberingSeed (cVouchType, cSeed, iNextNumber) values ('27', "
                     "'QG202606', 1)"));
  const dbtest::TwoSaves r = dbtest::raceTwoSavesPastBlocker(blocker, clerk, clerk);
  EXPECT_TRUE(r.okA) << r.msgA.toStdString();
  EXPECT_TRUE(r.okB) << r.msgB.toStdString();
  // Which clerk comes first is open, so the check is on the sorted numbers and not on who got
  // which.
  EXPECT_EQ(
      rows(QStringLiteral("select h.ccode from pu_Apphead h where exists (select 1 from pu_appbody b where b.id = "
                          "h.id and b.cinvcode = 'KW34A') order by h.ccode")),
      QStringLiteral("QG2026060001\nQG2026060002"));
}

}  // namespace
}  // namespace kittest

// ---- one net shortage, one document --------------------------------------------

namespace kittest {
namespace {

// Planners whose views read a net shortage of 5 for KW34A under sales order
// KWSO1 line 1, each under a session of his own. The clerk texts are the
// account's English ones, so that a refusal is read as the planner reads it.
class KitShortageOrderedOnce : public KitPurchaseDocs {
 protected:
  void SetUp() override {
    KitPurchaseDocs::SetUp();
    if (HasFatalFailure()) return;
    // The make functions build their messages through this provider. Pointing it at the host's
    // texts and the session at English lets the tests compare with what text() reads by the same
    // keys.
    hostapi::setTextServiceProvider([]() -> const hostapi::TextService& { return host::textService(); });
    session().g_sLanguage = QStringLiteral("en-us");
  }
  // Builds a view of one ticked row. The demand is given by its type number in isotype, with order
  // and row, where shortRow gives the words in cstype.
  static ListCells shortage(const char* jxql) {
    ListCells list(2);
    list.add({{QStringLiteral("selcol"), QStringLiteral("Y")},
              {QStringLiteral("cInvCode"), QStringLiteral("KW34A")},
              {QStringLiteral("JXQL"), QString::fromUtf8(jxql)},
              {QStringLiteral("isotype"), QStringLiteral("1")},
              {QStringLiteral("csocode"), QStringLiteral("KWSO1")},
              {QStringLiteral("rowno"), QStringLiteral("1")}});
    return list;
  }
  // The planner's view reads its result now.
  void readView(const char* planner) {
    kitwatch::Session& s = session();
    // The mark is noted for whatever session key is in force, so the planner's key is lent to the
    // test's session for the one call and its own key put back after. A PlannerSave with the same
    // planner name later finds its reading under that key.
    const QString own = s.g_sSessionKey;
    s.g_sSessionKey = QString::fromUtf8(planner);
    kitwatch::NotePurchaseMark(s, *s.g_Conn);
    s.g_sSessionKey = own;
  }
  // What is open for the shortage: every document line of KW34A, as
  // "number|quantity" lines.
  QString ordered() {
    // Orders and requisitions come in one list sorted by document number, so an order (PO) stands
    // before a requisition (QG). A single document of 5 reads like "PO2026060001|5".
    return rows(
        QStringLiteral("select m.cPOID, d.iQuantity from Po_Podetails d inner join Po_Pomain m on m.POID = d.POID "
                       "where d.cInvCode = 'KW34A' union all select h.cCode, d.fQuantity from PU_AppVouchs d "
                       "inner join PU_AppVouch h on h.ID = d.ID where d.cInvCode = 'KW34A' order by 1"));
  }
  static QString text(const char* key) {
    return host::textService().GetResString(QString::fromUtf8(key), QStringLiteral("en-us"));
  }
  static QString row() {
    // Handing over the three values in one arg call fills the places in a single pass, so a
    // percent sign within a value can't be taken for a place.
    return text(kitwatch::kShortageOfOrderKey)
        .arg(QStringLiteral("KW34A"), QStringLiteral("KWSO1"), QStringLiteral("1"));
  }
  // The refusal of a planner whose whole shortage was ordered as `by`.
  static QString refusal(const QString& by) {
    // Two lines: that nothing is left, then which row was ordered, how much and by what. `by` has
    // the form "number: quantity", as in "PO2026060001: 5".
    return text(kitwatch::kNothingLeftKey) + QLatin1Char('\n') +
           text(kitwatch::kAlreadyOrderedKey).arg(row(), QStringLiteral("5"), by);
  }
};

// A planner on a connection of his own, his view's result read under
// `planner`; he makes a purchase order (kind 1) or a requisition.
struct PlannerSave {
  PlannerSave(const QString& p, short k, const ListCells& l, int timeout = 20000)
      : planner(p), kind(k), list(l), lockTimeout(timeout) {}
  QString planner;
  short kind;
  ListCells list;
  int lockTimeout;
  // Filled by the make function with what it tells the planner beside a success, such as a
  // quantity cut down.
  QString notes;
  // The planner's own session, as his entry's.
  std::shared_ptr<kitwatch::Session> own = std::make_shared<kitwatch::Session>();
  kitwatch::Session& session() { return *own; }
  void resetSession() { own = std::make_shared<kitwatch::Session>(); }
  // Can be run again and on any one thread: each call logs in anew and works on its own
  // connection. The planner's name is the only tie to the reading that readView noted before.
  bool operator()(QString& error) {
    resetSession();
    // Taken after the reset on purpose, as the reset drops the earlier session and a reference to
    // it would dangle.
    kitwatch::Session& s = session();
    s.g_sSessionKey = planner;
    s.g_sLanguage = QStringLiteral("en-us");
    const QString account = testsupport::demoAccount();
    QString why;
    auto client = host::Login::logIn(account, QStringLiteral("demo"), QString(), QStringLiteral("2026-06-01"),
                                     QStringLiteral("zh-cn"), &why);
    auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
    if (!client || !co->IniLogin(client, why)) {
      error = why;
      return false;
    }
    s.g_SysLogin = co->Login();
    s.g_Conn = std::make_shared<db::Connection>();
    s.g_Conn->Open(account);
    s.g_Conn->Execute(QStringLiteral("set lock_timeout %1").arg(lockTimeout));
    s.g_Account = host::Account::load(*s.g_Conn);
    QString made;
    const bool ok = kind == 1 ? kitwatch::MakePurchaseOrder(s, list, error, &made, &notes)
                              : kitwatch::MakePurchaseRequisition(s, list, error, &made, &notes);
    s.g_Conn->Close();
    // Drops the session on the thread that made it, after its connection was closed. `s` refers to
    // nothing from here on.
    resetSession();
    return ok;
  }
};

// The join comes at once, so the save is over when this returns and the captured references stay
// valid. Two calls in a row are therefore strictly one after the other.
bool onOwnThread(PlannerSave& save, QString& error) {
  bool ok = false;
  std::thread t([&] { ok = save(error); });
  t.join();
  return ok;
}

struct TwoPlannersCase {
  const char* name;
  short kindA, kindB;
  bool atOnce;
};

// Both views are read before either document is made, so each planner sees a shortage of 5.
// Without a check against documents made since the reading, the item would be ordered twice, 10 in
// all. Orders and requisitions must count against each other too, hence the mixed cases.
TEST_F(KitShortageOrderedOnce, TwoPlannersWhoseViewsWereReadBeforeEitherDocumentOrderTheShortageOnce) {
  const TwoPlannersCase cases[] = {
      {"two orders, one after the other", 1, 1, false}, {"two requisitions, one after the other", 2, 2, false},
      {"a requisition, then an order", 2, 1, false},    {"two orders at once", 1, 1, true},
      {"two requisitions at once", 2, 2, true},         {"an order and a requisition at once", 1, 2, true}};
  for (const TwoPlannersCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting the lines gives every case the full shortage again. The heads left behind do no
    // harm, as ordered() joins from the lines.
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode like 'KW34%'"));
    exec(QStringLiteral("delete from Po_Podetails where cInvCode like 'KW34%'"));
    readView("PA");
    readView("PB");
    PlannerSave a{QStringLiteral("PA"), c.kindA, shortage("5")};
    PlannerSave b{QStringLiteral("PB"), c.kindB, shortage("5")};
    dbtest::TwoSaves r;
    if (c.atOnce) {
      // A third connection holds the item both documents order.
      db::Connection blocker;
      blocker.Open(testsupport::demoAccount());
      blocker.BeginTrans();
      // The update lock on the item's row stops both saves at the same place until the blocker
      // lets go, so neither can finish before the other has begun.
      blocker.Execute(QStringLiteral("select cInvCode from Inventory with (updlock) where cInvCode = 'KW34A'"));
      // std::ref makes the race run on a and b themselves and not on copies of them.
      r = dbtest::raceTwoSavesPastBlocker(blocker, std::ref(a), std::ref(b));
    } else {
      r.okA = onOwnThread(a, r.msgA);
      r.okB = onOwnThread(b, r.msgB);
    }
    // One document of the 5; the other planner is told it was ordered.
    const QString made = ordered();
    // Rows are parted by line breaks, so none means at most one document line; the quantity check
    // that follows rules out an empty result.
    ASSERT_EQ(made.count(QLatin1Char('\n')), 0) << made.toStdString();
    EXPECT_EQ(made.section(QLatin1Char('|'), 1), QStringLiteral("5"));
    const QString by = made.section(QLatin1Char('|'), 0, 0) + QStringLiteral(": 5");
    // Exactly one of the two may succeed, and the refusal is then looked for in the other's
    // message.
    EXPECT_NE(r.okA, r.okB) << r.msgA.toStdString() << " / " << r.msgB.toStdString();
    EXPECT_EQ(r.okA ? r.msgB : r.msgA, refusal(by));
    // Only in the cases run in turn is the winner known; in a race either planner may come first.
    if (!c.atOnce) {
      EXPECT_TRUE(r.okA) << r.msgA.toStdString();
    }
  }
}

TEST_F(KitShortageOrderedOnce, APlannerOrderingTwiceFromTheSameViewOrdersTheShortageOnce) {
  for (const short kind : {short(1), short(2)}) {
    SCOPED_TRACE(kind);
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode like 'KW34%'"));
    exec(QStringLiteral("delete from Po_Podetails where cInvCode like 'KW34%'"));
    // Read once for both tries, so the second one meets a document made after the reading, though
    // it is the planner's own.
    readView("T34");
    const ListCells list = shortage("5");
    QString error, made;
    const auto make = [&](QString* number) {
      return kind == 1 ? kitwatch::MakePurchaseOrder(session(), list, error, number)
                       : kitwatch::MakePurchaseRequisition(session(), list, error, number);
    };
    ASSERT_TRUE(make(&made)) << error.toStdString();
    EXPECT_FALSE(make(nullptr));
    // `made` still holds the first document's number, since the second try is given no place for
    // one.
    EXPECT_EQ(error, refusal(made + QStringLiteral(": 5")));
    EXPECT_EQ(ordered(), made + QStringLiteral("|5"));
  }
}

// Planner A orders 3, so of B's 5 only 5 - 3 = 2 may still be ordered. B's save succeeds with the
// smaller quantity, and his notes say why.
TEST_F(KitShortageOrderedOnce, WhatWasOrderedSinceTheViewWasReadShrinksTheDocumentAndTheClerkIsTold) {
  readView("PA");
  readView("PB");
  // Planner A's view showed 3 of it; B's view shows 5.
  PlannerSave a{QStringLiteral("PA"), 2, shortage("3")};
  QString error;
  ASSERT_TRUE(onOwnThread(a, error)) << error.toStdString();
  const QString requisition =
      first(QStringLiteral("select h.cCode from PU_AppVouch h inner join PU_AppVouchs d on d.ID = "
                           "h.ID where d.cInvCode = 'KW34A'"));
  PlannerSave b{QStringLiteral("PB"), 1, shortage("5")};
  ASSERT_TRUE(onOwnThread(b, error)) << error.toStdString();
  const QString order =
      first(QStringLiteral("select m.cPOID from Po_Pomain m inner join Po_Podetails d on d.POID = m.POID "
                           "where d.cInvCode = 'KW34A'"));
  // The order of 2 comes first because PO sorts before QG; together the two documents make up the
  // 5.
  EXPECT_EQ(ordered(), QStringLiteral("%1|2\n%2|3").arg(order, requisition));
  // The places are filled with the row, the 3 ordered meanwhile, the 5 asked for, the document
  // that took them and the 2 that remain.
  EXPECT_EQ(b.notes, text(kitwatch::kPartlyOrderedKey)
                         .arg(row(), QStringLiteral("3"), QStringLiteral("5"), requisition + QStringLiteral(": 3"),
                              QStringLiteral("2")));
  // A document closed since counts no more; one of another demand line
  // never did.
  exec(QStringLiteral("update Po_Podetails set cbCloser = 'demo' where cInvCode = 'KW34A'"));
  // Moves the requisition to another row of the sales order. With the order closed as well,
  // nothing counts against the shortage, though both documents are later than B's reading.
  exec(QStringLiteral("update PU_AppVouchs set irowno = 2 where cInvCode = 'KW34A'"));
  PlannerSave again{QStringLiteral("PB"), 1, shortage("5")};
  ASSERT_TRUE(onOwnThread(again, error)) << error.toStdString();
  // No note means that the full 5 was ordered without a cut.
  EXPECT_EQ(again.notes, QString());
  // Closed lines are left out of the sum, as the earlier order of 2 is still in the table.
  EXPECT_EQ(
      first(QStringLiteral("select sum(iQuantity) from Po_Podetails where cInvCode = 'KW34A' and cbCloser is null")),
      QStringLiteral("5"));
}

TEST_F(KitShortageOrderedOnce, AfterADocumentTheViewsRowShowsWhatIsStillShort) {
  // The result has to be there before the view is marked as read, and both before the documents
  // whose effect is measured.
  runEngine(0);
  readView("T34");
  const QString result = kitwatch::ResultTable(session());
  // The result's component rows with a net shortage, as the view lists them.
  ListCells list(2);
  {
    db::Recordset rs = db::openText(
        *session().g_Conn,
        QStringLiteral("select AutoID, JXQL, cInvCode, isotype, csocode, rowno from %1 order by AutoID").arg(result));
    for (; !rs.Eof(); rs.MoveNext()) {
      // Rows without a net shortage are skipped, so an index in `list` counts the short rows only.
      if (values::val(values::text(rs.Fields(1).Value())) <= 0) continue;
      list.add({{QStringLiteral("selcol"), QString()},
                {QStringLiteral("AutoID"), values::text(rs.Fields(0).Value())},
                {QStringLiteral("JXQL"), values::text(rs.Fields(1).Value())},
                {QStringLiteral("cInvCode"), values::text(rs.Fields(2).Value())},
                {QStringLiteral("isotype"), values::text(rs.Fields(3).Value())},
                {QStringLiteral("csocode"), values::text(rs.Fields(4).Value())},
                {QStringLiteral("rowno"), values::text(rs.Fields(5).Value())}});
    }
  }
  // Two rows stand ahead of the data, so four rows in all mean that the indexes 2 and 3 used below
  // exist.
  ASSERT_GE(list.Rows(), 4) << "two component rows with a net shortage";
  const QString asRead = list.TextMatrix(2, QStringLiteral("JXQL"));
  const QString otherAsRead = list.TextMatrix(3, QStringLiteral("JXQL"));
  // The planner ticks the first row and orders it; another planner's view
  // orders 1 of the second row's meanwhile.
  ListCells ticked(2), another(2);
  QMap<QString, QString> first, second;
  for (const char* key : {"AutoID", "JXQL", "cInvCode", "isotype", "csocode", "rowno"}) {
    first.insert(QLatin1String(key), list.TextMatrix(2, QLatin1String(key)));
    second.insert(QLatin1String(key), list.TextMatrix(3, QLatin1String(key)));
  }
  first.insert(QStringLiteral("selcol"), QStringLiteral("Y"));
  ticked.add(first);
  second.insert(QStringLiteral("selcol"), QStringLiteral("Y"));
  // Replaces the quantity copied above, so this document takes 1 of the second row while AutoID
  // and demand still name the same row.
  second.insert(QStringLiteral("JXQL"), QStringLiteral("1"));
  another.add(second);
  QString error;
  ASSERT_TRUE(kitwatch::MakePurchaseOrder(session(), ticked, error)) << error.toStdString();
  ASSERT_TRUE(kitwatch::MakePurchaseOrder(session(), another, error)) << error.toStdString();
  QMap<int, QString> shown;
  // The callback gets the index in `list` and the new cell text. The first row is ordered in full
  // and becomes empty; the second shows its quantity less 1.
  kitwatch::RefreshNetShortages(session(), *session().g_Conn, list,
                                [&](int row, const QString& text) { shown.insert(row, text); });
  // Counts the digits after the point, so that the expected text has as many places as the one
  // read: "5.00" has 4 characters and its point at 1, which gives 4 - 1 - 1 = 2. It relies on a
  // point being in the text.
  const int decimals = static_cast<int>(otherAsRead.size() - otherAsRead.indexOf(QLatin1Char('.')) - 1);
  EXPECT_EQ(shown,
            (QMap<int, QString>{{2, QString()}, {3, QString::number(values::val(otherAsRead) - 1, 'f', decimals)}}));
  // The row as read stays the figure a later document counts from.
  EXPECT_EQ(kitwatch::NetShortageAsRead(session(), *session().g_Conn, list, 2), values::val(asRead));
}

// The blocker keeps its lock for the whole call, so the save can only end by its own timeout. The
// error then has to name the item waited for, in the wording of the document asked for.
TEST_F(KitShortageOrderedOnce, ADocumentWaitingForAnotherClerksItemsEndsByTheLockTimeOut) {
  readView("T34");
  // One and a half seconds on the test's own connection, so the wait is short and lies far below
  // the 15 seconds allowed further down.
  session().g_Conn->Execute(QStringLiteral("set lock_timeout 1500"));
  for (const short kind : {short(1), short(2)}) {
    SCOPED_TRACE(kind);
    db::Connection blocker;
    blocker.Open(testsupport::demoAccount());
    blocker.BeginTrans();
    blocker.Execute(QStringLiteral("select cInvCode from Inventory with (updlock) where cInvCode = 'KW34A'"));
    const ListCells list = shortage("5");
    QString error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(kind == 1 ? kitwatch::MakePurchaseOrder(session(), list, error)
                           : kitwatch::MakePurchaseRequisition(session(), list, error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    // The lock is let go within the loop, so that the second kind of document starts with a
    // blocker of its own.
    blocker.RollbackTrans();
    blocker.Close();
    EXPECT_EQ(error, text(kind == 1 ? kitwatch::kOrderLockTimeOutKey : kitwatch::kRequisitionLockTimeOutKey)
                         .arg(QStringLiteral("KW34A")));
    // Giving up the wait must leave neither an order nor a requisition line behind.
    EXPECT_EQ(ordered(), QString());
  }
}

}  // namespace
}  // namespace kittest
