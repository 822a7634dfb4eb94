#pragma once
// The machine's own IPv4 address, as scan records and logs note where a
// clerk worked.

#include <QString>
#include <QStringList>

namespace sys {

// The IPv4 address this machine is reached at, dotted ("192.168.1.20"):
// the first address its own name resolves to that is not a loopback one;
// failing that, the first such address of an interface that is up; failing
// that, a loopback address the name resolves to. Empty when the machine has
// no IPv4 address at all. Never throws.
QString localIPv4Address();

// The choice among candidate addresses, apart for the tests: the first of
// `resolved` (the name's addresses, in the resolver's order) that is not a
// loopback address (127.0.0.0/8), else the first such of `interfaces`, else
// the first of `resolved`, else empty. Texts that are no dotted IPv4 address
// are passed over.
QString chooseLocalIPv4(const QStringList& resolved, const QStringList& interfaces);

}  // namespace sys
