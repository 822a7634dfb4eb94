/*
 * Keeps each column set as one head row plus its item rows, found by key and user id, with all
 * values bound as parameters. Reading takes the head, then the items, and checks the texts of the
 * finished set before handing it out. Writing checks first, then replaces the rows of both tables
 * within a transaction. The transaction helper joins one that is already open, so a caller can
 * group several writes and undo them together. The empty user id marks the default set throughout.
 */
#include "host/services/colset/column_set_store.h"

#include "platform/db/command.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QDateTime>
#include <initializer_list>

namespace host {

namespace {

// Statements are plain SQL that SQLite and SQL Server both run, with "?"
// markers bound by position.
db::Recordset run(const db::Connection& connection, const QString& text, std::initializer_list<QVariant> values,
                  long long* affected = nullptr) {
  // The database type follows the QVariant's own type, and whatever is neither int nor date-time
  // is bound as text. Callers therefore pass flags as int 1 or 0, since a bool would fall to the
  // default case.
  const db::BoundValues bound = db::positional(QVariantList(values), [](const QVariant& value) {
    switch (value.typeId()) {
      case QMetaType::Int:
        return db::DataType::Integer;
      case QMetaType::QDateTime:
        return db::DataType::DBTimeStamp;
      default:
        return db::DataType::VarWChar;
    }
  });
  return db::textCommand(connection, text, bound).Execute(affected);
}

QString text(const db::Recordset& rows, const char* name) {
  return values::text(rows.Fields(QLatin1String(name)).Value());
}

// Accepts a flag stored as a number or as text. Null is false; text is true when it reads "true"
// in any case or is a nonzero whole number, so " 1 " gives true while "" and "yes" give false.
bool flag(const db::Recordset& rows, const char* name) {
  const QVariant value = rows.Fields(QLatin1String(name)).Value();
  if (value.isNull()) return false;
  if (value.typeId() == QMetaType::QString) {
    const QString s = value.toString().trimmed();
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toInt() != 0;
  }
  return value.toInt() != 0;
}

// The null variant still carries the int type, so run() binds a missing value as Integer and not
// as text.
QVariant nullableInt(const std::optional<int>& value) {
  return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

// Runs `work` inside the connection's transaction, opening and committing
// one of its own when none is open.
template <typename Work>
void inTransaction(db::Connection& connection, Work work) {
  // A transaction that is already open belongs to the caller: an exception from `work` passes
  // through without a rollback here, and the caller decides what becomes of the earlier changes.
  if (connection.InTransaction()) {
    work();
    return;
  }
  connection.BeginTrans();
  try {
    work();
    connection.CommitTrans();
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
}

}  // namespace

ColumnSetStore::ColumnSetStore(db::Connection connection) : connection_(std::move(connection)) {}

std::optional<ColumnSet> ColumnSetStore::read(const QString& key, const QString& user) const {
  db::Recordset head = run(
      connection_, QStringLiteral("select cKey, cName from AA_ColumnSet where cKey = ? and cUser_Id = ?"), {key, user});
  // The head row decides whether a set exists. Item rows without a head are ignored, and a head
  // without items gives a set with no columns.
  if (head.State() != db::adStateOpen || head.Eof()) return std::nullopt;
  ColumnSet set;
  set.key = text(head, "cKey");
  set.name = text(head, "cName");

  db::Recordset items = run(connection_,
                            QStringLiteral("select cFld, iColPos, cExpression, cCaption, iWidth, bVisible, bNeedSum, "
                                           "cFormat, iOrderPos, bOrderDesc, bEditable from AA_ColumnSetItem "
                                           "where cKey = ? and cUser_Id = ? order by iColPos, cFld"),
                            {key, user});
  if (items.State() != db::adStateOpen) return set;
  for (; !items.Eof(); items.MoveNext()) {
    ColumnItem item;
    item.field = text(items, "cFld");
    item.expression = text(items, "cExpression");
    item.caption = text(items, "cCaption");
    const QVariant width = items.Fields(QStringLiteral("iWidth")).Value();
    // A null width or order position leaves the value that a new ColumnItem starts with.
    if (!width.isNull()) item.width = width.toInt();
    item.visible = flag(items, "bVisible");
    item.needSum = flag(items, "bNeedSum");
    item.format = text(items, "cFormat");
    const QVariant orderPos = items.Fields(QStringLiteral("iOrderPos")).Value();
    if (!orderPos.isNull()) item.orderPos = orderPos.toInt();
    item.orderDesc = flag(items, "bOrderDesc");
    item.editable = flag(items, "bEditable");
    set.items.push_back(std::move(item));
  }
  // The texts go into a component's query: a row written past write() (or
  // before these checks existed) is refused, not run.
  checkColumnTexts(set);
  return set;
}

std::optional<ColumnSet> ColumnSetStore::lookup(const QString& key, const QString& user) const {
  std::optional<ColumnSet> defaults = read(key, QString());
  // An empty user id would read the default rows a second time and lay them over themselves, so no
  // copy is looked for.
  std::optional<ColumnSet> copy = user.isEmpty() ? std::nullopt : read(key, user);
  if (defaults && copy) return overlayUserCopy(*defaults, *copy);
  return copy ? copy : defaults;
}

bool ColumnSetStore::exists(const QString& key, const QString& user) const {
  db::Recordset head =
      run(connection_, QStringLiteral("select cKey from AA_ColumnSet where cKey = ? and cUser_Id = ?"), {key, user});
  return head.State() == db::adStateOpen && !head.Eof();
}

void ColumnSetStore::write(const ColumnSet& set, const QString& user) {
  // Checking before the first delete means that a refused set leaves the stored rows untouched.
  checkColumnTexts(set);
  inTransaction(connection_, [&] {
    run(connection_, QStringLiteral("delete from AA_ColumnSetItem where cKey = ? and cUser_Id = ?"), {set.key, user});
    run(connection_, QStringLiteral("delete from AA_ColumnSet where cKey = ? and cUser_Id = ?"), {set.key, user});
    run(connection_, QStringLiteral("insert into AA_ColumnSet (cKey, cUser_Id, cName, dModified) values (?, ?, ?, ?)"),
        {set.key, user, set.name, QDateTime::currentDateTime()});
    // Positions are numbered afresh from 0 in list order, so items read from positions 3, 7 and 9
    // are written back as 0, 1 and 2.
    int position = 0;
    for (const ColumnItem& item : set.items) {
      run(connection_,
          QStringLiteral("insert into AA_ColumnSetItem (cKey, cUser_Id, cFld, iColPos, cExpression, cCaption, iWidth, "
                         "bVisible, bNeedSum, cFormat, iOrderPos, bOrderDesc, bEditable) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {set.key, user, item.field, position++, item.expression, item.caption, item.width, item.visible ? 1 : 0,
           item.needSum ? 1 : 0, item.format, nullableInt(item.orderPos), item.orderDesc ? 1 : 0,
           item.editable ? 1 : 0});
    }
  });
}

bool ColumnSetStore::remove(const QString& key, const QString& user) {
  long long removed = 0;
  inTransaction(connection_, [&] {
    run(connection_, QStringLiteral("delete from AA_ColumnSetItem where cKey = ? and cUser_Id = ?"), {key, user});
    // Only the head delete is counted. Stray item rows without a head are deleted as well but do
    // not make the result true.
    run(connection_, QStringLiteral("delete from AA_ColumnSet where cKey = ? and cUser_Id = ?"), {key, user}, &removed);
  });
  return removed > 0;
}

QStringList installMissingDefaultSets(db::Connection& connection, const std::vector<ColumnSet>& sets) {
  ColumnSetStore store(connection);
  QStringList written;
  // Remembered before BeginTrans, because afterwards InTransaction() could no longer tell whose
  // transaction it is. Commit and rollback below happen only for one begun here.
  const bool ownTransaction = !connection.InTransaction();
  if (ownTransaction) connection.BeginTrans();
  try {
    for (const ColumnSet& set : sets) {
      // Asked anew for each set, after the earlier writes, so when a key occurs twice in `sets`
      // the first one is stored and the second is skipped.
      if (store.exists(set.key, QString())) continue;
      store.write(set, QString());
      written << set.key;
    }
    if (ownTransaction) connection.CommitTrans();
  } catch (...) {
    if (ownTransaction) connection.RollbackTrans();
    throw;
  }
  return written;
}

}  // namespace host
