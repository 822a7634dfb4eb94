// The scale read through a real serial port: a pseudo-terminal whose master
// plays the scale. Noise before the start byte, the start by its character
// and by its abbreviation, both directions, a zero, a weight led by a
// letter, a frame that stops after its start byte; and the desk weighing a
// scanned waybill with the scale's frame.

#include "pty_scale.h"
#include "support.h"
#include "support/print_qstring.h"

#include "weighout/desk_texts.h"
#include "weighout/scale_port.h"
#include "weighout/session.h"
#include "weighout/weigh_desk.h"

#include "platform/db/text_command.h"
#include "platform/sys/serial_ports.h"
#include "platform/sys/sound.h"
#include "platform/ui/scripted_ui.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace weighout {
namespace {

using namespace weighouttest;

// The defaults will do here, since a pseudo-terminal does not pace its bytes by the baud rate.
const PortSettings kPort{};

ScaleFrameSettings stxFrame(const char* dir) {
  return {QStringLiteral("STX"), QStringLiteral("2"), 1, 7, QString::fromLatin1(dir)};
}

// Every case gets a fresh terminal and port, so no bytes or state carry over. In "start by its
// character" the '=' is position 1 and begin 2 skips the 'k', which leaves "001.20" at positions 3
// to 8.
TEST(ScalePortOverPty, FramesAsTheScaleSendsThem) {
  const struct {
    const char* name;
    ScaleFrameSettings frame;
    std::vector<QByteArray> chunks;  // sent one after the other
    const char* digits;
  } cases[] = {
      {"noise before the start",
       stxFrame("1"),
       {QByteArray("\r\n9x"), QByteArray("\x02"
                                         "0012.50")},
       "0012.50"},
      {"start by abbreviation, in pieces",
       stxFrame("1"),
       {QByteArray("\x02"
                   "00"),
        QByteArray("03.75")},
       "0003.75"},
      {"reversed",
       stxFrame("0"),
       {QByteArray("\x02"
                   "0012.50")},
       "05.2100"},
      {"start by its character",
       {QStringLiteral("="), QString(), 2, 6, QStringLiteral("1")},
       {QByteArray("ab=k001.20")},
       "001.20"},
      {"zero",
       stxFrame("1"),
       {QByteArray("\x02"
                   "0000.00")},
       "0000.00"},
      {"led by a letter",
       stxFrame("1"),
       {QByteArray("\x02"
                   "kg012.5")},
       "kg012.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyScale scale;
    ASSERT_TRUE(scale.ok());
    ScalePort port;
    QStringList read;
    QObject::connect(&port, &ScalePort::frameRead, [&](const QString& d) { read << d; });
    ASSERT_TRUE(port.open(scale.device(), kPort, c.frame));
    for (const QByteArray& chunk : c.chunks) {
      scale.send(chunk);
      // The condition never holds, so this just runs the event loop for about 30 ms. It lets the
      // port take in one chunk before the next is sent; otherwise the pieces could arrive as one
      // read and the split frame would go untested.
      waitFor([] { return false; }, 30);
    }
    EXPECT_TRUE(waitFor([&] { return !read.isEmpty(); }));
    EXPECT_EQ(read, QStringList{QString::fromLatin1(c.digits)});
    // A complete frame ends the reading: the port closes by itself, without a call from the test.
    EXPECT_FALSE(port.isOpen());
  }
}

// Giving up a frame differs from completing one: the port reports frameAbandoned and stays open
// for the next start byte.
TEST(ScalePortOverPty, AFrameThatStopsAfterItsStartIsGivenUpAndTheHuntGoesOn) {
  PtyScale scale;
  ASSERT_TRUE(scale.ok());
  ScalePort port;
  // Kept well below the 3000 ms that waitFor allows by default, so the timeout is reached within
  // the wait.
  port.setFrameTimeout(200);
  QStringList read;
  int abandoned = 0;
  QObject::connect(&port, &ScalePort::frameRead, [&](const QString& d) { read << d; });
  QObject::connect(&port, &ScalePort::frameAbandoned, [&] { ++abandoned; });
  ASSERT_TRUE(port.open(scale.device(), kPort, stxFrame("1")));
  scale.send(
      QByteArray("\x02"
                 "00"));
  EXPECT_TRUE(waitFor([&] { return abandoned > 0; }));
  EXPECT_TRUE(read.isEmpty());
  EXPECT_TRUE(port.isOpen());
  scale.send(
      QByteArray("\x02"
                 "0001.00"));
  EXPECT_TRUE(waitFor([&] { return !read.isEmpty(); }));
  // Shows that the abandoned bytes were dropped. Had the first start byte and its "00" been kept,
  // the seven digits would have been "00", the second start byte and "0001".
  EXPECT_EQ(read, QStringList{QStringLiteral("0001.00")});
}

// Joins the demo account's desk to a simulated scale. SetUp logs in first, which also restores the
// scale options, and then maps a port number to the terminal, so a scan in a test opens the
// simulator.
class DeskOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config_.isValid());
    // Set before openDesk so that the login runs with both variables in place; TearDown unsets
    // them only after closeDesk.
    qputenv("WARESIDE_CONFIG_DIR", config_.path().toUtf8());
    qputenv("WARESIDE_DATA_DIR", config_.path().toUtf8());
    script_.setAcknowledgeOkOnly(true);
    openDesk();
    ASSERT_TRUE(scale_.ok());
    // Number 1 is the value openDesk writes into the "port" option, so the desk finds the
    // simulator without further setup.
    sys::setSerialPortDevice(1, scale_.device());
  }
  void TearDown() override {
    closeDesk();
    qunsetenv("WARESIDE_CONFIG_DIR");
    qunsetenv("WARESIDE_DATA_DIR");
    EXPECT_TRUE(script_.faults().isEmpty()) << script_.faults().join(QLatin1Char('\n')).toStdString();
  }
  // Updates an existing option row and inserts none, so a name absent from the table changes
  // nothing. The next openDesk restores the scale options.
  void setOption(const char* system, const char* name, const QString& value) {
    db::executeText(deskSession().gConn,
                    QStringLiteral("update accinformation set cValue = @v where cSysID = @s and cName = @n"),
                    {{QStringLiteral("@v"), value},
                     {QStringLiteral("@s"), QString::fromLatin1(system)},
                     {QStringLiteral("@n"), QString::fromLatin1(name)}});
  }
  QTemporaryDir config_;
  PtyScale scale_;
  ui::ScriptedUi script_;
  // Declared after script_, so it is destroyed first, while the script it refers to still exists.
  ui::ScopedServices use_{script_};
  sys::SoundRecorder sounds_;
};

