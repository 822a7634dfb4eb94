#pragma once
// The scripting runtime's Dictionary: keys and items are QVariants, kept in
// insertion order, found by hashing.
//
// Keys are typed: the number 1 and the text "1" are different keys; numbers
// compare by value whatever their C++ type (1, 1LL and 1.0 are one key);
// Booleans, texts, dates (QDate or QDateTime, compared by value) and the null
// value are kinds of their own. With TextCompare, text keys compare without
// regard to case. Other key types are refused (com::Error 5).

#include "platform/com/object.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <list>
#include <unordered_map>

namespace com {

class Dictionary : public Object {
 public:
  enum Compare { BinaryCompare = 0, TextCompare = 1 };

  explicit Dictionary(Compare mode = BinaryCompare) : mode_(mode) {}
  Dictionary(const Dictionary& other);
  Dictionary& operator=(const Dictionary& other);
  Dictionary(Dictionary&&) = default;
  Dictionary& operator=(Dictionary&&) = default;

  Compare CompareMode() const { return mode_; }
  // Only while the dictionary is empty (com::Error 5 otherwise).
  void setCompareMode(Compare mode);

  // Adds a new entry; an existing key fails with com::Error 457
  // "This key is already associated with an element of this collection".
  void Add(const QVariant& key, const QVariant& item);
  bool Exists(const QVariant& key) const;
  // The item of the key. A key that does not exist is added with an empty
  // (null) item first, as the runtime does when a missing key is read.
  QVariant& Item(const QVariant& key);
  // Replaces the item of the key, or adds the entry when the key is new.
  void setItem(const QVariant& key, const QVariant& item);
  // The item of the key without adding anything; nullptr when missing.
  const QVariant* find(const QVariant& key) const;
  // Renames a key in place. A missing old key fails with com::Error 32811
  // "Element not found"; a new key that another entry has fails with 457.
  void Key(const QVariant& oldKey, const QVariant& newKey);
  // A missing key fails with com::Error 32811 "Element not found".
  void Remove(const QVariant& key);
  void RemoveAll();
  int Count() const { return static_cast<int>(entries_.size()); }
  QVariantList Keys() const;
  QVariantList Items() const;

 private:
  struct KeyRep {
    int kind = 0;
    qint64 whole = 0;
    double real = 0.0;
    QString text;
    bool operator==(const KeyRep& o) const {
      return kind == o.kind && whole == o.whole && real == o.real && text == o.text;
    }
  };
  struct KeyRepHash {
    std::size_t operator()(const KeyRep& k) const noexcept;
  };
  struct Entry {
    QVariant key;
    QVariant item;
    KeyRep rep;
  };
  using EntryList = std::list<Entry>;

  KeyRep repOf(const QVariant& key) const;
  void rebuildIndex();

  Compare mode_;
  EntryList entries_;
  std::unordered_map<KeyRep, EntryList::iterator, KeyRepHash> index_;
};

}  // namespace com
