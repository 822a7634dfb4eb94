// Weighing parcels on the demo account: single parcels, rescans, a dispatch
// note weighed before, trades of several parcels with their total, and the
// four refusals with what each leaves as it was.

#include "support.h"
#include "support/print_qstring.h"

#include "weighout/desk_texts.h"
#include "weighout/session.h"

#include "hostapi/login.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

class ParcelWeighingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_.setAcknowledgeOkOnly(true);
    openDesk();
    desk_ = std::make_unique<Desk>();
  }
  void TearDown() override {
    desk_.reset();
    closeDesk();
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  DeskState& s() { return desk_->state; }
  QStringList listCodes() const {
    QStringList codes;
    for (const WeighRow& r : desk_->state.rows) codes << r.cExpressCode + QLatin1Char('=') + r.iweight;
    return codes;
  }
  void fillList(int rows) {
    for (int i = 0; i < rows; ++i) {
      WeighRow r;
      r.cExpressCode = QStringLiteral("OLD%1").arg(i);
      s().rows.push_back(r);
    }
  }
  static QString q(const char* sql) { return QString::fromUtf8(sql); }

  ui::ScriptedUi script_;
  ui::ScopedServices use_{script_};
  std::unique_ptr<Desk> desk_;
};

TEST_F(ParcelWeighingTest, ASingleParcelIsStampedEverywhereAndQueued) {
  desk_->typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(listCodes(), QStringList{QStringLiteral("SF1000000001=1.5")});
  EXPECT_EQ(s().rows[0].tid, QStringLiteral("TB24060001"));
  EXPECT_EQ(s().rows[0].iebexpresscoid, QStringLiteral("1"));
  EXPECT_EQ(column(q("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'")), QStringList{"1.5"});
  EXPECT_EQ(column(q("select cweighter from DispatchList where cEBExpressCode = N'SF1000000001'")),
            QStringList{deskSession().gLogin->cUserName()});
  EXPECT_EQ(column(q("select fEBweight from rdrecord32 where cEBExpressCode = N'SF1000000001'")), QStringList{"1.5"});
  EXPECT_EQ(column(q("select fWeighedWeight from EB_Trade where tid = N'TB24060001'")), QStringList{"1.5"});
  EXPECT_EQ(column(q("select convert(int, bCreatePost) from EB_Trade where tid = N'TB24060001'")), QStringList{"1"});
  EXPECT_EQ(column(q("select cExpressCode + N'|' + tid + N'|' + ctradecode from EB_ExpressWeighing where cshipid = "
                     "(select DLID from DispatchList where cEBExpressCode = N'SF1000000001')")),
            QStringList{"SF1000000001|TB24060001|TCTB24060001"});
  EXPECT_EQ(column(q("select convert(nvarchar(20), convert(decimal(18,2), iWeight)) + N'|' + convert(nvarchar(20), "
                     "convert(decimal(18,2), iExpressFee)) + N'|' + convert(nvarchar(20), convert(decimal(18,2), "
                     "iPostFee)) + N'|' + cReceiverName + N'|' + cbuyernick from EB_ExpressDetails")),
            QStringList{QStringLiteral("1.50|12.00|10.00|王晓明|buyer1")});
  EXPECT_EQ(s().dicAuditQueue, QStringList{QString::fromLatin1(kSingle)});
  EXPECT_EQ(desk_->sounds, QStringList{QStringLiteral("OK.wav")});
  EXPECT_EQ(s().iFormState, 2);
  EXPECT_EQ(s().currentRow, 1);
  EXPECT_EQ(s().iScanned, 0);
  EXPECT_TRUE(weighingWorkTables().isEmpty());
}

TEST_F(ParcelWeighingTest, ARescanReplacesTheWeightWithoutANewRow) {
  desk_->typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  desk_->typed(QString::fromLatin1(kSingle2), QStringLiteral("0.8"));
  desk_->scaled(QString::fromLatin1(kSingle), QStringLiteral("0002.25"));
  EXPECT_EQ(listCodes(), (QStringList{QStringLiteral("SF1000000001=2.25"), QStringLiteral("SF1000000007=0.8")}));
  EXPECT_EQ(column(q("select iweight from EB_ExpressWeighing where cExpressCode = N'SF1000000001'")),
            QStringList{"2.25"});
  EXPECT_EQ(column(q("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'")),
            QStringList{"2.25"});
  EXPECT_EQ(s().dicAuditQueue, (QStringList{QString::fromLatin1(kSingle), QString::fromLatin1(kSingle2)}));
  EXPECT_EQ(s().currentRow, 1);
}

