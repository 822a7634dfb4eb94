/*
 * Keeps users, their access to accounts and their function rights as rows of the system database,
 * through parameterized SQL on the connection the caller passes in. Users and rights are each one
 * row there, while access and granted rights are link rows that also carry an account id, so one
 * user can hold different rights in different accounts. Updates of a user or right throw when they
 * match no row; grants and revokes can be repeated without error. No state is kept between calls.
 */
#include "host/services/account/account_admin.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/password.h"

#include <stdexcept>

namespace host::admin {

namespace {

using accountrights::checkedUserId;

// Turns an update that matched nothing into an error, as SQL itself reports none: a count of 0
// throws `what`, 1 or more passes.
void requireOneRow(long long affected, const QString& what) {
  if (affected < 1) throw std::runtime_error(what.toStdString());
}

}  // namespace

// The checked form of the id is used throughout, also as the name when none is given. An empty
// password is stored as null, not as the hash of an empty text.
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
  // Runs after the insert, so the user's row exists before the access row that refers to it.
  if (!accountId.isEmpty()) grantAccountAccess(c, accountId, id);
}

// Hashes with the default iteration count; an empty password writes null over the old hash.
void setPassword(db::Connection& c, const QString& userId, const QString& password) {
  requireOneRow(
      sql::exec(c, QStringLiteral("update KoSystem..Ua_User set cPassword = @pwd where cUser_Id = @user"),
                {{QStringLiteral("@pwd"), password.isEmpty() ? QVariant() : QVariant(password::hash(password))},
                 {QStringLiteral("@user"), userId}}),
      QStringLiteral("There is no user \"%1\".").arg(userId));
}

// Changes only the flag, so password, access and rights are still in place when the user is
// enabled again.
void setUserDisabled(db::Connection& c, const QString& userId, bool disabled) {
  requireOneRow(
      sql::exec(c, QStringLiteral("update KoSystem..Ua_User set bDisabled = @disabled where cUser_Id = @user"),
                {{QStringLiteral("@disabled"), disabled}, {QStringLiteral("@user"), userId}}),
      QStringLiteral("There is no user \"%1\".").arg(userId));
}

// The existence test makes a second grant do nothing instead of adding a duplicate row.
void grantAccountAccess(db::Connection& c, const QString& accountId, const QString& userId) {
  sql::exec(
      c,
      QStringLiteral("if not exists (select 1 from KoSystem..Ua_AccountUser where cAcc_Id = @acc and cUser_Id = @user) "
                     "insert into KoSystem..Ua_AccountUser (cAcc_Id, cUser_Id) values (@acc, @user)"),
      {{QStringLiteral("@acc"), accountId}, {QStringLiteral("@user"), checkedUserId(userId)}});
}

// Touches the access row alone: rights held in the account stay in Ua_HoldAuth. Without a matching
// row nothing happens.
void revokeAccountAccess(db::Connection& c, const QString& accountId, const QString& userId) {
  sql::exec(c, QStringLiteral("delete from KoSystem..Ua_AccountUser where cAcc_Id = @acc and cUser_Id = @user"),
            {{QStringLiteral("@acc"), accountId}, {QStringLiteral("@user"), userId}});
}

// The id is stored trimmed, so " X1 " becomes "X1", and a blank one is refused before any SQL
// runs. An empty parent is stored as null.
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

// The flag sits on the right itself, with no account id, so a change applies to every account at
// once.
void setRightExclusive(db::Connection& c, const QString& authId, bool exclusive) {
  requireOneRow(
      sql::exec(c, QStringLiteral("update KoSystem..ua_auth set bExclusive = @exclusive where cAuth_Id = @id"),
                {{QStringLiteral("@exclusive"), exclusive}, {QStringLiteral("@id"), authId}}),
      QStringLiteral("There is no right \"%1\".").arg(authId));
}

// Account, user and right together identify a grant; repeating one adds no row.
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

}  // namespace host::admin
