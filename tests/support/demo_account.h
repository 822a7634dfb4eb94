#pragma once
// A demo account shared by the tests of one binary, and a system object that
// hands out a connection to it.

#include "fake_system.h"

#include <QString>

namespace testsupport {

// The demo account's connection text; the account is made once per test
// suite, in a temporary folder (a copy of the demo's template, newDemoAccount),
// so that suites run in one process do not see each other's changes.
// Empty, with a test failure added, when it cannot be made.
QString demoAccount();

// Makes the demo account at `target` (an AccountMaker, account_engine.h).
bool makeDemoAccount(const QString& target, QString* error);

// A new demo account named `name` in `folder` (newAccount, account_engine.h),
// a copy of the template every test binary of the build shares.
QString newDemoAccount(const QString& folder, const QString& name, QString* error);

}  // namespace testsupport
