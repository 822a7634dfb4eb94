#pragma once
// The scan service's working state and the steps a scan runs on each parsed
// barcode row. Private to Scanhub and its tests: the scan control reaches
// the service only through scanhub_srv.h.

#include "scanhub/scanhub_srv.h"

#include "platform/db/connection.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace scanhub {

// A barcode record's quantity that an accepted scan leaves it (a scan that
// took part of a code's quantity): written when the scan is accepted, never
// before, and forgotten when it is not.
struct PendingUnpacking {
  QString barcode;
  double rest = 0.0;
};
// A record's quantities before an accepted scan took part of them, kept
// until the next scan so that the host's refusal of the scan can put them back.
struct SettledUnpacking {
  QString barcode;
  QVariant qty;
  QVariant num;
};

// One imported code behind a batch's group row, with the part of its
// quantity that no booked row has taken yet.
struct BatchMember {
  QString code;
  double qty = 0.0;  // its record's
  double rest = 0.0;
};

struct ScanhubSrv::State {
  std::shared_ptr<hostapi::VelaLogin> m_oLogin;
  std::optional<db::Connection> m_cnn;
  IScanControl* m_oScanCtr = nullptr;
  QString m_sVouchType;
  xml::DomDocument m_domConfig;
  // A copy of the voucher type's scanrulers element, as the only element of
  // a document of its own: "//name" finds elements anywhere inside it.
  std::optional<xml::DomDocument> m_ruleDoc;
  xml::Node m_eleRule;
  std::shared_ptr<com::Object> m_parserObject;
  IBarParser* m_oParser = nullptr;
  QString m_sQtyFormat = QStringLiteral("#,##0");
  QString m_sComputerName;
  QString m_sIP;
  bool m_bInit = false;
  std::optional<QSet<QString>> m_dicScanned;  // codes scanned since the lists were emptied, by values::accountTextKey

  // Options (system KC).
  bool m_bKCScanOnces = false;
  bool m_bKCScanBoxOnces = false;
  bool m_bRecordBCDetails = false;
  bool m_bSmAddLine = false;
  bool m_bScanSort = false;
  bool m_bAllowExcessScan = false;

  std::optional<xml::DomDocument> m_domTask;
  std::optional<xml::DomDocument> m_domDetail;
  std::optional<xml::DomDocument> m_domErr;
  std::optional<xml::DomDocument> m_domOldBody;
  xml::Node m_eleSrcSubIdField;

  QString m_sVouchSource;
  QString m_sBarSource;
  QString m_sVouchDefault;
  bool m_bAdapterMatch = false;
  bool m_bIsRed = false;
  bool m_bCheckVen = false;
  bool m_bBoxScan = false;
  bool m_bBoxSummary = false;
  QString m_sCusBarcode;
  xml::Node MatchTask;  // task line the last barcode row took
  std::vector<PendingUnpacking> pendingUnpacking;
  std::vector<SettledUnpacking> settledUnpacking;

  // Rule lookups. Values are compared in code, never pasted into XPath, so
  // that a quote in a voucher type, source or code changes no selection.
  xml::Node ruleElement(const QString& path) const;  // first element on a plain path ("//sourcecheck")
  std::vector<xml::Node> ruleElements(const QString& path) const;

  // The source check of one parsed barcode row (changed in place).
  bool CheckBarSource(const xml::DomDocument& oDomHead, xml::Node eleBar, QString& sErr, bool bSameSource);
  QString GetVouchSourceForCheck() const;
  bool IsAdaptedBarSource() const;

  // Checks before booking.
  bool CheckManualBodyLines(const xml::DomDocument& oDomBody, QString& sErr) const;
  bool HasTaskRows(const xml::DomDocument* oDom) const;
  bool CheckBarAgainstHead(const xml::DomDocument& oBarDom, const xml::DomDocument& oDomHead, bool& bCusBar) const;
  bool CheckCusBar(ScanhubSrv& srv, const xml::DomDocument& oBarDom, const QString& sBarCode, QString& sErr);

  // Finds and books the task line of one barcode row (see scanhub_rows.cpp).
  bool FindTaskForBar(ScanhubSrv& srv, xml::Node& oBarRow, QString& sErr, QString& sSrcSubId, short iBoxBarcode,
                      xml::DomDocument& oBarDom, bool& bSplit);
  // Writes the quantities accepted scans took from barcode records; forgets
  // them when `accepted` is false.
  void settleUnpacking(bool accepted);
  // Puts back the quantities the last accepted scan took from records.
  void undoUnpacking();
  // Whether the record may give the part `rest` of its quantity to this
  // scan (its rule allows unpacking, it has a quantity, the clerk says yes);
  // on yes the part is kept pending.
  bool unpackingAllowed(const QString& code, double rest);

