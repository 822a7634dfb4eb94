// The save loop of a capped run: every voucher saved again with the check
// switches off, distinct failure texts collected once (whole texts), a
// refusal without a text counted as a failure, vouchers without lines
// skipped, the progress bar moved per voucher and hidden at the end.

#include "voucher_run_support.h"

namespace issuedesktest {
namespace {

const QString kSaveLoopGeneric = QString::fromUtf16(issuedesk::kSaveFailed);

// Calls Shengdan directly with ready-made voucher texts, so neither the builder nor the first pass
// of a run takes part. The test plays the caller and owns the connection, the transaction and the
// component.
class SaveLoopTest : public VoucherRunFixture {
 protected:
  // The loop expects its caller to have begun the transaction, so one is opened here before each
  // test.
  void SetUp() override {
    VoucherRunFixture::SetUp();
    cn_.Open(demoConnectionText());
    cn_.BeginTrans();
  }
  // The rollback discards the heads the scripted saves wrote. It comes before the base TearDown,
  // which deletes from the same table over another connection.
  void TearDown() override {
    if (cn_.InTransaction()) cn_.RollbackTrans();
    cn_.Close();
    VoucherRunFixture::TearDown();
  }
  // A voucher of the given items (none: a voucher whose lines were all dropped).
  static issuedesk::VoucherTexts voucher(const QStringList& items) {
    // An empty item list still gives a head row and a body with its columns, just no lines; that
    // is the shape the loop must skip.
    std::vector<Row> rows;
    for (const QString& item : items)
      rows.push_back({{QStringLiteral("cinvcode"), item},
                      {QStringLiteral("iquantity"), QStringLiteral("1")},
                      {QStringLiteral("editprop"), QStringLiteral("A")}});
    const listdoc::ListDoc head =
        listOf({QStringLiteral("cwhcode")}, {{{QStringLiteral("cwhcode"), QStringLiteral("01")}}});
    const listdoc::ListDoc body =
        listOf({QStringLiteral("cinvcode"), QStringLiteral("iquantity"), QStringLiteral("editprop")}, rows);
    return {0, head.xml(), body.xml()};
  }
  // Writes no head and, unless a test sets one, returns an empty id.
  static SaveAnswer refused(const QString& error, const QString& check = QString()) {
    SaveAnswer a;
    a.result = false;
    a.error = error;
    a.check = check;
    a.write = false;
    return a;
  }
  // Each call gets a new component and cleared ids and progress, so counts start at zero even when
  // a test calls it repeatedly. The result is the collected failure text; empty means that all
  // were saved.
  QString loop(int mode, const std::vector<issuedesk::VoucherTexts>& vouchers, std::deque<SaveAnswer> answers) {
    co_ = std::make_shared<ScriptedVoucherCO>(system_);
    co_->saves = std::move(answers);
    ids_.clear();
    progress_.clear();
    return issuedesk::VoucherRun(site(mode))
        .Shengdan(vouchers, cn_, mode < 2 ? QStringLiteral("11") : QStringLiteral("12"), ids_, *co_);
  }

