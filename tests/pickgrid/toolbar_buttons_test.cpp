/*
 * Pins the tables behind the two toolbars and the functions that turn a clicked button and menu
 * into a plan. A plan only names the action, the list and an index, so commands can be checked
 * case by case with no window or grid. The tables are tied together by position and key: positions
 * count from 1, and a button names its picture by a key that must be in the image list. Smaller
 * tests cover filling that list, the preview footer and finding a column-set key.
 */
#include "pickgrid/toolbar_buttons.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

using namespace pickgrid;

TEST(ToolbarButtons, StripHas37PositionsAndSixSeparators) {
  const auto& strip = refMakeVouchToolbar();
  ASSERT_EQ(strip.size(), 37u);
  std::set<int> separators;
  std::set<QString> keys;
  for (std::size_t i = 0; i < strip.size(); ++i) {
    EXPECT_EQ(strip[i].position, static_cast<int>(i) + 1);
    // An entry without a key is a separator. Keys are lowered first because commands are matched
    // without regard to case, so two keys differing only in case would collide; 37 - 6 separators
    // leaves 31.
    if (strip[i].key.isEmpty())
      separators.insert(strip[i].position);
    else
      keys.insert(strip[i].key.toLower());
  }
  EXPECT_EQ(separators, (std::set<int>{4, 11, 19, 24, 31, 34}));
  EXPECT_EQ(keys.size(), 31u);  // no key twice
}

TEST(ToolbarButtons, LanguageStepStyles) {
  for (const auto& p : refMakeVouchToolbar()) {
    // The exceptions are listed by position, so inserting or moving a button means adjusting these
    // numbers; any position not named here must have a drop-down.
    const bool plain = p.key.isEmpty() || p.position == 5 || p.position == 22 || p.position == 23 ||
                       (p.position >= 26 && p.position <= 30) || p.position >= 36;
    EXPECT_EQ(p.dropDown, !plain) << p.position;
  }
  // Index 11 is position 12, right after the separator at 11.
  EXPECT_EQ(refMakeVouchToolbar()[11].menu.size(), 3u);  // tlbLocal: head, body, result
  EXPECT_EQ(refMakeVouchToolbar()[12].menu.size(), 2u);  // tlbSel: head, body
  EXPECT_EQ(refMakeVouchToolbar()[34].menu[1].caption, "Wareside.Pickgrid.Toolbar.IssueAll");  // a text key
}

TEST(ToolbarButtons, EveryButtonPictureIsInTheImageList) {
  std::set<QString> pictures;
  for (const auto& p : toolbarPictures()) pictures.insert(p.key);
  // Equal sizes mean that no picture key occurs twice, which a lookup by key relies on.
  EXPECT_EQ(pictures.size(), toolbarPictures().size());
  for (const auto& p : refMakeVouchToolbar())
    if (!p.picture.isEmpty()) {
      EXPECT_TRUE(pictures.count(p.picture)) << p.key.toStdString();
    }
  EXPECT_EQ(toolbarPictures()[18].key, "tlbtrial");
  EXPECT_EQ(toolbarPictures()[19].key, "tlbdelete");
}