  // Task matching: books one barcode row into its voucher line (or asks
  // the host for one); see scanhub_matching.cpp.
  bool MatchLineByBar(ScanhubSrv& srv, xml::Node& oBarRow, const xml::DomDocument& oDomHead,
                      const xml::DomDocument& oDomBody, xml::DomDocument& oDomLine, xml::DomDocument& oResultDom,
                      bool bOldBody, QString& sErr, bool bSameSource, const QString& sSrcSubId);
  bool LineMatchesBar(ScanhubSrv& srv, const std::vector<xml::Node>& fields, const xml::Node& head, xml::Node line,
                      const xml::Node& bar, QString& sErr, bool writeGuid);
  void AddMatchedLine(const ScanhubSrv& srv, const xml::Node& line, const QString& guid,
                      xml::DomDocument& oDomLine) const;
  void AddResultRow(const xml::Node& bar, const QString& guid, const QString& state, xml::DomDocument& oResultDom,
                    bool overwrite) const;
  xml::DomDocument GetNewRecInfoDom(const xml::Node& bar) const;
  QString GetHeadVouchSource(const xml::DomDocument& head) const;
  void GetNoTaskMessage(QString& sErr, const xml::Node& bar) const;
  bool hasTaskRow() const;
  QString m_sPosCode;                            // storage position of a position code, for later scans
  std::optional<xml::DomDocument> m_domMoreBar;  // the merged rows of a several-codes sequence
  std::optional<QSet<QString>> m_dicMoreBar;     // codes merged into the sequence, by values::accountTextKey
  // The scan of one code (scanhub_scan.cpp) and its row loop.
  bool scanRows(ScanhubSrv& srv, const QString& sBarCode, xml::DomDocument& barDoc, short iBoxBarcode,
                xml::DomDocument& oDomHead, xml::DomDocument& oDomBody, xml::DomDocument& oDomLine,
                xml::DomDocument& oResultDom, bool& bSameSource, QString& sErrMsg, bool boxExempt, bool batch);
  // The grouped rows of a batch's work table: one per item, position, free
  // items and lot, its barcode "largest---smallest", its quantities summed.
  QString groupQuery(const QString& workTable) const;
  // The imported codes behind each group row of the running batch, by the
  // row's guid (its parts after a split keep it), in code order.
  std::map<QString, std::deque<BatchMember>> batchMembers;
  // The running batch's codes that the code register says were last scanned
  // in some direction (code, by values::accountTextKey -> that direction),
  // read once for the batch so that testing its codes costs no statement each.
  QHash<QString, QString> batchLastScans;
  void readBatchMembers(const QString& workTable, const xml::DomDocument& groups);
  // The codes of the scan detail list, by values::accountTextKey.
  QSet<QString> listedCodes() const;
  // Whether an imported group holds a code scanned before: one the file
  // names twice, one in `listed` (the list and the groups tested before it),
  // or one last scanned in `direction`; the first such code, or empty. A
  // group that passes adds its codes to `listed`.
  QString repeatedBatchCode(const std::deque<BatchMember>& members, const QString& direction,
                            QSet<QString>& listed) const;
  // A code of the scan that this voucher or an earlier one already booked in
  // the voucher type's direction.
  bool scannedBefore(const QString& code, const QString& direction, bool batch);
  QSet<QString> dicAddedSrcSubId;
  QSet<QString> dicBookedKey;
  bool bLastLineMatch = false;

  QString GetAccOption(const QString& sSysId, const QString& sName) const;
  void StampBarRows(const ScanhubSrv& srv, const xml::DomDocument& oSrcDom, xml::DomDocument& oDom);
  void AddBoxBarRow(const QString& sBarCode, xml::DomDocument& oDom) const;

  // The detail and error lists' rows.
  void AddDetailByRow(const ScanhubSrv& srv, const xml::Node& oBarRow, xml::DomDocument& oDom);
  void AddErrDetailByRow(const xml::Node& oBarRow, const QString& sErr, xml::DomDocument& oDom) const;
  void AddErrDetailByCode(const QString& sBarCode, const QString& sErr, xml::DomDocument& oDom) const;
  // Puts back the lists the last scan copied before it changed them.
  void RestoreScanLists();
  std::optional<xml::DomDocument> m_domDetailBak;
  std::optional<xml::DomDocument> m_domTaskBak;

