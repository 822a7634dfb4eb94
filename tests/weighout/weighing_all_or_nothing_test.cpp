// A weighing's completion fails each of its statements in turn, for a
// single parcel and for the last parcel of a trade of three: nothing of the
// weighing is written, the list is cleared and the work table dropped, one
// message tells why, and the same weighing then goes through.

#include "support.h"
#include "support/account_engine.h"
#include "support/print_qstring.h"

#include "weighout/desk_texts.h"
#include "weighout/session.h"

#include "platform/db/fault_switch.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

struct SweepCase {
  const char* name;
  int parcels;
  std::vector<std::pair<const char*, const char*>> before;  // parcels weighed before the swept one
  const char* code;
  const char* weight;
  const char* stamped;  // the dispatch note's weight afterwards
  const char* mainWaybill;
};

class WeighingAllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override { script_.setAcknowledgeOkOnly(true); }
  void TearDown() override {
    closeDesk();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  // A fresh desk with the parcels before the swept one weighed.
  std::unique_ptr<Desk> deskAtLastParcel(const SweepCase& c) {
    openDesk();
    auto desk = std::make_unique<Desk>();
    desk->state.iParcelCount = c.parcels;
    for (const auto& [code, weight] : c.before) desk->typed(QString::fromLatin1(code), QString::fromLatin1(weight));
    return desk;
  }
  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
};

TEST_F(WeighingAllOrNothing, EveryFailingStatementOfACompletionWritesNothing) {
  const SweepCase cases[] = {
      {"single parcel", 1, {}, kSingle, "1.5", "1.5", kSingle},
      {"last of three", 3, {{kThree, "1"}, {"YT3-B", "2"}}, "YT3-C", "0.5", "3.5", kThree},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    int failed = 0;
    bool through = false;
    for (int n = 1; n < 60 && !through; ++n) {
      auto desk = deskAtLastParcel(c);
      const QStringList before = weighingTablesNow();
      // Work tables of other trades (one whose drop a fault failed) stay.
      QStringList tablesBefore = weighingWorkTables();
      if (!desk->state.sTmpTable.isEmpty())
        tablesBefore.removeOne(desk->state.sTmpTable.mid(QStringLiteral("tempdb..[").size()).chopped(1).toLower());
      const int shown = int(script_.calls(ui::ScriptedUi::Call::MsgBox).size());
      bool fired = false;
      QString statement;
      {
        db::testing::StatementFault fault(n);
        desk->typed(QString::fromLatin1(c.code), QString::fromLatin1(c.weight));
        fired = fault.fired();
        statement = fault.failedStatement();
      }
      const std::string where = QStringLiteral("statement %1: %2").arg(n).arg(statement).toStdString();
      const auto boxes = script_.calls(ui::ScriptedUi::Call::MsgBox);
      if (!fired) {
        through = true;
        EXPECT_EQ(int(boxes.size()), shown) << where;
        continue;
      }
      if (statement.startsWith(QLatin1String("if exists(select * from tempdb..sysobjects"))) {
        // Dropping the work table after the commit: the weighing stands.
        EXPECT_EQ(int(boxes.size()), shown) << where;
        continue;
      }
      ++failed;
      ASSERT_EQ(int(boxes.size()), shown + 1) << where;
      EXPECT_EQ(boxes.back().title, deskText(kErrorCaptionKey)) << where;
      EXPECT_TRUE(desk->state.rows.empty()) << where;
      EXPECT_EQ(desk->state.iScanned, 0) << where;
      EXPECT_TRUE(desk->state.dicWeights.empty()) << where;
      EXPECT_TRUE(desk->state.dicAuditQueue.isEmpty()) << where;
      EXPECT_FALSE(desk->state.bTransactionOpen) << where;
      EXPECT_TRUE(desk->sounds.isEmpty()) << where;
      EXPECT_EQ(weighingTablesNow(), before) << where;
      EXPECT_EQ(weighingWorkTables(), tablesBefore) << where;
      // The same trade weighed again goes through.
      desk->state.iParcelCount = c.parcels;
      for (const auto& [code, weight] : c.before) desk->typed(QString::fromLatin1(code), QString::fromLatin1(weight));
      desk->typed(QString::fromLatin1(c.code), QString::fromLatin1(c.weight));
      EXPECT_EQ(
          column(QStringLiteral("select fEBweight from DispatchList where cEBExpressCode = @w")
                     .replace(QStringLiteral("@w"), QStringLiteral("N'%1'").arg(QString::fromLatin1(c.mainWaybill)))),
          QStringList{QString::fromLatin1(c.stamped)})
          << where;
      EXPECT_EQ(int(script_.calls(ui::ScriptedUi::Call::MsgBox).size()), shown + 1) << where;
      if (HasFailure()) return;
    }
    EXPECT_TRUE(through) << "the weighing never went through";
    EXPECT_GE(failed, 8);
  }
}

}  // namespace
}  // namespace weighout
