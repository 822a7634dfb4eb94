// The refer form's commands on the demo account, as the clerk runs them from
// the toolbar: confirm issue per mode, kitting by priority, the grouping
// rule, "sd" and the stock search reaching their messages, and the questions
// of the unselect-all commands answered Yes and No.

#include "frm_refer_lists_support.h"

#include "hostapi/host_helper.h"
#include "hostapi/kitting.h"
#include "hostapi/login.h"
#include "hostapi/services.h"
#include "issuedesk/core/refer_confirm_issue.h"
#include "issuedesk/core/refer_filter_header.h"
#include "issuedesk/core/refer_kitting.h"
#include "issuedesk/core/voucher_run_core.h"
#include "issuedesk/forms/frm_search_stock.h"
#include "issuedesk/forms/frm_sel_vtid.h"
#include "issuedesk/mod_main.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/db/fault_switch.h"
#include "platform/values/values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSet>

namespace issuedesktest {
namespace {

const QString kNoTicked = QStringLiteral("Vela.SCM.ST.STReference.clsexreference.00001");
// A voucher run that reaches the clerk's rule ends there with this text.
const QString kNoRule = QStringLiteral("请先设置分单规则！");

QString bodyKeyOf(int mode) {
  return (mode == 1 || mode == 3) ? QStringLiteral("momaterialsid") : QStringLiteral("allocateid");
}

class ReferCommandsTest : public ReferFormListsTest {
 protected:
  // The toolbar's button (menu id "") or one of its menu items.

  QString noTickedText() const { return hostapi::hostHelper().GetString(kNoTicked); }

  // The warehouse holding the most stock of the listed components' items.
  QString stockedWarehouse(int mode) {
    const QStringList items =
        column(grid().BodyList(), mode == 1 || mode == 3 ? QStringLiteral("cinvcode") : QStringLiteral("invcode"));
    const QStringList codes =
        firstColumn(QStringLiteral("select cWhCode from CurrentStock where cInvCode in (%1) group by cWhCode "
                                   "order by sum(iQuantity) desc, cWhCode")
                        .arg(values::sqlLiteralList(items)));
    return codes.value(0);
  }
  // The clerk types warehouse codes; the question about ticked lines whose
  // items none of them keeps is answered Yes (the lines stay ticked).
  void typeWarehouses(const QStringList& codes) {
    const QStringList unlisted = issuedesk::ChkInvCodes(refer().conn(), listdoc::ListDoc(grid().GetBodyDom(true)),
                                                        form_->state().sInvKey, values::sqlLiteralList(codes));
    if (!unlisted.isEmpty()) script_.answerMsgBox(ui::Yes, issuedesk::ChkInvQuestion(unlisted));
    typeWarehouse(codes.join(QLatin1Char(',')));
  }
  int headRowOf(const QString& key, int mode) {
    return static_cast<int>(column(grid().HeadList(), headKeyOf(mode)).indexOf(key)) + 1;
  }
  static QStringList tickedOnly(const QStringList& values, const QStringList& ticks) {
    QStringList kept;
    for (qsizetype i = 0; i < values.size(); ++i)
      if (ticks.value(i) == QLatin1String("Y")) kept << values[i];
    return kept;
  }
};

TEST_F(ReferCommandsTest, ConfirmIssueByMenuInEachModeMakesOneResultLinePerTickedComponent) {
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(tickOrders(mode, 2).size(), 2);
    const qsizetype before = messages().size();
    const QStringList bodyTicks = ticks(grid().BodyList());
    const QStringList lines = tickedOnly(column(grid().BodyList(), bodyKeyOf(mode)), bodyTicks);
    const QStringList quantities = tickedOnly(column(grid().BodyList(), QStringLiteral("qty_cksl")), bodyTicks);
    ASSERT_FALSE(lines.isEmpty());
    form_->state().iSearchOk = 1;
    press("tlbQrfl", "tlbBody");
    EXPECT_EQ(form_->state().iSearchOk, 0);
    EXPECT_EQ(messages().size(), before) << messages().join(QLatin1Char('\n')).toStdString();
    // One result line per ticked component line, for its whole issue quantity.
    const QStringList made = column(grid().ResultList(), bodyKeyOf(mode));
    const QStringList issued = column(grid().ResultList(), QStringLiteral("iquantity"));
    ASSERT_EQ(made.size(), lines.size());
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()), QSet<QString>(lines.begin(), lines.end()));
    for (qsizetype i = 0; i < made.size(); ++i)
      EXPECT_EQ(values::val(issued[i]), values::val(quantities[lines.indexOf(made[i])])) << made[i].toStdString();

