#pragma once
// System services of the host that components create by class name: the
// registry service "Quillon.clsAPI" and the terminal-session service
// "Corvish.Terminal".

#include "platform/com/object.h"

#include <QString>

namespace hostapi {

inline constexpr char16_t kRegistryClassName[] = u"Quillon.clsAPI";
inline constexpr char16_t kTerminalClassName[] = u"Corvish.Terminal";

// Win32 status codes of the registry calls.
enum RegistryStatus : long {
  RegOk = 0,                 // ERROR_SUCCESS
  RegNotFound = 2,           // ERROR_FILE_NOT_FOUND
  RegAccessDenied = 5,       // ERROR_ACCESS_DENIED
  RegInvalidParameter = 87,  // ERROR_INVALID_PARAMETER
  RegMoreData = 234,         // ERROR_MORE_DATA
};
inline constexpr long kRegSz = 1;  // REG_SZ

// String values under HKEY_LOCAL_MACHINE. A key is named by its path
// ("SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL") where Win32 takes an open key; the
// empty value name is the key's default value. The store does not tell a
// missing value from an empty one: both read as the empty text.
class RegistryService : public com::Object {
 public:
  // The value's text; empty when the key or value does not exist. Throws
  // sys::Error for a malformed key path or value name.
  virtual QString GetRegString(const QString& keyPath, const QString& valueName) const = 0;
  // Writes the value, creating the key when needed. Throws sys::Error for a
  // malformed key path or name or a store that cannot be written.
  virtual void SetRegString(const QString& keyPath, const QString& valueName, const QString& value) = 0;

  // The Win32 calls as the components make them. Sizes are bytes of the text
  // as UTF-8 with its terminating NUL.
  //
  // Query: `dataSize` is the caller's buffer size. The value fits when its
  // size is at most that: RegOk, `data` = the text, `type` = kRegSz and
  // `dataSize` = its size. Otherwise RegMoreData with `dataSize` = the size
  // needed and `data` unchanged. RegNotFound when the path or name is
  // malformed. RegInvalidParameter for a negative buffer size.
  virtual long RegQueryValueExA(const QString& keyPath, const QString& valueName, long reserved, long& type,
                                QString& data, long& dataSize) const = 0;
  // Set: stores the text up to its first NUL, cut to `dataSize` bytes when
  // that is smaller (at a whole character). RegInvalidParameter for a type
  // other than kRegSz or a negative size; RegAccessDenied when the value
  // cannot be written (malformed path or name, store not writable).
  virtual long RegSetValueExA(const QString& keyPath, const QString& valueName, long reserved, long type,
                              const QString& data, long dataSize) = 0;
};

class TerminalService : public com::Object {
 public:
  // The terminal-services session id of the program, as text ("0" for the
  // console session). Throws sys::Error when $WARESIDE_SESSION_ID is set to
  // something that is not a session number.
  virtual QString GetSessionID() const = 0;
};

}  // namespace hostapi
