#include "support.h"

#include "platform/sqlite/date_text.h"
#include "platform/sqlite/types.h"

#include <QDateTime>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

namespace tsqltest {

Account::Account() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  path_ = dir_.filePath(QStringLiteral("account.db"));
}

const Procedure* Account::procedure(const QString& name) const {
  auto it = procedures_.find(name.toLower());
  return it == procedures_.end() ? nullptr : &it.value();
}

Session::Session(Account& account) : account_(account) {
  const QByteArray p = account.path().toUtf8();
  if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open the account file");
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db_, 2000);
  // What the driver does with a connection string's tempdb= and attach.kosystem=:
  // companions shared by every session of the account.
  for (const auto& [schema, file] : {std::pair{"tempdb", account.path() + QStringLiteral("-tempdb")},
                                     std::pair{"kosystem", account.path() + QStringLiteral("-kosystem")}}) {
    const QByteArray sql = "ATTACH DATABASE '" + file.toUtf8() + "' AS " + schema + ";PRAGMA " + schema +
                           ".journal_mode=WAL";
    if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot attach a companion of the account file");
  }
  runner_.connectionOpened(db_, account.path());
}

Session::~Session() {
  // statements cached by the runner keep the handle alive until they are finalized
  sqlite3_close_v2(db_);
}

db::BatchResult Session::run(const QString& text, std::vector<db::ParamValue> params) {
  return run(text, params, true);
}

db::BatchResult Session::run(const QString& text, std::vector<db::ParamValue>& params, bool) {
  db::RunContext ctx;
  ctx.db = db_;
  ctx.callProcedure = [this](const QString& name, std::vector<db::ParamValue>& args) {
    const Procedure* p = account_.procedure(name);
    if (!p) throw db::Error(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    return (*p)(*this, args);
  };
  return runner_.run(ctx, text, params);
}

QString Session::error(const QString& text) {
  try {
    run(text);
  } catch (const db::Error& e) {
    return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
  }
  return QString();
}

QStringList Session::rows(const QString& text) {
  const db::BatchResult r = run(text);
  if (r.resultSets.empty()) return {QStringLiteral("(no result set)")};
  return lines(r.resultSets.back());
}

void Session::sqlite(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const QString m = QString::fromUtf8(err);
    sqlite3_free(err);
    throw std::runtime_error(m.toStdString());
  }
}

QString show(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
  switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return db::dateTimeText(v.toDateTime());
    case QMetaType::QByteArray: return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default: return v.toString();
  }
}

QStringList lines(const db::ResultSet& rs) {
  QStringList out;
  for (const auto& row : rs.rows) {
    QStringList cells;
    for (const QVariant& v : row) cells << show(v);
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

db::ParamValue param(const QString& name, const QVariant& value, db::DataType type, db::ParameterDirection direction) {
  db::ParamValue p;
  p.name = name;
  p.value = value;
  p.type = type;
  p.direction = direction;
  return p;
}

}  // namespace tsqltest
