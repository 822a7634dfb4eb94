#pragma once
// The demo account of the Earmarklot tests (one per suite, on the binary's
// engine) and the server-side login of a clerk on it.

#include "hostapi/login.h"

#include <QString>
#include <memory>

namespace earmarklottest {

QString demoConnectionText();

// The server-side login of `user` on the suite's demo account in the stock
// sub-system; null (and a failed expectation) when refused.
std::shared_ptr<hostapi::QsLogin> serverLogin(const QString& user = QStringLiteral("demo"),
                                              const QString& languageRegion = QStringLiteral("zh-cn"),
                                              const QString& password = QString());

// Whether `table` (a tempdb name) can be read on a connection of its own.
bool tableExists(const QString& table);

}  // namespace earmarklottest