TEST_F(ParcelWeighingTest, ANoteWeighedBeforeGetsARowAndItsWeighingReplaced) {
  desk_->typed(QString::fromLatin1(kWeighedBefore), QStringLiteral("2"));
  EXPECT_EQ(listCodes(), QStringList{QStringLiteral("YT1000000006=2")});
  EXPECT_EQ(column(q("select iweight from EB_ExpressWeighing where cExpressCode = N'YT1000000006'")), QStringList{"2"});
}

TEST_F(ParcelWeighingTest, ATradeFetchedByTheBuyerIsStampedWithoutWeighingRecords) {
  desk_->typed(QString::fromLatin1(kSelfPick), QStringLiteral("3"));
  EXPECT_EQ(column(q("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000005'")), QStringList{"3"});
  EXPECT_TRUE(column(q("select cExpressCode from EB_ExpressWeighing where cExpressCode = N'SF1000000005'")).isEmpty());
}

TEST_F(ParcelWeighingTest, ThreeParcelsAreSummedOnTheMainWaybill) {
  s().iParcelCount = 3;
  desk_->typed(QString::fromLatin1(kThree), QStringLiteral("1"));
  EXPECT_EQ(s().dicOpenTrades.size(), 1);
  EXPECT_EQ(weighingWorkTables().size(), 1);
  desk_->typed(QStringLiteral("YT3-B"), QStringLiteral("2"));
  desk_->typed(QStringLiteral("YT3-B"), QStringLiteral("2.5"));  // weighed again: replaced, not counted
  EXPECT_EQ(s().iScanned, 2);
  EXPECT_TRUE(
      column(q("select fEBweight from DispatchList where cEBExpressCode = N'YT1000000003'")).value(0).isEmpty());
  desk_->typed(QStringLiteral("YT3-C"), QStringLiteral("0.5"));
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(listCodes(),
            (QStringList{QStringLiteral("YT1000000003=1"), QStringLiteral("YT3-B=2.5"), QStringLiteral("YT3-C=0.5")}));
  EXPECT_EQ(column(q("select fEBweight from DispatchList where cEBExpressCode = N'YT1000000003'")), QStringList{"4"});
  EXPECT_EQ(column(q("select fEBweight from rdrecord32 where cEBExpressCode = N'YT1000000003'")), QStringList{"4"});
  EXPECT_EQ(column(q("select fWeighedWeight from EB_Trade where tid = N'TB24060003'")), QStringList{"4"});
  EXPECT_EQ(column(q("select all_ExpressCode from EB_Trade where tid = N'TB24060003'")),
            QStringList{"YT1000000003,YT3-B,YT3-C"});
  EXPECT_EQ(column(q("select cExpressCode + N'=' + convert(nvarchar(20), convert(decimal(18,1), iweight)) from "
                     "EB_ExpressWeighing where tid = N'TB24060003' order by cExpressCode")),
            (QStringList{"YT1000000003=1.0", "YT3-B=2.5", "YT3-C=0.5"}));
  EXPECT_EQ(column(q("select convert(nvarchar(20), convert(decimal(18,2), iExpressFee)) from EB_ExpressDetails where "
                     "cExpressCode = N'YT3-C'")),
            QStringList{"8.00"});
  EXPECT_EQ(s().dicAuditQueue, QStringList{QString::fromLatin1(kThree)});
  EXPECT_TRUE(s().dicOpenTrades.isEmpty());
  EXPECT_TRUE(s().dicWeights.empty());
  EXPECT_EQ(s().iScanned, 0);
  EXPECT_TRUE(weighingWorkTables().isEmpty());
}

TEST_F(ParcelWeighingTest, TheTotalIsStampedAsItReadsBack) {
  s().iParcelCount = 2;
  desk_->typed(QString::fromLatin1(kThree), QStringLiteral("0.1"));
  desk_->typed(QStringLiteral("YT3-B"), QStringLiteral("0.2"));
  EXPECT_EQ(column(q("select convert(nvarchar(30), fEBweight) from rdrecord32 where cEBExpressCode = N'YT1000000003'"))
                .value(0)
                .toDouble(),
            0.3);
  EXPECT_DOUBLE_EQ(weightValue(0.1 + 0.2), 0.3);
  EXPECT_NE(0.1 + 0.2, 0.3);
}

struct Refusal {
  const char* name;
  int parcels;
  std::vector<std::pair<const char*, const char*>> before;  // scans (waybill, weight) that go through
  const char* code;
  const char* message;
  int scannedAfter;
  int weightsAfter;
  int rowsAfter;
};

