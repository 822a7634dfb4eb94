/*
 * Asks the login to check, begin or end tasks and finds the display names of rights. The calls
 * share the login's error state, so a refusal's text and number are read before ClearError wipes
 * them. runTask leaves the clearing and the telling to its caller's rule, while beginEndTask shows
 * the refusal itself.
 */
#include "common/module/tasks.h"

#include "common/module/messages.h"
#include "common/module/texts.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/services.h"
#include "platform/values/values.h"

namespace modsvc {

TaskAnswer runTask(hostapi::VelaLogin& login, const QString& taskCode, hostapi::TaskMode mode, TaskRule rule) {
  if (rule.clearBefore) login.ClearError();
  TaskAnswer answer;
  answer.granted = login.TaskExec(taskCode, mode, 0);
  // A granted call skips the reading and the clearing below.
  if (answer.granted) return answer;
  answer.hostText = login.ShareString();
  answer.errorNumber = login.ErrorNumber();
  answer.granted = rule.error22Granted && answer.errorNumber == kTaskAlreadyRegistered;
  if (rule.clearAfter) login.ClearError();
  return answer;
}

bool beginEndTask(hostapi::VelaLogin& login, const QString& taskCode, bool endTask, const QString& title) {
  if (endTask) {
    login.TaskExec(taskCode, hostapi::TaskEnd, 0);
    login.ClearError();
    return true;
  }
  if (!login.TaskExec(taskCode, hostapi::TaskCheck, 0)) {
    showMessage(hostText("Vela.ST.QsKCGLSQL.modmain.03079"), ui::Exclamation, title);
    login.ClearError();
    return false;
  }
  // Keeps an error of the check apart from one of the registration.
  login.ClearError();
  if (login.TaskExec(taskCode, hostapi::TaskBegin, 0)) return true;
  showMessage(hostText("Vela.ST.QsKCGLSQL.modmain.03080") + QStringLiteral("\r\n") + login.ShareString(), ui::OkOnly,
              title);
  login.ClearError();
  return false;
}

bool hasTaskRight(hostapi::VelaLogin& login, const QString& taskCode) {
  const bool granted = login.TaskExec(taskCode, hostapi::TaskCheck, 0);
  // Ends what the granted check may have opened.
  if (granted) login.TaskExec(taskCode, hostapi::TaskEnd, 0);
  login.ClearError();
  return granted;
}

QString rightName(db::Connection& conn, const QString& code, const QString& language) {
  const QString key = QStringLiteral("Wareside.Host.Right.") + code;
  const QString name = text(key, language);
  // A lookup that gives back its own key counts as unknown; only then is the catalogue table
  // asked.
  if (name != key) return name;
  db::Recordset rs = db::openText(conn, QStringLiteral("select cAuth_Name from KoSystem..ua_auth where cAuth_Id = ?"),
                                  db::positional({code}));
  return rs.Eof() ? QString() : values::text(rs.Fields(0).Value());
}

}  // namespace modsvc
