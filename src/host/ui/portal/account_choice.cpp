/*
 * Remembers the accounts a user has worked with, lists those to offer and checks whether a chosen
 * one can be opened. The list is a JSON array in one registry value: rememberAccount() rewrites it
 * with the latest account first, and knownAccounts() reads it back and puts the demo account in
 * front. Entries are told apart by connection text alone. accountProblem() really opens the
 * account and closes it again, and an empty result means it can be used. Registry errors are
 * logged and not passed on to the caller.
 */
#include "host/ui/portal/account_choice.h"

#include "host/services/account/account.h"
#include "host/services/core/text_service.h"
#include "platform/db/postgres_options.h"
#include "platform/sys/registry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace host {

const char* const kKnownAccountsKey = "Software\\Wareside\\Portal";

namespace {

// The current user's branch, so each user has a list of their own.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
const QString kValue = QStringLiteral("Accounts");

QString text(const char* key, const QString& language) { return host::clerkText(language, key); }

// An account a later version of Wareside made: the login's own refusal.
QString newerAccount(const OpenProblem& problem, const QString& language) {
  // The account's version goes into the text first, then the program's.
  return text("Wareside.Host.Login.AccountNewer", language).arg(problem.accountVersion).arg(problem.programVersion);
}

// Case and outer blanks do not count, so the same path typed in another case is one account.
bool sameAccount(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

std::vector<KnownAccount> readRemembered() {
  std::vector<KnownAccount> out;
  QString stored;
  try {
    stored = sys::registryGetString(kRoot, QString::fromLatin1(kKnownAccountsKey), kValue);
  } catch (const sys::Error& e) {
    writeHostLog(
        QStringLiteral("portal: the accounts used before cannot be read: %1").arg(QString::fromUtf8(e.what())));
    // An unreadable list acts as an empty one, so the demo account can still be offered.
    return out;
  }
  // A damaged value is as good as none: the list fills again with use.
  const QJsonArray list = QJsonDocument::fromJson(stored.toUtf8()).array();
  for (const QJsonValue& value : list) {
    const QJsonObject o = value.toObject();
    KnownAccount a;
    a.connectionText = o.value(QStringLiteral("connection")).toString().trimmed();
    a.accountId = o.value(QStringLiteral("id")).toString();
    a.accountName = o.value(QStringLiteral("name")).toString();
    // An entry that is no object, or has no connection text, ends up empty here and is dropped.
    if (!a.connectionText.isEmpty()) out.push_back(a);
  }
  return out;
}

// The entry already in the list wins, so callers add the one they prefer first.
void addOnce(std::vector<KnownAccount>& list, const KnownAccount& account) {
  for (const KnownAccount& known : list)
    if (sameAccount(known.connectionText, account.connectionText)) return;
  list.push_back(account);
}

}  // namespace

std::vector<KnownAccount> knownAccounts(const QString& demoConnectionText) {
  const std::vector<KnownAccount> remembered = readRemembered();
  std::vector<KnownAccount> out;
  if (!demoConnectionText.trimmed().isEmpty()) {
    KnownAccount demo;
    demo.connectionText = demoConnectionText.trimmed();
    // A remembered entry for the demo account replaces the bare one because it also carries the id
    // and name for the caption.
    for (const KnownAccount& known : remembered)
      if (sameAccount(known.connectionText, demo.connectionText)) demo = known;
    out.push_back(demo);
  }
  for (const KnownAccount& known : remembered) {
    // An account file that was removed is not offered any more.
    const QString path = accountPathOf(known.connectionText);
    // Entries without a file path cannot be checked this way and stay in the list.
    if (!path.isEmpty() && !QFileInfo::exists(path)) continue;
    addOnce(out, known);
  }
  return out;
}

void rememberAccount(const KnownAccount& account) {
  if (account.connectionText.trimmed().isEmpty()) return;
  // Starting with the account just used moves it to the front and drops its older entry: B, A, C
  // becomes A, B, C when A is used. Its id and name are renewed as well.
  std::vector<KnownAccount> list{account};
  for (const KnownAccount& known : readRemembered()) addOnce(list, known);
  // The cut takes the end of the list, where the accounts unused for longest are.
  if (list.size() > size_t(kMaxKnownAccounts)) list.resize(kMaxKnownAccounts);
  QJsonArray array;
  for (const KnownAccount& a : list)
    array.append(QJsonObject{{QStringLiteral("connection"), a.connectionText.trimmed()},
                             {QStringLiteral("id"), a.accountId},
                             {QStringLiteral("name"), a.accountName}});
  try {
    sys::registrySetString(kRoot, QString::fromLatin1(kKnownAccountsKey), kValue,
                           QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
  } catch (const sys::Error& e) {
    writeHostLog(QStringLiteral("portal: the account used cannot be remembered: %1").arg(QString::fromUtf8(e.what())));
  }
}

QString accountCaption(const KnownAccount& account, const QString& languageRegion) {
  // Both values go into one arg() call, so a "%1" or "%2" inside the id is not taken for a place
  // to fill.
  if (!account.accountName.isEmpty())
    return text("Wareside.Host.Login.AccountEntry", languageRegion).arg(account.accountId, account.accountName);
  // Without a known name the file's name stands in: "/data/demo.db" shows as "demo.db".
  const QString path = accountPathOf(account.connectionText);
  return text("Wareside.Host.Login.AccountFile", languageRegion)
      .arg(path.isEmpty() ? account.connectionText : QFileInfo(path).fileName());
}

// Returns the text to show the clerk, or an empty string when the account opens. `opened` may be
// null and is filled only on success. File accounts are checked on disk before the attempt, so
// that a missing or read-only file gets its own message.
QString accountProblem(const QString& connectionText, const QString& languageRegion, KnownAccount* opened) {
  if (db::isPostgresConnectionString(connectionText)) {
    // An account on a database server: what the server or the account check says.
    QString detail;
    OpenProblem problem;
    std::optional<OpenedAccount> account = openAccount(connectionText, &detail, &problem);
    // Asked first because a newer account has its own message with both versions; any other
    // failure gives the general text with the detail.
    if (!account && problem.kind == OpenProblem::Newer) return newerAccount(problem, languageRegion);
    if (!account) return text("Wareside.Host.Portal.Account.ServerUnusable", languageRegion).arg(detail);
    if (opened) {
      // Takes the connection text from the opened account's record, not from the argument.
      opened->connectionText = account->record.connectionText;
      opened->accountId = account->record.accountId;
      opened->accountName = account->record.accountName;
    }
    // The opening was only a test, so the connection does not stay open.
    account->connection.Close();
    return QString();
  }
  const QString path = accountPathOf(connectionText);
  // Server accounts were dealt with above, so text that yields no path here is no usable
  // connection.
  if (path.isEmpty())
    return text("Wareside.Host.Portal.Account.NotConnection", languageRegion).arg(connectionText.trimmed());
  const QFileInfo file(path);
  // A folder at that path fails here too, not only a missing file.
  if (!file.isFile()) return text("Wareside.Host.Portal.Account.Missing", languageRegion).arg(file.absoluteFilePath());
  // A login writes its session into the account, and SQLite keeps its
  // journal files beside it.
  const QFileInfo folder(file.absolutePath());
  if (!file.isWritable() || !folder.isWritable())
    return text("Wareside.Host.Portal.Account.ReadOnly", languageRegion).arg(file.absoluteFilePath());
  QString detail;
  OpenProblem problem;
  std::optional<OpenedAccount> account = openAccount(connectionText, &detail, &problem);
  if (!account && problem.kind == OpenProblem::Newer) return newerAccount(problem, languageRegion);
  if (!account) {
    // The log keeps the reason for every failure other than a newer account, since the general
    // message below names only the file.
    writeHostLog(QStringLiteral("portal: the account %1 cannot be opened: %2").arg(connectionText.trimmed(), detail));
    // an account whose upgrade failed is an account all the same: the clerk is told why
    if (problem.kind == OpenProblem::UpgradeFailed)
      return text("Wareside.Host.Portal.Account.UpgradeFailed", languageRegion).arg(detail);
    return text("Wareside.Host.Portal.Account.Unusable", languageRegion).arg(file.absoluteFilePath());
  }
  if (opened) {
    opened->connectionText = account->record.connectionText;
    opened->accountId = account->record.accountId;
    opened->accountName = account->record.accountName;
  }
  // Closed only after the record has been copied, and also when the caller did not ask for it.
  account->connection.Close();
  return QString();
}

}  // namespace host
