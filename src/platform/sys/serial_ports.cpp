/*
 * Turns a COM port number into a device name: one stored in the registry wins, else the number
 * counts through the ports present.
 */
#include "platform/sys/serial_ports.h"

#include "platform/sys/registry.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace sys {

namespace {

const char* const kSerialRoot = "HKEY_LOCAL_MACHINE";
const char* const kSerialKey = "SOFTWARE\\Wareside\\SerialPorts";

QString serialValueName(int portNumber) { return QStringLiteral("COM%1").arg(portNumber); }

}  // namespace

QString serialPortDevice(int portNumber) {
  if (portNumber < 1) return QString();
  const QString chosen =
      registryGetString(QString::fromLatin1(kSerialRoot), QString::fromLatin1(kSerialKey), serialValueName(portNumber));
  if (!chosen.isEmpty()) return chosen;
  QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
  // Sorted so that numbers do not depend on the listing order; names compare as text, "ttyS10"
  // before "ttyS2".
  std::sort(ports.begin(), ports.end(),
            [](const QSerialPortInfo& a, const QSerialPortInfo& b) { return a.portName() < b.portName(); });
  if (portNumber > ports.size()) return QString();
  return ports[portNumber - 1].systemLocation();
}

// Storing an empty device brings back the choice by position, since an empty value reads as none.
void setSerialPortDevice(int portNumber, const QString& device) {
  registrySetString(QString::fromLatin1(kSerialRoot), QString::fromLatin1(kSerialKey), serialValueName(portNumber),
                    device);
}

}  // namespace sys
