/*
 * Registers and releases a session's tasks as rows of KoSystem..Ua_Task, found by account, task
 * code and session id, so the session must be opened first. For an exclusive task, registerTask
 * clears stale holders and then inserts under conditions tested in the insert itself. Only when no
 * row was inserted does it look up why: the session may hold the task already, or another one
 * does.
 */
#include "host/services/account/login_tasks.h"

#include "host/db/account/sql_util.h"

namespace host::tasks {

namespace {

// Returns the number of rows inserted. Zero has two meanings the caller must tell apart: this
// session already has the row, or the task is exclusive and another row holds it. With @exclusive
// 0 the second test is passed over, so sessions 7 and 8 can both register. A null session id needs
// its own test, since a comparison with null is never true.
long long insertTask(db::Connection& conn, const sql::Args& args) {
  return sql::exec(
      conn,
      QStringLiteral("insert into KoSystem..Ua_Task (cAcc_Id, cUser_Id, cAuth_Id, cStation, iSessionId, dBegin) "
                     "select @acc, @user, @auth, @station, @sid, getutcdate() "
                     "where not exists (select 1 from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth "
                     "and iSessionId = @sid) "
                     "and (@exclusive = 0 or not exists (select 1 from KoSystem..Ua_Task where cAcc_Id = @acc "
                     "and cAuth_Id = @auth and (iSessionId <> @sid or iSessionId is null)))"),
      args);
}

// Whether this session holds the task after all; if not, `holder` names
// the session that does.
bool heldByThisSession(db::Connection& conn, const sql::Args& args, TaskHolder* holder) {
  // Asked first, because registering a task twice inserts nothing and still counts as success.
  const bool mine =
      sql::scalar(conn,
                  QStringLiteral("select count(*) from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth "
                                 "and iSessionId = @sid"),
                  args)
          .toInt() > 0;
  if (mine) return true;
  // The left join keeps a holder whose user row is missing; he is then named by his id alone.
  const auto rows = sql::rows(
      conn,
      QStringLiteral("select top 1 t.cUser_Id, u.cUser_Name, t.cStation from KoSystem..Ua_Task t "
                     "left join KoSystem..Ua_User u on u.cUser_Id = t.cUser_Id "
                     "where t.cAcc_Id = @acc and t.cAuth_Id = @auth and (t.iSessionId <> @sid or t.iSessionId is null) "
                     "order by t.autoid"),
      args);
  // Stays empty when the holder ended its task after the insert was refused; the answer is still
  // false.
  TaskHolder found;
  if (!rows.empty()) {
    const QString id = rows.front()[0].toString();
    const QString name = rows.front()[1].toString();
    // Id 07 with the name Ann gives "07 Ann"; with an empty name, or the name 07, it gives "07".
    found.user = name.isEmpty() || name == id ? id : id + QLatin1Char(' ') + name;
    found.station = rows.front()[2].toString();
  }
  if (holder) *holder = found;
  return false;
}

}  // namespace

bool registerTask(LoginSession& session, const QString& code, TaskHolder* holder) {
  db::Connection& conn = session.conn;
  // A null flag reads as false, which lets several sessions hold the task.
  const bool exclusive =
      sql::scalar(conn, QStringLiteral("select bExclusive from KoSystem..ua_auth where cAuth_Id = @auth"),
                  {{QStringLiteral("@auth"), code}})
          .toBool();
  const sql::Args args{{QStringLiteral("@acc"), session.accId},
                       {QStringLiteral("@user"), session.userId},
                       {QStringLiteral("@auth"), code},
                       {QStringLiteral("@station"), session.station},
                       {QStringLiteral("@sid"), session.sessionId},
                       {QStringLiteral("@exclusive"), exclusive ? 1 : 0}};
  if (exclusive) {
    // Holders that are gone do not keep the task from anybody.
    const auto holders = sql::rows(
        conn,
        QStringLiteral(
            "select t.iSessionId, s.cStation, s.iProcessId, s.cSessionKey, s.dHeartbeat "
            "from KoSystem..Ua_Task t left join KoSystem..Ua_LoginSession s on s.iSessionId = t.iSessionId "
            "where t.cAcc_Id = @acc and t.cAuth_Id = @auth and (t.iSessionId <> @sid or t.iSessionId is null)"),
        args);
    for (const auto& h : holders) {
      if (session.isStale(h[0], h[1], h[2], h[3], h[4])) {
        // A row without a session id joins to no session and always counts as stale. removeSession
        // could not find it, as its id would read as 0, so such rows of this task are deleted by
        // the null itself.
        if (h[0].isNull()) {
          sql::exec(
              conn,
              QStringLiteral(
                  "delete from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth and iSessionId is null"),
              args);
        } else {
          qCInfo(lcLogin) << "clearing the stale login session" << h[0].toInt() << "that held" << code;
          // Takes away all tasks of the dead session, not just this one.
          session.removeSession(h[0].toInt());
          liveness::forgetHeartbeat(h[3].toString());
        }
      }
    }
  }
  // One statement: the test for another holder and the registration cannot
  // be split by a second session doing the same. On a server two such
  // statements still run side by side, each blind to the other's new row,
  // so registrations of an exclusive task take turns on its right's row.
  const bool own = exclusive && !conn.InTransaction();
  // A transaction the caller already opened is neither committed nor rolled back here, and the
  // lock taken below then lasts until the caller ends it.
  if (own) conn.BeginTrans();
  long long inserted = 0;
  try {
    // Changes no value but locks the row until the transaction ends. It must precede the insert,
    // whose test could otherwise run before another session's registration is committed.
    if (exclusive)
      sql::exec(conn, QStringLiteral("update KoSystem..ua_auth set bExclusive = bExclusive where cAuth_Id = @auth"),
                {{QStringLiteral("@auth"), code}});
    inserted = insertTask(conn, args);
    if (own) conn.CommitTrans();
  } catch (...) {
    // A failed commit may already have ended the transaction, hence the second test.
    if (own && conn.InTransaction()) conn.RollbackTrans();
    throw;
  }
  if (inserted > 0) return true;
  return heldByThisSession(conn, args, holder);
}

// Ending a task the session does not hold deletes nothing and passes silently.
void endTask(LoginSession& session, const QString& code) {
  sql::exec(
      session.conn,
      QStringLiteral("delete from KoSystem..Ua_Task where cAcc_Id = @acc and cAuth_Id = @auth and iSessionId = @sid"),
      {{QStringLiteral("@acc"), session.accId},
       {QStringLiteral("@auth"), code},
       {QStringLiteral("@sid"), session.sessionId}});
}

}  // namespace host::tasks
