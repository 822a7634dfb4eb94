#pragma once
// One demo account for the whole test binary (created once, in a temporary
// folder), and helpers to log into it. The binary runs with a QApplication on
// the offscreen platform and T-SQL on its SQLite connections.

#include "host/services/account/login.h"

#include <gtest/gtest.h>
#include <QString>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace portaltest {

// The demo account's file and connection text.
QString demoPath();
QString demoConnectionText();
// A folder of the test binary's own (it also holds the registry stand-in).
QString scratchFolder();

// Logs into the demo account on 2024-06-03; null (and a failed expectation)
// when the login is refused.
std::shared_ptr<host::ClientLogin> logIn(const QString& user = QStringLiteral("demo"),
                                         const QString& password = QString(),
                                         const QString& language = QStringLiteral("en-us"));

// The text of a message key in a language, as the portal shows it.
QString text(const QString& key, const QString& language = QStringLiteral("en-us"));

}  // namespace portaltest