// Follows one reading from scan to audit: the scan opens the port, the frame "0001.25" is stored
// as 1.25 on the dispatch note, a row and a sound appear, and the out-voucher receives its
// handler. The byte 0x05 ahead of the start byte is noise to be skipped.
TEST_F(DeskOverPty, AScannedWaybillIsWeighedWithTheScalesFrameAndAudited) {
  WeighDesk desk(deskSessionHandle());
  desk.load();
  desk.scan(QString::fromLatin1(kSingle));
  ASSERT_TRUE(desk.scale().isOpen());
  // Two scans before the scale answers: the reading is the second one's.
  desk.scan(QString::fromLatin1(kSingle2));
  scale_.send(
      QByteArray("\x05\x02"
                 "0001.25"));
  EXPECT_TRUE(waitFor([&] { return !desk.state.rows.empty(); }));
  EXPECT_FALSE(desk.scale().isOpen());
  EXPECT_EQ(column(QStringLiteral("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000007'")),
            QStringList{QStringLiteral("1.25")});
  // The first waybill was replaced before the reading came, so its weight must still be null.
  EXPECT_TRUE(column(QStringLiteral("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'"))
                  .value(0)
                  .isEmpty());
  EXPECT_EQ(desk.state.weightBox, QStringLiteral("1.25"));
  EXPECT_EQ(desk.state.rows.at(0).iweight, QStringLiteral("1.25"));
  EXPECT_EQ(sounds_.playedNames(), QStringList{QStringLiteral("OK.wav")});
  // The timer audits the out-voucher; then the window may close.
  EXPECT_TRUE(waitFor([&] { return desk.state.dicAuditQueue.isEmpty(); }));
  // cHandler is null until the audit fills it in; isnull turns that into an empty text, so a
  // non-empty one proves the audit was done.
  EXPECT_FALSE(
      column(QStringLiteral("select isnull(cHandler, N'') from rdrecord32 where cEBExpressCode = N'SF1000000007'"))
          .value(0)
          .isEmpty());
  EXPECT_TRUE(desk.ExitForm());
}

TEST_F(DeskOverPty, AZeroFrameWeighsNothingAndClosesThePort) {
  WeighDesk desk(deskSessionHandle());
  desk.scan(QString::fromLatin1(kSingle));
  scale_.send(
      QByteArray("\x02"
                 "0000.00"));
  // Waits for the port to close, because a zero weight adds no row that could be waited for.
  EXPECT_TRUE(waitFor([&] { return !desk.scale().isOpen(); }));
  EXPECT_TRUE(desk.state.rows.empty());
  EXPECT_TRUE(sounds_.playedNames().isEmpty());
}

// With begin 0 and length 8 the frame covers positions 1 to 8. Position 1 is the start byte and is
// left out, so the seven digits "0001.25" remain.
TEST_F(DeskOverPty, FramePositionZeroIsASetting) {
  setOption("KC", "iBegin", QStringLiteral("0"));
  setOption("KC", "iLength", QStringLiteral("8"));
  WeighDesk desk(deskSessionHandle());
  desk.scan(QString::fromLatin1(kSingle));
  EXPECT_TRUE(script_.messages().isEmpty()) << script_.messages().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(desk.scale().isOpen());
  scale_.send(
      QByteArray("\x02"
                 "0001.25"));
  EXPECT_TRUE(waitFor([&] { return !desk.state.rows.empty(); }));
  EXPECT_EQ(column(QStringLiteral("select fEBweight from DispatchList where cEBExpressCode = N'SF1000000001'")),
            QStringList{QStringLiteral("1.25")});
}

