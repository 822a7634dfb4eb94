// The workbench's widgets follow the band layout on every resize, a
// minimised window keeps its places, the stored layout values go round,
// and Toolbar1 hears the host toolbar's commands.
#include "workbench_form_fixture.h"

#include "earmarklot/workbench/workbench_layout.h"
#include "host/ui/controls/toolbar_widget.h"
#include "hostapi/toolbar.h"
#include "support/print_qstring.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::WorkbenchFormTest;
using layout::Ctl;

class WorkbenchFormLayout : public WorkbenchFormTest {
 protected:
  // Every placed widget stands where the layout puts it and is shown as it
  // says; the lowest shown band reaches the window's foot.
  void expectWidgetsFollowTheLayout() {
    const layout::LayoutState& s = form->layoutState();
    int placed = 0;
    for (int i = static_cast<int>(Ctl::CTBCtrl1); i < layout::kControlCount; ++i) {
      const Ctl c = static_cast<Ctl>(i);
      SCOPED_TRACE(layout::nameOf(c));
      QWidget* w = form->control(QString::fromLatin1(layout::nameOf(c)));
      EXPECT_EQ(w->geometry(), layout::widgetGeometry(s, c));
      // isHidden reads the widget's own flag; isVisible would also be false for a child whose
      // parent is hidden, or before the window is shown.
      EXPECT_EQ(!w->isHidden(), s[c].visible);
      ++placed;
    }
    EXPECT_EQ(placed, layout::kControlCount - 1);  // the form has a widget for every control of the layout
    // The layout counts in twips, 15 to a pixel: a window 1200 pixels wide must read 18000.
    EXPECT_EQ(s[Ctl::Form].rect.width, form->window()->width() * 15.0);
    EXPECT_EQ(s[Ctl::Form].rect.height, form->window()->height() * 15.0);
    const QWidget* lowest = widget(s[Ctl::picbottom].visible ? "picbottom" : "picMid");
    // QRect::bottom() is top + height - 1, so a band flush with the foot of a 700 pixel window
    // reads 699; the tolerance accepts 684 to 716.
    EXPECT_NEAR(lowest->geometry().bottom(), form->window()->height(), 16);
    // The boxes over the bottom grids show their whole captions and hide
    // none of the grids' column captions.
    if (s[Ctl::picbottom].visible) {
      const std::pair<const char*, const char*> over[] = {
          {"PictureJG", "ListbottomLeft"}, {"PictureFP", "Listbottomright"}, {"ChkShowAll", "Listbottomright"}};
      for (const auto& [strip, grid] : over) {
        SCOPED_TRACE(strip);
        EXPECT_FALSE(widget(strip)->geometry().intersects(widget(grid)->geometry()));
      }
      for (const char* box : {"KoCheckBoxJG", "KoCheckBoxFP", "ChkShowAll"})
        EXPECT_GE(widget(box)->height(), widget(box)->sizeHint().height()) << box;
    }
  }
};

TEST_F(WorkbenchFormLayout, WidgetsFollowTheLayoutOnEveryResize) {
  // The third run stores the bottom band as shown and then goes to release, where the band must be
  // hidden all the same.
  const struct {
    const char* language;
    const char* showBottom;
    bool release;
  } runs[] = {{"zh-cn", "0", false}, {"zh-cn", "1", false}, {"zh-cn", "1", true}, {"en-us", "1", false}};
  // From one size to the next the width shrinks as the height grows, then both grow, then both
  // shrink, so a place kept from the last size would show up.
  const QSize sizes[] = {{1200, 700}, {1000, 720}, {1270, 760}, {900, 600}};
  for (const auto& run : runs) {
    SCOPED_TRACE(QStringLiteral("%1 detail %2 release %3")
                     .arg(QString::fromLatin1(run.language))
                     .arg(QString::fromLatin1(run.showBottom))
                     .arg(run.release)
                     .toStdString());
    // Written anew for each run and before the form loads: Unload stores the layout values, so the
    // last run's would otherwise carry over.
    setLayoutValue("showbottom", QString::fromLatin1(run.showBottom));
    openRun(QString::fromLatin1(run.language));
    form->Showform();
    {
      SCOPED_TRACE("as opened");
      expectWidgetsFollowTheLayout();
    }
    if (run.release) static_cast<QAbstractButton*>(widget("rFree"))->click();
    EXPECT_EQ(form->IsRelease(), run.release);
    EXPECT_EQ(form->layoutState().english, run.language == std::string("en-us"));
    for (const QSize& size : sizes) {
      SCOPED_TRACE(size.width());
      form->window()->resize(size);
      QCoreApplication::processEvents();
      expectWidgetsFollowTheLayout();
      const bool bottomShown = run.showBottom == std::string("1") && !run.release;
      EXPECT_EQ(form->layoutState()[Ctl::picbottom].visible, bottomShown);
    }
    form->Unload();
  }
}

