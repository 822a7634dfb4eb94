// The refer form's page buttons on the demo account (30 heads a page): a
// query shows the first page, the next, last and first buttons bring the
// heads of their page into the list (added checked, with their component
// lines), the buttons follow the page, and the exit button the clerk sees
// closes the form.

#include "frm_refer_lists_support.h"
#include "issuedesk/core/frm_refer_rules.h"

#include "issuedesk/forms/frm_main.h"
#include "platform/sys/registry.h"
#include "platform/values/quoting.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <algorithm>

namespace issuedesktest {
namespace {

class ReferFormPagingTest : public ReferFormListsTest {
 protected:
  void SetUp() override {
    sys::registrySetString(QStringLiteral("HKEY_LOCAL_MACHINE"), QString::fromUtf16(issuedesk::kPageSizeKey),
                           QString::fromUtf16(issuedesk::kPageSizeValue), QStringLiteral("30"));
    ReferFormListsTest::SetUp();
  }

  struct Page {
    QStringList keys;
    long pageCount = 0;
    long records = 0;
  };
  // One page of heads as the refer object gives it under `condition`.
  Page page(const QString& condition, long number) {
    refer().setWhereHead(condition);
    bool all = false;
    Page p;
    long current = number;
    const listdoc::ListDoc doc(refer().GetDataHead(all, 30, p.pageCount, current, p.records));
    for (const xml::Node& row : doc.dataRows()) p.keys << listdoc::ListDoc::value(row, "modid").value_or(QString());
    return p;
  }
  // Enabled states of first, previous, next, last: "E" or "-" each.
  QString buttons() {
    const std::vector<pickgrid::StripButton>& strip = grid().Toolbar();
    QString s;
    for (const char* key : {"tlbFirst", "tlbPrevious", "tlbNext", "tlbLast"})
      s += grid().KoToolbar().buttonEnabled(pickgrid::buttonIndex(strip, QString::fromLatin1(key))) ? 'E' : '-';
    return s;
  }
  static QStringList reversed(QStringList keys) {
    std::reverse(keys.begin(), keys.end());
    return keys;
  }
  // The heads of `keys` all own the component lines listed for them.
  void expectComponentsOf(const QStringList& keys) {
    const QStringList owners = column(grid().BodyList(), QStringLiteral("modid"));
    ASSERT_FALSE(owners.isEmpty());
    for (const QString& owner : owners) EXPECT_TRUE(keys.contains(owner)) << owner.toStdString();
    EXPECT_EQ(ticks(grid().BodyList()), repeated(QStringLiteral("Y"), owners.size()));
  }
};

TEST_F(ReferFormPagingTest, AfterAQueryTheNextLastAndFirstButtonsAddTheirPagesHeads) {
  ASSERT_NE(open(0), nullptr);
  ASSERT_EQ(grid().PageSize(), 30);
  EXPECT_EQ(buttons(), QStringLiteral("----"));
  query();
  ASSERT_TRUE(form_->state().lastWhereHead.has_value());
  const QString condition = *form_->state().lastWhereHead;
  EXPECT_EQ(condition, QStringLiteral(" 1=1 "));

  const Page first = page(condition, 1);
  ASSERT_GT(first.records, 30) << "the demo account has more heads than a page holds";
  ASSERT_GE(first.pageCount, 2);
  const long last = first.pageCount;
  const Page second = page(condition, 2);
  const Page lastPage = page(condition, last);
  ASSERT_EQ(first.keys.size(), 30);
  ASSERT_FALSE(second.keys.isEmpty());

  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), first.keys);
  EXPECT_EQ(grid().PageCount(), last);
  EXPECT_EQ(grid().CurrentPage(), 1);
  EXPECT_EQ(buttons(), QStringLiteral("--EE"));

  // Next: the second page's heads join the list after the first page's,
  // last to first and checked, and bring their component lines.
  grid().KoToolbar().clickButton(QStringLiteral("tlbNext"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(grid().CurrentPage(), 2);
  EXPECT_EQ(grid().PageCount(), last);
  EXPECT_EQ(buttons(), last == 2 ? QStringLiteral("EE--") : QStringLiteral("EEEE"));
  QStringList expected = first.keys + reversed(second.keys);
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), expected);
  EXPECT_EQ(ticks(grid().HeadList()), repeated(QString(), 30) + repeated(QStringLiteral("Y"), second.keys.size()));
  EXPECT_EQ(grid().HeadList().RecordCount(), expected.size());
  expectComponentsOf(second.keys);

