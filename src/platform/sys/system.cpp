/*
 * Answers who and where the program is (GUID, computer name, session) and how much time has
 * passed, from Qt and the steady clock, keeping no state between calls.
 */
#include "platform/sys/system.h"

#include <QSysInfo>
#include <QUuid>
#include <chrono>

namespace sys {

QString newGuidText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString computerName() {
  QString name = QSysInfo::machineHostName();
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  // Windows reports the NetBIOS name: upper case, at most 15 characters.
  return name.left(15).toUpper();
}

quint32 terminalSessionId() {
  if (!qEnvironmentVariableIsSet("WARESIDE_SESSION_ID")) return 0;
  const QString text = qEnvironmentVariable("WARESIDE_SESSION_ID").trimmed();
  bool ok = false;
  const uint id = text.toUInt(&ok, 10);
  // A variable that is set but blank also ends here, since empty text does not parse; only an
  // unset one means session 0.
  if (!ok) throw Error(QStringLiteral("WARESIDE_SESSION_ID is not a session number: \"%1\"").arg(text));
  return id;
}

quint32 tickCount() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  // Unsigned subtraction of two ticks stays right across one wrap: 5 - 4294967290 gives 11.
  return static_cast<quint32>(static_cast<quint64>(ms.count()));
}

}  // namespace sys