TEST_F(WorkbenchFormLayout, EnglishLayoutIsTheLoginsLanguageNotTheCaptionsWidth) {
  for (const char* language : {"en-us", "zh-cn", "zh-tw"}) {
    SCOPED_TRACE(language);
    openRun(QString::fromLatin1(language));
    form->Showform();
    const bool english = language == std::string("en-us");
    // The English layout puts the condition strip in two rows.
    EXPECT_EQ(form->layoutState()[Ctl::picwhere].rect.height, english ? 1200.0 : 615.0);
    EXPECT_EQ(widget("picwhere")->height(), english ? 80 : 41);
    // The step bar's buttons show their whole captions, none over another.
    const char* const steps[] = {"AllStepButton", "SigleStepButton", "EndStepButton", "ctlCommandButton1"};
    for (const char* name : steps) {
      SCOPED_TRACE(name);
      const QRect at = widget(name)->geometry();
      // sizeHint is the room the caption needs in the current language and font, so a narrower
      // button would cut it.
      EXPECT_GE(at.width(), widget(name)->sizeHint().width());
      for (const char* other : steps) {
        if (other != name) {
          EXPECT_FALSE(at.intersects(widget(other)->geometry())) << other;
        }
      }
    }
    form->Unload();
  }
}

TEST_F(WorkbenchFormLayout, ShowDetailBoxShowsAndHidesTheBottomBand) {
  setLayoutValue("midheight", QStringLiteral("2500.5"));
  openRun();
  form->Showform();
  auto* detail = static_cast<QCheckBox*>(widget("ChkMx"));
  detail->click();
  EXPECT_EQ(form->midHeight(), 2500);  // a half rounds to even
  EXPECT_FALSE(widget("picbottom")->isHidden());
  expectWidgetsFollowTheLayout();
  // Read before the second click, as that hides the bottom band and lays the middle one out again.
  // What gets stored is the band's present height in whole twips, rather than the value loaded at
  // the start.
  const long band = std::lround(form->layoutState()[Ctl::picMid].rect.height);
  detail->click();
  EXPECT_EQ(layoutValue("midheight"), QString::number(band));
  EXPECT_TRUE(widget("picbottom")->isHidden());
  expectWidgetsFollowTheLayout();
}

TEST_F(WorkbenchFormLayout, MinimisedWindowKeepsTheLastPlaces) {
  setLayoutValue("showbottom", QStringLiteral("1"));
  openRun();
  form->Showform();
  form->window()->resize(1100, 700);
  QCoreApplication::processEvents();
  const QSize last = form->window()->size();  // as far as the screen allows
  std::vector<QRect> before;
  for (int i = static_cast<int>(Ctl::CTBCtrl1); i < layout::kControlCount; ++i)
    before.push_back(form->control(QString::fromLatin1(layout::nameOf(static_cast<Ctl>(i))))->geometry());
  // From here on resizes must leave the places alone; the state has to be set before the window
  // shrinks.
  form->setWindowState(1);
  form->window()->resize(700, 400);  // what a minimised window may report
  QCoreApplication::processEvents();
  // Called directly as well, so the handler is tried in the minimised state even if the platform
  // sent no resize event.
  form->Form_Resize();
  for (int i = static_cast<int>(Ctl::CTBCtrl1); i < layout::kControlCount; ++i) {
    const Ctl c = static_cast<Ctl>(i);
    EXPECT_EQ(form->control(QString::fromLatin1(layout::nameOf(c)))->geometry(),
              before[static_cast<std::size_t>(i - static_cast<int>(Ctl::CTBCtrl1))])
        << layout::nameOf(c);
  }
  // With the full 1100 by 700 granted these are 16500 and 10500; the 700 by 400 asked for since
  // would give 10500 and 6000.
  EXPECT_EQ(form->layoutState().m_lLastWidth, last.width() * 15);
  EXPECT_EQ(form->layoutState().m_lLastHeight, last.height() * 15);
}

