#pragma once
// Flowgate's state, owned by each hook object: the language of the call in
// progress, in which message texts are given, and the hook log it writes to.
// The hook classes one registration made share their log, which writes its
// "New session" line once per thread, as the library does once it is loaded
// in a thread.

#include "common/module/language.h"

#include <QString>

#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace flowgate {

// Which threads have begun the hook log.
class HookLog {
 public:
  // True the first time the calling thread asks, false after.
  bool beginThread();

 private:
  std::mutex mutex_;
  std::set<std::thread::id> begun_;
};

struct Session {
  std::shared_ptr<HookLog> log = std::make_shared<HookLog>();
  // The language of the call's login; the default until the call has made
  // one, and in the calls that are handed none.
  QString languageRegion = modsvc::defaultLanguage();
};

}  // namespace flowgate
