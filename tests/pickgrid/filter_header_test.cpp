/*
 * Checks the filter header's logic without real controls: sorting layout rows by type, reading and
 * writing their values, building the row query, merging warehouse codes, and the rule behind check
 * box clicks. The click tests wire a fake set of boxes to the rule so that changes made by the
 * rule itself come back to it as new clicks. Box values, layout values and the host's log are then
 * compared, since a click may touch all three.
 */
#include "pickgrid/filter_header.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace pickgrid;

namespace {

// A parse failure is recorded but does not stop the test; the fatal ASSERT form cannot be used in
// a function that returns a value.
xml::DomDocument layoutOf(const QString& text) {
  xml::DomDocument doc;
  EXPECT_TRUE(doc.loadXML(text));
  return doc;
}

const QString kLayout =
    "<layout><rows>"
    "<row type='CheckBox' name='ylll' caption='按领料' default='1'/>"
    "<row type='checkbox' name='atfl' caption='按替代' default='0'/>"
    "<row type='label' name='lb' caption='说明'/>"
    "<row type='checkbox' name='bl' caption='补料' default='x'/>"
    "<row type='toolbar' name='fdgz' caption='分单' index='5'/>"
    "<row type='checkbox' name=\"it's\" caption='q' default='1'/>"
    "</rows></layout>";

// Check boxes that raise their click when code changes their value.
class Boxes : public LayoutCheckBoxes {
 public:
  // The two vectors run in parallel and are indexed unchecked, so they need the same length.
  Boxes(std::vector<QString> tags, std::vector<int> values) : tags_(std::move(tags)), values_(std::move(values)) {}
  int count() const override { return static_cast<int>(tags_.size()); }
  int value(int i) const override { return values_[i]; }
  void setValue(int i, int v) override {
    // Setting the value a box already has raises no event, which also keeps handlers that set
    // boxes from calling each other endlessly.
    if (values_[i] == v) return;
    values_[i] = v;
    // Runs after the value is stored and before setValue returns, so the handler sees the new
    // state and nested changes finish first.
    if (onChange) onChange(i);
  }
  QString tag(int i) const override { return tags_[i]; }
  QString caption(int i) const override { return "c" + tags_[i]; }
  std::function<void(int)> onChange;
  void click(int i) { setValue(i, values_[i] == 1 ? 0 : 1); }

 private:
  std::vector<QString> tags_;
  std::vector<int> values_;
};

struct Host : RefMakeVouchOfNqEvents {
  QStringList log;
  QString refuse;  // tag whose change is refused
  void CheckValueChangeBefore(int i, const QString& name, const QString&, const QString& progId,
                              bool& bCancel) override {
    log << QString("before:%1:%2:%3").arg(i).arg(name, progId);
    if (name == refuse) bCancel = true;
  }
  void CheckClick(int i, const QString& name, const QString&, const QString&) override {
    log << QString("click:%1:%2").arg(i).arg(name);
  }
};

}  // namespace

TEST(FilterHeader, LayoutRows) {
  const LayoutRows rows = layoutRows(layoutOf(kLayout));
  // Counts rows of every type, while each list holds one type in document order: "bl" is check box
  // 2 although a label stands before it. The row typed 'CheckBox' counts too, so case is ignored.
  EXPECT_EQ(rows.rowCount, 6);
  ASSERT_EQ(rows.checkBoxes.size(), 4u);
  EXPECT_EQ(rows.checkBoxes[2].name, "bl");
  ASSERT_EQ(rows.labels.size(), 1u);
  ASSERT_EQ(rows.toolbar.size(), 1u);
  EXPECT_EQ(rows.toolbar[0].index, "5");
}

TEST(FilterHeader, ControlAndCheckValues) {
  const xml::DomDocument doc = layoutOf(kLayout);
  struct Case {
    QString name;
    QString value;
    int check;
  };
  // Names match in any case, a default of "x" reads as unchecked, and an unknown name gives an
  // empty value and 0.
  const Case cases[] = {
      {"ylll", "1", 1}, {"YLLL", "1", 1}, {"atfl", "0", 0},  {"bl", "x", 0},
      {"none", "", 0},  {"it's", "1", 1}, {"a'b\"c", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetControlValue(&doc, c.name), c.value) << c.name.toStdString();
    EXPECT_EQ(GetCheckValue(&doc, c.name), c.check) << c.name.toStdString();
  }
  EXPECT_EQ(GetControlValue(nullptr, "ylll"), "");
  EXPECT_EQ(GetCheckValue(nullptr, "ylll"), 0);
  // Writes through a const document and finds the row despite the different case.
  setLayoutValue(doc, "ATFL", 1);
  EXPECT_EQ(GetCheckValue(&doc, "atfl"), 1);
}

