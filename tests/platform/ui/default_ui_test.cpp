#include "platform/ui/default_ui.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <functional>

namespace {

// Acts on the first visible top-level widget of type T once the code under
// test has shown it (polled from the modal loop), as a clerk would.
template <class T>
void whenShown(std::function<void(T*)> act, int triesLeft = 300) {
  QTimer::singleShot(10, [act, triesLeft] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
        act(t);
        return;
      }
    }
    if (triesLeft > 0) {
      whenShown<T>(act, triesLeft - 1);
    } else {
      ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    }
  });
}

TEST(DefaultUi, IsCurrentUnlessReplaced) {
  EXPECT_NE(dynamic_cast<ui::DefaultServices*>(&ui::services()), nullptr);
  ui::ScriptedUi outer;
  ui::ScriptedUi inner;
  {
    ui::ScopedServices useOuter(outer);
    EXPECT_EQ(&ui::services(), &outer);
    {
      ui::ScopedServices useInner(inner);
      EXPECT_EQ(&ui::services(), &inner);
    }
    EXPECT_EQ(&ui::services(), &outer);
  }
  EXPECT_NE(dynamic_cast<ui::DefaultServices*>(&ui::services()), nullptr);
}

TEST(DefaultUi, MessageBoxAnswersTheButtonPressed) {
  whenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->text(), QStringLiteral("保存吗?"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("库存管理"));
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(ui::msgBox(QStringLiteral("保存吗?"), 68, QStringLiteral("库存管理")), ui::No);

  whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
  EXPECT_EQ(ui::msgBox(QStringLiteral("x"), 3), ui::Cancel);

  whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(ui::msgBox(QStringLiteral("done"), 64), ui::Ok);
}

// A box as shown is as wide as its title and the frame's buttons need,
// whatever its prompt; a box whose prompt is wider keeps its own width.
TEST(DefaultUi, MessageBoxIsWideEnoughForItsTitle) {
  struct Case {
    const char* prompt;
    const char* title;
  } const cases[] = {
      {"预留成功!", "库存管理 - 订单预留 - 生产订单材料预留结果"},
      {"OK", "Stock management - order reservation - production order lines"},
      {"x", "t"},
      {"这是一段很长的提示文字，它本身就比标题宽得多，所以对话框按提示文字的宽度显示，标题只占其中一部分。",
       "库存管理"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const QString title = QString::fromUtf8(c.title);
    int shownWidth = 0, titleWidth = 0;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      shownWidth = box->width();
      titleWidth = box->fontMetrics().horizontalAdvance(title);
      box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ui::msgBox(QString::fromUtf8(c.prompt), 64, title), ui::Ok);
    EXPECT_GE(shownWidth, titleWidth + 100);
  }
}

TEST(DefaultUi, InputBoxGivesTextOrCancel) {
  whenShown<QInputDialog>([](QInputDialog* d) {
    EXPECT_EQ(d->labelText(), QStringLiteral("数量"));
    EXPECT_EQ(d->textValue(), QStringLiteral("5"));
    d->setTextValue(QStringLiteral("12"));
    d->accept();
  });
  EXPECT_EQ(ui::inputBox(QStringLiteral("数量"), QStringLiteral("t"), QStringLiteral("5")), QStringLiteral("12"));

  whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
  EXPECT_EQ(ui::inputBox(QStringLiteral("数量")), std::nullopt);
}

TEST(DefaultUi, ModalDialogRunsAndGivesItsResult) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("frmSelVTID"));
  whenShown<QDialog>([](QDialog* d) { d->done(5); });
  EXPECT_EQ(ui::runDialog(dialog), 5);
}

QProgressDialog* visibleProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
  return nullptr;
}

TEST(DefaultUi, ProgressFormShowsAndCloses) {
  {
    ui::Progress progress(QStringLiteral("生成单据"), 10);
    QProgressDialog* shown = visibleProgress();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("生成单据"));
    EXPECT_EQ(shown->maximum(), 10);
    progress.set(4, QStringLiteral("4/10"));
    EXPECT_EQ(shown->value(), 4);
    EXPECT_EQ(shown->labelText(), QStringLiteral("4/10"));
    progress.set(99, QStringLiteral("past the end"));
    EXPECT_EQ(shown->value(), 10);
  }
  EXPECT_EQ(visibleProgress(), nullptr);
}

