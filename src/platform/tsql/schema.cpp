#include "platform/tsql/schema.h"

#include <sqlite3.h>
#include <QUrl>
#include <utility>

namespace tsql {

namespace {

QString quoteIdent(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString columnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, col)) : QString();
}

const QLatin1String kTypesNoteStart("/*ws_types:");

// Retired descriptions kept at most: past it they are dropped all at once.
constexpr qsizetype kMostRetired = 512;

// Where temp stands among the databases of a handle's cache (after main).
constexpr qsizetype kTempSchema = 1;

}  // namespace

// "/*ws_types:<name>=<declared>;...*/": names percent-encoded, so that no name
// can end the comment or the list; declared types never hold those signs.
QString viewTypesNote(const QStringList& names, const std::vector<SqlType>& types) {
  QStringList items;
  for (qsizetype k = 0; k < names.size() && size_t(k) < types.size(); ++k) {
    const QString declared = types[size_t(k)].declared();
    if (declared.isEmpty()) continue;
    items << QString::fromLatin1(QUrl::toPercentEncoding(names[k])) + QLatin1Char('=') + declared;
  }
  if (items.isEmpty()) return QString();
  return kTypesNoteStart + items.join(QLatin1Char(';')) + QStringLiteral("*/");
}

QHash<QString, SqlType> viewTypesNoted(const QString& viewText) {
  QHash<QString, SqlType> out;
  const qsizetype start = viewText.indexOf(kTypesNoteStart);
  if (start < 0) return out;
  const qsizetype from = start + kTypesNoteStart.size();
  const qsizetype end = viewText.indexOf(QLatin1String("*/"), from);
  if (end < 0) return out;
  for (const QString& item : viewText.mid(from, end - from).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const SqlType t = typeFromDeclared(item.mid(eq + 1));
    if (t.known()) out.insert(QUrl::fromPercentEncoding(item.left(eq).toLatin1()).toLower(), t);
  }
  return out;
}

const ColumnMeta* TableMeta::column(const QString& name) const {
  for (const ColumnMeta& c : columns)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

SchemaCache::SchemaCache(sqlite3* db, QStringList schemas) : db_(db) {
  schemas_ << QStringLiteral("main") << QStringLiteral("temp");
  for (const QString& s : schemas)
    if (!schemas_.contains(s, Qt::CaseInsensitive)) schemas_ << s.toLower();
  for (const QString& s : schemas_) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA %1.schema_version").arg(quoteIdent(s)).toUtf8();
    if (sqlite3_prepare_v3(db_, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      st = nullptr;
    }
    versionStmts_.push_back(st);
  }
  stamp_.versions.assign(schemas_.size(), -1);
  used_.assign(schemas_.size(), false);
  used_[0] = used_[1] = true;  // main and temp
}

SchemaCache::SchemaCache(std::unique_ptr<SchemaSource> source) : source_(std::move(source)) {
  for (const QString& s : source_->schemas())
    if (!schemas_.contains(s, Qt::CaseInsensitive)) schemas_ << s.toLower();
}

SchemaCache::~SchemaCache() {
  for (sqlite3_stmt* st : versionStmts_) sqlite3_finalize(st);
  for (sqlite3_stmt* st : tableListStmts_) sqlite3_finalize(st);
  for (sqlite3_stmt* st : catalogRowStmts_) sqlite3_finalize(st);
}

bool SchemaCache::forget() {
  if (!source_) return false;
  tables_.clear();
  source_->forget();
  ++stamp_.forgotten;
  return true;
}

sqlite3_stmt* SchemaCache::keptStatement(std::vector<sqlite3_stmt*>& statements, size_t k, const QString& sql) {
  if (statements.size() <= k) statements.resize(k + 1, nullptr);
  if (!statements[k]) {
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, u.constData(), -1, SQLITE_PREPARE_PERSISTENT, &statements[k], nullptr) != SQLITE_OK) {
      sqlite3_finalize(statements[k]);
      statements[k] = nullptr;
    }
  }
  return statements[k];
}

bool SchemaCache::hasSchema(const QString& schema) const { return schemas_.contains(schema, Qt::CaseInsensitive); }

const SchemaStamp& SchemaCache::refresh() {
  SchemaStamp now;
  now.forgotten = stamp_.forgotten;  // a forgetting holds until the versions move on
  if (source_) {
    now.versions = source_->versions();
    if (now != stamp_) {
      keepUnchanged();
      stamp_ = now;
    }
    return stamp_;
  }
  now.versions.resize(versionStmts_.size(), -1);
  for (size_t k = 0; k < versionStmts_.size(); ++k) {
    sqlite3_stmt* st = versionStmts_[k];
    if (!st || !used_[k]) continue;
    if (sqlite3_step(st) == SQLITE_ROW) now.versions[k] = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
  }
  if (now != stamp_) {
    keepUnchangedTables(now);
    stamp_ = now;
  }
  return stamp_;
}

