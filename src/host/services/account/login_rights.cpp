/*
 * Answers which functions a user may call and which records he may see. An administrator passes
 * without a look at his grants; for others each question reads the account anew, so a changed
 * grant counts at once. Data rights come back as a text for an SQL list, where an empty text means
 * no restriction. The switches set by the caller can lift a kind's control but never add it.
 */
#include "host/services/account/login_rights.h"

#include "host/db/account/sql_util.h"
#include "host/services/account/account_admin.h"
#include "host/services/core/text_service.h"
#include "platform/values/quoting.h"
#include "platform/values/values.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace host {

namespace {

// Returns false for a text it cannot read and then leaves the value alone, so the caller can skip
// that switch.
bool switchValue(const QString& text, bool* value) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no")) {
    *value = false;
    return true;
  }
  if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("-1")) {
    *value = true;
    return true;
  }
  return false;
}

// Makes an SQL text literal: O'Neil becomes 'O''Neil'.
QString quoted(const QString& code) { return QLatin1Char('\'') + values::doubledQuotes(code) + QLatin1Char('\''); }

}  // namespace

// The grant must name this account, this user and this code; one row is enough.
bool LoginRights::hasRight(const LoginSession& session, const QString& code) const {
  if (admin) return true;
  return sql::scalar(
             session.conn,
             QStringLiteral("select count(*) from KoSystem..Ua_HoldAuth where cAcc_Id = @acc and cUser_Id = @user "
                            "and cAuth_Id = @auth"),
             {{QStringLiteral("@acc"), session.accId},
              {QStringLiteral("@user"), session.userId},
              {QStringLiteral("@auth"), code}})
             .toInt() > 0;
}

QString LoginRights::functionName(db::Connection& conn, const QString& code, const QString& language) {
  const QString key = QStringLiteral("Wareside.Host.Right.") + code;
  QString name = textService().GetResString(key, language);
  // Getting the key itself back is taken as "no such text", and the account's own name for the
  // right is used. If that is empty too, the code stands alone.
  if (name == key)
    name = sql::scalar(conn, QStringLiteral("select cAuth_Name from KoSystem..ua_auth where cAuth_Id = @auth"),
                       {{QStringLiteral("@auth"), code}})
               .toString();
  return name.isEmpty() ? code : code + QLatin1Char(' ') + name;
}

QString LoginRights::dataRights(const LoginSession& session, const QString& kind, const QString& readWrite) const {
  const std::optional<admin::DataRightKind> k = admin::dataRightKind(session.conn, kind);
  // An unknown kind, one the account does not control and an administrator all give "no
  // restriction", before any grant is read.
  if (!k || !k->controlled || admin) return QString();
  const auto sw = switches_.constFind(k->kind.toLower());
  // Only a switch that is off matters here. One that is on changes nothing, since an uncontrolled
  // kind has already returned above.
  if (sw != switches_.constEnd() && !sw.value()) return QString();

  // Writing includes reading.
  const QString type = readWrite.trimmed().compare(QLatin1String("W"), Qt::CaseInsensitive) == 0 ? QStringLiteral("W")
                                                                                                 : QStringLiteral("R");
  // Asked for reading, this finds R and W grants; asked for writing, both conditions name W, so a
  // grant to read is not enough.
  const auto granted = sql::rows(
      session.conn,
      QStringLiteral("select cValue from AA_DataAuth where cUser_Id = @user and cAuthKind = @kind "
                     "and (cAuthType = @type or cAuthType = N'W')"),
      {{QStringLiteral("@user"), session.userId}, {QStringLiteral("@kind"), k->kind}, {QStringLiteral("@type"), type}});
  QStringList items;
  if (k->byId) {
    std::vector<long long> ids;
    for (const auto& row : granted) {
      // A value that is no whole id is left out with a warning; this can only narrow the list.
      if (const std::optional<qlonglong> id = values::wholeId(row[0]))
        ids.push_back(*id);
      else
        qCWarning(lcLogin) << "a data right of kind" << k->kind << "names no record id:" << row[0].toString();
    }
    // std::unique drops neighbours only, hence the sort first: 10, 9, 9 becomes "9,10".
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (long long id : ids) items << QString::number(id);
    // Nothing granted: a list that matches no record.
    return items.isEmpty() ? QStringLiteral("NULL") : items.join(QLatin1Char(','));
  }
  for (const auto& row : granted) items << row[0].toString();
  // Sorting and removing doubles use the same case-blind comparison, so "A" and "a" end up side by
  // side and one of them stays.
  std::sort(items.begin(), items.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  items.erase(std::unique(items.begin(), items.end(),
                          [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
              items.end());
  // Nothing granted must not give an empty text, which would read as "no restriction".
  if (items.isEmpty()) return QStringLiteral("''");
  // Quoted last, so that the comparisons above see the plain values.
  for (QString& item : items) item = quoted(item);
  return items.join(QLatin1Char(','));
}

QString LoginRights::switchedKinds(db::Connection& conn) const {
  QStringList parts;
  const auto kinds =
      sql::rows(conn, QStringLiteral("select cAuthKind, bControl from AA_DataAuthKind order by cAuthKind"));
  for (const auto& k : kinds) {
    const QString kind = k[0].toString();
    bool on = k[1].toBool();
    const auto sw = switches_.constFind(kind.toLower());
    // A switch can turn a controlled kind off, but "=True" for an uncontrolled kind has no effect.
    // The result has the form setSwitches reads, such as "Dept=False,Ware=True".
    if (sw != switches_.constEnd() && !sw.value()) on = false;
    parts << kind + (on ? QStringLiteral("=True") : QStringLiteral("=False"));
  }
  return parts.join(QLatin1Char(','));
}

// Replaces all earlier switches and keeps the text as given. "Ware=0, Dept=yes, x" turns ware off
// and dept on and skips x.
void LoginRights::setSwitches(const QString& text) {
  switchText_ = text;
  switches_.clear();
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int eq = part.indexOf(QLatin1Char('='));
    // Skips a part without '=' or with nothing before it.
    if (eq <= 0) continue;
    bool on = true;
    // An unreadable value sets no switch, so the account's own control stays in force. When a kind
    // is named twice, the last readable value wins.
    if (switchValue(part.mid(eq + 1), &on)) switches_.insert(part.left(eq).trimmed().toLower(), on);
  }
}

}  // namespace host
