#pragma once
// The scan service: one per scan control. It holds a voucher type's scan
// rule and the account's scan options, builds the task list from a host
// voucher, checks and books scanned barcodes against it, and keeps the scan
// detail and error lists. It opens no connection and no transaction of its
// own: it works on the connection Init received (or the one a call hands
// it), inside whatever transaction the caller has open.
//
// Lists cross to the caller only as copies: the getters hand out new
// documents, and documents handed in are read, never kept (but for the body
// copy the task list was built from).

#include "scanhub/scan_contracts.h"

#include "hostapi/bar_scan_panel.h"
#include "platform/com/object.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/fwd.h"

namespace scanhub {

inline constexpr auto& kServiceClassName = hostapi::kScanServiceClassName;

class ScanhubSrv : public com::Object, public IBeforeScanHook {
 public:
  ScanhubSrv();
  ~ScanhubSrv() override;
  ScanhubSrv(const ScanhubSrv&) = delete;
  ScanhubSrv& operator=(const ScanhubSrv&) = delete;

  // Public state the scan control reads and sets.
  bool m_bDisKCScanUnFinished = false;  // option bdiskcscanunfinished
  bool bCheckCusBar = false;            // pair customer barcodes with product barcodes
  xml::DomDocument oDomCusBar;          // the held customer barcode (no row: none held)
  bool bCheckCusBarShow = false;        // the rule's first field has bCheck "1" (with a checkfield)
  int iTaskrow = 0;                     // 1-based task line the last scan reached, 0 none
  bool bTaskDetailShow = true;          // show the task and detail lists
  bool bmoreBarcode = false;            // several-barcodes mode
  bool bEndmoreBarcode = false;         // end of a several-barcodes sequence
  QString taskguid;                     // task line the last scan matched
  QString strTempName;                  // work table of the last batch scan
  bool bImportBatch = false;            // imported files go through the batch scan

  // Set-up. Reads the account's scan options (system KC) on cnn.
  void GetBarOptional(db::Connection& cnn);
  // Selects the rule of the voucher type from the rule text (sConFigXml) or,
  // when that is empty, from the file sConfigFile. False with the reason in
  // strMsg.
  bool InitConfigInfo(const QString& sVouchType, const QString& sConfigFile, QString& strMsg,
                      const QString& sConFigXml = QString());
  // The whole set-up: rule, options, quantity format, parser and three empty
  // lists. False with the reason in strMsg; the login and the connection
  // are kept whatever happens. oLogin receives what a named parser left in
  // it.
  bool Init(std::shared_ptr<hostapi::VelaLogin>& oLogin, db::Connection& cnn, IScanControl* oScanCtr,
            const QString& sVouchType, const QString& sConfigFile, QString& strMsg,
            const QString& sConFigXml = QString());
  bool isInitialised() const;

  // Task list.
  void Refresh();
  void GetTaskFromBody(const xml::DomDocument& oDomH, const xml::DomDocument& oDomB);
  xml::DomDocument GetTaskDom() const;
  xml::DomDocument GetDetailDom() const;
  xml::DomDocument GetErrDom() const;
  bool HaveUnScanTask() const;
  // Books a host change of a voucher line's quantity into the task line of
  // that taskguid; the result is always empty, a refusal is in sErr.
  QVariant ModifyQuantityFromST(const QString& csrcsubid, const QVariant& iquantity, QVariant& oldiquantity,
                                QString& sErr);