  QString userText(const char* key) const;
  double quantity(const QVariant& value) const;  // RoundByFormat with the quantity format
  void requireLists() const;                     // throws before Init
};

// Message keys of the service's texts.
inline constexpr char kRuleNotLoadedKey[] = "Vela.CW.CM.KoContract.frmExplorer.229";
inline constexpr char kNoRuleKey[] = "Vela.CW.CM.KoContract.frmExplorer.230";
inline constexpr char kSourceBeforeKey[] = "Vela.CW.CM.KoContract.frmExplorer.231";
inline constexpr char kSourceAfterKey[] = "Vela.CW.CM.KoContract.frmExplorer.232";
inline constexpr char kUnpackQuestionKey[] = "Vela.CW.CM.KoContract.frmExplorer.242";
inline constexpr char kUnpackRefusedKey[] = "Vela.CW.CM.KoContract.frmExplorer.243";
inline constexpr char kManualLinesKey[] = "Vela.CW.CM.KoContract.frmExplorer.247";
inline constexpr char kProductFirstKey[] = "Vela.CW.CM.KoContract.frmExplorer.248";
inline constexpr char kTwoCustomerCodesKey[] = "Vela.CW.CM.KoContract.frmExplorer.249";
inline constexpr char kOverTaskKey[] = "Vela.CW.CM.KoContract.frmExplorer.250";
inline constexpr char kOtherCustomerKey[] = "Vela.CW.CM.KoContract.frmExplorer.251";
inline constexpr char kNoLineKey[] = "Vela.CW.CM.KoContract.frmExplorer.263";
inline constexpr char kItemLabelKey[] = "Vela.CW.CM.KoContract.frmExplorer.152";
inline constexpr char kOtherCustomerLineKey[] = "Vela.CW.CM.KoContract.frmExplorer.237";
inline constexpr char kOtherDemandKey[] = "Vela.CW.CM.KoContract.frmExplorer.244";
inline constexpr char kNoTaskKey[] = "Vela.CW.CM.KoContract.frmExplorer.234";
inline constexpr char kRepeatInSequenceBeforeKey[] = "Vela.CW.CM.KoContract.frmExplorer.235";
inline constexpr char kRepeatInSequenceAfterKey[] = "Vela.CW.CM.KoContract.frmExplorer.236";
inline constexpr char kCustomerCheckKey[] = "Vela.CW.CM.KoContract.frmExplorer.238";
inline constexpr char kBoxScannedKey[] = "Vela.CW.CM.KoContract.frmExplorer.239";
inline constexpr char kOtherOccasionKey[] = "Vela.CW.CM.KoContract.frmExplorer.240";
inline constexpr char kCodeScannedKey[] = "Vela.CW.CM.KoContract.frmExplorer.241";
inline constexpr char kDetailsExistKey[] = "Vela.CW.CM.KoContract.frmExplorer.245";
inline constexpr char kTasksExistKey[] = "Vela.CW.CM.KoContract.frmExplorer.246";
inline constexpr char kAlreadyBookedKey[] = "Wareside.Scanhub.AlreadyBooked";
inline constexpr char kMovedLaterKey[] = "Wareside.Scanhub.MovedLater";
inline constexpr char kNotInitialisedKey[] = "Wareside.Scanhub.NotInitialised";
inline constexpr char kBoxMarkerKey[] = "Wareside.Scanhub.BoxMarker";
inline constexpr char kNoHookKey[] = "Wareside.Scanhub.NoHook";
inline constexpr char kCodesUnreadableKey[] = "Wareside.Scanhub.CodesUnreadable";
inline constexpr char kNoPositionKey[] = "Wareside.Scanhub.NoPosition";
inline constexpr char kEmptySequenceKey[] = "Wareside.Scanhub.EmptySequence";
inline constexpr char kDetailNotACodeKey[] = "Wareside.Scanhub.DetailNotACode";
inline constexpr char kDetailWithoutRecordKey[] = "Wareside.Scanhub.DetailWithoutRecord";
inline constexpr char kNotScannedKey[] = "Wareside.Scanhub.NotScanned";

}  // namespace scanhub