TEST_F(WorkbenchFormLayout, StoredValuesGoRound) {
  // A stored 4000 is kept whether or not the bottom band shows, while 2000 comes back as 3090, so
  // the height remembered after loading can differ from the one stored.
  const struct {
    const char* midHeight;
    const char* showBottom;
    bool ticked;
    long kept;  // the middle band's remembered height after the load
  } cases[] = {
      {"4000", "1", true, 4000}, {"4000", "0", false, 4000}, {"2000", "0", false, 3090}, {"", "1", true, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.midHeight);
    setLayoutValue("midheight", QString::fromLatin1(c.midHeight));
    setLayoutValue("showbottom", QString::fromLatin1(c.showBottom));
    openRun();
    form->Showform();
    EXPECT_EQ(static_cast<QCheckBox*>(widget("ChkMx"))->isChecked(), c.ticked);
    EXPECT_EQ(form->showBottom(), c.ticked);
    EXPECT_EQ(form->midHeight(), c.kept);
    // Worked out while the form is still loaded, then compared with what Unload writes.
    const layout::StoredValues expected = layout::valuesToStore(form->layoutState(), c.ticked ? 1 : 0);
    form->Unload();
    EXPECT_EQ(layoutValue("midheight"), expected.midHeight);
    EXPECT_EQ(layoutValue("showbottom"), QString::fromLatin1(c.ticked ? "1" : "0"));
    // The next window opens as this one closed.
    openRun();
    // Loads the form without Showform; reading the stored values must not depend on the window
    // being shown.
    form->ensureLoaded();
    EXPECT_EQ(static_cast<QCheckBox*>(widget("ChkMx"))->isChecked(), c.ticked);
    form->Unload();
  }
}

// A host toolbar that lets the test send any command.
class CommandToolbar final : public host::KoToolbarWidget {
 public:
  using host::KoToolbarWidget::KoToolbarWidget;
  // Keeps the pointer the form registers, so a test can call OnCommand on it as the host would,
  // and passes it on so the base widget stays wired.
  void setEvents(hostapi::KoToolbarEvents* events) override {
    listener = events;
    host::KoToolbarWidget::setEvents(events);
  }
  hostapi::KoToolbarEvents* listener = nullptr;
};

class WorkbenchToolbarBinding : public WorkbenchFormTest {
 protected:
  void SetUp() override {
    WorkbenchFormTest::SetUp();
    // The factory captures this fixture and would outlive it, so TearDown must put another in its
    // place. It has to be set before a form loads and asks for its toolbar.
    hostapi::setKoToolbarFactory([this](QWidget* parent) -> hostapi::KoToolbar* {
      // Handed to its Qt parent, which deletes it; last is a borrowed pointer to the newest
      // toolbar.
      last = new CommandToolbar(parent);
      return last;
    });
  }
  void TearDown() override {
    // The form goes first, while the factory it was built with is still in place.
    WorkbenchFormTest::TearDown();
    hostapi::setKoToolbarFactory(
        [](QWidget* parent) -> hostapi::KoToolbar* { return new host::KoToolbarWidget(parent); });
  }
  CommandToolbar* last = nullptr;
};

