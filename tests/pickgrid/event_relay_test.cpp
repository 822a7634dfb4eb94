/*
 * Drives the relay functions against a scripted host and checks two things: which host callbacks
 * run, in what order, and what the caller's in-out arguments hold afterwards. Each callback of the
 * host appends a line to one shared log, and some then overwrite their reference arguments with
 * answers set up by the test. Browse and cell-check events reach the host twice, through an
 * older-style and an "on" callback, so the tests follow a value as it passes from the first to the
 * second.
 */
#include "pickgrid/event_relay.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace pickgrid;

namespace {

// A host that records the events and answers as scripted.
struct ScriptedHost : RefMakeVouchOfNqEvents {
  // Filled in call order and compared as a whole list, so an extra, lost or reordered callback
  // fails the test.
  QStringList log;
  QVariant browRetValue;  // set in HeadBrowUser when valid
  QString onBrowRet;      // set in onHeadBrowUser when not null
  bool refuseCellCheck = false;
  QString cellCheckRet;  // set in on*CellCheck when not null
  bool refuseSelecting = false;

  void HeadBrowUser(QVariant& RetValue, int&, int&) override {
    log << "HeadBrowUser";
    if (browRetValue.isValid()) RetValue = browRetValue;
  }
  void onHeadBrowUser(int, int, const QString& sKey, QString& sRet, QString&) override {
    // Logs sRet as it arrived, before the scripted answer replaces it; this shows what the relay
    // handed over from the first event.
    log << "onHeadBrowUser:" + sKey + ":" + sRet;
    if (!onBrowRet.isNull()) sRet = onBrowRet;
  }
  void HeadCellValueChanged(int, int, QVariant&, QVariant&, bool&) override { log << "HeadCellValueChanged"; }
  void onHeadCellCheck(const QString& sKey, QString& sRet, bool& bChange, int, int, QString&) override {
    log << "onHeadCellCheck:" + sKey + ":" + sRet;
    if (!cellCheckRet.isNull()) sRet = cellCheckRet;
    // Comes after sRet is set, so a test can script a replacement and a refusal together and see
    // which one counts.
    if (refuseCellCheck) bChange = false;
  }
  void BodyClick() override { log << "BodyClick"; }
  void GetBodyListClickedRow(int Row) override { log << QString("GetBodyListClickedRow:%1").arg(Row); }
  void BodySelectClick(bool Selected, int Row) override {
    // A bool passed to arg() is printed as a number, hence the 1 and 0 in the expected logs.
    log << QString("BodySelectClick:%1:%2").arg(Selected).arg(Row);
  }
  void ResultSelectClick(bool Selected) override { log << QString("ResultSelectClick:%1").arg(Selected); }
  void onBodySelecting(int, bool& bChange, QString&) override {
    log << "onBodySelecting";
    // Only a refusal writes bChange; otherwise the value the relay passed in stands.
    if (refuseSelecting) bChange = false;
  }
  void onResultSelecting(int, bool& bChange, QString&) override {
    log << "onResultSelecting";
    if (refuseSelecting) bChange = false;
  }
  void onBodySelected(int Row, QString&) override { log << QString("onBodySelected:%1").arg(Row); }
  void onBodyUnSelected(int Row, QString&) override { log << QString("onBodyUnSelected:%1").arg(Row); }
  void onResultSelected(int Row, QString&) override { log << QString("onResultSelected:%1").arg(Row); }
};

// Columns count from 0 and field names from 1, so column 3 gives "fld4".
QString fieldOf(int col) { return QString("fld%1").arg(col + 1); }

}  // namespace

TEST(EventRelay, BrowseAnswerOfTheFirstEventSurvivesWhenSecondLeavesSRet) {
  ScriptedHost host;
  host.browRetValue = "W01";
  // Differs from both answers, so a relay that ignored the host or passed on the starting value
  // would show.
  QVariant ret = "old";
  int row = 2, col = 3;
  QString err;
  relayBrowUser(host, ListKind::Head, ret, row, col, fieldOf, err);
  EXPECT_EQ(ret.toString(), "W01");
  EXPECT_EQ(host.log, QStringList({"HeadBrowUser", "onHeadBrowUser:fld4:W01"}));
}

