/*
 * Checks the form of GUID texts and of the computer name, how the terminal session id follows an
 * environment variable, and the tick counter against a real sleep. The session test changes the
 * process environment, so its fixture clears the variable afterwards, even when an assertion
 * failed.
 */
#include "platform/sys/system.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

namespace {

TEST(Guid, TextForm) {
  const QRegularExpression form(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  const QString a = sys::newGuidText();
  const QString b = sys::newGuidText();
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  EXPECT_TRUE(form.match(b).hasMatch()) << b.toStdString();
  // 32 hex digits, 4 hyphens and 2 braces make 38.
  EXPECT_EQ(a.size(), 38);
  EXPECT_NE(a, b);
}

TEST(ComputerName, UpperCaseShortName) {
  const QString name = sys::computerName();
  EXPECT_EQ(name, name.toUpper());
  EXPECT_FALSE(name.contains(u'.'));
  EXPECT_LE(name.size(), 15);
}

class SessionId : public ::testing::Test {
 protected:
  void TearDown() override { qunsetenv("WARESIDE_SESSION_ID"); }
};

TEST_F(SessionId, ConsoleUnlessOverridden) {
  qunsetenv("WARESIDE_SESSION_ID");
  EXPECT_EQ(sys::terminalSessionId(), 0u);
  qputenv("WARESIDE_SESSION_ID", "3");
  EXPECT_EQ(sys::terminalSessionId(), 3u);
  // Letters and a negative number both throw, rather than falling back to the console's 0.
  qputenv("WARESIDE_SESSION_ID", "three");
  EXPECT_THROW(sys::terminalSessionId(), sys::Error);
  qputenv("WARESIDE_SESSION_ID", "-1");
  EXPECT_THROW(sys::terminalSessionId(), sys::Error);
}

TEST(TickCount, AdvancesInMilliseconds) {
  const quint32 first = sys::tickCount();
  QThread::msleep(30);
  const quint32 elapsed = sys::tickCount() - first;  // modular, like GetTickCount differences
  EXPECT_GE(elapsed, 30u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
