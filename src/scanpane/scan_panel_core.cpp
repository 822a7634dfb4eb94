/*
 * Carries each scan between the scan service and the host's voucher form and turns the answer into
 * an outcome with a message and a sound. A typed code passes the host's OnBarInput and the
 * optional router before it reaches scanThrough; imported codes get there one by one or, by way of
 * a work table, as one batch. During a scan the service calls back through the Raise methods,
 * which pass the question on to the host. InitControl must succeed before anything is scanned, and
 * a several-barcodes sequence keeps its gathered documents from one scan to the next.
 */
#include "scanpane/scan_panel_core.h"

#include "scanhub/mod_pub.h"
#include "scanhub/scanhub_srv.h"

#include "common/module/account_options.h"
#include "common/module/messages.h"
#include "common/module/pass_over.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

namespace scanpane {

namespace {

// Imported codes go into the panel's import table this many at a time.
constexpr int kImportBatch = 100;

}  // namespace

ScanPanelCore::ScanPanelCore(hostapi::BarScanEvents& events) : events_(events) {}
ScanPanelCore::~ScanPanelCore() = default;

bool ScanPanelCore::InitControl(std::shared_ptr<hostapi::VelaLogin>& login, db::Connection& conn,
                                const QString& vouchType, const QString& ruleText, QString& strMsg) {
  // Stays false until the last step has succeeded, so that after a failed set-up the scan methods
  // refuse instead of using a half-prepared service.
  m_bInit = false;
  try {
    // A new service for every set-up: nothing of another voucher type's
    // rule, lists or options carries over.
    srvObject_ = com::createObject(QString::fromUtf16(scanhub::kServiceClassName));
    srv_ = std::dynamic_pointer_cast<scanhub::ScanhubSrv>(srvObject_);
    // Thrown only to reach the catch below, which turns it into strMsg like a fault from any other
    // step.
    if (!srv_) throw com::Error(QStringLiteral("The scan service is not available."), 13);
    conn_ = conn;
    login_ = login;
    if (!srv_->Init(login, conn, this, vouchType, QString(), strMsg, ruleText)) return false;
    sounds_.setUp();
    m_bInit = true;
    return true;
  } catch (const std::exception& error) {
    strMsg = QString::fromUtf8(error.what());
    return false;
  }
}

bool ScanPanelCore::InitConfigInfo(const QString& vouchType, const QString& ruleText, QString& strMsg) {
  if (!srv_ || !conn_) {
    strMsg = scanhub::UserTextKey(login_, "Wareside.Scanhub.NotInitialised");
    return false;
  }
  // Runs on the service already there and leaves m_bInit as it was, whichever way Init ends.
  return srv_->Init(login_, *conn_, this, vouchType, QString(), strMsg, ruleText);
}

ScanOutcome ScanPanelCore::scanInput(const QString& typed) {
  ScanOutcome outcome = answerInput(typed);
  // A refusal because the panel is not enabled or not set up is not quiet, so it sounds as an
  // error too.
  if (!outcome.quiet) sounds_.PlayWave(outcome.ok);
  return outcome;
}

ScanOutcome ScanPanelCore::answerInput(const QString& typed) {
  ScanOutcome outcome;
  if (!m_bEnableScan || !m_bInit) {
    outcome.message = scanhub::UserTextKey(login_, "Vela.ST.V870.00726");
    return outcome;
  }
  QString code = scanhub::CleanScannedCode(typed);
  code.remove(QStringLiteral("\r\n"));
  if (code.isEmpty()) {
    outcome.ok = true;
    outcome.quiet = true;
    return outcome;
  }
  bool bSuc = true;
  QString sErr;
  events_.OnBarInput(code, bSuc, sErr);
  // A refusal the host marks "express|" is silent.
  const bool express = sErr.startsWith(QLatin1String("express|"));
  // The mark is 8 characters long: "express|Wrong item" leaves the message "Wrong item". It is cut
  // off whether or not the host refused.
  if (express) sErr = sErr.mid(8);
  if (!bSuc) {
    outcome.quiet = express;
    outcome.message = sErr;
    return outcome;
  }
  if (router_) {
    // Asked only after the host accepted the code and before the service sees it; a routed outcome
    // is final, and its ok and quiet decide the sound.
    if (std::optional<ScanOutcome> routed = router_(code)) return *routed;
  }
  outcome.ok = ScanCode(code, sErr);
  if (!outcome.ok) outcome.message = sErr;
  return outcome;
}

bool ScanPanelCore::ScanCode(const QString& sBarCode, QString& sErr) {
  return scanThrough(sBarCode, sErr, false, QString());
}

// The one way into the service for single codes and batches. The host first supplies the voucher's
// documents and may refuse, then the service books, then the host hears the result and may still
// refuse it. A refusal in OnBeforScan ends the scan without an OnAfterScan.
bool ScanPanelCore::scanThrough(const QString& code, QString& sErr, bool batch, const QString& importTable) {
  if (!m_bInit) return false;
  xml::DomDocument oDomH, oDomB, oDomLine, oResultDom, oDomBarInfo;
  bool bSameSource = false;
  bool bSuc = true;
  events_.OnBeforScan(oDomH, oDomB, bSameSource, bSuc, sErr);
  if (!bSuc) return false;
  const bool ok =
      batch ? srv_->BarScanBatch(code, oDomH, oDomB, sErr, oDomLine, oResultDom, oDomBarInfo, bSameSource, importTable)
            : srv_->BarScan(code, oDomH, oDomB, sErr, oDomLine, oResultDom, oDomBarInfo, bSameSource);
  if (!ok) {
    events_.OnAfterScan(false, sErr, oDomLine, oResultDom);
    return false;
  }
  // Several codes make one scan: the host hears of it once, at the end.
  if (srv_->bmoreBarcode && !batch && !gather(code, oDomLine, oResultDom)) return true;
  // The host refuses by leaving text in sErr; the flag passed in cannot carry its answer back.
  events_.OnAfterScan(true, sErr, oDomLine, oResultDom);
  if (!sErr.isEmpty()) {
    // The host refused what was booked: the lists go back, the code is listed as refused.
    srv_->DelScanDetailByResult(oResultDom);
    srv_->AddErrDetailByBar(&oDomBarInfo, sErr);
    return false;
  }
  return true;
}

void ScanPanelCore::release() {
  srv_.reset();
  srvObject_.reset();
  conn_.reset();
  // A half-gathered sequence goes as well, so isGathering() is false afterwards.
  moreResult_.reset();
  moreLine_.reset();
}

QString ScanPanelCore::multiEndCode() const {
  if (!conn_) return {};
  QString code;
  // conn_ is const inside this const method; the copy gives the option read a connection that is
  // not.
  db::Connection conn = *conn_;
  modsvc::passOverOrShow(
      [&] { code = modsvc::accountOption(conn, QStringLiteral("KC"), QStringLiteral("mMoreBarcode")); },
      [this](const db::Error& fault) { showFault(fault); });
  return code;
}

void ScanPanelCore::showFault(const db::Error& fault) const {
  modsvc::showError(fault, scanhub::UserTextKey(login_, kFaultCaptionKey));
}

// The first code's documents are cloned as the base, and each later code is merged into their
// first row. Until the sequence ends this returns false, and scanThrough then reports success
// without telling the host. On completion the caller's two documents are replaced, so OnAfterScan
// and a possible undoing both work on the gathered ones.
bool ScanPanelCore::gather(const QString& code, xml::DomDocument& oDomLine, xml::DomDocument& oResultDom) {
  const QString endCode = multiEndCode();
  if (!endCode.isEmpty() && code == endCode) {
    // The end code closes the sequence with its own documents; what was
    // gathered is dropped.
    moreResult_.reset();
    moreLine_.reset();
    return true;
  }
  const QString rows = QStringLiteral("//z:row");
  // A base without rows has nothing to merge into, so the current code's result takes its place.
  if (!moreResult_ || moreResult_->selectSingleNode(rows).isNull()) {
    moreResult_ = oResultDom.cloneDocument();
  } else {
    xml::Node first = moreResult_->selectSingleNode(rows);
    for (const xml::Node& row : oResultDom.selectNodes(rows)) {
      const bool hasItem = !row.getAttribute("cinvcode").value_or(QString()).isEmpty();
      for (const xml::Attribute& a : row.attributes()) {
        // Empty values must not wipe out what an earlier code supplied.
        if (a.value.isEmpty()) continue;
        // A row without an item code keeps its barcode to itself, so the gathered row still shows
        // the earlier one.
        if (a.name == QLatin1String("barcode") && !hasItem) continue;
        // A quantity of "1" does not override: after a first row with 5, a later "1" leaves 5,
        // while a later "3" makes it 3.
        if (a.name == QLatin1String("iquantity") && a.value == QLatin1String("1")) continue;
        first.setAttribute(a.name, a.value);
      }
    }
  }
  if (!moreLine_ || moreLine_->selectSingleNode(rows).isNull()) {
    moreLine_ = oDomLine.cloneDocument();
  } else {
    xml::Node first = moreLine_->selectSingleNode(rows);
    for (const xml::Node& row : oDomLine.selectNodes(rows))
      for (const xml::Attribute& a : row.attributes())
        if (a.value.isEmpty()) first.setAttribute(a.name, QString());
  }
  // The service tells when the sequence is complete; until then the gathered documents stay here
  // for the next code.
  if (!srv_->bEndmoreBarcode) return false;
  oResultDom = *moreResult_;
  oDomLine = *moreLine_;
  moreResult_.reset();
  moreLine_.reset();
  return true;
}

// Rewrites the code in place with its cleaned form, also when it is then refused. The message
// shows the code through VisibleCodeText, since a control character would not be seen.
bool ScanPanelCore::admitImportedCode(QString& code, QString& sErr) const {
  code = scanhub::CleanScannedCode(code);
  if (scanhub::IsBarcodeText(code)) return true;
  sErr = scanhub::UserTextKey(login_, kControlCharacterKey).arg(scanhub::VisibleCodeText(code));
  return false;
}

bool ScanPanelCore::importCodes(const QStringList& importedCodes, QString& sErr, std::vector<ScanOutcome>* outcomes,
                                const BatchResultReader& batchResult) {
  if (!m_bInit) return false;
  // A file holding a code that cannot be a barcode is refused whole, before
  // any of its codes is scanned.
  QStringList codes;
  for (QString code : importedCodes) {
    if (!admitImportedCode(code, sErr)) return false;
    codes << code;
  }
  if (srv_->bImportBatch) return importBatch(codes, sErr, batchResult, false);
  {
    // One refused code does not stop the others: each is scanned, sErr keeps the first reason, and
    // the result is true only when all were taken.
    bool all = true;
    for (const QString& code : codes) {
      ScanOutcome outcome;
      outcome.ok = ScanCode(code, outcome.message);
      all = all && outcome.ok;
      if (!outcome.ok && sErr.isEmpty()) sErr = outcome.message;
      if (outcomes) outcomes->push_back(outcome);
    }
    return all;
  }
}

bool ScanPanelCore::importBatch(const QStringList& importedCodes, QString& sErr, const BatchResultReader& batchResult,
                                bool keepResult) {
  if (!m_bInit) return false;
  QStringList codes;
  // Checked here as well, since this method can be called without importCodes; no table exists yet
  // when a code is refused.
  for (QString code : importedCodes) {
    if (!admitImportedCode(code, sErr)) return false;
    codes << code;
  }
  // The panel's own import table, under a name made for this import.
  const QString table = scanhub::ScanhubSrv::NewImportTableName();
  bool ok = false;
  try {
    // The condition 1=2 matches no row, so this creates an empty table whose column has the type
    // of BarCode.
    conn_->Execute(QStringLiteral("select BarCode as sbarcode into ") + table +
                   QStringLiteral(" from Zr_BarCodeMain where 1=2"));
    // 250 codes go in as three texts of 100, 100 and 50 inserts, each code a bound value and never
    // part of the SQL text.
    for (int from = 0; from < codes.size(); from += kImportBatch) {
      QString text;
      db::BoundValues values;
      for (int i = from; i < std::min<int>(codes.size(), from + kImportBatch); ++i) {
        text += QStringLiteral("insert into ") + table + QStringLiteral(" (sbarcode) values (?);");
        values.push_back({QString(), codes[i]});
      }
      db::executeText(*conn_, text, values);
    }
    // The word "import" only fills the place of the code; the codes themselves are in the table
    // named last.
    ok = scanThrough(QStringLiteral("import"), sErr, true, table);
  } catch (const std::exception& error) {
    sErr = QString::fromUtf8(error.what());
    ok = false;
  }
  // What the batch took stands whatever its reader meets; the reader's
  // failure is told in sErr.
  if (ok && batchResult && !srv_->strTempName.isEmpty()) {
    // Must come before the drops below, as the reader needs the result table. ok is left alone
    // here.
    try {
      batchResult(*conn_, srv_->strTempName);
    } catch (const std::exception& error) {
      sErr = QString::fromUtf8(error.what());
    }
  }
  // Runs after a failed scan too, so the import table does not outlive the call. A kept result
  // table is passed as an empty name and skipped.
  for (const QString& drop : {table, keepResult ? QString() : srv_->strTempName}) {
    if (drop.isEmpty()) continue;
    try {
      // The object_id test makes the drop harmless when the table was never created.
      conn_->Execute(QStringLiteral("if object_id(N'%1') is not null drop table %1").arg(drop));
    } catch (const std::exception&) {
      // A work table left behind is the account's clean-up's; the import's outcome stands.
    }
  }
  // The name is cleared with its table; with keepResult it stays, as it is the caller's only way
  // to find the table.
  if (!keepResult) srv_->strTempName.clear();
  return ok;
}

QString ScanPanelCore::HaltScanXml(bool taskState) const {
  return srv_ ? srv_->GetHaltBarScanDom(taskState).xml() : QString();
}

bool ScanPanelCore::setHaltScanXml(const QString& text) {
  if (!srv_) return false;
  xml::DomDocument halt;
  if (!halt.loadXML(text)) return false;
  bool changed = false;
  srv_->setHaltBarScanDom(&halt, changed);
  // False covers three cases: no service, text that is not XML, and a paused scan the service
  // reports as changing nothing.
  return changed;
}

void ScanPanelCore::RaiseBeforEvent(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                                    QString& sErr) {
  events_.OnBeforScan(oDomH, oDomB, bSameSource, bSuc, sErr);
}

void ScanPanelCore::RaiseAfterParserEvent(QString& sBarCode, bool& bSuc, xml::DomDocument& oDomH,
                                          xml::DomDocument& oDomB, xml::DomDocument& oDomResult, QString& sErr,
                                          short& iBoxBarcode) {
  // Written before the host is called, so the host already sees the file's quantity. Only the
  // first row gets it; further rows keep what the parser gave them.
  if (!m_sImportQty.isEmpty()) {
    xml::Node first = oDomResult.selectSingleNode(QStringLiteral("//z:row"));
    if (!first.isNull()) first.setAttribute(QStringLiteral("iquantity"), m_sImportQty);
  }
  events_.OnAfterParserBar(sBarCode, bSuc, oDomH, oDomB, oDomResult, sErr, iBoxBarcode);
}

void ScanPanelCore::RaiseAfterParserBoxBar(xml::DomDocument& oDomH, xml::DomDocument& oDomB) {
  events_.OnAfterParserBoxBar(oDomH, oDomB);
}

void ScanPanelCore::RaiseNewEvent(xml::DomDocument oNewRecInfoDom, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                                  bool& bSuc, QString& sErr) {
  events_.OnAddLineScan(oNewRecInfoDom, oDomH, oDomB, bSuc, sErr);
}

}  // namespace scanpane
