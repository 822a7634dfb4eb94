#include "host/services/account/account_admin.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/password.h"

#include <stdexcept>

namespace host::admin {

namespace {

QString checkedUserId(const QString& id) {
  const QString t = id.trimmed();
  if (t.isEmpty() || t.size() > 20)
    throw std::runtime_error(QStringLiteral("A user id needs 1 to 20 characters (\"%1\").").arg(id).toStdString());
  return t;
}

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

void requireOneRow(long long affected, const QString& what) {
  if (affected < 1) throw std::runtime_error(what.toStdString());
}

}  // namespace

std::optional<DataRightKind> dataRightKind(db::Connection& c, const QString& kind) {
  const auto found = sql::rows(c,
                               QStringLiteral("select cAuthKind, cKeyColumn, bControl from AA_DataAuthKind "
                                              "where cAuthKind = @kind"),
                               {{QStringLiteral("@kind"), kind.trimmed()}});
  if (found.empty()) return std::nullopt;
  DataRightKind k;
  k.kind = found.front()[0].toString();
  k.keyColumn = found.front()[1].toString();
  k.controlled = found.front()[2].toBool();
  k.byId = k.keyColumn.compare(QLatin1String("iId"), Qt::CaseInsensitive) == 0;
  return k;
}

void addUser(db::Connection& c, const UserSpec& user, const QString& accountId) {
  const QString id = checkedUserId(user.id);
  sql::exec(
      c,
      QStringLiteral("insert into KoSystem..Ua_User (cUser_Id, cUser_Name, cPassword, cLanguage, bAdmin, bDisabled) "
                     "values (@user, @name, @pwd, @lang, @admin, @disabled)"),
      {{QStringLiteral("@user"), id},
       {QStringLiteral("@name"), user.name.isEmpty() ? id : user.name},
       {QStringLiteral("@pwd"),
        user.password.isEmpty() ? QVariant() : QVariant(password::hash(user.password, user.passwordIterations))},
       {QStringLiteral("@lang"), user.language},
       {QStringLiteral("@admin"), user.admin},
       {QStringLiteral("@disabled"), user.disabled}});
  if (!accountId.isEmpty()) grantAccountAccess(c, accountId, id);
}

void setPassword(db::Connection& c, const QString& userId, const QString& password) {
  requireOneRow(
      sql::exec(c, QStringLiteral("update KoSystem..Ua_User set cPassword = @pwd where cUser_Id = @user"),
                {{QStringLiteral("@pwd"), password.isEmpty() ? QVariant() : QVariant(password::hash(password))},
                 {QStringLiteral("@user"), userId}}),
      QStringLiteral("There is no user \"%1\".").arg(userId));
}

void setUserDisabled(db::Connection& c, const QString& userId, bool disabled) {
  requireOneRow(
      sql::exec(c, QStringLiteral("update KoSystem..Ua_User set bDisabled = @disabled where cUser_Id = @user"),
                {{QStringLiteral("@disabled"), disabled}, {QStringLiteral("@user"), userId}}),
      QStringLiteral("There is no user \"%1\".").arg(userId));
}

void grantAccountAccess(db::Connection& c, const QString& accountId, const QString& userId) {
  sql::exec(
      c,
      QStringLiteral("if not exists (select 1 from KoSystem..Ua_AccountUser where cAcc_Id = @acc and cUser_Id = @user) "
                     "insert into KoSystem..Ua_AccountUser (cAcc_Id, cUser_Id) values (@acc, @user)"),
      {{QStringLiteral("@acc"), accountId}, {QStringLiteral("@user"), checkedUserId(userId)}});
}

void revokeAccountAccess(db::Connection& c, const QString& accountId, const QString& userId) {
  sql::exec(c, QStringLiteral("delete from KoSystem..Ua_AccountUser where cAcc_Id = @acc and cUser_Id = @user"),
            {{QStringLiteral("@acc"), accountId}, {QStringLiteral("@user"), userId}});
}

void addRight(db::Connection& c, const QString& authId, const QString& name, const QString& subSystemId, bool exclusive,
              const QString& parentAuthId) {
  if (authId.trimmed().isEmpty()) throw std::runtime_error("A right needs an id.");
  sql::exec(
      c,
      QStringLiteral(
          "insert into KoSystem..ua_auth (cAuth_Id, cAuth_Name, cSub_Id, cSupAuth_Id, iGrade, bEndFlag, bExclusive) "
          "values (@id, @name, @sub, @parent, 1, 1, @exclusive)"),
      {{QStringLiteral("@id"), authId.trimmed()},
       {QStringLiteral("@name"), name},
       {QStringLiteral("@sub"), subSystemId},
       {QStringLiteral("@parent"), parentAuthId.isEmpty() ? QVariant() : QVariant(parentAuthId)},
       {QStringLiteral("@exclusive"), exclusive}});
}

void setRightExclusive(db::Connection& c, const QString& authId, bool exclusive) {
  requireOneRow(
      sql::exec(c, QStringLiteral("update KoSystem..ua_auth set bExclusive = @exclusive where cAuth_Id = @id"),
                {{QStringLiteral("@exclusive"), exclusive}, {QStringLiteral("@id"), authId}}),
      QStringLiteral("There is no right \"%1\".").arg(authId));
}

void grantRight(db::Connection& c, const QString& accountId, const QString& userId, const QString& authId) {
  sql::exec(
      c,
      QStringLiteral("if not exists (select 1 from KoSystem..Ua_HoldAuth where cAcc_Id = @acc and cUser_Id = @user "
                     "and cAuth_Id = @auth) "
                     "insert into KoSystem..Ua_HoldAuth (cAcc_Id, cUser_Id, cAuth_Id) values (@acc, @user, @auth)"),
      {{QStringLiteral("@acc"), accountId},
       {QStringLiteral("@user"), checkedUserId(userId)},
       {QStringLiteral("@auth"), authId}});
}

void revokeRight(db::Connection& c, const QString& accountId, const QString& userId, const QString& authId) {
  sql::exec(
      c,
      QStringLiteral(
          "delete from KoSystem..Ua_HoldAuth where cAcc_Id = @acc and cUser_Id = @user and cAuth_Id = @auth"),
      {{QStringLiteral("@acc"), accountId}, {QStringLiteral("@user"), userId}, {QStringLiteral("@auth"), authId}});
}

void setDataRightControl(db::Connection& c, const QString& kind, bool controlled) {
  const QString k = checkedKind(c, kind).kind;
  sql::exec(c, QStringLiteral("update AA_DataAuthKind set bControl = @on where cAuthKind = @kind"),
            {{QStringLiteral("@on"), controlled}, {QStringLiteral("@kind"), k}});
}

void grantDataRight(db::Connection& c, const QString& userId, const QString& kind, const QString& value,
                    const QString& readWrite) {
  const DataRightKind dk = checkedKind(c, kind);
  const QString k = dk.kind;
  const QString type = checkedRightType(readWrite);
  if (value.isEmpty()) throw std::runtime_error("A data right needs the record's code or id.");
  bool isNumber = false;
  value.toLongLong(&isNumber);
  if (dk.byId && !isNumber)
    throw std::runtime_error(
        QStringLiteral("A data right of kind \"%1\" names a record id, not \"%2\".").arg(k, value).toStdString());
  sql::exec(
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
  sql::exec(c,
            QStringLiteral("delete from AA_DataAuth where cUser_Id = @user and cAuthKind = @kind and cAuthType = @type "
                           "and cValue = @value"),
            {{QStringLiteral("@user"), userId},
             {QStringLiteral("@kind"), kind.trimmed()},
             {QStringLiteral("@type"), checkedRightType(readWrite)},
             {QStringLiteral("@value"), value}});
}

}  // namespace host::admin
