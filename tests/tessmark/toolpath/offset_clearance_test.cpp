#include "tessmark/toolpath/offset_clearance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tessmark/toolpath/offset_chain_support.h"

namespace marvane::tessmark {
namespace {

using offset_test::AddArc;
using offset_test::AddLine;
using offset_test::Started;

// A closed path through the corners, or an open one without the closing side.
ChainArray Path(const std::vector<std::pair<double, double>>& corners, bool closed) {
  ChainArray path = Started(corners[0].first, corners[0].second);
  for (std::size_t i = 1; i < corners.size(); ++i) {
    AddLine(path, corners[i - 1].first, corners[i - 1].second, corners[i].first, corners[i].second);
  }
  if (closed) {
    AddLine(path, corners.back().first, corners.back().second, corners[0].first, corners[0].second);
  }
  return path;
}

ChainArray Circle(double r) {
  ChainArray circle = Started(r, 0);
  AddArc(circle, 0, 0, r, 0, 360);
  return circle;
}

// The slot of length 10 and radius 3 about the line from (0, 3) to (10, 3), anticlockwise, and
// its offset by `by` to the left (inside when positive).
ChainArray SlotAround(double by) {
  const double r = 3 - by;
  ChainArray slot = Started(0, 3 - r);
  AddLine(slot, 0, 3 - r, 10, 3 - r);
  AddArc(slot, 10, 3, r, 270, 450);
  AddLine(slot, 10, 3 + r, 0, 3 + r);
  AddArc(slot, 0, 3, r, 90, 270);
  return slot;
}

TEST(OffsetClearance, MeasuresOffsetsAgainstTheirChains) {
  const ChainArray square = offset_test::Square(10);
  struct Case {
    const char* Name;
    ChainArray Chain;
    ChainArray Offset;
    double Distance;
    bool Nearer;
    bool Uncut;
  };
  const Case cases[] = {
      {"square inside", square, Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true), 2, false, false},
      {"square outside, sharp", square, Path({{-2, -2}, {12, -2}, {12, 12}, {-2, 12}}, true), -2,
       false, false},
      {"a side run too near", square, Path({{2, 1}, {8, 1}, {8, 8}, {2, 8}}, true), 2, true, true},
      {"a corner cut across", square, Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {-2, 5}}, false), 2,
       true, true},
      {"the top side left out", square, Path({{2, 2}, {8, 2}, {8, 8}}, false), 2, false, true},
      {"the wrong side", square, Path({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, true), -2, false, true},
      {"slot inside", SlotAround(0), SlotAround(1), 1, false, false},
      {"slot outside", SlotAround(0), SlotAround(-1), -1, false, false},
      {"circle inside", Circle(5), Circle(3), 2, false, false},
      {"circle a half too far in", Circle(5), Circle(2.5), 2, false, true},
      {"circle too near", Circle(5), Circle(3.5), 2, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OffsetComesNearer(c.Offset, c.Chain, c.Distance, 1e-3), c.Nearer) << c.Name;
    EXPECT_EQ(OffsetLeavesWallUncut(c.Offset, c.Chain, c.Distance, 0.3), c.Uncut) << c.Name;
  }
}

}  // namespace
}  // namespace marvane::tessmark
