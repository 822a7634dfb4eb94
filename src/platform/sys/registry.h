#pragma once
// Registry values, keyed as the system names them in the Windows registry:
// a root ("HKEY_LOCAL_MACHINE"), a key path ("SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL")
// and a value name ("mvPageSize"; the empty name is the key's default value).
//
// On Windows they are the native registry. Elsewhere they live in one INI file,
// <config>/Wareside/registry.ini with <config> the user's config folder, or
// $WARESIDE_CONFIG_DIR/registry.ini when that variable is set; keys and names
// compare without regard to case, as in the registry.

#include "platform/sys/error.h"

#include <QString>

namespace sys {

// The value's text; the empty text when the key or the value does not exist.
// Throws sys::Error for an unknown root or a malformed key path or name.
QString registryGetString(const QString& root, const QString& keyPath, const QString& valueName);

// Writes the value, creating the key when needed. Throws sys::Error for an
// unknown root, a malformed key path or name, or a store that cannot be written.
void registrySetString(const QString& root, const QString& keyPath, const QString& valueName, const QString& value);

}  // namespace sys