TEST_F(ParcelWeighingTest, RefusalsRestoreTheTradeAndTheListAndLeaveTheAuditAlone) {
  const std::vector<Refusal> cases = {
      {"single parcel unknown", 1, {}, "XX000", kBadWaybillKey, 0, 0, 0},
      {"first of three unknown", 3, {}, "XX000", kBadWaybillKey, 0, 0, 0},
      {"another note's waybill while parcels are pending", 3, {{kThree, "1"}}, kSingle, kPendingParcelsKey, 1, 1, 1},
      {"a further parcel recorded for another note", 3, {{kThree, "1"}}, kWeighedBefore, kBadWaybillKey, 1, 1, 1},
      {"a trade with a return, single", 1, {}, kHeld, kReturnHeldKey, 0, 0, 0},
      {"a trade with a return, first of two", 2, {}, kHeld, kReturnHeldKey, 0, 0, 0},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    desk_ = std::make_unique<Desk>();
    s().iParcelCount = c.parcels;
    for (const auto& [code, weight] : c.before) desk_->typed(QString::fromLatin1(code), QString::fromLatin1(weight));
    const QStringList tables = weighingTablesNow();
    const int shown = int(script_.messages().size());
    desk_->typed(QString::fromLatin1(c.code), QStringLiteral("1.25"));
    ASSERT_EQ(script_.messages().size(), shown + 1);
    const QStringList params = {QStringLiteral("TB24060003")};
    EXPECT_EQ(script_.messages().last(), deskText(c.message, params));
    EXPECT_EQ(s().iScanned, c.scannedAfter);
    EXPECT_EQ(int(s().dicWeights.size()), c.weightsAfter);
    EXPECT_EQ(int(s().rows.size()), c.rowsAfter);
    EXPECT_FALSE(s().bAuditBusy);
    EXPECT_TRUE(s().dicAuditQueue.isEmpty());
    EXPECT_TRUE(desk_->sounds.isEmpty());
    EXPECT_EQ(weighingTablesNow(), tables);
    desk_->weighing->DiscardPendingTrade();
  }
  EXPECT_TRUE(weighingWorkTables().isEmpty());
}

TEST_F(ParcelWeighingTest, ChangingTheParcelCountDiscardsThePendingTradeWhole) {
  s().iParcelCount = 3;
  desk_->typed(QString::fromLatin1(kThree), QStringLiteral("5"));
  desk_->typed(QStringLiteral("YT3-B"), QStringLiteral("5"));
  desk_->typed(QString::fromLatin1(kSingle2), QStringLiteral("0.7"));  // a weighed single stays in the list
  s().iParcelCount = 2;
  desk_->weighing->DiscardPendingTrade();
  EXPECT_TRUE(weighingWorkTables().isEmpty());
  EXPECT_EQ(listCodes(), QStringList{});
  // The next trade of two parcels sums only its own.
  desk_->typed(QString::fromLatin1(kShort), QStringLiteral("1"));
  desk_->typed(QStringLiteral("SF2-B"), QStringLiteral("2"));
  EXPECT_EQ(column(q("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000002'")), QStringList{"3"});
  EXPECT_EQ(column(q("select all_ExpressCode from EB_Trade where tid = N'TB24060002'")),
            QStringList{"SF1000000002,SF2-B"});
  EXPECT_TRUE(
      column(q("select fEBweight from DispatchList where cEBExpressCode = N'YT1000000003'")).value(0).isEmpty());
}

TEST_F(ParcelWeighingTest, TheClearQuestionComesAfterTheWeighingIsWritten) {
  fillList(kClearQuestionRows - 2);
  script_.answerMsgBox(ui::Yes, deskText(kClearAt1000Key));
  desk_->typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  EXPECT_TRUE(s().rows.empty());
  EXPECT_EQ(column(q("select fEBweight from rdrecord32 where cEBExpressCode = N'SF1000000001'")), QStringList{"1.5"});
  EXPECT_EQ(column(q("select convert(int, bCreatePost) from EB_Trade where tid = N'TB24060001'")), QStringList{"1"});
  EXPECT_EQ(s().dicAuditQueue, QStringList{QString::fromLatin1(kSingle)});
  // Answered No, the list stays.
  fillList(kClearQuestionRows - 2);
  script_.answerMsgBox(ui::No, deskText(kClearAt1000Key));
  desk_->typed(QString::fromLatin1(kSingle2), QStringLiteral("1"));
  EXPECT_EQ(int(s().rows.size()), kClearQuestionRows - 1);
  EXPECT_TRUE(script_.unusedAnswers().isEmpty());
}

