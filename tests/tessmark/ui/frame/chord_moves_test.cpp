// The moves of lines, those of short lines taken from their table and longer ones stepped, against
// the midpoint rule worked out step by step, and followed on images of several widths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "tessmark/ui/frame/chord_moves.h"
#include "tessmark/ui/frame/short_chord_steps.h"

namespace marvane::tessmark {
namespace {

// Step k of the line from the origin to (dx, dy), k = major being its end.
std::pair<std::int64_t, std::int64_t> MidpointStep(int dx, int dy, std::int64_t k) {
  const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
  const std::int64_t minor = std::min(std::abs(dx), std::abs(dy));
  const std::int64_t across = (2 * k * minor + major) / (2 * major);
  const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (std::abs(dx) >= std::abs(dy)) return {sx * k, sy * across};
  return {sx * across, sy * k};
}

// The lines joined end to end from the origin: each move leads from step to step where the
// midpoint rule puts them, the last of a line onto its end, where the next line starts.
void ExpectMovesOfLines(const std::vector<std::pair<int, int>>& lines) {
  ChordMoves moves;
  for (const auto& [dx, dy] : lines) moves.AppendLine(dx, dy);
  std::size_t at = 0;
  std::int64_t x = 0, y = 0;
  for (const auto& [dx, dy] : lines) {
    const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
    const std::int64_t x0 = x, y0 = y;
    for (std::int64_t k = 1; k <= major; ++k) {
      ASSERT_LT(at, moves.Size());
      const std::uint8_t code = moves.Data()[at++];
      ASSERT_LT(code, ChordMoves::kCodes);
      x += code % 3 - 1;
      y += code / 3 - 1;
      const auto [sx, sy] = MidpointStep(dx, dy, k);
      ASSERT_EQ(x - x0, sx) << "line " << dx << "," << dy << " step " << k;
      ASSERT_EQ(y - y0, sy) << "line " << dx << "," << dy << " step " << k;
    }
  }
  EXPECT_EQ(at, moves.Size());
}

TEST(ChordMovesTest, EveryShortLineMovesWhereTheMidpointRulePutsItsSteps) {
  constexpr int kReach = ShortChordSteps::kReach;
  std::vector<std::pair<int, int>> lines;
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx) lines.emplace_back(dx, dy);
  ExpectMovesOfLines(lines);
}

TEST(ChordMovesTest, LinesBeyondTheTableAndManyJoinedMoveWhereTheMidpointRulePutsTheirSteps) {
  // Past the table's reach on one axis or both, steep and shallow, into every quadrant, and
  // between short ones; then enough lines that the moves outgrow their first store.
  std::vector<std::pair<int, int>> lines = {
      {16, 0},     {0, -16}, {-16, 15}, {15, 16},     {3, 1000}, {-1000, 999},
      {20000, -7}, {1, 1},   {0, 0},    {-30001, 30}, {2, -2},   {65000, 64999},
      {-17, -4},   {5, -9},  {-2, 40},  {40, 2},      {0, 1},    {-1, 0}};
  ExpectMovesOfLines(lines);
  std::vector<std::pair<int, int>> many;
  for (int i = 0; i < 5000; ++i) many.emplace_back(i % 31 - 15, (i * 7) % 31 - 15);
  ExpectMovesOfLines(many);
}

TEST(ChordMovesTest, OffsetsMoveByTheirStepOnRowsOfTheStride) {
  for (std::ptrdiff_t stride : {std::ptrdiff_t{1}, std::ptrdiff_t{300}, std::ptrdiff_t{1920}}) {
    const auto offsets = ChordMoves::Offsets(stride);
    for (int my = -1; my <= 1; ++my)
      for (int mx = -1; mx <= 1; ++mx)
        EXPECT_EQ(offsets[ChordMoves::Code(mx, my)], my * stride + mx) << mx << "," << my;
  }
}

// Moves packed in triples, after moves left as they are, lead through the same pixels when each
// triple is taken as its first move, its first two and then all three.
TEST(ChordMovesTest, PackedTriplesLeadThroughThePixelsOfTheirMoves) {
  const std::ptrdiff_t stride = 1920;
  const auto single = ChordMoves::Offsets(stride);
  const auto triples = ChordMoves::Triples(stride);
  for (std::size_t count = 0; count <= 10; ++count) {
    ChordMoves moves;
    moves.AppendLine(7, -3);  // left unpacked
    const std::size_t from = moves.Size();
    // Moves in three directions, and more of them than the count.
    moves.AppendLine(-2, 9);
    moves.AppendLine(12, 12);
    const std::vector<std::uint8_t> all(moves.Data() + from, moves.Data() + moves.Size());
    ASSERT_GE(all.size(), count);
    moves.PackTriples(from, count);
    ASSERT_EQ(moves.Size(), from + count / 3 * 2 + count % 3) << count;
    std::vector<std::ptrdiff_t> expected, followed;
    std::ptrdiff_t at = 0;
    for (std::size_t i = 0; i < count; ++i) expected.push_back(at += single[all[i]]);
    at = 0;
    const std::uint8_t* packed = moves.Data() + from;
    for (std::size_t i = 0; i < count / 3; ++i, packed += 2) {
      std::uint16_t code = 0;
      std::memcpy(&code, packed, sizeof code);
      ASSERT_LT(code, ChordMoves::kTripleCodes);
      followed.push_back(at + triples.first[code]);
      followed.push_back(at + triples.second[code]);
      followed.push_back(at += triples.all[code]);
    }
    for (std::size_t k = 0; k < count % 3; ++k) followed.push_back(at += single[packed[k]]);
    EXPECT_EQ(followed, expected) << count;
  }
}

TEST(ChordMovesTest, ResizeForgetsTheMovesAfterAndAppendsFromThere) {
  ChordMoves moves;
  moves.AppendLine(5, 2);
  const std::size_t kept = moves.Size();
  moves.AppendLine(-9, 4);
  moves.Resize(kept);
  moves.AppendLine(0, 3);
  ASSERT_EQ(moves.Size(), kept + 3);
  for (std::size_t i = kept; i < moves.Size(); ++i)
    EXPECT_EQ(moves.Data()[i], ChordMoves::Code(0, 1));
}

}  // namespace
}  // namespace marvane::tessmark
