// The portal's menu and toolbar data as the host lays them out from what is
// registered, in a binary that registers no component: the host alone offers
// only its own functions and keeps no form's toolbar data.

#include "hostapi/portal_menu.h"
#include "host/services/core/host_helper_service.h"
#include "host/services/core/service_classes.h"
#include "host/ui/controls/portal_toolbar_data.h"
#include "host/ui/portal/portal_functions.h"
#include "hostapi/toolbar_data.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// Checks menu and toolbar data as plain values, without opening a window. Menus are compared as
// lists of menu ids, which idsOf takes from the functions in order. The layout rules are tried on
// host::menuOf, which gets its groups and functions as arguments and so needs nothing registered.
// The toolbar test does register data, and no call here takes it back, so it uses a form key of
// its own. It also changes the language of the shared host helper and sets it to zh-cn when done.
QStringList idsOf(const std::vector<host::PortalFunction>& functions) {
  QStringList ids;
  for (const host::PortalFunction& f : functions) ids << f.menuId;
  return ids;
}

// The list is compared whole and in order, so a function added to the host has to be added here
// too. The ids further down, which the host does not own, must yield neither a function nor a
// caption key.
TEST(PortalMenu, TheHostAloneOffersOnlyItsOwnFunctions) {
  const std::vector<host::PortalFunction> menu = host::portalFunctions();
  EXPECT_EQ(idsOf(menu), QStringList({"ST021101", "ST021102", "SA990101"}));
  for (const host::PortalFunction& f : menu) {
    EXPECT_EQ(f.deliverable, QStringLiteral("Vouchers"));
    const host::PortalFunction* found = host::findPortalFunction(f.menuId);
    ASSERT_NE(found, nullptr) << f.menuId.toStdString();
    EXPECT_EQ(found->entryClass, f.entryClass);
    EXPECT_EQ(found->authId, QStringLiteral("ASM0402"));
    // The key is a fixed prefix with the menu id behind it, as in
    // "Wareside.Host.Portal.Menu.ST021101".
    EXPECT_EQ(host::menuNameKey(f.menuId), QStringLiteral("Wareside.Host.Portal.Menu.") + f.menuId);
  }
  EXPECT_EQ(host::menuGroupKey(QStringLiteral("Vouchers")), QStringLiteral("Wareside.Host.Portal.Group.Vouchers"));
  for (const char* other : {"ST02110301", "ST03080101", "ST030803", "ST040599", "ST070201", "ST021099", "ST020301"}) {
    EXPECT_EQ(host::findPortalFunction(QLatin1String(other)), nullptr) << other;
    // An unknown id gives an empty key instead of a prefix with the id attached, so a caller can
    // tell that there is no caption.
    EXPECT_TRUE(host::menuNameKey(QLatin1String(other)).isEmpty()) << other;
  }
  for (const char* group : {"Issuedesk", "Earmarklot", "Kitwatch", "Scanpane"})
    EXPECT_TRUE(host::menuGroupKey(QLatin1String(group)).isEmpty()) << group;
}

// Makes a function in which only the menu id and the group matter. The entry class is the same for
// all of them, which lets a test mark one by changing it.
host::PortalFunction function(const char* menuId, const char* group) {
  host::PortalFunction f =
      hostapi::portalFunction(QLatin1String(menuId), QStringLiteral("ASM0402"), QStringLiteral("Test.Entry"),
                              host::LaunchKind::Loginable, QStringLiteral("Key.") + QLatin1String(menuId));
  // portalFunction takes no group, so it is set afterwards; menuOf matches this value with the
  // name of a group.
  f.deliverable = QLatin1String(group);
  return f;
}

