// The pre-update hook is in the system's SQLite; its header declares it only
// when asked to.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "row_writes.h"

#include "bench_support.h"

#include "platform/db/postgres_options.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace rowwrites {

namespace {

// What the hooks note while a recording runs; the program's runs are on one
// thread, the hooks on the thread that writes.
struct Watch {
  std::atomic<bool> finding{false};
  std::mutex lock;
  std::set<sqlite3*> writers;
  // The recording.
  Recording* into = nullptr;
  QHash<QString, int> tableIndex;  // "schema.name" -> index in into->tables
  bool statementEmpties = false;   // a delete with no condition
};

Watch& watch() {
  static Watch w;
  return w;
}

void onWrite(void* db, int, const char*, const char*, sqlite3_int64) {
  Watch& w = watch();
  if (!w.finding.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> hold(w.lock);
  w.writers.insert(static_cast<sqlite3*>(db));
}

int onOpen(sqlite3* db, char**, const void*) {
  sqlite3_update_hook(db, onWrite, db);
  return SQLITE_OK;
}

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error("row writes, " + what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

void exec(sqlite3* db, const QString& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "failed";
    sqlite3_free(error);
    throw std::runtime_error("row writes: " + sql.left(200).toStdString() + ": " + message);
  }
}

QString quoted(const QString& name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

Value valueOf(sqlite3_value* v) {
  Value out;
  out.type = sqlite3_value_type(v);
  switch (out.type) {
    case SQLITE_INTEGER:
      out.integer = sqlite3_value_int64(v);
      break;
    case SQLITE_FLOAT:
      out.real = sqlite3_value_double(v);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const void* data =
          out.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
      const int size = sqlite3_value_bytes(v);
      if (data && size > 0) out.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
      break;
    }
    default:
      break;
  }
  return out;
}

bool sameValue(sqlite3_value* a, sqlite3_value* b) {
  const int type = sqlite3_value_type(a);
  if (type != sqlite3_value_type(b)) return false;
  switch (type) {
    case SQLITE_NULL:
      return true;
    case SQLITE_INTEGER:
      return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
      return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
      const void* da = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
      const void* db = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
      const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
      return na == nb && (na == 0 || std::memcmp(da, db, static_cast<std::size_t>(na)) == 0);
    }
  }
}

void bind(sqlite3_stmt* st, int at, const Value& v) {
  switch (v.type) {
    case SQLITE_INTEGER:
      sqlite3_bind_int64(st, at, v.integer);
      break;
    case SQLITE_FLOAT:
      sqlite3_bind_double(st, at, v.real);
      break;
    case SQLITE_TEXT:
      sqlite3_bind_text(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
      break;
    case SQLITE_BLOB:
      sqlite3_bind_blob(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
      break;
    default:
      sqlite3_bind_null(st, at);
      break;
  }
}

// A table's shape as the recorded connection knows it.
Table shapeOf(sqlite3* db, const QString& schema, const QString& name) {
  Table t{schema, name, {}, false, {}, {}, 0, false};
  const QString master = schema == QLatin1String("temp") ? QStringLiteral("sqlite_temp_master")
                                                         : quoted(schema) + QStringLiteral(".sqlite_master");
  sqlite3_stmt* st = nullptr;
  const QByteArray info =
      (QStringLiteral("pragma ") + quoted(schema) + QStringLiteral(".table_info(") + quoted(name) + QLatin1Char(')'))
          .toUtf8();
  if (sqlite3_prepare_v2(db, info.constData(), -1, &st, nullptr) != SQLITE_OK) fail(db, "table info");
  int keys = 0;
  bool integerKey = false;
  while (sqlite3_step(st) == SQLITE_ROW) {
    t.columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    if (sqlite3_column_int(st, 5) > 0) {
      ++keys;
      integerKey = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))
                       .compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
  }
  sqlite3_finalize(st);
  t.rowidAlias = keys == 1 && integerKey;
  const QByteArray sql = (QStringLiteral("select type, sql from ") + master +
                          QStringLiteral(" where tbl_name = ?1 collate nocase and sql is not null "
                                         "order by type = 'table' desc"))
                             .toUtf8();
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(db, "schema");
  const QByteArray wanted = name.toUtf8();
  sqlite3_bind_text(st, 1, wanted.constData(), int(wanted.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    if (type == QLatin1String("table"))
      t.createSql = text;
    else if (type == QLatin1String("index"))
      t.indexSql << text;
  }
  sqlite3_finalize(st);
  return t;
}

// The table's index in the recording. Its shape is read after the run: a
// hook may not run statements on the connection that called it.
int tableOf(Watch& w, const char* schema, const char* name) {
  const QString s = QString::fromUtf8(schema), n = QString::fromUtf8(name);
  const QString key = s + u'.' + n.toLower();
  if (const auto found = w.tableIndex.constFind(key); found != w.tableIndex.constEnd()) return *found;
  w.into->tables.push_back(Table{s, n, {}, false, {}, {}, 0, false});
  const int index = static_cast<int>(w.into->tables.size()) - 1;
  w.tableIndex.insert(key, index);
  return index;
}

// The statement the recorded connection starts. A delete with no condition
// empties its table whole: one write, however many rows it takes (SQLite
// drops them without visiting each, and without the hook seeing them when
// the statement was prepared before the hook was set).
int onStatement(unsigned, void*, void*, void* text) {
  Watch& w = watch();
  const QString sql = QString::fromUtf8(static_cast<const char*>(text)).trimmed();
  if (sql.startsWith(QLatin1String("--"))) return 0;  // a trigger's own steps
  static const QRegularExpression whole(
      QStringLiteral("^delete\\s+from\\s+(?:\"?([^\\s\".;]+)\"?\\.)?\"?([^\\s\";]+)\"?\\s*;?$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = whole.match(sql);
  w.statementEmpties = m.hasMatch();
  if (!w.statementEmpties || !w.into) return 0;
  const QByteArray schema = m.captured(1).isEmpty() ? QByteArrayLiteral("main") : m.captured(1).toUtf8();
  const QByteArray name = m.captured(2).toUtf8();
  if (name.startsWith("sqlite_")) return 0;
  Write write;
  write.kind = Write::Empty;
  write.table = tableOf(w, schema.constData(), name.constData());
  w.into->writes.push_back(std::move(write));
  ++w.into->emptied;
  return 0;
}

void onPreUpdate(void*, sqlite3* db, int op, const char* schema, const char* name, sqlite3_int64 oldKey,
                 sqlite3_int64 newKey) {
  Watch& w = watch();
  if (!w.into) return;
  // SQLite's own (the numbering of AUTOINCREMENT tables) follows the
  // table's writes by itself.
  if (std::strncmp(name, "sqlite_", 7) == 0) return;
  const int table = tableOf(w, schema, name);
  Recording& r = *w.into;
  Write write;
  write.table = table;
  const int columns = sqlite3_preupdate_count(db);
  r.tables[static_cast<std::size_t>(table)].width = columns;
  if (op == SQLITE_INSERT) {
    write.kind = Write::Insert;
    write.rowid = newKey;
    for (int c = 0; c < columns; ++c) {
      sqlite3_value* v = nullptr;
      sqlite3_preupdate_new(db, c, &v);
      write.values.push_back(v ? valueOf(v) : Value{});
    }
    ++r.inserts;
  } else if (op == SQLITE_UPDATE) {
    write.kind = Write::Update;
    write.rowid = oldKey;
    for (int c = 0; c < columns; ++c) {
      sqlite3_value *before = nullptr, *after = nullptr;
      sqlite3_preupdate_old(db, c, &before);
      sqlite3_preupdate_new(db, c, &after);
      if (before && after && sameValue(before, after)) continue;
      write.columns.push_back(c);
      write.values.push_back(after ? valueOf(after) : Value{});
    }
    (void)newKey;
    ++r.updates;
  } else {
    if (w.statementEmpties) return;  // noted with its statement
    write.kind = Write::Delete;
    write.rowid = oldKey;
    ++r.deletes;
  }
  r.writes.push_back(std::move(write));
}

}  // namespace

void watchConnections() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(reinterpret_cast<void*>(
        +[](sqlite3* db, char** error, const sqlite3_api_routines* api) { return onOpen(db, error, api); })));
  });
}

