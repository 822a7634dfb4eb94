// The serial-number archive's save at scale.
//
// On a demo account (made in a temporary folder, or with --pg in a database
// of its own on the PostgreSQL server WARESIDE_PG names) the archive is
// filled with --details=N serial rows (100,000 by default: heads with one
// serial-managed line of nine serials each). The benchmark times the
// window's save of --products=P new products (20) of 10 components with 2
// serials each, beside writing the same rows straight into the archive and
// running the save's two checks once, in one transaction. It fails when the
// save takes more than --limit=X (4) times as long, or, before any timing,
// when one save is refused or leaves other rows than it was given: its heads,
// their components and the components' serials, each linked to its owner.
// --unjudged prints the times and judges none of them: the save's fixed
// costs weigh about twice as much on cores shared with programs that write
// files as on cores shared with programs that only compute, and at any size
// where they show, that moves the ratio as much as a save doing its work
// twice over would.

#include "bench_main.h"
#include "bench_support.h"
#include "server_database.h"

#include "serialbook/archive_save.h"
#include "serialbook/mod_pulic.h"
#include "wareside/registration.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kComponents = 10;
constexpr int kSerialsPerComponent = 2;

// Rows several to a statement, every value bound.
void insertMany(db::Connection& conn, const QString& head, int columns, const std::vector<QVariantList>& rows) {
  constexpr size_t kPerStatement = 50;
  QString one = QStringLiteral("(");
  for (int i = 0; i < columns; ++i) one += i ? QStringLiteral(",?") : QStringLiteral("?");
  one += QLatin1Char(')');
  for (size_t from = 0; from < rows.size(); from += kPerStatement) {
    QStringList tuples;
    QVariantList values;
    for (size_t r = from; r < std::min(rows.size(), from + kPerStatement); ++r) {
      tuples << one;
      values << rows[r];
    }
    db::executeText(conn, head + tuples.join(QLatin1Char(',')), db::positional(values));
  }
}

// The archive as a clerk finds it after a few years.
void fillArchive(db::Connection& conn, int details) {
  const int heads = std::max(1, details / 10);
  conn.BeginTrans();
  std::vector<QVariantList> rows;
  for (int h = 0; h < heads; ++h) rows.push_back({QStringLiteral("BFG"), 1, 0, QStringLiteral("BH%1").arg(h), 0, 1});
  insertMany(conn,
             QStringLiteral("insert into ST_SNArchives_Products (cinvcode, iusequantity, ifatherid, autoid2, "
                            "binvbatch, binvsn) values "),
             6, rows);
  conn.Execute(
      QStringLiteral("insert into ST_SNArchives_Products (cinvcode, iusequantity, ifatherid, autoid2, binvbatch, "
                     "binvsn) select N'BPT', 9, autoid, N'L' + autoid2, 0, 1 from ST_SNArchives_Products "
                     "where cinvcode = N'BFG'"));
  conn.Execute(
      QStringLiteral("insert into ST_SNArchives_SNDetails (iFatherSNID, iChildID, iFatherID, cInvCode, cInvSN, iqty) "
                     "select 0, autoid, autoid, N'BFG', N'S' + autoid2, 1 from ST_SNArchives_Products "
                     "where cinvcode = N'BFG'"));
  for (int s = 0; s < 9; ++s)
    conn.Execute(
        QStringLiteral("insert into ST_SNArchives_SNDetails (iFatherSNID, iChildID, iFatherID, cInvCode, cInvSN, "
                       "iqty) select 0, autoid, ifatherid, N'BPT', N'C%1-' + autoid2, 1 "
                       "from ST_SNArchives_Products where cinvcode = N'BPT'")
            .arg(s));
  conn.CommitTrans();
}

// The window's documents for `products` new products, their serials marked
// by `run` so that no two runs share one.
serialbook::FormDocuments newProducts(int products, int run) {
  QString body =
      QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>");
  serialbook::FormDocuments docs;
  for (int p = 0; p < products; ++p) {
    const QString key = serialbook::NewGuidString();
    body += QStringLiteral("<z:row editprop=\"A\" autoid2=\"%1\" cinvcode=\"NFG\" cinvsn=\"R%2-P%3\"/>")
                .arg(key)
                .arg(run)
                .arg(p);
    QString lines =
        QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>");
    for (int c = 0; c < kComponents; ++c) {
      const QString lineKey = serialbook::NewGuidString();
      lines += QStringLiteral(
                   "<z:row editprop=\"A\" autoid2=\"%1\" ifatherid=\"%2\" cinvcode=\"NPT%3\" iusequantity=\"%4\" "
                   "binvsn=\"1\"/>")
                   .arg(lineKey, key)
                   .arg(c)
                   .arg(kSerialsPerComponent);
      QString serials =
          QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>");
      for (int s = 0; s < kSerialsPerComponent; ++s)
        serials += QStringLiteral(
                       "<z:row editprop=\"A\" ichildid=\"%1\" ifatherid=\"%2\" cinvcode=\"NPT%3\" "
                       "cinvsn=\"R%4-P%5-C%3-S%6\" iqty=\"1\"/>")
                       .arg(lineKey, key)
                       .arg(c)
                       .arg(run)
                       .arg(p)
                       .arg(s);
      docs.serialCache[QStringLiteral("T") + key + QStringLiteral("L") + lineKey] =
          listdoc::ListDoc::fromXml(serials + QStringLiteral("</rs:data></xml>"));
    }
    docs.componentCache[QStringLiteral("T") + key] =
        listdoc::ListDoc::fromXml(lines + QStringLiteral("</rs:data></xml>"));
  }
  docs.productBody = listdoc::ListDoc::fromXml(body + QStringLiteral("</rs:data></xml>"));
  return docs;
}

