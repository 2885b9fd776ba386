// Elements by typed values and point patterns: rectangles by datum, lines from the current point,
// pitch-circle and points-on-line patterns with their point chains.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tessmark/geometry/point_patterns.h"
#include "tessmark/geometry/value_entry.h"
#include "tests/tessmark/geometry/chain_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::ChainFixture;
using testing::GeometryFixture;

// The array counts from 0 while the database counts from 1, so d[0] is D[1] and d[5] is D[6].
struct Stored {
  int type;
  std::array<double, 6> d;
};

// Reads from the first drawing index, leaving out any entries stored before it. Each LoadElem
// overwrites db.Current, so a test that relies on the current element must load it again
// afterwards.
std::vector<Stored> All(DrawingDatabase& db) {
  std::vector<Stored> out;
  for (int i = ElementStore::kFirstDrawingIndex; i <= db.Store.Count; ++i) {
    db.LoadElem(i);
    out.push_back({db.Current.Type,
                   {db.Current.D[1], db.Current.D[2], db.Current.D[3], db.Current.D[4],
                    db.Current.D[5], db.Current.D[6]}});
  }
  return out;
}

// A tie goes to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, where std::round would give 1
// and 3. Values off the tie, such as 3.49 and 3.51, round as usual.
TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, std::int64_t> cases[] = {{0.5, 0},   {1.5, 2},  {2.5, 2},
                                                   {-2.5, -2}, {3.49, 3}, {3.51, 4}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

// The lower-left corner of a 150 x 100 rectangle for each datum at (10, 20).
TEST(RectangleTest, EachDatumPlacesTheLowerLeftCorner) {
  const std::pair<RectangleDatum, std::pair<double, double>> cases[] = {
      {RectangleDatum::kLowerLeft, {10, 20}},
      {RectangleDatum::kUpperLeft, {10, -80}},
      {RectangleDatum::kUpperRight, {-140, -80}},
      {RectangleDatum::kLowerRight, {-140, 20}},
      {RectangleDatum::kCentre, {-65, -30}}};
  // The lengths are left at their defaults of 150 and 100. For the centre datum the corner is 10 -
  // 75 = -65 and 20 - 50 = -30. Wherever the datum lies, the first side starts at the lower-left
  // corner and the current point ends at the upper-right one.
  for (const auto& [datum, corner] : cases) {
    GeometryFixture f;
    ChainPoint current;
    RectangleValues values;
    values.Datum = datum;
    values.X = 10;
    values.Y = 20;
    ASSERT_TRUE(DrawRectangle(f.db, current, values));
    const auto e = All(f.db);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].d[0], corner.first);
    EXPECT_EQ(e[0].d[1], corner.second);
    EXPECT_EQ(current.X, corner.first + 150);
    EXPECT_EQ(current.Y, corner.second + 100);
  }
}

TEST(RectangleTest, RoundedCornersDropSidesOfNoLengthAndATooLargeRadiusDrawsNothing) {
  GeometryFixture f;
  ChainPoint current{1, 2, 0};
  RectangleValues values;
  values.Datum = RectangleDatum::kLowerLeft;
  values.LengthX = 100;
  values.LengthY = 50;
  // The radius is exactly half of the height, so the vertical sides shrink to 50 - 2 * 25 = 0 and
  // are left out. Two horizontal sides and four corner arcs remain, which makes six elements; the
  // bottom side runs from 25 to 75.
  values.CornerRadius = 25;
  ASSERT_TRUE(DrawRectangle(f.db, current, values));
  const auto e = All(f.db);
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].type, ElementType::kLine);
  EXPECT_EQ(e[0].d, (std::array<double, 6>{25, 0, 0, 75, 0, 0}));
  EXPECT_EQ(e[1].type, ElementType::kArc);
  EXPECT_EQ(e[1].d[0], 75);
  EXPECT_EQ(e[1].d[1], 25);
  EXPECT_EQ(e[2].type, ElementType::kArc);
  EXPECT_EQ(e[3].d, (std::array<double, 6>{75, 50, 0, 25, 50, 0}));
  EXPECT_EQ(e[5].type, ElementType::kArc);

  GeometryFixture g;
  // A radius of 60 exceeds half of either side. The refusal must come before anything is stored or
  // the current point moves, which the checks on the store count and on kept confirm.
  values.CornerRadius = 60;
  ChainPoint kept{1, 2, 0};
  EXPECT_FALSE(DrawRectangle(g.db, kept, values));
  EXPECT_EQ(g.db.Store.Count, ElementStore::kEmptyCount);
  EXPECT_EQ(kept.X, 1);
}

// The last argument selects absolute input. An absolute target equal to the current point would
// give a line of no length, so it is refused. The incremental entries each start where the last
// one ended, taking x from 3 to 13 and then to 23.
TEST(LineByValuesTest, AbsoluteToTheCurrentPointAddsNothingIncrementalRepeats) {
  GeometryFixture f;
  ChainPoint current{3, 4, 0};
  EXPECT_FALSE(AddLineByValues(f.db, current, 3, 4, true));
  EXPECT_TRUE(AddLineByValues(f.db, current, 10, 0, false));
  EXPECT_TRUE(AddLineByValues(f.db, current, 10, 0, false));
  EXPECT_EQ(current.X, 23);
  const auto e = All(f.db);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].d, (std::array<double, 6>{13, 4, 0, 23, 4, 0}));
}

