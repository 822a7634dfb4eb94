/*
 * Joins the host's calls to the archive's load, save and window code through one Session per
 * entry. Show and SaveData both put a fresh module connection and the caller's login into that
 * Session before the work starts, replacing what an earlier call left there. LoadData uses the
 * caller's connection alone and leaves the Session untouched.
 */
#include "serialbook/cls_sn_archives.h"

#include "serialbook/archive_load.h"
#include "serialbook/archive_save.h"
#include "serialbook/frm_sn_archives.h"
#include "serialbook/mod_pulic.h"
#include "serialbook/session.h"

#include "common/listdoc/listdoc.h"
#include "platform/db/connection.h"
#include "platform/xml/dom.h"

namespace serialbook {

namespace {

// A new module connection on the account of `conn`.
void openModuleConnection(Session& s, db::Connection& conn) {
  // Opened in a local first, so that if Open throws, the session keeps the connection it had.
  db::Connection module;
  module.Open(conn.ConnectionString());
  s.g_Conn = module;
}

}  // namespace

// The state is shared because the window gets the same pointer and may outlive this entry.
clsSNArchives::clsSNArchives() : session_(std::make_shared<Session>()) {}

clsSNArchives::~clsSNArchives() = default;

void clsSNArchives::Show(std::shared_ptr<hostapi::VelaLogin> objLogin, db::Connection& CN, const QString& sWhere,
                         const xml::DomDocument* oDomSN, const QString& sMode) {
  openModuleConnection(*session_, CN);
  setModuleLogin(*session_, std::move(objLogin));
  // Mode 1 asks for the right and mode 0 gives it back after showArchiveWindow returns; when it is
  // refused, no window is made.
  if (!RequestFunctionPermission(*session_, QString::fromLatin1(kRightOpen), 1)) return;
  showArchiveWindow(session_, sWhere, oDomSN, sMode);
  RequestFunctionPermission(*session_, QString::fromLatin1(kRightOpen), 0);
}

void clsSNArchives::SetHelpFile(const QString& sFileName) { session_->g_sHelpFile = sFileName; }

void clsSNArchives::SetbusinessObject(std::shared_ptr<hostapi::Business> oBusiness) {
  session_->g_oBusiness = std::move(oBusiness);
}

bool clsSNArchives::LoadData(db::Connection& conn, const QString& sInvCode, const QString& sINVSn,
                             xml::DomDocument& oDomH, xml::DomDocument& oDomB, QString& sErrmsg) {
  return loadSerialArchive(conn, sInvCode, sINVSn, oDomH, oDomB, sErrmsg);
}

bool clsSNArchives::SaveData(std::shared_ptr<hostapi::VelaLogin> objLogin, db::Connection& conn,
                             const xml::DomDocument& oDomH, const xml::DomDocument& oDomB, QString& sErrmsg) {
  Session& s = *session_;
  setModuleLogin(s, std::move(objLogin));
  ArchiveWork work;
  // A failed connection or document ends here, with sErrmsg replaced and nothing yet passed to
  // saveArchiveWork.
  try {
    openModuleConnection(s, conn);
    work = classFill(conn, listdoc::ListDoc(oDomH), listdoc::ListDoc(oDomB), s.context);
  } catch (const std::exception& e) {
    sErrmsg = QString::fromUtf8(e.what());
    return false;
  }
  const SaveOutcome outcome = saveArchiveWork(s.g_Conn, conn, work, s.context);
  if (outcome.ok) return true;
  // The checks' lines add to what the caller's text held; any other failure
  // replaces it.
  sErrmsg = outcome.refusedByChecks ? sErrmsg + outcome.message : outcome.message;
  return false;
}

}  // namespace serialbook