// The same rows written straight into the archive, and the two checks run.
void writeBare(db::Connection& conn, int products, int run) {
  conn.BeginTrans();
  std::vector<QVariantList> heads;
  for (int p = 0; p < products; ++p)
    heads.push_back({QStringLiteral("NFG"), 1, 0, QStringLiteral("W%1-%2").arg(run).arg(p), 0, 1});
  const QString productInsert = QStringLiteral(
      "insert into ST_SNArchives_Products (cinvcode, iusequantity, ifatherid, autoid2, binvbatch, binvsn) values ");
  insertMany(conn, productInsert, 6, heads);
  db::Recordset ids = db::openText(
      conn, QStringLiteral("select autoid, autoid2 from ST_SNArchives_Products where autoid2 like ? order by autoid"),
      db::positional({QStringLiteral("W%1-%").arg(run)}));
  std::vector<QVariantList> lines;
  std::vector<QVariantList> details;
  std::vector<qlonglong> headIds;
  for (; !ids.Eof(); ids.MoveNext()) {
    const qlonglong head = ids.Fields(0).Value().toLongLong();
    headIds.push_back(head);
    details.push_back({0, head, head, QStringLiteral("NFG"), QStringLiteral("W%1-%2").arg(run).arg(head), 1});
    for (int c = 0; c < kComponents; ++c)
      lines.push_back({QStringLiteral("NPT%1").arg(c), kSerialsPerComponent, head,
                       QStringLiteral("W%1-%2-%3").arg(run).arg(head).arg(c), 0, 1});
  }
  insertMany(conn, productInsert, 6, lines);
  db::Recordset lineIds = db::openText(
      conn,
      QStringLiteral(
          "select autoid, ifatherid, cinvcode from ST_SNArchives_Products where autoid2 like ? and ifatherid <> 0"),
      db::positional({QStringLiteral("W%1-%").arg(run)}));
  for (; !lineIds.Eof(); lineIds.MoveNext())
    for (int s = 0; s < kSerialsPerComponent; ++s)
      details.push_back({0, lineIds.Fields(0).Value(), lineIds.Fields(1).Value(), lineIds.Fields(2).Value(),
                         QStringLiteral("W%1-%2-%3").arg(run).arg(lineIds.Fields(0).Value().toLongLong()).arg(s), 1});
  insertMany(
      conn,
      QStringLiteral("insert into ST_SNArchives_SNDetails (iFatherSNID, iChildID, iFatherID, cInvCode, cInvSN, iqty) "
                     "values "),
      6, details);
  db::Recordset dupes = db::openText(conn, serialbook::duplicateCheckSql());
  db::Recordset counts = db::openText(conn, serialbook::countCheckSql());
  if (!dupes.Eof() || !counts.Eof()) throw std::runtime_error("the bare rows do not pass the checks");
  conn.CommitTrans();
}

qlonglong countOf(db::Connection& conn, const QString& sql) {
  db::Recordset rs = db::openText(conn, sql);
  return rs.Eof() ? -1 : rs.Fields(0).Value().toLongLong();
}

