/*
 * Gives the column-set tests a throwaway account database and the workbenches' default column
 * sets. An Account makes a SQLite file in its own temporary folder, creates the tables in the
 * chosen dialect and keeps one connection open; its database() string lets other code open the
 * same file. The default sets come from one combined list, which is either converted for
 * comparison or written to an account.
 */
#include "support.h"

#include "earmarklot/demo/demo_column_sets.h"
#include "earmarkorder/demo/demo_column_sets.h"
#include "host/demo/demo_column_sets.h"
#include "host/services/colset/colset_service.h"
#include "issuedesk/demo/demo_column_sets.h"
#include "platform/db/recordset.h"
#include "support/query_rows.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

namespace colsettest {

namespace {

// A set is keyed by cKey and cUser_Id, an item by those two and cFld. With nocase on the key
// columns, 'T01' and 't01' are the same key, so inserting both for one user fails.
const char* const kPlainTables = R"(
create table AA_ColumnSet (
    cKey      nvarchar(100) not null collate nocase,
    cUser_Id  nvarchar(20) not null default '' collate nocase,
    cName     nvarchar(100) null collate nocase,
    dModified datetime null,
    primary key (cKey, cUser_Id)
);
create table AA_ColumnSetItem (
    cKey        nvarchar(100) not null collate nocase,
    cUser_Id    nvarchar(20) not null default '' collate nocase,
    cFld        nvarchar(100) not null collate nocase,
    iColPos     int not null,
    cExpression nvarchar(1000) null collate nocase,
    cCaption    nvarchar(100) null collate nocase,
    iWidth      int null,
    bVisible    bit not null default 1,
    bNeedSum    bit not null default 0,
    cFormat     nvarchar(60) null collate nocase,
    iOrderPos   int null,
    bOrderDesc  bit not null default 0,
    bEditable   bit not null default 0,
    primary key (cKey, cUser_Id, cFld)
);
)";

}  // namespace

QString schemaScript(const QString& file) {
  QFile f(QStringLiteral(WARESIDE_SCHEMA_DIR "/") + file);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + f.fileName()).toStdString());
  return QString::fromUtf8(f.readAll());
}

// The order matters: database() reads path_ and dialect_, so both must be set before Open. The
// step script runs after the base script because runScripts keeps the list's order.
Account::Account(Dialect dialect) : dialect_(dialect) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  path_ = dir_.filePath(QStringLiteral("account.db"));
  connection_.Open(database() + QStringLiteral(";mode=create"));
  if (dialect_ == Dialect::Tsql)
    runScripts({QStringLiteral("810_column_sets.sql"), QStringLiteral("steps/0005_column_set_editable.sql")});
  else
    connection_.Execute(QString::fromLatin1(kPlainTables));
}

Account::~Account() {
  // The service's connections and then the account's own are closed here, before the members are
  // destroyed. dir_ is declared first and so destroyed last, which removes the folder only after
  // connection_ is gone.
  host::ColSetService::closeConnections();
  connection_.Close();
}

void Account::runScripts(const QStringList& files) {
  for (const QString& file : files) connection_.Execute(schemaScript(file));
}

QStringList rows(db::Connection& connection, const QString& text) {
  testsupport::RowText how;
  how.closedAsEmpty = true;
  return testsupport::queryRows(connection, text, how);
}

namespace {

std::vector<hostapi::DemoColumnSet> registeredByTheWorkbenches() {
  std::vector<hostapi::DemoColumnSet> sets = issuedesk::demoColumnSets();
  // The braced list keeps both returned vectors alive for the whole loop. Its elements are const,
  // so the sets are copied, and the lot sets come before the order sets.
  for (auto&& more : {earmarklot::demoColumnSets(), earmarkorder::demoColumnSets()})
    sets.insert(sets.end(), more.begin(), more.end());
  return sets;
}

}  // namespace

std::vector<host::ColumnSet> workbenchColumnSets() { return host::columnSetsOf(registeredByTheWorkbenches()); }

QStringList installWorkbenchColumnSets(db::Connection& connection) {
  return host::installDemoColumnSets(connection, registeredByTheWorkbenches());
}

}  // namespace colsettest
