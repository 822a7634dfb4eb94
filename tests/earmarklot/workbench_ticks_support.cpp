/*
 * Runs the workbench's tick tests against real tables in tempdb while a shared TickScript logs
 * calls and decides which of them fail. The fixture's SetUp creates and fills five tables; open
 * then logs in, puts a TickSource over those tables into the session and builds the form on that
 * session, so SetUp has to come first. Grid queries from the form reach TickSource, which logs
 * them and selects from the matching table. Tests change the script to force failures, and read
 * the tables back through the fixture's own connection.
 */
#include "workbench_ticks_support.h"

#include "support.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/workbench_profile.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/db/recordset.h"
#include "platform/values/values.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <QUuid>

namespace earmarklottest {

TickSource::TickSource(std::shared_ptr<TickScript> script, db::Connection conn, TickTables tables)
    : script_(std::move(script)), conn_(std::move(conn)), tables_(std::move(tables)) {}

TickSource::~TickSource() = default;

// ADD_FAILURE marks the test failed without stopping it, so the false returned here still reaches
// the form as an ordinary refusal.
bool TickSource::unexpected(const char* member) {
  ADD_FAILURE() << "the ticks and commands do not call " << member;
  script_->calls << QString::fromLatin1(member);
  return false;
}

void TickSource::setOrderBodyCols(const QString& v) { script_->calls << QStringLiteral("OrderBodyCols = ") + v; }
void TickSource::setInvListCols(const QString& v) { script_->calls << QStringLiteral("InvListCols = ") + v; }
// Kept as well as logged, because ResultListCols() hands this value back; the getters for the
// body, inventory and detail columns return fixed text.
void TickSource::setResultListCols(const QString& v) {
  script_->resultListCols = v;
  script_->calls << QStringLiteral("ResultListCols = ") + v;
}
void TickSource::setDetailListCols(const QString& v) { script_->calls << QStringLiteral("DetailListCols = ") + v; }

// The filter is only logged and never narrows the tables. sErrMsg is written on failure alone.
bool TickSource::OpenFilter(const QString& sFilter, QString& sErrMsg) {
  script_->calls << QStringLiteral("OpenFilter ") + sFilter;
  if (!script_->failing.contains(QStringLiteral("OpenFilter"))) return true;
  sErrMsg = QStringLiteral("scripted failure");
  return false;
}

// Shared path of the four grid queries. The call is logged before the failure check, so a scripted
// failure still shows up in calls, and the name in failing must equal the member text passed here.
// On that failure rs keeps whatever the caller had in it.
bool TickSource::read(const char* member, const QString& table, const QString& query, QString& error, db::Recordset& rs,
                      const QString& extra) {
  // For example, query "keyid=2" with extra " zero" logs "getReservResultDate(keyid=2) zero".
  script_->calls << QStringLiteral("%1(%2)%3").arg(QString::fromLatin1(member), query, extra);
  if (script_->failing.contains(QString::fromLatin1(member))) {
    error = QStringLiteral("scripted failure");
    return false;
  }
  // Opened separately and moved over afterwards, so the caller's recordset is replaced only once
  // the query has opened.
  db::Recordset fresh;
  fresh.Open(QStringLiteral("select * from ") + table +
                 (query.isEmpty() ? QString() : QStringLiteral(" where ") + query) + QStringLiteral(" order by keyid"),
             conn_, db::adOpenStatic, db::adLockOptimistic);
  rs = std::move(fresh);
  return true;
}

bool TickSource::getReservInvDate(QString& e, db::Recordset& rs, const QString& q) {
  return read("getReservInvDate", tables_.inv, q, e, rs);
}
// showZero changes only the log entry; the same rows come back either way.
bool TickSource::getReservResultDate(QString& e, db::Recordset& rs, const QString& q, bool showZero) {
  return read("getReservResultDate", tables_.result, q, e, rs, showZero ? QStringLiteral(" zero") : QString());
}
// Reads the same table as getReservResultDate, so reserve and release tests share its rows.
bool TickSource::getReleaseResultDate(QString& e, db::Recordset& rs, const QString& q) {
  return read("getReleaseResultDate", tables_.result, q, e, rs);
}
bool TickSource::getReservDetailDate(QString& e, db::Recordset& rs, const QString& q, bool showZero) {
  return read("getReservDetailDate", tables_.detail, q, e, rs, showZero ? QStringLiteral(" zero") : QString());
}

// Describes the same nine columns whatever the key, with positions counted from 0: selcol is 0, id
// is 1, yfpnum is 8.
QString TickColumnSet::getColInfo() const {
  QString columns;
  int position = 0;
  for (const char* field : {"selcol", "id", "keyid", "stockkeyid", "csocode", "iquantity", "inum", "yfpqty", "yfpnum"})
    columns += QStringLiteral(
                   "<ColSet cFld=\"%1\" iColPos=\"%2\" cCaption=\"%1\" iWidth=\"80\" bVisible=\"True\" "
                   "bNeedSum=\"False\" cFormat=\"\"/>")
                   .arg(QString::fromLatin1(field))
                   .arg(position++);
  return QStringLiteral("<VelaColSet cKey=\"%1\" cName=\"%1\"><Data>%2</Data></VelaColSet>").arg(key_, columns);
}

int TickColumnSet::ShowSetting(QWidget*) {
  script_->calls << QStringLiteral("column setup ") + key_;
  return script_->columnSetupAnswer;
}

// ---- the fixture ------------------------------------------------------------------

void TickBench::SetUp() {
  earmarklottest::resetSession();
  // The band layout other tests leave in the registry (a shown bottom band
  // clears the lower grids' column lists) does not reach these tests.
  for (const char* name : {"midheight", "showbottom"})
    earmarklot::SaveRegString(QString::fromLatin1(earmarklot::kLayoutKeyPath), QString::fromLatin1(name), QString());
  ui.setAcknowledgeOkOnly(true);
  conn.Open(demoConnectionText());
  // Twelve hex digits of a new UUID go into each name, which keeps simultaneous runs from meeting
  // in the shared tempdb.
  auto name = [](const char* part) {
    return QStringLiteral("tempdb..[tk_%1_%2]")
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12), QString::fromLatin1(part));
  };
  // The order must follow the members of TickTables; all are strings, so a swap would still
  // compile.
  tables = {name("head"), name("body"), name("inv"), name("result"), name("detail")};
  // The head table has every column of the workbench's fixed head query.
  QStringList headColumns;
  for (QString c : earmarklot::salesProfile().headColumns.split(QLatin1Char(','))) {
    // Reduces an entry such as "distinct id" to the bare name, which is needed both for the type
    // choice below and for a valid create table statement.
    c = c.trimmed().remove(QStringLiteral("distinct ")).trimmed();
    if (c == QLatin1String("id") || c == QLatin1String("keyid"))
      headColumns << c + QStringLiteral(" int");
    else if (c == QLatin1String("selcol"))
      headColumns << c + QStringLiteral(" nvarchar(2)");
    else
      headColumns << c + QStringLiteral(" nvarchar(60)");
  }
  exec(QStringLiteral("create table ") + tables.head + QStringLiteral(" (") + headColumns.join(QLatin1Char(',')) +
       QStringLiteral(")"));
  // Head columns not named in this insert stay null.
  for (int id = 1; id <= 3; ++id)
    exec(QStringLiteral("insert into %1 (selcol, id, keyid, csocode) values (N'', %2, %2, N'SO%2')")
             .arg(tables.head)
             .arg(id));
  exec(QStringLiteral("create table ") + tables.body +
       QStringLiteral(" (keyid int, id int, selcol nvarchar(2), csocode nvarchar(30), iquantity float, inum float)"));
  exec(QStringLiteral("create table ") + tables.inv +
       QStringLiteral(" (keyid int, selcol nvarchar(2), iquantity float)"));
  exec(QStringLiteral("create table ") + tables.result +
       QStringLiteral(" (keyid int, selcol nvarchar(2), iquantity float, inum float, yfpqty float, yfpnum float)"));
  exec(QStringLiteral("create table ") + tables.detail +
       QStringLiteral(" (keyid int, stockkeyid int, selcol nvarchar(2))"));
  fillLines(2);
  // These inserts name no columns, so their values must follow the order in the create statements
  // above. Row 3 gets quantity 30 and inum 3 in result, and 15 in inv. The detail rows 1, 2, 3 get
  // stockkeyid 1, 1, 2 by integer division, so two of them share a stock row.
  for (int k = 1; k <= 3; ++k) {
    exec(QStringLiteral("insert into %1 values (%2, N'', %3, %4, 0, 0)").arg(tables.result).arg(k).arg(k * 10).arg(k));
    exec(QStringLiteral("insert into %1 values (%2, N'', %3)").arg(tables.inv).arg(k).arg(k * 5));
    exec(QStringLiteral("insert into %1 values (%2, %3, N'')").arg(tables.detail).arg(k).arg((k + 1) / 2));
  }
}

