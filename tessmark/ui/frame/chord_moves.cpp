/*
 * Turns lines into chains of one-byte move codes, and codes into pixel offsets. A midpoint stepper
 * yields one code per step; it fills a table of short lines once, on first use, which all
 * instances share, and writes longer lines straight into the growing buffer. The offset tables
 * translate codes for rows of a given stride. Packing rewrites the tail of the buffer in place as
 * 16-bit triples, so a reader has to know where packed codes begin.
 */
#include "tessmark/ui/frame/chord_moves.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tessmark/ui/frame/short_chord_steps.h"

namespace marvane::tessmark {

namespace {

constexpr int kShortReach = ShortChordSteps::kReach;
constexpr int kShortSide = 2 * kShortReach + 1;

// Entries beyond a line's own steps stay zero; AppendLine copies them too but leaves them outside
// the size.
struct ShortMoves {
  std::array<std::array<std::uint8_t, ChordMoves::kShortMoves>, kShortSide * kShortSide> lines{};
};

// Step k of a line `major` steps long lies floor((2 k minor + major) / (2 major)) steps across:
// each move goes one step along, and across too where that floor grows.
template <typename Take>
void EachMove(int dx, int dy, Take&& take) {
  const int ax = std::abs(dx), ay = std::abs(dy);
  const bool x_major = ax >= ay;
  const int major = x_major ? ax : ay;
  const int minor = x_major ? ay : ax;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const std::uint8_t along = x_major ? ChordMoves::Code(sx, 0) : ChordMoves::Code(0, sy);
  const std::uint8_t both = ChordMoves::Code(sx, sy);
  const std::int64_t two_major = 2 * std::int64_t{major};
  const std::int64_t two_minor = 2 * std::int64_t{minor};
  // Starting at half of two_major rounds to the nearest pixel. For dx 5, dy 2 the rest runs 9, 13
  // (carry, 3), 7, 11 (carry, 1), 5: two diagonal moves among five, and the rest ends where it
  // began.
  std::int64_t rest = major;
  for (int k = 0; k < major; ++k) {
    rest += two_minor;
    const bool carry = rest >= two_major;
    rest -= carry ? two_major : 0;
    take(carry ? both : along);
  }
}

const ShortMoves& ShortMovesTable() {
  static const ShortMoves table = [] {
    ShortMoves made;
    for (int dy = -kShortReach; dy <= kShortReach; ++dy) {
      for (int dx = -kShortReach; dx <= kShortReach; ++dx) {
        auto& line = made.lines[static_cast<std::size_t>(ShortChordSteps::IndexOf(dx, dy))];
        std::size_t k = 0;
        EachMove(dx, dy, [&](std::uint8_t code) { line[k++] = code; });
      }
    }
    return made;
  }();
  return table;
}

}  // namespace

ChordMoves::ChordMoves() : short_(ShortMovesTable().lines.data()) {}

std::array<std::ptrdiff_t, ChordMoves::kCodes> ChordMoves::Offsets(std::ptrdiff_t stride) {
  // With a stride of 100, the move (1, 1) has code 8 and offset 101.
  std::array<std::ptrdiff_t, kCodes> offsets{};
  for (int my = -1; my <= 1; ++my)
    for (int mx = -1; mx <= 1; ++mx) offsets[Code(mx, my)] = my * stride + mx;
  return offsets;
}

ChordMoves::TripleOffsets ChordMoves::Triples(std::ptrdiff_t stride) {
  const auto single = Offsets(stride);
  TripleOffsets triples{};
  // A triple is a three-digit number in base 9: 14 is 0, 1, 5, its first move being the highest
  // digit.
  for (int triple = 0; triple < kTripleCodes; ++triple) {
    const auto at = static_cast<std::size_t>(triple);
    triples.first[at] = single[static_cast<std::size_t>(triple / (kCodes * kCodes))];
    triples.second[at] =
        triples.first[at] + single[static_cast<std::size_t>(triple / kCodes % kCodes)];
    triples.all[at] = triples.second[at] + single[static_cast<std::size_t>(triple % kCodes)];
  }
  return triples;
}

const std::array<ChordMoves::TripleSteps, ChordMoves::kTripleCodes>& ChordMoves::Steps() {
  static const auto steps = [] {
    std::array<TripleSteps, kTripleCodes> made{};
    for (int triple = 0; triple < kTripleCodes; ++triple) {
      const auto first = static_cast<std::uint8_t>(triple / (kCodes * kCodes));
      const auto second = static_cast<std::uint8_t>(triple / kCodes % kCodes);
      const auto third = static_cast<std::uint8_t>(triple % kCodes);
      const int second_x = StepX(first) + StepX(second), second_y = StepY(first) + StepY(second);
      made[static_cast<std::size_t>(triple)] = {static_cast<std::int8_t>(StepX(first)),
                                                static_cast<std::int8_t>(StepY(first)),
                                                static_cast<std::int8_t>(second_x),
                                                static_cast<std::int8_t>(second_y),
                                                static_cast<std::int8_t>(second_x + StepX(third)),
                                                static_cast<std::int8_t>(second_y + StepY(third))};
    }
    return made;
  }();
  return steps;
}

void ChordMoves::PackTriples(std::size_t from, std::size_t count) {
  std::uint8_t* const codes = codes_.get() + from;
  const std::size_t triples = count / 3;
  // Each code is written at or before the first of its moves, after all three are read.
  for (std::size_t i = 0; i < triples; ++i) {
    // The largest triple, 728, needs more than a byte; memcpy stores it because the target address
    // may be odd.
    const auto code = static_cast<std::uint16_t>(
        (codes[3 * i] * kCodes + codes[3 * i + 1]) * kCodes + codes[3 * i + 2]);
    std::memcpy(codes + 2 * i, &code, sizeof code);
  }
  // Of 8 moves, two triples fill bytes 0 to 3 and moves 6 and 7 slide down to bytes 4 and 5.
  for (std::size_t k = 0; k < count % 3; ++k) codes[2 * triples + k] = codes[3 * triples + k];
  size_ = from + 2 * triples + count % 3;
}

void ChordMoves::Grow(std::size_t more) {
  // At least doubling keeps the number of copies small while a long run is appended.
  const std::size_t capacity = std::max({size_ + more, 2 * capacity_, std::size_t{4096}});
  auto codes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (size_ > 0) std::memcpy(codes.get(), codes_.get(), size_);
  codes_ = std::move(codes);
  capacity_ = capacity;
}

void ChordMoves::AppendStepped(int dx, int dy) {
  const auto steps = static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)));
  if (size_ + steps > capacity_) Grow(steps);
  // Taken after Grow, which replaces the buffer and would leave an earlier pointer dangling.
  std::uint8_t* out = codes_.get() + size_;
  EachMove(dx, dy, [&](std::uint8_t code) { *out++ = code; });
  size_ += steps;
}

}  // namespace marvane::tessmark
