#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace hostapi {

// What components offer the host at registration: kept in the order
// registered, the first of a key kept and a later one of the same key passed
// over (two components cannot take each other's place, whichever registers
// first), read as copies from any thread.
template <class T>
class Registered {
 public:
  using Same = bool (*)(const T&, const T&);
  explicit Registered(Same same) : same_(same) {}

  // Keeps `item` unless one of its key is kept already; whether it was kept.
  bool add(T item) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const T& known : items_)
      if (same_(known, item)) return false;
    items_.push_back(std::move(item));
    return true;
  }

  std::vector<T> all() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return items_;
  }

  // The first kept item `matches` holds for, if any.
  template <class Matches>
  std::optional<T> find(Matches matches) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const T& known : items_)
      if (matches(known)) return known;
    return std::nullopt;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<T> items_;
  Same same_;
};

}  // namespace hostapi
