/*
 * Reads and writes a user's saved defaults for one filter. Loading lays the saved rows over the
 * filter's items by key; saving deletes the user's rows and inserts one per distinct key. Both
 * treat keys without regard to case, which has to stay so for a saved row to find its items again.
 */
#include "host/services/filter/filter_setup.h"

#include "platform/com/object.h"
#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <QSet>

#include <exception>
#include <initializer_list>

namespace host::filter {
namespace {

// Binds the values to the question marks in the order given: an int goes as Integer, anything
// else, a null text included, as VarWChar.
db::Recordset run(const db::Connection& connection, const QString& text, std::initializer_list<QVariant> values) {
  return db::openText(connection, text, db::positional(QVariantList(values), [](const QVariant& value) {
                        return value.typeId() == QMetaType::Int ? db::DataType::Integer : db::DataType::VarWChar;
                      }));
}

// Accepts the flag as text or as a number. Text is true for "true" in any case or a non-zero whole
// number, so "1" and "-1" show the item while "0" and "no" hide it.
bool isTrue(const QVariant& value) {
  if (value.isNull()) return true;  // a row without the flag shows its item
  if (value.typeId() == QMetaType::QString) {
    const QString s = value.toString().trimmed();
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toInt() != 0;
  }
  return value.toInt() != 0;
}

}  // namespace

void applyUserDefaults(const db::Connection& connection, Items& items, const QString& user) {
  db::Recordset rows = run(connection,
                           QStringLiteral("select cKey, cValue, bShow from FilterUserDefaults "
                                          "where cFilterID = ? and cUser_Id = ?"),
                           {items.id, user});
  if (rows.State() != db::adStateOpen) return;
  for (; !rows.Eof(); rows.MoveNext()) {
    const QString key = rows.Fields(QStringLiteral("cKey")).Value().toString();
    const QVariant value = rows.Fields(QStringLiteral("cValue")).Value();
    const bool shown = isTrue(rows.Fields(QStringLiteral("bShow")).Value());
    // The search goes on after a match: when the filter lists a key twice, both items take the one
    // saved row.
    for (int i = 1; i <= items.count(); ++i) {
      Item& item = items.at(i);
      if (item.Key().compare(key, Qt::CaseInsensitive) != 0) continue;
      item.SetValue(values::text(value));
      item.setShown(shown);
    }
  }
}

FilterSetup::FilterSetup(const db::Connection& connection, const QString& filterId, const QString& name,
                         const QString& subsystem, QString user)
    : user_(std::move(user)), items_(Items::load(connection, filterId, name, subsystem)) {
  applyUserDefaults(connection, items_, user_);
}

void FilterSetup::save(db::Connection& connection) const {
  // Inside a transaction the caller has open, nothing is begun, committed or rolled back here;
  // after a failure, undoing the delete is then the caller's part.
  const bool own = !connection.InTransaction();
  if (own) connection.BeginTrans();
  try {
    // Deleting first also clears rows whose keys the filter no longer lists, which updating row by
    // row would leave behind.
    run(connection, QStringLiteral("delete from FilterUserDefaults where cFilterID = ? and cUser_Id = ?"),
        {items_.id, user_});
    QSet<QString> written;
    for (int i = 1; i <= items_.count(); ++i) {
      const Item& item = items_.at(i);
      // A key the filter lists twice is one row: its first item's.
      if (written.contains(item.Key().toLower())) continue;
      written.insert(item.Key().toLower());
      // An empty value is stored as null, but as a null of text type, so run() binds it like other
      // text.
      const QString value = item.ValueText();
      run(connection,
          QStringLiteral("insert into FilterUserDefaults (cFilterID, cUser_Id, cKey, cValue, bShow) "
                         "values (?, ?, ?, ?, ?)"),
          {items_.id, user_, item.Key(), value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value),
           QVariant(item.shown() ? 1 : 0)});
    }
    if (own) connection.CommitTrans();
  } catch (const std::exception& e) {
    if (own) connection.RollbackTrans();
    throw com::Error(QStringLiteral("The filter's defaults were not saved: %1").arg(QString::fromUtf8(e.what())));
  }
}

}  // namespace host::filter
