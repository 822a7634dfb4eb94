// Purchase requisitions and purchase orders of the view's ticked net
// shortages, saved by the host's purchase voucher component and business
// API: which rows qualify, the purchase unit and its number at two places
// (a half to the even digit), the demand type and line, the factory rule,
// the sign-in back under the stock system on every way out, the broker's
// outcomes, and a save failed at each statement leaving nothing.

#include "shortage_fixture.h"

#include "host/account/account_object.h"
#include "hostapi/login.h"
#include "hostapi/purchasing.h"
#include "kitwatch/session.h"
#include "kitwatch/shortage/purchase_docs.h"
#include "platform/com/object.h"
#include "platform/db/fault_switch.h"
#include "host/account/login.h"
#include "hostapi/voucher_co.h"
#include "support/demo_account.h"
#include "support/print_qstring.h"
#include "support/two_saves_race.h"

namespace kittest {
namespace {

class KitPurchaseDocs : public ShortageFixture {
 protected:
  void SetUp() override {
    ShortageFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const char* sql :
         {"delete from PU_AppVouchs where cInvCode like 'KW34%'", "delete from Po_Podetails where cInvCode like 'KW34%'",
          // What earlier tests saved leaves no head and no running number.
          "delete from PU_AppVouch where not exists (select 1 from PU_AppVouchs l where l.ID = PU_AppVouch.ID)",
          "delete from Po_Pomain where not exists (select 1 from Po_Podetails l where l.POID = Po_Pomain.POID)",
          "delete from HostNumberingSeed",
          "delete from ComputationUnit where cComUnitCode like 'KWU%'",
          "delete from ComputationGroup where cGroupCode = 'KWG'",
          "insert into ComputationGroup (cGroupCode, cGroupName, igrouptype) values ('KWG', N'kit', 1)",
          "insert into ComputationUnit (cComUnitCode, cComUnitName, cGroupCode, bMainUnit, iChangRate) values "
          "('KWU1', N'piece', 'KWG', 1, 1), ('KWU3', N'box of 3', 'KWG', 0, 3), ('KWU4', N'box of 4', 'KWG', 0, 4)",
          "update Inventory set cPUComUnitCode = null where cInvCode like 'KW34%'"})
      exec(QString::fromUtf8(sql));
  }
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
  QString subSystem() { return login_->OldLogin()->cSub_Id(); }
  QString requisitionLines() {
    return rows(QStringLiteral("select cinvcode, fquantity, ivouchrowno, cunitid, fnum, sotype, sodid, cfree3, "
                               "cfactorycode from pu_appbody where cinvcode like 'KW34%' order by autoid"));
  }
};

TEST_F(KitPurchaseDocs, ARequisitionTakesTheTickedPurchasedShortagesWithTheirPurchaseUnit) {
  unitOf("KW34A", "KWU4");
  unitOf("KW34C", "KWU3");
  shortRow("KW34A", "12.5", true, "销售订单行", "KWSO1", "1", "blue");
  shortRow("KW34C", "10");
  shortRow("KW34X", "0");
  shortRow("KW34S1", "10");          // not purchased
  shortRow("KW34Y", "10", false);    // not ticked
  QString error;
  ASSERT_TRUE(kitwatch::MakePurchaseRequisition(components_, error)) << error.toStdString();
  EXPECT_EQ(requisitionLines(), QStringLiteral("KW34A|12.5|1|KWU4|3.12|1|%1|blue|null\nKW34C|10|2|KWU3|3.33|0|null|null|null")
                                    .arg(soLine_));
  EXPECT_EQ(rows(QStringLiteral("select ccode, cbustype from pu_Apphead where id = (select max(id) from pu_appbody where "
                                "cinvcode = 'KW34A')")),
            QStringLiteral("QG2026060001|普通采购"));
  EXPECT_EQ(subSystem(), QStringLiteral("ST"));
}

struct UnitCase {
  const char* unit;  // "" for none
  const char* jxql;
  const char* line;  // cunitid|fnum
};

TEST_F(KitPurchaseDocs, ThePurchaseUnitsNumberHasTwoPlacesAHalfGoingToTheEvenDigit) {
  const UnitCase cases[] = {{"KWU3", "10", "KWU3|3.33"}, {"KWU4", "10", "KWU4|2.5"}, {"KWU4", "12.5", "KWU4|3.12"},
                            {"KWU4", "12.7", "KWU4|3.18"}, {"", "10", "null|null"}};
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.jxql);
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode like 'KW34%'"));
    unitOf("KW34A", c.unit);
    components_ = ListCells(2);
    shortRow("KW34A", c.jxql);
    QString error;
    ASSERT_TRUE(kitwatch::MakePurchaseRequisition(components_, error)) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select cunitid, fnum from pu_appbody where cinvcode = 'KW34A'")), QString::fromUtf8(c.line));
  }
}

struct FactoryCase {
  const char* name;
  bool multiFactory;
  const char* factories;  // the query's factory condition
  bool made;
  const char* factory;  // of the line
};

