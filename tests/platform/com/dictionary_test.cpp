/*
 * Checks a keyed collection that takes variants as keys and values and hands them back in
 * insertion order. The tests build small dictionaries, change them through Add, setItem, Item, Key
 * and Remove, and compare Keys, Items and Count with the expected state. Much of the code deals
 * with when two keys count as the same: numbers across C++ types, text by compare mode, nulls and
 * dates. Misuse is expected to raise com::Error, whose number is checked where callers may tell
 * errors apart.
 */
#include "platform/com/dictionary.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

using com::Dictionary;

// Lets plain numbers and texts be listed as the expected value; each converts to a QVariant.
QVariantList list(std::initializer_list<QVariant> items) { return QVariantList(items); }

TEST(Dictionary, KeepsInsertionOrder) {
  Dictionary d;
  d.Add(QStringLiteral("b"), 2);
  d.Add(QStringLiteral("a"), 1);
  d.Add(QStringLiteral("c"), 3);
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(d.Keys(), list({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
  EXPECT_EQ(d.Items(), list({2, 1, 3}));
  // A removed key loses its place: added again, "a" comes after "c" instead of returning to the
  // middle.
  d.Remove(QStringLiteral("a"));
  d.Add(QStringLiteral("a"), 4);
  EXPECT_EQ(d.Keys(), list({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
  d.setItem(QStringLiteral("b"), 5);  // replacing keeps the place
  EXPECT_EQ(d.Items(), list({5, 3, 4}));
}

// The refused Add must leave the first value in place, hence the checks after the catch. FAIL()
// returns from the test if nothing is thrown.
TEST(Dictionary, DuplicateAddFails) {
  Dictionary d;
  d.Add(7, QStringLiteral("x"));
  try {
    d.Add(7, QStringLiteral("y"));
    FAIL() << "duplicate key accepted";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 457);
    EXPECT_EQ(e.message(), QStringLiteral("This key is already associated with an element of this collection"));
  }
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Item(7), QVariant(QStringLiteral("x")));
}

// Type matters between kinds of key but not among numbers: 1 and "1" are two entries, while 1, 1u
// and 1.0 find the same one.
TEST(Dictionary, TypedKeys) {
  Dictionary d;
  d.Add(1, QStringLiteral("number"));
  d.Add(QStringLiteral("1"), QStringLiteral("text"));
  EXPECT_EQ(d.Count(), 2);
  // Numbers are one key whatever their C++ type.
  const QVariant sameNumbers[] = {QVariant(qlonglong(1)), QVariant(1u),          QVariant(short(1)),
                                  QVariant(1.0),          QVariant(float(1.0f)), QVariant(qulonglong(1))};
  for (const QVariant& k : sameNumbers) {
    EXPECT_TRUE(d.Exists(k)) << k.typeName();
    EXPECT_EQ(d.Item(k), QVariant(QStringLiteral("number"))) << k.typeName();
  }
  // 1.0 equals the integer key 1, so this is a duplicate and not a new real key.
  EXPECT_THROW(d.Add(1.0, 0), com::Error);
  EXPECT_EQ(d.Item(QStringLiteral("1")), QVariant(QStringLiteral("text")));
  EXPECT_FALSE(d.Exists(1.5));
  EXPECT_FALSE(d.Exists(true));  // a Boolean is a key of its own
  // Text is compared as it stands; the leading blank isn't trimmed.
  EXPECT_FALSE(d.Exists(QStringLiteral(" 1")));
  d.Add(1.5, QStringLiteral("real"));
  EXPECT_TRUE(d.Exists(1.5));
  EXPECT_EQ(d.Count(), 3);
}

TEST(Dictionary, NullAndDateKeys) {
  Dictionary d;
  d.Add(QVariant(), QStringLiteral("null"));
  EXPECT_TRUE(d.Exists(QVariant(QMetaType::fromType<QString>())));  // a typed null is the null key
  EXPECT_FALSE(d.Exists(QString()));                                // the empty text is not
  d.Add(QString(), QStringLiteral("empty"));
  d.Add(QDate(2024, 1, 5), QStringLiteral("day"));
  // A date is the same key as midnight of that day, and one second later is already another key.
  EXPECT_TRUE(d.Exists(QDateTime(QDate(2024, 1, 5), QTime(0, 0))));
  EXPECT_FALSE(d.Exists(QDateTime(QDate(2024, 1, 5), QTime(0, 0, 1))));
  EXPECT_EQ(d.Count(), 3);
  // A list and a NaN can't serve as keys. For the NaN even the lookup throws instead of answering
  // false.
  EXPECT_THROW(d.Add(QVariant(QVariantList{1, 2}), 0), com::Error);
  EXPECT_THROW(d.Exists(QVariant(std::nan(""))), com::Error);
}

// The same spellings are two entries in binary mode and a duplicate in text mode.
TEST(Dictionary, CompareModes) {
  Dictionary binary;
  binary.Add(QStringLiteral("Abc"), 1);
  binary.Add(QStringLiteral("abc"), 2);
  EXPECT_EQ(binary.Count(), 2);
  EXPECT_FALSE(binary.Exists(QStringLiteral("ABC")));

  Dictionary text(Dictionary::TextCompare);
  text.Add(QStringLiteral("Abc"), 1);
  EXPECT_THROW(text.Add(QStringLiteral("aBC"), 2), com::Error);
  EXPECT_TRUE(text.Exists(QStringLiteral("ABC")));
  EXPECT_EQ(text.Item(QStringLiteral("abc")), QVariant(1));
  EXPECT_EQ(text.Keys(), list({QStringLiteral("Abc")}));  // the key keeps its first spelling
  EXPECT_FALSE(text.Exists(QStringLiteral("Abd")));
  // The entries were told apart under the current mode, so a change is refused until RemoveAll has
  // emptied the dictionary.
  EXPECT_THROW(text.setCompareMode(Dictionary::BinaryCompare), com::Error);  // only while empty
  text.RemoveAll();
  text.setCompareMode(Dictionary::BinaryCompare);
  EXPECT_EQ(text.CompareMode(), Dictionary::BinaryCompare);
}

// Item is not a pure read: asking for a missing key adds it at the end with an invalid value. Use
// Exists or find to look without changing anything.
TEST(Dictionary, ReadingMissingKeyAddsEmptyEntry) {
  Dictionary d;
  d.Add(QStringLiteral("a"), 1);
  const QVariant read = d.Item(QStringLiteral("missing"));
  EXPECT_FALSE(read.isValid());
  EXPECT_EQ(d.Count(), 2);
  EXPECT_TRUE(d.Exists(QStringLiteral("missing")));
  EXPECT_EQ(d.Keys().last(), QVariant(QStringLiteral("missing")));
  // Item returns a reference into the dictionary, so the entry is created first and then filled.
  // The count of 3 below is "a", "missing" and "set".
  d.Item(QStringLiteral("set")) = 9;  // assigning through Item adds or replaces
  EXPECT_EQ(d.Item(QStringLiteral("set")), QVariant(9));
  EXPECT_EQ(d.find(QStringLiteral("nowhere")), nullptr);  // find adds nothing
  EXPECT_EQ(d.Count(), 3);
  ASSERT_NE(d.find(QStringLiteral("a")), nullptr);
  EXPECT_EQ(*d.find(QStringLiteral("a")), QVariant(1));
}

TEST(Dictionary, RemoveAndRemoveAll) {
  Dictionary d;
  d.Add(1, QStringLiteral("a"));
  // Unlike Item, Remove reports a missing key as an error and doesn't add it.
  try {
    d.Remove(2);
    FAIL() << "removed a missing key";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.number(), 32811);
  }
  d.Remove(1);
  EXPECT_EQ(d.Count(), 0);
  EXPECT_FALSE(d.Exists(1));
  d.Add(1, QStringLiteral("again"));
  d.Add(2, QStringLiteral("b"));
  d.RemoveAll();
  EXPECT_EQ(d.Count(), 0);
  EXPECT_TRUE(d.Keys().isEmpty());
}

// Renaming keeps both value and position: "b" becomes "z" between "a" and "c". It is refused when
// the new name belongs to another entry, here "C" against "c" in text mode, or when the old one
// doesn't exist.
TEST(Dictionary, KeyRename) {
  Dictionary d(Dictionary::TextCompare);
  d.Add(QStringLiteral("a"), 1);
  d.Add(QStringLiteral("b"), 2);
  d.Add(QStringLiteral("c"), 3);
  d.Key(QStringLiteral("b"), QStringLiteral("z"));
  EXPECT_EQ(d.Keys(), list({QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("c")}));
  EXPECT_FALSE(d.Exists(QStringLiteral("b")));
  EXPECT_EQ(d.Item(QStringLiteral("Z")), QVariant(2));
  EXPECT_THROW(d.Key(QStringLiteral("a"), QStringLiteral("C")), com::Error);
  EXPECT_THROW(d.Key(QStringLiteral("missing"), QStringLiteral("new")), com::Error);
  d.Key(QStringLiteral("a"), QStringLiteral("A"));  // the same key in another case: spelling changes
  EXPECT_EQ(d.Keys().first(), QVariant(QStringLiteral("A")));
  EXPECT_EQ(d.Count(), 3);
}

TEST(Dictionary, CopiesAreIndependent) {
  Dictionary d;
  d.Add(1, QStringLiteral("a"));
  Dictionary copy = d;
  copy.Add(2, QStringLiteral("b"));
  // Item hands out a reference, so a copy that shared its storage would change d here as well.
  copy.Item(1) = QStringLiteral("changed");
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Item(1), QVariant(QStringLiteral("a")));
  EXPECT_EQ(copy.Item(1), QVariant(QStringLiteral("changed")));
  copy.Remove(1);
  EXPECT_TRUE(d.Exists(1));
  Dictionary moved = std::move(copy);
  EXPECT_TRUE(moved.Exists(2));
  moved.Remove(2);
  EXPECT_EQ(moved.Count(), 0);
}

// Removing the even keys leaves gaps throughout, and the order must survive them: the key at place
// j is 2j + 1, so place 3 holds 7 with the value 14. The last loop looks up by qlonglong what was
// added as int.
TEST(Dictionary, ManyEntries) {
  Dictionary d;
  const int n = 100000;
  for (int i = 0; i < n; ++i) d.Add(i, i * 2);
  for (int i = 0; i < n; i += 2) d.Remove(i);
  EXPECT_EQ(d.Count(), n / 2);
  const QVariantList keys = d.Keys();
  ASSERT_EQ(keys.size(), n / 2);
  for (int j = 0; j < keys.size(); ++j) ASSERT_EQ(keys[j].toInt(), 2 * j + 1);
  for (int i = 1; i < n; i += 2) ASSERT_EQ(d.find(qlonglong(i))->toInt(), i * 2);
}

}  // namespace
