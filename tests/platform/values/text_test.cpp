/*
 * Checks the building of numbered name lists and the conversion between QString and UTF-8. The
 * conversion tests send a string out to bytes and back and expect the same units, including byte
 * order marks and noncharacters. Unpaired surrogates have no UTF-8 form, so one function finds the
 * first of them and the encoder throws an error naming its place.
 */
#include "platform/values/text.h"
#include "platform/values/values.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberedList, NamesEachNumberWithItsTailJoinedBySeparator) {
  struct Case {
    const char16_t* head;
    int from, to;
    const char16_t* tail;
    const char16_t* separator;
    const char* expected;
  };
  // Both ends of the range count, and numbers aren't padded: 9 to 10 gives cFree9 and cFree10. The
  // separator goes between items, so a single item has none.
  const Case cases[] = {
      {u"b.cfree", 1, 3, u"", u",", "b.cfree1,b.cfree2,b.cfree3"},
      {u"cFree", 9, 10, u" nvarchar(20) null", u", ", "cFree9 nvarchar(20) null, cFree10 nvarchar(20) null"},
      {u"x", 4, 4, u"", u",", "x4"},
      {u"x", 5, 4, u"", u",", ""},  // an empty range names nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(values::numberedList(c.head, c.from, c.to, c.tail, c.separator), QString::fromUtf8(c.expected))
        << c.expected;
}

TEST(Utf8, DecodingKeepsEveryCharacter) {
  // Decoders commonly take a leading U+FEFF for a byte order mark and drop it; here it must come
  // back, even alone or doubled.
  const QString bom(QChar(0xFEFF));
  const QString cases[] = {QString(), QStringLiteral("abc"), bom, bom + QStringLiteral("abc"), bom + bom,
                           QStringLiteral("a") + bom, QString::fromUtf8("数量") + bom,
                           // noncharacters are valid text: nothing turns them into U+FFFD
                           QString(QChar(0xFFFE)) + QChar(0xFFFF), QStringLiteral("a") + QChar(0xFDD0) + QChar(0xFDEF),
                           bom + QChar(0xFFFE), QString(QChar(0xDBFF)) + QChar(0xDFFF) + QChar(0xD83F) + QChar(0xDFFE)};
  for (const QString& text : cases) {
    EXPECT_EQ(values::fromUtf8(text.toUtf8()), text) << text.size();
    // The line before encodes with Qt's own encoder, this one with toUtf8, so a fault in either
    // direction shows up by itself.
    EXPECT_EQ(values::fromUtf8(values::toUtf8(text)), text) << text.size();
  }
}

struct SurrogateCase {
  QString text;
  qsizetype lone;  // position of the lone surrogate, or -1
};

TEST(Utf8, LoneSurrogatesAreFoundAndRefused) {
  const QChar hi(0xD83D), lo(0xDE00);
  // A high half pairs with a low half right behind it. In hi lo hi x the first two pair up and
  // index 2 is alone; in hi hi lo the second and third pair up, so index 0 is.
  const SurrogateCase cases[] = {
      {QStringLiteral("abc"), -1},
      {QString(hi) + lo, -1},
      {QStringLiteral("a") + hi + lo + QStringLiteral("b"), -1},
      {QString(hi), 0},
      {QString(lo), 0},
      {QStringLiteral("ab") + hi, 2},
      {QStringLiteral("a") + lo + hi, 1},
      {QString(hi) + lo + hi + QStringLiteral("x"), 2},
      {QString(hi) + hi + lo, 0},
  };
  for (const SurrogateCase& c : cases) {
    EXPECT_EQ(values::loneSurrogateAt(c.text), c.lone) << c.text.size();
    if (c.lone < 0) {
      EXPECT_EQ(values::toUtf8(c.text), c.text.toUtf8());
    } else {
      try {
        values::toUtf8(c.text);
        ADD_FAILURE() << "no error";
      } catch (const values::Error& e) {
        // The message counts from 1 while loneSurrogateAt counts from 0: index 2 is reported as
        // position 3.
        EXPECT_TRUE(e.message().contains(QStringLiteral("position %1").arg(c.lone + 1))) << e.what();
      }
    }
  }
}

}  // namespace
