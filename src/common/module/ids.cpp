/*
 * Makes identifier texts from system GUIDs, host GUIDs and the terminal session id, turning dashes
 * into underscores for table names and row keys.
 */
#include "common/module/ids.h"

#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "hostapi/system_services.h"
#include "platform/com/object.h"
#include "platform/sys/system.h"

#include <stdexcept>

namespace modsvc {

QString newGuidText(const QString& strip, bool plain) {
  QString guid = sys::newGuidText();
  // Case counts: stripping "a" leaves "A" in place.
  for (const QChar c : strip) guid.remove(c);
  if (plain)
    for (const QChar c : {QChar(u'-'), QChar(u'{'), QChar(u'}')}) guid.remove(c);
  return guid;
}

QString hostGuidToken() {
  QString guid = hostapi::hostHelper().NewGuid();
  guid.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  return guid.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString workTableName(const QString& prefix, const QString& stem) {
  return QString(prefix + stem).replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString sessionGuid(QString& kept) {
  // An empty `kept` means not made yet, so the caller must keep the same string between calls.
  if (kept.isEmpty()) kept = hostapi::hostHelper().NewGuid();
  return kept;
}

QString terminalSessionId() {
  try {
    auto terminal = com::create<hostapi::TerminalService>(QString::fromUtf16(hostapi::kTerminalClassName));
    return terminal->GetSessionID();
  } catch (const std::runtime_error&) {
    return QString();
  }
}

QString instanceId(const QString& prefix, const QString& guid) {
  // Prefix "P", GUID "1-2" and session "3" give "P1_2_3"; without a session id the text ends in
  // the underscore. Dashes in the prefix stay.
  return prefix + QString(guid).replace(QLatin1Char('-'), QLatin1Char('_')) + QLatin1Char('_') + terminalSessionId();
}

}  // namespace modsvc