TEST(ToolbarButtons, AddGraphTakesBitmapsAndIconsOnlyAndLoadingFillsTheListInOrder) {
  struct Case {
    int iNum;
    const char* key;
    int format;
    const char* keysAfter;
  };
  // The list carries over from case to case, so their order matters. iNum is the position, from 1,
  // that the picture takes: "b" at 1 pushes "a" back. A position past the end, or 0, appends.
  // Formats other than 0 and 1 leave the list unchanged.
  const Case cases[] = {
      {1, "a", 0, "a"},      {1, "b", 1, "b a"},      {3, "c", 1, "b a c"},     {2, "d", 2, "b a c"},
      {2, "e", -1, "b a c"}, {99, "f", 0, "b a c f"}, {0, "g", 1, "b a c f g"},
  };
  hostapi::ImageList img;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    addGraph(img, c.iNum, c.key, 100, c.format);
    QStringList keys;
    for (const auto& image : img.ListImages) keys << image.key;
    EXPECT_EQ(keys.join(' '), c.keysAfter);
  }
  EXPECT_EQ(img.find("b")->format, 1);
  EXPECT_EQ(img.find("a")->format, 0);

  hostapi::ImageList toolbar;
  loadToolbarPictures(toolbar);
  ASSERT_EQ(toolbar.ListImages.size(), toolbarPictures().size());
  // Compared index by index, since the loaded list must keep the table's order; an icon is stored
  // as format 1 and a bitmap as 0.
  for (std::size_t i = 0; i < toolbarPictures().size(); ++i) {
    EXPECT_EQ(toolbar.ListImages[i].key, toolbarPictures()[i].key);
    EXPECT_EQ(toolbar.ListImages[i].resource, toolbarPictures()[i].resource);
    EXPECT_EQ(toolbar.ListImages[i].format, toolbarPictures()[i].icon ? 1 : 0);
  }
  EXPECT_EQ(toolbar.find("verify")->format, 0);
  EXPECT_EQ(toolbar.find("printer")->resource, 314);
}

TEST(ToolbarButtons, SearchstockStrip) {
  const auto& strip = searchstockToolbar();
  ASSERT_EQ(strip.size(), 37u);
  EXPECT_EQ(strip[34].key, "tlbOk");
  EXPECT_EQ(strip[34].captionKey, "Wareside.Pickgrid.SearchStock.Confirm");
  EXPECT_EQ(strip[34].picture, "qrfl");
  EXPECT_EQ(strip[0].captionKey, "Wareside.Pickgrid.SearchStock.Print");
  EXPECT_EQ(strip[36].captionKey, "Wareside.Pickgrid.SearchStock.Exit");
  // This table names no menus, so the two choices that the control's column button offers are not
  // taken from it.
  for (const auto& p : strip) EXPECT_TRUE(p.menu.empty());
}

TEST(ToolbarButtons, ButtonKey) {
  // The "&" is added only when there is a menu part.
  EXPECT_EQ(buttonKey("tlbSel", "tlbBody"), "tlbSel&tlbBody");
  EXPECT_EQ(buttonKey("tlbExit", ""), "tlbExit");
}

TEST(ToolbarButtons, CommandTable) {
  struct Case {
    QString b, m;
    bool isBS;
    ToolbarAction action;
    ListKind list;
    int lm;
  };
  // Names match without regard to case, and no menu means the head list. For tlbSel the menu also
  // changes the action: body selects all, head refreshes the sums, and no menu makes that refresh
  // depend on the head item being enabled. The isBS flag switches the column setting off.
  const Case cases[] = {
      {"tlbHelp", "", false, ToolbarAction::PressHelpKey, ListKind::Head, 0},
      {"tlbsel", "tlbbody", false, ToolbarAction::SelectBodyAll, ListKind::Head, 0},
      {"TLBSEL", "TLBHEAD", false, ToolbarAction::HeadSumRefresh, ListKind::Head, 0},
      {"tlbSel", "", false, ToolbarAction::HeadSumRefreshWhenHeadItemEnabled, ListKind::Head, 0},
      {"tlbUnSel", "tlbBody", false, ToolbarAction::None, ListKind::Head, 0},
      {"tlbLocal", "", false, ToolbarAction::Locate, ListKind::Head, 0},
      {"tlbLocal", "tlbResult", false, ToolbarAction::Locate, ListKind::Result, 0},
      {"tlbExport", "", false, ToolbarAction::Export, ListKind::Head, 0},
      {"tlbPre", "tlbBody", false, ToolbarAction::Preview, ListKind::Body, 0},
      {"tlbPrint", "tlbHead", false, ToolbarAction::Print, ListKind::Head, 0},
      {"tlbLM", "tlbBody", false, ToolbarAction::ColumnSetting, ListKind::Body, 1},
      {"tlbLM", "tlbResult", false, ToolbarAction::ColumnSetting, ListKind::Result, 2},
      {"tlbLM", "", true, ToolbarAction::None, ListKind::Head, 0},
      {"tlbQrfl", "tlbBody", false, ToolbarAction::None, ListKind::Head, 0},
  };
  for (const Case& c : cases) {
    const ToolbarCommandPlan plan = planToolbarCommand(c.b, c.m, c.isBS);
    EXPECT_EQ(plan.action, c.action) << c.b.toStdString() << "&" << c.m.toStdString();
    // The list is compared only when there is an action, and the index only for the column
    // setting; in the other rows these table values are fillers.
    if (c.action != ToolbarAction::None) {
      EXPECT_EQ(plan.list, c.list) << c.b.toStdString();
    }
    if (c.action == ToolbarAction::ColumnSetting) {
      EXPECT_EQ(plan.lmIndex, c.lm);
    }
  }
}

