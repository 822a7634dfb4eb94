// The current-stock filter filled by its caller without the dialog, and the
// report it is handed to, on the demo account.
#include "host/services/filter/filter_items.h"
#include "host/services/filter/filter_service.h"
#include "host/services/report/report_service.h"
#include "platform/com/object.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/ui/scripted_ui.h"
#include "support.h"
#include "support/clerk_language.h"

#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Names both the filter that is opened and the report it is handed to.
const QString kReport = QStringLiteral("现存量查询");

// Finds a filter item by key, ignoring case; items are numbered from 1. An unknown key throws,
// which ends the test there, since a reference has no empty value to return.
hostapi::FilterItem& item(hostapi::FilterSrv& filter, const QString& key) {
  for (int i = 1; i <= filter.Count(); ++i)
    if (filter.Item(i).Key().compare(key, Qt::CaseInsensitive) == 0) return filter.Item(i);
  throw std::runtime_error("no item " + key.toStdString());
}

// Logs in and watches reports through the report observer, which stores what was requested and
// what the window showed for the test to check after `OpenReport` returns.
class CurrentStockReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login_ = hosttest::logIn();
    ASSERT_NE(login_, nullptr);
    previous_ = host::report::setReportObserver([this](const host::report::ReportRequest& r, QWidget* window) {
      requests_.push_back(r);
      auto* table = window->findChild<QTableWidget*>(QStringLiteral("ReportRows"));
      // -1 marks a window without the table, as distinct from a table with 0 rows.
      shownRows_.push_back(table ? table->rowCount() : -1);
      shownTitle_ = window->windowTitle();
      shownFirstColumn_ = table && table->horizontalHeaderItem(0) ? table->horizontalHeaderItem(0)->text() : QString();
      window->close();
    });
  }
  void TearDown() override {
    // The observer captures `this`, so it must be replaced before the fixture goes away.
    host::report::setReportObserver(previous_);
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }

  // The filter opened for filling, as a caller of the report opens it.
  std::shared_ptr<hostapi::FilterSrv> openForFilling() {
    auto filter = std::make_shared<host::filter::FilterService>();
    QString text;
    // With 1 here the filter opens without a dialog, ready for the test to set its values.
    long fill = 1;
    EXPECT_TRUE(filter->OpenFilter(login_, QString(), kReport, QStringLiteral("ST"), text, fill));
    return filter;
  }

  // A stock row of the demo that serves a demand of the type.
  struct Demand {
    QString item, type, code, seq;
  };
  // Takes the lowest `AutoID` of the type, so repeated runs on the same data pick the same row.
  // With no such row the fields stay empty, which the caller detects by `item`.
  Demand stockedDemand(int type) {
    db::Connection c;
    c.Open(hosttest::demoConnectionText());
    db::Recordset rs = db::openText(
        c,
        QStringLiteral("select top 1 cInvCode, isotype, csocode, isoseq from CurrentStock where isotype = ? and "
                       "csocode is not null order by AutoID"),
        {{QString(), type, db::DataType::Integer}});
    if (rs.Eof()) return {};
    auto f = [&](const char* n) {
      const QVariant v = rs.Fields(QString::fromLatin1(n)).Value();
      return v.isNull() ? QString() : v.toString();
    };
    return {f("cInvCode"), f("isotype"), f("csocode"), f("isoseq")};
  }
  int countStock(const QString& where, const db::BoundValues& values) {
    db::Connection c;
    c.Open(hosttest::demoConnectionText());
    db::Recordset rs = db::openText(
        c,
        QStringLiteral(
            "select count(*) from CurrentStock CS inner join Inventory I on I.cInvCode = CS.cInvCode where ") +
            where,
        values);
    return rs.Fields(0).Value().toInt();
  }

  ui::ScriptedUi script_;
  // Must stay below `script_`: members are built in order of declaration and destroyed in reverse,
  // so the scripted services exist for as long as they are in use.
  ui::ScopedServices use_{script_};
  std::shared_ptr<host::ClientLogin> login_;
  host::report::ReportObserver previous_;
  std::vector<host::report::ReportRequest> requests_;
  std::vector<int> shownRows_;
  QString shownTitle_, shownFirstColumn_;
};

TEST_F(CurrentStockReportTest, OpenedForFillingShowsNoDialogAndHasTheFourItems) {
  auto filter = openForFilling();
  EXPECT_TRUE(script_.calls(ui::ScriptedUi::Call::Dialog).empty());
  ASSERT_EQ(filter->Count(), 4);
  QStringList keys;
  for (int i = 1; i <= filter->Count(); ++i) keys << filter->Item(i).Key();
  EXPECT_EQ(keys, (QStringList{"I.cInvCode", "CS.iSoType", "CS.cSoCode", "CS.iSoSeq"}));
  EXPECT_EQ(filter->SqlText(), QString());
}

