
#include "common/module/language.h"
#pragma once
// Flowgate's module state. The engine may call on several threads; each
// keeps its own: whether the hook log has begun its session in this thread,
// and the language of the login of the call in progress, in which message
// texts are given.


#include <QString>

namespace flowgate {

struct Session {
  bool logStarted = false;
  QString languageRegion = modsvc::defaultLanguage();
};

// The state of the calling thread.
Session& session();

}  // namespace flowgate
