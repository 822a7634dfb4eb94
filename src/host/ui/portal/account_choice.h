#pragma once
// The accounts the login dialog offers: the demo account first, then the
// accounts used before on this computer (remembered in the registry, most
// recent first), each by its name; and the check that tells, in the user's
// language, why an account cannot be logged into.

#include <QString>
#include <vector>

namespace host {

struct KnownAccount {
  QString connectionText;  // "sqlite:<absolute path>"
  QString accountId;       // "001"; empty when not known yet
  QString accountName;     // as the account's system database names it
};

// Where the list is kept: HKEY_CURRENT_USER, this key, value "Accounts".
extern const char* const kKnownAccountsKey;
// At most this many accounts are remembered.
constexpr int kMaxKnownAccounts = 10;

// The accounts to offer: the demo account (when `demoConnectionText` is not
// empty) first, then the remembered ones, most recent first, each once
// (connection texts compared without regard to case). A registry that
// cannot be read gives just the demo account.
std::vector<KnownAccount> knownAccounts(const QString& demoConnectionText);

// Puts the account at the head of the remembered ones (after a successful
// login). A registry that cannot be written is passed over (logged).
void rememberAccount(const KnownAccount& account);

// How the account shows in a list: "[001] name", or the file's name when the
// account's own name is not known.
QString accountCaption(const KnownAccount& account, const QString& languageRegion);

// Why nobody can log into the account, in the language: not a connection
// text, a missing file, a read-only file or folder, a file that is no usable
// account. Empty when it opens. The technical detail of a failed opening
// goes to the host log, not to the clerk. When it opens and `opened` is
// given, it receives the account's id and name.
QString accountProblem(const QString& connectionText, const QString& languageRegion, KnownAccount* opened = nullptr);

}  // namespace host
