#pragma once
// The weighing desk without its window: the scan of a waybill, the scale
// it opens, the parcel count, the list query, the toolbar's commands, the
// audit timer and the closing check. The form shows `state` and forwards
// the clerk's actions here.

#include "weighout/auto_audit.h"
#include "weighout/parcel_weighing.h"
#include "weighout/scale_port.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

#include "platform/db/fwd.h"
#include "platform/values/account_text.h"

namespace hostapi {
class VoucherCO;
class BarCodeCO;
}  // namespace hostapi

namespace weighout {

struct Session;

// The express companies' names by their ids (as the list shows an id) on
// the connection.
std::map<QString, QString, values::AccountTextLess> expressCompanyNames(db::Connection& conn);

class WeighDesk : public QObject {
  Q_OBJECT

 public:
  // On the login and connection of the desk's `session` (its entry's, which
  // it shares).
  explicit WeighDesk(std::shared_ptr<Session> session, QObject* parent = nullptr);
  ~WeighDesk() override;

  DeskState state;

  // Reads the account's audit option, logs the voucher component in and
  // starts the audit timer (every 10 milliseconds).
  void load();

  // A waybill scanned: refused while a query result is shown; with batch
  // weighing ticked weighed at once with the typed weight, else the scale is
  // opened and the weighing follows its frame.
  void scan(const QString& code);
  // Reads the scale's settings and opens its port for the next frame.
  void OpenScalePort();
  // A frame's digits: weighed for the waybill waiting unless they weigh 0.
  void frameRead(const QString& digits);

  // The parcel count typed: false (after its message) when it is no count,
  // and the box is to show iParcelCount again. A new count gives up the
  // trade still waiting for parcels.
  bool parcelCountChanged(const QString& text);

  // The list query for a host filter condition; with `summary` each waybill
  // with its dispatch note's total.
  void QueryList(const QString& filterWhere, bool summary);
  void ClearList();

  // The waybill print's sub-parcels; empty after the refusal's message.
  QList<QPair<QString, QString>> shipPrintMap();

  // Whether the window may close (no audit waiting); shows why not.
  bool ExitForm();

  // One audit timer tick.
  void tick();

  // The name of the express company of an id the list shows; the id itself
  // when the account has no such company. Read once per desk.
  QString expressCoName(const QString& id);

  // The desk's texts and boxes: its login's language, its caption.
  const modsvc::ComponentContext& context() const;

  ParcelWeighing& weighing() { return *weighing_; }
  ScalePort& scale() { return scale_; }
  QTimer& auditTimer() { return timer_; }

 signals:
  // The list, the form state or the weight box changed.
  void changed();
  void soundPlayed(bool ok);

 private:
  // A scale parameter of the account (system KC) through the barcode component.
  QString scaleParameter(const char* name);
  QString deskOption(const char* system, const char* name);

  std::shared_ptr<Session> session_;
  std::unique_ptr<ParcelWeighing> weighing_;
  std::unique_ptr<AutoAudit> audit_;
  std::shared_ptr<hostapi::VoucherCO> voucherCO_;
  std::shared_ptr<hostapi::BarCodeCO> barCodeCO_;
  ScalePort scale_;
  QTimer timer_;
  std::optional<std::map<QString, QString, values::AccountTextLess>> expressCoNames_;
};

}  // namespace weighout
