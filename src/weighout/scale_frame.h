#pragma once
// The scale's frames, read without a port: the settings the account gives
// (start character, where the weight digits stand, their direction), the
// port settings text, and one frame cut out of the bytes received so far.
//
// A frame begins with its start byte (frame position 1); the weight digits
// are the bytes after position `begin` up to position `begin` + `length`,
// never the start byte itself (so `begin` 0 gives `length` - 1 digits from
// position 2). The frame holds positions 1 to 12, so settings whose digits
// end past position 12, or that leave no digit, are refused.

#include <QByteArrayView>
#include <QSerialPort>
#include <QString>

#include <optional>

namespace weighout {

// The last position of a frame.
inline constexpr int kScaleFrameLast = 12;

struct ScaleFrameSettings {
  QString startChar;      // the start character itself, or its abbreviation ("STX")
  QString startByteCode;  // the abbreviation's decimal code; empty when it has none
  int begin = 0;          // position of the last byte before the weight digits
  int length = 0;         // number of weight digits
  QString readDir;        // "1": digits in the order received; anything else reversed
};

// Whether the weight digits lie inside the frame: begin 0 or more, at
// least one digit after the start byte, the last at position 12 or before.
bool scaleSettingsFit(const ScaleFrameSettings& settings);

// Whether `byte` starts a frame: its character is the start character, or
// it is the byte the start byte code names (a whole number 0 to 255).
bool isScaleStartByte(const ScaleFrameSettings& settings, unsigned char byte);

struct ScaleFrameRead {
  enum class Kind {
    NeedMore,  // no complete frame yet: `consumed` bytes before it are noise
    Weight,    // a frame: `weightText` its digits, `consumed` bytes up to its end
    Abandon,   // the settings do not fit the frame: nothing can be read
  };
  Kind kind = Kind::NeedMore;
  QString weightText;
  qsizetype consumed = 0;
};

// Reads the first frame of `bytes`. Bytes before a start byte are noise;
// with a start byte whose frame is not complete, NeedMore consumes only the
// noise before it. Never looks past `bytes` nor past frame position 12.
ScaleFrameRead readScaleFrame(const ScaleFrameSettings& settings, QByteArrayView bytes);

// The weight a frame's digits give: their leading number (blanks skipped,
// reading stops at the first character that cannot continue a number; 0
// when there is none, or when the digits overflow). 0 is not weighed.
double scaleWeight(const QString& weightText);
// The weight of a frame's digits as the weight box shows it ("0001.25" is
// "1.25").
QString scaleWeightText(const QString& weightText);

// The port settings text ("9600,n,8,1": baud rate, parity n/e/o/m/s, data
// bits 5 to 8, stop bits 1, 1.5 or 2). nullopt for a text that is not one.
struct PortSettings {
  qint32 baudRate = 9600;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};
std::optional<PortSettings> parsePortSettings(const QString& text);

}  // namespace weighout
