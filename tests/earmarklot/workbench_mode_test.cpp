// The switch between reserve and release mode: the radio that becomes
// chosen filters again for its mode; a cancelled filter puts everything
// back without a second filter dialog.
#include "workbench_form_fixture.h"

#include "earmarklot/workbench/workbench_layout.h"
#include "earmarklot/workbench/workbench_profile.h"
#include "hostapi/form_controls.h"
#include "hostapi/host_helper.h"
#include "hostapi/services.h"
#include "support/print_qstring.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace earmarklot {
namespace {

using earmarklottest::resetSession;
using earmarklottest::session;

using earmarklottest::WorkbenchFormTest;
using layout::Ctl;

QString text(const char* key) { return hostapi::hostHelper().GetString(QString::fromLatin1(key)); }

class WorkbenchMode : public WorkbenchFormTest {
 protected:
  void open(const char* showBottom = "1") {
    setLayoutValue("showbottom", QString::fromLatin1(showBottom));
    openRun();
    form->Showform();
  }
  hostapi::KoRadio& radio(const char* name) { return *dynamic_cast<hostapi::KoRadio*>(widget(name)); }
  hostapi::KoCheckBox& box(const char* name) { return *dynamic_cast<hostapi::KoCheckBox*>(widget(name)); }
  QString caption(const char* name) { return static_cast<QAbstractButton*>(widget(name))->text(); }
  void choose(const char* name) { static_cast<QAbstractButton*>(widget(name))->click(); }

  // The state the window shows for a mode.
  void expectMode(bool release) {
    EXPECT_EQ(radio("rFree").Value(), release);
    EXPECT_EQ(radio("rReserve").Value(), !release);
    EXPECT_EQ(form->IsRelease(), release);
    EXPECT_EQ(session().g_bReserveMode, !release);
    EXPECT_EQ(box("ChkNl").Enabled(), !release);
    EXPECT_EQ(box("ChkMx").Enabled(), !release);
    EXPECT_EQ(widget("ChkMx")->isHidden(), release);
    EXPECT_EQ(widget("EndStepButton")->isHidden(), release);
    EXPECT_EQ(widget("picDateSet")->isHidden(), release);
    EXPECT_EQ(widget("picbottom")->isHidden(), release);
    EXPECT_EQ(widget("picMidBottom")->isHidden(), release);
    EXPECT_EQ(caption("AllStepButton"), text(release ? "Vela.ST.V870.00428" : "Vela.ST.V870.00430"));
    EXPECT_EQ(caption("SigleStepButton"), text(release ? "Vela.ST.V870.00429" : "Vela.ST.V870.00431"));
    // The window says which mode it is in.
    const QString title = text(release ? kSalesReleaseCaptionKey : kSalesCaptionKey);
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(form->window()->windowTitle(), title);
    EXPECT_EQ(form->caption(), title);
  }
};

TEST_F(WorkbenchMode, SwitchBothWaysConfirmedOrCancelled) {
  const struct {
    bool startInRelease;
    bool confirm;
    bool endInRelease;
    QStringList calls;  // of the new data source and its set-up
  } cases[] = {
      {false, true, true, {"openDataSource SO", "column set StStockUnReserveList"}},
      {false, false, false, {}},
      {true, true, false, {"openDataSource SO", "column set StPreStockReservList"}},
      {true, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("from release %1, confirmed %2").arg(c.startInRelease).arg(c.confirm).toStdString());
    open();
    const long lastStep = session().g_iLastStep = 3;
    if (c.startInRelease) {
      filter->confirm = true;
      choose("rFree");
      ASSERT_TRUE(form->IsRelease());
    }
    box("ChkNl").setValue(1);
    filter->confirm = c.confirm;
    filter->opened = 0;
    log->calls.clear();
    choose(c.startInRelease ? "rReserve" : "rFree");
    EXPECT_EQ(filter->opened, 1);  // one filter dialog, also when it is cancelled
    expectMode(c.endInRelease);
    for (const QString& call : c.calls) EXPECT_TRUE(log->calls.contains(call)) << call.toStdString();
    EXPECT_EQ(log->calls.contains(QStringLiteral("openDataSource SO")), c.confirm);
    // Towards reserve mode the borrow box is unticked, even when cancelled.
    EXPECT_EQ(box("ChkNl").Value(), c.startInRelease ? 0 : 1);
    EXPECT_EQ(session().g_iLastStep, lastStep);
    EXPECT_TRUE(script.faults().isEmpty()) << script.faults().join(QLatin1Char('\n')).toStdString();
    form->Unload();
  }
}

TEST_F(WorkbenchMode, ReleaseModeGivesTheMiddleBandTheRoomBelowTheTopBand) {
  open("1");
  choose("rFree");
  const layout::LayoutState& s = form->layoutState();
  const double expected = s[Ctl::Form].rect.height - s[Ctl::CTBCtrl1].rect.height - s[Ctl::picwhere].rect.height -
                          s[Ctl::picMidBottom].rect.height - s[Ctl::picTop].rect.height - 100;
  EXPECT_EQ(s[Ctl::picMid].rect.height, expected);
  EXPECT_EQ(widget("picMid")->geometry(), layout::widgetGeometry(s, Ctl::picMid));
  EXPECT_TRUE(widget("picbottom")->isHidden());
  // Back in reserve mode the bottom band comes back as the show-detail box says.
  choose("rReserve");
  EXPECT_FALSE(widget("picbottom")->isHidden());
  EXPECT_TRUE(static_cast<QCheckBox*>(widget("ChkMx"))->isChecked());
}

TEST_F(WorkbenchMode, PuttingARadioBackIsNoSwitch) {
  open();
  filter->confirm = false;
  choose("rFree");
  EXPECT_EQ(filter->opened, 1);
  // The guard was used by the one click the form made: the next click of
  // the clerk switches again.
  filter->confirm = true;
  choose("rFree");
  EXPECT_EQ(filter->opened, 2);
  expectMode(true);
}

// A workbench that lists no order says when the clerk's data rights hid
// them, in the window's caption for the mode; an empty list the rights did
// not make says nothing.
TEST_F(WorkbenchMode, AnEmptyListTheDataRightsMadeSaysSo) {
  for (const qlonglong hidden : {qlonglong(0), qlonglong(7)}) {
    SCOPED_TRACE(hidden);
    openRun(QStringLiteral("en-us"));
    std::static_pointer_cast<earmarklottest::FakeReservationSource>(session().g_oDataSource)->hiddenByRights = hidden;
    const qsizetype shown = script.messages().size();
    form->Showform();
    const QStringList told = script.messages().mid(shown);
    if (hidden == 0) {
      EXPECT_EQ(told, QStringList());
    } else {
      ASSERT_EQ(told.size(), 1);
      EXPECT_EQ(told.constFirst(), text("Wareside.Host.DataRights.HideEveryRow").arg(hidden));
      EXPECT_FALSE(told.constFirst().startsWith(QStringLiteral("Wareside."))) << told.constFirst().toStdString();
      EXPECT_TRUE(told.constFirst().contains(QStringLiteral("7"))) << told.constFirst().toStdString();
    }
    form->Unload();
    form.reset();
  }
}

}  // namespace
}  // namespace earmarklot
