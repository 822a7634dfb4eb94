#pragma once
// A logged-in user's rights: the functions he may run (KoSystem..Ua_HoldAuth,
// asked by task registration) and his data rights (AA_DataAuth) as the
// condition texts components put into their statements, with the kinds of
// data rights this login has switched off. An administrator holds every
// right and every data right.

#include "host/services/account/login_sessions.h"

#include <QHash>
#include <QString>

namespace host {

class LoginRights {
 public:
  bool admin = false;

  // Whether the session's user holds the function right `code` in its account.
  bool hasRight(const LoginSession& session, const QString& code) const;
  // The function as a refusal names it: its code and name in `language` (the
  // texts Wareside.Host.Right.<code>); a right the texts do not know (one an
  // administrator added) by its catalogue name (KoSystem..ua_auth), or by its
  // code alone when the catalogue has none.
  static QString functionName(db::Connection& conn, const QString& code, const QString& language);

  // The data rights of a kind for reading ("R") or writing ("W"): see
  // hostapi::VelaLogin::GetAuthString. Throws db::Error when the rights
  // cannot be read.
  QString dataRights(const LoginSession& session, const QString& kind, const QString& readWrite) const;
  // Every kind of the account with whether its checks are on for this login
  // ("warehouse=True,vendor=False").
  QString switchedKinds(db::Connection& conn) const;
  // The switches as last set ("Warehouse=False,..."): a kind switched off
  // is not checked for this login; the others keep the account's setting.
  const QString& switchText() const { return switchText_; }
  void setSwitches(const QString& text);

 private:
  QString switchText_;
  QHash<QString, bool> switches_;  // lower-case kind -> checks on
};

}  // namespace host