// What one save of `products` new products left in the archive, against what
// it was given; empty when they agree.
std::string wrongRows(db::Connection& conn, int products) {
  const qlonglong lines = qlonglong(products) * kComponents;
  const qlonglong serials = lines * kSerialsPerComponent;
  struct Count {
    const char* what;
    QString sql;
    qlonglong expected;
  };
  const Count counts[] = {
      {"heads", QStringLiteral("select count(*) from ST_SNArchives_Products where cinvcode = N'NFG' and ifatherid = 0"),
       products},
      {"components under a new head",
       QStringLiteral("select count(*) from ST_SNArchives_Products l inner join ST_SNArchives_Products h "
                      "on h.autoid = l.ifatherid and h.cinvcode = N'NFG' where l.cinvcode like N'NPT%' "
                      "and l.iusequantity = %1")
           .arg(kSerialsPerComponent),
       lines},
      {"component rows in all", QStringLiteral("select count(*) from ST_SNArchives_Products where cinvcode like N'N%'"),
       products + lines},
      {"serials under their component and head",
       QStringLiteral("select count(*) from ST_SNArchives_SNDetails d inner join ST_SNArchives_Products l "
                      "on l.autoid = d.iChildID and l.ifatherid = d.iFatherID and l.cinvcode = d.cInvCode "
                      "where d.cInvCode like N'NPT%' and d.cInvSN like N'R%' and d.iqty = 1"),
       serials},
      {"distinct serials",
       QStringLiteral("select count(distinct cInvSN) from ST_SNArchives_SNDetails where cInvCode like N'NPT%'"),
       serials},
      {"head serials on their head",
       QStringLiteral("select count(*) from ST_SNArchives_SNDetails d inner join ST_SNArchives_Products h "
                      "on h.autoid = d.iChildID and h.autoid = d.iFatherID and h.cinvcode = d.cInvCode "
                      "where d.cInvCode = N'NFG' and d.cInvSN like N'R%' and d.iqty = 1"),
       products},
      {"serial rows in all", QStringLiteral("select count(*) from ST_SNArchives_SNDetails where cInvCode like N'N%'"),
       serials + products},
  };
  std::string wrong;
  for (const Count& c : counts) {
    const qlonglong found = countOf(conn, c.sql);
    std::printf("after one save: %s %lld (expected %lld)\n", c.what, found, c.expected);
    if (found != c.expected)
      wrong += std::string(wrong.empty() ? "" : "; ") + c.what + " " + std::to_string(found) + " instead of " +
               std::to_string(c.expected);
  }
  return wrong;
}

void removeRun(db::Connection& conn) {
  conn.Execute(QStringLiteral("delete from ST_SNArchives_SNDetails where cInvCode like N'N%'"));
  conn.Execute(QStringLiteral("delete from ST_SNArchives_Products where cinvcode like N'N%'"));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QCoreApplication app(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  const int details = std::max(10, benchmain::intOption(args, "--details=", 100000));
  const int products = std::max(1, benchmain::intOption(args, "--products=", 20));
  const char* limitText = benchmain::textOption(args, "--limit=");
  const double limit = limitText ? std::atof(limitText) : 4;
  const bool unjudged = benchmain::flagOption(args, "--unjudged");
  QString server;
  bool onServer = false;
  if (!benchserver::serverOrSkip(args, server, onServer)) return benchmain::kSkipped;
  if (!benchmain::noArgumentLeft(args)) return 2;
  host::registerAll();
  try {
    benchsupport::DemoAccount account(QStringLiteral("snarchive"), 1, server);
    db::Connection conn;
    conn.Open(account.connectionText());
    const double t0 = benchsupport::wallSeconds();
    fillArchive(conn, details);
    account.gatherStatistics();
    std::printf("on %s: %d archive rows written in %.1f s\n", account.engine(), details,
                benchsupport::wallSeconds() - t0);
    int run = 0;
    // The archive's texts without a login: the default language.
    const modsvc::ComponentContext archive = serialbook::archiveContextOf(nullptr);
    {
      const serialbook::SaveOutcome outcome =
          serialbook::saveArchiveWork(conn, conn, serialbook::formFill(newProducts(products, ++run), archive), archive);
      if (!outcome.ok) {
        std::printf("FAILED: the save was refused: %s\n", outcome.message.toStdString().c_str());
        return benchsupport::summary(0, 1);
      }
      const std::string wrong = wrongRows(conn, products);
      removeRun(conn);
      if (!wrong.empty()) {
        std::printf("FAILED: the save wrote %s\n", wrong.c_str());
        return benchsupport::summary(0, 1);
      }
    }
    QString refused;
    const benchsupport::Turns turns{
        .least = 3, .most = 10, .budget = std::chrono::milliseconds(3000), .warm = true, .cpuTime = !onServer};
    const auto [bare, save] = benchsupport::bestSeconds(
        [&] {
          writeBare(conn, products, ++run);
          removeRun(conn);
        },
        [&] {
          const serialbook::SaveOutcome outcome = serialbook::saveArchiveWork(
              conn, conn, serialbook::formFill(newProducts(products, ++run), archive), archive);
          if (!outcome.ok) refused = outcome.message;
          removeRun(conn);
        },
        turns);
    if (!refused.isEmpty()) {
      std::printf("FAILED: the save was refused: %s\n", refused.toStdString().c_str());
      return benchsupport::summary(0, 1);
    }
    const std::string size = std::to_string(products) + " products of " + std::to_string(kComponents) +
                             " components with " + std::to_string(kSerialsPerComponent) + " serials";
    if (unjudged) {
      std::printf(
          "the save of %s: %.2f ms; the same rows written bare with the two checks: %.2f ms; %.2f times, "
          "unjudged\n",
          size.c_str(), save * 1e3, bare * 1e3, save / bare);
      return benchsupport::summary(1, 0);
    }
    const bool ok = benchsupport::withinTimes("the save of " + size, save,
                                              "the same rows written bare with the two checks", bare, limit);
    return benchsupport::summary(ok ? 2 : 1, ok ? 0 : 1);
  } catch (const std::exception& e) {
    std::printf("FAILED: %s\n", e.what());
    return 1;
  }
}
