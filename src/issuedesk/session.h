#pragma once
// Issuedesk's module state: one set per entry object, which owns it and
// hands it to the windows it opens and to the cores that need it. Two entry
// objects in one process keep two sets. Everything runs on the
// user-interface thread.

#include "common/module/component_context.h"
#include "platform/com/dictionary.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace hostapi {
class Business;
class QsLogin;
class ReferObject;
class UserDefine;
class VelaLogin;
class VoucherCO;
}  // namespace hostapi

namespace issuedesk {

class clsFilterCallBack;
class frmMain;
class frmSplit;

// Makes the splitter a result line is handed to (makeSplitForm).
using SplitFormMaker = std::function<std::unique_ptr<frmSplit>()>;

struct Session {
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The user, language, caption and program name of the login (Login sets it).
  modsvc::ComponentContext context;
  QString g_sGuid;        // the entry's GUID (GetGuid), made once and kept
  QString g_sInstanceId;  // "Korvane_<guid>_<session>", keys this entry's rows of the work tables
  std::shared_ptr<hostapi::Business> g_oBusiness;
  std::shared_ptr<com::Object> g_oFrmProxy;
  std::shared_ptr<hostapi::VelaLogin> g_oLogin;
  QString g_sUseModeName;  // upper case
  bool g_bLoggedIn = false;
  bool g_bEnvReady = false;
  db::Connection g_Conn;  // the entry object's own connection to the account
  std::shared_ptr<hostapi::VoucherCO> g_oVoucherCO;
  std::shared_ptr<hostapi::QsLogin> g_oSys;
  QPointer<frmMain> g_frmMain;                   // hidden; owned by the session
  std::shared_ptr<com::Object> g_oSysInterface;  // kept for the host
  std::shared_ptr<com::Object> g_oReportMgr;     // kept for the host
  QString helpFile;                              // the application's help file

  // The refer context of the current command (InitReferContext). The refer
  // object stays after its form closes, until the next command replaces it.
  std::shared_ptr<hostapi::ReferObject> g_oRefer;
  com::Dictionary g_dicCaller;  // made empty for each command, handed back when the form closes
  QString g_sReferType;         // lower-cased class name of the refer object

  // The user-defined item definitions the column formats read, kept once made.
  std::shared_ptr<hostapi::UserDefine> g_oUserDefine;
  // The order filter (GetFilterCondition): the call-back handed to every
  // filter, made on first use and kept; the "all" flag of the last confirmed
  // filter; whether the current toolbar command came from the body list.
  std::shared_ptr<clsFilterCallBack> g_oFilterCallBack;
  bool g_bIsAll = false;
  bool g_bBodyMenu = false;
  // The splitter of this entry's refer form; none: the real one (a test puts
  // in its own).
  SplitFormMaker splitFormMaker;
};

// The refer object of the session's open workbench; throws when none is open.
hostapi::ReferObject& referObject(const Session& s);

}  // namespace issuedesk