    // A second confirmation finds every line confirmed: nothing is added.
    press("tlbQrfl");
    EXPECT_EQ(messages().mid(before), QStringList{QStringLiteral("每条记录只允许作一次确认发料！")});
    EXPECT_EQ(column(grid().ResultList(), bodyKeyOf(mode)), made);
  }
}

TEST_F(ReferCommandsTest, ConfirmIssueRefusalsAndMenuIds) {
  ASSERT_EQ(tickOrders(0, 1).size(), 1);
  // "tlbhead" confirms the line clicked last: none was clicked.
  press("tlbQrfl", "tlbHead");
  EXPECT_EQ(messages(), QStringList{issuedesk::ClerkText(issuedesk::kNoCurrentComponent)});
  EXPECT_EQ(grid().ResultList().rows(), 1);
  // Another menu id only resets iSearchOk.
  form_->state().iSearchOk = 1;
  form_->ToolbarCommand(QStringLiteral("tlbqrfl"), QStringLiteral("tlbResult"));
  EXPECT_EQ(form_->state().iSearchOk, 0);
  EXPECT_EQ(messages().size(), 1);
  // No ticked component line: the text of its key, information icon.
  grid().UnSelectBodyAll();
  press("tlbQrfl");
  EXPECT_EQ(messages().value(1), noTickedText());
  EXPECT_NE(noTickedText(), kNoTicked) << "the key has a text";
  EXPECT_EQ(script_.calls().back().style, 64);
  EXPECT_EQ(grid().ResultList().rows(), 1);
}

