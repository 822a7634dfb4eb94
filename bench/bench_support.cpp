/*
 * Makes demo accounts, times operations and prints verdicts for the benchmark programs. An account
 * is a SQLite file in a temporary folder or a database on a given server; one builder fills
 * either, and its failure becomes a std::runtime_error. The timing functions pick their clock
 * once, thread CPU or steady wall time, and run their operations interleaved. The seconds they
 * return go to withinTimes for a verdict, and summary turns the counts of verdicts into an exit
 * code.
 */
#include "bench_support.h"

#include "platform/db/recordset.h"

#include "server_database.h"

#include "host/demo/demo_data.h"
#include "host/services/account/account.h"
#include "wareside/registration.h"

#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace benchsupport {

namespace {

// Sets the platform before the application is made; the application's
// argument count.
int offscreenArgc() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return 1;
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

double wallSeconds() {
  // The clock's starting point is arbitrary, so just the difference of two readings means
  // something.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QVariant scalar(db::Connection& conn, const QString& sql) {
  db::Recordset rs;
  rs.Open(sql, conn);
  return rs.Eof() ? QVariant() : rs.Fields(0).Value();
}

namespace {

// Makes a demo account of `scale` at `target` (a file, or an empty database's
// connection text); with extra order lines the reservation-scale account.
void makeDemoAccount(const QString& target, int scale, int extraOrderLines = 0) {
  host::registerDemos();  // the program's demo, with the components' builders
  QString error;
  bool made = false;
  // This branch leaves `scale` unused: the extra order lines alone set the size.
  if (extraOrderLines > 0) {
    made = host::createReservationScaleAccount(target, extraOrderLines, &error);
  } else {
    host::DemoOptions options;
    options.scale = scale;
    made = host::createDemoAccount(target, options, &error);
  }
  if (!made) throw std::runtime_error(error.toStdString());
}

}  // namespace

// `dir` must outlive the returned connection, whose file lies in that folder.
db::Connection openDemoAccount(const QTemporaryDir& dir, const QString& fileName, int scale) {
  const QString path = dir.filePath(fileName);
  makeDemoAccount(path, scale);
  db::Connection conn;
  conn.Open(host::sqliteConnectionText(path));
  return conn;
}

// Exactly one of dir_ and database_ gets set, and engine() and gatherStatistics() tell the two
// cases apart by database_. On a server the database has to exist first, since its connection text
// is the target to fill. If the filling throws, the member already set is destroyed with its
// folder or database.
DemoAccount::DemoAccount(const QString& name, int scale, const QString& server, int extraOrderLines) {
  if (server.isEmpty()) {
    dir_ = std::make_unique<QTemporaryDir>();
    const QString path = dir_->filePath(name + QStringLiteral(".wsa"));
    makeDemoAccount(path, scale, extraOrderLines);
    text_ = host::sqliteConnectionText(path);
  } else {
    database_ = std::make_unique<benchserver::ServerDatabase>(server, name);
    text_ = database_->connectionText();
    makeDemoAccount(text_, scale, extraOrderLines);
  }
}

// Defined here, where both held types are complete; the header just forward-declares them, and
// unique_ptr cannot delete an incomplete type.
DemoAccount::~DemoAccount() = default;

void DemoAccount::gatherStatistics() const {
  if (!database_) return;
  QUrl native(text_);
  // Replaces the whole query part of the text for this one connection; text_ keeps its own.
  native.setQuery(QStringLiteral("dialect=postgres"));
  db::Connection server;
  server.Open(native.toString());
  server.Execute(QStringLiteral("ANALYZE"));
  server.Close();
}

db::Command command(db::Connection& conn, const QString& text, int markers) {
  db::Command c;
  c.setActiveConnection(conn);
  c.setCommandType(db::adCmdText);
  c.setCommandText(text);
  for (int i = 0; i < markers; ++i)
    c.Parameters().Append(c.CreateParameter(QString(), db::DataType::Variant, db::ParameterDirection::Input, 0));
  return c;
}

// Column names go in unescaped, so they must be plain attribute text. rs:number counts from 1 in
// the order of `columns`.
QString listSchema(const QStringList& columns, int maxLength) {
  QString t = QStringLiteral(
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
      "<s:ElementType name='row' content='eltOnly' rs:updatable='true'>");
  int n = 1;
  for (const QString& c : columns)
    t += QStringLiteral(
             "<s:AttributeType name='%1' rs:number='%2' rs:nullable='true'><s:datatype dt:type='string' "
             "dt:maxLength='%3'/></s:AttributeType>")
             .arg(c)
             .arg(n++)
             .arg(maxLength);
  return t + QStringLiteral("<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>");
}

// argc_ is declared before app_, so the platform is set before QApplication starts. QApplication
// keeps a reference to argc_, which therefore has to live as long as app_.
FormBench::FormBench(char** argv) : argc_(offscreenArgc()), app_(argc_, argv) {}

int FormBench::finish(int result) const {
  if (script_.calls().empty()) return result;
  std::printf("a message was shown: %s\n", script_.calls().front().prompt.toStdString().c_str());
  return 1;
}

std::pair<double, double> bestSeconds(const std::function<void()>& a, const std::function<void()>& b,
                                      const Turns& turns) {
  double (*const now)() = turns.cpuTime ? threadCpuSeconds : wallSeconds;
  if (turns.warm) {
    a();
    b();
  }
  double bestA = 1e9, bestB = 1e9;
  const auto end = std::chrono::steady_clock::now() + turns.budget;
  // With least 5, most 30 and a budget of 0, exactly 5 turns run. A longer budget allows up to 30,
  // but the deadline is checked just between turns, so the last one may overrun it.
  for (int run = 0; run < turns.least || (run < turns.most && std::chrono::steady_clock::now() < end); ++run) {
    double t0 = now();
    a();
    bestA = std::min(bestA, now() - t0);
    t0 = now();
    b();
    bestB = std::min(bestB, now() - t0);
  }
  return {bestA, bestB};
}

std::vector<double> medianSeconds(const std::vector<std::function<void()>>& operations, int runs, bool cpuTime) {
  double (*const now)() = cpuTime ? threadCpuSeconds : wallSeconds;
  for (const auto& operation : operations) operation();
  std::vector<std::vector<double>> times(operations.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < operations.size(); ++i) {
      const double t0 = now();
      operations[i]();
      times[i].push_back(now() - t0);
    }
  }
  std::vector<double> medians;
  for (std::vector<double>& t : times) medians.push_back(median(std::move(t)));
  return medians;
}

double median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  // Sorted 1, 2, 3 gives element 1, which is 2; sorted 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

bool withinTimes(const std::string& slowWhat, double slow, const std::string& fastWhat, double fast, double limit) {
  // 0.012 s against 0.004 s is 3.00 times, within a limit of 4; a ratio equal to the limit passes
  // too. `fast` must be above 0.
  const double ratio = slow / fast;
  const bool ok = ratio <= limit;
  std::printf("%s: %.2f ms; %s: %.2f ms; %.2f times: %s %g times\n", slowWhat.c_str(), slow * 1e3, fastWhat.c_str(),
              fast * 1e3, ratio, ok ? "within" : "FAILED, more than", limit);
  return ok;
}

int summary(int passed, int failed) {
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

double cpuSeconds() { return threadCpuSeconds(); }

}  // namespace benchsupport
