/*
 * Stores which records a user may use: AA_DataAuthKind holds the kinds and whether each is
 * controlled, AA_DataAuth the granted values. Granting and switching control first resolve the
 * kind through dataRightKind and go on with the account's own spelling, while revoking goes
 * straight to the delete. Bad arguments throw before a change is sent, and nothing is kept between
 * calls.
 */
#include "common/account/account_rights.h"

#include "common/sql/statements.h"

#include <stdexcept>

namespace accountrights {

namespace {

// Lower case and surrounding blanks are accepted, so " w " becomes "W". Grant and revoke both pass
// through here and therefore write and match the same letter.
QString checkedRightType(const QString& readWrite) {
  const QString t = readWrite.trimmed().toUpper();
  if (t != QLatin1String("R") && t != QLatin1String("W"))
    throw std::runtime_error(
        QStringLiteral("A data right is \"R\" or \"W\", not \"%1\".").arg(readWrite).toStdString());
  return t;
}

DataRightKind checkedKind(db::Connection& c, const QString& kind) {
  const auto found = dataRightKind(c, kind);
  if (!found) throw std::runtime_error(QStringLiteral("\"%1\" is not a kind of data right.").arg(kind).toStdString());
  return *found;
}

}  // namespace

QString checkedUserId(const QString& id) {
  const QString t = id.trimmed();
  if (t.isEmpty() || t.size() > 20)
    throw std::runtime_error(QStringLiteral("A user id needs 1 to 20 characters (\"%1\").").arg(id).toStdString());
  return t;
}

std::optional<DataRightKind> dataRightKind(db::Connection& c, const QString& kind) {
  const auto found = accountsql::rows(c,
                                      QStringLiteral("select cAuthKind, cKeyColumn, bControl from AA_DataAuthKind "
                                                     "where cAuthKind = @kind"),
                                      {{QStringLiteral("@kind"), kind.trimmed()}});
  if (found.empty()) return std::nullopt;
  DataRightKind k;
  k.kind = found.front()[0].toString();
  k.keyColumn = found.front()[1].toString();
  k.controlled = found.front()[2].toBool();
  // Only a key column named iId, in whatever case, makes the values record ids; "cWhCode" leaves
  // byId false, and grantDataRight then accepts text that is not a number.
  k.byId = k.keyColumn.compare(QLatin1String("iId"), Qt::CaseInsensitive) == 0;
  return k;
}

void setDataRightControl(db::Connection& c, const QString& kind, bool controlled) {
  // An unknown kind throws here; the update alone would match no row and go unnoticed.
  const QString k = checkedKind(c, kind).kind;
  accountsql::exec(c, QStringLiteral("update AA_DataAuthKind set bControl = @on where cAuthKind = @kind"),
                   {{QStringLiteral("@on"), controlled}, {QStringLiteral("@kind"), k}});
}

void grantDataRight(db::Connection& c, const QString& userId, const QString& kind, const QString& value,
                    const QString& readWrite) {
  const DataRightKind dk = checkedKind(c, kind);
  const QString k = dk.kind;
  const QString type = checkedRightType(readWrite);
  if (value.isEmpty()) throw std::runtime_error("A data right needs the record's code or id.");
  bool isNumber = false;
  // Only the success flag is used. The text itself is stored, so a code such as "01" keeps its
  // leading zero.
  value.toLongLong(&isNumber);
  if (dk.byId && !isNumber)
    throw std::runtime_error(
        QStringLiteral("A data right of kind \"%1\" names a record id, not \"%2\".").arg(k, value).toStdString());
  // A repeated grant finds its row and inserts nothing. Reading and writing are separate rows,
  // because cAuthType is part of the test.
  accountsql::exec(
      c,
      QStringLiteral(
          "if not exists (select 1 from AA_DataAuth where cUser_Id = @user and cAuthKind = @kind "
          "and cAuthType = @type and cValue = @value) "
          "insert into AA_DataAuth (cUser_Id, cAuthKind, cAuthType, cValue) values (@user, @kind, @type, @value)"),
      {{QStringLiteral("@user"), checkedUserId(userId)},
       {QStringLiteral("@kind"), k},
       {QStringLiteral("@type"), type},
       {QStringLiteral("@value"), value}});
}

void revokeDataRight(db::Connection& c, const QString& userId, const QString& kind, const QString& value,
                     const QString& readWrite) {
  // The kind is not looked up first: a right that does not exist, or one of an unknown kind,
  // deletes no row and is no error.
  accountsql::exec(
      c,
      QStringLiteral("delete from AA_DataAuth where cUser_Id = @user and cAuthKind = @kind and cAuthType = @type "
                     "and cValue = @value"),
      {{QStringLiteral("@user"), userId},
       {QStringLiteral("@kind"), kind.trimmed()},
       {QStringLiteral("@type"), checkedRightType(readWrite)},
       {QStringLiteral("@value"), value}});
}

}  // namespace accountrights
