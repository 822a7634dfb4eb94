#pragma once
// The demo account of the Earmarklot tests (one per suite, on the binary's
// engine) and the server-side login of a clerk on it.

#include "earmarklot/session.h"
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

// The session of the entry a test stands in for: the entries, workbenches
// and data sources a test makes by hand are handed it, as the entry hands
// them its own. One per thread, replaced by resetSession (each case starts
// afresh).
earmarklot::Session& session();
std::shared_ptr<earmarklot::Session> sharedSession();
void resetSession();

}  // namespace earmarklottest
