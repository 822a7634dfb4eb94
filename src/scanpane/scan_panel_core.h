#pragma once
// The scan panel without its window: it owns the panel's scan service
// (created by class name, anew at every set-up), raises the panel's events
// to the host voucher form, runs the scan of a typed or scanned code, takes
// the codes of an imported file through the batch scan, and hands the
// paused scan over. The window (grids, labels, the scanner input) only shows
// what this core says.

#include "scanhub/scan_contracts.h"
#include "scanpane/panel_sounds.h"

#include "hostapi/bar_scan_panel.h"

#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/dbcore/types.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scanhub {
class ScanhubSrv;
}

namespace scanpane {

// The clerk's message for an imported code holding a control character.
inline constexpr char kControlCharacterKey[] = "Wareside.Scanpane.ControlCharacterInCode";
// The caption of the panel's error boxes.
inline constexpr char kFaultCaptionKey[] = "Vela.CW.CM.KoContract.frmExplorer.166";

// What a code's scan said to the clerk, and the sound it plays.
struct ScanOutcome {
  bool ok = false;
  QString message;  // the refusal's reason, or empty
  bool quiet = false;
};

class ScanPanelCore : public scanhub::IScanControl {
 public:
  // The core raises the panel's events to the voucher form through `events`.
  explicit ScanPanelCore(hostapi::BarScanEvents& events);
  ~ScanPanelCore() override;

  // Sets the panel up for a voucher type with its rule text: a new scan
  // service, the rule, the options. False with the reason in strMsg.
  bool InitControl(std::shared_ptr<hostapi::VelaLogin>& login, db::Connection& conn, const QString& vouchType,
                   const QString& ruleText, QString& strMsg);
  // Sets the panel's scan service up again for a voucher type and rule
  // text, keeping its lists as they are; false with the reason in strMsg
  // (also when the panel has no service yet).
  bool InitConfigInfo(const QString& vouchType, const QString& ruleText, QString& strMsg);
  void EnableScan(bool enable) { m_bEnableScan = enable; }
  bool isScanEnabled() const { return m_bEnableScan; }
  scanhub::ScanhubSrv* GetBarScanSrv() const { return srv_.get(); }
  // The service as the class registry made it.
  std::shared_ptr<com::Object> serviceObject() const { return srvObject_; }
  // Lets go of the service and the connection.
  void release();

  // The bar box: a code typed or scanned (line breaks dropped), answered
  // with the sound of its outcome (none for an empty code or a quiet
  // refusal).
  ScanOutcome scanInput(const QString& typed);
  const PanelSounds& sounds() const { return sounds_; }
  // Codes the panel answers itself once the host took them (system
  // barcodes, or every code while the account's stock period is not set):
  // the router's outcome, or none to scan the code.
  using CodeRouter = std::function<std::optional<ScanOutcome>(const QString& code)>;
  void setCodeRouter(CodeRouter router) { router_ = std::move(router); }
  // The scan of one code through the service and the host's events.
  bool ScanCode(const QString& sBarCode, QString& sErr);
  // The codes of an imported file: through the batch scan when the rule
  // says so, else one by one. The outcome of each code in `outcomes`.
  // `batchResult`, when given, reads the batch's work table (its name) on
  // the panel's connection before the table goes; a failure of it leaves
  // the import taken, its reason in sErr.
  using BatchResultReader = std::function<void(db::Connection& conn, const QString& table)>;
  // An imported code as it is scanned (scanhub::CleanScannedCode); false
  // with the clerk's message for a code holding a control character.
  bool admitImportedCode(QString& code, QString& sErr) const;
  bool importCodes(const QStringList& codes, QString& sErr, std::vector<ScanOutcome>* outcomes = nullptr,
                   const BatchResultReader& batchResult = {});
  // The codes through the batch scan, whatever the rule says. The batch's
  // result table is dropped after `batchResult` read it, unless
  // `keepResult`: then it stays, named by the service's strTempName.
  bool importBatch(const QStringList& codes, QString& sErr, const BatchResultReader& batchResult, bool keepResult);

  // The account's end code of a several-barcodes sequence (option
  // mMoreBarcode of system KC); empty when none is set or the read is
  // refused. A database fault on the read is shown (showFault) and reads as
  // none.
  QString multiEndCode() const;
  // A database fault a step of the panel passes over, in a box.
  void showFault(const db::Error& fault) const;
  // Whether a several-barcodes sequence is being gathered.
  bool isGathering() const { return moreResult_.has_value(); }

  // The quantity of the imported line being scanned ("" when the line has
  // none): it replaces the parsed quantity of the code's first row.
  void setImportQuantity(const QString& quantity) { m_sImportQty = quantity; }

  // The paused scan, as the service writes and reads it.
  QString HaltScanXml(bool taskState) const;
  bool setHaltScanXml(const QString& text);

  // The service's call-backs, raised to the host.
  void RaiseBeforEvent(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                       QString& sErr) override;
  void RaiseAfterParserEvent(QString& sBarCode, bool& bSuc, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                             xml::DomDocument& oDomResult, QString& sErr, short& iBoxBarcode) override;
  void RaiseAfterParserBoxBar(xml::DomDocument& oDomH, xml::DomDocument& oDomB) override;
  void RaiseNewEvent(xml::DomDocument oNewRecInfoDom, xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSuc,
                     QString& sErr) override;

 private:
  ScanOutcome answerInput(const QString& typed);
  // Adds a code's result and line to the sequence; true when the sequence
  // is complete (the gathered documents then replace the code's own).
  bool gather(const QString& code, xml::DomDocument& oDomLine, xml::DomDocument& oResultDom);
  bool scanThrough(const QString& code, QString& sErr, bool batch, const QString& importTable);

  hostapi::BarScanEvents& events_;
  std::shared_ptr<com::Object> srvObject_;
  std::shared_ptr<scanhub::ScanhubSrv> srv_;
  std::optional<db::Connection> conn_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  bool m_bInit = false;
  bool m_bEnableScan = false;
  QString m_sImportQty;
  PanelSounds sounds_;
  CodeRouter router_;
  // What a several-barcodes sequence gathered so far: the first code's
  // result and line with the later codes' values written over them.
  std::optional<xml::DomDocument> moreResult_;
  std::optional<xml::DomDocument> moreLine_;
};

}  // namespace scanpane
