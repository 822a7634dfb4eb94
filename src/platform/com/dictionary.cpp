/*
 * Implements a dictionary that keeps its entries in insertion order and finds them by a normalised
 * form of the key. entries_ owns keys and items, while index_ maps each normalised key to an
 * iterator into entries_. Every change must therefore update both, and EntryList needs iterators
 * that survive insertions and the removal of other entries. repOf decides which variants count as
 * the same key, and each lookup goes through it.
 */
#include "platform/com/dictionary.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cmath>
#include <functional>
#include <limits>

namespace com {
namespace {

// The kind is part of the key, so True and the number 1 stay separate although both store 1 in
// whole.
enum Kind { NullKey = 0, BoolKey, WholeKey, RealKey, TextKey, DateKey };

Error duplicateKey() {
  return Error(QStringLiteral("This key is already associated with an element of this collection"), 457);
}
Error notFound() { return Error(QStringLiteral("Element not found"), 32811); }
Error invalidCall() { return Error(QStringLiteral("Invalid procedure call or argument"), 5); }

constexpr qint64 kMsPerDay = 86400000;

}  // namespace

// Only the field that belongs to the kind is hashed. A null key has no value, so its hash comes
// from the kind alone.
std::size_t Dictionary::KeyRepHash::operator()(const KeyRep& k) const noexcept {
  std::size_t h = std::hash<int>()(k.kind);
  switch (k.kind) {
    case WholeKey:
    case BoolKey:
    case DateKey:
      h ^= std::hash<qint64>()(k.whole) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      break;
    case RealKey:
      h ^= std::hash<double>()(k.real) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      break;
    case TextKey:
      h ^= qHash(k.text) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      break;
    default:
      break;
  }
  return h;
}

Dictionary::KeyRep Dictionary::repOf(const QVariant& key) const {
  KeyRep r;
  if (!key.isValid() || key.isNull()) {
    r.kind = NullKey;
    return r;
  }
  auto fromReal = [&r](double d) {
    // NaN is unequal even to itself and could never be found again, so it is refused.
    if (std::isnan(d)) throw invalidCall();
    // Whole numbers within 64-bit range are one key with the integers.
    if (d == std::floor(d) && std::fabs(d) < 9.2e18) {
      // Thus 3.0 and the integer 3 share a key, while 2.5 stays real. The 9.2e18 limit lies below
      // the 64-bit maximum, which keeps the cast in range; infinity fails the limit and becomes a
      // real key.
      r.kind = WholeKey;
      r.whole = static_cast<qint64>(d);
    } else {
      r.kind = RealKey;
      r.real = d;
    }
  };
  switch (key.metaType().id()) {
    case QMetaType::Bool:
      r.kind = BoolKey;
      r.whole = key.toBool() ? 1 : 0;
      break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
      r.kind = WholeKey;
      r.whole = key.toLongLong();
      break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong u = key.toULongLong();
      if (u <= static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
        r.kind = WholeKey;
        r.whole = static_cast<qint64>(u);
      } else {
        // Values from 9223372036854775808 up do not fit a signed 64-bit integer and end as real
        // keys.
        fromReal(static_cast<double>(u));
      }
      break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
      fromReal(key.toDouble());
      break;
    case QMetaType::QString:
    case QMetaType::QChar:
      r.kind = TextKey;
      // Only the normalised form is case-folded; the entry keeps the caller's spelling.
      r.text = mode_ == TextCompare ? key.toString().toCaseFolded() : key.toString();
      break;
    case QMetaType::QDate:
      r.kind = DateKey;
      // A date equals the date-time at its midnight, since both count milliseconds from the Julian
      // day. Noon adds 43200000 and is a different key.
      r.whole = key.toDate().toJulianDay() * kMsPerDay;
      break;
    case QMetaType::QDateTime: {
      const QDateTime dt = key.toDateTime();
      r.kind = DateKey;
      r.whole = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
      break;
    }
    default:
      throw invalidCall();
  }
  return r;
}

Dictionary::Dictionary(const Dictionary& other) : Object(), mode_(other.mode_), entries_(other.entries_) {
  // The other dictionary's index points into its own list, so it cannot be copied and is built
  // anew.
  rebuildIndex();
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    mode_ = other.mode_;
    entries_ = other.entries_;
    rebuildIndex();
  }
  return *this;
}

void Dictionary::rebuildIndex() {
  index_.clear();
  index_.reserve(entries_.size());
  for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.emplace(it->rep, it);
}

void Dictionary::setCompareMode(Compare mode) {
  // Stored keys were normalised under the current mode, so the mode may change only while there
  // are none.
  if (!entries_.empty()) throw invalidCall();
  mode_ = mode;
}

void Dictionary::Add(const QVariant& key, const QVariant& item) {
  KeyRep rep = repOf(key);
  // Checked before anything is stored, so a duplicate leaves the dictionary unchanged.
  if (index_.count(rep)) throw duplicateKey();
  entries_.push_back(Entry{key, item, rep});
  index_.emplace(std::move(rep), std::prev(entries_.end()));
}

bool Dictionary::Exists(const QVariant& key) const { return index_.count(repOf(key)) > 0; }

// Asking for an absent key adds it at the end with an empty value and returns a reference to that.
// Use find or Exists to look without adding. setItem relies on this to add or replace in one step.
QVariant& Dictionary::Item(const QVariant& key) {
  KeyRep rep = repOf(key);
  const auto found = index_.find(rep);
  if (found != index_.end()) return found->second->item;
  entries_.push_back(Entry{key, QVariant(), rep});
  auto it = std::prev(entries_.end());
  index_.emplace(std::move(rep), it);
  return it->item;
}

void Dictionary::setItem(const QVariant& key, const QVariant& item) { Item(key) = item; }

const QVariant* Dictionary::find(const QVariant& key) const {
  const auto found = index_.find(repOf(key));
  return found == index_.end() ? nullptr : &found->second->item;
}

// Renames a key without moving its entry in the order. Both failures are thrown before anything
// changes.
void Dictionary::Key(const QVariant& oldKey, const QVariant& newKey) {
  const KeyRep oldRep = repOf(oldKey);
  KeyRep newRep = repOf(newKey);
  const auto found = index_.find(oldRep);
  if (found == index_.end()) throw notFound();
  // Copied out because erasing the index element below invalidates found.
  const EntryList::iterator entry = found->second;
  if (newRep == oldRep) {  // the same key (perhaps in another case): keep its new spelling
    entry->key = newKey;
    return;
  }
  if (index_.count(newRep)) throw duplicateKey();
  index_.erase(found);
  entry->key = newKey;
  entry->rep = newRep;
  index_.emplace(std::move(newRep), entry);
}

void Dictionary::Remove(const QVariant& key) {
  const auto found = index_.find(repOf(key));
  if (found == index_.end()) throw notFound();
  // The list entry goes first, while found still holds the iterator to it.
  entries_.erase(found->second);
  index_.erase(found);
}

void Dictionary::RemoveAll() {
  index_.clear();
  entries_.clear();
}

// Returns the keys as they were given, in insertion order; Items uses the same order, so equal
// positions belong together.
QVariantList Dictionary::Keys() const {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(entries_.size()));
  for (const Entry& e : entries_) out.push_back(e.key);
  return out;
}

QVariantList Dictionary::Items() const {
  QVariantList out;
  out.reserve(static_cast<qsizetype>(entries_.size()));
  for (const Entry& e : entries_) out.push_back(e.item);
  return out;
}

}  // namespace com
