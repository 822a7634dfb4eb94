/*
 * Runs the demo writers' inserts and look-ups with bound values, one row at a time or many rows
 * per statement. A Statement fixes its text and parameter list when it is built; each run sets
 * only types and values before executing. BatchInsert generates multi-row texts on top of it and
 * needs flush() after the last add(). The account helpers that depend on an existing row report
 * through lacking() when it is not there.
 */
#include "common/demo/demo_sql.h"

#include "common/demo/demo_catalog.h"
#include "common/sql/statements.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <stdexcept>

namespace demo {

namespace {

// The type follows the value given, not the column. A value of a type not listed here, an invalid
// QVariant among them, goes as text.
db::DataType typeOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return db::DataType::Boolean;
    case QMetaType::Int:
      return db::DataType::Integer;
    case QMetaType::LongLong:
      return db::DataType::BigInt;
    case QMetaType::Double:
      return db::DataType::Double;
    // A plain date travels as a timestamp too, so callers may pass either kind.
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return db::DataType::DBTimeStamp;
    default:
      return db::DataType::VarWChar;
  }
}

}  // namespace

// Parameters are appended in the order of `names`, because bind() reaches them by position.
// VarWChar is only the starting type; bind() sets the real one on each run.
Statement::Statement(db::Connection& connection, const QString& text, const QStringList& names)
    : count_(int(names.size())) {
  command_.setActiveConnection(connection);
  command_.setCommandType(db::adCmdText);
  command_.setCommandTimeout(0);
  command_.setCommandText(text);
  for (const QString& name : names)
    command_.Parameters().Append(command_.CreateParameter(name, db::DataType::VarWChar, db::ParameterDirection::Input));
}

Statement Statement::insert(db::Connection& connection, const QString& table, const QStringList& columns) {
  QStringList markers;
  for (const QString& c : columns) markers << QLatin1Char('@') + c;
  const QString text = QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
  // The markers serve as the parameter names too, so run() takes its values in the order of
  // `columns`.
  return Statement(connection, text, markers);
}

// The count is checked before any parameter changes, which also keeps the loop from reading past
// the end of `values`.
void Statement::bind(const QVariant* values, std::size_t count) {
  if (int(count) != count_)
    throw std::logic_error(QStringLiteral("%1 values given for the %2 parameters of \"%3\".")
                               .arg(count)
                               .arg(count_)
                               .arg(command_.CommandText())
                               .toStdString());
  for (int i = 0; i < count_; ++i) {
    db::Parameter& p = command_.Parameters().Item(i);
    // Set on each run, since one parameter can hold a number in one row and null in the next.
    p.setType(typeOf(values[i]));
    p.setValue(values[i]);
  }
}

long long Statement::run(std::initializer_list<QVariant> values) {
  bind(values.begin(), values.size());
  // Stays -1 unless Execute reports a count.
  long long affected = -1;
  command_.Execute(&affected);
  return affected;
}

long long Statement::run(const std::vector<QVariant>& values) {
  bind(values.data(), values.size());
  long long affected = -1;
  command_.Execute(&affected);
  return affected;
}

QVariant Statement::scalar(std::initializer_list<QVariant> values) {
  bind(values.begin(), values.size());
  db::Recordset rs = command_.Execute();
  // The state is tested first: a statement that opened no recordset has no rows to ask Eof()
  // about.
  if (rs.State() != db::adStateOpen || rs.Eof()) return QVariant();
  return rs.Fields(0).Value();
}

// A count of zero or less becomes 1, since a statement for no rows would have nothing after
// "values".
BatchInsert::BatchInsert(db::Connection& connection, const QString& table, const QStringList& columns,
                         int rowsPerStatement)
    : connection_(connection), table_(table), columns_(columns), rowsPerStatement_(std::max(1, rowsPerStatement)) {
  pending_.reserve(std::size_t(rowsPerStatement_) * std::size_t(columns_.size()));
}

