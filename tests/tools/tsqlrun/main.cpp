// tsqlrun: runs a T-SQL batch file against a fresh embedded account database
// (or the account file given with --db) through the T-SQL runner, and prints
// every result set as tab-separated rows after a header line. Errors go to
// stderr as "error: <message>" with exit code 1.
//
//   tsqlrun [--db ACCOUNT_FILE] [--keep] [FILE | -]
//
// Lines holding only "GO" split the file into batches, run one after another.

#include "platform/dbcore/date_text.h"
#include "platform/dbcore/types.h"
#include "platform/sqlite/sqlite_runner.h"
#include "platform/tsql/tsql_runner.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <utility>

namespace {

// Writes one value so that it keeps to its cell. Null is tested first, since a null of a typed
// column would otherwise print as that type's default, a null double as 0.
QString cell(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
  switch (v.metaType().id()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
      // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 prints as 0.3.
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
      return db::dateTimeText(v.toDateTime());
    case QMetaType::QByteArray:
      return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default: {
      QString s = v.toString();
      // A tab inside a value would look like the start of the next cell, and a line feed like the
      // end of the row.
      s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      return s;
    }
  }
}

// Exit code 2 tells a wrong call from a failed run, which ends with 1.
int usage() {
  std::fputs("usage: tsqlrun [--db ACCOUNT_FILE] [FILE | -]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString dbPath;
  QString input = QStringLiteral("-");
  for (int k = 0; k < args.size(); ++k) {
    if (args[k] == QLatin1String("--db")) {
      // Takes the next argument as the path: for "--db a.db x.sql", k moves from 0 to 1 here and
      // the loop goes on with x.sql at 2. Without a next argument the call is refused.
      if (++k >= args.size()) return usage();
      dbPath = args[k];
    } else if (args[k].startsWith(QLatin1String("--"))) {
      return usage();
    } else {
      input = args[k];
    }
  }

  QFile file;
  if (input == QLatin1String("-")) {
    if (!file.open(stdin, QIODevice::ReadOnly)) return usage();
  } else {
    file.setFileName(input);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "error: cannot read %s\n", qPrintable(input));
      return 1;
    }
  }
  const QString text = QString::fromUtf8(file.readAll());

  // The directory and the database in it are deleted when main returns, after the connection has
  // been closed below.
  QTemporaryDir scratch;
  if (dbPath.isEmpty()) dbPath = scratch.filePath(QStringLiteral("account.db"));
  sqlite3* db = nullptr;
  const QByteArray path = dbPath.toUtf8();
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "error: cannot open %s\n", path.constData());
    return 1;
  }
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // Waits up to five seconds for a lock that another connection holds instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  // An account's companions, attached as the host's connection text attaches them.
  for (const auto& [schema, suffix] : {std::pair{"tempdb", "-tempdb"}, std::pair{"kosystem", "-kosystem"}}) {
    const QString companion = dbPath + QLatin1String(suffix);
    // ATTACH would create a missing file, so only companions that exist are attached. For a.db
    // they are a.db-tempdb and a.db-kosystem.
    if (!QFileInfo::exists(companion)) continue;
    // A quote in the path is doubled so that it does not end the SQL string.
    const QByteArray sql = "ATTACH DATABASE '" + companion.toUtf8().replace("'", "''") + "' AS " + schema;
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }

  int status = 0;
  {
    // The block ends the runner's life before the connection it was given is closed.
    tsql::TsqlRunner runner;
    QTextStream out(stdout);
    try {
      runner.connectionOpened(db, dbPath);
      // Multiline makes ^ and $ match at line ends, so GO splits only where it stands alone on its
      // line, in either case and with blanks around it.
      static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"), QRegularExpression::MultilineOption |
                                                                             QRegularExpression::CaseInsensitiveOption);
      for (const QString& batch : text.split(go)) {
        // A GO at the very start or end of the text, or two in a row, leaves an empty piece.
        if (batch.trimmed().isEmpty()) continue;
        db::RunContext ctx;
        ctx.db = db;
        // A procedure call that the runner passes to this callback ends the whole run with the
        // error below.
        ctx.callProcedure = [](const QString& name, std::vector<db::ParamValue>&) -> db::BatchResult {
          throw db::Error(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
        };
        std::vector<db::ParamValue> params;
        const db::BatchResult r = runner.run(ctx, batch, params);
        for (const db::ResultSet& rs : r.resultSets) {
          QStringList header;
          for (const db::ColumnInfo& c : rs.columns) header << c.name;
          out << header.join(QLatin1Char('\t')) << '\n';
          for (const auto& row : rs.rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << cell(v);
            out << cells.join(QLatin1Char('\t')) << '\n';
          }
        }
      }
    } catch (const db::Error& e) {
      // Rows of the earlier batches are written out before the error; the batches after the
      // failing one do not run.
      out.flush();
      std::fprintf(stderr, "error: %s\n", e.message().toUtf8().constData());
      status = 1;
    }
    out.flush();
  }
  sqlite3_close_v2(db);
  return status;
}
