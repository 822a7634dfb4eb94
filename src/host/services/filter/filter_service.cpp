/*
 * Opens a stored filter for a caller and hands back its SQL text, or lets the user edit the
 * defaults it starts from. Items are loaded first, then overlaid with the user's saved defaults,
 * then offered to the call-back, and last shown in the dialog. The connection is closed before the
 * call-back and the dialog run. The set-up path works on a FilterSetup of its own, leaves the
 * service's items alone and keeps its connection open while the dialog runs.
 */
#include "host/services/filter/filter_service.h"

#include "host/services/core/dialog_seam.h"
#include "host/services/filter/filter_dialogs.h"
#include "host/services/filter/filter_setup.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"

namespace host::filter {

bool FilterService::OpenFilter(std::shared_ptr<hostapi::VelaLogin> login, const QString& filterId, const QString& name,
                               const QString& subsysId, QString& text, long& reserved) {
  if (!login) throw com::Error(QStringLiteral("The filter needs a login."), 5);
  db::Connection connection;
  connection.Open(login->ConnectionString());
  items_ = Items::load(connection, filterId, name, subsysId);
  applyUserDefaults(connection, items_, login->cUserId());
  connection.Close();

  // Runs after the defaults are in place, so a value the call-back sets wins over a saved one, and
  // before the no-dialog exit, so it takes effect there too.
  if (callBack_) callBack_->CallBack_FilterInit(*this);
  if (reserved != 0) {
    // Opened for the caller to fill and hand on: no dialog.
    text = items_.sqlText();
    return true;
  }

  // OK asks the call-back; a refusal shows the dialog again on the values
  // the clerk gave, until OK is accepted or the clerk cancels.
  FilterDialogs& dialogs = dialogsOf<FilterDialogs>();
  for (;;) {
    // Cancelling leaves the caller's text as it was passed in.
    if (!dialogs.askValues(items_)) return false;
    bool cancel = false;
    if (callBack_) callBack_->CallBack_FilterClick(*this, cancel);
    if (!cancel) break;
  }
  text = items_.sqlText();
  return true;
}

bool FilterService::OpenFilterConfig(std::shared_ptr<hostapi::VelaLogin> login, const QString& filterId,
                                     const QString& name, QString& subsysId, QVariant& result, QVariant& reserved) {
  result = QVariant();
  reserved = QVariant();
  if (!login) throw com::Error(QStringLiteral("The filter needs a login."), 5);
  db::Connection connection;
  connection.Open(login->ConnectionString());
  FilterSetup setup(connection, filterId, name, subsysId, login->cUserId());
  // Reports the sub-system of the filter that was found, even when the dialog is then cancelled.
  subsysId = setup.items().subsystem;
  const bool saved = dialogsOf<FilterDialogs>().editSetup(setup, connection);
  connection.Close();
  return saved;
}

void registerFilterClass() {
  const QString name = QString::fromUtf16(hostapi::kFilterSrvClassName);
  com::registerClassOnce(name, [] { return std::make_shared<FilterService>(); });
}

}  // namespace host::filter
