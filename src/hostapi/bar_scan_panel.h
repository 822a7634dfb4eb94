#pragma once
// The scan panel a stock voucher form carries ("Scanpane.ctlBarScan"): the
// host creates it by class name, places its widget on the form and answers
// its events. Codes typed, scanned or imported are checked and booked by the
// panel's scan service against the voucher's task lines; the form hands its
// head and body in the events and applies what the scans booked.

#include "platform/com/object.h"
#include "platform/db/fwd.h"
#include "platform/xml/dom.h"

#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

namespace hostapi {

class VelaLogin;

// The panel's events. Arguments by reference carry the form's answer:
// bSuc (bResult) false refuses, sErr (sErrStr) carries the message.
class BarScanEvents {
 public:
  virtual ~BarScanEvents() = default;
  // Every code before anything else; "express|" in front of a refusal's
  // text makes the refusal silent.
  virtual void OnBarInput(const QString& code, bool& bSuc, QString& sErr) { (void)code, (void)bSuc, (void)sErr; }
  // The form hands its voucher's head and body for the scan.
  virtual void OnBeforScan(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                           QString& sErr) {
    (void)oDomH, (void)oDomB, (void)bSameSource, (void)bSuc, (void)sErr;
  }
  // After a scan: the form applies the result rows; a text it leaves turns
  // a booked scan into a refusal.
  virtual void OnAfterScan(bool bSuc, QString& sErr, const xml::DomDocument& oDomLine,
                           const xml::DomDocument& oResultDom) {
    (void)bSuc, (void)sErr, (void)oDomLine, (void)oResultDom;
  }
  // A code needs a voucher line the task list lacks: true to add it.
  virtual void OnAddLineScan(const xml::DomDocument& request, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                             bool& bSuc, QString& sErr) {
    (void)request, (void)oDomH, (void)oDomB, (void)bSuc, (void)sErr;
  }
  virtual void OnShowDetail(bool shown) { (void)shown; }
  // A system barcode ("||..."), read by the voucher component.
  virtual void OnVouchBarScan(const QString& code, const QString& barType, QString& cardNumber, QString& vouchType,
                              QString& vouchKind, QString& preCode, bool& bResult, QString& sErrStr) {
    (void)code, (void)barType, (void)cardNumber, (void)vouchType, (void)vouchKind, (void)preCode, (void)bResult,
        (void)sErrStr;
  }
  // The file import asks the form to save one voucher per section, and to
  // check its items after a system barcode.
  virtual void OnSaveVoucher(bool& bSuc, QString& sErr) { (void)bSuc, (void)sErr; }
  virtual void OnCheckInvByBar(bool& bSuc, QString& sErr) { (void)bSuc, (void)sErr; }
  virtual void OnAfterParserBar(const QString& code, bool& bSuc, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                                xml::DomDocument& oDomResult, QString& sErr, short& iBoxBarcode) {
    (void)code, (void)bSuc, (void)oDomH, (void)oDomB, (void)oDomResult, (void)sErr, (void)iBoxBarcode;
  }
  virtual void OnAfterParserBoxBar(xml::DomDocument& oDomH, xml::DomDocument& oDomB) { (void)oDomH, (void)oDomB; }
  // A scanned code was taken back before the save: `removed` lists its
  // detail rows (barcode, iquantity, taskguid and the code's item columns)
  // for the form to take their quantities off its lines.
  virtual void OnScanRemoved(const xml::DomDocument& removed) { (void)removed; }
};

class BarScanPanel : public com::Object {
 public:
  // The panel's widget, made on the first call as a child of `parent` (later
  // calls hand the same widget). It goes with the panel object.
  virtual QWidget* widget(QWidget* parent) = 0;
  virtual void setEvents(BarScanEvents* events) = 0;  // not owned

  // Sets the panel up for a voucher type with its scan rule (the rule text;
  // the file name is kept for the form). False with the reason in strMsg.
  virtual bool InitControl(std::shared_ptr<VelaLogin> login, const QString& vouchType, const QString& configFile,
                           QString& strMsg, const QString& configXml) = 0;
  // Sets the panel's scan service up again for a voucher type with its rule
  // (the rule text, else the rule file's), as InitControl does, but leaves
  // the lists, their captions and the panel's set-up as they are. False with
  // the reason in strMsg, also before InitControl.
  virtual bool InitConfigInfo(const QString& vouchType, const QString& configFile, QString& strMsg,
                              const QString& configXml = QString()) = 0;
  // Codes are refused until the form switches scanning on.
  virtual void EnableScan(bool enable) = 0;
  // Greys the bar box only.
  virtual void SetEnable(bool enable) = 0;
  // Builds the task list from the voucher's head and body.
  virtual void BeginScanAndCheckTask(const xml::DomDocument& head, const xml::DomDocument& body) = 0;
  // Empties the lists.
  virtual void Refresh() = 0;
  virtual int GetDefaultHeight() const = 0;
  virtual void SetBarEditFocus() = 0;
  virtual void ShowBarScanList(bool show) = 0;
  virtual bool ShowDetail() const = 0;
  virtual void setShowDetail(bool show) = 0;
  // Whether the clerk may show and hide the lists (true when made). Taking
  // it away while the lists show hides them, as the clerk's switch would.
  virtual bool CanChangeDetail() const = 0;
  virtual void setCanChangeDetail(bool can) = 0;