// Empties the table first, so a test can call it again with another count; 0 leaves no lines.
void TickBench::fillLines(int perHead) {
  exec(QStringLiteral("delete from ") + tables.body);
  int key = 0;
  for (int n = 0; n < perHead; ++n)
    for (int id = 1; id <= 3; ++id) {
      ++key;
      exec(QStringLiteral("insert into %1 values (%2, %3, N'', N'SO%3', %4, 1)")
               .arg(tables.body)
               .arg(key)
               .arg(id)
               .arg(key));
    }
}

void TickBench::TearDown() {
  // The form and session are let go before the tables their data source reads are dropped, and the
  // connection closes last because the drops use it.
  form.reset();
  earmarklottest::resetSession();
  for (const QString& table : {tables.head, tables.body, tables.inv, tables.result, tables.detail})
    earmarklot::DropTable(conn, table);
  conn.Close();
}

void TickBench::open(bool release) {
  earmarklot::Session& s = earmarklottest::session();
  s.g_oLogin = serverLogin(QStringLiteral("demo"));
  // A failed assertion returns from open only; the calling test carries on, with form not set by
  // this call.
  ASSERT_NE(s.g_oLogin, nullptr);
  s.g_oDataSource = std::make_shared<TickSource>(script, s.g_oLogin->AccountConnection(), tables);
  form = std::make_shared<earmarklot::StockReservForm>(earmarklot::salesProfile(), earmarklottest::session());
  s.g_frmReserv = form;
  form->ensureLoaded();
  if (release) {
    s.g_bReserveMode = false;
    // The mode as a confirmed switch leaves it, without the switch's filter.
    auto* radio = static_cast<QRadioButton*>(form->control(QStringLiteral("rFree")));
    // Keeps setChecked from running the handlers connected to the button; the mode flag was set by
    // hand above.
    const QSignalBlocker quiet(radio);
    radio->setChecked(true);
    form->InitData();
  }
  // Drops what opening logged, so a test sees only the calls it causes itself.
  script->calls.clear();
}

