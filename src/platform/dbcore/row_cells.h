#pragma once
// Internal: the compact form result rows and recordsets keep their values
// in, shared by the engines that read rows, the recordset and the list
// document's reader and writer, so that rows go between them without a
// QVariant per value. A cell is 16 bytes and owns no heap object: numbers,
// Booleans and local date-times sit in the cell itself, text in one UTF-16
// buffer of the table; only values of other types (binary, times, dates in
// another zone, ...) are kept as a QVariant aside.

#include "platform/values/text.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace db::detail {

struct Cell {
  enum class Tag : std::uint8_t { Null, Integer, Real, Boolean, DateTime, Text, Other };
  Tag tag = Tag::Null;
  std::uint32_t size = 0;  // Text: length in UTF-16 code units; DateTime: milliseconds into the day
  std::int64_t bits = 0;   // Integer, Boolean: the value; Real: the double's bits; DateTime: the
                           // Julian day; Text: offset in the text buffer; Other: index of the QVariant

  static Cell integer(std::int64_t v) { return Cell{Tag::Integer, 0, v}; }
  static Cell real(double v) { return Cell{Tag::Real, 0, std::bit_cast<std::int64_t>(v)}; }
  static Cell boolean(bool v) { return Cell{Tag::Boolean, 0, v ? 1 : 0}; }
  // A local date-time; the date's Julian day must be one dateTime() can hold.
  static Cell dateTime(const QDate& date, const QTime& time) {
    return Cell{Tag::DateTime, static_cast<std::uint32_t>(time.msecsSinceStartOfDay()), date.toJulianDay()};
  }
  static bool holdsDay(std::int64_t julianDay) { return julianDay > -(1LL << 40) && julianDay < (1LL << 40); }

  bool isNull() const { return tag == Tag::Null; }
  double realValue() const { return std::bit_cast<double>(bits); }
  QDate date() const { return QDate::fromJulianDay(bits); }
  QTime time() const { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(size)); }
};

// The text and the other values behind a table's cells. Only ever appended
// to, so a cell stays good for as long as the table lives, whatever is added
// after it.
class CellValues {
 public:
  Cell text(QStringView s) {
    if (s.size() > static_cast<qsizetype>(std::numeric_limits<std::uint32_t>::max())) return other(s.toString());
    const Cell c{Cell::Tag::Text, static_cast<std::uint32_t>(s.size()), static_cast<std::int64_t>(text_.size())};
    const char16_t* from = s.utf16();
    text_.insert(text_.end(), from, from + s.size());
    return c;
  }

  // UTF-8 text, widened in place when it is ASCII (as most is).
  Cell textUtf8(std::string_view s) {
    if (s.size() > std::numeric_limits<std::uint32_t>::max())
      return text(values::fromUtf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size()))));
    const std::size_t at = text_.size();
    text_.resize(at + s.size());
    char16_t* to = text_.data() + at;
    for (char ch : s) {
      if (static_cast<unsigned char>(ch) >= 0x80) {
        text_.resize(at);
        return text(values::fromUtf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size()))));
      }
      *to++ = static_cast<char16_t>(ch);
    }
    return Cell{Cell::Tag::Text, static_cast<std::uint32_t>(s.size()), static_cast<std::int64_t>(at)};
  }

  void reserveText(std::size_t size) { text_.reserve(text_.size() + size); }

  Cell other(QVariant v) {
    others_.push_back(std::move(v));
    return Cell{Cell::Tag::Other, 0, static_cast<std::int64_t>(others_.size() - 1)};
  }

  // The cell for a value. Integers are qlonglong, reals double, dates local
  // QDateTime, text a non-null QString; anything else is kept as it is.
  Cell encode(const QVariant& v) {
    if (!v.isValid()) return Cell{};
    switch (v.typeId()) {
      case QMetaType::LongLong:
        return Cell::integer(v.toLongLong());
      case QMetaType::Double:
        return Cell::real(v.toDouble());
      case QMetaType::Bool:
        return Cell::boolean(v.toBool());
      case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (!s.isNull()) return text(s);
        break;
      }
      case QMetaType::QDateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        if (dt.isValid() && dt.timeSpec() == Qt::LocalTime && Cell::holdsDay(dt.date().toJulianDay()))
          return Cell::dateTime(dt.date(), dt.time());
        break;
      }
      default:
        break;
    }
    return other(v);
  }

  QStringView textOf(const Cell& c) const { return QStringView(text_.data() + c.bits, static_cast<qsizetype>(c.size)); }
  const QVariant& otherOf(const Cell& c) const { return others_[static_cast<std::size_t>(c.bits)]; }

  // The cell's value as the QVariant it was made from. Text is copied
  // unless `borrowText`: then it points into this table's buffer and must
  // not outlive the next text added.
  QVariant decode(const Cell& c, bool borrowText = false) const {
    switch (c.tag) {
      case Cell::Tag::Null:
        return QVariant();
      case Cell::Tag::Integer:
        return QVariant(static_cast<qlonglong>(c.bits));
      case Cell::Tag::Real:
        return QVariant(c.realValue());
      case Cell::Tag::Boolean:
        return QVariant(c.bits != 0);
      case Cell::Tag::DateTime:
        return QVariant(QDateTime(c.date(), c.time()));
      case Cell::Tag::Text: {
        if (c.size == 0) return QVariant(QString(QLatin1String("")));
        const QChar* data = reinterpret_cast<const QChar*>(text_.data() + c.bits);
        return QVariant(borrowText ? QString::fromRawData(data, c.size) : QString(data, c.size));
      }
      case Cell::Tag::Other:
        return otherOf(c);
    }
    return QVariant();
  }

 private:
  std::vector<char16_t> text_;
  std::vector<QVariant> others_;
};

}  // namespace db::detail
