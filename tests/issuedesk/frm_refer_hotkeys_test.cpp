// The refer form's hot keys over a recording site: which keys act, the run
// over all lines from the last to the first, how failures and notes are
// gathered and shown, and that a run is switched off on every way out.

#include "issuedesk/forms/frm_refer_hotkeys.h"

#include "platform/ui/scripted_ui.h"
#include "platform/xml/dom.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>

namespace {

using issuedesk::hotkeys::handleHotKey;

// A result list of `lines` rows and a log of every call of the keys.
class RecordingSite final : public issuedesk::hotkeys::HotKeySite {
 public:
  // The double's lines are numbered 1 to `lines`, and the tests key `errors`, `notes` and
  // `throwAt` by these numbers.
  explicit RecordingSite(int lines) : lines_(lines) {}

  int mode() const override { return mode_; }
  bool returnBoxTicked() override {
    log << QStringLiteral("box");
    return tl;
  }
  xml::DomDocument resultDocument() override {
    QString rows;
    // The `n` attribute carries the grid row number, so `reference` can find the element of the
    // row it is given.
    for (int i = 1; i <= lines_; ++i) rows += QStringLiteral("<z:row n=\"%1\"/>").arg(i);
    xml::DomDocument doc;
    doc.loadXML(QStringLiteral("<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">"
                               "<rs:data>%1</rs:data></xml>")
                    .arg(rows));
    return doc;
  }
  int currentRow() override { return current; }
  // Row 0 is the heading, so a list of 4 lines has 5 rows and an empty list has 1.
  int gridRows() override { return lines_ + 1; }
  void makeCurrent(int row) override {
    current = row;
    log << QStringLiteral("current %1").arg(row);
  }
  void reference(const QString& column, bool record, QString& sErr, QString& sNote, int row,
                 xml::DomDocument& document) override {
    // Logged before anything can throw, so a failing row still appears in the log. It takes both
    // `row` and `current` to show whether the row was made current before it was referred.
    log << QStringLiteral("refer %1 %2 row %3 current %4").arg(column).arg(record).arg(row).arg(current);
    // What the reference changes in the document is what a redraw shows.
    document.selectSingleNode(QStringLiteral("//z:row[@n='%1']").arg(row))
        .setAttribute(QStringLiteral("cbatch"), QStringLiteral("B"));
    // A row without an entry leaves `sErr` and `sNote` as the caller passed them.
    if (auto it = errors.find(row); it != errors.end()) sErr = it->second;
    if (auto it = notes.find(row); it != notes.end()) sNote = it->second;
    // Thrown after the row has been marked and its texts set. The default 0 matches no line, as
    // lines count from 1.
    if (row == throwAt) throw std::runtime_error("the service is gone");
  }
  void redraw(const xml::DomDocument& document) override {
    // Logs the number of marked rows rather than the call alone: "redraw 4" after a run over 4
    // lines means that all four references changed the same document that is redrawn.
    log << QStringLiteral("redraw %1").arg(document.selectNodes(QStringLiteral("//z:row[@cbatch]")).length());
  }
  void setRun(bool batch, bool running) override {
    log << QStringLiteral("%1 run %2").arg(batch ? QStringLiteral("batch") : QStringLiteral("inbound")).arg(running);
  }
  void setFormEnabled(bool enabled) override { log << QStringLiteral("enabled %1").arg(enabled); }
  void query() override { log << QStringLiteral("query"); }

  int mode_ = 0;
  // The answer of `returnBoxTicked`; asking for it is logged as "box" whatever the answer.
  bool tl = false;
  int current = 1;
  int throwAt = 0;
  std::map<int, QString> errors, notes;
  QStringList log;

 private:
  int lines_;
};

class HotKeysTest : public ::testing::Test {
 protected:
  // Several tests expect a box but none queues an answer for it, so they depend on this being set
  // beforehand.
  void SetUp() override { script_.setAcknowledgeOkOnly(true); }
  // Presses the key; its code as the handler leaves it.
  int press(RecordingSite& site, int keyCode, int shift = issuedesk::hotkeys::kCtrl) {
    // The handler changes `keyCode` in place: 0 means the key was consumed, the old code that it
    // was not. The by-value parameter keeps that change local to this helper.
    handleHotKey(site, keyCode, shift);
    return keyCode;
  }
  // The message boxes shown, as "style: text".
  QStringList shown() const {
    QStringList out;
    // The style tells the boxes apart: the tests expect 64 for gathered failures, and 0 for notes
    // and for the text of an exception.
    for (const auto& call : script_.calls(ui::ScriptedUi::Call::MsgBox))
      out << QStringLiteral("%1: %2").arg(call.style).arg(call.prompt);
    return out;
  }