TEST_F(ReferCommandsTest, AConfirmIssueLookupFailingReachesTheToolbarHandler) {
  ASSERT_EQ(tickOrders(0, 1).size(), 1);
  {
    db::testing::StatementFault fault(QStringLiteral("from Inventory i"));
    press("tlbQrfl", "tlbBody");
    EXPECT_TRUE(fault.fired());
  }
  // The error's description, as the handler of the toolbar's event shows errors.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(script_.calls().back().style, 0);
  EXPECT_EQ(grid().ResultList().rows(), 1) << "nothing confirmed";
  // The next run goes through.
  press("tlbQrfl", "tlbBody");
  EXPECT_GT(grid().ResultList().rows(), 1);
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(ReferCommandsTest, UnselectAllQuestionsAnsweredNoKeepAndYesClear) {
  ASSERT_EQ(tickOrders(0, 1).size(), 1);
  press("tlbQrfl");
  const int bodyRows = grid().BodyList().rows();
  const int resultRows = grid().ResultList().rows();
  ASSERT_GT(resultRows, 1);

  // The body list's unselect-all from the toolbar menu.
  script_.answerMsgBox(ui::No, QStringLiteral("此操作将删除工作结果列表所有记录，是否继续？"));
  press("tlbUnSel", "tlbBody");
  EXPECT_EQ(grid().ResultList().rows(), resultRows);
  EXPECT_EQ(ticks(grid().BodyList()), repeated(QStringLiteral("Y"), bodyRows - 1));

  // The head list's: No keeps all lists, Yes empties component and result lines.
  script_.answerMsgBox(ui::No, QStringLiteral("此操作将删除子件和工作结果列表所有记录，是否继续？"));
  press("tlbUnSel", "tlbHead");
  EXPECT_EQ(grid().BodyList().rows(), bodyRows);
  EXPECT_EQ(grid().ResultList().rows(), resultRows);
  script_.answerMsgBox(ui::Yes, QStringLiteral("此操作将删除子件和工作结果列表所有记录，是否继续？"));
  press("tlbUnSel", "tlbHead");
  EXPECT_EQ(grid().BodyList().rows(), 1);
  EXPECT_EQ(grid().ResultList().rows(), 1);
  EXPECT_FALSE(ticks(grid().HeadList()).contains(QStringLiteral("Y")));

  // Ticking a head again brings its component lines back.
  const QStringList heads = column(grid().HeadList(), QStringLiteral("modid"));
  const int row = headRowOf(heads.value(0), 0);
  refer().setAppendCondition(values::sqlLiteralList({heads.value(0)}));
  const int lines = listdoc::ListDoc(refer().GetDataBody(false)).rowCount();
  tick(grid().HeadList(), row, true);
  EXPECT_EQ(grid().BodyList().rows(), lines + 1);
}

TEST_F(ReferCommandsTest, KittingByPriorityWritesTheServicesKitCountsInPriorityOrder) {
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    const QStringList heads = tickOrders(mode, 2);
    ASSERT_EQ(heads.size(), 2);
    // Blank warehouse box first.
    press("tlbQt");
    EXPECT_EQ(messages().value(messages().size() - 1), issuedesk::ClerkText(issuedesk::kNoIssueWarehouse));
    // Every warehouse; items the warehouse-item table lists for none are kept.
    const QStringList warehouses = firstColumn(QStringLiteral("select cWhCode from Warehouse order by cWhCode"));
    ASSERT_FALSE(warehouses.isEmpty());
    typeWarehouses(warehouses);
    EXPECT_EQ(form_->AcceptedWarehouses(), warehouses);

    // Equal priorities are refused before the service runs.
    for (const QString& head : heads)
      grid().setHeadTextMatrix(headRowOf(head, mode), QStringLiteral("yxj"), QStringLiteral("3"));
    const QStringList iqtyBefore = column(grid().HeadList(), QStringLiteral("iqty"));
    press("tlbQt", "tlbHead");
    EXPECT_EQ(messages().value(messages().size() - 1), QStringLiteral("优先级不允许重复！"));
    EXPECT_EQ(column(grid().HeadList(), QStringLiteral("iqty")), iqtyBefore);

    // Priorities 10 and 9: the second head is served first. The kit counts are
    // those the service answers for the same heads and lines.
    grid().setHeadTextMatrix(headRowOf(heads[0], mode), QStringLiteral("yxj"), QStringLiteral("10"));
    grid().setHeadTextMatrix(headRowOf(heads[1], mode), QStringLiteral("yxj"), QStringLiteral("9"));
    const issuedesk::ReferLists lists = form_->lists();
    listdoc::ListDoc domHead(lists.head->GetListDom(true));
    listdoc::ListDoc domBody(lists.body->GetListDom(true));
    QString bodyKeys = issuedesk::GetBodyIdList(lists, mode, domHead, domBody);
    QString invCodes = issuedesk::GetInvCodeList(lists, mode, domHead, domBody);
    const auto priorities = issuedesk::GetPriority(domHead);
    ASSERT_NE(priorities, nullptr);
    EXPECT_EQ(priorities->Fields(headKeyOf(mode)).Value().toString(), heads[1]);
    auto service = com::create<hostapi::KittingService>(QString::fromUtf16(hostapi::kKittingServiceClassName));
    int m = mode;
    com::Dictionary expected = (mode == 0 || mode == 2)
                                   ? service->KitByPriorityMo(*priorities, bodyKeys, refer(), *form_, m, invCodes)
                                   : service->KitByPriorityOm(*priorities, bodyKeys, refer(), *form_, m, invCodes);
    const qsizetype before = messages().size();
    press("tlbQt", "tlbHead");
    EXPECT_EQ(messages().size(), before) << messages().join(QLatin1Char('\n')).toStdString();
    bool someKit = false;
    for (const QString& head : heads) {
      ASSERT_TRUE(expected.Exists(head)) << head.toStdString();
      const double kits = values::val(expected.Item(head).toString());
      someKit = someKit || kits > 0;
      EXPECT_EQ(values::val(grid().HeadTextMatrix(headRowOf(head, mode), QStringLiteral("iqty"))), kits);
    }
    EXPECT_TRUE(someKit) << "the stocked warehouse kits something";
    EXPECT_EQ(grid().ResultList().rows(), 1) << "the simulation makes no result line";

    // "齐套发料" goes on into the silent stock search, which allocates and
    // hands its result lines over without a window.
    const qsizetype shown = messages().size();
    press("tlbQt", "tlbBody");
    EXPECT_EQ(messages().mid(shown), QStringList());
    EXPECT_GT(grid().ResultList().rows(), 1) << "the kitted components get result lines";
    EXPECT_TRUE(script_.calls(ui::ScriptedUi::Call::Dialog).empty());
  }
}