  // Scan details. The saves run on the connection given, inside the
  // caller's transaction; a failure throws (SaveScanDetail) or answers False
  // with the reason (DeleteScanDetail), and the caller rolls back.
  bool CanCheckTaskByBar(const QString& src);
  // One insert per detail row (keyval = sKeyVal unless empty) and the last
  // direction of each code's record. The codes are cleaned as a scan cleans
  // them (CleanScannedCode) before they are saved or looked up. Refused, and
  // nothing written: a code holding a control character; a line of a voucher
  // type that moves codes whose code has no record; a code whose record
  // already stands in the direction this voucher books it (another voucher
  // took it since it was scanned), when the account lets a code be scanned
  // once.
  bool SaveScanDetail(db::Connection& conn, QString& sErr, const QString& sKeyVal,
                      const xml::DomDocument* oDomDetail = nullptr);
  void DelScanDetail(const QString& sBarCode);
  // A key ending in "isred" names a red voucher (the letters dropped). A
  // code's last direction is undone only when this voucher's scan moved it
  // last; a code that a later voucher moved refuses the delete, naming it.
  bool DeleteScanDetail(db::Connection& conn, const QString& sKeyVal, QString& sErr);
  void DelScanDetailByResult(const xml::DomDocument& oDomR);
  // Takes a scanned code back before the voucher is saved: its detail rows
  // leave the detail list (a box code, or a code packed in a box: the box's
  // marker and every code packed in it), the task lines they were booked to give back their quantities, and
  // the code may be scanned again. oRemoved lists the rows taken out (a
  // list of the detail list's schema; each row with its quantity and
  // taskguid) for the host to take the quantities off its lines. False,
  // with the reason in sErr and nothing changed, for a code the detail list
  // does not hold.
  bool RemoveScannedCode(const QString& sBarCode, xml::DomDocument& oRemoved, QString& sErr);
  void AddErrDetailByBar(const xml::DomDocument* oBarDom, const QString& sErr);
  bool DeleleScanDetails(db::Connection& conn, const QString& sKeyVal, QString& sErr, QString& sVouchType);

  // Scans one code against the voucher (head, body): parses it, lets the
  // rule's hooks and the control's events veto or change it, refuses
  // repeats, books every row against the task list and a voucher line. The
  // bookings come back in oDomLine and oResultDom, the parsed rows in
  // oDomBarInfo. False with the reasons in sErrMsg; the task and detail lists
  // are then as before the call.
  bool BarScan(const QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, QString& sErrMsg,
               xml::DomDocument& oDomLine, xml::DomDocument& oResultDom, xml::DomDocument& oDomBarInfo,
               bool bSameSource = false);

  // A paused scan: the lists and the body copy as one document
  // (barscaninfo), and their restore from one (bHaveChanged: anything
  // replaced).
  xml::DomDocument GetHaltBarScanDom(bool bScanTaskState) const;
  void setHaltBarScanDom(const xml::DomDocument* oHaltDom, bool& bHaveChanged);

  // The batch scan: as BarScan for one code; with `importTable` (a table
  // named by NewImportTableName, holding the column sbarcode) the imported
  // codes, grouped by item, position, free items and lot. strTempName then
  // names the batch's work table, which the caller reads and drops; a batch
  // that does not go through drops it itself.
  bool BarScanBatch(const QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, QString& sErrMsg,
                    xml::DomDocument& oDomLine, xml::DomDocument& oResultDom, xml::DomDocument& oDomBarInfo,
                    bool bSameSource = false, const QString& importTable = QString());
  // A new name for a panel's import table, and whether a name is one.
  static QString NewImportTableName();
  static bool isImportTableName(const QString& name);

  // A copy of the voucher type's rule (scanrulers, a document of its own)
  // taken at the set-up; empty before. setEleConfig scans by a copy of
  // the rule given from then on.
  xml::DomDocument EleConfig() const;
  void setEleConfig(const xml::DomDocument& rule);

  // Stock direction of a voucher type: "入库", "出库" or empty.
  QString GetScanDirection(const QString& sVouchType) const;
  static QString GetScanDirectionOf(const QString& sVouchType, bool bRed);

  // Before-scan hook: the service may serve as its own rule's hook.
  bool BeforScan(QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, QString& sErrMsg,
                 xml::DomDocument& oDomLine, xml::DomDocument& oResultDom, bool& bSameSource,
                 db::Connection& o_CN) override;

  // The working state, and the steps a scan runs on each barcode row; its
  // own code (and the tests, through scanhub/scanhub_state.h) reach them.
  struct State;
  State& state();
  const State& state() const;

 private:
  bool scanCode(const QString& sBarCode, xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, QString& sErrMsg,
                xml::DomDocument& oDomLine, xml::DomDocument& oResultDom, xml::DomDocument& oDomBarInfo,
                bool bSameSource, bool batch, const QString& importTable);
  std::unique_ptr<State> d_;
};

}  // namespace scanhub