TEST(EventRelay, BrowseSecondAnswerWins) {
  ScriptedHost host;
  host.browRetValue = "W01";
  host.onBrowRet = "W02";
  QVariant ret;
  int row = 1, col = 0;
  QString err;
  relayBrowUser(host, ListKind::Head, ret, row, col, fieldOf, err);
  EXPECT_EQ(ret.toString(), "W02");
}

TEST(EventRelay, BrowseGoesOnWhenTheFieldNameFails) {
  ScriptedHost host;
  host.browRetValue = "X";
  QVariant ret;
  int row = 1, col = 9;
  QString err;
  relayBrowUser(
      host, ListKind::Head, ret, row, col, [](int) -> QString { throw std::runtime_error("no field"); }, err);
  // The exception stays inside the relay. The two colons in a row are an empty key: the second
  // event still runs, and still receives "X" from the first.
  EXPECT_EQ(host.log, QStringList({"HeadBrowUser", "onHeadBrowUser::X"}));
  EXPECT_EQ(ret.toString(), "X");
}

TEST(EventRelay, CellCheckAnswers) {
  struct Case {
    bool refuse;
    QString hostRet;
    QString expected;
  };
  const Case cases[] = {
      {false, QString(), "5"},  // accepted as typed
      {false, "6", "6"},        // replaced by the host
      {true, "6", "3"},         // refused: the old value even though sRet changed
      {true, QString(), "3"},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.refuseCellCheck = c.refuse;
    host.cellCheckRet = c.hostRet;
    QVariant newValue = "5", oldValue = "3";
    bool keepFocus = false;
    QString err;
    relayCellValueChanged(host, ListKind::Head, 1, 2, newValue, oldValue, keepFocus, fieldOf, err);
    EXPECT_EQ(newValue.toString(), c.expected) << c.refuse << " " << c.hostRet.toStdString();
    // The same log holds for all four cases: both events run once, and the second sees the typed
    // "5" whatever the host then answers.
    EXPECT_EQ(host.log, QStringList({"HeadCellValueChanged", "onHeadCellCheck:fld3:5"}));
  }
}

TEST(EventRelay, BodyClickReportsTheCurrentRow) {
  ScriptedHost host;
  relayClick(host, ListKind::Body, 4);
  EXPECT_EQ(host.log, QStringList({"BodyClick", "GetBodyListClickedRow:4"}));
}

TEST(EventRelay, SelectClickSequences) {
  struct Case {
    ListKind list;
    bool selected;
    bool refuse;
    QString markAfter;
    QStringList events;
  };
  const Case cases[] = {
      {ListKind::Body, true, false, "Y", {"sum", "BodySelectClick:1:3", "onBodySelecting", "onBodySelected:3"}},
      {ListKind::Body, true, true, "", {"sum", "BodySelectClick:1:3", "onBodySelecting", "onBodyUnSelected:3"}},
      {ListKind::Body, false, true, "Y", {"sum", "BodySelectClick:0:3", "onBodySelecting", "onBodySelected:3"}},
      {ListKind::Body, false, false, "", {"sum", "BodySelectClick:0:3", "onBodySelecting", "onBodyUnSelected:3"}},
      // the result list has no unselected event
      {ListKind::Result, false, false, "", {"sum", "ResultSelectClick:0", "onResultSelecting"}},
  };
  for (const Case& c : cases) {
    ScriptedHost host;
    host.refuseSelecting = c.refuse;
    // The mark starts in the state the click has already produced, so a refusal has to flip it
    // back: a refused tick goes from "Y" to "".
    QString mark = c.selected ? "Y" : "";
    // Both lambdas refer to the local mark, so what the relay writes can be read here after the
    // call.
    RowMark rm{[&] { return mark; }, [&](const QString& t) { mark = t; }};
    QString err;
    relaySelectClick(
        host, c.list, c.selected, 3, rm, [&] { host.log << "sum"; }, err);
    EXPECT_EQ(mark, c.markAfter);
    // The closing event follows the final mark, not the click: a refused untick of row 3 ends with
    // "onBodySelected:3".
    EXPECT_EQ(host.log, c.events);
  }
}