std::string Recording::summary() const {
  return std::to_string(inserts) + " inserts, " + std::to_string(updates) + " updates, " + std::to_string(deletes) +
         " deletes and " + std::to_string(emptied) + " tables emptied whole, in " + std::to_string(tables.size()) +
         " tables";
}

struct Replay::State {
  Recording recording;
  // Each table's rows before the run: the row id, then the values.
  std::vector<std::vector<std::pair<long long, std::vector<Value>>>> before;
  // Each schema's settings on the recorded connection.
  struct Settings {
    QString synchronous, cacheSize, journalMode;
  };
  std::map<QString, Settings> schemas;
  std::unique_ptr<QTemporaryDir> dir;
  sqlite3* db = nullptr;
  ~State() { sqlite3_close_v2(db); }
};

sqlite3* writerOf(const std::function<void()>& run) {
  Watch& w = watch();
  {
    std::lock_guard<std::mutex> hold(w.lock);
    w.writers.clear();
  }
  w.finding = true;
  try {
    run();
  } catch (...) {
    w.finding = false;
    throw;
  }
  w.finding = false;
  if (w.writers.size() != 1)
    throw std::runtime_error("row writes: the run wrote on " + std::to_string(w.writers.size()) +
                             " watched connections, not one");
  return *w.writers.begin();
}