TEST_F(KitPurchaseDocs, OnAnAccountWithFactoriesTheQueryMustNameOne) {
  const FactoryCase cases[] = {
      {"one factory", true, "N'01'", true, "01"},
      {"two factories", true, "N'01',N'02'", false, ""},
      {"none", true, "", false, ""},
      {"one plant account", false, "N'01',N'02'", true, "null"},
  };
  exec(QStringLiteral("delete from accinformation where cSysID = 'AA' and cName = 'MultiFactoryEnabled'"));
  exec(QStringLiteral("insert into accinformation (cSysID, cID, cName, cCaption, cValue, cDefault) values ('AA', 9934, "
                      "'MultiFactoryEnabled', N'多工厂', 'false', 'false')"));
  shortRow("KW34A", "5");
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("delete from PU_AppVouchs where cInvCode like 'KW34%'"));
    exec(QStringLiteral("update accinformation set cValue = ? where cSysID = 'AA' and cName = 'MultiFactoryEnabled'"),
         {c.multiFactory ? QStringLiteral("true") : QStringLiteral("false")});
    kitwatch::session().g_Account = host::Account::load(conn_);
    kitwatch::session().sFactoryCond = QString::fromUtf8(c.factories);
    QString error;
    EXPECT_EQ(kitwatch::MakePurchaseRequisition(components_, error), c.made) << error.toStdString();
    if (c.made) EXPECT_EQ(rows(QStringLiteral("select cfactorycode from pu_appbody where cinvcode = 'KW34A'")),
                          QString::fromUtf8(c.factory));
    else EXPECT_EQ(error, kitwatch::oneFactoryText());
    EXPECT_EQ(subSystem(), QStringLiteral("ST"));
  }
}

TEST_F(KitPurchaseDocs, ARequisitionWithoutAQualifyingRowGivesNoReasonAndTheCommandSaysWhy) {
  shortRow("KW34S1", "10");
  shortRow("KW34A", "-3");
  QString error = QStringLiteral("before");
  EXPECT_FALSE(kitwatch::MakePurchaseRequisition(components_, error));
  EXPECT_EQ(error, QString());
  EXPECT_EQ(requisitionLines(), QString());
  EXPECT_EQ(subSystem(), QStringLiteral("ST"));

  // The command behind the button tells the clerk why nothing was made.
  QStringList shown;
  kitwatch::session().messageSink = [&](const QString& text) { shown << text; };
  kitwatch::CreatePurchaseDoc(components_, 2);
  kitwatch::session().messageSink = nullptr;
  EXPECT_EQ(shown, QStringList{kitwatch::KitText(kitwatch::kNoShortageKey)});
  EXPECT_EQ(requisitionLines(), QString());
}

TEST_F(KitPurchaseDocs, APurchaseOrderCarriesTheUnitTheDemandAndItsOwnBusinessType) {
  unitOf("KW34A", "KWU3");
  // Another order of the account whose business type is stored as '1'.
  exec(QStringLiteral("delete from Po_Pomain where POID = 934990"));
  exec(QStringLiteral("insert into Po_Pomain (POID, cPOID, dPODate, cBusType) values (934990, 'KWOTHER', '2026-05-01', '1')"));
  shortRow("KW34A", "10", true, "销售订单行", "KWSO1", "1");
  shortRow("KW34C", "4", true, "无");
  shortRow("KW34X", "0");
  QString error;
  ASSERT_TRUE(kitwatch::MakePurchaseOrder(components_, error)) << error.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select cInvCode, iQuantity, cunitid, inum, ipertaxrate, sotype, iordertype, sodid, "
                                "iorderdid, csoordercode from Po_Podetails where cInvCode like 'KW34%' order by ID")),
            QStringLiteral("KW34A|10|KWU3|3.33|17|1|1|%1|%1|KWSO1\nKW34C|4|null|null|17|0|0|null|null|null").arg(soLine_));
  EXPECT_EQ(rows(QStringLiteral("select m.cPOID, m.cBusType, m.cexch_name from Po_Pomain m where m.POID = (select max(POID) "
                                "from Po_Podetails where cInvCode = 'KW34A')")),
            QStringLiteral("PO2026060001|普通采购|人民币"));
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

class ScriptedBroker final : public hostapi::HostApiBroker {
 public:
  explicit ScriptedBroker(const BrokerAnswer& a) : a_(a) {}
  bool Open(const QString&, std::shared_ptr<hostapi::HostApiContext>) override { return true; }
  hostapi::HostApiBusinessObject& BusinessObject(const QString& name) override { return objects_[name.toLower()]; }
  void setParameter(const QString&, const QVariant&) override {}
  bool Invoke() override { return a_.invoked; }
  QString ErrorText() const override { return QString::fromUtf8(a_.error); }
  long ResultCode() const override { return a_.resultCode; }
  QVariant ReturnValue() const override { return QString::fromUtf8(a_.returned); }
  QVariant Output(const QString&) const override { return 1; }

 private:
  BrokerAnswer a_;
  std::map<QString, hostapi::HostApiBusinessObject> objects_;
};

