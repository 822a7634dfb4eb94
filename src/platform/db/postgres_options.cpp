#include "platform/db/postgres_options.h"

#include "platform/dbcore/types.h"

#include <libpq-fe.h>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {

bool isUri(const QString& text) {
  const QString t = text.trimmed();
  return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

PgDialect dialectNamed(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("tsql")) return PgDialect::Tsql;
  if (n == QLatin1String("postgres") || n == QLatin1String("postgresql")) return PgDialect::Postgres;
  throw Error(QStringLiteral("Unknown dialect \"%1\" in the connection string: expected tsql or postgres.").arg(name));
}

// One keyword=value pair of libpq's keyword form, as it stands in the text.
struct Pair {
  QString key;
  QString value;
  qsizetype begin = 0;
  qsizetype end = 0;
};

// Splits libpq's keyword form: key = value, a value in single quotes when it
// holds spaces, a backslash escaping the next character.
std::vector<Pair> keywordPairs(const QString& text) {
  std::vector<Pair> pairs;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipSpace = [&] {
    while (i < n && text[i].isSpace()) ++i;
  };
  while (true) {
    skipSpace();
    if (i >= n) break;
    Pair pair;
    pair.begin = i;
    while (i < n && text[i] != u'=' && !text[i].isSpace()) pair.key += text[i++];
    skipSpace();
    if (i >= n || text[i] != u'=')
      throw Error(QStringLiteral("The connection string is malformed: \"%1\" has no value.").arg(pair.key));
    ++i;
    skipSpace();
    if (i < n && text[i] == u'\'') {
      ++i;
      bool closed = false;
      while (i < n) {
        if (text[i] == u'\\' && i + 1 < n) {
          pair.value += text[i + 1];
          i += 2;
        } else if (text[i] == u'\'') {
          ++i;
          closed = true;
          break;
        } else {
          pair.value += text[i++];
        }
      }
      if (!closed) throw Error(QStringLiteral("The connection string is malformed: an unterminated quoted value."));
    } else {
      while (i < n && !text[i].isSpace()) {
        if (text[i] == u'\\' && i + 1 < n) ++i;
        pair.value += text[i++];
      }
    }
    pair.end = i;
    pairs.push_back(pair);
  }
  return pairs;
}

// Refuses a connection string that carries a password: passwords come from
// libpq's own sources or the prompt, never from a text that is shown,
// logged or passed on a command line.
void refusePassword(const QString& conninfo) {
  const QString refusal = QStringLiteral(
      "The connection string must not hold a password: give it in PGPASSWORD or the password file (~/.pgpass), "
      "or enter it when asked.");
  if (isUri(conninfo)) {
    // user:password@host; the text after the scheme up to the host part
    const QString rest = conninfo.trimmed().section(QStringLiteral("://"), 1);
    const QString authority = rest.section(u'/', 0, 0).section(u'?', 0, 0);
    if (authority.contains(u'@') && authority.section(u'@', 0, 0).contains(u':')) throw Error(refusal);
  }
  char* message = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
  if (!options) {
    const QString detail = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
    PQfreemem(message);
    throw Error(QStringLiteral("The connection string is malformed: %1").arg(detail));
  }
  bool hasPassword = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) hasPassword = true;
  }
  PQconninfoFree(options);
  if (hasPassword) throw Error(refusal);
}

QMutex g_promptMutex;
PasswordPrompt g_prompt;

}  // namespace

bool isPostgresConnectionString(const QString& text) {
  if (isUri(text)) return true;
  // Keyword form: the first keyword is one of libpq's (or ours).
  static const QRegularExpression keyword(QStringLiteral("^\\s*([A-Za-z_]+)\\s*="));
  const QRegularExpressionMatch match = keyword.match(text);
  if (!match.hasMatch()) return false;
  const QString key = match.captured(1);
  if (key.compare(QLatin1String("dialect"), Qt::CaseInsensitive) == 0) return true;
  PQconninfoOption* defaults = PQconndefaults();
  bool known = false;
  for (PQconninfoOption* o = defaults; o && o->keyword; ++o) {
    if (key == QLatin1String(o->keyword)) known = true;
  }
  PQconninfoFree(defaults);
  return known;
}

PgOpenOptions parsePostgresConnectionString(const QString& text) {
  PgOpenOptions options;
  if (isUri(text)) {
    const QString uri = text.trimmed();
    const qsizetype question = uri.indexOf(u'?');
    QString conninfo = question < 0 ? uri : uri.left(question);
    if (question >= 0) {
      QStringList kept;
      for (const QString& param : uri.mid(question + 1).split(u'&', Qt::SkipEmptyParts)) {
        if (param.section(u'=', 0, 0).compare(QLatin1String("dialect"), Qt::CaseInsensitive) == 0)
          options.dialect = dialectNamed(param.section(u'=', 1));
        else
          kept << param;
      }
      if (!kept.isEmpty()) conninfo += u'?' + kept.join(u'&');
    }
    options.conninfo = conninfo;
  } else {
    QString conninfo = text;
    const std::vector<Pair> pairs = keywordPairs(text);
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      if (it->key.compare(QLatin1String("dialect"), Qt::CaseInsensitive) != 0) continue;
      options.dialect = dialectNamed(it->value);
      conninfo.remove(it->begin, it->end - it->begin);
    }
    options.conninfo = conninfo.trimmed();
  }
  refusePassword(options.conninfo);
  return options;
}

QString postgresConnectionString(const PgOpenOptions& options) {
  const QString dialect = options.dialect == PgDialect::Tsql ? QStringLiteral("tsql") : QStringLiteral("postgres");
  if (isUri(options.conninfo))
    return options.conninfo + (options.conninfo.contains(u'?') ? u'&' : u'?') + QStringLiteral("dialect=") + dialect;
  return options.conninfo + QStringLiteral(" dialect=") + dialect;
}

PasswordPrompt setPasswordPrompt(PasswordPrompt prompt) {
  QMutexLocker lock(&g_promptMutex);
  PasswordPrompt previous = std::move(g_prompt);
  g_prompt = std::move(prompt);
  return previous;
}

namespace detail {

// The installed prompt (empty when none); for the driver.
PasswordPrompt passwordPrompt() {
  QMutexLocker lock(&g_promptMutex);
  return g_prompt;
}

}  // namespace detail

}  // namespace db