// A level of 2 overrides the typed Z of 5, while a level of 0 means that no level is set and the
// typed Z stands.
TEST(PointByValuesTest, AZLevelReplacesTheTypedZ) {
  GeometryFixture f;
  AddPointByValues(f.db, 1, 2, 5, 2);
  AddPointByValues(f.db, 1, 2, 5, 0);
  const auto e = All(f.db);
  EXPECT_EQ(e[0].d[2], 2);
  EXPECT_EQ(e[1].d[2], 5);
}

TEST(CircleByValuesTest, ZeroRadiusAddsNothingAndAZLevelLiftsTheArc) {
  GeometryFixture f;
  AddCircleByValues(f.db, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(f.db.Store.Count, ElementStore::kEmptyCount);
  AddCircleByValues(f.db, 0, 0, 4, 10, 10, 3);
  const auto e = All(f.db);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].d[2], 3);
  // The equal angles 10 and 10 are taken as a full turn, not as an arc of no extent.
  EXPECT_DOUBLE_EQ(e[0].d[5] - e[0].d[4], 360);
}

TEST(PitchCircleTest, FourPointsWithIncrementZeroFormOneChainInOrder) {
  ChainFixture f("pcd");
  f.chain.Pick.Pen = {0, 0, 0};
  // An increment of zero spreads the points evenly, here 360 / 4 = 90 degrees apart, starting at
  // angle 0 around the pen position.
  ASSERT_TRUE(PlacePitchCirclePoints(f.chain, {10, 4, 0, 0}, true));
  const auto e = All(f.db);
  ASSERT_EQ(e.size(), 4u);
  const double expected[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(e[i].d[0], expected[i][0], 1e-9) << i;
    EXPECT_NEAR(e[i].d[1], expected[i][1], 1e-9) << i;
    f.db.LoadElem(ElementStore::kFirstDrawingIndex + i);
    EXPECT_EQ(f.db.Current.Group, 1) << i;
  }
  // The chain file must be closed before it is read back, or its last records might still be
  // missing.
  EXPECT_FALSE(f.command_state.ChainFileOpen);
  const std::string file = f.ChainFile(1);
  // The chain start at the first point, then a point record for each further point.
  std::vector<std::string> heads;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) heads.push_back(line);
  ASSERT_EQ(heads.size(), 4u) << file;
  EXPECT_EQ(file.substr(0, 7), "9,10.0,") << file;
  EXPECT_EQ(heads[1].substr(0, 2), "0,") << file;
}

TEST(PitchCircleTest, AnIncrementStepsFromTheStartAndRefusalsOnlyBeep) {
  ChainFixture f("pcd-inc");
  f.chain.Pick.Pen = {1, 1, 0};
  // With an increment of 30 the points lie at 90, 120 and 150 degrees around (1, 1), so the first
  // is at (1, 3). The full circle is not divided up in this case.
  ASSERT_TRUE(PlacePitchCirclePoints(f.chain, {2, 3, 90, 30}, false));
  const auto e = All(f.db);
  ASSERT_EQ(e.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const double a = (90 + 30 * i) * 3.14159265358979323846 / 180;
    EXPECT_NEAR(e[i].d[0], 1 + 2 * std::cos(a), 1e-9);
    EXPECT_NEAR(e[i].d[1], 1 + 2 * std::sin(a), 1e-9);
  }
  EXPECT_FALSE(PlacePitchCirclePoints(f.chain, {0, 3, 0, 0}, false));
  EXPECT_FALSE(PlacePitchCirclePoints(f.chain, {5, 0.5, 0, 0}, false));
  // One beep comes from the zero radius and one from the count below one; the successful call
  // before them adds none.
  EXPECT_EQ(f.view.Beeps, 2);
}

TEST(PointsOnLineTest, FivePointsOnALineOfOneHundredAreTwentyFiveApart) {
  ChainFixture f("pol");
  f.chain.Pick.Pen = {0, 0, 0};
  f.chain.Pick.ChainEnd = {0, 100, 0};
  // Both ends of the line receive a point, so five points leave four gaps of 100 / 4 = 25.
  ASSERT_TRUE(PlacePointsOnLine(f.chain, 5, true));
  const auto e = All(f.db);
  ASSERT_EQ(e.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(e[i].d[0], 0, 1e-9);
    EXPECT_NEAR(e[i].d[1], 25.0 * i, 1e-9);
  }
  EXPECT_FALSE(f.command_state.ChainFileOpen);
  // A single point leaves no gap to divide the line into, so the count of 1 is refused.
  EXPECT_FALSE(PlacePointsOnLine(f.chain, 1, false));
}

}  // namespace
}  // namespace marvane::tessmark
