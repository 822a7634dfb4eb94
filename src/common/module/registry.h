#pragma once
// Registry texts, read through the host's registry service.

#include <QString>

namespace modsvc {

// A string value under HKEY_LOCAL_MACHINE read into a 128-byte buffer: the
// empty text when the key or value is missing or the value (with its NUL)
// does not fit.
QString regString(const QString& keyPath, const QString& valueName);

}  // namespace modsvc
