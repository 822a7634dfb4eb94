#pragma once
// The clerk's language for the length of a test: the host's texts follow it,
// and the default language (zh-cn) is back when the guard ends, whatever the
// test did meanwhile.

#include "host/services/core/host_helper_service.h"

#include <QString>

namespace testsupport {

class ClerkLanguage {
 public:
  ClerkLanguage() = default;
  explicit ClerkLanguage(const char* language) { set(language); }
  ~ClerkLanguage() { set("zh-cn"); }
  ClerkLanguage(const ClerkLanguage&) = delete;
  ClerkLanguage& operator=(const ClerkLanguage&) = delete;

  void set(const char* language) { host::defaultHostHelper().setLanguageRegion(QString::fromLatin1(language)); }
};

}  // namespace testsupport
