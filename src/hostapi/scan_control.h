#pragma once
// The host's scanner input ("VelaScanControl.ScanControl"): a bar on a form
// that takes the codes a hand-held scanner types (or a clerk types and ends
// with Enter) and hands each to its owner, then shows the owner's answer: a
// message, or the progress of the scan task. Made through the host's factory
// (control_factory.h); the owner answers through ScanControlEvents.

#include "hostapi/control_factory.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class QWidget;

namespace hostapi {

class VelaLogin;

// The control's three events. Arguments by reference carry the owner's
// answer back to the control.
class ScanControlEvents {
 public:
  virtual ~ScanControlEvents() = default;
  // Raised first for every code, with the code and the control's type text;
  // owners may leave it alone.
  virtual void CodeArrived(const QString& code, const QString& scanType) { (void)code, (void)scanType; }
  // The clerk asked to show or hide the owner's lists.
  virtual void ShowListClick() {}
  // The code event: the owner scans `code` before it returns. `scanType`
  // comes in as the control's type text (the owner may change it), the three
  // spare values are handed through untouched. The owner answers with
  // `result` 0 (taken) or not 0 (refused), `message` and `progress` (a
  // progress text as ScanControl::ShowProgress takes it); the control shows
  // the progress when there is one, else the message.
  virtual void CodeScanned(const QString& code, const QString& source, QString& scanType, QVariant& spare1,
                           QVariant& spare2, QVariant& spare3, short& result, QString& message, QString& progress) {
    (void)code, (void)source, (void)scanType, (void)spare1, (void)spare2, (void)spare3, (void)result, (void)message,
        (void)progress;
  }
};

class ScanControl {
 public:
  // The message that empties the control's message line.
  static constexpr char16_t kClearMessage[] = u"##ClearError##";

  virtual ~ScanControl() = default;
  virtual QWidget* widget() = 0;
  virtual void setEvents(ScanControlEvents* events) = 0;  // not owned

  // The login the control works for: its captions follow the login's
  // language. Null until the owner hands one.
  virtual std::shared_ptr<VelaLogin> Login() const = 0;
  virtual void setLogin(std::shared_ptr<VelaLogin> login) = 0;

  // The message line: setting kClearMessage empties it (and ends an error's
  // look); any other text is shown as it stands, in the plain look. After a
  // code the line shows the owner's message, in the error look when the
  // owner refused the code.
  virtual QString Message() const = 0;
  virtual void setMessage(const QString& message) = 0;

  // The type text handed with every code (empty unless the owner sets one).
  virtual QString ScanType() const = 0;
  virtual void setScanType(const QString& scanType) = 0;

  // Height in pixels; the control keeps at least the height its parts need.
  virtual int Height() const = 0;
  virtual void setHeight(int height) = 0;
  virtual bool Visible() const = 0;
  virtual void setVisible(bool visible) = 0;
  // The code box takes the input focus, so that the scanner's keys reach it.
  virtual void SetFocus() = 0;
  virtual bool Enabled() const = 0;
  virtual void setEnabled(bool enabled) = 0;

  // A code handed in by program: raised exactly as a scanned one, and the
  // owner's scan of it has ended when this returns. The result flag the
  // owner answered (0 taken). Codes are taken with their line breaks
  // removed; a code that is empty then raises nothing and answers 0.
  virtual short InputCode(const QString& code) = 0;

  // Shows the progress of the scan task from a progress text: root "Scan",
  // one element "ScanDetail" with the attributes cinvname (item), Scaninfo
  // (code and quantities), Adjust (left to scan), TaskProgress, fsumtaskqty
  // (scanned sum) and fsumqty (task sum). An empty or unreadable text clears
  // the progress; it never raises.
  virtual void ShowProgress(const QString& progressXml) = 0;
};

using ScanControlFactory = ControlFactory<ScanControl>::Make;
inline void setScanControlFactory(ScanControlFactory factory) {
  ControlFactory<ScanControl>::install(std::move(factory));
}
inline ScanControl* createScanControl(QWidget* parent) {
  return ControlFactory<ScanControl>::create(parent, "scanner input");
}

}  // namespace hostapi