// Groups go by place, those at one place in the order given; a group's
// functions keep their order; a menu id given again keeps its first function,
// a group given again its first place; a function of a group not given goes
// last under its own group.
TEST(PortalMenu, GroupsGoByPlaceAndAMenuIdGivenTwiceKeepsItsFirstFunction) {
  // With A at 10, B at 20 and C at 30, the functions b1, c1, a1, b2 come out as a1, b1, b2, c1:
  // sorted by group, with b1 still ahead of b2. Where A is given at 30 and again at 10, the 30
  // counts, so B at 20 goes first.
  const struct {
    const char* what;
    std::vector<host::PortalMenuGroup> groups;
    std::vector<host::PortalFunction> functions;
    QStringList menu;
    // Runs parallel to menu: the group of each function listed there, so a group appears once for
    // each of its functions.
    QStringList groupsOfMenu;
  } cases[] = {
      {"by place, not by the order given",
       {{"B", "", 20}, {"A", "", 10}, {"C", "", 30}},
       {function("b1", "B"), function("c1", "C"), function("a1", "A"), function("b2", "B")},
       {"a1", "b1", "b2", "c1"},
       {"A", "B", "B", "C"}},
      {"at one place, in the order given",
       {{"B", "", 10}, {"A", "", 10}},
       {function("a1", "A"), function("b1", "B")},
       {"b1", "a1"},
       {"B", "A"}},
      {"a menu id given twice keeps its first function",
       {{"A", "", 10}, {"B", "", 20}},
       {function("x", "B"), function("a1", "A"), function("x", "A")},
       {"a1", "x"},
       {"A", "B"}},
      {"a group given twice keeps its first place",
       {{"A", "", 30}, {"B", "", 20}, {"A", "", 10}},
       {function("a1", "A"), function("b1", "B")},
       {"b1", "a1"},
       {"B", "A"}},
      {"a function of a group not given goes last",
       {{"A", "", 90}},
       {function("z1", "Z"), function("a1", "A")},
       {"a1", "z1"},
       {"A", "Z"}},
      {"a group without functions shows nothing", {{"A", "", 10}, {"E", "", 5}}, {function("a1", "A")}, {"a1"}, {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<host::PortalFunction> menu = host::menuOf(c.groups, c.functions);
    EXPECT_EQ(idsOf(menu), c.menu);
    // Group names are collected from the functions of the menu, so a group without functions, such
    // as E at place 5, leaves no trace.
    QStringList groups;
    for (const host::PortalFunction& f : menu) groups << f.deliverable;
    EXPECT_EQ(groups, c.groupsOfMenu);
  }
  // In the table above the ids alone cannot show which of two equal ones was kept, so here the
  // second "x" gets another entry class.
  const std::vector<host::PortalFunction> twice =
      host::menuOf({{"A", "", 10}}, {function("x", "A"), [] {
                                       host::PortalFunction f = function("x", "A");
                                       f.entryClass = QStringLiteral("Test.Other");
                                       return f;
                                     }()});
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice.front().entryClass, QStringLiteral("Test.Entry"));
}

TEST(PortalToolbarData, TheHostAloneKeepsNoneForAForm) {
  hostapi::ButtonStrip strip;
  // One button is put in beforehand; otherwise a strip left alone could not be told from one that
  // was emptied.
  strip.buttons.push_back({});
  for (const char* form : {"frmQlzw_View2", "frmOther"}) {
    EXPECT_FALSE(host::portalToolbarData(QLatin1String(form), QStringLiteral("ST"), strip)) << form;
    EXPECT_EQ(strip.buttons.size(), 1u) << "the strip is left as it was";
  }
}

// A form's registered buttons, captioned in the clerk's language; its
// drop-downs' items too. Registered again, the form keeps its first buttons.
TEST(PortalToolbarData, AFormsRegisteredButtonsAreCaptionedInTheClerksLanguage) {
  host::registerServiceClasses();
  // Two buttons that differ in kind: the first has no items and must become a plain button, the
  // second has one item and must become a drop-down.
  hostapi::ToolbarData data;
  data.formKey = QStringLiteral("frmPortalToolbarTest");
  data.subsystem = QStringLiteral("ST");
  data.buttons = {{QStringLiteral("Refresh"),
                   QStringLiteral("Wareside.Host.Report.Refresh"),
                   QStringLiteral("ICOMMON"),
                   QStringLiteral("refresh"),
                   {}},
                  {QStringLiteral("Output"),
                   QStringLiteral("Wareside.Host.Report.Export"),
                   QStringLiteral("ISEARCH"),
                   QStringLiteral("Output"),
                   {{QStringLiteral("Preview"), QStringLiteral("Wareside.Host.Report.Preview")}}}};
  hostapi::registerToolbarData(data);
  // The second registration carries only the first button. Had it replaced the earlier data, the
  // strip below would hold one button and not two.
  hostapi::ToolbarData again = data;
  again.buttons.resize(1);
  hostapi::registerToolbarData(again);

  const struct {
    const char* language;
    const char16_t* refresh;
    const char16_t* output;
    const char16_t* preview;
  } cases[] = {{"zh-cn", u"刷新", u"输出", u"预览"}, {"en-us", u"Refresh", u"Export", u"Preview"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The data was registered once, before any language was set here, so captions must be looked
    // up when the strip is asked for and not at registration.
    host::defaultHostHelper().setLanguageRegion(QLatin1String(c.language));
    hostapi::ButtonStrip strip;
    // The subsystem was registered as "ST" and is asked for as "st": the comparison ignores case.
    // A different subsystem is refused at the end of the test.
    ASSERT_TRUE(host::portalToolbarData(QStringLiteral("frmPortalToolbarTest"), QStringLiteral("st"), strip));
    ASSERT_EQ(strip.buttons.size(), 2u);
    const hostapi::ToolButton& refresh = strip.buttons[0];
    EXPECT_EQ(refresh.key, QStringLiteral("Refresh"));
    EXPECT_EQ(refresh.caption, QString::fromUtf16(c.refresh));
    EXPECT_EQ(refresh.toolTip, refresh.caption);
    EXPECT_EQ(refresh.style, hostapi::tbrDefault);
    // The tag joins a fixed word and the button's third and fourth values with colons: ICOMMON and
    // refresh give "PortalToolbar:ICOMMON:refresh".
    EXPECT_EQ(refresh.tag, QStringLiteral("PortalToolbar:ICOMMON:refresh"));
    const hostapi::ToolButton& output = strip.buttons[1];
    EXPECT_EQ(output.caption, QString::fromUtf16(c.output));
    EXPECT_EQ(output.style, hostapi::tbrDropdown);
    EXPECT_EQ(output.tag, QStringLiteral("PortalToolbar:ISEARCH:Output"));
    ASSERT_EQ(output.menus.size(), 1u);
    EXPECT_EQ(output.menus[0].key, QStringLiteral("Preview"));
    EXPECT_EQ(output.menus[0].text, QString::fromUtf16(c.preview));
  }
  // The helper is shared by the whole program, so the language must not stay at the last one of
  // the table.
  host::defaultHostHelper().setLanguageRegion(QStringLiteral("zh-cn"));
  hostapi::ButtonStrip strip;
  EXPECT_FALSE(host::portalToolbarData(QStringLiteral("frmPortalToolbarTest"), QStringLiteral("XX"), strip));
}

}  // namespace
