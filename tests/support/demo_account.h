#pragma once
// A demo account for each test, and a system object that hands out a
// connection to it.

#include "fake_system.h"

#include <QString>

namespace testsupport {

// The running test's demo account's connection text: a copy of the demo's
// template (newDemoAccount) in a temporary folder, made when the test first
// asks and removed when it ends, so that no test sees what another wrote,
// whatever order they run in. Empty, with a test failure added, when it
// cannot be made.
QString demoAccount();

// Makes the demo account at `target` (an AccountMaker, account_engine.h).
bool makeDemoAccount(const QString& target, QString* error);

// A new demo account named `name` in `folder` (newAccount, account_engine.h),
// a copy of the template every test binary of the build shares.
QString newDemoAccount(const QString& folder, const QString& name, QString* error);

}  // namespace testsupport
