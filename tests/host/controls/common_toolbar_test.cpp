// A form's hidden button strip bound to the host toolbar: the host toolbar
// shows its buttons (a drop-down with its menu entries among them) and every
// command comes back to the strip's clicks by button key.
#include "host/services/core/host_helper_service.h"
#include "host/ui/controls/toolbar_widget.h"
#include "hostapi/toolbar.h"
#include "support/fake_system.h"

#include <gtest/gtest.h>

#include <QAction>

namespace {

using hostapi::ButtonMenu;
using hostapi::ToolButton;

struct Dispatcher : hostapi::CommonToolbarEvents {
  QStringList log;
  void ButtonClick(const ToolButton& button) override { log << QStringLiteral("ButtonClick ") + button.key; }
  void ButtonMenuClick(const ToolButton& button, const ButtonMenu& menu) override {
    log << QStringLiteral("ButtonMenuClick %1 %2").arg(button.key, menu.key);
  }
};

// The strip of the reservation workbench, shortened: a button, the stock
// drop-down with its two queries, a separator and exit.
ToolButton button(const char* key, const QString& caption, int style = hostapi::tbrDefault) {
  ToolButton b;
  b.key = QString::fromLatin1(key);
  b.caption = caption;
  b.style = style;
  return b;
}

void design(hostapi::CommonToolbar& toolbar) {
  ToolButton stock = button("tlbStock", QStringLiteral("库存"), hostapi::tbrDropdown);
  stock.menus = {ButtonMenu{QStringLiteral("tlbRow"), QStringLiteral("按行查询")},
                 ButtonMenu{QStringLiteral("tlbbatch"), QStringLiteral("批量查询")}};
  toolbar.Buttons.buttons = {button("tlbPrint", QStringLiteral("打印")), stock,
                             button("", QString(), hostapi::tbrSeparator), button("tlbExit", QStringLiteral("退出"))};
}

// The host toolbar's side as the binding sees it: what it was given to show,
// and its listener, through which the table raises commands.
struct RecordingHostToolbar final : hostapi::KoToolbar {
  hostapi::KoToolbarEvents* events = nullptr;
  hostapi::ButtonStrip shown;
  int refreshes = 0;
  QWidget* widget() override { return nullptr; }
  void setEvents(hostapi::KoToolbarEvents* e) override { events = e; }
  void SetToolbar(const hostapi::ButtonStrip& strip) override { shown = strip; }
  void SetDisplayStyle(int) override {}
  void Refresh() override { ++refreshes; }
  void SetButtonEnable(int, bool) override {}
  bool buttonEnabled(int) const override { return true; }
  std::vector<ButtonMenu> ButtonMenus(int) const override { return {}; }
  void SetImage(const QString&, const QString&) override {}
  void SetImageList(const hostapi::ImageList&) override {}
  hostapi::ButtonGeometry buttonGeometry(const QString&) const override { return {}; }
  void cancelDropDown() override {}
  void clickButton(const QString&) override {}
  void clickMenu(const QString&, const QString&) override {}
};

TEST(CommonToolbar, HostCommandsComeBackToTheStripByTypeAndKey) {
  hostapi::CommonToolbar toolbar1;
  design(toolbar1);
  Dispatcher dispatcher;
  toolbar1.setEvents(&dispatcher);
  RecordingHostToolbar ctbCtrl1;
  host::HostHelperService helper;
  const testsupport::FakeSystem login{db::Connection()};
  helper.InitToolbar(login, QStringLiteral("ST_Voucher_StockReservBatch"), toolbar1, ctbCtrl1);
  EXPECT_EQ(toolbar1.listId(), "ST_Voucher_StockReservBatch");
  EXPECT_EQ(ctbCtrl1.shown.buttons.size(), 4u);
  ASSERT_NE(ctbCtrl1.events, nullptr);

  struct Case {
    int type;
    const char* button;
    const char* menu;
    const char* heard;  // "" for nothing
  };
  const Case cases[] = {
      {0, "tlbPrint", "", "ButtonClick tlbPrint"},
      {0, "TLBEXIT", "", "ButtonClick tlbExit"},  // the strip's own button, found without regard to case
      {1, "tlbStock", "tlbRow", "ButtonMenuClick tlbStock tlbRow"},
      {1, "tlbstock", "TLBBATCH", "ButtonMenuClick tlbStock tlbbatch"},
      {1, "tlbStock", "tlbNone", ""},  // no such entry
      {1, "tlbStock", "", ""},
      {0, "tlbNone", "", ""},   // no such button
      {2, "tlbPrint", "", ""},  // another type: nothing
      {-1, "tlbStock", "tlbRow", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.button + " " + c.menu);
    dispatcher.log.clear();
    ctbCtrl1.events->OnCommand(c.type, QString::fromLatin1(c.button), QString::fromLatin1(c.menu));
    const QString heard = QString::fromLatin1(c.heard);
    EXPECT_EQ(dispatcher.log, heard.isEmpty() ? QStringList() : QStringList{heard});
  }

  // The host shows what the strip now says on each refresh.
  toolbar1.Buttons.button(QStringLiteral("tlbStock"))->visible = false;
  toolbar1.RefreshHost();
  EXPECT_FALSE(ctbCtrl1.shown.button(QStringLiteral("tlbStock"))->visible);
  EXPECT_EQ(ctbCtrl1.refreshes, 2);
}

// The order reservation workbench binds its strip under a list id of its
// own: the host shows the strip's buttons and hands their commands back
// alike.
TEST(CommonToolbar, TheOrderReservationListIsBoundAsTheBatchReservationListIs) {
  host::HostHelperService helper;
  const testsupport::FakeSystem login{db::Connection()};
  for (const char* listId : {"ST_Voucher_StockReservBatch", "ST_Voucher_StockReservOrder"}) {
    SCOPED_TRACE(listId);
    hostapi::CommonToolbar toolbar1;
    design(toolbar1);
    Dispatcher dispatcher;
    toolbar1.setEvents(&dispatcher);
    RecordingHostToolbar ctbCtrl1;
    helper.InitToolbar(login, QString::fromLatin1(listId), toolbar1, ctbCtrl1);
    EXPECT_EQ(toolbar1.listId(), QString::fromLatin1(listId));
    EXPECT_EQ(ctbCtrl1.shown.buttons.size(), 4u);
    ASSERT_NE(ctbCtrl1.events, nullptr);
    ctbCtrl1.events->OnCommand(1, QStringLiteral("tlbStock"), QStringLiteral("tlbbatch"));
    ctbCtrl1.events->OnCommand(0, QStringLiteral("tlbExit"), QString());
    EXPECT_EQ(dispatcher.log, (QStringList{"ButtonMenuClick tlbStock tlbbatch", "ButtonClick tlbExit"}));
  }
}

TEST(CommonToolbar, TheHostToolbarWidgetShowsTheDropDownAndItsClicksReachTheDispatcher) {
  host::KoToolbarWidget ctbCtrl1;
  Dispatcher dispatcher;
  {
    hostapi::CommonToolbar toolbar1;
    design(toolbar1);
    toolbar1.setEvents(&dispatcher);
    toolbar1.bind(ctbCtrl1, QStringLiteral("ST_Voucher_StockReservBatch"));
    ASSERT_NE(ctbCtrl1.actionAt(2), nullptr);
    EXPECT_EQ(ctbCtrl1.actionAt(2)->text(), "库存");
    const std::vector<ButtonMenu> menus = ctbCtrl1.ButtonMenus(2);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].key, "tlbRow");
    EXPECT_EQ(menus[1].key, "tlbbatch");

    ctbCtrl1.clickButton(QStringLiteral("tlbPrint"));
    ctbCtrl1.clickMenu(QStringLiteral("tlbStock"), QStringLiteral("tlbbatch"));
    EXPECT_EQ(dispatcher.log, QStringList({"ButtonClick tlbPrint", "ButtonMenuClick tlbStock tlbbatch"}));

    toolbar1.Buttons.button(QStringLiteral("tlbPrint"))->visible = false;
    toolbar1.RefreshHost();
    ctbCtrl1.clickButton(QStringLiteral("tlbPrint"));  // hidden: no click
    EXPECT_EQ(dispatcher.log.size(), 2);
  }
  // The strip is gone: the host toolbar reports to no one.
  ctbCtrl1.clickButton(QStringLiteral("tlbExit"));
  EXPECT_EQ(dispatcher.log.size(), 2);
}

}  // namespace
