#pragma once
// The scan panel on a host voucher form: the host's scanner input, the
// task, detail and error lists on three pages with the two mode boxes, and a
// small toolbar (print, preview, export, column layout). Everything that
// checks and books a code is the core's (scan_panel_core.h); the panel
// shows what it says, answers with a message and a sound, and keeps the
// lists in step with the scan service's.

#include "scanpane/panel_rules.h"
#include "scanpane/scan_panel_core.h"

#include "hostapi/bar_scan_panel.h"
#include "hostapi/scan_control.h"
#include "platform/db/connection.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QToolButton;
class QWidget;

namespace hostapi {
class ColumnSetService;
class VouchList;
}  // namespace hostapi

namespace scanpane {

// The pages of the lists.
enum ListPage : int { kTaskPage = 1, kDetailPage = 2, kErrorPage = 3 };

// Where the panel keeps the clerk's choice to show its lists (per machine).
inline constexpr char kPanelSettingKey[] = "SOFTWARE\\KoSoft\\Lq\\V8.700\\KCGL";
inline constexpr char kPanelSettingName[] = "showtaskanddetail";

// The task list's sums over its lines: scanned and to scan.
struct TaskSums {
  double scanned = 0;
  double total = 0;
};
TaskSums taskSums(const xml::DomDocument& tasks);
// The task line of a taskguid (compared as text, never put into a path).
xml::Node taskLineOf(const xml::DomDocument& tasks, const QString& taskGuid);

class CtlBarScan final : public hostapi::BarScanPanel,
                         private hostapi::BarScanEvents,
                         private hostapi::ScanControlEvents {
 public:
  CtlBarScan();
  ~CtlBarScan() override;

  QWidget* widget(QWidget* parent) override;
  void setEvents(hostapi::BarScanEvents* events) override { host_ = events; }
  bool InitControl(std::shared_ptr<hostapi::VelaLogin> login, const QString& vouchType, const QString& configFile,
                   QString& strMsg, const QString& configXml) override;
  bool InitConfigInfo(const QString& vouchType, const QString& configFile, QString& strMsg,
                      const QString& configXml) override;
  void EnableScan(bool enable) override { core_.EnableScan(enable); }
  void SetEnable(bool enable) override;
  void BeginScanAndCheckTask(const xml::DomDocument& head, const xml::DomDocument& body) override;
  void Refresh() override;
  int GetDefaultHeight() const override;
  void SetBarEditFocus() override;
  void ShowBarScanList(bool show) override;
  bool ShowDetail() const override { return showList_; }
  void setShowDetail(bool show) override;
  bool CanChangeDetail() const override { return canChangeDetail_; }
  void setCanChangeDetail(bool can) override;
  void ImportScanBar(const QString& code) override;
  void ImportScanBarWithFile(const QString& code, QString& fileName, QString& vouchType) override;
  void ImportScanBarWithFileBatch(const QString& code, QString& fileName, QString& vouchType) override;
  void RaiseAfterEvent(bool bSuc, const QString& sErr, xml::DomDocument& oDomLine,
                       xml::DomDocument& oDomResult) override;
  void RaiseBeforScanEvent(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                           QString& sErr) override;
  QString ToString(const QVariant& value) const override;
  QString getAccinformation(const QString& sysId, const QString& name) const override;
  bool SaveScanDetail(db::Connection& conn, QString& sErr, const QString& keyVal) override;
  bool DeleteScanDetail(db::Connection& conn, QString& sErr, const QString& keyVal) override;
  bool HaveUnScanTask() override;
  bool CanCheckTaskByBar(const QString& source) override;
  bool IsDomNull() override;
  void RefreshScanList() override;
  void ModifyQuantityFromST(const QString& taskGuid, const QString& quantity, const QString& oldQuantity,
                            QString& sErr) override;
  xml::DomDocument GetTaskDom() const override;
  xml::DomDocument GetDetailDom() const override;
  bool RemoveScannedCode(const QString& code, QString& sErr) override;
  bool SaveScanErrDetail(db::Connection& conn, QString& sErr) override;
  xml::DomDocument EleConfig() const override;
  void setEleConfig(const xml::DomDocument& rule) override;
  void ReleaseObjects() override;
  std::shared_ptr<com::Object> GetBarScanSrv() override;
  QString HaltScanXml(bool taskState) override { return core_.HaltScanXml(taskState); }
  bool setHaltScanXml(const QString& text) override;

  // What the panel shows, for the form's checks and the tests.
  ScanPanelCore& core() { return core_; }
  bool isSetUp() const { return setUp_; }
  int currentPage() const { return page_; }
  QString message() const { return message_; }
  hostapi::ScanControl* scanControl() const { return scanControl_; }
  hostapi::VouchList* list(int page) const;
  // The clerk's clicks: a page label, the list switch, a mode box, a
  // toolbar command ("tlbprint", "tlbpre", "tlbexport", "tlblm", and
  // "tlbremove": the code of the scanned list's current row taken back).
  void showPage(int page);
  void toggleLists();
  void setCustomerMode(bool on);
  void setMultiMode(bool on);
  void command(const QString& buttonId);

  // The bar box: a code typed or handed in; true when it was taken.
  bool barInput(const QString& code);
  // A code through the scanner input, as the imports hand them; true when
  // it was taken.
  bool inputCode(const QString& code);
  // A refusal in the message line, and in a box when the account shows them.
  void showRefusal(const QString& message);

 private:
  // BarScanEvents: the core's events, relayed to the form.
  void OnBarInput(const QString& code, bool& bSuc, QString& sErr) override;
  void OnBeforScan(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                   QString& sErr) override;
  void OnAfterScan(bool bSuc, QString& sErr, const xml::DomDocument& oDomLine,
                   const xml::DomDocument& oResultDom) override;
  void OnAfterParserBar(const QString& code, bool& bSuc, xml::DomDocument& oDomH, xml::DomDocument& oDomB,
                        xml::DomDocument& oDomResult, QString& sErr, short& iBoxBarcode) override;
  void OnAfterParserBoxBar(xml::DomDocument& oDomH, xml::DomDocument& oDomB) override;
  void OnAddLineScan(const xml::DomDocument& request, xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSuc,
                     QString& sErr) override;
  // ScanControlEvents: the scanner input.
  // The clerk's list switch, while it is offered.
  void ShowListClick() override {
    if (canChangeDetail_) toggleLists();
  }
  void CodeScanned(const QString& code, const QString& source, QString& scanType, QVariant& spare1, QVariant& spare2,
                   QVariant& spare3, short& result, QString& message, QString& progress) override;

  void buildWidget(QWidget* parent);
  void setUpLists();
  void retranslate();
  void layOut();
  void loadTaskList();
  void loadDetailList();
  void loadErrorList();
  void initHead(int page);
  QString progressXml() const;
  QString accountOption(const QString& system, const QString& name) const;
  bool stockPeriodSet() const;
  // Where a step the panel passes over meets a database fault: the box of
  // ScanPanelCore::showFault.
  std::function<void(const db::Error&)> showFault() const;
  void showErrorIfEnabled(const QString& text) const;
  // The file import's common start: the file when it is to be imported (a
  // .txt file, not in several-codes mode, readable, the panel set up), else
  // none.
  std::optional<DecodedFile> importFile(const QString& fileName);
  // A barcode file's lines through the batch scan, the serials listed
  // beside the file; `lotAndFree` lists each serial's lot and free items
  // too, `keepResult` leaves the batch's result table.
  void importBatchLines(const QString& text, const QString& fileName, bool lotAndFree, bool keepResult);
  void showMessage(const QString& text);
  // The code of the scanned list's current row, taken back.
  void removeCurrentCode();
  std::optional<ScanOutcome> routeVoucherCode(const QString& code);
  QString text(const char* key) const;
  QString footer() const;

  ScanPanelCore core_;
  hostapi::BarScanEvents* host_ = nullptr;
  std::shared_ptr<hostapi::VelaLogin> login_;
  std::optional<db::Connection> conn_;
  QString vouchType_;
  QString message_;
  QString scanType_;
  bool setUp_ = false;
  bool showList_ = false;
  bool kcPeriod_ = true;
  bool listSwitchOff_ = false;   // the list switch does nothing (no stock period)
  bool canChangeDetail_ = true;  // the clerk's list switch is offered
  bool reloadList_ = true;
  int page_ = kDetailPage;
  std::array<std::shared_ptr<hostapi::ColumnSetService>, 3> columnSets_;

  QPointer<QWidget> widget_;
  hostapi::ScanControl* scanControl_ = nullptr;
  std::array<hostapi::VouchList*, 3> lists_{};
  std::array<QToolButton*, 3> pageLabels_{};
  QCheckBox* customerBox_ = nullptr;
  QCheckBox* multiBox_ = nullptr;
  QWidget* toolbar_ = nullptr;
  QWidget* pageStrip_ = nullptr;
  QWidget* listArea_ = nullptr;
  std::array<QToolButton*, 5> tools_{};
  QAction* removeAction_ = nullptr;  // the scanned list's Delete and context menu
};

}  // namespace scanpane
