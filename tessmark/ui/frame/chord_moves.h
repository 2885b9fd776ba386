#pragma once
// The pixels of a run of thin lines, each joined to the next, as the one-pixel moves from each
// pixel to the next. Every step of a midpoint line lies one pixel along, and at most one across,
// from the step before, and its last step one pixel from the line's end, where the next line
// starts: a run's pixels are a chain of moves to neighbours, a byte each or three to two bytes
// once packed, that take the same pixels in the same order on an image of any width. A picture
// drawn again writes a run it kept by following its moves instead of stepping its lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tessmark/ui/frame/short_chord_steps.h"

namespace marvane::tessmark {

class ChordMoves {
 public:
  // A move by mx, my, each -1, 0 or 1.
  static constexpr std::uint8_t Code(int mx, int my) {
    return static_cast<std::uint8_t>((my + 1) * 3 + mx + 1);
  }
  static constexpr int kCodes = 9;
  // Every line the table of short chords holds has fewer steps than this, so that its moves are
  // copied in one block of fixed size.
  static constexpr std::size_t kShortMoves = 16;
  static_assert(ShortChordSteps::kReach < static_cast<int>(kShortMoves));
  // The move of each code as an offset between pixels of rows `stride` apart.
  static std::array<std::ptrdiff_t, kCodes> Offsets(std::ptrdiff_t stride);

  // Three moves in one 16-bit code, unaligned: the first move times kCodes squared
  // plus the second times kCodes plus the third. A chain followed three moves at a time reads one
  // code and carries one add from pixel to pixel every third pixel.
  static constexpr int kTripleCodes = kCodes * kCodes * kCodes;
  // The offsets of a triple's first move, of its first two and of all three, between pixels of
  // rows `stride` apart.
  struct TripleOffsets {
    std::array<std::ptrdiff_t, kTripleCodes> first;
    std::array<std::ptrdiff_t, kTripleCodes> second;
    std::array<std::ptrdiff_t, kTripleCodes> all;
  };
  static TripleOffsets Triples(std::ptrdiff_t stride);
  // The same as steps across and down, the same for every stride.
  struct TripleSteps {
    std::int8_t first_x, first_y;
    std::int8_t second_x, second_y;
    std::int8_t all_x, all_y;
  };
  static const std::array<TripleSteps, kTripleCodes>& Steps();
  // The step across and down of one move.
  static constexpr int StepX(std::uint8_t code) { return code % 3 - 1; }
  static constexpr int StepY(std::uint8_t code) { return code / 3 - 1; }

  ChordMoves();

  // The moves of a line from a point to the point dx, dy from it, one a step, from each step to
  // the next and from the last to the line's end; none for a line of no steps.
  void AppendLine(int dx, int dy) {
    if (!ShortChordSteps::Holds(dx, dy)) {
      AppendStepped(dx, dy);
      return;
    }
    // The whole block is copied, and only the line's own moves kept.
    if (size_ + kShortMoves > capacity_) Grow(kShortMoves);
    std::memcpy(codes_.get() + size_, short_[ShortChordSteps::IndexOf(dx, dy)].data(), kShortMoves);
    const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    size_ += static_cast<std::size_t>(ax > ay ? ax : ay);
  }

  std::size_t Size() const { return size_; }
  const std::uint8_t* Data() const { return codes_.get(); }
  // Forgets the moves from `size` on.
  void Resize(std::size_t size) { size_ = size; }
  // Packs the `count` moves from `from` on three by three into triple codes, the one or two last
  // left over as they are, and forgets the rest.
  void PackTriples(std::size_t from, std::size_t count);

 private:
  void Grow(std::size_t more);
  void AppendStepped(int dx, int dy);

  // The moves of each line the table of short chords holds, at its place there.
  const std::array<std::uint8_t, kShortMoves>* short_;

  // Filled as they come, never cleared: only moves up to size_ are read.
  std::unique_ptr<std::uint8_t[]> codes_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace marvane::tessmark
