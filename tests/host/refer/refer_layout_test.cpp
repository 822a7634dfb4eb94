// What the refer object hands the form for each mode: keys, layout
// document, selection rules and list formats.

#include "host/services/core/service_classes.h"
#include "host/services/refer/refer_factory.h"
#include "host/services/refer/refer_modes.h"
#include "host/services/refer/refer_object.h"

#include "platform/xml/dom.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using host::refer::ReferObject;

// A text that fails to parse is reported with its content, but as a non-fatal expectation: the
// calling test goes on with whatever document is left.
xml::DomDocument load(const QString& text) {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(text)) << text.toStdString();
  return doc;
}

// Builds the refer object from the mode alone, with no init call and no connection, so these
// getters have to answer from the mode's fixed data.
TEST(ReferModes, KeysPerMode) {
  struct Case {
    int mode;
    const char* headKey;
    const char* bodyKey;
    const char* colHead;
    const char* colBody;
    const char* result0;
    const char* result1;
  };
  // Modes 0 and 2 share one set of names, and so do 1 and 3. A change to one row therefore
  // normally needs the same change in its partner, or the pair drifts apart.
  const Case cases[] = {
      {0, "modid", "allocateid", "ST_MOHead", "ST_MOBody", "ST_MOResultOut", "ST_MOResultTrans"},
      {1, "modetailsid", "momaterialsid", "ST_OMHead", "ST_OMBody", "ST_OMResultOut", "ST_OMResultTrans"},
      {2, "modid", "allocateid", "ST_MOHead", "ST_MOBody", "ST_MOResultOut", "ST_MOResultTrans"},
      {3, "modetailsid", "momaterialsid", "ST_OMHead", "ST_OMBody", "ST_OMResultOut", "ST_OMResultTrans"},
  };
  for (const Case& c : cases) {
    const ReferObject refer(c.mode);
    EXPECT_EQ(refer.PKeyHead(), QString::fromLatin1(c.headKey)) << c.mode;
    EXPECT_EQ(host::refer::modeInfo(c.mode).bodyKey, QString::fromLatin1(c.bodyKey)) << c.mode;
    EXPECT_EQ(refer.ColSetKeyHead(), QString::fromLatin1(c.colHead)) << c.mode;
    EXPECT_EQ(refer.ColSetKeyBody(), QString::fromLatin1(c.colBody)) << c.mode;
    EXPECT_EQ(refer.ColSetKeyResult(0), QString::fromLatin1(c.result0)) << c.mode;
    EXPECT_EQ(refer.ColSetKeyResult(1), QString::fromLatin1(c.result1)) << c.mode;
    EXPECT_EQ(refer.ColSetKeyLeft(), QStringLiteral("flkST10"));
    EXPECT_EQ(refer.ColSetKeyRight(), QStringLiteral("flkST11"));
    EXPECT_FALSE(refer.Caption().isEmpty());
    // The general filter's names: production heads and lines have a filter
    // each, outsourcing heads and lines share one.
    const bool outsourcing = c.mode == 1 || c.mode == 3;
    EXPECT_EQ(refer.FitlerNameHead(), outsourcing ? QStringLiteral("ST[__]按单发料委外父项过滤条件")
                                                  : QStringLiteral("ST[__]按单发料父项过滤条件"));
    EXPECT_EQ(refer.FitlerNameBody(), outsourcing ? QStringLiteral("ST[__]按单发料委外父项过滤条件")
                                                  : QStringLiteral("ST[__]按单发料过滤条件"));
    EXPECT_EQ(refer.AppendCondition(), QStringLiteral(" 1=2 "));  // nothing chosen yet
  }
  // 4 is the first number past the table and -1 the last before it. Both the lookup and the
  // constructor have to refuse, so that no object exists for an unknown mode.
  EXPECT_THROW(host::refer::modeInfo(4), std::invalid_argument);
  EXPECT_THROW(ReferObject(-1), std::invalid_argument);
}

// The boxes are compared by position as well as by name, so adding, removing or reordering one in
// the layout means changing both arrays here in step.
TEST(ReferLayout, SevenBoxesAndTwoToolbarRowsInEveryMode) {
  host::registerServiceClasses();  // the captions come from the host's texts
  const char* names[] = {"ylll", "atfl", "bl", "tl", "bck", "qlkz", "sh"};
  // Only the first box starts ticked; the entries line up with the names above by index.
  const char* defaults[] = {"1", "0", "0", "0", "0", "0", "0"};
  for (int mode = 0; mode < 4; ++mode) {
    const ReferObject refer(mode);
    // The call gets a copy, so the loop counter stays as it is whatever the call does with its
    // argument.
    int asked = mode;
    const xml::DomDocument doc = load(refer.ControlXmlString(asked));
    const xml::NodeList boxes = doc.selectNodes(QStringLiteral("//row[@type='checkbox']"));
    ASSERT_EQ(boxes.length(), 7) << mode;
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(boxes.item(i).getAttribute("name"), QString::fromLatin1(names[i])) << mode << " box " << i + 1;
      EXPECT_EQ(boxes.item(i).getAttribute("default"), QString::fromLatin1(defaults[i])) << mode << " box " << i + 1;
      // A missing caption attribute becomes an empty text through value_or and fails just like an
      // empty caption.
      EXPECT_FALSE(boxes.item(i).getAttribute("caption").value_or(QString()).isEmpty());
    }
    const xml::NodeList tools = doc.selectNodes(QStringLiteral("//row[@type='toolbar']"));
    ASSERT_EQ(tools.length(), 2);
    EXPECT_EQ(tools.item(0).getAttribute("name"), QStringLiteral("fdgz"));
    EXPECT_EQ(tools.item(1).getAttribute("name"), QStringLiteral("sd"));
    for (int i = 0; i < 2; ++i) {
      bool numeric = false;
      // Only the success flag matters, not the number. A missing index turns into an empty text,
      // which toInt does not accept, so it fails as well.
      tools.item(i).getAttribute("index").value_or(QString()).toInt(&numeric);
      EXPECT_TRUE(numeric);
    }
    // The captions of the two ways of issuing follow the mode; before a
    // login they are simplified Chinese.
    const QString way = boxes.item(0).getAttribute("caption").value_or(QString());
    // The equality checks both directions: modes 2 and 3 must carry the transfer wording, and
    // modes 0 and 1 must not.
    EXPECT_EQ(way.contains(QStringLiteral("调拨")), mode >= 2) << way.toStdString();
    EXPECT_EQ(tools.item(1).getAttribute("caption"), QStringLiteral("生单"));
  }
}

