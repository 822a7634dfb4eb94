#pragma once
// The scan form of a stock voucher (sales out, other in): the head, the
// lines, the scan panel (created by class name) and the commands import,
// pause, resume, save, delete and new. Every rule is the window-free
// ScanVoucher's; the form shows it and answers the panel's events.

#include "host/services/scanvoucher/scan_voucher.h"

#include "hostapi/bar_scan_panel.h"
#include "platform/db/connection.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace hostapi {
class VelaLogin;
class VoucherCO;
class VouchList;
}  // namespace hostapi

namespace host::scanvoucher {

class ScanVoucherForm : public QWidget, private hostapi::BarScanEvents {
  Q_OBJECT
 public:
  ScanVoucherForm(const ScanVoucherProfile& profile, std::shared_ptr<hostapi::VelaLogin> login,
                  QWidget* parent = nullptr);
  ~ScanVoucherForm() override;

  static QString formKey(const ScanVoucherProfile& profile);

  // The clerk's commands, as the buttons run them; each true when it did
  // what it says.
  bool scanCode(const QString& code);
  bool importFile(const QString& fileName);
  bool pause();
  bool resume();
  bool save();
  bool deleteVoucher();
  void newVoucher();
  // A quantity typed into a line (0-based).
  bool typeQuantity(int line, const QString& text);
  // Takes a scan back before the save: one scanned code (its quantity off
  // its line), or a whole line (the codes booked to it; then the line goes,
  // or, a dispatch note's, keeps nothing scanned). True when done.
  bool removeCode(const QString& code);
  bool removeLine(int line);
  void setRed(bool red);
  void setWarehouse(const QString& code);
  // Print, preview and export of the lines go through the house's list
  // grid: printList() hands it the grid's shown columns with their captions
  // and the voucher's lines (null without a list grid). exportLines writes
  // them to `path`, or to a file the clerk chooses when it is empty.
  hostapi::VouchList* printList();
  bool exportLines(const QString& path = QString());
  void printLines();
  void previewLines();

  ScanVoucher& voucher() { return voucher_; }
  const SavedVoucher& saved() const { return saved_; }
  hostapi::BarScanPanel* panel() const { return panel_.get(); }
  QTableWidget* lines() const { return lines_; }
  QString message() const { return message_; }
  bool isPaused() const { return !paused_.isEmpty(); }
  // Lines scanned or typed and not saved.
  bool hasUnsavedWork() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The panel's events.
  void OnBeforScan(xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSameSource, bool& bSuc,
                   QString& sErr) override;
  void OnAfterScan(bool bSuc, QString& sErr, const xml::DomDocument& oDomLine,
                   const xml::DomDocument& oResultDom) override;
  void OnAddLineScan(const xml::DomDocument& request, xml::DomDocument& oDomH, xml::DomDocument& oDomB, bool& bSuc,
                     QString& sErr) override;
  void OnVouchBarScan(const QString& code, const QString& barType, QString& cardNumber, QString& vouchType,
                      QString& vouchKind, QString& preCode, bool& bResult, QString& sErrStr) override;
  void OnSaveVoucher(bool& bSuc, QString& sErr) override;
  void OnScanRemoved(const xml::DomDocument& removed) override;

  void build();
  void setUpPanel();
  void readHead();
  void showVoucher();
  void showState();
  void tell(const QString& text, bool failure);
  QString text(const char* key) const;
  QString taskGuidOf(const QString& rowKey) const;
  // The voucher line a task line serves (its rowguid), by the task's guid.
  QString lineKeyOfTask(const QString& taskGuid) const;

  const ScanVoucherProfile* profile_;
  std::shared_ptr<hostapi::VelaLogin> login_;
  QString language_;
  db::Connection account_;
  std::shared_ptr<hostapi::VoucherCO> vouchers_;
  std::shared_ptr<hostapi::BarScanPanel> panel_;
  ScanVoucher voucher_;
  SavedVoucher saved_;
  QString paused_;                            // the paused scan's lists
  std::optional<ScanVoucher> pausedVoucher_;  // and its voucher
  QString message_;
  bool showing_ = false;  // the grid is being filled: no typed quantities

  QLineEdit* code_ = nullptr;
  QDateEdit* date_ = nullptr;
  QComboBox* warehouse_ = nullptr;
  QLineEdit* customer_ = nullptr;
  QLineEdit* dispatch_ = nullptr;
  QCheckBox* red_ = nullptr;
  QLineEdit* memo_ = nullptr;
  QTableWidget* lines_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QPushButton* removeButton_ = nullptr;
  QPushButton* pauseButton_ = nullptr;
  QPushButton* resumeButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* newButton_ = nullptr;
  hostapi::VouchList* printList_ = nullptr;  // hidden; a child of the form
};

// Registers the entry class the portal opens the scan forms with (one per
// menu function of scanProfileOfMenu).
void registerScanVoucherClass();
inline constexpr char kScanVoucherClassName[] = "Wareside.ScanVouchers";

}  // namespace host::scanvoucher