  // Last: the last page's heads not yet listed join them.
  grid().KoToolbar().clickButton(QStringLiteral("tlbLast"));
  EXPECT_EQ(grid().CurrentPage(), last);
  EXPECT_EQ(buttons(), QStringLiteral("EE--"));
  for (const QString& key : reversed(lastPage.keys))
    if (!expected.contains(key)) expected << key;
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), expected);

  // First: every head of page 1 is listed already; nothing is added and the
  // rows keep their check state.
  const QStringList ticksBefore = ticks(grid().HeadList());
  grid().KoToolbar().clickButton(QStringLiteral("tlbFirst"));
  EXPECT_EQ(grid().CurrentPage(), 1);
  EXPECT_EQ(buttons(), QStringLiteral("--EE"));
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), expected);
  EXPECT_EQ(ticks(grid().HeadList()), ticksBefore);
  // The disabled previous button is not pressed.
  grid().KoToolbar().clickButton(QStringLiteral("tlbPrevious"));
  EXPECT_EQ(grid().CurrentPage(), 1);
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferFormPagingTest, AfterTheQueryButtonTheNextPageKeepsTheQuerysCondition) {
  ASSERT_NE(open(0), nullptr);
  // Orders with more heads than a page holds, picked by order code so that
  // the condition narrows what the account holds.
  const QStringList codes =
      firstColumn(QStringLiteral("select distinct mocode from v_st_mom_orderdetail_fl where iqty > 0 order by mocode"));
  ASSERT_GE(codes.size(), 2);
  QStringList picked;
  Page first;
  for (const QString& code : codes) {
    picked << code;
    first = page(QStringLiteral("mocode in (%1)").arg(values::sqlLiteralList(picked)), 1);
    if (first.records > 30) break;
  }
  const Page all = page(QStringLiteral(" 1=1 "), 1);
  ASSERT_GT(first.records, 30);
  if (all.records == first.records) GTEST_SKIP() << "every order is needed to fill two pages";

  query({{QStringLiteral("mocode"), picked.join(QLatin1Char(','))}});
  ASSERT_TRUE(form_->state().lastWhereHead.has_value());
  const QString narrowed = *form_->state().lastWhereHead;
  first = page(narrowed, 1);
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), first.keys);
  EXPECT_EQ(grid().PageCount(), first.pageCount);
  // No head is checked after a first load: the component query left the
  // refer object's head condition empty, and the page still comes under the
  // query's own.
  EXPECT_EQ(refer().AppendCondition(), QStringLiteral(" 1=2 "));
  const Page second = page(narrowed, 2);
  ASSERT_FALSE(second.keys.isEmpty());
  refer().setWhereHead(QString());

  EXPECT_EQ(buttons(), QStringLiteral("--EE"));
  grid().KoToolbar().clickButton(QStringLiteral("tlbNext"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(grid().CurrentPage(), 2);
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), first.keys + reversed(second.keys));
  EXPECT_EQ(buttons(), first.pageCount == 2 ? QStringLiteral("EE--") : QStringLiteral("EEEE"));
  expectComponentsOf(second.keys);
}

TEST_F(ReferFormPagingTest, TheFilterDialogListsEveryHeadOnOnePage) {
  ASSERT_NE(open(0), nullptr);
  query();
  EXPECT_EQ(buttons(), QStringLiteral("--EE"));
  script_.answerDialog(QDialog::Accepted, QStringLiteral("FilterDialog"));
  form_->ButtonOnCommand(0, QStringLiteral("tlbFilter"), QString());
  const Page everything = page(*form_->state().lastWhereHead, 1);
  EXPECT_GT(everything.records, 30);
  EXPECT_EQ(grid().HeadList().rows() - 1, everything.records);
  EXPECT_EQ(grid().PageCount(), 1);
  EXPECT_EQ(buttons(), QStringLiteral("----"));
}

TEST_F(ReferFormPagingTest, TheExitButtonTheClerkSeesClosesTheForm) {
  QPointer<issuedesk::frmRefer> form = open(0);
  ASSERT_FALSE(form.isNull());
  auto* bar = grid().KoToolbar().widget();
  ASSERT_NE(bar, nullptr);
  const QList<QAction*> actions = bar->actions();
  const std::vector<pickgrid::StripButton>& strip = grid().Toolbar();
  const int exit = pickgrid::buttonIndex(strip, QStringLiteral("tlbExit"));
  const int hidden = pickgrid::buttonIndex(strip, QStringLiteral("tlbExitHide"));
  ASSERT_EQ(hidden, 23);
  ASSERT_GT(exit, hidden);
  EXPECT_TRUE(actions[exit - 1]->isVisible());
  EXPECT_FALSE(actions[hidden - 1]->isVisible());
  EXPECT_FALSE(actions[pickgrid::buttonIndex(strip, QStringLiteral("tlbHelpHide")) - 1]->isVisible());
  EXPECT_TRUE(actions[pickgrid::buttonIndex(strip, QStringLiteral("tlbHelp")) - 1]->isVisible());
  actions[exit - 1]->trigger();  // the clerk's click
  EXPECT_FALSE(issuedesk::isReferFormLoaded());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  form_ = nullptr;
}

}  // namespace
}  // namespace issuedesktest
