#pragma once
// What a component's procedures need of its session: the user, the language
// of its texts, the caption of its boxes and the program name of its
// error-log records, built once from the login.

#include "common/module/language.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace hostapi {
class VelaLogin;
}

namespace modsvc {

// What a component's procedures need of its session, built once when the
// component logs in: the user, the language of its texts, the message key of
// its boxes' caption and the program name its error-log records carry.
struct ComponentContext {
  QString userId;
  QString language = defaultLanguage();
  QString captionKey;
  QString programName;

  static ComponentContext of(const hostapi::VelaLogin* login, const char* captionKey, const char* programName);

  QString text(const QString& key, const QStringList& params = {}) const;
  QString text(const char* key, const QStringList& params = {}) const;
  // The text of captionKey; "" when there is none.
  QString caption() const;
  // A box titled with the caption (showMessage).
  int message(const QString& prompt, int style) const;
  // A question titled with the caption (askYes).
  bool askYes(const QString& prompt, int style) const;
};

// A component's context for the login its callers hand it, where no session
// sets it: built the first time it is asked for a login (or for none) and
// kept while it is asked for that same login object; another login, or none,
// builds it afresh. A login's language is set when it logs on, so the kept
// language is the login's for as long as the login lives.
class ContextKeeper {
 public:
  ContextKeeper(const char* captionKey, const char* programName) : captionKey_(captionKey), programName_(programName) {}

  // The context of `login`; it stands until the keeper is asked for another.
  const ComponentContext& of(const std::shared_ptr<hostapi::VelaLogin>& login);

 private:
  const char* captionKey_;
  const char* programName_;
  std::optional<ComponentContext> context_;
  std::weak_ptr<hostapi::VelaLogin> login_;  // what context_ was built for; empty for none
  bool forNone_ = false;
};

}  // namespace modsvc
