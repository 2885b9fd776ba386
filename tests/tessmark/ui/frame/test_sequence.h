#pragma once
// A small deterministic sequence of numbers for the drawing tests' random shapes: the same on
// every platform and standard library, so that a failing case can be found again by its seed.

#include <cmath>
#include <cstdint>

namespace marvane::tessmark {

class TestSequence {
 public:
  explicit TestSequence(std::uint64_t seed) : state_(seed) {}
  // A value in [low, high).
  double Next(double low, double high) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return low + (high - low) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  // A whole number from low to high, both included.
  int Whole(int low, int high) { return static_cast<int>(std::floor(Next(low, high + 1))); }
  bool Chance(double p) { return Next(0, 1) < p; }
  // One of `count` choices, from 0.
  int Pick(int count) { return static_cast<int>(Next(0, count)); }

 private:
  std::uint64_t state_;
};

}  // namespace marvane::tessmark
