#pragma once
// The generator's random numbers: the raw output of std::mt19937, which the
// standard fixes for a given seed, turned into ranges by plain arithmetic
// (the std:: distributions are not the same across library versions).

#include <cstdint>
#include <random>

namespace demo {

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  // A whole number in [low, high].
  int between(int low, int high) {
    const auto span = std::uint64_t(std::int64_t(high) - std::int64_t(low) + 1);
    return int(std::int64_t(low) + std::int64_t(std::uint64_t(engine_()) % span));
  }
  // True in `percent` cases out of 100.
  bool chance(int percent) { return between(0, 99) < percent; }
  // A factor in [lowPercent, highPercent] / 100, in whole percents.
  double factor(int lowPercent, int highPercent) { return between(lowPercent, highPercent) / 100.0; }

 private:
  std::mt19937 engine_;
};

}  // namespace demo