// Two rows of columns a and b give "(@p0_0, @p0_1), (@p1_0, @p1_1)". The names run row by row, the
// same order in which pending_ holds the values.
Statement BatchInsert::statementFor(int rows) const {
  QStringList tuples;
  QStringList names;
  for (int r = 0; r < rows; ++r) {
    QStringList markers;
    for (int k = 0; k < columns_.size(); ++k) markers << QStringLiteral("@p%1_%2").arg(r).arg(k);
    names << markers;
    tuples << QLatin1Char('(') + markers.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  const QString text = QStringLiteral("insert into %1 (%2) values %3")
                           .arg(table_, columns_.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
  return Statement(connection_, text, names);
}

// pending_ is one flat list without row marks, so a row of the wrong length would shift all later
// values into other columns. Such a row is refused before it is stored.
void BatchInsert::add(std::initializer_list<QVariant> values) {
  if (int(values.size()) != columns_.size())
    throw std::logic_error(QStringLiteral("%1 values given for the %2 columns of %3.")
                               .arg(values.size())
                               .arg(columns_.size())
                               .arg(table_)
                               .toStdString());
  pending_.insert(pending_.end(), values.begin(), values.end());
  // With 100 rows of 5 columns, nothing is written until 500 values are collected.
  if (pending_.size() < std::size_t(rowsPerStatement_) * std::size_t(columns_.size())) return;
  if (!full_) full_.emplace(statementFor(rowsPerStatement_));
  full_->run(pending_);
  written_ += rowsPerStatement_;
  // Cleared only after the run, so when that throws, the rows stay collected and uncounted.
  pending_.clear();
}

// With 250 rows at 100 per statement, add() has written 200 and this writes the other 50. Calling
// it with nothing collected does nothing.
void BatchInsert::flush() {
  if (pending_.empty()) return;
  // Divides without remainder, because add() accepts whole rows only.
  const int rows = int(pending_.size() / std::size_t(columns_.size()));
  statementFor(rows).run(pending_);
  written_ += rows;
  pending_.clear();
}

// The user's name is selected by id within the insert itself, so an unknown id inserts no row and
// shows up as a count other than 1.
void addGroupingRule(db::Connection& c, const QString& userId, const QString& mode, const QString& group,
                     int templateId) {
  const long long added = accountsql::exec(
      c,
      QStringLiteral("insert into Tblselvtid (loginuser, flag, iGroup, vt_id) "
                     "select cUser_Name, @flag, @group, @vt from KoSystem..Ua_User where cUser_Id = @user"),
      {{QStringLiteral("@user"), userId},
       {QStringLiteral("@flag"), mode},
       {QStringLiteral("@group"), group},
       {QStringLiteral("@vt"), templateId}});
  if (added != 1) lacking(QStringLiteral("the user \"%1\"").arg(userId));
}

int accountYear(db::Connection& c) {
  const QVariant y = accountsql::scalar(c, QStringLiteral("select max(iYear) from KoSystem..Ua_Period"));
  // max() over an empty table still returns one row, holding null, so this test covers the case of
  // no periods.
  if (y.isNull()) lacking(QStringLiteral("an accounting period"));
  return y.toInt();
}

// For account year 2024, 2024-03-15 is kept and 2023-12-31 becomes 2024-06-01. The current date
// goes through the same test.
QDate demoDay(const QDate& wanted, int accountYear) {
  const QDate day = wanted.isValid() ? wanted : QDate::currentDate();
  return day.year() == accountYear ? day : QDate(accountYear, 6, 1);
}

// Both statements are built once here; add() and keepIn() must pass their values in these column
// orders.
NewItemRows::NewItemRows(db::Connection& c)
    : sub_(Statement::insert(
          c, QStringLiteral("Inventory_sub"),
          {QStringLiteral("cInvSubCode"), QStringLiteral("iexpiratdatecalcu"), QStringLiteral("iRequireTrackStyle")})),
      relation_(Statement::insert(
          c, QStringLiteral("WhInvContrapose"),
          {QStringLiteral("cWhCode"), QStringLiteral("cInvCode"), QStringLiteral("cWhPersonCode")})) {}

void NewItemRows::add(const char* item, const char* warehouse) {
  sub_.run({u(item), 0, 0});
  keepIn(warehouse, u(item));
}

void NewItemRows::keepIn(const char* warehouse, const QString& item) {
  relation_.run({u(warehouse), item, warehouseKeeper(warehouse)});
}

ProductionOrderHeads::ProductionOrderHeads(db::Connection& c)
    : head_(Statement::insert(c, QStringLiteral("mom_order"),
                              {QStringLiteral("MoCode"), QStringLiteral("CreateDate"), QStringLiteral("CreateUser")})),
      id_(c, QStringLiteral("select MoId from mom_order where MoCode = @code"), {QStringLiteral("@code")}) {}

// The id is read back by code after the insert, so `code` must be unique among the heads.
int ProductionOrderHeads::add(const QString& code, const QVariant& created, const QString& user) {
  head_.run({code, created, user});
  return id_.scalar({code}).toInt();
}

// Only changes an option that exists. Any count but one, several matching rows included, is
// reported as lacking.
void setStockOption(db::Connection& c, const QString& name, const QString& value) {
  if (accountsql::exec(
          c, QStringLiteral("update accinformation set cValue = @value where cSysID = N'ST' and cName = @name"),
          {{QStringLiteral("@value"), value}, {QStringLiteral("@name"), name}}) != 1)
    lacking(QStringLiteral("the option %1").arg(name));
}

}  // namespace demo