TEST_F(ReferCommandsTest, StockSearchMenuItemsOpenTheSearchForm) {
  ASSERT_EQ(tickOrders(2, 1).size(), 1);
  press("tlbSskc");  // the button itself does nothing
  EXPECT_TRUE(messages().isEmpty());
  press("tlbSskc", "tlbBody");
  EXPECT_EQ(messages().value(0), issuedesk::ClerkText(issuedesk::kNoIssueWarehouse));
  typeWarehouses({stockedWarehouse(2)});
  script_.answerDialog(QDialog::Rejected, QStringLiteral("frmSearchStock"));
  const qsizetype shown = messages().size();
  press("tlbSskc", "tlbBody");
  // A transfer takes no stock of the warehouse it goes to, the only one
  // typed: the search finds none for the lines and says so, then opens.
  EXPECT_EQ(messages().mid(shown), QStringList{QStringLiteral("所选子件行没有找到可用库存。")});
  EXPECT_EQ(script_.calls(ui::ScriptedUi::Call::Dialog).size(), 1u);
  // The work table holds the ticked lines for this instance.
  const QStringList prepared = firstColumn(QStringLiteral("select count(*) from MaterialOut_SubTable where userid = %1")
                                               .arg(values::sqlLiteral(session().g_sInstanceId)));
  EXPECT_EQ(prepared.value(0).toInt(), ticks(grid().BodyList()).count(QStringLiteral("Y")));
  // The one-line search needs the line clicked last.
  press("tlbSskc", "tlbHead");
  EXPECT_EQ(messages().value(messages().size() - 1), issuedesk::ClerkText(issuedesk::kNoCurrentComponent));
}

// For the length of a scope the user's rule of a mode names no template, so
// that a voucher run stops at the rule, before anything is saved; the rule
// is put back afterwards.
class RuleWithoutTemplate {
 public:
  RuleWithoutTemplate(const issuedesk::Session& session, const db::Connection& connection, int mode)
      : connection_(connection), mode_(mode) {
    user_ = session.g_oSys->OldLogin()->cUserName();
    saved_ = issuedesk::ReadGroupingRule(connection_, user_, mode_);
    issuedesk::SaveGroupingRule(connection_, user_, mode_, saved_ ? saved_->iGroup : QStringLiteral("10000000"), 0);
  }
  ~RuleWithoutTemplate() {
    if (saved_) issuedesk::SaveGroupingRule(connection_, user_, mode_, saved_->iGroup, saved_->vt_id.toInt());
  }
  RuleWithoutTemplate(const RuleWithoutTemplate&) = delete;
  RuleWithoutTemplate& operator=(const RuleWithoutTemplate&) = delete;

 private:
  db::Connection connection_;
  int mode_;
  QString user_;
  std::optional<issuedesk::GroupingRule> saved_;
};

TEST_F(ReferCommandsTest, MakeVouchersConfirmsFirstOnlyWithAnEmptyResultList) {
  ASSERT_EQ(tickOrders(0, 1).size(), 1);
  const RuleWithoutTemplate stopAtTheRule(session(), refer().conn(), 0);
  const QStringList lines = tickedOnly(column(grid().BodyList(), bodyKeyOf(0)), ticks(grid().BodyList()));
  // An empty result list: the ticked lines are confirmed, then generation is asked for.
  press("sd");
  EXPECT_EQ(messages(), QStringList{kNoRule});
  EXPECT_EQ(script_.calls().back().style, 64);
  EXPECT_EQ(column(grid().ResultList(), bodyKeyOf(0)), lines);
  ASSERT_TRUE(form_->state().dicBodyIds.has_value());
  EXPECT_EQ(form_->state().dicBodyIds->Count(), lines.size());
  // Result lines present: generation at once, no second confirmation.
  press("sd");
  EXPECT_EQ(messages(), (QStringList{kNoRule, kNoRule}));
  EXPECT_EQ(column(grid().ResultList(), bodyKeyOf(0)), lines);
  // Nothing ticked and no result lines: the text of its key, nothing else.
  grid().ResultList().SetVchLstRst(nullptr);
  grid().UnSelectBodyAll();
  press("sd");
  EXPECT_EQ(messages().value(2), noTickedText());
  EXPECT_EQ(messages().size(), 3);
  EXPECT_EQ(grid().ResultList().rows(), 1);
}

