#pragma once
// Which serial device a port number names on this machine. Accounts name a
// scale's port by number, as the port "COM<n>" of the machine it stands by;
// the machine's own setting (registry value "COM<n>" under
// HKEY_LOCAL_MACHINE\SOFTWARE\Wareside\SerialPorts) names the device, so
// that a scale on a USB adapter or a pseudo-terminal can be used. Without a
// setting, port n is the machine's n-th serial port by name.

#include <QString>

namespace sys {

// The device of port `portNumber` (1 and up): the machine's setting, else
// the n-th serial port the system lists, else the empty text.
QString serialPortDevice(int portNumber);

// Sets the machine's device of a port number (an empty text removes the
// choice). Throws sys::Error when the setting cannot be written.
void setSerialPortDevice(int portNumber, const QString& device);

}  // namespace sys
