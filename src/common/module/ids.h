#pragma once
// GUID texts, work-table names and the ids that key a running instance's
// rows in the shared work tables.

#include <QString>

namespace modsvc {

// A new GUID text (braces, dashes, upper-case digits: 38 characters) without
// any character of `strip`; `plain` also drops "-", "{" and "}" (32 digits).
QString newGuidText(const QString& strip = QString(), bool plain = false);
// A new GUID of the host, braces left out, "-" as "_".
QString hostGuidToken();
// A work table's name: `prefix` + `stem`, every "-" as "_".
QString workTableName(const QString& prefix, const QString& stem);

// The GUID a session keeps for the life of the process: made by the host
// into `kept` the first time, then `kept` as it is.
QString sessionGuid(QString& kept);

// The terminal-services session id; empty when the terminal service cannot
// be had or fails.
QString terminalSessionId();

// The id that keys a running instance's rows in the shared work tables:
// prefix + the GUID with "-" as "_" + "_" + the terminal session id. Built
// only from generated ids, never from typed input.
QString instanceId(const QString& prefix, const QString& guid);

}  // namespace modsvc