// Most moves of the versions come from work tables made and dropped beside
// the tables a text uses. A table of a database whose version stayed is as
// it was read. One of a database whose version moved is kept while its
// catalog holds its definition word for word: every change of a table
// (a column added, renamed or dropped, the table dropped and made again)
// rewrites it. A view of a database whose version moved is read again, since
// what it shows follows the tables it reads, and so is a name not found in
// such a database, as one of that name may have come. A view of any other
// database stays as it was read: it reads only its own database's tables
// (SQLite binds the names of a view outside temp to its own database), and
// those stayed. A temporary view may read any database: it is read again
// whenever a version moved.
void SchemaCache::keepUnchangedTables(const SchemaStamp& now) {
  std::vector<bool> moved(schemas_.size(), true);
  for (size_t k = 0; k < moved.size(); ++k)
    moved[k] = k >= now.versions.size() || k >= stamp_.versions.size() || now.versions[k] != stamp_.versions[k];
  // For each database that moved: the keys of its tables to look up, by
  // lower-case name.
  std::vector<QHash<QString, QString>> toCheck(schemas_.size());
  QHash<QString, std::shared_ptr<const TableMeta>> kept;
  for (auto it = tables_.cbegin(); it != tables_.cend(); ++it) {
    const TableMeta& t = *it.value();
    const qsizetype k = schemas_.indexOf(t.schema);
    if (k < 0 || (t.isView && (k == kTempSchema || moved[size_t(k)]))) continue;
    if (!moved[size_t(k)])
      kept.insert(it.key(), it.value());
    else if (t.exists && !t.definition.isEmpty())
      toCheck[size_t(k)].insert(t.name.toLower(), it.key());
  }
  for (size_t k = 0; k < toCheck.size(); ++k) {
    if (toCheck[k].isEmpty()) continue;
    sqlite3_stmt* st = keptStatement(tableListStmts_, k,
                                     QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table'")
                                         .arg(quoteIdent(schemas_[qsizetype(k)])));
    if (st) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = columnText(st, 0);
        const auto found = toCheck[k].constFind(name.toLower());
        if (found == toCheck[k].cend()) continue;
        const std::shared_ptr<const TableMeta> t = tables_.value(found.value());
        if (t->name == name && t->definition == columnText(st, 1)) kept.insert(found.value(), t);
      }
      sqlite3_reset(st);
    }
  }
  if (retired_.size() > kMostRetired) retired_.clear();
  for (auto it = tables_.cbegin(); it != tables_.cend(); ++it)
    if (!it.value()->isView && it.value()->exists && !it.value()->definition.isEmpty() && !kept.contains(it.key()))
      retired_.insert(it.key(), it.value());
  tables_ = std::move(kept);
}

// Most stamp moves come from work tables made and dropped beside the tables
// a text uses: what the source can vouch for is kept rather than read again.
// A table not found is looked for again, as one of its name may have come.
void SchemaCache::keepUnchanged() {
  std::vector<QString> keys;
  std::vector<const TableMeta*> known;
  for (auto it = tables_.cbegin(); it != tables_.cend(); ++it) {
    if (!it.value()->exists || it.value()->catalogRow.empty()) continue;
    keys.push_back(it.key());
    known.push_back(it.value().get());
  }
  const std::vector<bool> unchanged = known.empty() ? std::vector<bool>() : source_->unchanged(known);
  QHash<QString, std::shared_ptr<const TableMeta>> kept;
  for (size_t k = 0; k < keys.size() && k < unchanged.size(); ++k)
    if (unchanged[k]) kept.insert(keys[k], tables_.value(keys[k]));
  tables_ = std::move(kept);
}

std::shared_ptr<const TableMeta> SchemaCache::table(const QString& schema, const QString& name) {
  const qsizetype index = source_ ? -1 : schemas_.indexOf(schema.toLower());
  if (index >= 0 && !used_[size_t(index)]) {
    // from now on this database's schema version is part of the stamp
    used_[size_t(index)] = true;
    refresh();
  }
  const QString key = schema.toLower() + QLatin1Char('\x1f') + name.toLower();
  auto it = tables_.find(key);
  if (it == tables_.end()) it = tables_.insert(key, load(key, schema.toLower(), name));
  if (noted_) noted_->push_back(Lookup{schema, name, it.value()});
  return it.value();
}