Recording recordRun(const std::function<void()>& run) {
  Watch& w = watch();
  sqlite3* db = writerOf(run);
  Recording r;
  r.connection = db;
  w.into = &r;
  w.tableIndex.clear();
  w.statementEmpties = false;
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
  sqlite3_preupdate_hook(db, onPreUpdate, nullptr);
  auto stop = [&] {
    sqlite3_preupdate_hook(db, nullptr, nullptr);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    w.into = nullptr;
  };
  try {
    run();
  } catch (...) {
    stop();
    throw;
  }
  stop();
  for (Table& t : r.tables) {
    const int width = t.width;
    t = shapeOf(db, t.schema, t.name);
    if (t.createSql.isEmpty()) {
      // Made and dropped within the run: a table of as many plain columns.
      QStringList columns;
      for (int c = 0; c < width; ++c) columns << QStringLiteral("c%1").arg(c);
      t.columns = columns;
      t.createSql = QStringLiteral("create table ") + quoted(t.name) + QStringLiteral(" (") + columns.join(u',') + u')';
      t.gone = true;
    }
    t.width = width;
  }
  return r;
}

namespace {

QString pragmaText(sqlite3* db, const QString& schema, const char* name) {
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = (QStringLiteral("pragma ") + quoted(schema) + u'.' + QLatin1String(name)).toUtf8();
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(db, "pragma");
  QString out;
  if (sqlite3_step(st) == SQLITE_ROW)
    out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return out;
}

// `sql` (a CREATE TABLE or CREATE INDEX as sqlite_master keeps it) made in
// `schema`.
QString inSchema(const QString& sql, const QString& schema) {
  static const QRegularExpression head(
      QStringLiteral("^(\\s*create\\s+(?:unique\\s+)?(?:table|index)\\s+(?:if\\s+not\\s+exists\\s+)?)"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = sql;
  const QRegularExpressionMatch m = head.match(out);
  if (!m.hasMatch()) throw std::runtime_error("row writes: cannot read " + sql.left(80).toStdString());
  out.insert(m.capturedEnd(1), quoted(schema) + u'.');
  return out;
}

}  // namespace

Replay::Replay(const Recording& recording) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.recording = recording;
  sqlite3* source = s.recording.connection;
  if (!source) throw std::runtime_error("row writes: nothing recorded");
  // What the run's tables hold now, which is what they held before it: the
  // runs repeat.
  for (const Table& t : s.recording.tables) {
    std::vector<std::pair<long long, std::vector<Value>>> rows;
    if (t.gone) {
      s.before.push_back(std::move(rows));
      continue;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray sql =
        (QStringLiteral("select _rowid_, * from ") + quoted(t.schema) + u'.' + quoted(t.name)).toUtf8();
    if (sqlite3_prepare_v2(source, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(source, "read rows");
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<Value> values;
      for (int c = 1; c < sqlite3_column_count(st); ++c) values.push_back(valueOf(sqlite3_column_value(st, c)));
      rows.emplace_back(sqlite3_column_int64(st, 0), std::move(values));
    }
    sqlite3_finalize(st);
    s.before.push_back(std::move(rows));
    if (!s.schemas.count(t.schema))
      s.schemas[t.schema] = {pragmaText(source, t.schema, "synchronous"), pragmaText(source, t.schema, "cache_size"),
                             pragmaText(source, t.schema, "journal_mode")};
  }
}

Replay::~Replay() = default;

double Replay::run(double* cpu) {
  State& s = *state_;
  sqlite3_close_v2(s.db);
  s.db = nullptr;
  s.dir = std::make_unique<QTemporaryDir>();
  const QByteArray file = QDir(s.dir->path()).filePath(QStringLiteral("main.db")).toUtf8();
  if (sqlite3_open(file.constData(), &s.db) != SQLITE_OK) fail(s.db, "open the scratch database");
  sqlite3* db = s.db;
  exec(db, QStringLiteral("pragma temp_store=memory"));
  for (const auto& [schema, settings] : s.schemas) {
    if (schema != QLatin1String("main") && schema != QLatin1String("temp"))
      exec(db, QStringLiteral("attach database %1 as %2")
                   .arg(QStringLiteral("'") + QDir(s.dir->path()).filePath(schema + QStringLiteral(".db")) +
                            QStringLiteral("'"),
                        quoted(schema)));
    if (schema == QLatin1String("temp")) continue;
    const QString p = QStringLiteral("pragma ") + quoted(schema) + u'.';
    if (!settings.journalMode.isEmpty()) exec(db, p + QStringLiteral("journal_mode=") + settings.journalMode);
    if (!settings.synchronous.isEmpty()) exec(db, p + QStringLiteral("synchronous=") + settings.synchronous);
    if (!settings.cacheSize.isEmpty()) exec(db, p + QStringLiteral("cache_size=") + settings.cacheSize);
  }
  // The tables, their indexes and their rows before the run, and the
  // statements, all before the clock.
  struct Statements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* empty = nullptr;
    std::map<std::vector<int>, sqlite3_stmt*> updates;
  };
  std::vector<Statements> statements(s.recording.tables.size());
  auto prepare = [db](const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
      fail(db, "prepare " + sql.left(120).toStdString());
    return st;
  };
  auto finalizeAll = [&] {
    for (Statements& t : statements) {
      sqlite3_finalize(t.insert);
      sqlite3_finalize(t.remove);
      sqlite3_finalize(t.empty);
      for (auto& [columns, st] : t.updates) sqlite3_finalize(st);
    }
  };
  struct Finalize {
    std::function<void()> f;
    ~Finalize() { f(); }
  } finalize{finalizeAll};
  exec(db, QStringLiteral("begin"));
  for (std::size_t k = 0; k < s.recording.tables.size(); ++k) {
    const Table& t = s.recording.tables[k];
    exec(db, inSchema(t.createSql, t.schema));
    for (const QString& index : t.indexSql) exec(db, inSchema(index, t.schema));
    const QString target = quoted(t.schema) + u'.' + quoted(t.name);
    QStringList names, marks;
    if (!t.rowidAlias) {
      names << QStringLiteral("_rowid_");
      marks << QStringLiteral("?");
    }
    for (const QString& c : t.columns) {
      names << quoted(c);
      marks << QStringLiteral("?");
    }
    Statements& st = statements[k];
    st.insert = prepare(QStringLiteral("insert into ") + target + QStringLiteral(" (") + names.join(u',') +
                        QStringLiteral(") values (") + marks.join(u',') + u')');
    st.remove = prepare(QStringLiteral("delete from ") + target + QStringLiteral(" where _rowid_ = ?"));
    st.empty = prepare(QStringLiteral("delete from ") + target);
    for (const auto& [rowid, values] : s.before[k]) {
      int at = 1;
      if (!t.rowidAlias) sqlite3_bind_int64(st.insert, at++, rowid);
      for (const Value& v : values) bind(st.insert, at++, v);
      if (sqlite3_step(st.insert) != SQLITE_DONE) fail(db, "fill " + t.name.toStdString());
      sqlite3_reset(st.insert);
    }
  }
  for (const Write& write : s.recording.writes) {
    if (write.kind != Write::Update) continue;
    Statements& st = statements[static_cast<std::size_t>(write.table)];
    if (st.updates.count(write.columns)) continue;
    const Table& t = s.recording.tables[static_cast<std::size_t>(write.table)];
    QStringList sets;
    for (int c : write.columns) sets << quoted(t.columns[c]) + QStringLiteral(" = ?");
    st.updates[write.columns] =
        sets.isEmpty() ? nullptr
                       : prepare(QStringLiteral("update ") + quoted(t.schema) + u'.' + quoted(t.name) +
                                 QStringLiteral(" set ") + sets.join(u',') + QStringLiteral(" where _rowid_ = ?"));
  }
  exec(db, QStringLiteral("commit"));
  exec(db, QStringLiteral("pragma wal_checkpoint(truncate)"));

  const double t0 = benchsupport::wallSeconds(), c0 = benchsupport::cpuSeconds();
  exec(db, QStringLiteral("begin"));
  for (const Write& write : s.recording.writes) {
    const Table& t = s.recording.tables[static_cast<std::size_t>(write.table)];
    Statements& st = statements[static_cast<std::size_t>(write.table)];
    sqlite3_stmt* statement = nullptr;
    int at = 1;
    switch (write.kind) {
      case Write::Insert:
        statement = st.insert;
        if (!t.rowidAlias) sqlite3_bind_int64(statement, at++, write.rowid);
        for (const Value& v : write.values) bind(statement, at++, v);
        break;
      case Write::Update:
        statement = st.updates[write.columns];
        if (!statement) continue;  // a row written with its own values
        for (const Value& v : write.values) bind(statement, at++, v);
        sqlite3_bind_int64(statement, at, write.rowid);
        break;
      case Write::Delete:
        statement = st.remove;
        sqlite3_bind_int64(statement, 1, write.rowid);
        break;
      case Write::Empty:
        statement = st.empty;
        break;
    }
    if (sqlite3_step(statement) != SQLITE_DONE) fail(db, "write " + t.name.toStdString());
    sqlite3_reset(statement);
  }
  exec(db, QStringLiteral("commit"));
  const double seconds = benchsupport::wallSeconds() - t0;
  if (cpu) *cpu = benchsupport::cpuSeconds() - c0;
  return seconds;
}

// ---- PostgreSQL ----

namespace {

class Pg {
 public:
  explicit Pg(const QString& connectionText) {
    const QByteArray conninfo = db::parsePostgresConnectionString(connectionText).conninfo.toUtf8();
    conn_ = PQconnectdb(conninfo.constData());
    if (PQstatus(conn_) != CONNECTION_OK) fail("connect");
  }
  ~Pg() { PQfinish(conn_); }
  Pg(const Pg&) = delete;
  Pg& operator=(const Pg&) = delete;
  PGconn* get() const { return conn_; }

  // `sql`'s rows, every value as text (null as a null QString).
  std::vector<std::vector<QString>> rows(const QString& sql, const QStringList& params = {}) {
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    for (const QString& p : params) values.push_back(p.toUtf8());
    for (const QByteArray& v : values) pointers.push_back(v.constData());
    PGresult* r = PQexecParams(conn_, sql.toUtf8().constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                               nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const std::string message = PQresultErrorMessage(r);
      PQclear(r);
      throw std::runtime_error("row writes on the server: " + sql.left(200).toStdString() + ": " + message);
    }
    std::vector<std::vector<QString>> out;
    for (int i = 0; i < PQntuples(r); ++i) {
      std::vector<QString> row;
      for (int c = 0; c < PQnfields(r); ++c)
        row.push_back(PQgetisnull(r, i, c) ? QString() : QString::fromUtf8(PQgetvalue(r, i, c)));
      out.push_back(std::move(row));
    }
    PQclear(r);
    return out;
  }
  void exec(const QString& sql) { rows(sql); }

  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("row writes on the server, ") + what + ": " + PQerrorMessage(conn_));
  }

 private:
  PGconn* conn_ = nullptr;
};

struct PgCounts {
  long long inserted = 0, updated = 0, deleted = 0;
};

// Each table's counts as the server has them, by the table's oid (a table
// made anew by the run is another table), with its "schema.name".
std::map<QString, std::pair<QString, PgCounts>> serverCounts(Pg& pg) {
  std::map<QString, std::pair<QString, PgCounts>> out;
  pg.exec(QStringLiteral("select pg_stat_clear_snapshot()"));
  for (const auto& row : pg.rows(QStringLiteral("select relid::text, quote_ident(schemaname) || '.' || "
                                                "quote_ident(relname), n_tup_ins, n_tup_upd, n_tup_del from "
                                                "pg_stat_user_tables")))
    out[row[0]] = {row[1], {row[2].toLongLong(), row[3].toLongLong(), row[4].toLongLong()}};
  return out;
}

// A server hands in a connection's counts when it goes idle, but not
// within a second of its last hand-in: then only after ten seconds idle.
// So the counts are read after a pause of more than a second and a
// statement of the run's connection (`poke`), on whose end it hands them in;
// the first time also after the ten seconds, for the program's other
// connections (the login's, the opening's).
void letCountsIn(const std::function<void()>& poke) {
  static bool settled = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(settled ? 1200 : 11000));
  settled = true;
  poke();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace

struct PgReplay::State {
  struct Copy {
    QString source, name;  // "schema.table" each
    PgCounts counts;
    bool emptied = false;
    bool temporary = false;
    long long rowsAfter = 0;
    QStringList columns;  // quoted
    int key = -1;         // keyid's place among the columns, or none
    int updated = -1;     // the column the updates write
    QByteArray insert, update, remove, empty;
    std::vector<std::vector<QByteArray>> rows;  // the table's rows, as text
    std::vector<std::vector<bool>> nulls;
  };
  std::unique_ptr<Pg> pg;
  std::vector<Copy> copies;
  long long inserted = 0, updated = 0, deleted = 0, emptied = 0;
};

PgReplay::PgReplay(const QString& connectionText, const std::function<void()>& run, const std::function<void()>& poke)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.pg = std::make_unique<Pg>(connectionText);
  Pg& pg = *s.pg;
  pg.exec(QStringLiteral("set stats_fetch_consistency = none"));
  letCountsIn(poke);
  const auto before = serverCounts(pg);
  run();
  letCountsIn(poke);
  const auto after = serverCounts(pg);
  int k = 0;
  for (const auto& [oid, named] : after) {
    const auto& [table, now] = named;
    PgCounts was;
    if (const auto found = before.find(oid); found != before.end()) was = found->second.second;
    const PgCounts d{now.inserted - was.inserted, now.updated - was.updated, now.deleted - was.deleted};
    if (d.inserted <= 0 && d.updated <= 0 && d.deleted <= 0) continue;
    if (table.contains(QLatin1String(".ws_bare_writes_"))) continue;  // a replay's own
    State::Copy c;
    c.source = table;
    // A temporary table of the run's session is seen by no other session:
    // its copy is a temporary table of the replay's, its rows not read.
    c.temporary = table.startsWith(QLatin1String("pg_temp"));
    c.name = (c.temporary ? QStringLiteral("pg_temp") : table.left(table.indexOf(u'.'))) +
             QStringLiteral(".ws_bare_writes_%1").arg(k++);
    c.counts = d;
    c.emptied = false;  // decided once the rows are read
    for (const auto& row : pg.rows(QStringLiteral("select quote_ident(attname), attname = 'keyid' from pg_attribute "
                                                  "where attrelid = $1::regclass and attnum > 0 and not attisdropped "
                                                  "order by attnum"),
                                   {table})) {
      if (row[1] == QLatin1String("t")) c.key = int(c.columns.size());
      c.columns << row[0];
    }
    for (int i = 0; i < c.columns.size(); ++i)
      if (i != c.key) {
        c.updated = i;
        break;
      }
    const QString order = c.key >= 0 ? QStringLiteral(" order by ") + c.columns[c.key] : QString();
    if (!c.temporary) {
      PGresult* r = PQexec(pg.get(), (QStringLiteral("select * from ") + table + order).toUtf8().constData());
      if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        pg.fail("read rows");
      }
      for (int i = 0; i < PQntuples(r); ++i) {
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        for (int f = 0; f < PQnfields(r); ++f) {
          nulls.push_back(PQgetisnull(r, i, f));
          values.emplace_back(PQgetvalue(r, i, f), PQgetlength(r, i, f));
        }
        c.rows.push_back(std::move(values));
        c.nulls.push_back(std::move(nulls));
      }
      PQclear(r);
    }
    c.rowsAfter = static_cast<long long>(c.rows.size());
    // The run left the table as it found it: deletes of as many rows as it
    // held are its emptying, one statement without a condition, as a
    // truncate is on the server; the rest are deletes of rows by key.
    if (c.rowsAfter > 0 && d.deleted >= c.rowsAfter) {
      c.emptied = true;
      c.counts.deleted -= c.rowsAfter;
    } else if (c.temporary && d.deleted > 0 && d.deleted >= d.inserted) {
      // Rows unseen: a table that loses what it gains is emptied each run.
      c.emptied = true;
      c.counts.deleted = 0;
    }
    QStringList marks;
    for (int i = 0; i < c.columns.size(); ++i) marks << QStringLiteral("$%1").arg(i + 1);
    c.insert = (QStringLiteral("insert into ") + c.name + QStringLiteral(" (") + c.columns.join(u',') +
                QStringLiteral(") values (") + marks.join(u',') + u')')
                   .toUtf8();
    // By key where the table has one; else by the row's place, which an
    // update moves (a later write of the same place finds nothing).
    const QString where = c.key >= 0 ? c.columns[c.key] + QStringLiteral(" = $%1") : QStringLiteral("ctid = $%1::tid");
    if (c.updated >= 0)
      c.update = (QStringLiteral("update ") + c.name + QStringLiteral(" set ") + c.columns[c.updated] +
                  QStringLiteral(" = $1 where ") + where.arg(2))
                     .toUtf8();
    c.remove = (QStringLiteral("delete from ") + c.name + QStringLiteral(" where ") + where.arg(1)).toUtf8();
    c.empty = (QStringLiteral("delete from ") + c.name).toUtf8();
    s.inserted += c.counts.inserted;
    s.updated += c.counts.updated;
    s.deleted += c.counts.deleted;
    s.emptied += c.emptied ? 1 : 0;
    s.copies.push_back(std::move(c));
  }
}

