// A component report's columns as the host's report engine shows them: those
// a component registers, under their captions in the clerk's language, and
// with none registered, every column under its field name.
#include "host/services/report/report_service.h"
#include "hostapi/login.h"
#include "hostapi/report.h"
#include "hostapi/report_data.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/text_command.h"
#include "support.h"
#include "support/clerk_language.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A report's data class whose rows are two warehouses under the fields
// `fields` (the warehouse's code, its name and its code again).
class ProbeReport final : public hostapi::ReportDataClass {
 public:
  explicit ProbeReport(QStringList fields) : fields_(std::move(fields)) {}
  QString StrSubTitle() override { return {}; }
  QString TempTablename() override { return {}; }
  void GETSQL(hostapi::ReportContext& e) override {
    db::Connection c;
    c.Open(e.Login()->ConnectionString());
    e.SetMode(2);
    db::executeText(c, QStringLiteral("select top 2 cWhCode as %1, cWhName as %2, cWhCode as %3 into %4 from Warehouse "
                                      "order by cWhCode")
                           .arg(fields_[0], fields_[1], fields_[2], e.TargetTable()));
    c.Close();
  }

 private:
  QStringList fields_;
};

class ComponentReportColumns : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = hosttest::logIn();
    ASSERT_NE(login_, nullptr);
    previous_ = host::report::setReportObserver([this](const host::report::ReportRequest&, QWidget* window) {
      header_.clear();
      if (auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReportRows")))
        for (int c = 0; c < table->columnCount(); ++c) header_ << table->horizontalHeaderItem(c)->text();
      window->close();
    });
  }
  void TearDown() override { host::report::setReportObserver(previous_); }

  // Offers a report whose rows have the fields `fields` and opens it; the
  // captions of the columns shown.
  QStringList shownColumns(const char* id, const QStringList& fields) {
    const QString reportId = QStringLiteral("ST[__]") + QString::fromLatin1(id);
    hostapi::registerComponentReport({reportId,
                                      [fields](const std::shared_ptr<const hostapi::ReportOpener>&) {
                                        return std::make_shared<ProbeReport>(fields);
                                      },
                                      QStringLiteral("测试报表"),
                                      QStringLiteral("Wareside.Host.Report.CurrentStock.Title")});
    header_.clear();
    std::shared_ptr<hostapi::FilterSrv> filter;
    bool flag = true;
    host::report::ReportService().OpenReport(reportId, login_, QStringLiteral("ST"), filter, flag);
    return header_;
  }

  std::shared_ptr<host::ClientLogin> login_;
  host::report::ReportObserver previous_;
  QStringList header_;
};

// The columns a component registers are shown in the order registered
// (whatever the case of the field), under their captions in the clerk's
// language; a field registered again keeps its first caption, and a column
// no one registers stays out.
TEST_F(ComponentReportColumns, AColumnAComponentRegistersIsShownUnderItsCaptionInTheClerksLanguage) {
  hostapi::registerReportColumn(
      {QStringLiteral("WSPROBECODE"), QStringLiteral("Wareside.Host.Report.CurrentStock.Warehouse")});
  hostapi::registerReportColumn(
      {QStringLiteral("wsProbeName"), QStringLiteral("Wareside.Host.Report.CurrentStock.WarehouseName")});
  hostapi::registerReportColumn(
      {QStringLiteral("wsprobecode"), QStringLiteral("Wareside.Host.Report.CurrentStock.Item")});
  const struct {
    const char* language;
    QStringList shown;
  } cases[] = {
      {"zh-tw", {"倉庫編碼", "倉庫名稱"}},
      {"en-us", {"Warehouse code", "Warehouse name"}},
      {"zh-cn", {"仓库编码", "仓库名称"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    testsupport::ClerkLanguage language(c.language);
    EXPECT_EQ(shownColumns("wsProbeRegistered", {QStringLiteral("wsProbeName"), QStringLiteral("wsProbeCode"),
                                                 QStringLiteral("wsProbeWork")}),
              c.shown);
  }
}

// The host by itself captions no component's columns: a report whose fields
// no component registers (this binary registers none of Kitwatch's) shows
// all of them under their field names.
TEST_F(ComponentReportColumns, WithNoneRegisteredAReportShowsAllItsColumnsUnderTheirFieldNames) {
  const QStringList fields{QStringLiteral("cInvCode"), QStringLiteral("XQL"), QStringLiteral("wsBareWork")};
  for (const hostapi::ReportColumn& registered : hostapi::reportColumns())
    for (const QString& field : fields)
      ASSERT_NE(registered.field.compare(field, Qt::CaseInsensitive), 0) << field.toStdString();
  testsupport::ClerkLanguage language("en-us");
  const QStringList shown = shownColumns("wsProbeBare", fields);
  ASSERT_EQ(shown.size(), fields.size());
  for (int i = 0; i < fields.size(); ++i)
    EXPECT_EQ(shown[i].compare(fields[i], Qt::CaseInsensitive), 0) << shown[i].toStdString();
}

}  // namespace