TEST(ToolbarButtons, PopupChoices) {
  // The flag is true for the head choice and false for the body choice, where selecting and
  // unselecting cover the result list as well.
  EXPECT_EQ(planPopupChoice("tlbSel", true).action, PopupAction::SelectHeadAll);
  EXPECT_EQ(planPopupChoice("tlbSel", false).action, PopupAction::SelectBodyAndResult);
  EXPECT_EQ(planPopupChoice("tlbUnSel", false).action, PopupAction::UnSelectBodyAndResult);
  const PopupPlan p = planPopupChoice("TLBEXPORT", false);
  EXPECT_EQ(p.action, PopupAction::Export);
  EXPECT_EQ(p.list, ListKind::Body);
  EXPECT_EQ(p.menuId, "tlbbody");
  EXPECT_EQ(planPopupChoice("tlbQt", true).action, PopupAction::None);
  // The menu id is worked out even when the button has no action, and it comes in lower case.
  EXPECT_EQ(planPopupChoice("tlbQt", true).menuId, "tlbhead");
}

TEST(ToolbarButtons, PreviewFooter) {
  // Labels bring their own colon and are put straight before the value: "操作员:" and "u" give
  // "操作员:u".
  EXPECT_EQ(previewFooter("A1", "u", "操作员:", "日期:", "2026-12-13"),
            "<表尾><字段>A1</字段> <字段>操作员:u</字段> <字段>日期:2026-12-13</字段> </表尾>");
}

TEST(ToolbarButtons, ColumnSetKey) {
  // The element is found below the root, not only as the root. No such element, or text that is
  // not XML, gives an empty key instead of an exception.
  EXPECT_EQ(columnSetKey("<x><VelaColSet cKey='ST01'><ColSet/></VelaColSet></x>"), "ST01");
  EXPECT_EQ(columnSetKey("<x/>"), "");
  EXPECT_EQ(columnSetKey("not xml"), "");
}

TEST(ToolbarButtons, SearchstockCommands) {
  EXPECT_EQ(planSearchstockCommand("tlbOK", "").command, SearchstockCommand::Ok);
  EXPECT_EQ(planSearchstockCommand("tlbExit", "").command, SearchstockCommand::Exit);
  EXPECT_EQ(planSearchstockCommand("tlbhelp", "").command, SearchstockCommand::Help);
  // The two hidden buttons have keys of their own that plan no command, so only the visible help
  // and exit do anything.
  EXPECT_EQ(planSearchstockCommand("tlbHelpHide", "").command, SearchstockCommand::None);
  EXPECT_EQ(planSearchstockCommand("tlbExitHide", "").command, SearchstockCommand::None);
  const auto right = planSearchstockCommand("tlbLM", "tlbRight");
  EXPECT_EQ(right.colSetKey, "flkST11");
  EXPECT_NE(right.lmIndex, 0);
  // Without a menu the column button means the left list, with index 0 and its own column-set key.
  const auto left = planSearchstockCommand("tlbLM", "");
  EXPECT_EQ(left.colSetKey, "flkST10");
  EXPECT_EQ(left.lmIndex, 0);
}
