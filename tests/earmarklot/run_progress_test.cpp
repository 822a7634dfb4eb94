// What the clerk sees of a reservation run over the demo's lines: each step
// under its own label, the steps that go line by line counting their lines,
// and a window that keeps getting its events while the run goes.

#include "run_fixture.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/reservation_run.h"
#include "earmarklot/source/source_profile.h"

#include "platform/db/recordset.h"
#include "platform/ui/default_ui.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>
#include <QProgressDialog>
#include <gtest/gtest.h>

namespace {

using earmarklottest::ListsRun;

QString phaseLabel(const ListsRun& r, int phase) {
  return earmarklot::UserText(r.login, earmarklot::run::kPhaseKeys[phase]);
}

long long spreadCount(ListsRun& r, const QString& condition) {
  return static_cast<long long>(r.number(QStringLiteral("select count(*) from ") +
                                         r.source->table(earmarklot::WorkTable::BomSpread) +
                                         QStringLiteral(" where isnull(ibomclass,0) = 0") + condition));
}

// Every row of the spread: the demand rows the netting serves.
long long spreadRows(ListsRun& r) {
  return static_cast<long long>(
      r.number(QStringLiteral("select count(*) from ") + r.source->table(earmarklot::WorkTable::BomSpread)));
}

// `label`, then "label 0/n" up to "label n/n".
QStringList counted(const QString& label, long long n) {
  QStringList out{label};
  for (long long i = 0; i <= n; ++i) out << QStringLiteral("%1 %2/%3").arg(label).arg(i).arg(n);
  return out;
}

// The sales and the export run show the same steps: the spread counts the
// lot lines it spreads, the netting every demand row of the spread.
TEST(EarmarklotRunProgress, EachStepShowsItsLabelAndCountsItsLines) {
  const struct {
    const char* kind;
    const earmarklot::SourceProfile& profile;
  } kinds[] = {{"sales", earmarklot::salesSourceProfile()}, {"export", earmarklot::exportSourceProfile()}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    ui::ScriptedUi script;
    ui::ScopedServices use(script);
    ListsRun r(3, -1, k.profile);
    const long long spread = spreadCount(r, QStringLiteral(" and isnull(csrpolicy,'') = N'lp'"));
    const long long rows = spreadRows(r);
    ASSERT_GE(spread, 2);
    ASSERT_GT(rows, spreadCount(r, QString()));
    QStringList expected{phaseLabel(r, 0)};
    expected << counted(phaseLabel(r, 1), spread) << phaseLabel(r, 2) << counted(phaseLabel(r, 3), rows)
             << phaseLabel(r, 4) << phaseLabel(r, 5) << phaseLabel(r, 6);
    EXPECT_EQ(script.progressShown(), expected);
    EXPECT_FALSE(script.progressOpen());
    EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  }
}

// Records, each time the event loop runs, what the run's form shows: an
// event posted to itself and posted again on delivery, as a repaint is.
class FormWatch final : public QObject {
 public:
  QStringList seen;
  FormWatch() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
        seen << QStringLiteral("%1|%2/%3").arg(p->labelText()).arg(p->value()).arg(p->maximum());
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    return true;
  }
};

// On the screen the run lets the window run its events while it nets row
// after row (here on every count, the pump's interval set to 0): the window
// gets its events under the netting's label as the bar counts up to the end.
TEST(EarmarklotRunProgress, TheWindowGetsItsEventsWhileTheRunNets) {
  ui::DefaultServices screen;
  screen.setPumpInterval(0);
  ui::ScopedServices use(screen);
  FormWatch watch;
  ListsRun r(3);
  const QString netting = phaseLabel(r, 3);
  const long long rows = spreadRows(r);
  ASSERT_GE(rows, 3);
  const QStringList whileNetting = watch.seen.filter(netting + QLatin1Char('|'));
  EXPECT_GE(whileNetting.size(), rows) << watch.seen.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(whileNetting.contains(QStringLiteral("%1|%2/%2").arg(netting).arg(rows)))
      << whileNetting.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