// Number 3 is mapped to a path that does not exist, so the settings themselves are valid and only
// the opening fails. The message names the port number, not the device path.
TEST_F(DeskOverPty, APortThatWillNotOpenIsToldToTheClerk) {
  sys::setSerialPortDevice(3, QStringLiteral("/nonexistent/ttyScale"));
  setOption("KC", "port", QStringLiteral("3"));
  WeighDesk desk(deskSessionHandle());
  desk.scan(QString::fromLatin1(kSingle));
  EXPECT_FALSE(desk.scale().isOpen());
  EXPECT_EQ(script_.messages(), QStringList{deskText(kScaleNotOpenedKey, {QStringLiteral("3")})});
  // Set right, the same desk opens it on the next scan.
  setOption("KC", "port", QStringLiteral("1"));
  desk.scan(QString::fromLatin1(kSingle));
  EXPECT_TRUE(desk.scale().isOpen());
  // Still the one message from the failed attempt: the second scan added none.
  EXPECT_EQ(script_.messages().size(), 1);
}

// Unusable settings are reported with one message, and the port stays closed. Length 12 is refused
// because with begin 1 the last digit would stand at position 13, past the limit of 12.
TEST_F(DeskOverPty, SettingsBeyondTheFrameOrMissingAreRefused) {
  const struct {
    const char* name;
    const char* option;
    const char* value;
  } cases[] = {{"no port", "port", ""},
               {"no settings", "portag", ""},
               {"bad settings", "portag", "9600,n,8"},
               {"digits past the frame", "iLength", "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew each round to restore the options; otherwise the previous round's bad value
    // would still be there and could cause the refusal instead.
    openDesk();
    setOption("KC", c.option, QString::fromLatin1(c.value));
    WeighDesk desk(deskSessionHandle());
    // The script keeps its messages across rounds, so only those after this count belong to the
    // current scan.
    const int shown = int(script_.messages().size());
    desk.scan(QString::fromLatin1(kSingle));
    EXPECT_EQ(script_.messages().mid(shown), QStringList{deskText(kPortSettingsKey)});
    EXPECT_FALSE(desk.scale().isOpen());
  }
  // In batch weighing the typed weight is weighed all the same.
  WeighDesk desk(deskSessionHandle());
  // The length 12 of the last round is still set, so this weighing succeeds although the scale
  // could not be read.
  desk.state.batchTicked = true;
  desk.state.weightBox = QStringLiteral("2");
  desk.scan(QString::fromLatin1(kSingle));
  EXPECT_EQ(desk.state.rows.size(), 1u);
}

}  // namespace
}  // namespace weighout

namespace weighout {
namespace {

// Uses one desk throughout, so each step starts from the state the previous one left. A waybill in
// the audit queue makes ExitForm refuse with a message; once the queue is empty it agrees.
TEST_F(DeskOverPty, ClosingWaitsForTheAuditQueueAndTheParcelCountIsChecked) {
  WeighDesk desk(deskSessionHandle());
  desk.state.dicAuditQueue = {QStringLiteral("SF1000000001")};
  EXPECT_FALSE(desk.ExitForm());
  EXPECT_EQ(script_.messages(), QStringList{deskText(kAuditsWaitingKey)});
  desk.state.dicAuditQueue.clear();
  EXPECT_TRUE(desk.ExitForm());

  const struct {
    const char* text;
    bool taken;
    int count;
  } cases[] = {{"abc", false, 1}, {"", false, 1}, {"0", false, 1}, {"3", true, 3}, {"2.5", true, 2}, {"x", false, 2}};
  // The expected counts build on each other: refused texts leave the initial 1, "3" sets 3, "2.5"
  // sets 2, and the refused "x" leaves that 2 in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int shown = int(script_.messages().size());
    EXPECT_EQ(desk.parcelCountChanged(QString::fromLatin1(c.text)), c.taken);
    EXPECT_EQ(desk.state.iParcelCount, c.count);
    EXPECT_EQ(script_.messages().mid(shown), c.taken ? QStringList{} : QStringList{deskText(kBadParcelCountKey)});
  }
  // A query result refuses scans until the list is cleared.
  desk.state.bQueryState = true;
  desk.scan(QString::fromLatin1(kSingle));
  EXPECT_EQ(script_.messages().last(), deskText(kQueryStateKey));
  // The refusal comes before the code is noted as pending, so a later reading has no waybill to be
  // applied to.
  EXPECT_TRUE(desk.state.sPendingCode.isEmpty());
  desk.ClearList();
  EXPECT_FALSE(desk.state.bQueryState);
}

}  // namespace
}  // namespace weighout
