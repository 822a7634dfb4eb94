// The workbench as the clerk sees it, laid out offscreen: at 1280 px every
// toolbar button the mode shows is inside the toolbar, at 1024 and 1280 px no
// two filter-header parts overlap, the window opens within the screen's free
// area, every button the clerk can press does something, and closing the form
// with result lines not yet made into vouchers asks first.

#include "frm_refer_lists_support.h"

#include "pickgrid/toolbar_buttons.h"
#include "pickgrid/toolbar_strip.h"
#include "platform/ui/window_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace issuedesktest {
namespace {

const QString kDropResultLines = QStringLiteral("工作结果列表中的记录尚未生单，关闭后将丢失，是否继续？");

class ReferScreenTest : public ReferFormListsTest {
 protected:
  // Shows the open form at a size and lets it lay itself out.
  void layOut(int width, int height) {
    form_->setWindowState(Qt::WindowNoState);
    form_->resize(width, height);
    form_->show();
    QApplication::processEvents();
    QApplication::sendPostedEvents();
  }
  QToolBar* toolbar() { return qobject_cast<QToolBar*>(grid().KoToolbar().widget()); }
};

TEST_F(ReferScreenTest, EveryToolbarButtonFitsAt1280AndNoHeaderPartsOverlapFrom1024) {
  for (int mode = 0; mode < 4; ++mode) {
    ASSERT_NE(open(mode), nullptr);
    for (const QSize size : {QSize(1024, 768), QSize(1280, 800)}) {
      SCOPED_TRACE(QStringLiteral("mode %1 at %2 px").arg(mode).arg(size.width()).toStdString());
      layOut(size.width(), size.height());
      QToolBar* bar = toolbar();
      ASSERT_NE(bar, nullptr);
      if (size.width() >= 1280) {
        int shown = 0;
        for (QAction* action : bar->actions()) {
          if (!action->isVisible() || action->isSeparator()) continue;
          QWidget* button = bar->widgetForAction(action);
          ASSERT_NE(button, nullptr) << action->text().toStdString();
          EXPECT_TRUE(button->isVisible()) << action->text().toStdString() << " is in the overflow menu";
          EXPECT_TRUE(bar->rect().contains(button->geometry())) << action->text().toStdString();
          ++shown;
        }
        EXPECT_GE(shown, 25);
        for (const QToolButton* extension : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
          EXPECT_FALSE(extension->isVisible()) << "the overflow button is shown";
      }
      // The filter header: every part above the head list, none over another.
      const int listsTop = grid().HeadList().widget()->mapTo(&grid(), QPoint(0, 0)).y();
      std::vector<QWidget*> parts;
      for (QWidget* child : grid().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child != bar && child->geometry().bottom() < listsTop &&
            child->geometry().top() > bar->geometry().bottom() - 1)
          parts.push_back(child);
      EXPECT_GE(parts.size(), 8u);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_LE(parts[i]->geometry().right(), size.width()) << parts[i]->objectName().toStdString() << " is cut off";
        for (std::size_t j = i + 1; j < parts.size(); ++j)
          EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
              << parts[i]->objectName().toStdString() << " overlaps " << parts[j]->objectName().toStdString();
      }
    }
  }
}

TEST(WindowPlacementTest, AWindowOpensWithinTheFreeAreaFrameIncluded) {
  const QMargins frame(8, 32, 8, 8);
  struct Case {
    QSize wanted;
    QRect available;
    QRect geometry;
    bool maximized;
  };
  const Case cases[] = {
      // A large screen: the wanted size, centred.
      {{1280, 800}, {0, 0, 1920, 1040}, {320, 132, 1280, 800}, false},
      // As large as the screen: shrunk by the frame and maximized, so the
      // title bar and the status bar both show.
      {{1280, 800}, {0, 0, 1280, 800}, {8, 32, 1264, 760}, true},
      // A task bar on the left and at the top.
      {{1280, 800}, {60, 30, 1220, 770}, {68, 62, 1204, 730}, true},
      // A small window stays small.
      {{640, 420}, {0, 0, 1024, 768}, {192, 186, 640, 420}, false},
  };
  for (const Case& c : cases) {
    const ui::WindowPlacement p = ui::placeWindow(c.wanted, c.available, frame);
    EXPECT_EQ(p.geometry, c.geometry);
    EXPECT_EQ(p.maximized, c.maximized);
    EXPECT_TRUE(c.available.contains(p.geometry.marginsAdded(frame)));
  }
}

TEST_F(ReferScreenTest, TheFormOpensWithinTheScreensFreeArea) {
  ASSERT_NE(open(0), nullptr);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The offscreen screen is smaller than the form would like to be.
  ASSERT_LT(available.width(), 1280 + 16);
  EXPECT_TRUE(form_->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(available.contains(form_->geometry().marginsAdded(ui::kFrameAllowance)));
}

TEST_F(ReferScreenTest, EveryButtonTheClerkCanPressDoesSomething) {
  // Buttons that neither the grid control nor the form does anything for.
  const QStringList dead = {
      QStringLiteral("tlbMakeVouch"), QStringLiteral("tlbBatchPrint"), QStringLiteral("tlbVerify"),
      QStringLiteral("tlbunVerify"),  QStringLiteral("tlbBatchDel"),   QStringLiteral("tlbBatchPos"),
      QStringLiteral("tlbTrial"),     QStringLiteral("tlbLink"),       QStringLiteral("tlbSection")};
  const QStringList mainRoad = {QStringLiteral("tlbFilter"), QStringLiteral("tlbSel"),  QStringLiteral("tlbUnSel"),
                                QStringLiteral("tlbSskc"),   QStringLiteral("tlbQrfl"), QStringLiteral("fdgz"),
                                QStringLiteral("sd"),        QStringLiteral("tlbExit")};
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_NE(open(mode), nullptr);
    const std::vector<pickgrid::StripButton>& strip = grid().Toolbar();
    for (std::size_t i = 0; i < strip.size(); ++i) {
      const QString& key = strip[i].key;
      if (key.isEmpty()) continue;
      const bool enabled = grid().KoToolbar().buttonEnabled(static_cast<int>(i) + 1);
      if (dead.contains(key)) {
        EXPECT_FALSE(enabled) << key.toStdString();
      }
      if (mainRoad.contains(key)) {
        EXPECT_TRUE(enabled) << key.toStdString();
      }
      if (!enabled) continue;
      bool handled = issuedesk::frmRefer::handlesCommand(key) ||
                     pickgrid::planToolbarCommand(key, QString(), grid().IsBS).action != pickgrid::ToolbarAction::None;
      for (const pickgrid::ToolbarMenuItem& item : strip[i].menu)
        handled =
            handled || pickgrid::planToolbarCommand(key, item.key, grid().IsBS).action != pickgrid::ToolbarAction::None;
      EXPECT_TRUE(handled) << key.toStdString() << " is enabled and does nothing";
    }
  }
}

TEST_F(ReferScreenTest, ClosingWithResultLinesAsksAndNoKeepsTheForm) {
  struct Case {
    const char* how;
    std::function<void(issuedesk::frmRefer&)> close;
  };
  const Case cases[] = {
      {"close box", [](issuedesk::frmRefer& form) { form.close(); }},
      {"Escape",
       [](issuedesk::frmRefer& form) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(&form, &escape);
       }},
      {"exit button", [](issuedesk::frmRefer& form) { form.ButtonOnCommand(0, QStringLiteral("tlbExit"), QString()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NE(open(0), nullptr);
    loadResultLines({{{QStringLiteral("iquantity"), QStringLiteral("3")}}});
    QPointer<issuedesk::frmRefer> form = form_;
    form->show();
    const qsizetype before = messages().size();

    script_.answerMsgBox(ui::No, kDropResultLines);
    c.close(*form);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isUnloaded());
    EXPECT_EQ(grid().ResultList().rows(), 2);
    EXPECT_EQ(messages().mid(before), QStringList{kDropResultLines});

    script_.answerMsgBox(ui::Yes, kDropResultLines);
    c.close(*form);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull() || form->isUnloaded());
    EXPECT_EQ(messages().mid(before), (QStringList{kDropResultLines, kDropResultLines}));
    form_ = nullptr;
  }
}

TEST_F(ReferScreenTest, ClosingWithoutResultLinesAsksNothing) {
  ASSERT_NE(open(0), nullptr);
  QPointer<issuedesk::frmRefer> form = form_;
  form->show();
  EXPECT_TRUE(form->close());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull() || form->isUnloaded());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
  form_ = nullptr;
}

}  // namespace
}  // namespace issuedesktest
