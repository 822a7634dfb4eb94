#pragma once
// What the translator knows of the tables and views of a connection: column
// names, declared types, collation, identity and row-version columns. Read
// from SQLite's catalog and kept while the schema version stays, or while
// the catalog still holds the table's definition as it was read.

#include "platform/tsql/sql_type.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tsql {

struct ColumnMeta {
  QString name;
  QString declaredType;
  SqlType type;
  bool nocase = false;  // text comparisons on the column use NOCASE
  bool notNull = false;
  bool primaryKey = false;
  bool identity = false;  // INTEGER PRIMARY KEY AUTOINCREMENT
  bool rowVersion = false;

  bool operator==(const ColumnMeta&) const = default;
};

struct TableMeta {
  bool exists = false;
  bool isView = false;
  QString schema;  // "main", "tempdb", "temp", ...
  QString name;    // as stored
  std::vector<ColumnMeta> columns;
  // The catalog row the description was read from, as the source tells it
  // apart (a server's object id and the row's version); empty where it cannot.
  std::vector<long long> catalogRow;
  // SQLite: the table's definition as its catalog keeps it, which decides
  // everything described here and is rewritten by every change of the table.
  QString definition;
  const ColumnMeta* column(const QString& name) const;
};

// The note an SQLite view's text carries of the types of its computed
// columns (SQLite describes such a column without a type): a comment that
// the engine keeps with the view's text and ignores otherwise.
QString viewTypesNote(const QStringList& names, const std::vector<SqlType>& types);
// The types a view's text notes, by lower-case column name.
QHash<QString, SqlType> viewTypesNoted(const QString& viewText);

// Where a SchemaCache reads an engine's catalog other than SQLite's.
class SchemaSource {
 public:
  virtual ~SchemaSource() = default;
  // The schema names texts may use besides the account's own.
  virtual QStringList schemas() = 0;
  // A stamp that changes whenever a table or view is made, changed or dropped.
  virtual std::vector<long long> versions() = 0;
  // The table or view `name` in `schema` (name compared case-insensitively).
  virtual TableMeta load(const QString& schema, const QString& name) = 0;
  // Of tables described under an earlier stamp, which the catalog still
  // holds as they were read (by their catalogRow): one answer per table.
  // Empty where the source cannot tell, and every description is read again.
  virtual std::vector<bool> unchanged(const std::vector<const TableMeta*>& tables) {
    (void)tables;
    return {};
  }
  // A statement, with $1, $2 ... bound to a stamp versions() gave, that
  // fails when the catalog no longer has that stamp; empty where there is none.
  virtual QString unchangedCheck() const { return {}; }
  // Drops what the source keeps of the database's tables beyond this
  // connection (descriptions shared with other connections), so that the
  // next load() reads the catalog again.
  virtual void forget() {}
};

// Schema versions of the databases a connection sees; translations made
// under one stamp stay valid while the stamp is unchanged.
struct SchemaStamp {
  std::vector<long long> versions;
  long long forgotten = 0;  // how often the cache dropped its tables under unchanged versions
  bool operator==(const SchemaStamp& o) const { return versions == o.versions && forgotten == o.forgotten; }
  bool operator!=(const SchemaStamp& o) const { return !(*this == o); }
};

class SchemaCache {
 public:
  // `schemas`: the attached schema names besides main and temp ("tempdb", "kosystem").
  SchemaCache(sqlite3* db, QStringList schemas);
  explicit SchemaCache(std::unique_ptr<SchemaSource> source);
  ~SchemaCache();
  SchemaCache(const SchemaCache&) = delete;
  SchemaCache& operator=(const SchemaCache&) = delete;

  // Reads the current schema versions and drops cached tables when they
  // changed. Attached databases count once a translation has looked into them.
  const SchemaStamp& refresh();
  const SchemaStamp& stamp() const { return stamp_; }
  // The source's check that the catalog still has stamp(); empty when there
  // is none, or no stamp was read yet.
  QString unchangedCheck() const { return source_ && !stamp_.versions.empty() ? source_->unchangedCheck() : QString(); }

  // Drops every table read so far, where the versions cannot tell every
  // change (a server's catalog stamp misses a column dropped or renamed in
  // place); translations made before no longer match stamp(). False where
  // the versions tell every change, and nothing is dropped.
  bool forget();

  // The table or view `name` in `schema` (name compared case-insensitively).
  std::shared_ptr<const TableMeta> table(const QString& schema, const QString& name);

  // A table or view as a translation looked it up: the translation holds
  // while every one it looked up reads the same.
  struct Lookup {
    QString schema, name;
    std::shared_ptr<const TableMeta> meta;
  };
  // While `into` is set (not null), every table() asked for is added to it.
  void noteLookups(std::vector<Lookup>* into) { noted_ = into; }
  // Whether each of `lookups` reads now as it did: the same description, or
  // one that tells a translation nothing else (a work table dropped and made
  // again with the same columns).
  bool sameTables(const std::vector<Lookup>& lookups);

  bool hasSchema(const QString& schema) const;
  const QStringList& schemas() const { return schemas_; }

 private:
  std::shared_ptr<const TableMeta> load(const QString& key, const QString& schema, const QString& name);
  // SQLite: the rest of a table's description after its catalog row.
  void describeColumns(TableMeta& meta, const QHash<QString, SqlType>& noted);
  // After the stamp moved: drops the tables whose descriptions the source
  // cannot vouch for any more.
  void keepUnchanged();
  // The same on SQLite, from the versions read now.
  void keepUnchangedTables(const SchemaStamp& now);

  sqlite3* db_ = nullptr;
  std::unique_ptr<SchemaSource> source_;
  QStringList schemas_;  // main, temp, then attached ones
  std::vector<sqlite3_stmt*> versionStmts_;
  // SQLite: per database, its catalog read, prepared once and kept.
  std::vector<sqlite3_stmt*> tableListStmts_;   // every table's name and definition
  std::vector<sqlite3_stmt*> catalogRowStmts_;  // the table or view of a name
  // The statement of `statements`[k] (`sql` on first use), reset; null where it
  // cannot be prepared.
  sqlite3_stmt* keptStatement(std::vector<sqlite3_stmt*>& statements, size_t k, const QString& sql);
  std::vector<bool> used_;
  SchemaStamp stamp_;
  QHash<QString, std::shared_ptr<const TableMeta>> tables_;
  // SQLite: tables dropped from tables_ since their database's version
  // moved, by key: one found again under the same definition (a work table
  // dropped and made again alike) takes its description back unread.
  QHash<QString, std::shared_ptr<const TableMeta>> retired_;
  std::vector<Lookup>* noted_ = nullptr;
  // What each declared type text reads as: the tables of an account declare
  // their hundreds of columns with a few dozen texts, each parsed once.
  QHash<QString, SqlType> declaredTypes_;
  SqlType declaredType(const QString& declared);
};

}  // namespace tsql
