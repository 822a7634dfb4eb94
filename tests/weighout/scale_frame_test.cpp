// Frames of the scale cut out of the bytes received: where the digits
// stand, their direction, the start byte by character and by code, noise,
// frames not yet complete and settings that do not fit the frame.

#include "weighout/scale_frame.h"

#include <gtest/gtest.h>

namespace weighout {
namespace {

// Settings for a frame that starts with the byte of code 2. Counting the start byte as position 1,
// the digits stand at begin + 1 to begin + length, so (1, 7) covers positions 2 to 8. The
// direction "1" keeps their order; the cases below expect both "0" and an empty direction to
// reverse it.
ScaleFrameSettings stx(int begin, int length, const char* dir) {
  return {QStringLiteral("STX"), QStringLiteral("2"), begin, length, QString::fromLatin1(dir)};
}

struct FrameCase {
  const char* name;
  ScaleFrameSettings settings;
  QByteArray bytes;
  ScaleFrameRead::Kind kind;
  const char* digits;
  // Bytes the caller may drop from the front of its buffer, counting noise before the start byte
  // as well as the frame.
  qsizetype consumed;
  double weight;
};

TEST(ScaleFrame, FramesGiveTheirDigitsAndWeight) {
  using K = ScaleFrameRead::Kind;
  // Noise counts as consumed: four stray bytes, the start byte and seven digits make 12, and the
  // trailing 0x03 is left over. With no start byte found, the whole input is consumed; with one
  // found but digits lacking, only what precedes it, so "ab" gives 2 and the frame can still be
  // completed. Abandon consumes nothing. The literals are split after "\x02" because a hex escape
  // would otherwise swallow the digits that follow it.
  const FrameCase cases[] = {
      {"in order", stx(1, 7, "1"),
       QByteArray("\x02"
                  "0012.50"),
       K::Weight, "0012.50", 8, 12.5},
      {"reversed", stx(1, 7, "0"),
       QByteArray("\x02"
                  "0012.50"),
       K::Weight, "05.2100", 8, 5.21},
      {"no direction is reversed", stx(1, 7, ""),
       QByteArray("\x02"
                  "0012.50"),
       K::Weight, "05.2100", 8, 5.21},
      {"begin 3 skips two bytes", stx(3, 7, "1"),
       QByteArray("\x02"
                  "ST0012.50"),
       K::Weight, "0012.50", 10, 12.5},
      {"noise before the start", stx(1, 7, "1"),
       QByteArray("\r\n99\x02"
                  "0003.75\x03"),
       K::Weight, "0003.75", 12, 3.75},
      {"start by its character",
       {QStringLiteral("="), QString(), 1, 6, QStringLiteral("1")},
       QByteArray("=001.20"),
       K::Weight,
       "001.20",
       7,
       1.2},
      {"a character start is not a code",
       {QStringLiteral("="), QString(), 1, 6, QStringLiteral("1")},
       QByteArray("\x02"
                  "001.20"),
       K::NeedMore,
       "",
       7,
       0},
      {"zero weighs nothing", stx(1, 7, "1"),
       QByteArray("\x02"
                  "0000.00"),
       K::Weight, "0000.00", 8, 0},
      {"a letter first weighs nothing", stx(1, 7, "1"),
       QByteArray("\x02"
                  "kg012.5"),
       K::Weight, "kg012.5", 8, 0},
      {"stops after its start byte", stx(1, 7, "1"),
       QByteArray("ab\x02"
                  "00"),
       K::NeedMore, "", 2, 0},
      {"an abbreviation the table lacks",
       {QStringLiteral("XYZ"), QString(), 1, 7, QStringLiteral("1")},
       QByteArray("X\x02"
                  "0012.50"),
       K::NeedMore,
       "",
       9,
       0},
      {"digits past position 12", stx(6, 7, "1"),
       QByteArray("\x02"
                  "0123456789012345"),
       K::Abandon, "", 0, 0},
      {"no digits", stx(1, 0, "1"),
       QByteArray("\x02"
                  "0012.50"),
       K::Abandon, "", 0, 0},
      {"last digit at 12", stx(5, 7, "1"),
       QByteArray("\x02"
                  "wxyz0012.50"),
       K::Weight, "0012.50", 12, 12.5},
      // Position 0 stands before the start byte, which is never a digit.
      {"begin 0 reads from position 2", stx(0, 8, "1"),
       QByteArray("\x02"
                  "0001.25"),
       K::Weight, "0001.25", 8, 1.25},
      {"begin 0 reversed", stx(0, 5, "0"),
       QByteArray("\x02"
                  "5.21"),
       K::Weight, "12.5", 5, 12.5},
      {"begin 0 up to 12", stx(0, 12, "1"),
       QByteArray("\x02"
                  "00000012.50"),
       K::Weight, "00000012.50", 12, 12.5},
      {"begin 0 with no digit", stx(0, 1, "1"),
       QByteArray("\x02"
                  "0001.25"),
       K::Abandon, "", 0, 0},
      {"begin below 0", stx(-1, 8, "1"),
       QByteArray("\x02"
                  "0001.25"),
       K::Abandon, "", 0, 0},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScaleFrameRead read = readScaleFrame(c.settings, c.bytes);
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.weightText, QString::fromLatin1(c.digits));
    EXPECT_EQ(read.consumed, c.consumed);
    // Checked for NeedMore and Abandon as well, so an empty text must weigh 0 instead of failing.
    EXPECT_DOUBLE_EQ(scaleWeight(read.weightText), c.weight);
  }
}

// The abbreviation "ABC" is held constant so that the code decides. 256 is paired with byte 0 and
// -1 with byte 255 because those are the values they would wrap to if narrowed to a byte. The
// empty code is paired with 0 since a failed number conversion commonly yields 0, which must not
// pass for a start byte.
TEST(ScaleFrame, StartByteCodeMustBeAByte) {
  const struct {
    const char* code;
    unsigned char byte;
    bool starts;
  } cases[] = {{"2", 2, true},     {"2", 3, false},   {" 13 ", 13, true}, {"256", 0, false},
               {"-1", 255, false}, {"x", 'x', false}, {"", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(isScaleStartByte({QStringLiteral("ABC"), QString::fromLatin1(c.code), 1, 1, QString()}, c.byte),
              c.starts);
  }
}

// Blanks around a part and a capital parity letter are accepted, as in "19200, o ,8,1.5" and
// "4800,E,7,2". A missing part, an unknown parity or an unsupported number of data or stop bits
// refuses the whole text.
TEST(ScaleFrame, PortSettingsText) {
  const struct {
    const char* text;
    bool valid;
    qint32 baud;
    QSerialPort::Parity parity;
    QSerialPort::DataBits data;
    QSerialPort::StopBits stop;
  } cases[] = {
      {"9600,n,8,1", true, 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"4800,E,7,2", true, 4800, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop},
      {"19200, o ,8,1.5", true, 19200, QSerialPort::OddParity, QSerialPort::Data8, QSerialPort::OneAndHalfStop},
      {"9600,n,8", false, 0, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"fast,n,8,1", false, 0, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"9600,x,8,1", false, 0, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"9600,n,9,1", false, 0, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"9600,n,8,3", false, 0, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
      {"", false, 0, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto p = parsePortSettings(QString::fromLatin1(c.text));
    ASSERT_EQ(p.has_value(), c.valid);
    // A refused text yields no settings to compare; the port values in those rows are only
    // fillers.
    if (!p) continue;
    EXPECT_EQ(p->baudRate, c.baud);
    EXPECT_EQ(p->parity, c.parity);
    EXPECT_EQ(p->dataBits, c.data);
    EXPECT_EQ(p->stopBits, c.stop);
  }
}

}  // namespace
}  // namespace weighout
