#pragma once
// Kitwatch's session: the state of one entry (clsInterface owns it), handed
// to the engine, the view's services and the shortage commands, and held by
// the entry's forms. The selection form and the view set it before the
// engine runs; tests make their own.

#include "kitwatch/check_options.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace hostapi {
class Account;
class Business;
class QsLogin;
class VelaLogin;
}  // namespace hostapi

namespace kitwatch {

class frmProgress;
class KitResultView;
class ShortageCommands;
struct Session;
struct SessionKeyClaim;

// Makes a new result view on the state of the last query run of the session.
using ResultViewFactory = std::function<KitResultView*(Session& session)>;
// Makes the shortage commands of one command of the result view.
using ShortageCommandsFactory = std::function<std::unique_ptr<ShortageCommands>()>;

// What the engine calls of the open kitting view.
class KitView {
 public:
  virtual ~KitView() = default;
  // Writes the BOM versions the clerk picked in the view into `table`.
  virtual void GETBOMID(const QString& table) = 0;
};

// The supply and demand options of the available quantity, as the last
// GetAvailFormula read them.
struct AvailFlags {
  bool bOnRequest = false;
  bool bOnPurchaseWay = false;
  bool bOnCheck = false;
  bool bOnTransWay = false;
  bool bOnMakeOrder = false;
  bool bMakeNoUse = false;
  bool bOnOMOrder = false;
  bool bOmNoUse = false;
  bool bOnOrder = false;
  bool bOnDispatch = false;
  bool bOnTransOut = false;
  bool bOnPlaned = false;
  bool operator==(const AvailFlags&) const = default;
};

struct Session : std::enable_shared_from_this<Session> {
  std::shared_ptr<db::Connection> g_Conn;  // the session connection
  QString g_sSessionKey;                   // names the work tables: GetSessionKey's, or numbered (keyClaim)
  int g_iOrderType = 0;                    // 0 sales, 1 production, 2 forecast, 3 export, 4 outsourcing
  QString g_sOrdersChosen;                 // "true" when the demand table holds chosen rows
  QString g_sViewDate;                     // yyyy-mm-dd
  QString g_sWhCondition;                  // the chosen-warehouse query, or empty
  QString g_SelWarehouse;                  // the code of the one warehouse chosen for the run, or empty
  bool g_bLpFree = false;
  bool g_bPu = false;
  bool g_bSpreadByBom = false;
  bool g_bBomVersionChosen = false;
  KitView* g_frmView = nullptr;
  QString g_sLanguage;                       // the clerk's language region
  QString g_sEdition = QStringLiteral("1");  // "2" for an industrial account
  AvailFlags availFlags;
  // The entry's hold on g_sSessionKey among the process's live entries
  // (kit_module.h, InitSession): while the session has it, no other entry
  // of the process names its work tables by that key; the key is the
  // computer's and terminal session's (GetSessionKey) for the first live
  // entry, numbered for the others. None: a key set by hand (a test's).
  std::shared_ptr<const SessionKeyClaim> keyClaim;

  // What a supply and demand load reads besides its arguments.
  std::shared_ptr<hostapi::QsLogin> g_SysLogin;  // rights; no load without it
  std::shared_ptr<hostapi::Account> g_Account;   // decimals and the stock start; else the login's
  QString sAllWarehouses;                        // every warehouse of the selection form, quoted, comma-joined
  QString sFactoryCond;                          // quoted factory codes, or the rights text, or ""
  QString sFreeItemFilter;                       // " And ..." conditions on free items, or ""
  QString sInvDefineFilter;                      // " And ..." conditions on item defines, or ""
  QString sInvCodeFrom;                          // item code range of the query, or ""
  QString sInvCodeTo;
  bool bKeepZeroNet = false;  // keep result lines without net demand
  bool g_bSummary = true;     // the result by component line (the only mode built)
  // Written by a load: its check options and the chosen warehouses as the
  // stock detail report takes them (quotes doubled).
  CheckOptions checkOptions;
  QString sReportWarehouses;

