/*
 * Creates a 2024 account file in a temporary directory, opens it for a test, and reads back single
 * values or a hash of a table's rows. A failure to create or open the account is recorded as a
 * test failure and leaves `opened_` empty, so a test checks `ok()` before it calls `conn()`.
 */
#include "support.h"

#include "host/db/account/sql_util.h"
#include "platform/db/recordset.h"
#include "wareside/registration.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace demotest {

namespace {

// The demo accounts this binary makes are the program's: with the demo
// builders its registration adds, registered before any test runs.
[[maybe_unused]] const bool programsDemoBuilders = (host::registerDemos(), true);

}  // namespace

EmptyAccount::EmptyAccount(const QString& name) {
  QString error;
  path_ = testsupport::newAccount(
      dir_.path(), name, QStringLiteral("empty 2024"),
      [](const QString& target, QString* why) {
        host::AccountOptions options;
        options.year = 2024;
        return host::createAccount(target, options, why);
      },
      &error);
  if (path_.isEmpty()) {
    ADD_FAILURE() << error.toStdString();
    return;
  }
  opened_ = host::openAccount(testsupport::accountConnectionText(path_), &error);
  if (!opened_) ADD_FAILURE() << error.toStdString();
}

EmptyAccount::~EmptyAccount() {
  // Runs before the members are destroyed, so the connection is closed by the time `dir_` removes
  // the directory.
  if (opened_) opened_->connection.Close();
}

QVariant scalar(db::Connection& c, const QString& text) { return host::sql::scalar(c, text); }

long long count(db::Connection& c, const QString& text) { return host::sql::scalar(c, text).toLongLong(); }

QByteArray tableDigest(db::Connection& c, const QString& table, const QString& orderBy) {
  db::Recordset rs;
  // Both names are pasted in as SQL text. `orderBy` must fix the row order completely, or equal
  // tables could give different digests.
  rs.Open(QStringLiteral("select * from %1 order by %2").arg(table, orderBy), c);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const int columns = rs.Fields().Count();
  long long rows = 0;
  while (!rs.Eof()) {
    for (int i = 0; i < columns; ++i) {
      const QVariant v = rs.Fields(i).Value();
      QString text;
      if (v.isNull())
        text = QStringLiteral("<null>");
      else if (v.typeId() == QMetaType::QDateTime)
        text = v.toDateTime().toString(Qt::ISODateWithMs);
      else if (v.typeId() == QMetaType::QByteArray)
        text = QString::fromLatin1(v.toByteArray().toHex());
      else
        text = v.toString();
      hash.addData(text.toUtf8());
      // Ends the value, so that "ab", "c" and "a", "bc" hash differently.
      hash.addData(QByteArrayView("\x1f", 1));
    }
    hash.addData(QByteArrayView("\x1e", 1));
    ++rows;
    rs.MoveNext();
  }
  hash.addData(QByteArray::number(rows));
  return hash.result().toHex();
}

}  // namespace demotest
