// What the clerk sees of a reservation run over the demo's lines: each step
// under its own label, the steps that go line by line counting their lines,
// and a window that keeps getting its events while the run goes.

#include "run_fixture.h"

#include "earmarklot/mod_public.h"
#include "earmarklot/run/reservation_run.h"
#include "earmarklot/run/run_progress.h"
#include "earmarklot/source/data_source_run.h"
#include "earmarklot/source/source_profile.h"

#include "platform/db/recordset.h"
#include "platform/ui/default_ui.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDate>
#include <QProgressDialog>

#include <vector>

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

// What the form showed, cut at each label: for every label in turn, the
// count it went to (0 when it showed no count). Fails the test when a step
// does not count from 0 to its end by ones.
std::vector<std::pair<QString, long long>> stepsShown(const QStringList& shown) {
  std::vector<std::pair<QString, long long>> steps;
  for (const QString& entry : shown) {
    const qsizetype space = entry.lastIndexOf(QLatin1Char(' '));
    const QStringList count = space < 0 ? QStringList() : entry.mid(space + 1).split(QLatin1Char('/'));
    bool done = false, of = false;
    const long long d = count.size() == 2 ? count[0].toLongLong(&done) : 0;
    const long long n = count.size() == 2 ? count[1].toLongLong(&of) : 0;
    if (!done || !of) {
      steps.emplace_back(entry, 0);
      continue;
    }
    const QString label = entry.left(space);
    if (steps.empty() || steps.back().first != label) {
      ADD_FAILURE() << "a count without its label: " << entry.toStdString();
      steps.emplace_back(label, 0);
    }
    EXPECT_EQ(d, d == 0 ? 0 : steps.back().second + 1) << entry.toStdString();
    if (d == 0 && steps.back().second != 0) ADD_FAILURE() << "a count went back: " << entry.toStdString();
    EXPECT_LE(d, n) << entry.toStdString();
    steps.back().second = d;
  }
  return steps;
}

// The sales and the export run show the same steps, each under its label
// with a count that goes from none to all: the spread counts the lot lines it
// spreads, the netting every demand row of the spread, the other steps their
// statements.
TEST(EarmarklotRunProgress, EachStepShowsItsLabelAndCountsToItsEnd) {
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
    const QStringList shown = script.progressShown();
    // The line-by-line steps, as they were always shown.
    const QStringList spreadShown = shown.filter(phaseLabel(r, 1));
    const QStringList nettingShown = shown.filter(phaseLabel(r, 3));
    EXPECT_EQ(spreadShown, counted(phaseLabel(r, 1), spread));
    EXPECT_EQ(nettingShown, counted(phaseLabel(r, 3), rows));
    const std::vector<std::pair<QString, long long>> steps = stepsShown(shown);
    ASSERT_EQ(steps.size(), std::size(earmarklot::run::kPhaseKeys)) << shown.join(QLatin1Char('\n')).toStdString();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].first, phaseLabel(r, static_cast<int>(i)));
      // The step's last count is its total: shown as n/n.
      EXPECT_GE(steps[i].second, 1) << steps[i].first.toStdString();
      EXPECT_TRUE(shown.contains(QStringLiteral("%1 %2/%2").arg(steps[i].first).arg(steps[i].second)))
          << steps[i].first.toStdString();
    }
    EXPECT_FALSE(script.progressOpen());
    EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
  }
}

// What a run reports through its context, as it comes.
class RecordedProgress final : public earmarklot::RunProgress {
 public:
  struct Report {
    QString label;
    long long done, total;
  };
  std::vector<Report> reports;     // every count, under the label of its step
  QStringList labels;              // the steps in order
  std::vector<QString> countless;  // counts that came before any step
  void step(const QString& label) override { labels << label; }
  void count(long long done, long long total) override {
    if (labels.isEmpty()) countless.push_back(QString::number(done));
    reports.push_back({labels.isEmpty() ? QString() : labels.last(), done, total});
  }
};