  ui::ScriptedUi script_;
  // Declared after `script_` because it refers to it: members are destroyed in reverse order, so
  // the script outlives its use here.
  ui::ScopedServices use_{script_};
};

TEST_F(HotKeysTest, ARunVisitsTheLinesFromTheLastEachMadeCurrentThenRedrawsAndEnds) {
  RecordingSite site(4);
  EXPECT_EQ(press(site, issuedesk::hotkeys::kKeyE), 0);
  // The 1 after the column is the `record` flag, set for each line of a run; the one-line keys
  // pass 0. "box" is absent because this key does not ask for the return box.
  EXPECT_EQ(site.log,
            (QStringList{"batch run 1", "enabled 0", "current 4", "refer cBatch 1 row 4 current 4", "current 3",
                         "refer cBatch 1 row 3 current 3", "current 2", "refer cBatch 1 row 2 current 2", "current 1",
                         "refer cBatch 1 row 1 current 1", "redraw 4", "batch run 0", "enabled 1"}));
  EXPECT_TRUE(shown().isEmpty());

  RecordingSite inbound(2);
  EXPECT_EQ(press(inbound, issuedesk::hotkeys::kKeyO), 0);
  EXPECT_EQ(
      inbound.log,
      (QStringList{"box", "inbound run 1", "enabled 0", "current 2", "refer cinvouchcode 1 row 2 current 2",
                   "current 1", "refer cinvouchcode 1 row 1 current 1", "redraw 2", "inbound run 0", "enabled 1"}));
}

TEST_F(HotKeysTest, FailuresOfARunAreShownOnceEachAndTheListIsNotRedrawn) {
  RecordingSite site(4);
  site.errors = {{4, "没有对应的批次结存信息！"}, {3, "没有对应的批次结存信息！"}, {1, "另一个原因"}};
  site.notes = {{2, "RM001 short"}};
  EXPECT_EQ(press(site, issuedesk::hotkeys::kKeyE), issuedesk::hotkeys::kKeyE);  // not consumed
  EXPECT_EQ(shown(), QStringList{"64: 没有对应的批次结存信息！另一个原因"});
  EXPECT_FALSE(site.log.join(',').contains("redraw"));
  // The run is off again and the form usable.
  EXPECT_EQ(site.log.mid(site.log.size() - 2), (QStringList{"batch run 0", "enabled 1"}));
}

TEST_F(HotKeysTest, NotesOfARunAreJoinedByLineBreaksAndShownAfterTheRunEnds) {
  struct Case {
    const char* name;
    std::map<int, QString> notes;
    QStringList shown;
  };
  const Case cases[] = {
      {"the last line visited gives none", {{3, "A3"}, {2, "A2"}}, {"0: \r\nA3\r\nA2"}},
      {"blank notes only", {{3, "   "}, {1, " "}}, {}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    // The script gathers boxes over all the cases, so only those added since this point belong to
    // the current one.
    const qsizetype before = shown().size();
    RecordingSite site(3);
    site.notes = c.notes;
    EXPECT_EQ(press(site, issuedesk::hotkeys::kKeyE), 0) << c.name;
    EXPECT_EQ(shown().mid(before), c.shown) << c.name;
    // Unlike failures, notes do not prevent the redraw.
    EXPECT_TRUE(site.log.join(',').endsWith("redraw 3,batch run 0,enabled 1")) << c.name;
  }
}

TEST_F(HotKeysTest, AnEmptyListConsumesTheKeyAndARunOnItIsSwitchedOffAgain) {
  RecordingSite line(0);
  EXPECT_EQ(press(line, issuedesk::hotkeys::kKeyB), 0);
  EXPECT_TRUE(line.log.isEmpty());

  RecordingSite all(0);
  EXPECT_EQ(press(all, issuedesk::hotkeys::kKeyE), 0);
  // With no lines there is neither a reference nor a redraw, but the run is still switched on and
  // off in pairs.
  EXPECT_EQ(all.log, (QStringList{"batch run 1", "enabled 0", "batch run 0", "enabled 1"}));
}

TEST_F(HotKeysTest, AnErrorEndsTheKeyWithItsDescriptionTheRunOffAndTheFormEnabled) {
  RecordingSite site(3);
  site.throwAt = 2;
  EXPECT_EQ(press(site, issuedesk::hotkeys::kKeyO), issuedesk::hotkeys::kKeyO);
  EXPECT_EQ(shown(), QStringList{"0: the service is gone"});
  EXPECT_EQ(site.log.mid(site.log.indexOf("refer cinvouchcode 1 row 2 current 2") + 1),
            (QStringList{"inbound run 0", "enabled 1"}));

  RecordingSite one(3);
  // The one-line key works on the current row, which is 1 by default, so this throw is reached.
  one.throwAt = 1;
  EXPECT_EQ(press(one, issuedesk::hotkeys::kKeyB), issuedesk::hotkeys::kKeyB);
  EXPECT_FALSE(one.log.join(',').contains("redraw"));
}

TEST_F(HotKeysTest, OneLineTakesTheCurrentRowAndShowsItsFailureInsteadOfRedrawing) {
  RecordingSite site(3);
  site.current = 2;
  site.notes = {{2, "a note that is not shown"}};
  EXPECT_EQ(press(site, issuedesk::hotkeys::kKeyB), 0);
  // No "current" entry, as the row already is the current one, and only that row is marked:
  // "redraw 1" of 3 lines.
  EXPECT_EQ(site.log, (QStringList{"refer cBatch 0 row 2 current 2", "redraw 1"}));
  EXPECT_TRUE(shown().isEmpty());

  RecordingSite failing(3);
  failing.current = 3;
  failing.errors = {{3, "录入的批号不存在，请重新录入！"}};
  EXPECT_EQ(press(failing, issuedesk::hotkeys::kKeyQ), issuedesk::hotkeys::kKeyQ);
  // The failure path enables the form although a one-line key never disabled it; the successful
  // key above logs no such call.
  EXPECT_EQ(failing.log, (QStringList{"box", "refer cinvouchcode 0 row 3 current 3", "enabled 1"}));
  EXPECT_EQ(shown(), QStringList{"64: 录入的批号不存在，请重新录入！"});
}

TEST_F(HotKeysTest, KeysByModifiersModesAndTheReturnBox) {
  struct Case {
    const char* name;
    int keyCode, shift, mode;
    bool tl;
    int keyAfter;
    const char* firstCall;  // "" for none
  };
  using namespace issuedesk::hotkeys;
  // The letter keys need Ctrl and no other modifier, while F8 acts under each combination tried
  // and is not consumed. A ticked return box stops Q and O in modes 0 and 1 only, leaving the key
  // code unchanged; B and E go on regardless of it.
  const Case cases[] = {
      {"Ctrl+Shift+B", kKeyB, 3, 0, false, kKeyB, ""},
      {"B alone", kKeyB, 0, 0, false, kKeyB, ""},
      {"Ctrl+Alt+E", kKeyE, 6, 0, false, kKeyE, ""},
      {"Ctrl+F", 70, kCtrl, 0, false, 70, ""},
      {"F8", kKeyF8, 0, 0, false, kKeyF8, "query"},
      {"Shift+F8", kKeyF8, 1, 0, false, kKeyF8, "query"},
      {"Ctrl+Shift+F8", kKeyF8, 3, 2, false, kKeyF8, "query"},
      {"Ctrl+Q, return in mode 0", kKeyQ, kCtrl, 0, true, kKeyQ, "box"},
      {"Ctrl+O, return in mode 1", kKeyO, kCtrl, 1, true, kKeyO, "box"},
      {"Ctrl+Q, mode 2 does not look at the box", kKeyQ, kCtrl, 2, true, 0, "refer cinvouchcode 0 row 1 current 1"},
      {"Ctrl+O, mode 3 does not look at the box", kKeyO, kCtrl, 3, true, 0, "inbound run 1"},
      {"Ctrl+B, return in mode 0", kKeyB, kCtrl, 0, true, 0, "refer cBatch 0 row 1 current 1"},
      {"Ctrl+E, return in mode 1", kKeyE, kCtrl, 1, true, 0, "batch run 1"},
  };
  for (const Case& c : cases) {
    RecordingSite site(1);
    site.mode_ = c.mode;
    site.tl = c.tl;
    EXPECT_EQ(press(site, c.keyCode, c.shift), c.keyAfter) << c.name;
    // `value(0)` gives an empty string for an empty log, which is how "" stands for no call at
    // all.
    EXPECT_EQ(site.log.value(0), QString::fromUtf8(c.firstCall)) << c.name;
    // Neither the return box's refusal nor the query does anything more.
    const QString first = QString::fromUtf8(c.firstCall);
    if (first == QLatin1String("box") || first == QLatin1String("query")) {
      EXPECT_EQ(site.log.size(), 1) << c.name;
    }
  }
}

}  // namespace