// Equal ends, or a first value alone, give an equality; two different ends give a range, and a
// second value alone gives just an upper bound. So "A01" with "A09" becomes >= 'A01' and <= 'A09',
// while "" with "A09" becomes <= 'A09'. An SQL text wins over both values and is put in
// parentheses, which keeps its "or" together when conditions are joined.
TEST_F(CurrentStockReportTest, FirstAndSecondValuesAndTheSqlTextMakeTheCondition) {
  struct Case {
    const char* name;
    QString first, second, sql;
    QString expected;
  };
  const Case cases[] = {
      {"one value on both ends", "A01", "A01", "", "I.cInvCode = N'A01'"},
      {"first alone", "A01", "", "", "I.cInvCode = N'A01'"},
      {"a range", "A01", "A09", "", "I.cInvCode >= N'A01' and I.cInvCode <= N'A09'"},
      {"second alone", "", "A09", "", "I.cInvCode <= N'A09'"},
      {"a quote doubled", "O'Neil", "O'Neil", "", "I.cInvCode = N'O''Neil'"},
      {"the SQL text replaces the values", "A01", "A01", "a=1 or b=2", "(a=1 or b=2)"},
      {"nothing", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new filter for each case, so no value carries over from the one before.
    auto filter = openForFilling();
    hostapi::FilterItem& inv = item(*filter, QStringLiteral("I.cInvCode"));
    inv.SetFirstValue(c.first);
    inv.SetSecondValue(c.second);
    inv.SetSqlText(c.sql);
    EXPECT_EQ(inv.SqlCondition(), c.expected);
    // The other three items are unfilled and add nothing, so the whole filter's text equals this
    // one item's condition.
    EXPECT_EQ(filter->SqlText(), c.expected);
  }
}

// Fills the filter from a real stock row and compares the report's row count with a direct count
// under the same conditions. Types 1 and 5 differ in that the sequence number is filled in and
// counted on for type 1 alone.
TEST_F(CurrentStockReportTest, TheReportShowsTheStockOfTheFilledDemandPerType) {
  for (int type : {1, 5}) {
    SCOPED_TRACE(type);
    const Demand d = stockedDemand(type);
    ASSERT_FALSE(d.item.isEmpty()) << "the demo has stock for a demand of type " << type;
    auto filter = openForFilling();
    item(*filter, QStringLiteral("I.cInvCode")).SetFirstValue(d.item);
    item(*filter, QStringLiteral("I.cInvCode")).SetSecondValue(d.item);
    item(*filter, QStringLiteral("CS.iSoType")).SetFirstValue(d.type);
    item(*filter, QStringLiteral("CS.cSoCode")).SetFirstValue(d.code);
    item(*filter, QStringLiteral("CS.cSoCode")).SetSecondValue(d.code);
    db::BoundValues bound{{QString(), d.item, db::DataType::VarWChar},
                          {QString(), type, db::DataType::Integer},
                          {QString(), d.code, db::DataType::VarWChar}};
    // The question marks stand in the same order as `bound`: item, type, code, and for type 1 the
    // sequence number appended to both below.
    QString where = QStringLiteral("CS.cInvCode = ? and CS.isotype = ? and CS.csocode = ?");
    if (type == 1) {
      item(*filter, QStringLiteral("CS.iSoSeq")).SetFirstValue(d.seq);
      item(*filter, QStringLiteral("CS.iSoSeq")).SetSecondValue(d.seq);
      where += QStringLiteral(" and CS.isoseq = ?");
      bound.push_back({QString(), d.seq.toInt(), db::DataType::Integer});
    }
    // Both types run in one fixture, so without clearing, index 0 would still be the report of
    // type 1 when type 5 is checked.
    requests_.clear();
    shownRows_.clear();
    bool flag = true;
    std::shared_ptr<hostapi::FilterSrv> handed = filter;
    host::report::ReportService report;
    report.OpenReport(kReport, login_, QStringLiteral("ST"), handed, flag);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].name, kReport);
    EXPECT_EQ(requests_[0].userId, QStringLiteral("demo"));
    EXPECT_EQ(requests_[0].condition, filter->SqlText());
    EXPECT_EQ(requests_[0].condition.contains(QStringLiteral("CS.iSoSeq")), type == 1);
    const int expected = countStock(where, bound);
    // Guards the comparisons below: with an expected count of 0, a report that found nothing would
    // pass.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(requests_[0].rows, expected);
    EXPECT_EQ(shownRows_[0], expected);
    // `OpenReport` gets the pointer variable itself, and it must still point to the caller's
    // filter afterwards.
    EXPECT_EQ(handed, filter);
  }
}

// The report's window speaks the clerk's language; the report is asked for
// by its name whatever the language.
TEST_F(CurrentStockReportTest, TheWindowComesInTheClerksLanguage) {
  const struct {
    const char* language;
    const char* title;
    const char* firstColumn;
  } cases[] = {{"zh-cn", "现存量查询", "存货编码"},
               {"zh-tw", "現存量查詢", "存貨編碼"},
               {"en-us", "Current stock", "Item code"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before the filter and report are opened, and scoped to one pass of the loop, so that
    // each window is built under its own language.
    testsupport::ClerkLanguage language(c.language);
    auto filter = openForFilling();
    bool flag = true;
    host::report::ReportService report;
    report.OpenReport(kReport, login_, QStringLiteral("ST"), filter, flag);
    EXPECT_EQ(shownTitle_, QString::fromUtf8(c.title));
    EXPECT_EQ(shownFirstColumn_, QString::fromUtf8(c.firstColumn));
  }
}

// An unknown report name must raise `com::Error` with that name in its message, even though the
// filter handed over is a valid one. Reaching the line after the call counts as a failure.
TEST_F(CurrentStockReportTest, AnotherReportNameIsRefusedByName) {
  auto filter = openForFilling();
  bool flag = true;
  host::report::ReportService report;
  try {
    report.OpenReport(QStringLiteral("库存台账"), login_, QStringLiteral("ST"), filter, flag);
    ADD_FAILURE() << "no error";
  } catch (const com::Error& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("库存台账"))) << e.message().toStdString();
  }
  // The observer was not called, so the refusal came before a report window was shown.
  EXPECT_TRUE(requests_.empty());
}

}  // namespace
