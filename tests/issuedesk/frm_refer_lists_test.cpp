// The refer form's head and component lists on the demo account: the query
// button with and without header fields, two queries merged, the component
// lines of ticked heads in every mode, the general filter confirmed and
// cancelled, and select-all of heads and of component lines.

#include "frm_refer_lists_support.h"

#include "issuedesk/core/refer_filter_header.h"
#include "platform/values/values.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace issuedesktest {
namespace {

// Drives the refer form on the demo account and compares its lists with keys read separately by
// SQL. A test opens the form in a mode, sets header fields or boxes, runs a query or command, then
// reads the grid columns and the tick column. The refer object's AppendCondition links the two
// upper lists: it names the heads whose component lines are fetched. A list's rows() includes the
// header row, so 1 means empty, while RecordCount() counts data rows only. Steps within a test
// build on the rows left by earlier steps, so their order matters.
TEST_F(ReferFormListsTest, EmptyHeaderQueriesEveryHeadUncheckedInEachMode) {
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    query();
    const QStringList shown = column(grid().HeadList(), headKeyOf(mode));
    ASSERT_FALSE(shown.isEmpty());
    // The condition is true for every row, so this fetches all head keys of the mode. The
    // comparison covers the order of the rows as well as their number.
    EXPECT_EQ(shown, headKeysFor(QStringLiteral(" 1=1 "), headKeyOf(mode)));
    EXPECT_EQ(grid().HeadList().RecordCount(), shown.size());
    // A first load comes unchecked: no component line is fetched.
    EXPECT_EQ(ticks(grid().HeadList()), repeated(QString(), shown.size()));
    // With no head ticked the condition is one that never holds, so a component fetch made with it
    // would return nothing.
    EXPECT_EQ(refer().AppendCondition(), QStringLiteral(" 1=2 "));
    EXPECT_EQ(grid().BodyList().rows(), 1);
    EXPECT_EQ(grid().CurrentPage(), 1);
    EXPECT_TRUE(form_->isEnabled());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(ReferFormListsTest, SecondQueryAddsOnlyNewHeadsCheckedWithTheirComponents) {
  ASSERT_NE(open(0), nullptr);
  // Distinct and ordered, so the two codes taken below differ and stay the same from run to run on
  // the same data.
  const QStringList codes =
      firstColumn(QStringLiteral("select distinct mocode from v_st_mom_orderdetail_fl where iqty > 0 order by mocode"));
  ASSERT_GE(codes.size(), 2);
  const QString a = codes[0], b = codes[1];
  const QStringList keysA = headKeysFor(QStringLiteral("mocode in (N'%1')").arg(a), QStringLiteral("modid"));
  const QStringList keysAB = headKeysFor(QStringLiteral("mocode in (N'%1',N'%2')").arg(a, b), QStringLiteral("modid"));
  ASSERT_FALSE(keysA.isEmpty());
  // The second order's keys are taken as a difference from the merged query, which keeps them in
  // the order that query returns them.
  QStringList keysB;
  for (const QString& k : keysAB)
    if (!keysA.contains(k)) keysB << k;
  ASSERT_FALSE(keysB.isEmpty());

  query({{QStringLiteral("mocode"), a}});
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), keysA);
  EXPECT_EQ(ticks(grid().HeadList()), repeated(QString(), keysA.size()));
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("mocode")), a) << "the header keeps what was typed";

  // Two codes separated by a comma: an in-list of both.
  query({{QStringLiteral("mocode"), a + QLatin1Char(',') + b}});
  // Rows already shown keep their places and the new ones follow in reverse. If the first query
  // gives 1, 2 and the merged one 1, 2, 3, 4, the list reads 1, 2, 4, 3.
  QStringList expected = keysA;
  for (auto it = keysB.crbegin(); it != keysB.crend(); ++it) expected << *it;  // appended last to first
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), expected);
  // Merging leaves the old rows' empty ticks alone; only the appended rows arrive ticked.
  EXPECT_EQ(ticks(grid().HeadList()), repeated(QString(), keysA.size()) + repeated(QStringLiteral("Y"), keysB.size()));
  EXPECT_EQ(grid().HeadList().RecordCount(), expected.size());
  // Dropping the first keysA.size() entries leaves the appended keys, so the condition must name
  // those alone, in list order.
  EXPECT_EQ(refer().AppendCondition(), values::sqlLiteralList(expected.mid(keysA.size())));

  // The component lines of the new heads, every one checked and given what to issue.
  const QStringList owners = column(grid().BodyList(), QStringLiteral("modid"));
  ASSERT_FALSE(owners.isEmpty());
  for (const QString& owner : owners) EXPECT_TRUE(keysB.contains(owner)) << owner.toStdString();
  EXPECT_EQ(ticks(grid().BodyList()), repeated(QStringLiteral("Y"), owners.size()));
  for (const QString& qty : column(grid().BodyList(), QStringLiteral("qty_cksl"))) EXPECT_FALSE(qty.isEmpty());
  EXPECT_EQ(form_->state().sCurBodyId, column(grid().BodyList(), QStringLiteral("allocateid")).first());

  // The same query again adds nothing.
  query({{QStringLiteral("mocode"), b}});
  // The second order's heads are in the list already. They must not be doubled, and the first
  // order's heads must not vanish although this query does not match them.
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), expected);
  EXPECT_EQ(column(grid().BodyList(), QStringLiteral("modid")), owners);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferFormListsTest, KitCountTypedWithBoxTwoOrNegatedForAReturn) {
  ASSERT_NE(open(0), nullptr);
  const QString code =
      firstColumn(QStringLiteral("select mocode from v_st_mom_orderdetail_fl where iqty > 0 order by mocode")).first();
  // Box 2: the kit count typed in the header goes into every head the query brings.
  tickBox(2, true);
  // A form in mode 0 opens on card ST10. The test stops here if ticking box 2 has not switched the
  // card.
  ASSERT_EQ(form_->state().sFilterCard, QStringLiteral("ST12"));
  query({{QStringLiteral("mocode"), code}, {QStringLiteral("iqty"), QStringLiteral("5")}});
  const QStringList typed = column(grid().HeadList(), QStringLiteral("iqty"));
  // Without this guard an empty list would pass the loop below with nothing checked.
  ASSERT_FALSE(typed.isEmpty());
  for (const QString& kits : typed) EXPECT_EQ(values::val(kits), 5);
  EXPECT_EQ(grid().VoucherObject().headerText(QStringLiteral("iqty")), QStringLiteral("5"));

  // Box 1 with box 4, a return: the heads come with their kit counts negated.
  ASSERT_NE(open(0), nullptr);
  // The form was opened afresh, and the layout ticks box 1 on load, so box 4 is the only one to
  // set.
  tickBox(4, true);
  query({{QStringLiteral("mocode"), code}});
  const QStringList negated = column(grid().HeadList(), QStringLiteral("iqty"));
  ASSERT_FALSE(negated.isEmpty());
  for (const QString& kits : negated) EXPECT_LT(values::val(kits), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferFormListsTest, TickingAHeadLoadsItsComponentLinesInEachMode) {
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    query();
    ASSERT_GT(grid().HeadList().rows(), 2);
    const QStringList heads = column(grid().HeadList(), headKeyOf(mode));
    int row = 0;
    // The first head with component lines to issue.
    for (int r = 1; r < grid().HeadList().rows() && row == 0; ++r) {
      // Probes one head at a time by naming it alone in the condition. Grid row 0 is the header,
      // so the key of row r is heads[r - 1]. The loop ends at the first head that yields lines.
      refer().setAppendCondition(values::sqlLiteralList({heads[r - 1]}));
      if (listdoc::ListDoc(refer().GetDataBody(false)).rowCount() > 0) row = r;
    }
    ASSERT_GT(row, 0);
    tick(grid().HeadList(), row, true);
    const QStringList owners = column(grid().BodyList(), headKeyOf(mode));
    ASSERT_FALSE(owners.isEmpty());
    // The lines carry their head's key, so a single ticked head gives the same key on every line.
    EXPECT_EQ(owners, repeated(heads[row - 1], owners.size()));
    EXPECT_EQ(ticks(grid().BodyList()), repeated(QStringLiteral("Y"), owners.size()));
    for (const QString& qty : column(grid().BodyList(), QStringLiteral("qty_cksl"))) EXPECT_FALSE(qty.isEmpty());
    EXPECT_EQ(grid().BodyList().RecordCount(), owners.size());
    // Hiding the component list empties it; showing it again loads the ticked heads' lines.
    grid().KoShowBody()->click();
    EXPECT_EQ(grid().BodyList().rows(), 1);
    grid().KoShowBody()->click();
    // The head stays ticked while the component list is hidden, which is why the same lines can
    // come back.
    EXPECT_EQ(column(grid().BodyList(), headKeyOf(mode)), owners);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(ReferFormListsTest, HeadSelectAllLoadsTheComponentsOfTheNewlySelectedHeads) {
  ASSERT_NE(open(0), nullptr);
  query();
  const QStringList heads = column(grid().HeadList(), QStringLiteral("modid"));
  ASSERT_GE(heads.size(), 2);
  tick(grid().HeadList(), 1, true);
  // The line count with one head ticked, kept to show further down that select-all added lines.
  const qsizetype firstLines = column(grid().BodyList(), QStringLiteral("allocateid")).size();
  bool overwrite = true;
  // The first argument chooses the head list (true) or the component list (false); the second
  // selects or unselects.
  form_->SelectAll(true, true, overwrite);
  EXPECT_FALSE(session().g_bBodyMenu);
  EXPECT_EQ(ticks(grid().HeadList()), repeated(QStringLiteral("Y"), heads.size()));
  // The first head was selected before: the condition names the others only.
  EXPECT_EQ(refer().AppendCondition(), values::sqlLiteralList(heads.mid(1)));
  // The condition is widened by hand to every head to learn the full line count. The grid must
  // match it, so the first head's lines were kept and the others' added.
  refer().setAppendCondition(values::sqlLiteralList(heads));
  const qsizetype all = listdoc::ListDoc(refer().GetDataBody(false)).rowCount();
  EXPECT_EQ(grid().BodyList().rows() - 1, all);
  EXPECT_GT(all, firstLines);

  // Select-all on the component list: every line is allotted its whole issue quantity.
  form_->SelectAll(false, true, overwrite);
  // The flag remembers which list the last select-all was for: false after the head list above,
  // true now.
  EXPECT_TRUE(session().g_bBodyMenu);
  EXPECT_EQ(column(grid().BodyList(), QStringLiteral("qty_sub")),
            column(grid().BodyList(), QStringLiteral("qty_cksl")));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReferFormListsTest, FilterCancelledChangesNothingConfirmedRebuildsTheLists) {
  ASSERT_NE(open(0), nullptr);
  query();
  const QStringList before = column(grid().HeadList(), QStringLiteral("modid"));
  // The answer is queued before the command because the dialog opens and closes inside
  // ButtonOnCommand.
  script_.answerDialog(QDialog::Rejected, QStringLiteral("FilterDialog"));
  form_->ButtonOnCommand(0, QStringLiteral("tlbFilter"), QString());
  EXPECT_EQ(column(grid().HeadList(), QStringLiteral("modid")), before);
  EXPECT_TRUE(form_->isEnabled());

  const QString code =
      firstColumn(QStringLiteral("select mocode from v_st_mom_orderdetail_fl where iqty > 0 order by mocode")).first();
  script_.answerDialog(
      [&](QDialog& dialog) {
        // The order-number item, by its caption: the row's field holds its editor.
        for (QFormLayout* form : dialog.findChildren<QFormLayout*>())
          for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            auto* caption = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
            if (!caption || caption->text() != QStringLiteral("生产订单号") || !field) continue;
            // A form row's field item is either a nested layout or a single widget. For a widget
            // layout() is null and the loop is skipped; for a layout widget() is null and the last
            // cast yields null.
            QLayout* box = field->layout();
            for (int k = 0; box && k < box->count(); ++k)
              if (auto* line = qobject_cast<QLineEdit*>(box->itemAt(k)->widget())) line->setText(code);
            if (auto* line = qobject_cast<QLineEdit*>(field->widget())) line->setText(code);
          }
        return static_cast<int>(QDialog::Accepted);
      },
      QStringLiteral("FilterDialog"));
  form_->ButtonOnCommand(0, QStringLiteral("tlbFilter"), QString());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  const QStringList shown = column(grid().HeadList(), QStringLiteral("modid"));
  ASSERT_FALSE(shown.isEmpty());
  // Fewer heads than before shows that a confirmed filter replaces the list, where a header query
  // would have merged into it.
  EXPECT_LT(shown.size(), before.size());
  for (const QString& c : column(grid().HeadList(), QStringLiteral("mocode"))) EXPECT_EQ(c, code);
  // The rebuilt list counts as a first load: heads come unticked, so the component and result
  // lists hold just their header rows.
  EXPECT_EQ(ticks(grid().HeadList()), repeated(QString(), shown.size()));
  EXPECT_EQ(grid().BodyList().rows(), 1);
  EXPECT_EQ(grid().ResultList().rows(), 1);
  EXPECT_TRUE(form_->isEnabled());
}

}  // namespace
}  // namespace issuedesktest