  // The engine's lists of the last explosion.
  QString sPartIdList;       // part ids, quoted, comma-joined
  QString sInvCodeList;      // item codes, quoted, comma-joined
  QString sOrderLineIdList;  // order-line ids, comma-joined (sales and export runs)

  // Makes the progress sink of a run; none: a sink that shows nothing.
  std::function<std::unique_ptr<frmProgress>()> progressFactory;
  // The sink of the current run (oProgressForm), until FinishProgress.
  std::shared_ptr<frmProgress> oProgressForm;
  // Shows a message to the clerk (ShowHostMessage); none: not shown.
  std::function<void(const QString&)> messageSink;

  // The entry's host objects and the selection of the last query.
  std::shared_ptr<hostapi::Business> Business;  // the portal's, or none
  std::shared_ptr<hostapi::VelaLogin> g_Login;  // the client login
  bool g_bLoggedIn = false;
  QString g_sSysVersion;
  int g_iToolbarStyle = 1;
  int g_iQuanDecDgt = 2;
  QString g_sOrderTypeName;  // the order kind's name in the clerk's language
  QString g_sCloseState;     // the order list's close-state choice
  QString g_sFilterWhere;    // the order-type dialog's filter text
  QString g_sIsoTypeCond;    // the component demand condition, or ""
  QString g_sWhList;         // the ticked warehouses, quoted, comma-joined
  QString g_sWhNames;        // their names, the same way
  bool g_bSingleWh = false;
  QString g_sSingleWh;  // the one ticked warehouse, quoted
  bool g_bShowNet = false;
  QString g_dViewFrom;  // yyyy-mm-dd: the outlook's first and last day
  QString g_dViewTo;
  QString sDataRights;  // the data-rights switches of the run's lists
  // Shows the order-type dialog and the selection form of a run, and again
  // from the result view's "Query"; none: the run shows nothing, and the
  // view tells the clerk the command is not available.
  std::function<void()> selectionRunner;
  // The seams between the selection, the result view and the view's
  // shortage commands (kitwatch/view_seams.h), plugged in by the entry that
  // owns the session, or by a test: the view a query run opens, and a new
  // set of commands for each shortage command of the view. None: the run
  // opens no view; the view tells the clerk the command is not available.
  ResultViewFactory resultViewFactory;
  ShortageCommandsFactory shortageCommandsFactory;
  // The result view's own values: the view takes a copy of the run's values
  // when it is made (KitViewRun) and writes its copy back before each engine
  // call of its own.
  int g_iShiftState = 0;  // 0 no modifier, 1 Shift, 2 Ctrl
  // The detail reports' hand-over: part ids (quoted, comma-joined), the
  // condition (quotes doubled), and whether one component row asked.
  QString g_DetailPartList;
  QString g_DetailFilter;
  bool g_DetailFromRow = false;
  double g_dDefaultTaxRate = 17;  // the account's purchase tax rate default

  // "TempViZiru_" + session key + suffix, "-" as "_".
  QString workTableName(const QString& suffix) const;
  // Work tables of the engine by their role.
  QString ProductDemandTable() const;
  QString ComponentTable() const;
  QString StockPoolTable() const;
  QString StockUseTable() const;
  QString PriorityTable() const;
  // The level table of level n - 6 ("_Temp" + n) and its pieces table.
  QString LevelTable(int n) const;
  QString LevelPiecesTable(int n) const;

  // Makes the sink of a new run (progressFactory's, else one that shows nothing).
  std::unique_ptr<frmProgress> makeProgress() const;
  // Finishes and forgets the current run's progress sink, if any.
  void FinishProgress();

  // The text of a message key in the clerk's language.
  QString KitText(const char* key) const;
  // The same with "%1".."%9" filled from `params`.
  QString KitText(const char* key, const QStringList& params) const;
  // Shows `prompt` under the kitting caption (messageSink).
  void ShowHostMessage(const QString& prompt) const;
  // The value of an account option of system `sysId`, its default when the
  // value is empty; std::runtime_error when the account has no such option.
  QString GetAccOptionOrDefault(const QString& name, const QString& sysId) const;
};

}  // namespace kitwatch
