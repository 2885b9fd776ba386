#pragma once
// The pixels of every short thin line, worked out once for an image's row stride: for each step
// from the first point up to, not including, the last, its place as an offset in pixels from the
// first point, by the midpoint rule (step k of a line `major` steps long lies
// floor((2 k minor + major) / (2 major)) steps across from the first point). The chords of an arc
// are nearly all this short, and each then costs one look-up in place of working out its
// direction, slope and steps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace marvane::tessmark {

class ShortChordSteps {
 public:
  // Lines whose ends are at most this far apart along x and along y.
  static constexpr int kReach = 15;
  // Rows up to this many pixels apart keep every offset within 16 bits, which keeps the table
  // small enough to stay near the core.
  static constexpr std::ptrdiff_t kWidestStride = (32767 - kReach) / kReach;

  // A line's steps: how many, and their offsets. Half a cache line each.
  struct alignas(32) Steps {
    std::int16_t count;
    std::array<std::int16_t, kReach> offsets;
  };

  // No line has its steps until the table is made for a stride.
  ShortChordSteps() = default;
  // The table for rows `stride` pixels apart, at most kWidestStride.
  explicit ShortChordSteps(std::ptrdiff_t stride);

  std::ptrdiff_t Stride() const { return stride_; }

  // Whether a line from a point to the point dx, dy from it is short enough to be in the table.
  static bool Holds(int dx, int dy) {
    return static_cast<unsigned>(dx + kReach) <= 2u * kReach &&
           static_cast<unsigned>(dy + kReach) <= 2u * kReach;
  }
  // The place in the table of a line it holds, the same for every stride.
  static int IndexOf(int dx, int dy) { return (dy + kReach) * kSide + dx + kReach; }
  // The steps of a line the table holds, by its ends or by its place.
  const Steps& Of(int dx, int dy) const { return At(IndexOf(dx, dy)); }
  const Steps& At(int index) const { return lines_[static_cast<std::size_t>(index)]; }

 private:
  static constexpr int kSide = 2 * kReach + 1;
  std::ptrdiff_t stride_ = 0;
  std::vector<Steps> lines_;
};

}  // namespace marvane::tessmark
