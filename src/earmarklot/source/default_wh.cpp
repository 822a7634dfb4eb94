#include "earmarklot/source/default_wh.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/scoped_transaction.h"
#include "platform/db/text_command.h"
#include "platform/values/dates.h"
#include "platform/values/format.h"
#include "platform/values/values.h"

namespace earmarklot {

QString DueDate::text() const {
  return isDate && day.isValid() ? values::format(day, QStringLiteral("yyyy-mm-dd")) : QString();
}

DueDate dueDateOf(const QVariant& vDate) {
  DueDate due;
  if (vDate.isNull() || values::text(vDate).isEmpty()) return due;
  due.day = values::dateOf(vDate);
  due.isDate = due.day.isValid();
  return due;
}

namespace defaultwh {

namespace {

db::BoundValues userAndKind(const QString& user, const QString& orderType) {
  return db::positional({user, orderType}, db::DataType::VarWChar);
}

}  // namespace

QString read(db::Connection& connection, const QString& user, const QString& orderType) {
  db::Recordset rs = db::openText(connection,
                                  QStringLiteral("select top 1 cWhInfo from ST_ReserveWhInfo with (nolock) "
                                                 "where cMaker = ? and ctype = ? order by autoid desc"),
                                  userAndKind(user, orderType));
  if (rs.State() != db::adStateOpen || rs.Eof()) return QString();
  const QVariant list = rs.Fields(QStringLiteral("cWhInfo")).Value();
  if (list.isNull()) throw db::Error(QStringLiteral("Invalid use of Null (ST_ReserveWhInfo.cWhInfo)."));
  return values::text(list);
}

// The old list goes and the new one comes in one transaction, or in the
// caller's when it has one open.
void save(db::Connection& connection, const QString& user, const QString& orderType, const QString& list) {
  db::ScopedTransaction transaction(connection);
  transaction.beginOrJoin();
  db::executeText(connection, QStringLiteral("delete from ST_ReserveWhInfo where cMaker = ? and ctype = ?"),
                  userAndKind(user, orderType));
  db::executeText(connection, QStringLiteral("insert into ST_ReserveWhInfo (cMaker, ctype, cWhInfo) values (?, ?, ?)"),
                  db::positional({user, orderType, list}, db::DataType::VarWChar));
  transaction.commit();
}

const char* setReservDueDate(db::Connection& connection, const QString& reservInvTable, long keyId,
                             const QVariant& vDate) {
  const DueDate due = dueDateOf(vDate);
  if (!due.isDate) return kDueDateNotADateKey;
  const db::BoundValues key{{QString(), QVariant::fromValue(static_cast<int>(keyId)), db::DataType::Integer}};
  // The policy is checked by the update itself: a date is set for many rows
  // at once, one statement a row, and the row cannot change between a check
  // and the write.
  const QVariant day = due.day.isValid() ? QVariant(due.day) : QVariant();
  if (db::executeText(
          connection,
          QStringLiteral("update ") + reservInvTable +
              QStringLiteral(" set reservdvdate = ? where keyid = ? and lower(isnull(csrpolicy, N'')) <> N'lp'"),
          {{QString(), day, db::DataType::DBTimeStamp}, key.front()}) > 0)
    return nullptr;
  // Nothing was dated: the row is missing or a lot row.
  db::Recordset rs = db::openText(
      connection,
      QStringLiteral("select csrpolicy from ") + reservInvTable + QStringLiteral(" with (nolock) where keyid = ?"),
      key);
  if (rs.State() != db::adStateOpen || rs.Eof()) return kDueDateNoDemandRowKey;
  if (values::text(rs.Fields(QStringLiteral("csrpolicy")).Value()).toLower() == QLatin1String("lp"))
    return kDueDateOnLotRowKey;
  // A row that came after the update found none.
  return kDueDateNoDemandRowKey;
}

}  // namespace defaultwh
}  // namespace earmarklot
