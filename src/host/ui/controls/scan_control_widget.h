#pragma once
// The host's scanner input as a Qt widget: a code box, a message line, the
// scan task's progress and the list switch in one bar. See
// hostapi::ScanControl.

#include "hostapi/scan_control.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace host {

// What a progress text says, read without a window (empty when the text is
// empty or not a progress text).
struct ScanProgressView {
  bool valid = false;
  QString item;          // cinvname
  QString scanInfo;      // Scaninfo
  QString left;          // Adjust
  QString taskProgress;  // TaskProgress
  double scanned = 0;    // fsumtaskqty
  double total = 0;      // fsumqty
  // The bar's fill in per mille of the task (0 without a task sum, at most
  // 1000).
  int perMille() const;
};
ScanProgressView readScanProgress(const QString& progressXml);

class ScanControlWidget : public QWidget, public hostapi::ScanControl {
  Q_OBJECT
 public:
  explicit ScanControlWidget(QWidget* parent = nullptr);

  QWidget* widget() override { return this; }
  void setEvents(hostapi::ScanControlEvents* events) override { events_ = events; }
  std::shared_ptr<hostapi::VelaLogin> Login() const override { return login_; }
  void setLogin(std::shared_ptr<hostapi::VelaLogin> login) override;
  QString Message() const override { return message_; }
  void setMessage(const QString& message) override;
  QString ScanType() const override { return scanType_; }
  void setScanType(const QString& scanType) override { scanType_ = scanType; }
  int Height() const override { return height(); }
  void setHeight(int height) override;
  // Whether the control is not hidden (its parents may still be).
  bool Visible() const override { return !isHidden(); }
  void setVisible(bool visible) override { QWidget::setVisible(visible); }
  void SetFocus() override;
  bool Enabled() const override { return isEnabled(); }
  void setEnabled(bool enabled) override { QWidget::setEnabled(enabled); }
  short InputCode(const QString& code) override;
  void ShowProgress(const QString& progressXml) override;

  // What the bar shows, for its owner's checks and the tests.
  QLineEdit* codeBox() const { return codeBox_; }
  QToolButton* listButton() const { return listButton_; }
  bool showsError() const { return error_; }
  bool showsProgress() const;
  QString progressText() const;  // the progress parts as shown, joined by blanks

 private:
  void codeEntered();
  void showMessage(const QString& message, bool error);
  void retranslate();
  QString text(const char* key) const;

  hostapi::ScanControlEvents* events_ = nullptr;
  std::shared_ptr<hostapi::VelaLogin> login_;
  QString message_;
  QString scanType_;
  bool error_ = false;
  int busy_ = 0;
  QLabel* caption_ = nullptr;
  QLineEdit* codeBox_ = nullptr;
  QLabel* messageLine_ = nullptr;
  QWidget* progressPart_ = nullptr;
  QLabel* itemLabel_ = nullptr;
  QLabel* infoLabel_ = nullptr;
  QLabel* leftLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QToolButton* listButton_ = nullptr;
};

}  // namespace host
