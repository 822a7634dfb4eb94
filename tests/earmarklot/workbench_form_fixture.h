/*
 * Builds a workbench form against scripted services and clears away what it made. SetUp empties
 * the shared session and the two stored layout values; openRun then logs in, makes a data source
 * on two fresh tables, creates the form and puts it in the session, after which a test loads it
 * with Showform or ensureLoaded. A mode switch comes back through Site, which hands over the
 * session's login, the fixture's filter and a new source. TearDown lets go of the form, then the
 * session, then the tables.
 */
#pragma once
// A workbench form opened on the demo account with a scripted data source,
// and an entry site whose filter the test confirms or cancels (for the
// tests of the band layout, the toolbar binding and the mode switch).

#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"

#include "support.h"
#include "workbench_support.h"

#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_ui.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace earmarklottest {

class WorkbenchFormTest : public ::testing::Test {
 protected:
  // The entry site a mode switch files again through: the test's login and
  // filter, a new scripted source for the orders.
  class Site final : public earmarklot::EntrySite {
   public:
    explicit Site(WorkbenchFormTest& test) : test_(test) {}
    std::shared_ptr<hostapi::QsLogin> logIn(std::shared_ptr<hostapi::VelaLogin>, QString&) override {
      return earmarklottest::session().g_oLogin;
    }
    std::shared_ptr<hostapi::FilterSrv> newFilter() override { return test_.filter; }
    bool openDataSource(earmarklot::Session& s, const QString& kind, std::shared_ptr<hostapi::QsLogin>, const QString&,
                        QString&) override {
      test_.log->calls << QStringLiteral("openDataSource ") + kind;
      // The new source gets two more tables of its own; makeTable lists them too, so TearDown
      // finds them.
      s.g_oDataSource = test_.newSource(QStringLiteral("SO"));
      return true;
    }
    std::shared_ptr<earmarklot::frmStockReserv> newWorkbench(earmarklot::Session&) override { return nullptr; }

   private:
    WorkbenchFormTest& test_;
  };

  void SetUp() override {
    earmarklottest::resetSession();
    script.setAcknowledgeOkOnly(true);
    // Stored values outlast a form, so one left by an earlier test would change how the next form
    // opens.
    setLayoutValue("midheight", QString());
    setLayoutValue("showbottom", QString());
  }
  void TearDown() override {
    // The session holds a second shared pointer to the form, so this alone does not end it;
    // resetSession follows, and the tables go last because the sources were built on them.
    form.reset();
    earmarklottest::resetSession();
    for (const QString& table : tables) {
      db::Connection conn;
      conn.Open(demoConnectionText());
      earmarklot::DropTable(conn, table);
    }
  }

  static QString layoutValue(const char* name) {
    return earmarklot::GetRegString(QString::fromLatin1(earmarklot::kLayoutKeyPath), QString::fromLatin1(name));
  }
  static void setLayoutValue(const char* name, const QString& value) {
    earmarklot::SaveRegString(QString::fromLatin1(earmarklot::kLayoutKeyPath), QString::fromLatin1(name), value);
  }

  QString makeTable(const char* suffix) {
    // The names have no # prefix, so on SQL Server these are ordinary tables in tempdb that
    // outlast the connection and need the drop in TearDown. Twelve hex digits of a fresh UUID keep
    // runs apart, as in wf_1a2b3c4d5e6f_OrderHead.
    const QString name = QStringLiteral("tempdb..[wf_%1_%2]")
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12), QString::fromLatin1(suffix));
    db::Connection conn;
    conn.Open(demoConnectionText());
    conn.Execute(QStringLiteral("create table ") + name + QStringLiteral(" (keyid int, id int, selcol nvarchar(2))"));
    tables << name;
    return name;
  }

  std::shared_ptr<FakeReservationSource> newSource(const QString& orderType) {
    return std::make_shared<FakeReservationSource>(log, earmarklottest::session().g_oLogin->AccountConnection(),
                                                   orderType, makeTable("OrderHead"), makeTable("OrderBody"));
  }

  // A sales-order workbench on the demo account, not yet loaded; a mode
  // switch files again through the test's site.
  void openRun(const QString& language = QStringLiteral("zh-cn")) {
    earmarklot::Session& s = earmarklottest::session();
    // The login comes first because newSource takes its account connection from the session.
    s.g_oLogin = serverLogin(QStringLiteral("demo"), language);
    ASSERT_NE(s.g_oLogin, nullptr);
    s.g_cOrderType = QString::fromUtf16(earmarklot::kSalesKind);
    s.g_oDataSource = newSource(QStringLiteral("SO"));
    form = std::make_shared<earmarklot::StockReservForm>(std::nullopt, earmarklottest::session());
    form->m_SubID = s.g_oLogin->OldLogin()->cSub_Id();
    auto site = std::make_shared<Site>(*this);
    earmarklot::clsStockReservBatch(site, earmarklottest::sharedSession()).filterAgainThrough(*form);
    s.g_frmReserv = form;
  }

  QWidget* widget(const char* name) const { return form->control(QString::fromLatin1(name)); }

  ui::ScriptedUi script;
  // Declared after script, so it is destroyed first and the script outlives its use as the
  // installed service.
  ui::ScopedServices useScript{script};
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  com::ScopedClass columnSets{QStringLiteral("VelaColset.clsColSet"),
                              [this] { return std::make_shared<FakeColumnSet>(log); }};
  std::shared_ptr<ScriptedFilter> filter = std::make_shared<ScriptedFilter>();
  std::shared_ptr<earmarklot::StockReservForm> form;
  QStringList tables;
};

}  // namespace earmarklottest