  // A code as if scanned; the scan has ended when it returns.
  virtual void ImportScanBar(const QString& code) = 0;
  // The codes of a barcode file, section by section or as one batch as the
  // rule says; the file is written back with its saved sections marked.
  virtual void ImportScanBarWithFile(const QString& code, QString& fileName, QString& vouchType) = 0;
  // The codes of a barcode file as one batch, whatever the rule says (the
  // code and the voucher type are not used). The batch's serials are listed
  // beside the file (the file's name with "SN.xml"); its result table stays,
  // named by the service's strTempName, for the form to read.
  virtual void ImportScanBarWithFileBatch(const QString& code, QString& fileName, QString& vouchType) = 0;

  // The events the scan raises, raised by the form or the service through
  // the panel: after a scan (the form's text does not reach the caller), and
  // before one (the form's answers do).
  virtual void RaiseAfterEvent(bool bSuc, const QString& sErr, xml::DomDocument& oDomLine,
                               xml::DomDocument& oDomResult) = 0;
  virtual void RaiseBeforScanEvent(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                                   QString& sErr) = 0;
  // A value as text: empty for a null or a value that has no text.
  virtual QString ToString(const QVariant& value) const = 0;
  // An account option (accinformation) of a system by name: its text, empty
  // when the account has none or before the set-up. Errors reach the caller.
  virtual QString getAccinformation(const QString& sysId, const QString& name) const = 0;

  // The scan details with the voucher, on the form's connection inside its
  // transaction (true and nothing done while scanning is off).
  virtual bool SaveScanDetail(db::Connection& conn, QString& sErr, const QString& keyVal) = 0;
  virtual bool DeleteScanDetail(db::Connection& conn, QString& sErr, const QString& keyVal) = 0;
  virtual bool HaveUnScanTask() = 0;
  // Whether the task list may be built again from the voucher now (false,
  // after a box, when codes were scanned already; the clerk is asked when
  // codes were refused). True before the set-up.
  virtual bool CanCheckTaskByBar(const QString& source) = 0;
  virtual bool IsDomNull() = 0;
  virtual void RefreshScanList() = 0;
  // A quantity the clerk typed on a voucher line that a task line serves.
  virtual void ModifyQuantityFromST(const QString& taskGuid, const QString& quantity, const QString& oldQuantity,
                                    QString& sErr) = 0;
  // A copy of the task list (rows //rs:data/z:row with taskguid, the task
  // quantity iquantity and the scanned fscanqty); empty before the set-up.
  virtual xml::DomDocument GetTaskDom() const { return xml::DomDocument(); }
  // A copy of the detail list (a row per code booked, with barcode,
  // iquantity and the taskguid it was booked to); empty before the set-up.
  virtual xml::DomDocument GetDetailDom() const { return xml::DomDocument(); }
  // Takes a scanned code back before the save (the form then hears
  // OnScanRemoved); false with the reason in sErr, and nothing changed, for
  // a code not scanned into the voucher or while scanning is closed.
  virtual bool RemoveScannedCode(const QString& code, QString& sErr) {
    (void)code, (void)sErr;
    return false;
  }
  // Saving refused codes is not offered: false, with the reason in sErr,
  // and nothing is saved.
  virtual bool SaveScanErrDetail(db::Connection& conn, QString& sErr) = 0;
  // The scan service's copy of the voucher type's rule (scanrulers as a
  // document of its own); empty before the set-up. Setting it makes the
  // service scan by a copy of the rule given.
  virtual xml::DomDocument EleConfig() const = 0;
  virtual void setEleConfig(const xml::DomDocument& rule) = 0;
  // For the form's unload: the panel lets go of its scan service,
  // connection, login, column sets and lists; errors are passed over. After
  // it the panel answers as one never set up.
  virtual void ReleaseObjects() = 0;
  // The scan service (kScanServiceClassName); a panel not yet set up sets
  // its lists up first, and answers null (after telling the clerk why) when
  // it still is not.
  virtual std::shared_ptr<com::Object> GetBarScanSrv() = 0;
  // The paused scan as a text, and taken back.
  virtual QString HaltScanXml(bool taskState) = 0;
  virtual bool setHaltScanXml(const QString& text) = 0;
};

inline constexpr char16_t kBarScanPanelClassName[] = u"Scanpane.ctlBarScan";
// The scan service the panel scans through; a scan rule names it as the hook
// that checks a code against the dispatch note before it is taken.
inline constexpr char16_t kScanServiceClassName[] = u"Scanhub.ScanhubSrv";

}  // namespace hostapi
