#pragma once
// What the workbench benchmarks open alike: a reservation-scale demo account,
// the clerk logged in to it through the portal, and the sales reservation
// workbench opened on its data source with the order filter confirmed on its
// default items. The workbench is closed and the module's state reset when
// the object goes.

#include "bench_support.h"

#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/session.h"
#include "earmarklot/source/reservation_data_source.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "host/services/account/login.h"
#include "host/ui/portal/portal_window.h"
#include "hostapi/login.h"
#include "platform/db/connection.h"
#include "wareside/registration.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <stdexcept>
#include <string>

namespace benchsupport {

struct SalesWorkbench {
  struct Registered {
    Registered() { host::registerAll(); }
  } registered;
  DemoAccount account;
  std::shared_ptr<host::ClientLogin> clerk;
  std::unique_ptr<host::PortalWindow> portal;
  std::shared_ptr<earmarklot::StockReservForm> form;
  std::shared_ptr<earmarklot::ReservationDataSource> source;
  db::Connection conn;  // the clerk's account connection

  // `name`, `scale`, `server` and `lines` make the account (DemoAccount).
  SalesWorkbench(const QString& name, int scale, const QString& server, int lines, FormBench& gui)
      : account(name, scale, server, lines) {
    account.gatherStatistics();
    QString error;
    clerk = host::ClientLogin::logIn(account.connectionText(), QStringLiteral("demo"), QString(),
                                     QDate::currentDate().toString(Qt::ISODate), QStringLiteral("zh-cn"), &error);
    if (!clerk) throw std::runtime_error("login: " + error.toStdString());
    portal = std::make_unique<host::PortalWindow>(clerk);
    gui.script().answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
    if (!portal->runFunction(QStringLiteral("ST03080101")))
      throw std::runtime_error("the sales reservation did not open");
    const auto entry = std::dynamic_pointer_cast<earmarklot::clsStockReservBatch>(
        portal->entryObject(QString::fromUtf16(earmarklot::kEntryClassName)));
    if (!entry) throw std::runtime_error("the portal made no sales reservation entry");
    form = std::dynamic_pointer_cast<earmarklot::StockReservForm>(entry->session().g_frmReserv);
    source = entry->session().g_oDataSource;
    if (!form || !source) throw std::runtime_error("the workbench did not open on a data source");
    form->ensureLoaded();
    conn = entry->session().g_oLogin->AccountConnection();
  }
  ~SalesWorkbench() {
    form.reset();
    source.reset();
    if (portal) portal->endSession();
    portal.reset();
  }
  SalesWorkbench(const SalesWorkbench&) = delete;
  SalesWorkbench& operator=(const SalesWorkbench&) = delete;
};

}  // namespace benchsupport
