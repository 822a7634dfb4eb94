/*
 * Turns raw scale bytes and settings text into typed values, without touching a port. For each
 * read, the settings are checked first, then the start byte is hunted, then the digits are cut out
 * as text; turning that text into a number is a separate step. Nothing is kept between calls, so
 * the caller holds the unread bytes and drops `consumed` of them itself.
 */
#include "weighout/scale_frame.h"

#include "platform/values/values.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace weighout {

// With `begin` 1 and `length` 8 the digits end at position 9 and fit; `begin` 0 with `length` 1
// leaves only the start byte and is refused. Subtracting `length` from 12, rather than adding
// first, keeps huge settings from overflowing.
bool scaleSettingsFit(const ScaleFrameSettings& s) {
  // Position 0 stands before the start byte: with `begin` 0 the digits run
  // from position 2, as with 1, but end one position earlier.
  return s.begin >= 0 && s.length >= 1 && s.begin <= kScaleFrameLast - s.length && s.begin + s.length >= 2;
}

bool isScaleStartByte(const ScaleFrameSettings& s, unsigned char byte) {
  // A setting of several characters, such as "STX", can't equal one character, so it can match
  // only through its code below.
  if (s.startChar == QString(QChar::fromLatin1(char(byte)))) return true;
  if (s.startByteCode.isEmpty()) return false;
  const std::optional<qlonglong> code = values::wholeId(s.startByteCode);
  return code && *code >= 0 && *code <= 255 && *code == byte;
}

// Example: `begin` 1, `length` 3 and the bytes x, start, 1, 2, 3 give `start` 1, a frame of 4
// bytes, the digits "123" and `consumed` 5.
ScaleFrameRead readScaleFrame(const ScaleFrameSettings& s, QByteArrayView bytes) {
  ScaleFrameRead read;
  if (!scaleSettingsFit(s)) {
    read.kind = ScaleFrameRead::Kind::Abandon;
    return read;
  }
  const qsizetype frameBytes = s.begin + s.length;  // positions 1 .. begin + length
  qsizetype start = 0;
  while (start < bytes.size() && !isScaleStartByte(s, static_cast<unsigned char>(bytes[start]))) ++start;
  // Set before the length check, so that NeedMore already reports the noise. Without a start byte
  // this is the whole input.
  read.consumed = start;
  if (bytes.size() - start < frameBytes) return read;
  QString digits;
  // Positions count from 1, hence the index minus 1 below. The lower bound of 2 keeps the start
  // byte out when `begin` is 0.
  for (qsizetype position = std::max<qsizetype>(s.begin + 1, 2); position <= frameBytes; ++position) {
    const QChar c = QChar::fromLatin1(bytes[start + position - 1]);
    if (s.readDir == QLatin1String("1"))
      digits.append(c);
    else
      digits.prepend(c);
  }
  read.kind = ScaleFrameRead::Kind::Weight;
  read.weightText = digits;
  read.consumed = start + frameBytes;
  return read;
}

QString scaleWeightText(const QString& weightText) { return QString::number(scaleWeight(weightText), 'g', 15); }

double scaleWeight(const QString& weightText) {
  try {
    const double w = values::val(weightText);
    return std::isfinite(w) ? w : 0.0;
  } catch (const values::Error&) {
    return 0.0;
  }
}

std::optional<PortSettings> parsePortSettings(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  // Empty parts count too: "9600,,8,1" has four parts and fails at the parity.
  if (parts.size() != 4) return std::nullopt;
  PortSettings p;
  const std::optional<qlonglong> baud = values::wholeId(parts[0]);
  if (!baud || *baud < 50 || *baud > 4000000) return std::nullopt;
  p.baudRate = static_cast<qint32>(*baud);
  const QString parity = parts[1].trimmed().toLower();
  if (parity == QLatin1String("n"))
    p.parity = QSerialPort::NoParity;
  else if (parity == QLatin1String("e"))
    p.parity = QSerialPort::EvenParity;
  else if (parity == QLatin1String("o"))
    p.parity = QSerialPort::OddParity;
  else if (parity == QLatin1String("m"))
    p.parity = QSerialPort::MarkParity;
  else if (parity == QLatin1String("s"))
    p.parity = QSerialPort::SpaceParity;
  else
    return std::nullopt;
  const std::optional<qlonglong> data = values::wholeId(parts[2]);
  if (!data || *data < 5 || *data > 8) return std::nullopt;
  // The cast holds because the enumerators of QSerialPort::DataBits equal their bit counts, 5 to
  // 8.
  p.dataBits = static_cast<QSerialPort::DataBits>(*data);
  const QString stop = parts[3].trimmed();
  if (stop == QLatin1String("1"))
    p.stopBits = QSerialPort::OneStop;
  else if (stop == QLatin1String("1.5"))
    p.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == QLatin1String("2"))
    p.stopBits = QSerialPort::TwoStop;
  else
    return std::nullopt;
  return p;
}

}  // namespace weighout
