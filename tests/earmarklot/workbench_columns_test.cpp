// The reservation workbench's list templates on the demo account: the load
// finds all of them, each grid takes its columns from its template, and every
// grid query the data source builds from a template's column list runs over
// its work table and names the template's columns.
#include "earmarklot/cls_stock_reserv_batch.h"
#include "earmarklot/mod_public.h"
#include "earmarklot/session.h"
#include "earmarklot/workbench/forms/frm_stock_reserv_form.h"
#include "earmarklot/workbench/workbench_profile.h"

#include "run_fixture.h"
#include "support.h"
#include "support/print_qstring.h"
#include "workbench_support.h"

#include "host/services/account/login.h"
#include "hostapi/colset.h"
#include "hostapi/filter.h"
#include "hostapi/login.h"
#include "hostapi/vouch_list.h"
#include "platform/com/object.h"
#include "platform/db/recordset.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;
using earmarklottest::sharedSession;

using earmarklottest::ScriptedFilter;

// The account's column set of `key` for the login's user, as the workbench
// makes it.
std::shared_ptr<hostapi::ColumnSetService> columnSet(const QString& key, const hostapi::VelaLogin& login) {
  auto set = com::create<hostapi::ColumnSetService>(QStringLiteral("VelaColset.clsColSet"));
  InitListControl(key, *set, login);
  return set;
}

// The column keys of a grid, in grid order.
QStringList gridColumns(hostapi::VouchList& grid) {
  QStringList out;
  for (int c = 0; c < grid.cols(); ++c) out << grid.GetColName(c).toLower();
  return out;
}

// The fields of a column-set's select list, by what follows "as" or the bare
// name, in order.
QStringList listFields(const QString& selectList) {
  QStringList out;
  for (const QString& part : selectList.split(QLatin1Char(','))) {
    const QString p = part.trimmed();
    const int as = p.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
    out << (as < 0 ? p : p.mid(as + 4).trimmed()).toLower();
  }
  return out;
}

QStringList recordsetFields(const db::Recordset& rs) {
  QStringList out;
  for (int i = 0; i < rs.Fields().Count(); ++i) out << rs.Fields(i).Name().toLower();
  return out;
}

class WorkbenchColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSession();
    script.setAcknowledgeOkOnly(true);
  }
  void TearDown() override { resetSession(); }

  ui::ScriptedUi script;
  ui::ScopedServices useScript{script};
};

TEST_F(WorkbenchColumns, LoadOnTheDemoAccountFindsEveryTemplateAndEachGridTakesItsColumns) {
  QString error;
  auto client = host::ClientLogin::logIn(earmarklottest::demoConnectionText(), QStringLiteral("demo"), QString(),
                                         QStringLiteral("2024-06-03"), QStringLiteral("zh-cn"), &error);
  ASSERT_NE(client, nullptr) << error.toStdString();
  ASSERT_TRUE(client->Login(QStringLiteral("ST")));
  QString kind = QStringLiteral("销售");
  clsStockReservBatch entry(sharedSession());
  ASSERT_TRUE(entry.Showform(nullptr, client, kind, std::make_shared<ScriptedFilter>(), false, QString(), QString()));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();

  auto* form = dynamic_cast<StockReservForm*>(session().g_frmReserv.get());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->isLoaded());
  const WorkbenchProfile& profile = salesProfile();
  const std::pair<const char*, QString> grids[] = {
      {"ListTopLeft", profile.headTemplate},           {"ListtopRight", profile.bodyTemplate},
      {"ListMid", profile.preReservTemplate},          {"ListbottomLeft", profile.reservedTemplate},
      {"Listbottomright", profile.reservedFPTemplate},
  };
  const std::shared_ptr<hostapi::VelaLogin> old = session().g_oLogin->OldLogin();
  ASSERT_NE(old, nullptr);
  for (const auto& [name, key] : grids) {
    const QStringList fields = listFields(columnSet(key, *old)->GetSqlString());
    EXPECT_GT(fields.size(), 5) << name;
    EXPECT_EQ(gridColumns(form->grid(QString::fromLatin1(name))), fields) << name;
  }
  // The head grid shows the demo's orders under the template's columns.
  hostapi::VouchList& heads = form->grid(QStringLiteral("ListTopLeft"));
  ASSERT_GT(heads.rows(), 1);
  EXPECT_FALSE(heads.TextMatrix(1, QStringLiteral("csocode")).isEmpty());
  EXPECT_FALSE(heads.TextMatrix(1, QStringLiteral("id")).isEmpty());
  entry.CloseWin();
}

// The grid readers with the column lists of the account's templates, after a
// reservation run over every order line and after a release list of them.
TEST_F(WorkbenchColumns, GridReadersRunTheTemplatesColumnListsOverTheWorkTables) {
  earmarklottest::ListsRun run(3);
  ASSERT_FALSE(HasFailure());
  const std::shared_ptr<hostapi::VelaLogin> old = run.login->OldLogin();
  ASSERT_NE(old, nullptr);
  const WorkbenchProfile& profile = salesProfile();
  clsDataSource& source = *run.source;
  auto listOf = [&](const QString& key) { return columnSet(key, *old)->GetSqlString(); };
  source.setOrderHeadCols(listOf(profile.headTemplate));
  source.setOrderBodyCols(listOf(profile.bodyTemplate));
  source.setInvListCols(listOf(profile.preReservTemplate));
  source.setResultListCols(listOf(profile.reservedTemplate));
  source.setDetailListCols(listOf(profile.reservedFPTemplate));

  struct Read {
    const char* what;
    QString list;
    std::function<bool(QString&, db::Recordset&)> read;
  };
  const Read reads[] = {
      {"heads", source.OrderHeadCols(),
       [&](QString& m, db::Recordset& rs) { return source.getHeadDate(m, rs, QString()); }},
      {"lines", source.OrderBodyCols(),
       [&](QString& m, db::Recordset& rs) { return source.getBodyDate(m, rs, QString()); }},
      {"demand", source.InvListCols(),
       [&](QString& m, db::Recordset& rs) { return source.getReservInvDate(m, rs, QString()); }},
      {"stock", source.ResultListCols(),
       [&](QString& m, db::Recordset& rs) { return source.getReservResultDate(m, rs, QString(), true); }},
      {"allocation", source.DetailListCols(),
       [&](QString& m, db::Recordset& rs) { return source.getReservDetailDate(m, rs, QString(), true); }},
  };
  for (const Read& r : reads) {
    QString message;
    db::Recordset rs;
    EXPECT_TRUE(r.read(message, rs)) << r.what << ": " << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << r.what << ": " << message.toStdString();
    if (rs.State() != db::adStateOpen) continue;
    EXPECT_FALSE(rs.Eof()) << r.what << ": the run lists rows";
    EXPECT_EQ(recordsetFields(rs), listFields(r.list)) << r.what;
  }

  // The release list of every order line, read with the release template.
  QString message;
  ASSERT_TRUE(source.StockRelease(4, QString(), message)) << message.toStdString();
  source.setResultListCols(listOf(profile.unReserveTemplate));
  db::Recordset rs;
  EXPECT_TRUE(source.getReleaseResultDate(message, rs, QString())) << message.toStdString();
  EXPECT_TRUE(message.isEmpty()) << message.toStdString();
  ASSERT_EQ(rs.State(), db::adStateOpen);
  EXPECT_FALSE(rs.Eof()) << "the demo's reservations are listed";
  EXPECT_EQ(recordsetFields(rs), listFields(source.ResultListCols()));
}

}  // namespace
}  // namespace earmarklot