namespace {

// Everything of a description a translation reads (not where it was read
// from: its catalog row or definition text).
bool sameDescription(const TableMeta& a, const TableMeta& b) {
  return a.exists == b.exists && a.isView == b.isView && a.schema == b.schema && a.name == b.name &&
         a.columns == b.columns;
}

}  // namespace

bool SchemaCache::sameTables(const std::vector<Lookup>& lookups) {
  std::vector<Lookup>* noted = std::exchange(noted_, nullptr);
  bool same = true;
  for (const Lookup& l : lookups) {
    const std::shared_ptr<const TableMeta> now = table(l.schema, l.name);
    if (now != l.meta && !sameDescription(*now, *l.meta)) {
      same = false;
      break;
    }
  }
  noted_ = noted;
  return same;
}

std::shared_ptr<const TableMeta> SchemaCache::load(const QString& key, const QString& schema, const QString& name) {
  if (source_) return std::make_shared<const TableMeta>(source_->load(schema, name));
  TableMeta meta;
  meta.schema = schema;
  meta.name = name;
  QHash<QString, SqlType> noted;  // a view's computed columns, as its text notes them
  {
    const qsizetype k = schemas_.indexOf(schema);
    // The catalogue is read row by row: NOCASE folds ASCII as lower() does,
    // without a function call and a new string for each of its rows.
    const QString sql = QStringLiteral(
                            "SELECT name, type, sql FROM %1.sqlite_master WHERE type IN ('table','view') AND "
                            "name = ?1 COLLATE NOCASE")
                            .arg(quoteIdent(schema));
    sqlite3_stmt* st = k < 0 ? nullptr : keptStatement(catalogRowStmts_, size_t(k), sql);
    if (!st) return std::make_shared<const TableMeta>(std::move(meta));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      meta.exists = true;
      meta.name = columnText(st, 0);
      meta.isView = columnText(st, 1) == QLatin1String("view");
      if (meta.isView)
        noted = viewTypesNoted(columnText(st, 2));
      else
        meta.definition = columnText(st, 2);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (!meta.exists) return std::make_shared<const TableMeta>(std::move(meta));
  if (!meta.isView) {
    // A table's description follows from its definition alone.
    const auto retired = retired_.constFind(key);
    if (retired != retired_.cend() && retired.value()->name == meta.name &&
        retired.value()->definition == meta.definition)
      return retired.value();
  }
  describeColumns(meta, noted);
  return std::make_shared<const TableMeta>(std::move(meta));
}

SqlType SchemaCache::declaredType(const QString& declared) {
  constexpr qsizetype kMostKept = 1024;
  const auto known = declaredTypes_.constFind(declared);
  if (known != declaredTypes_.cend()) return known.value();
  if (declaredTypes_.size() >= kMostKept) declaredTypes_.clear();
  return declaredTypes_.insert(declared, typeFromDeclared(declared)).value();
}

void SchemaCache::describeColumns(TableMeta& meta, const QHash<QString, SqlType>& noted) {
  const QString& schema = meta.schema;
  const QString sql = QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdent(schema), quoteIdent(meta.name));
  sqlite3_stmt* st = nullptr;
  const QByteArray u = sql.toUtf8();
  if (sqlite3_prepare_v2(db_, u.constData(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    ColumnMeta c;
    c.name = columnText(st, 1);
    c.declaredType = columnText(st, 2);
    c.notNull = sqlite3_column_int(st, 3) != 0;
    c.primaryKey = sqlite3_column_int(st, 5) != 0;
    c.type = declaredType(c.declaredType);
    // the declared type stays empty: the engine gives such a column no affinity
    if (c.declaredType.isEmpty()) c.type = noted.value(c.name.toLower(), c.type);
    c.rowVersion = c.type.rowVersion;
    meta.columns.push_back(c);
  }
  sqlite3_finalize(st);
  if (!meta.isView) {
    const QByteArray sch = schema.toUtf8();
    const QByteArray tab = meta.name.toUtf8();
    for (ColumnMeta& c : meta.columns) {
      const char* decl = nullptr;
      const char* coll = nullptr;
      int notNull = 0, pk = 0, autoinc = 0;
      const QByteArray col = c.name.toUtf8();
      if (sqlite3_table_column_metadata(db_, sch.constData(), tab.constData(), col.constData(), &decl, &coll, &notNull,
                                        &pk, &autoinc) == SQLITE_OK) {
        c.nocase = coll && QString::fromUtf8(coll).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
        c.identity = autoinc != 0;
      }
    }
  }
}

}  // namespace tsql