TEST_F(WorkbenchToolbarBinding, HostCommandsReachToolbar1ByKind) {
  openRun();
  QStringList heard;
  // The bar parts button from menu entry: "tlbStock|" is the button itself, "tlbStock|tlbRow" an
  // entry of its drop-down.
  form->toolbar1Heard = [&heard](const QString& button, const QString& menu) {
    heard << button + QLatin1Char('|') + menu;
  };
  form->ensureLoaded();
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->listener, nullptr);
  // Type 0 is a press on a button and ignores the menu key, as the third case shows; type 1 needs
  // both keys to be known. Keys match in either case but are heard in the strip's own spelling, so
  // TLBBATCH arrives as tlbbatch. Other types and unknown keys are dropped.
  const struct {
    int type;
    const char* button;
    const char* menu;
    const char* heard;  // empty: nothing
  } cases[] = {
      {0, "tlbLocal", "", "tlbLocal|"},
      {0, "TLBSEL", "", "tlbSel|"},
      {0, "tlbStock", "tlbRow", "tlbStock|"},
      {1, "tlbStock", "tlbRow", "tlbStock|tlbRow"},
      {1, "TLBSTOCK", "TLBBATCH", "tlbStock|tlbbatch"},
      {1, "tlbStock", "tlbNone", ""},
      {1, "tlbSel", "", ""},
      {2, "tlbSel", "", ""},
      {-1, "tlbLocal", "", ""},
      {0, "tlbNone", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                     .arg(c.type)
                     .arg(QString::fromLatin1(c.button), QString::fromLatin1(c.menu))
                     .toStdString());
    heard.clear();
    last->listener->OnCommand(c.type, QString::fromLatin1(c.button), QString::fromLatin1(c.menu));
    // An empty expectation must become an empty list; a list holding one empty string would not
    // equal it.
    EXPECT_EQ(heard, *c.heard ? QStringList{QString::fromLatin1(c.heard)} : QStringList{});
  }
  // The exit command goes through the same binding to the dispatcher.
  last->listener->OnCommand(0, QStringLiteral("tlbExit"), QString());
  // The exit clears the session's pointer to the form, but the fixture's own keeps the object
  // alive for these checks.
  EXPECT_FALSE(form->window()->isVisible());
  EXPECT_EQ(session().g_frmReserv, nullptr);
  EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
}

TEST_F(WorkbenchToolbarBinding, Toolbar1IsTaggedInPlaceAndHiddenButtonsAreNotShown) {
  openRun();
  script.answerDialog(0, QStringLiteral("frmStockReserv"));
  session().g_bForMO = true;  // the production-order window hides the commands that start other work
  session().g_sTableNameForMO = makeTable("MOLines");
  // The window runs the all-levels step before it shows: it lists nothing.
  std::static_pointer_cast<earmarklottest::FakeReservationSource>(session().g_oDataSource)->stepListsEmpty = true;
  form->Showform();
  ASSERT_NE(last, nullptr);
  const hostapi::ButtonStrip& strip = form->Toolbar1();
  // The strip's vector counts from 0 and the toolbar's actions from 1, so buttons[0] is matched
  // with actionAt(1).
  for (std::size_t i = 0; i < strip.buttons.size(); ++i) {
    const hostapi::ToolButton& b = strip.buttons[i];
    SCOPED_TRACE(b.key.toStdString());
    const bool separator = b.style == hostapi::tbrSeparator;
    EXPECT_EQ(b.tag.startsWith(QLatin1String("ID:")), !separator);
    if (!separator) {
      EXPECT_EQ(b.toolTip, b.caption);
    }
    QAction* shown = last->actionAt(static_cast<int>(i) + 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->isVisible(), b.visible);
  }
  // indexOf gives the position counted from 1 that actionAt and ButtonMenus take, so no shift is
  // needed here.
  for (const char* key : {"tlbExport", "tlbBatchPos", "tlbFilter", "tlbFilterSetup", "tlbRefresh", "tlbLocal", "tlbSel",
                          "tlbStock", "tlbUnsel"})
    EXPECT_FALSE(last->actionAt(strip.indexOf(QString::fromLatin1(key)))->isVisible()) << key;
  EXPECT_TRUE(last->actionAt(strip.indexOf(QStringLiteral("tlbExit")))->isVisible());
  // The drop-down keeps its two entries.
  const std::vector<hostapi::ButtonMenu> menus = last->ButtonMenus(strip.indexOf(QStringLiteral("tlbStock")));
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].key, "tlbRow");
  EXPECT_EQ(menus[1].key, "tlbbatch");
  for (const hostapi::ButtonMenu& m : menus) EXPECT_TRUE(m.enabled && m.visible) << m.key.toStdString();
}

}  // namespace
}  // namespace earmarklot
