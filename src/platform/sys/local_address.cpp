/*
 * Picks one IPv4 address out of two lists: what the host name resolves to, and what the interfaces
 * that are up carry. Both collectors return an empty list when the system call fails, so a failure
 * just moves the choice on to the next source.
 */
#include "platform/sys/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sys {

namespace {

// Whether the text is a dotted IPv4 address, and whether it is a loopback one.
bool readIPv4(const QString& text, bool* loopback) {
  // inet_pton accepts only the full four-part form. `loopback` is written only when the result is
  // true.
  in_addr address{};
  if (inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1) return false;
  *loopback = (ntohl(address.s_addr) >> 24) == 127;
  return true;
}

QString dotted(const sockaddr* address) {
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  return inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? QString::fromLatin1(text) : QString();
}

QStringList addressesOfOwnName() {
  QStringList found;
  char host[256] = {};
  // The last byte stays zero, as gethostname need not terminate a name it cuts short.
  if (gethostname(host, sizeof host - 1) != 0) return found;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return found;
  for (const addrinfo* a = list; a; a = a->ai_next)
    if (a->ai_family == AF_INET && a->ai_addr) found << dotted(a->ai_addr);
  freeaddrinfo(list);
  return found;
}

QStringList addressesOfInterfaces() {
  QStringList found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  // An interface may have no address at all, so the pointer is tested before its family.
  for (const ifaddrs* i = list; i; i = i->ifa_next)
    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP)) found << dotted(i->ifa_addr);
  freeifaddrs(list);
  return found;
}

}  // namespace

QString chooseLocalIPv4(const QStringList& resolved, const QStringList& interfaces) {
  bool loopback = false;
  for (const QStringList* candidates : {&resolved, &interfaces})
    for (const QString& address : *candidates)
      if (readIPv4(address, &loopback) && !loopback) return address;
  for (const QString& address : resolved)
    if (readIPv4(address, &loopback)) return address;
  return {};
}

QString localIPv4Address() {
  try {
    const QStringList resolved = addressesOfOwnName();
    bool loopback = false;
    // The same first choice as chooseLocalIPv4 makes, taken early to spare listing the interfaces.
    for (const QString& address : resolved)
      if (readIPv4(address, &loopback) && !loopback) return address;
    return chooseLocalIPv4(resolved, addressesOfInterfaces());
  } catch (...) {
    return {};
  }
}

}  // namespace sys