TEST(FilterHeader, RowSelection) {
  EXPECT_EQ(layoutRowXPath("ylll"), "//row[@name $ieq$ 'ylll']");
  // The name is put in double quotes when it holds an apostrophe. A name with both kinds of quote
  // fits neither form, so the result is empty.
  EXPECT_EQ(layoutRowXPath("it's"), "//row[@name $ieq$ \"it's\"]");
  EXPECT_EQ(layoutRowXPath("a'b\"c"), "");
  const xml::DomDocument doc = layoutOf("<r><row name='a&apos;b\"c' default='1'/></r>");
  // Such a name is still found, again ignoring case, although no query can be built for it.
  EXPECT_EQ(GetCheckValue(&doc, "A'B\"C"), 1);
}

TEST(FilterHeader, WarehouseCodes) {
  QString box = appendWarehouseCodes("", "A01,a01");
  EXPECT_EQ(box, "A01");
  // The joined text is fed back in, so the function must split its own ", " output as well as
  // plain commas. Duplicates are dropped regardless of case and the first spelling stays.
  box = appendWarehouseCodes(box, "B02");
  EXPECT_EQ(box, "A01, B02");
  EXPECT_EQ(appendWarehouseCodes(box, "b02"), "A01, B02");
  EXPECT_EQ(appendWarehouseCodes(box, "C03,a01"), "A01, B02, C03");
}

TEST(CheckClick, YlllAndAtflExcludeEachOther) {
  const xml::DomDocument doc = layoutOf(kLayout);
  Boxes boxes({"", "ylll", "atfl", "bl"}, {0, 1, 0, 0});
  Host host;
  CheckClickRule rule;
  // Fires for changes made by the rule as well as by click(), so onClick is entered again while an
  // outer call is still running.
  boxes.onChange = [&](int i) { rule.onClick(i, boxes, &doc, host); };
  boxes.click(2);  // atfl ticked: ylll cleared
  EXPECT_EQ(boxes.value(1), 0);
  EXPECT_EQ(boxes.value(2), 1);
  EXPECT_EQ(GetCheckValue(&doc, "ylll"), 0);
  EXPECT_EQ(GetCheckValue(&doc, "atfl"), 1);
  // Clearing ylll is a full click of its own, nested in the first: box 1 gets both its events
  // before box 2 gets its CheckClick.
  EXPECT_EQ(host.log, QStringList({"before:2:atfl:KoCheckBox(2)", "before:1:ylll:KoCheckBox(1)", "click:1:ylll",
                                   "click:2:atfl"}));
}

TEST(CheckClick, RefusedChangeIsSetBackWithoutCheckClick) {
  const xml::DomDocument doc = layoutOf(kLayout);
  Boxes boxes({"", "ylll", "atfl", "bl"}, {0, 0, 1, 0});
  Host host;
  host.refuse = "ylll";
  CheckClickRule rule;
  boxes.onChange = [&](int i) { rule.onClick(i, boxes, &doc, host); };
  boxes.click(1);
  EXPECT_EQ(boxes.value(1), 0);
  EXPECT_EQ(boxes.value(2), 1);               // box 2 unchanged
  EXPECT_EQ(GetCheckValue(&doc, "ylll"), 0);  // the layout follows the set-back
  // Setting box 1 back from 1 to 0 raises onChange again, yet only one entry is logged: the rule
  // ignores the click it causes itself.
  EXPECT_EQ(host.log, QStringList({"before:1:ylll:KoCheckBox(1)"}));
  // If this state stayed on, later clicks would be swallowed as well; the click on box 3 proves
  // they are not.
  EXPECT_FALSE(rule.reverting());
  // The next click is handled again.
  host.refuse.clear();
  boxes.click(3);
  EXPECT_EQ(host.log.last(), "click:3:bl");
}

TEST(CheckClick, YlllWithoutASecondBoxTouchesNothingElse) {
  Boxes boxes({"", "ylll"}, {0, 0});
  Host host;
  CheckClickRule rule;
  // Passes no layout document, so the rule has to work from the boxes alone.
  boxes.onChange = [&](int i) { rule.onClick(i, boxes, nullptr, host); };
  boxes.click(1);
  EXPECT_EQ(host.log, QStringList({"before:1:ylll:KoCheckBox(1)", "click:1:ylll"}));
}
