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
void openModuleConnection(db::Connection& conn) {
  db::Connection module;
  module.Open(conn.ConnectionString());
  session().g_Conn = module;
}

}  // namespace

void clsSNArchives::Show(std::shared_ptr<hostapi::VelaLogin> objLogin, db::Connection& CN, const QString& sWhere,
                         const xml::DomDocument* oDomSN, const QString& sMode) {
  openModuleConnection(CN);
  setModuleLogin(std::move(objLogin));
  if (!RequestFunctionPermission(QString::fromLatin1(kRightOpen), 1)) return;
  showArchiveWindow(sWhere, oDomSN, sMode);
  RequestFunctionPermission(QString::fromLatin1(kRightOpen), 0);
}

void clsSNArchives::SetHelpFile(const QString& sFileName) { session().g_sHelpFile = sFileName; }

void clsSNArchives::SetbusinessObject(std::shared_ptr<hostapi::Business> oBusiness) {
  session().g_oBusiness = std::move(oBusiness);
}

bool clsSNArchives::LoadData(db::Connection& conn, const QString& sInvCode, const QString& sINVSn,
                             xml::DomDocument& oDomH, xml::DomDocument& oDomB, QString& sErrmsg) {
  return loadSerialArchive(conn, sInvCode, sINVSn, oDomH, oDomB, sErrmsg);
}

bool clsSNArchives::SaveData(std::shared_ptr<hostapi::VelaLogin> objLogin, db::Connection& conn,
                             const xml::DomDocument& oDomH, const xml::DomDocument& oDomB, QString& sErrmsg) {
  setModuleLogin(std::move(objLogin));
  ArchiveWork work;
  try {
    openModuleConnection(conn);
    work = classFill(conn, listdoc::ListDoc(oDomH), listdoc::ListDoc(oDomB));
  } catch (const std::exception& e) {
    sErrmsg = QString::fromUtf8(e.what());
    return false;
  }
  const SaveOutcome outcome = saveArchiveWork(session().g_Conn, conn, work);
  if (outcome.ok) return true;
  // The checks' lines add to what the caller's text held; any other failure
  // replaces it.
  sErrmsg = outcome.refusedByChecks ? sErrmsg + outcome.message : outcome.message;
  return false;
}

}  // namespace serialbook