TEST_F(ReferCommandsTest, GroupingRuleSavedFromTheDialogIsReadBack) {
  ASSERT_NE(open(3), nullptr);
  QString saved, user;
  script_.answerDialog(
      [&](QDialog& dialog) {
        auto& rule = dynamic_cast<issuedesk::frmSelVTID&>(dialog);
        EXPECT_EQ(rule.sVouchType, QStringLiteral("12"));
        rule.ChkMode(2)->setChecked(true);  // by item
        rule.CmbVTID()->setCurrentIndex(rule.CmbVTID()->count() - 1);
        saved = QString::number(rule.editor().templates().back().id);
        user = rule.editor().loginUser();
        rule.CmdOk_Click();
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("frmSelVTID"));
  press("fdgz");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  const auto rule = issuedesk::ReadGroupingRule(refer().conn(), user, 3);
  ASSERT_TRUE(rule.has_value());
  EXPECT_EQ(rule->vt_id.trimmed(), saved);
  EXPECT_EQ(rule->iGroup.mid(2, 1), QStringLiteral("1"));
}

TEST_F(ReferCommandsTest, FilterSetUpOpensTheFilterOfTheModeAndMenuItem) {
  struct Case {
    int mode;
    const char* menuId;
    QString (*name)(hostapi::ReferObject&);
  };
  const Case cases[] = {
      {0, "tlbBody", [](hostapi::ReferObject& r) { return r.FitlerNameBody(); }},
      {0, "tlbHead", [](hostapi::ReferObject& r) { return r.FitlerNameBody(); }},
      {1, "tlbHead", [](hostapi::ReferObject&) { return QStringLiteral("按单发料常用过滤条件"); }},
      {2, "tlbBody", [](hostapi::ReferObject& r) { return r.FitlerNameHead(); }},
      {3, "tlbResult", [](hostapi::ReferObject& r) { return r.FitlerNameBody(); }},
      {1, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + c.menuId);
    ASSERT_NE(open(c.mode), nullptr);
    const auto dialogs = [&] { return script_.calls(ui::ScriptedUi::Call::Dialog).size(); };
    const std::size_t before = dialogs();
    QString title;
    if (c.name) {
      script_.answerDialog(
          [&](QDialog& dialog) {
            title = dialog.windowTitle();
            return static_cast<int>(QDialog::Rejected);
          },
          QStringLiteral("FilterSetupDialog"));
    }
    press("tlbFilterSetup", c.menuId);
    if (c.name) {
      const QString name = c.name(refer());
      ASSERT_FALSE(name.isEmpty());
      EXPECT_TRUE(title.contains(name)) << title.toStdString() << " / " << name.toStdString();
    } else {
      EXPECT_EQ(dialogs(), before);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(ReferCommandsTest, FilterButtonsGetTheMenuItemsOfTheMode) {
  auto menuOf = [&](const char* key) {
    QStringList items;
    const int at = pickgrid::buttonIndex(grid().Toolbar(), QString::fromLatin1(key));
    if (at < 1) return items;
    for (const pickgrid::ToolbarMenuItem& item : grid().Toolbar()[static_cast<std::size_t>(at - 1)].menu)
      items << item.key + QLatin1Char(' ') + item.caption;
    return items;
  };
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    ASSERT_EQ(pickgrid::buttonIndex(grid().Toolbar(), QStringLiteral("tlbFilterSetup")), 21);
    ASSERT_EQ(pickgrid::buttonIndex(grid().Toolbar(), QStringLiteral("tlbFilter")), 15);
    EXPECT_EQ(menuOf("tlbFilterSetup"), mode == 0 ? QStringList{QStringLiteral("tlbBody 复杂过滤条件")}
                                                  : (QStringList{QStringLiteral("tlbBody 父件选择过滤条件"),
                                                                 QStringLiteral("tlbResult 所属子件过滤条件")}));
    EXPECT_EQ(menuOf("tlbFilter"),
              (QStringList{QStringLiteral("tlbHead 父件选择"), QStringLiteral("tlbBody 所属子件")}));
  }
}

}  // namespace
}  // namespace issuedesktest
