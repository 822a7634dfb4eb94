// The account object's data-right switches and the voucher component's empty
// voucher documents.

#include "fixture.h"

#include "host/services/account/qs_login.h"
#include "host/services/account/register.h"
#include "host/services/voucherco/register.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"
#include "platform/xml/dom.h"

namespace accounttest {
namespace {

using AccountChecksTest = AccountTest;

// Checks two things against the demo account: the account object's check switches, read from
// AA_DataAuthKind, and the documents a voucher component fills when its filter matches nothing.
// The switches are written before the login and the load that read them. The component needs its
// class registered before it can be created by name, and a successful IniLogin before it will
// load.
TEST_F(AccountChecksTest, TheRightsChecksFollowTheKindsControlSwitches) {
  conn().Execute(
      QStringLiteral("update AA_DataAuthKind set bControl = 1 where cAuthKind in (N'warehouse', N'rd_style')"));
  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  host::QsLogin qs;
  ASSERT_TRUE(qs.Load(login));
  const auto account = qs.GetAccount();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->WarehouseCheck(), QVariant(true));
  // The update leaves this kind out, so the false shows that each switch is read for its own kind.
  EXPECT_EQ(account->DepartmentCheck(), QVariant(false));
  EXPECT_EQ(account->RdFlagCheck(), QVariant(true));
}

TEST_F(AccountChecksTest, TypeFiftyHasTheMaterialOutHeadColumnsAndNoRows) {
  host::registerAccountClasses();
  host::registerVoucherCOClass();
  auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  xml::DomDocument head, body;
  QString error;
  // The condition 1=2 matches no row, so a load that succeeds can bring back columns only.
  EXPECT_FALSE(co->LoadVoucherDoms(QStringLiteral("50"), QStringLiteral(" (1=2) "), head, body, nullptr, error, true,
                                   QString()));
  EXPECT_FALSE(error.isEmpty()) << "not logged in";
  ASSERT_TRUE(co->IniLogin(logIn(QStringLiteral("demo")), error)) << error.toStdString();
  ASSERT_TRUE(
      co->LoadVoucherDoms(QStringLiteral("50"), QStringLiteral(" (1=2) "), head, body, nullptr, error, true, QString()))
      << error.toStdString();
  // The data element must be there even without rows, and the schema must still declare the
  // columns.
  EXPECT_FALSE(head.selectSingleNode(QStringLiteral("//rs:data")).isNull());
  EXPECT_TRUE(head.selectNodes(QStringLiteral("//z:row")).isEmpty());
  EXPECT_FALSE(head.selectSingleNode(QStringLiteral("//s:AttributeType[@name='cwhcode']")).isNull());
  EXPECT_FALSE(body.selectSingleNode(QStringLiteral("//s:AttributeType[@name='iquantity']")).isNull());
  // Being logged in is not enough: type 11 is refused here with an error text.
  EXPECT_FALSE(co->LoadVoucherDoms(QStringLiteral("11"), QStringLiteral(" (1=2) "), head, body, nullptr, error, true,
                                   QString()));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace accounttest