  db::Connection cn_;
  std::shared_ptr<ScriptedVoucherCO> co_;
  QStringList ids_;
};

TEST_F(SaveLoopTest, FailureTextsAreCollectedOnceEachAsWholeTexts) {
  // The same voucher is used three times, so the results differ by the scripted answers alone.
  const auto v = voucher({QStringLiteral("X")});
  const QString okOnlyReport = QString::fromUtf16(u"存货A【A】可用量小于出库数量,不能出库!\r\n");
  struct Case {
    const char* name;
    std::deque<SaveAnswer> answers;
    QString result;
  };
  // "AB" then "A" must give "ABA": looking for "A" inside the text collected so far would wrongly
  // drop it. B, A, B gives "BA", the repeat being left out.
  const std::vector<Case> cases = {
      {"all saved", {SaveAnswer(), SaveAnswer(), SaveAnswer()}, ""},
      {"the second refused: its text alone, the third still saved",
       {SaveAnswer(), refused(QStringLiteral("T")), SaveAnswer()},
       "T"},
      {"the same text twice: once", {refused(QStringLiteral("T")), SaveAnswer(), refused(QStringLiteral("T"))}, "T"},
      {"a text inside an earlier one is still its own",
       {refused(QStringLiteral("AB")), refused(QStringLiteral("A")), SaveAnswer()},
       "ABA"},
      {"in the order first met",
       {refused(QStringLiteral("B")), refused(QStringLiteral("A")), refused(QStringLiteral("B"))},
       "BA"},
      {"refused without a text: a failure all the same", {SaveAnswer(), refused(""), SaveAnswer()}, kSaveLoopGeneric},
      {"refused without a text, shortage the clerk may go on from: still a failure",
       {refused("", zeroout(zerooutRow(QStringLiteral("A"), QStringLiteral("1")))), SaveAnswer(), SaveAnswer()},
       kSaveLoopGeneric},
      {"refused without a text, acknowledge only: the zero-out report",
       {refused("", zeroout(zerooutRow(QStringLiteral("A"), QStringLiteral("1")), QStringLiteral("1"))), SaveAnswer(),
        refused("")},
       okOnlyReport + kSaveLoopGeneric},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loop(0, {v, v, v}, c.answers), c.result) << c.name;
    EXPECT_EQ(co_->saveCalls.size(), 3u) << c.name << ": the loop never stops early";
    // Refused saves add an entry as well, here an empty one.
    EXPECT_EQ(ids_.size(), 3) << c.name;
  }
}

TEST_F(SaveLoopTest, SavesWithTheSwitchesOffRecordsIdsAndMovesTheProgressBar) {
  boxes_[4] = 1;
  SaveAnswer first;
  // With no head written, the component returns the scripted id, so the ids can be compared with
  // known values.
  first.write = false;
  first.id = QStringLiteral("41");
  SaveAnswer third = refused(QStringLiteral("E"));
  third.id = QStringLiteral("43");
  // Two answers suffice for three vouchers: the one without lines makes no save and takes no
  // answer, so the refusal goes to the voucher with Z.
  EXPECT_EQ(loop(0, {voucher({"X", "Y"}), voucher({}), voucher({"Z"})}, {first, third}), QStringLiteral("E"));
  ASSERT_EQ(co_->saveCalls.size(), 2u) << "a voucher without lines is not saved";
  EXPECT_EQ(co_->saveCalls[0].items, (QStringList{"X", "Y"}));
  EXPECT_EQ(co_->saveCalls[1].items, QStringList{"Z"});
  for (const SaveCall& call : co_->saveCalls) {
    EXPECT_FALSE(call.checkStock);
    EXPECT_FALSE(call.checkLimits);
    EXPECT_TRUE(call.red) << "box 4 in an issue mode";
    EXPECT_EQ(call.connection, cn_);
    EXPECT_TRUE(call.inTransaction);
  }
  EXPECT_EQ(ids_, (QStringList{"41", "43"})) << "whatever the save returned, one per voucher with lines";
  // The bar counts vouchers, not saves: it moves to 2 for the skipped one, so it still reaches its
  // maximum of 3.
  EXPECT_EQ(progress_, (QStringList{"show 3", "1", "2", "3", "hide"}));
  EXPECT_TRUE(cn_.InTransaction()) << "the loop neither commits nor rolls back";
  EXPECT_EQ(state_.domCheck.selectNodes(QStringLiteral("//rs:data")).length(), 1)
      << "the form keeps the check document";

  // Transfer modes never save red.
  loop(2, {voucher({"X"})}, {});
  ASSERT_EQ(co_->saveCalls.size(), 1u);
  EXPECT_FALSE(co_->saveCalls[0].red);
}

// An empty result would read as success, so a run with nothing to save must return a text of its
// own, both when all vouchers lack lines and when there are none.
TEST_F(SaveLoopTest, NoVoucherWithLinesFails) {
  const QString none = QString::fromUtf16(issuedesk::kNoLinesToSave);
  EXPECT_EQ(loop(0, {voucher({}), voucher({})}, {}), none);
  EXPECT_TRUE(co_->saveCalls.empty());
  EXPECT_TRUE(ids_.isEmpty());
  EXPECT_EQ(progress_, (QStringList{"show 2", "1", "2", "hide"}));
  EXPECT_EQ(loop(0, {}, {}), none);
}

// The second save throws. The loop must let the error through unchanged in type and still hide the
// bar on the way out; a transaction still open is ended by TearDown.
TEST_F(SaveLoopTest, AFaultOfTheComponentReachesTheCallerWithTheBarHidden) {
  SaveAnswer fault;
  fault.fault = QStringLiteral("disk full");
  EXPECT_THROW(loop(0, {voucher({"X"}), voucher({"Y"})}, {SaveAnswer(), fault}), db::Error);
  EXPECT_EQ(progress_.value(progress_.size() - 1), QStringLiteral("hide"));
}

}  // namespace
}  // namespace issuedesktest