PgReplay::~PgReplay() {
  if (!state_ || !state_->pg) return;
  for (const State::Copy& c : state_->copies)
    PQclear(PQexec(state_->pg->get(), ("drop table if exists " + c.name.toStdString()).c_str()));
}

std::string PgReplay::summary() const {
  const State& s = *state_;
  return std::to_string(s.inserted) + " inserts, " + std::to_string(s.updated) + " updates, " +
         std::to_string(s.deleted) + " deletes and " + std::to_string(s.emptied) + " tables emptied whole, in " +
         std::to_string(s.copies.size()) + " tables";
}

double PgReplay::run() {
  State& s = *state_;
  Pg& pg = *s.pg;
  // Untimed: the copies made anew with the rows their tables hold, their
  // row places read, the statements prepared.
  struct Exec {
    QByteArray statement;
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
  };
  std::vector<Exec> execs;
  for (std::size_t k = 0; k < s.copies.size(); ++k) {
    State::Copy& c = s.copies[k];
    pg.exec(QStringLiteral("drop table if exists ") + c.name);
    pg.exec(QStringLiteral("create table ") + c.name + QStringLiteral(" (like ") + c.source +
            QStringLiteral(" including defaults including constraints including indexes)"));
    if (!c.temporary) {
      pg.exec(QStringLiteral("insert into ") + c.name + QStringLiteral(" select * from ") + c.source);
    } else {
      // Rows unseen are written as nulls beside their key.
      for (int i = 0; i < c.columns.size(); ++i)
        if (i != c.key)
          pg.exec(QStringLiteral("alter table ") + c.name + QStringLiteral(" alter column ") + c.columns[i] +
                  QStringLiteral(" drop not null"));
    }
    std::vector<QByteArray> places;
    if (c.key < 0)
      for (const auto& row : pg.rows(QStringLiteral("select ctid::text from ") + c.name))
        places.push_back(row[0].toUtf8());
    const QByteArray prefix = "bare_" + QByteArray::number(qulonglong(k)) + "_";
    auto prepare = [&](const char* what, const QByteArray& sql) {
      const QByteArray name = prefix + what;
      PQclear(PQexec(pg.get(), ("deallocate " + name).constData()));
      PGresult* r = PQprepare(pg.get(), name.constData(), sql.constData(), 0, nullptr);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) pg.fail("prepare");
      return name;
    };
    const QByteArray insert = prepare("insert", c.insert);
    const QByteArray update = c.update.isEmpty() ? QByteArray() : prepare("update", c.update);
    const QByteArray remove = prepare("delete", c.remove);
    if (c.emptied) execs.push_back({"", {c.empty}, {false}});
    // The key a repeated row is moved on by, so that it stays unique.
    long long step = 1;
    if (c.key >= 0)
      for (const auto& row : c.rows) step = std::max(step, row[std::size_t(c.key)].toLongLong() + 1);
    const std::size_t n = c.rows.size();
    for (long long i = 0; i < c.counts.inserted; ++i) {
      Exec e{insert, {}, {}};
      if (n == 0) {
        e.values.assign(std::size_t(c.columns.size()), QByteArray());
        e.nulls.assign(std::size_t(c.columns.size()), true);
        if (c.key >= 0) {
          e.values[std::size_t(c.key)] = QByteArray::number(i + 1);
          e.nulls[std::size_t(c.key)] = false;
        }
      } else {
        e.values = c.rows[std::size_t(i) % n];
        e.nulls = c.nulls[std::size_t(i) % n];
        // Rows the table still holds keep their keys: a row added beside
        // them takes a key of its own.
        const long long pass = i / static_cast<long long>(n) + (c.emptied ? 0 : 1);
        if (c.key >= 0 && pass > 0)
          e.values[std::size_t(c.key)] = QByteArray::number(e.values[std::size_t(c.key)].toLongLong() + pass * step);
      }
      execs.push_back(std::move(e));
    }
    auto keyOf = [&](long long i) -> QByteArray {
      if (c.key >= 0) return n ? c.rows[std::size_t(i) % n][std::size_t(c.key)] : QByteArray::number(i + 1);
      return places.empty() ? QByteArray("(0,0)") : places[std::size_t(i) % places.size()];
    };
    for (long long i = 0; !update.isEmpty() && i < c.counts.updated; ++i) {
      const bool isNull = n == 0 || c.nulls[std::size_t(i) % n][std::size_t(c.updated)];
      execs.push_back({update,
                       {isNull ? QByteArray() : c.rows[std::size_t(i) % n][std::size_t(c.updated)], keyOf(i)},
                       {isNull, false}});
    }
    for (long long i = 0; i < c.counts.deleted; ++i) execs.push_back({remove, {keyOf(i)}, {false}});
  }

  const double t0 = benchsupport::wallSeconds();
  PGconn* conn = pg.get();
  if (PQsetnonblocking(conn, 1) != 0 || !PQenterPipelineMode(conn)) pg.fail("enter pipeline mode");
  bool sent = PQsendQueryParams(conn, "begin", 0, nullptr, nullptr, nullptr, nullptr, 0);
  std::vector<const char*> pointers;
  std::vector<int> lengths;
  for (const Exec& e : execs) {
    if (e.statement.isEmpty()) {
      sent = sent && PQsendQueryParams(conn, e.values[0].constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
      continue;
    }
    pointers.clear();
    lengths.clear();
    for (std::size_t i = 0; i < e.values.size(); ++i) {
      pointers.push_back(e.nulls[i] ? nullptr : e.values[i].constData());
      lengths.push_back(int(e.values[i].size()));
    }
    sent = sent && PQsendQueryPrepared(conn, e.statement.constData(), int(pointers.size()), pointers.data(),
                                       lengths.data(), nullptr, 0);
  }
  sent = sent && PQsendQueryParams(conn, "commit", 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(conn);
  if (!sent) pg.fail("send to the pipeline");
  for (int flushed = PQflush(conn); flushed != 0; flushed = PQflush(conn)) {
    if (flushed < 0) pg.fail("flush the pipeline");
    pollfd socket{PQsocket(conn), POLLIN | POLLOUT, 0};
    if (poll(&socket, 1, -1) < 0) pg.fail("wait for the server");
    if ((socket.revents & POLLIN) && !PQconsumeInput(conn)) pg.fail("read the answers");
  }
  PQsetnonblocking(conn, 0);
  std::string firstError;
  for (int nulls = 0;;) {
    PGresult* result = PQgetResult(conn);
    if (!result) {
      if (++nulls > 1) pg.fail("read the pipeline's answers");
      continue;
    }
    nulls = 0;
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_FATAL_ERROR && firstError.empty()) firstError = PQresultErrorMessage(result);
    PQclear(result);
    if (status == PGRES_PIPELINE_SYNC) break;
  }
  if (!PQexitPipelineMode(conn)) pg.fail("leave pipeline mode");
  const double seconds = benchsupport::wallSeconds() - t0;
  if (!firstError.empty()) throw std::runtime_error("row writes on the server, pipelined: " + firstError);
  return seconds;
}

}  // namespace rowwrites