// Every step of `p` counted, and its count moved: one total per step, done
// never going back, from below the total up to it.
void expectEveryStepCounts(const RecordedProgress& p) {
  EXPECT_TRUE(p.countless.empty());
  for (const QString& label : p.labels) {
    SCOPED_TRACE(label.toStdString());
    std::vector<RecordedProgress::Report> of;
    for (const auto& r : p.reports)
      if (r.label == label) of.push_back(r);
    ASSERT_GE(of.size(), 2u) << "the step counted nothing";
    const long long total = of.front().total;
    EXPECT_GT(total, 0);
    EXPECT_LT(of.front().done, total) << "the count did not move";
    EXPECT_EQ(of.back().done, total) << "the count did not reach its end";
    for (std::size_t i = 0; i < of.size(); ++i) {
      EXPECT_EQ(of[i].total, total);
      if (i > 0) {
        EXPECT_GE(of[i].done, of[i - 1].done);
      }
      EXPECT_LE(of[i].done, total);
    }
  }
}

// The run reports to whatever its context is handed, without a window: each
// step of its own under its label, in order, and a count that moves to the
// end of every step, for each kind of order and each step code.
TEST(EarmarklotRunProgress, TheRunReportsEachStepAndItsCountsThroughItsContext) {
  const struct {
    const char* kind;
    const earmarklot::SourceProfile& profile;
    long type;
  } cases[] = {{"sales, all steps", earmarklot::salesSourceProfile(), 3},
               {"sales, end step", earmarklot::salesSourceProfile(), 2},
               {"sales, one level", earmarklot::salesSourceProfile(), 1},
               {"export, all steps", earmarklot::exportSourceProfile(), 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ui::ScriptedUi script;
    ui::ScopedServices use(script);
    ListsRun r(c.type, -1, c.profile);
    const QStringList before = script.progressShown();
    earmarklot::RunContext ctx = earmarklot::runContext(*r.source);
    RecordedProgress recorded;
    ctx.progress = &recorded;
    QString message;
    ASSERT_TRUE(earmarklot::run::StockResverv(ctx, earmarklot::runStepsOf(ctx), c.type,
                                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QString(),
                                              message, 0, false))
        << message.toStdString();
    QStringList phases;
    for (const char* key : earmarklot::run::kPhaseKeys) phases << earmarklot::UserText(r.login, key);
    EXPECT_EQ(recorded.labels, phases);
    expectEveryStepCounts(recorded);
    // Nothing of it reached the screen: the context's reporter is all.
    EXPECT_EQ(script.progressShown(), before);
  }
}

// The order copy, the release list and the two saves count on the window a
// form lends the source, each step under the form's label.
TEST(EarmarklotRunProgress, TheOrderCopyTheReleaseListAndTheSavesCountOnALentWindow) {
  ui::ScriptedUi script;
  script.setAcknowledgeOkOnly(true);
  ui::ScopedServices use(script);
  ListsRun r(3);
  RecordedProgress recorded;
  r.source->setProgress(&recorded);
  QString message;
  // Stock given to a few demands, as the clerk's allocation would.
  r.onlyDemands({{1, 10}, {2, 5}, {30, 3}, {17, 4}});
  r.c.Execute(QStringLiteral("update ") + r.inv + QStringLiteral(" set xylqty = bcylqty"));
  {
    db::Recordset a, b, d;
    ASSERT_TRUE(r.source->autoFillReservDetail(message, a, b, d, false, false)) << message.toStdString();
  }
  recorded.step(QStringLiteral("reservation save"));
  ASSERT_TRUE(r.source->ReservSave(true, message)) << message.toStdString();
  recorded.step(QStringLiteral("release list"));
  ASSERT_TRUE(r.source->StockRelease(4, QString(), message)) << message.toStdString();
  ASSERT_GT(r.number(QStringLiteral("select count(*) from ") + r.result + QStringLiteral(" where iquantity > 0")), 0);
  r.c.Execute(QStringLiteral("update ") + r.result +
              QStringLiteral(" set yfpqty = iquantity, yfpnum = 0, selcol = N'Y' "
                             "where keyid = (select min(keyid) from ") +
              r.result + QStringLiteral(" where iquantity > 0 and isnull(igrouptype,0) <> 2)"));
  recorded.step(QStringLiteral("release save"));
  ASSERT_TRUE(r.source->ReleaseSave(message)) << message.toStdString();
  recorded.step(QStringLiteral("order copy"));
  ASSERT_TRUE(r.source->OpenFilter(QString(), message)) << message.toStdString();
  r.source->setProgress(nullptr);
  EXPECT_EQ(recorded.labels, (QStringList{"reservation save", "release list", "release save", "order copy"}));
  expectEveryStepCounts(recorded);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join(QLatin1Char('\n')).toStdString();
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