TEST_F(ParcelWeighingTest, AWeightThatIsNoNumberIsRefusedWithoutWriting) {
  desk_->typed(QString::fromLatin1(kSingle), QStringLiteral("1.5"));
  const QStringList tables = weighingTablesNow();
  // A comma is no thousands separator in a weight: "1,5" is refused, not 15.
  int shown = 0;
  for (const char* typed : {"1,5kg", "1,5", "1'5", "0"}) {
    desk_->typed(QString::fromLatin1(kSingle2), QString::fromLatin1(typed));
    EXPECT_EQ(script_.messages().value(shown++), deskText(kBadWeightKey)) << typed;
    EXPECT_EQ(weighingTablesNow(), tables) << typed;
    EXPECT_TRUE(weighingWorkTables().isEmpty()) << typed;
  }
}

TEST_F(ParcelWeighingTest, AWeightTheWebShopSideDoesNotTakeFailsTheWeighing) {
  // The trades' own waybills no longer match their dispatch notes: the
  // e-business side finds no trade to stamp and says so.
  const struct {
    const char* name;
    int parcels;
    std::vector<const char*> codes;
    const char* stampedCode;
  } cases[] = {{"a single parcel", 1, {kSingle}, kSingle}, {"three parcels", 3, {kThree, "YT3-B", "YT3-C"}, kThree}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openDesk();
    desk_ = std::make_unique<Desk>();
    deskSession().gConn.Execute(
        q("update EB_Trade set cExpressCode = cExpressCode + N'-X' where tid in (N'TB24060001', N'TB24060003')"));
    struct PutBack {
      ~PutBack() {
        deskSession().gConn.Execute(
            q("update EB_Trade set cExpressCode = case tid when N'TB24060001' then "
              "N'SF1000000001' else N'YT1000000003' end where tid in (N'TB24060001', N'TB24060003')"));
      }
    } putBack;
    const QStringList tables = weighingTablesNow();
    const int shown = int(script_.messages().size());
    s().iParcelCount = c.parcels;
    for (const char* code : c.codes) desk_->typed(QString::fromLatin1(code), QStringLiteral("1.25"));
    ASSERT_EQ(script_.messages().size(), shown + 1);
    EXPECT_TRUE(script_.messages().last().startsWith(
        deskText(kStampFailedKey, {QString::fromLatin1(c.stampedCode), QString()})))
        << script_.messages().last().toStdString();
    EXPECT_EQ(weighingTablesNow(), tables);
    EXPECT_TRUE(s().dicAuditQueue.isEmpty());
    EXPECT_TRUE(desk_->sounds.isEmpty());
    EXPECT_TRUE(weighingWorkTables().isEmpty());
  }
}

TEST_F(ParcelWeighingTest, AFurtherParcelWeighedMeanwhileForAnotherNoteIsGivenBack) {
  // Two desks, each with a trade of three parcels, both scan waybill X
  // before either trade completes.
  Desk other;
  s().iParcelCount = 3;
  other.state.iParcelCount = 3;
  desk_->typed(QString::fromLatin1(kThree), QStringLiteral("1"));
  desk_->typed(QStringLiteral("SHARED-X"), QStringLiteral("2"));
  other.typed(QString::fromLatin1(kSingle), QStringLiteral("1"));
  other.typed(QStringLiteral("SHARED-X"), QStringLiteral("2"));
  desk_->typed(QStringLiteral("YT3-C"), QStringLiteral("3"));
  ASSERT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  const QStringList tables = weighingTablesNow();
  other.typed(QStringLiteral("SF1-C"), QStringLiteral("3"));
  EXPECT_EQ(script_.messages(), QStringList{deskText(kWaybillTakenKey, {QStringLiteral("SHARED-X")})});
  EXPECT_EQ(weighingTablesNow(), tables);
  EXPECT_EQ(column(q("select cshipid from EB_ExpressWeighing where cExpressCode = N'SHARED-X'")).size(), 1);
  // The other trade waits for a third parcel, without X.
  EXPECT_EQ(other.state.iScanned, 2);
  QStringList listed;
  for (const WeighRow& r : other.state.rows) listed << r.cExpressCode;
  EXPECT_EQ(listed, (QStringList{QString::fromLatin1(kSingle), QStringLiteral("SF1-C")}));
  other.typed(QStringLiteral("SF1-D"), QStringLiteral("4"));
  EXPECT_EQ(column(q("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'")), QStringList{"8"});
  EXPECT_EQ(column(q("select all_ExpressCode from EB_Trade where tid = N'TB24060001'")),
            QStringList{"SF1000000001,SF1-C,SF1-D"});
  QStringList weighed = column(q("select cExpressCode from EB_ExpressWeighing where cExpressCode like N'SF1%'"));
  weighed.sort();
  EXPECT_EQ(weighed, (QStringList{"SF1-C", "SF1-D", "SF1000000001"}));
  other.weighing->DiscardPendingTrade();
}

}  // namespace
}  // namespace weighout