// Calls layoutXml directly with a language, so no login has to set one. In zh-cn the first box
// differs between modes 0 and 2, while in en-us modes 0 and 3 expect the same "By usage".
TEST(ReferLayout, CaptionsInTheLanguageAsked) {
  host::registerServiceClasses();
  const struct {
    const char* language;
    int mode;
    const char16_t* firstBox;
    const char16_t* returnBox;
    const char16_t* splitRules;
    const char16_t* make;
  } cases[] = {
      {"zh-cn", 0, u"按用量发料", u"退料", u"分单规则", u"生单"},
      {"zh-cn", 2, u"按用量调拨", u"退料", u"分单规则", u"生单"},
      {"zh-tw", 0, u"按用量發料", u"退料", u"分單規則", u"生單"},
      {"en-us", 0, u"By usage", u"Return", u"Split rules", u"Make vouchers"},
      {"en-us", 3, u"By usage", u"Return", u"Split rules", u"Make vouchers"},
  };
  for (const auto& c : cases) {
    // Names the language and mode in every failure of this round, since the expectations below do
    // not print them.
    SCOPED_TRACE(std::string(c.language) + " mode " + std::to_string(c.mode));
    const xml::DomDocument doc =
        load(host::refer::layoutXml(host::refer::modeInfo(c.mode), QString::fromLatin1(c.language)));
    // Looks a row up by name whatever its type, so one helper serves the check boxes and the
    // toolbar rows.
    const auto caption = [&](const char* name) {
      return doc.selectSingleNode(QStringLiteral("//row[@name='%1']").arg(QLatin1String(name))).getAttribute("caption");
    };
    EXPECT_EQ(caption("ylll"), QString::fromUtf16(c.firstBox));
    EXPECT_EQ(caption("tl"), QString::fromUtf16(c.returnBox));
    EXPECT_EQ(caption("fdgz"), QString::fromUtf16(c.splitRules));
    EXPECT_EQ(caption("sd"), QString::fromUtf16(c.make));
  }
}

TEST(ReferLayout, RulesAndListFormats) {
  const ReferObject refer(0);
  const xml::DomDocument rules = load(refer.RulesXmlString());
  // The path starts at the root, so head and body count only inside a rule that sits directly
  // under rules.
  EXPECT_FALSE(rules.selectSingleNode(QStringLiteral("/rules/rule/head")).isNull());
  EXPECT_FALSE(rules.selectSingleNode(QStringLiteral("/rules/rule/body")).isNull());

  const xml::DomDocument formats = refer.ReferListFormat();
  for (const char* name : {"iquantity", "inum", "iinvexchrate", "qty_xy", "qty_cksl", "qty_sub", "js_sub"}) {
    const xml::Node col =
        formats.selectSingleNode(QStringLiteral("//formats/col[@name='%1']").arg(QLatin1String(name)));
    // Stops at the first column without a format entry, before its attribute is read below.
    ASSERT_FALSE(col.isNull()) << name;
    EXPECT_EQ(col.getAttribute("format"), QStringLiteral("#,##0.00")) << name;
  }
}

}  // namespace

namespace {

// Registration has to come before com::create, which asks for the factory by its class name.
TEST(ReferFactory, CreatedByNameGivesTheObjectOfEachMode) {
  host::refer::registerReferClasses();
  host::refer::registerReferClasses();  // a second call changes nothing
  const auto factory = com::create<hostapi::ReferFactory>(QString::fromLatin1(hostapi::kReferFactoryClassName));
  const char* keys[] = {"modid", "modetailsid", "modid", "modetailsid"};
  const char* results[] = {"ST_MOResultOut", "ST_OMResultOut", "ST_MOResultOut", "ST_OMResultOut"};
  for (long mode = 0; mode < 4; ++mode) {
    const auto refer = factory->GetReferObject(mode);
    ASSERT_TRUE(refer);
    EXPECT_EQ(refer->PKeyHead(), QString::fromLatin1(keys[mode]));
    EXPECT_EQ(refer->ColSetKeyResult(0), QString::fromLatin1(results[mode]));
    // The first object is still held while the second is made, so its address cannot be reused and
    // unequal pointers do prove two objects.
    EXPECT_NE(refer, factory->GetReferObject(mode)) << "each call makes a new object";
  }
  // The factory passes on the same exception type that the constructor gives for an unknown mode,
  // instead of returning an empty pointer.
  EXPECT_THROW(factory->GetReferObject(4), std::invalid_argument);
  EXPECT_THROW(factory->GetReferObject(-1), std::invalid_argument);
}

}  // namespace
