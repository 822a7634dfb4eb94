/*
 * Builds a component's context from its login and answers text, caption and message-box calls with
 * the language and caption key held in it. ContextKeeper caches one such context and rebuilds it
 * when the login object changes.
 */
#include "common/module/component_context.h"

#include "common/module/messages.h"
#include "common/module/texts.h"
#include "hostapi/login.h"

namespace modsvc {

ComponentContext ComponentContext::of(const hostapi::VelaLogin* login, const char* captionKey,
                                      const char* programName) {
  ComponentContext context;
  if (login) context.userId = login->cUserId();
  context.language = loginLanguage(login);
  context.captionKey = QString::fromLatin1(captionKey);
  context.programName = QString::fromLatin1(programName);
  return context;
}

const ComponentContext& ContextKeeper::of(const std::shared_ptr<hostapi::VelaLogin>& login) {
  // A login that has gone is never taken for the one now asked about, even
  // where the new one stands at its address.
  const bool kept = context_ && (login ? login_.lock() == login : forNone_);
  if (!kept) {
    context_ = ComponentContext::of(login.get(), captionKey_, programName_);
    login_ = login;
    // An expired login and no login both lock to null, so this flag is what tells a context built
    // for none. The weak pointer leaves the login's lifetime to its owners.
    forNone_ = !login;
  }
  return *context_;
}

QString ComponentContext::text(const QString& key, const QStringList& params) const {
  // The qualification is needed: plain `text` would find the member functions, not the namespace's
  // function.
  return modsvc::text(key, language, params);
}

QString ComponentContext::text(const char* key, const QStringList& params) const {
  return modsvc::text(key, language, params);
}

QString ComponentContext::caption() const { return captionKey.isEmpty() ? QString() : text(captionKey); }

int ComponentContext::message(const QString& prompt, int style) const { return showMessage(prompt, style, caption()); }

bool ComponentContext::askYes(const QString& prompt, int style) const {
  return modsvc::askYes(prompt, style, caption());
}

}  // namespace modsvc
