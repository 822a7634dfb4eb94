// The voucher component's log-in, created by its class name.

#include "fixture.h"

#include "host/services/account/register.h"
#include "host/services/voucherco/register.h"
#include "hostapi/voucher_co.h"
#include "platform/com/object.h"

namespace accounttest {
namespace {

using VoucherCOTest = AccountTest;

// Takes one component through a null login, a login object that never logged in, a real login and
// the unlogged one again. The order matters, because each step checks what the step before left
// behind.
TEST_F(VoucherCOTest, LogsInWithALoggedInLoginAndHandsOutItsSystemObject) {
  host::registerAccountClasses();
  host::registerVoucherCOClass();
  auto co = com::create<hostapi::VoucherCO>(QString::fromUtf16(hostapi::kVoucherCOClassName));
  EXPECT_EQ(co->Login(), nullptr) << "no system object before a log-in";

  QString error;
  EXPECT_FALSE(co->IniLogin(nullptr, error));
  EXPECT_FALSE(error.isEmpty());

  auto fresh = com::create<hostapi::VelaLogin>(QStringLiteral("VelaLogin.clsLogin"));
  // The null login above left its text here; without clearing it, the check below would pass on
  // that old text.
  error.clear();
  EXPECT_FALSE(co->IniLogin(fresh, error)) << "a login object that is not logged in";
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(co->Login(), nullptr);

  auto login = logIn(QStringLiteral("demo"));
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(co->IniLogin(login, error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  ASSERT_NE(co->Login(), nullptr);
  // Compares the pointers: the system object has to hand back the very login passed in.
  EXPECT_EQ(co->Login()->OldLogin(), login);
  EXPECT_EQ(co->Login()->cUserId(), QStringLiteral("demo"));

  EXPECT_FALSE(co->IniLogin(fresh, error));
  EXPECT_EQ(co->Login(), nullptr) << "a failed log-in drops the earlier system object";
}

}  // namespace
}  // namespace accounttest
