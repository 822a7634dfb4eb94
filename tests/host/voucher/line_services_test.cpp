// The quota and free-item services on the demo account, created by class name.

#include "host/services/voucher/line_services.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"
#include "support/demo_account.h"
#include "support/fake_system.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Runs the quota and free-item services against the demo account inside a transaction that SetUp
// begins and TearDown rolls back. The quota service works through the login built on that
// connection, and its changed quantities are read back from the row document. The free-item
// service is given the connection text instead, so its test has to commit its data and delete it
// again itself.
class LineServicesOnDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    host::registerLineServiceClasses();
    const QString text = testsupport::demoAccount();
    ASSERT_FALSE(text.isEmpty());
    connectionText_ = text;
    account_.Open(text);
    account_.BeginTrans();
    system_ = std::make_shared<testsupport::FakeSystem>(account_);
  }
  void TearDown() override {
    // The rollback expects an open transaction, so a test that commits must begin another before
    // it ends.
    account_.RollbackTrans();
    account_.Close();
  }
  static xml::DomDocument body(const QString& rows) {
    xml::DomDocument doc;
    // Wraps the rows in the ADO rowset envelope, whose two namespace declarations let the z:row
    // elements parse. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(doc.loadXML(QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                                           "xmlns:z=\"#RowsetSchema\"><rs:data>") +
                            rows + QStringLiteral("</rs:data></xml>")));
    return doc;
  }
  QString connectionText_;
  db::Connection account_;
  std::shared_ptr<testsupport::FakeSystem> system_;
};

TEST_F(LineServicesOnDemo, QuotaRoundsUpToTheIssueLotOfItemsThatCutTheirMantissa) {
  // Both items get a lot of 5 and differ in bKCCutMantissa, so a difference in rounding comes from
  // that flag.
  account_.Execute(QStringLiteral("update Inventory set iDrawBatch = 5, bKCCutMantissa = 1 where cInvCode = N'FG001'"));
  account_.Execute(QStringLiteral("update Inventory set iDrawBatch = 5, bKCCutMantissa = 0 where cInvCode = N'FG005'"));
  auto quota = com::create<hostapi::QuotaService>(QString::fromUtf16(hostapi::kQuotaServiceClassName));
  xml::DomDocument head, templ;
  xml::DomDocument rows =
      body(QStringLiteral("<z:row cinvcode=\"FG001\" iquantity=\"11\"/><z:row cinvcode=\"FG001\" iquantity=\"10\"/>"
                          "<z:row cinvcode=\"FG001\" iquantity=\"-6\"/><z:row cinvcode=\"FG005\" iquantity=\"11\"/>"
                          "<z:row cinvcode=\"NO'SUCH\" iquantity=\"3\"/>"));
  QString message;
  std::shared_ptr<hostapi::QsLogin> login = system_;
  ASSERT_TRUE(quota->ApplyQuota(50, head, rows, message, login, templ)) << message.toStdString();
  QStringList quantities;
  for (const xml::Node& row : rows.selectNodes(QStringLiteral("//z:row")))
    quantities << row.getAttribute(QStringLiteral("iquantity")).value_or(QStringLiteral("-"));
  // For FG001, 11 is 2.2 lots and becomes 3 lots, 15; 10 is already whole; -6 is rounded away from
  // zero to -10. FG005 has the flag off and keeps 11, and the unknown code keeps its 3 without
  // failing the call.
  EXPECT_EQ(quantities, (QStringList{"15", "10", "-10", "11", "3"}));
}

TEST_F(LineServicesOnDemo, QuotaRefusesAnEmptyBodyWithAMessage) {
  auto quota = host::makeQuotaService();
  xml::DomDocument head, templ;
  xml::DomDocument rows = body(QString());
  QString message;
  std::shared_ptr<hostapi::QsLogin> login = system_;
  EXPECT_FALSE(quota->ApplyQuota(50, head, rows, message, login, templ));
  EXPECT_FALSE(message.isEmpty());
}

TEST_F(LineServicesOnDemo, ArchivedFreeItemsTakeOnlyTheirListedValues) {
  account_.Execute(
      QString::fromUtf8("insert into UserDef (cID, cClass, cItem, cdicdbname, barchive) "
                        "values (99003, N'存货', N'自由项3', N'cfree3', 1)"));
  account_.Execute(QStringLiteral("insert into UserDefine (cId, cValue) values (99003, N'Red')"));
  account_.CommitTrans();  // the service reads on a connection of its own
  account_.BeginTrans();
  auto service = com::create<hostapi::DefPro>(QString::fromUtf16(hostapi::kDefProClassName));
  EXPECT_FALSE(service->Init(false, QString(), QStringLiteral("demo")));
  ASSERT_TRUE(service->Init(false, connectionText_, QStringLiteral("demo")));
  bool archived = true;
  QString value = QStringLiteral("red");
  // The value is passed in and out: "red" matches the listed "Red" regardless of case and comes
  // back in the listed spelling.
  EXPECT_EQ(service->ValidateFreeArEx(QStringLiteral("FG001"), QString(), QStringLiteral("cfree3"), value, archived),
            0);
  EXPECT_EQ(value, QStringLiteral("Red"));
  value = QStringLiteral("Blue' or '1'='1");
  EXPECT_LT(service->ValidateFreeArEx(QStringLiteral("FG001"), QString(), QStringLiteral("cfree3"), value, archived),
            0);
  // With archived false the list is not enforced, so 0 comes back although no further value was
  // listed.
  archived = false;
  EXPECT_EQ(service->ValidateFreeArEx(QStringLiteral("FG001"), QString(), QStringLiteral("cfree3"), value, archived),
            0);
  // These rows were committed, so the rollback in TearDown cannot remove them; the deletes need a
  // commit of their own.
  account_.Execute(QStringLiteral("delete from UserDefine where cId = 99003"));
  account_.Execute(QStringLiteral("delete from UserDef where cID = 99003"));
  account_.CommitTrans();
  account_.BeginTrans();
}

}  // namespace
