/*
 * Turns the text after "sqlite:" into SqliteOpenOptions and writes such options back as a whole
 * connection string. Reading takes two steps: fields cuts the text into pieces and takes the
 * braces off, then the parser matches each key and checks its value. Each rejection goes through
 * bad, which throws, so a caller gets complete options or an exception. Writing uses quoted to put
 * back the braces that fields removes.
 */
#include "platform/db/sqlite_options.h"

#include "platform/dbcore/types.h"

#include <QStringList>
#include <algorithm>

namespace db {

namespace {

[[noreturn]] void bad(const QString& text, const QString& why) {
  // Both strings go into one arg call, so a "%2" inside the connection text is not itself
  // replaced.
  throw Error(QStringLiteral("Bad connection string \"sqlite:%1\": %2.").arg(text, why));
}

// Splits at the ';' that are not inside braces; braces are taken off and
// "}}" inside them read as '}'.
QStringList fields(const QString& text) {
  QStringList out;
  QString current;
  bool braced = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (braced) {
      if (c == u'}') {
        // A doubled brace is one literal '}' and the value goes on: "{a}}b}" reads as "a}b". A
        // single one ends the quoting.
        if (i + 1 < text.size() && text[i + 1] == u'}') {
          current += u'}';
          ++i;
        } else {
          braced = false;
        }
      } else {
        current += c;
      }
    } else if (c == u'{' && (current.isEmpty() || current.endsWith(u'='))) {
      // A '{' quotes only at the start of a field or right after '='. In "a{b;c" it is an ordinary
      // character, and the ';' still splits.
      braced = true;
    } else if (c == u';') {
      out << current;
      current.clear();
    } else {
      current += c;
    }
  }
  if (braced) bad(text, QStringLiteral("a '{' is not closed"));
  // The last field has no ';' after it. It is added even when empty, so the list always has a
  // first element for the parser to take as the path.
  out << current;
  return out;
}

QString quoted(const QString& value) {
  if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}')) return value;
  QString inner = value;
  inner.replace(QStringLiteral("}"), QStringLiteral("}}"));
  return u'{' + inner + u'}';
}

}  // namespace

SqliteOpenOptions parseSqliteConnectionString(const QString& text) {
  const QStringList parts = fields(text);
  SqliteOpenOptions options;
  // The first field is the path whatever it holds, so an '=' in it is not read as an option.
  options.path = parts.front().trimmed();
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString field = parts[i];
    // Lets a trailing ';' or a double ";;" pass.
    if (field.trimmed().isEmpty()) continue;
    // Only the first '=' separates, so a value may hold more of them; one at position 0 leaves no
    // key and is refused.
    const qsizetype eq = field.indexOf(u'=');
    if (eq <= 0) bad(text, QStringLiteral("\"%1\" is not key=value").arg(field));
    // Lowering the whole key also lowers the schema name in it: "attach.Sales" gives the schema
    // "sales".
    const QString key = field.left(eq).trimmed().toLower();
    const QString value = field.mid(eq + 1).trimmed();
    if (key == QLatin1String("dialect")) {
      if (value.compare(QLatin1String("tsql"), Qt::CaseInsensitive) == 0)
        options.dialect = SqlDialect::Tsql;
      else if (value.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        options.dialect = SqlDialect::Sqlite;
      else
        bad(text, QStringLiteral("the dialect \"%1\" is neither tsql nor sqlite").arg(value));
    } else if (key == QLatin1String("mode")) {
      if (value.compare(QLatin1String("open"), Qt::CaseInsensitive) == 0)
        options.create = false;
      else if (value.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0)
        options.create = true;
      else
        bad(text, QStringLiteral("the mode \"%1\" is neither open nor create").arg(value));
    } else if (key == QLatin1String("application_id")) {
      bool ok = false;
      // Base 0 takes the base from the prefix: "0x10" is 16 and "010" is 8. Text that is empty or
      // out of qint32's range clears ok.
      const qint32 id = value.toInt(&ok, 0);
      if (!ok) bad(text, QStringLiteral("the application id \"%1\" is not a 32-bit number").arg(value));
      options.applicationId = id;
    } else if (key == QLatin1String("tempdb")) {
      if (value.isEmpty()) bad(text, QStringLiteral("tempdb names no file"));
      options.tempdb = value;
    } else if (key.startsWith(QLatin1String("attach."))) {
      const QString schema = key.mid(7);
      // all_of is true for an empty range, so the empty name needs its own test.
      const bool plainName = !schema.isEmpty() && std::all_of(schema.begin(), schema.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
      });
      if (!plainName || schema == QLatin1String("main") || schema == QLatin1String("temp") ||
          schema == QLatin1String("tempdb"))
        bad(text, QStringLiteral("\"%1\" cannot name an attached database").arg(schema));
      if (value.isEmpty()) bad(text, QStringLiteral("%1 names no file").arg(key));
      // A repeated schema is an error, whereas a repeated dialect, mode, application_id or tempdb
      // simply overwrites the earlier value.
      for (const auto& a : options.attached)
        if (a.first == schema) bad(text, QStringLiteral("%1 is given twice").arg(key));
      options.attached.emplace_back(schema, value);
    } else if (key.startsWith(QLatin1String("unstamped."))) {
      // The schema is not looked up in options.attached, so this option may stand before the
      // attach it refers to.
      const QString schema = key.mid(10);
      if (schema.isEmpty() || value.isEmpty()) bad(text, QStringLiteral("%1 names no table").arg(key));
      for (const auto& u : options.unstamped)
        if (u.first == schema) bad(text, QStringLiteral("%1 is given twice").arg(key));
      options.unstamped.emplace_back(schema, value);
    } else {
      bad(text, QStringLiteral("unknown option \"%1\"").arg(key));
    }
  }
  return options;
}

QString sqliteConnectionString(const SqliteOpenOptions& options) {
  QString text = QStringLiteral("sqlite:") + quoted(options.path);
  if (options.dialect == SqlDialect::Sqlite) text += QStringLiteral(";dialect=sqlite");
  if (options.create) text += QStringLiteral(";mode=create");
  // Tests whether an id is present, not its value, so an id of 0 is written too.
  if (options.applicationId) text += QStringLiteral(";application_id=%1").arg(*options.applicationId);
  if (!options.tempdb.isEmpty()) text += QStringLiteral(";tempdb=") + quoted(options.tempdb);
  for (const auto& [schema, file] : options.attached) text += QStringLiteral(";attach.%1=%2").arg(schema, quoted(file));
  for (const auto& [schema, table] : options.unstamped)
    text += QStringLiteral(";unstamped.%1=%2").arg(schema, quoted(table));
  return text;
}

}  // namespace db
