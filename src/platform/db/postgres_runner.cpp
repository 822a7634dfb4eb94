#include "platform/db/postgres_runner.h"

namespace db {

namespace {

// The text with each "?" marker outside quoted text, quoted names and
// comments written as $n, numbered from 1 in order; `statements` counts the
// statements it holds (text after the last ';' that is not blank counts).
QString numberMarkers(const QString& text, int& statements) {
  statements = 0;
  bool pending = false;
  QString out;
  out.reserve(text.size() + 8);
  int next = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype close = text.indexOf(c, i + 1);
      const qsizetype end = close < 0 ? n : close + 1;
      out += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      const qsizetype eol = text.indexOf(u'\n', i);
      const qsizetype end = eol < 0 ? n : eol;
      out += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
      const qsizetype end = close < 0 ? n : close + 2;
      out += QStringView(text).mid(i, end - i);
      i = end - 1;
    } else if (c == u'?') {
      out += u'$' + QString::number(++next);
      pending = true;
    } else {
      if (c == u';') {
        if (pending) ++statements;
        pending = false;
      } else if (!c.isSpace()) {
        pending = true;
      }
      out += c;
    }
    if (c == u'\'' || c == u'"') pending = true;
  }
  if (pending) ++statements;
  return out;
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

  BatchResult run(PgRunContext& context, const QString& text, std::vector<ParamValue>& params) override {
    if (!context.session) throw Error(QStringLiteral("The connection is not open."), text);
    BatchResult result;
    int statements = 0;
    const QString sql = numberMarkers(text, statements);
    if (statements > 1) {
      if (!params.empty())
        throw Error(QStringLiteral("A text with parameters must hold one statement."), text);
      for (PgRows& rows : context.session->exec(text, text)) add(result, std::move(rows));
      return result;
    }
    // One statement: prepared on the server when the text comes again.
    std::vector<QVariant> values;
    values.reserve(params.size());
    for (const ParamValue& p : params) values.push_back(p.value);
    add(result, context.session->query(sql, values, text));
    return result;
  }
};

}  // namespace

std::unique_ptr<PgBatchRunner> makePlainPgRunner() { return std::make_unique<PlainPgRunner>(); }

// T-SQL on PostgreSQL is the translator's: until its runner is in, texts
// pass through as PostgreSQL's own SQL.
std::unique_ptr<PgBatchRunner> makeTsqlPgRunner() { return makePlainPgRunner(); }

}  // namespace db