hostapi::VouchList& TickBench::grid(const char* name) const { return form->grid(QString::fromLatin1(name)); }

// A null comes back as an empty string, so the result cannot tell the two apart.
QStringList TickBench::column(const QString& table, const char* field, const QString& where) {
  db::Recordset rs;
  rs.Open(QStringLiteral("select ") + QString::fromLatin1(field) + QStringLiteral(" from ") + table +
              (where.isEmpty() ? QString() : QStringLiteral(" where ") + where) + QStringLiteral(" order by keyid"),
          conn, db::adOpenStatic, db::adLockReadOnly);
  QStringList texts;
  for (; !rs.Eof(); rs.MoveNext()) {
    // QString::number keeps six significant digits by default, so 1234567 would read
    // "1.23457e+06"; expected values should stay short.
    const QVariant v = rs.Fields(QString::fromLatin1(field)).Value();
    // Numbers as the same text on both engines ("10", not "10.0").
    texts << (v.isNull() ? QString() : values::isNumberType(v.typeId()) ? QString::number(v.toDouble()) : v.toString());
  }
  return texts;
}

void TickBench::exec(const QString& sql) { conn.Execute(sql); }

// The row is made current before its tick is set, so both refer to the same row.
void TickBench::tick(const char* gridName, int row, bool on) {
  hostapi::VouchList& list = grid(gridName);
  list.setRow(row);
  list.setTicked(row, on);
}

}  // namespace earmarklottest
