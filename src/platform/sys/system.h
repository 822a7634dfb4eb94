#pragma once
// Identity and clock of the machine and session the program runs in.

#include "platform/sys/error.h"

#include <QString>
#include <QtGlobal>

namespace sys {

// A new random GUID as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString newGuidText();

// The computer's name as Windows reports it: the host name up to its first
// '.', upper case, at most 15 characters.
QString computerName();

// The terminal-services session the program runs in: 0 for the console
// session. $WARESIDE_SESSION_ID (a whole number) overrides it; a value that is
// not one throws sys::Error.
quint32 terminalSessionId();

// Milliseconds since an arbitrary start (system boot), wrapping at 2^32 like
// GetTickCount.
quint32 tickCount();

}  // namespace sys
