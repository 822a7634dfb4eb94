#include "platform/db/postgres_runner_impl.h"

#include "platform/tsql/pg_runner.h"

#include <QStringList>

namespace db {

namespace {

// One statement of a text, its markers numbered $1, $2, ... and the
// parameter each number takes.
struct Statement {
  QString sql;
  std::vector<QVariant> values;
};

QStringView withoutPrefix(QStringView name) {
  if (!name.isEmpty() && (name[0] == u'@' || name[0] == u':' || name[0] == u'$')) return name.mid(1);
  return name;
}

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Splits `text` into statements at ';' outside quotes and comments. With
// parameters, each "?" takes the next positional parameter (skipping a
// return value), "@name" and ":name" the parameter of that name (in any
// case, with or without its prefix), "$n" the n-th; every marker is written
// as the statement's own $k. Without parameters the statements are kept as
// written ("::" casts and all).
std::vector<Statement> splitStatements(const QString& text, const std::vector<ParamValue>& params) {
  std::vector<Statement> statements(1);
  size_t nextPositional = 0;
  const bool bind = !params.empty();
  const qsizetype n = text.size();
  auto bindValue = [&](const ParamValue* found, const QString& marker) {
    if (!found) throw Error(QStringLiteral("No value given for the parameter %1.").arg(marker), text);
    Statement& current = statements.back();
    current.values.push_back(found->value);
    current.sql += u'$' + QString::number(current.values.size());
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    QString& sql = statements.back().sql;
    if (c == u'\'' || c == u'"') {
      const qsizetype close = text.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? n : close + 1;
      sql += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      const qsizetype eol = text.indexOf(u'\n', i);
      const qsizetype end = eol < 0 ? n : eol;
      sql += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
      const qsizetype end = close < 0 ? n : close + 2;
      sql += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else if (c == u';') {
      statements.emplace_back();
    } else if (bind && c == u'?') {
      while (nextPositional < params.size() && params[nextPositional].direction == ParameterDirection::ReturnValue)
        ++nextPositional;
      bindValue(nextPositional < params.size() ? &params[nextPositional++] : nullptr, QStringLiteral("?"));
    } else if (bind && c == u'$' && i + 1 < n && text[i + 1].isDigit()) {
      qsizetype end = i + 1;
      while (end < n && text[end].isDigit()) ++end;
      const int number = QStringView(text).mid(i + 1, end - i - 1).toInt();
      bindValue(number >= 1 && size_t(number) <= params.size() ? &params[size_t(number) - 1] : nullptr,
                text.mid(i, end - i));
      i = end - 1;
    } else if (bind && (c == u'@' || (c == u':' && (i == 0 || text[i - 1] != u':'))) && i + 1 < n &&
               isNameStart(text[i + 1])) {
      qsizetype end = i + 1;
      while (end < n && isNamePart(text[end])) ++end;
      const QString marker = text.mid(i, end - i);
      const QStringView wanted = withoutPrefix(marker);
      const ParamValue* found = nullptr;
      for (const ParamValue& param : params) {
        if (param.direction != ParameterDirection::ReturnValue &&
            withoutPrefix(param.name).compare(wanted, Qt::CaseInsensitive) == 0) {
          found = &param;
          break;
        }
      }
      bindValue(found, marker);
      i = end - 1;
    } else {
      sql += c;
    }
  }
  std::vector<Statement> kept;
  for (Statement& statement : statements) {
    if (!statement.sql.trimmed().isEmpty()) kept.push_back(std::move(statement));
  }
  return kept;
}

void add(BatchResult& result, PgRows&& rows) {
  if (rows.returnsRows) {
    ResultSet set;
    set.columns = std::move(rows.columns);
    set.rows = std::move(rows.rows);
    result.resultSets.push_back(std::move(set));
  }
  if (rows.affected >= 0) result.recordsAffected = std::max(result.recordsAffected, 0LL) + rows.affected;
}

class PlainPgRunner final : public PgBatchRunner {
 public:
  void connectionOpened(PgSession&) override {}
  void sessionReset(PgSession&) override {}

  BatchResult run(PgRunContext& context, const QString& text, std::vector<ParamValue>& params) override {
    if (!context.session) throw Error(QStringLiteral("The connection is not open."), text);
    BatchResult result;
    std::vector<Statement> statements = splitStatements(text, params);
    if (statements.size() > 1 && params.empty()) {
      // Several statements without parameters: one round trip.
      for (PgRows& rows : context.session->exec(text, text)) add(result, std::move(rows));
      return result;
    }
    // Statement by statement, each prepared on the server when its text comes again.
    for (Statement& statement : statements) add(result, context.session->query(statement.sql, statement.values, text));
    return result;
  }
};

}  // namespace

std::unique_ptr<PgBatchRunner> makePlainPgRunner() { return std::make_unique<PlainPgRunner>(); }

// T-SQL on PostgreSQL: the translator's runner.
std::unique_ptr<PgBatchRunner> makeTsqlPgRunner() { return std::make_unique<tsql::PgRunner>(); }

}  // namespace db