TEST_F(KitPurchaseDocs, EveryFailedInvokeIsAFailureWhateverItsResultCode) {
  const BrokerAnswer answers[] = {
      {true, 1, "", "", true, ""},
      {true, 1, "", "returned text", false, "returned text"},
      {false, 0, "refused", "", false, "refused"},
      {false, 1, "failed", "", false, "failed"},
      {false, 7, "other code", "", false, "other code"},
  };
  shortRow("KW34A", "10");
  for (const BrokerAnswer& a : answers) {
    SCOPED_TRACE(a.text);
    com::ScopedClass fake(QString::fromUtf16(hostapi::kHostApiBrokerClassName),
                          [a] { return std::make_shared<ScriptedBroker>(a); });
    QString error;
    EXPECT_EQ(kitwatch::MakePurchaseOrder(components_, error), a.made);
    EXPECT_EQ(error, QString::fromUtf8(a.text));
  }
}

TEST_F(KitPurchaseDocs, APurchaseOrderWithoutAShortRowIsRefused) {
  shortRow("KW34A", "0");
  shortRow("KW34C", "5", false);
  QString error;
  EXPECT_FALSE(kitwatch::MakePurchaseOrder(components_, error));
  EXPECT_EQ(error, QStringLiteral("Vela.Rb.Zr_Kitwatch.mod130"));
}

// ---- all or nothing ------------------------------------------------------------

class KitPurchaseDocsSweep : public KitPurchaseDocs {
 protected:
  QString state() {
    QStringList out;
    for (const char* sql : {"select POID, cPOID, cBusType from Po_Pomain order by POID",
                            "select ID, POID, cInvCode, iQuantity from Po_Podetails order by ID",
                            "select ID, cCode from PU_AppVouch order by ID",
                            "select AutoID, ID, cInvCode, fQuantity from PU_AppVouchs order by AutoID",
                            "select cVouchType, cSeed, iNextNumber from HostNumberingSeed order by cVouchType, cSeed"})
      out << rows(QString::fromUtf8(sql));
    return out.join(QStringLiteral("\n--\n"));
  }
  // `subSystem`: the system the login is under after each try.
  int sweep(const std::function<bool(QString&)>& make, const QString& subSystemAfter) {
    const QString before = state();
    for (int n = 1; n < 300; ++n) {
      QString error;
      bool ok = false, fired = false;
      QString statement;
      {
        db::testing::StatementFault fault(n);
        ok = make(error);
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      if (!fired) {
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_NE(state(), before);
        return n - 1;
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement).toStdString();
      EXPECT_FALSE(ok) << where;
      EXPECT_FALSE(error.isEmpty()) << where;
      EXPECT_EQ(state(), before) << where;
      EXPECT_EQ(subSystem(), subSystemAfter) << where;
      if (HasFailure()) return n;
    }
    ADD_FAILURE() << "the save never went through";
    return 0;
  }
};

TEST_F(KitPurchaseDocsSweep, EveryFailingStatementOfARequisitionLeavesNothing) {
  unitOf("KW34A", "KWU4");
  shortRow("KW34A", "12.5", true, "销售订单行", "KWSO1", "1");
  shortRow("KW34C", "10");
  EXPECT_GT(sweep([this](QString& e) { return kitwatch::MakePurchaseRequisition(components_, e); }, QStringLiteral("ST")),
            10);
}

TEST_F(KitPurchaseDocsSweep, EveryFailingStatementOfAPurchaseOrderLeavesNothing) {
  unitOf("KW34A", "KWU4");
  shortRow("KW34A", "12.5", true, "销售订单行", "KWSO1", "1");
  shortRow("KW34C", "10");
  // The order is saved through the business API: the login's system stays.
  const QString system = subSystem();
  EXPECT_GT(sweep([this](QString& e) { return kitwatch::MakePurchaseOrder(components_, e); }, system), 10);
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
  shortRow("KW34A", "5");
  const QString account = testsupport::demoAccount();
  const auto clerk = [this, account](QString& error) {
    kitwatch::resetSession();
    kitwatch::Session& s = kitwatch::session();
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
    s.g_Conn->Execute(QStringLiteral("set lock_timeout 20000"));
    s.g_Account = host::Account::load(*s.g_Conn);
    const bool ok = kitwatch::MakePurchaseRequisition(components_, error);
    s.g_Conn->Close();
    kitwatch::resetSession();
    return ok;
  };
  db::Connection blocker;
  blocker.Open(account);
  blocker.BeginTrans();
  blocker.Execute(QStringLiteral("insert into HostNumberingSeed (cVouchType, cSeed, iNextNumber) values ('27', "
                                 "'QG202606', 1)"));
  const dbtest::TwoSaves r = dbtest::raceTwoSavesPastBlocker(blocker, clerk, clerk);
  EXPECT_TRUE(r.okA) << r.msgA.toStdString();
  EXPECT_TRUE(r.okB) << r.msgB.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select h.ccode from pu_Apphead h where exists (select 1 from pu_appbody b where b.id = "
                                "h.id and b.cinvcode = 'KW34A') order by h.ccode")),
            QStringLiteral("QG2026060001\nQG2026060002"));
}

}  // namespace
}  // namespace kittest
