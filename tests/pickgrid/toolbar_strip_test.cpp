#include "pickgrid/toolbar_strip.h"

#include <gtest/gtest.h>

using namespace pickgrid;

namespace {

// Resource texts: the key in brackets, so that each caption shows its key.
QString textOf(const QString& key) { return "[" + key + "]"; }

}  // namespace

TEST(ToolbarStrip, LanguageStepSetsCaptionsStylesAndMenusByPosition) {
  std::vector<StripButton> strip = designStrip();
  ASSERT_EQ(strip.size(), 37u);
  applyLanguageStep(strip, textOf);
  EXPECT_EQ(strip[0].caption, "[Vela.SCM.ST.QsCONTROL.frmMakeVouchSelect.Toolbar1.Button1_1.Caption]");
  EXPECT_EQ(strip[0].toolTip, strip[0].caption);
  EXPECT_TRUE(strip[0].dropDown);
  EXPECT_FALSE(strip[4].dropDown);  // tlbMakeVouch keeps its style
  EXPECT_EQ(strip[31].caption, "[Wareside.Pickgrid.Toolbar.Stock]");
  ASSERT_EQ(strip[31].menu.size(), 2u);  // its menu entries are looked up too
  EXPECT_EQ(strip[31].menu[1].caption, "[Wareside.Pickgrid.Toolbar.StockAll]");
  EXPECT_EQ(strip[31].menu[1].key, "tlbBody");
  EXPECT_EQ(strip[19].menu.size(), 3u);     // tlbLM
  EXPECT_TRUE(strip[3].caption.isEmpty());  // separator
  EXPECT_FALSE(strip[3].dropDown);
}

TEST(ToolbarStrip, LayoutButtonsShiftTheStripAndALaterLanguageStepFollowsPositions) {
  std::vector<StripButton> strip = designStrip();
  applyLanguageStep(strip, textOf);
  const std::vector<LayoutRow> rows = {{"toolbar", "fdgz", "分单", "", "5"}, {"toolbar", "sd", "审单", "", "abc"}};
  EXPECT_TRUE(insertLayoutButtons(strip, rows));
  ASSERT_EQ(strip.size(), 39u);
  EXPECT_EQ(strip[4].key, "fdgz");
  EXPECT_EQ(strip[4].caption, "分单");
  EXPECT_EQ(strip[4].picture, "fdgz");
  EXPECT_EQ(strip[38].key, "sd");  // an unusable index appends
  EXPECT_EQ(buttonIndex(strip, "TLBMAKEVOUCH"), 6);

  applyLanguageStep(strip, textOf);
  // Position 5 now holds fdgz and takes position 5's caption; tlbMakeVouch at 6 takes position 6's.
  EXPECT_EQ(strip[4].caption, "[Vela.SCM.ST.KCGLSQL.frmOption.cmdOk.Caption]");
  EXPECT_EQ(strip[5].caption, "[Vela.SCM.ST.QsCONTROL.frmMakeVouchSelect.Toolbar1.Button6_6.Caption]");
  EXPECT_TRUE(strip[5].dropDown);
  EXPECT_EQ(strip[38].caption, "审单");  // beyond the table: left as it was
  EXPECT_FALSE(insertLayoutButtons(strip, {}));
}

TEST(ToolbarStrip, SetFilterOneAndSetIsList) {
  std::vector<StripButton> strip = designStrip();
  applyLanguageStep(strip, textOf);
  const int filter = buttonIndex(strip, "tlbFilter") - 1;
  const int lm = buttonIndex(strip, "tlbLM") - 1;
  setFilterOne(strip);
  EXPECT_FALSE(strip[filter].dropDown);
  EXPECT_FALSE(strip[buttonIndex(strip, "tlbFilterSetup") - 1].dropDown);
  EXPECT_TRUE(strip[lm].dropDown);
  setIsList(strip);
  for (const StripButton& b : strip) {
    EXPECT_FALSE(b.dropDown) << b.key.toStdString();
    EXPECT_TRUE(b.menu.empty()) << b.key.toStdString();
  }
  EXPECT_EQ(buttonIndex(strip, "nothing"), 0);
}
