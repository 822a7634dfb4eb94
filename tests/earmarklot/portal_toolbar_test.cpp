/*
 * Checks how a toolbar key and the kind of window it sits in become a picture name and an action
 * set, and how these are packed into a button's tag. A table of keys drives the two lookups
 * directly. The button test then runs the whole path over a small toolbar twice, and a last test
 * builds one tag by hand. Both tag tests read the result back through one shared pattern, so a
 * change to the tag's layout has to be made in that pattern too.
 */
#include "earmarklot/workbench/portal_toolbar.h"

#include "support/print_qstring.h"

#include "hostapi/toolbar.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>

namespace earmarklot {
namespace {

struct KeyCase {
  const char* key;
  // Compared whole and without regard to case: "fRMlIST" counts as a list window, "frmlist2" does
  // not.
  const char* formKind;
  // ICON_NEW when no row knows the key. Keys are not trimmed, so " tlbprint" with its leading
  // blank ends up there, as does the empty key.
  const char* image;
  // IDEAL for an unknown key, but some known keys give it as well, so only the picture tells the
  // two apart.
  const char* actionSet;
};

// Keys are lowered before the lookup; the first row that lists a key wins;
// a list window changes the close button's picture and the list actions'
// set, and nothing else.
constexpr KeyCase kKeyCases[] = {
    {"tlbprint", "", "Print", "ifile"},
    {"TlbPRINT", "", "Print", "ifile"},
    {"printblank", "", "print table", "ifile"},
    {"tlbclose", "", "Exit", "iAssistant"},
    {"tlbclose", "frmlist", "close", "iAssistant"},
    {"TLBCLOSE", "FrmList", "close", "iAssistant"},
    {"tlbexit", "frmlist", "Exit", "iAssistant"},
    {"cancel", "frmlist", "Exit", "iAssistant"},
    {"tlbposition", "", "assign", "IDEAL"},
    {"tlbposition", "frmlist", "assign", "ILIstDEAL"},
    {"tlbposition", "fRMlIST", "assign", "ILIstDEAL"},
    {"tlbposition", "frmlist2", "assign", "IDEAL"},
    {"close", "", "close", "IDEAL"},
    {"close", "frmlist", "close", "ILIstDEAL"},
    {"vouchclose", "frmlist", "close", "ILIstDEAL"},
    {"tlbundosubmit", "frmlist", "back", "ILIstDEAL"},
    {"tlbstop", "", "Freeze", "IDEAL"},
    {"tlbcheckall", "", "Approve", "iBatchDeal"},
    {"tlbuncheckall", "", "Unapprove", "iBatchDeal"},
    {"tlbcheck", "frmlist", "Approve", "IDEAL"},
    {"tlbsaveas", "", "Save as", "IEDIT"},
    {"tlbtemplate", "", "search", "IEDIT"},
    {"tlbdraft", "", "new massage", "IEDIT"},
    {"tlbchkwh", "", "remove stock", "IEDIT"},
    {"tlbcheckstock", "", "explain", "ISEARCH"},
    {"tlbfilter", "", "Query", "ISEARCH"},
    {"tlbfiltersetup", "", "design", "ISEARCH"},
    {"tlbsel", "", "Select all", "iSetUp"},
    {"tlbselect", "", "Select", "iSelect"},
    {"tlblm", "", "Column", "ifile"},
    {"tlbsetup", "", "Column", "IDEAL"},
    {"tlbfix", "", "fixation", "IDEAL"},
    {"tblfix", "", "fixation", "IDEAL"},
    {"tlbget", "", "Location", "IEDIT"},
    {"tlblocnext", "", "Next", "ifile"},
    {"tlblinkdown", "", "relate query", "iLinkQuery"},
    {"b_format", "", "search", "IDEAL"},
    {"tlbrefresh", "", "Refresh", "iAssistant"},
    {"tlbreserv", "", "ICON_NEW", "IDEAL"},
    {"tlbreserv", "frmlist", "ICON_NEW", "IDEAL"},
    {"", "", "ICON_NEW", "IDEAL"},
    {" tlbprint", "", "ICON_NEW", "IDEAL"},
};

TEST(EarmarklotPortalToolbar, KeysGiveTheirPictureAndActionSet) {
  for (const KeyCase& c : kKeyCases) {
    // Names the row in a failure; the checks below don't stop the loop, so several rows can fail
    // in one run.
    SCOPED_TRACE(std::string(c.key) + " / " + c.formKind);
    EXPECT_EQ(ToolbarKeyToEnglishCaption(QLatin1String(c.key), QLatin1String(c.formKind)), QLatin1String(c.image));
    EXPECT_EQ(ToolbarKeyToActionSet(QLatin1String(c.key), QLatin1String(c.formKind)), QLatin1String(c.actionSet));
  }
}

// Group 1 is the id (32 upper-case hex digits, no dashes), group 2 the picture, group 3 the action
// set. The picture may hold blanks, as in "print table"; the action set takes letters only.
const QRegularExpression kTag(
    QStringLiteral("^ID:([0-9A-F]{32})&&&IMAGE:(.*)&&&ACTIONSET:([A-Za-z]*)&&&TOOLBARTYPE:PortalToolbar$"));

// The first button starts with a tag and a tip that must be replaced, the separator with ones that
// must survive.
TaggedButtonList workbenchButtons() {
  return TaggedButtonList({
      {QStringLiteral("tlbPrint"), QStringLiteral("打印"), hostapi::tbrDefault, QStringLiteral("old"),
       QStringLiteral("tip")},
      {QStringLiteral("sep1"), QStringLiteral("-"), hostapi::tbrSeparator, QStringLiteral("keep"),
       QStringLiteral("keep tip")},
      {QStringLiteral("tlbClose"), QStringLiteral("退出"), hostapi::tbrDefault, QString(), QString()},
      {QStringLiteral("tlbReserv"), QStringLiteral("预留"), hostapi::tbrDropdown, QString(), QString()},
  });
}

// Every button but the separator is tagged and shows its caption as its tip;
// each button of each call gets an id of its own.
TEST(EarmarklotPortalToolbar, ButtonsTaggedSeparatorsKept) {
  TaggedButtonList toolbar = workbenchButtons();
  InitPortalToolbar(toolbar, QString());
  // A copy, so that these stay the first run's buttons when the second run rewrites the toolbar.
  const std::vector<TaggedButton> first = toolbar.buttons();
  // Stops here on a wrong count, since the indexes below go up to 3.
  ASSERT_EQ(first.size(), 4u);

  EXPECT_EQ(first[1].tag, QStringLiteral("keep"));
  EXPECT_EQ(first[1].toolTipText, QStringLiteral("keep tip"));

  // Index 1, the separator, is left out. The pictures hold for a window of no kind; button 2
  // changes in the second run.
  const struct {
    std::size_t index;
    const char* image;
    const char* actionSet;
  } expected[] = {{0, "Print", "ifile"}, {2, "Exit", "iAssistant"}, {3, "ICON_NEW", "IDEAL"}};
  QSet<QString> ids;
  for (const auto& e : expected) {
    const TaggedButton& b = first[e.index];
    const QRegularExpressionMatch m = kTag.match(b.tag);
    ASSERT_TRUE(m.hasMatch()) << b.tag.toStdString();
    EXPECT_EQ(m.captured(2), QLatin1String(e.image));
    EXPECT_EQ(m.captured(3), QLatin1String(e.actionSet));
    EXPECT_EQ(b.toolTipText, b.caption);
    ids.insert(m.captured(1));
  }

  // Runs over buttons that are already tagged, so a new tag must take the place of the old one.
  // The upper-case kind still means a list window.
  InitPortalToolbar(toolbar, QStringLiteral("FRMLIST"));
  const std::vector<TaggedButton>& second = toolbar.buttons();
  EXPECT_EQ(second[1].tag, QStringLiteral("keep"));
  for (const auto& e : expected) {
    const QRegularExpressionMatch m = kTag.match(second[e.index].tag);
    ASSERT_TRUE(m.hasMatch()) << second[e.index].tag.toStdString();
    ids.insert(m.captured(1));
  }
  // Button 2 is tlbClose: "Exit" in the first run, "close" in a list window.
  EXPECT_EQ(kTag.match(second[2].tag).captured(2), QStringLiteral("close"));
  // Three tagged buttons in two runs give 6 ids; the set drops duplicates, so a reused id would
  // leave fewer.
  EXPECT_EQ(ids.size(), 6);
}

TEST(EarmarklotPortalToolbar, TagNamesItsPartsInOrder) {
  // No id is passed in, so the builder must supply one itself for the pattern to match.
  const QRegularExpressionMatch m = kTag.match(
      BuildToolbarTag(QStringLiteral("Print Preview"), QStringLiteral("ifile"), QStringLiteral("PortalToolbar")));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_EQ(m.captured(2), QStringLiteral("Print Preview"));
  EXPECT_EQ(m.captured(3), QStringLiteral("ifile"));
}

}  // namespace
}  // namespace earmarklot
