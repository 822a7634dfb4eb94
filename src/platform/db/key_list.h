#pragma once
// Key lists of statements that read or change many rows at once
// ("... where id in (@id0, @id1, ...)"): how long a list is written.

#include <cstddef>

namespace db {

// The number of places a key list of `count` keys is written with: a power
// of two, at least 8, the last key repeated to fill it. Sets of about as
// many keys then share one statement text, whose translation and plan the
// connection keeps, where a list as long as each set would be made anew for
// most sets.
constexpr std::size_t keyListLength(std::size_t count) {
  std::size_t length = 8;
  while (length < count) length *= 2;
  return length;
}

}  // namespace db
