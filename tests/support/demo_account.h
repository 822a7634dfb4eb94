#pragma once
// A demo account shared by the tests of one binary, and a system object that
// hands out a connection to it.

#include "fake_system.h"

#include <QString>

namespace testsupport {

// The demo account's connection text; the account is made once per test
// process, in a temporary folder (a copy of the binary's template, newAccount).
// Empty, with a test failure added, when it cannot be made.
QString demoAccount();

// Makes the demo account at `target` (an AccountMaker, account_engine.h).
bool makeDemoAccount(const QString& target, QString* error);

}  // namespace testsupport