// Counts how often the event loop ran: an event the window posted itself,
// posted again each time it is delivered (a repaint is such an event).
class LoopTicks final : public QObject {
 public:
  int ticks = 0;
  LoopTicks() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++ticks;
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    return true;
  }
};

// A loop may report every line: the window gets its events at most every
// pump interval, not on every call, and still while the loop goes.
TEST(DefaultUi, ProgressCountsLetTheWindowRunAtMostEveryInterval) {
  ui::DefaultServices screen;
  ui::ScopedServices use(screen);
  ASSERT_EQ(screen.pumpInterval(), 100);
  ui::Progress progress(QStringLiteral("冲减"), 0);
  ui::services().progressStep(QStringLiteral("冲减"), 100000);
  LoopTicks quick;
  QElapsedTimer clock;
  clock.start();
  for (int i = 1; i <= 100000; ++i) progress.set(i, QStringLiteral("冲减"));
  const qint64 spent = clock.elapsed();
  // A pump may run the loop twice (the form's own value change runs it too).
  EXPECT_LE(quick.ticks, 2 * (spent / 100 + 2)) << spent << " ms";

  LoopTicks slow;
  clock.restart();
  for (int i = 1; clock.elapsed() < 700; ++i) {
    progress.set(i % 100000, QStringLiteral("冲减"));
    QThread::msleep(5);
  }
  EXPECT_GE(slow.ticks, 3);
  EXPECT_LE(slow.ticks, 2 * (700 / 100 + 2));
}

// Each step shows its own label at once and counts its lines on the bar,
// "done / total"; a step without a count shows a busy bar.
// The window's timers wait while a run holds the screen thread: what they
// start would run inside the run. They fire once the run is over.
TEST(DefaultUi, TimersWaitForTheRunsEnd) {
  ui::DefaultServices screen;
  ui::ScopedServices use(screen);
  screen.setPumpInterval(0);
  int fired = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
  LoopTicks loop;
  {
    ui::Progress progress(QString(), 0);
    timer.start();
    ui::services().progressStep(QStringLiteral("Netting"), 50);
    for (int i = 1; i <= 50; ++i) {
      progress.set(i, QStringLiteral("Netting"));
      QThread::msleep(1);
    }
  }
  EXPECT_GE(loop.ticks, 50);
  EXPECT_EQ(fired, 0);
  QElapsedTimer clock;
  clock.start();
  while (fired == 0 && clock.elapsed() < 2000) QCoreApplication::processEvents();
  EXPECT_GT(fired, 0);
}

TEST(DefaultUi, AStepShowsItsLabelAndCountsOnTheBar) {
  ui::DefaultServices screen;
  ui::ScopedServices use(screen);
  screen.setPumpInterval(0);
  ui::Progress progress(QString(), 0);
  QProgressDialog* shown = visibleProgress();
  ASSERT_NE(shown, nullptr);
  auto* bar = shown->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  ui::services().progressStep(QStringLiteral("Spreading"), 0);
  EXPECT_EQ(shown->labelText(), QStringLiteral("Spreading"));
  EXPECT_EQ(shown->maximum(), 0);
  ui::services().progressStep(QStringLiteral("Netting"), 5);
  EXPECT_EQ(shown->labelText(), QStringLiteral("Netting"));
  EXPECT_EQ(shown->maximum(), 5);
  EXPECT_EQ(bar->text(), QStringLiteral("0 / 5"));
  progress.set(3, QStringLiteral("Netting"));
  EXPECT_EQ(bar->text(), QStringLiteral("3 / 5"));
  ui::services().progressStep(QStringLiteral("Lists"), 0);
  EXPECT_EQ(shown->labelText(), QStringLiteral("Lists"));
  EXPECT_EQ(shown->maximum(), 0);
}

// While a run holds the screen thread its form stays up: neither Escape nor
// the close button takes it away and opens the workbench to clicks.
TEST(DefaultUi, TheProgressFormStaysUpUntilTheRunEndsIt) {
  {
    ui::Progress progress(QStringLiteral("预留"), 0);
    QProgressDialog* shown = visibleProgress();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(shown->close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(shown, &escape);
    QApplication::processEvents();
    EXPECT_EQ(visibleProgress(), shown);
  }
  EXPECT_EQ(visibleProgress(), nullptr);
}

}  // namespace
