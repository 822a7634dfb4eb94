// The kitting query through the portal on the demo account: the clerk opens
// the kitting outlook from the menu, chooses the order kind, ticks the first
// listed order and one warehouse and queries; the run's demand is built and
// the result view (a recording one here) is opened with the ticked count.
// Left with every warehouse ticked, as the form opens, the run is one over
// all of them.

#include "e2e/kitwatch_e2e.h"
#include "e2e/portal_e2e.h"

#include "kitwatch/kit_module.h"
#include "kitwatch/query/forms/frm_qlzw.h"
#include "kitwatch/session.h"
#include "kitwatch/view_seams.h"
#include "platform/db/recordset.h"
#include "platform/db/text_command.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

namespace {

class KitRecordingView final : public kitwatch::KitResultView {
 public:
  QWidget* Widget() override { return nullptr; }
  void ExitForm(int&, int&) override { closed = true; }
  void SetCountCaptions(const QString& count, const QString& selCount) override { captions = count + '|' + selCount; }
  void GETBOMID(const QString&) override {}
  bool closed = false;
  QString captions;
};

template <class Base>
class KitwatchE2E : public e2e::PortalE2E<Base> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(this->openPortal());
    e2e::resetKitSession();
    e2e::kitSession().resultViewFactory = [this](kitwatch::Session&) {
      views_.push_back(std::make_unique<KitRecordingView>());
      return views_.back().get();
    };
  }
  void TearDown() override {
    e2e::resetKitSession();
    this->closePortal();
  }
  std::vector<std::unique_ptr<KitRecordingView>> views_;
};

using KitwatchQueryE2E = KitwatchE2E<::testing::TestWithParam<int>>;
using KitwatchEntryE2E = KitwatchE2E<::testing::Test>;

TEST_P(KitwatchQueryE2E, TickedOrderReachesTheView) {
  const int kind = GetParam();
  QStringList messages;
  QString picked, warehouse;
  kitwatch::Session& s = e2e::kitSession();
  s.messageSink = [&](const QString& m) { messages << m; };
  const bool opened = e2e::queryKitting(*portal_, kind, [&](kitwatch::FrmQlzw& form) {
    EXPECT_GT(form.orderList().rowCount(), 0) << messages.join('\n').toStdString();
    if (form.orderList().rowCount() == 0 || form.input().warehouses.empty()) return false;
    form.clickOrder(1, kitwatch::ClickKeys::Plain);
    picked = form.orderList().order(1).soCode;
    // One warehouse of the list, which opens with all of them ticked.
    warehouse = form.input().warehouses.front().code;
    return e2e::tickOnlyWarehouse(form, warehouse) == 1;
  });
  ASSERT_TRUE(opened) << messages.join('\n').toStdString();
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_EQ(views_[0]->captions, QStringLiteral("1|1"));
  EXPECT_EQ(s.g_iOrderType, kind);
  EXPECT_TRUE(s.g_bSingleWh);
  EXPECT_EQ(s.g_sSingleWh, QLatin1Char('\'') + warehouse + QLatin1Char('\''));
  EXPECT_EQ(s.g_SelWarehouse, warehouse);
  db::Recordset rs = db::openText(account_, QStringLiteral("select min(cSoCode), max(cSoCode), min(Priority) from %1")
                                                .arg(e2e::kitSession().ProductDemandTable()));
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(values::text(rs.Fields(0).Value()), picked);
  EXPECT_EQ(values::text(rs.Fields(1).Value()), picked);
  EXPECT_EQ(rs.Fields(2).Value().toInt(), 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The form as it opens, every warehouse ticked: the run is one over all of
// them, not a single-warehouse run, and the table of the run's warehouses
// holds every listed one.
TEST_F(KitwatchEntryE2E, EveryWarehouseTickedRunsOverAll) {
  QStringList messages, listed;
  bool allBox = false;
  int ticked = 0;
  kitwatch::Session& s = e2e::kitSession();
  s.messageSink = [&](const QString& m) { messages << m; };
  const bool opened = e2e::queryKitting(*portal_, 0, [&](kitwatch::FrmQlzw& form) {
    allBox = form.allWarehousesBox().isChecked();
    for (const kitwatch::WarehouseEntry& w : form.input().warehouses) {
      listed << w.code;
      ticked += w.ticked;
    }
    form.clickOrder(1, kitwatch::ClickKeys::Plain);
    return true;
  });
  ASSERT_TRUE(opened) << messages.join('\n').toStdString();
  ASSERT_GT(listed.size(), 1) << "the demo counts several warehouses";
  EXPECT_TRUE(allBox);
  EXPECT_EQ(ticked, listed.size());
  EXPECT_FALSE(s.g_bSingleWh);
  EXPECT_TRUE(s.g_sSingleWh.isEmpty());
  EXPECT_TRUE(s.g_SelWarehouse.isEmpty());
  EXPECT_EQ(s.g_sWhList, kitwatch::QuoteList(listed));
  QStringList inTable;
  for (db::Recordset rs = db::openText(account_, s.g_sWhCondition + QStringLiteral(" order by cwhcode")); !rs.Eof();
       rs.MoveNext())
    inTable << values::text(rs.Fields(0).Value());
  listed.sort();
  EXPECT_EQ(inTable, listed);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A run that fails inside the selection: the error is shown and the task
// registration it began is ended.
TEST_F(KitwatchEntryE2E, AFailedSelectionEndsItsTask) {
  QStringList messages;
  QString during;
  kitwatch::Session& s = e2e::kitSession();
  s.messageSink = [&](const QString& m) { messages << m; };
  const QString tasks = QStringLiteral("select count(*) from KoSystem..Ua_Task where cAuth_Id = N'ST040599'");
  s.selectionRunner = [&] {
    during = values::text(db::openText(account_, tasks).Fields(0).Value());
    throw std::runtime_error("the selection failed");
  };
  ASSERT_TRUE(portal_->runFunction(QStringLiteral("ST040599")));
  EXPECT_EQ(during, QStringLiteral("1"));
  EXPECT_EQ(values::text(db::openText(account_, tasks).Fields(0).Value()), QStringLiteral("0"));
  EXPECT_EQ(messages.join('\n'), QStringLiteral("the selection failed"));
}

INSTANTIATE_TEST_SUITE_P(Kitwatch, KitwatchQueryE2E, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
