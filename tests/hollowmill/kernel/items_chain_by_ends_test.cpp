/*
 * Checks how loose items are put into a chain by their nearest ends, first with plain sticks and
 * then with curves that become polycurves. ItemsChainByEnds reads both ends through the functions
 * it is given, moves the items over to the output list and returns the largest gap between
 * neighbours. The curve functions leave the caller's list as it was and start another polycurve,
 * or stop, where a gap exceeds the tolerance.
 */
#include "hollowmill/kernel/items_chain_by_ends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_poly_building.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::PointNear;

struct Stick {
  Point2D start;
  Point2D end;
  int id;
};

Point2D StickStart(const Stick& stick) {
  return stick.start;
}
Point2D StickEnd(const Stick& stick) {
  return stick.end;
}

std::vector<int> Ids(const List<Stick>& list) {
  std::vector<int> ids;
  for (const Stick* stick : list) ids.push_back(stick->id);
  return ids;
}

TEST(ItemsChainByEndsTest, OrdersByNearestEndAtEitherSideOfTheChain) {
  struct Case {
    const char* name;
    std::vector<Stick> sticks;
    // When set, an item may only be joined start to end. In the last case item 1 touches the
    // chain's end (1, 0) with its own end, yet has to be joined by its start (2, 0), which costs a
    // gap of 1.
    bool noReverse;
    std::vector<int> order;
    // The largest single gap, not the sum: the third case leaves two gaps of 0.1 and expects 0.1.
    double gap;
  };
  const std::vector<Case> cases = {
      {"grows at the front when the first item is in the middle",
       {{{1, 0}, {2, 0}, 1}, {{2, 0}, {3, 0}, 2}, {{0, 0}, {1, 0}, 0}},
       false,
       {0, 1, 2},
       0.0},
      {"a reversed item continues the chain's end",
       {{{0, 0}, {1, 0}, 0}, {{2, 0}, {1, 0}, 1}},
       false,
       {0, 1},
       0.0},
      {"the nearest offer over all items wins, not the first that is close enough",
       {{{0, 0}, {1, 0}, 0}, {{1.5, 0}, {3, 0}, 1}, {{1.1, 0}, {1.4, 0}, 2}},
       false,
       {0, 2, 1},
       0.1},
      {"equal offers keep the earlier item; the later one then fits best at the front",
       {{{0, 0}, {1, 0}, 0}, {{1, 1}, {1, 2}, 1}, {{1, -1}, {1, -2}, 2}},
       false,
       {2, 0, 1},
       std::sqrt(2.0)},
      {"without reversal an item is joined by its matching ends only",
       {{{0, 0}, {1, 0}, 0}, {{2, 0}, {1, 0}, 1}, {{5, 0}, {0, 0}, 2}},
       true,
       {2, 0, 1},
       1.0},
  };
  for (const Case& c : cases) {
    // The lists hold pointers to these sticks, so this copy has to outlive both of them.
    std::vector<Stick> sticks = c.sticks;
    List<Stick> items = ListFromArray(std::span<Stick>(sticks));
    List<Stick> out;
    // In the fourth case items 1 and 2 both lie 1 away from (1, 0), and the earlier one is taken.
    // The chain then ends at (1, 2), which is 3 away from item 2, while the front (0, 0) is only
    // the square root of 2 away, so item 2 goes to the front.
    const double gap = ItemsChainByEnds(items, StickStart, StickEnd, c.noReverse, out);
    EXPECT_TRUE(items.empty()) << c.name;
    EXPECT_EQ(Ids(out), c.order) << c.name;
    EXPECT_NEAR(gap, c.gap, 1e-12) << c.name;
  }
}

TEST(ItemsChainByEndsTest, ChainsInPlaceAndMeasuresTheGapWithoutMoving) {
  std::vector<Stick> sticks = {
      {{3, 0}, {4, 0}, 3}, {{0, 0}, {1, 0}, 0}, {{2, 0}, {3, 0}, 2}, {{1, 0}, {1.5, 0}, 1}};
  List<Stick> items = ListFromArray(std::span<Stick>(sticks));
  // The result is the gap of the chain that ordering would give, here from 1.5 to 2, and not that
  // of the present order.
  EXPECT_DOUBLE_EQ(ItemsChainGap(items, StickStart, StickEnd), 0.5);
  EXPECT_EQ(Ids(items), (std::vector<int>{3, 0, 2, 1}));
  // The same list may serve as input and output; it then ends up holding the chain instead of
  // being emptied.
  ItemsChainByEnds(items, StickStart, StickEnd, false, items);
  EXPECT_EQ(Ids(items), (std::vector<int>{0, 1, 2, 3}));
  List<Stick> none;
  EXPECT_EQ(ItemsChainByEnds(none, StickStart, StickEnd, false, none), 0.0);
}

class CurvesToPolyCurveTest : public testing::RunTimeTolerances {};

// The curves arrive shuffled and partly backwards; the chain grows at both of its ends.
TEST_F(CurvesToPolyCurveTest, ChainsShuffledCurvesByNearestEnds) {
  OwnedCurves curves;
  // release() hands the curve to the list, which owns it from here on.
  ListAppend(curves, CurveNewLine({1, 0}, {2, 0}).release());
  ListAppend(curves, CurveNewArcBulge({3, 1}, {2, 0}, -0.4).release());  // runs backwards
  ListAppend(curves, CurveNewLine({0, 0}, {1, 0}).release());            // before the first
  ListAppend(curves, CurveNewLine({3, 1}, {3, 3}).release());
  CurvePtr poly = CurvesToPolyCurve(curves, 1e-6);
  ASSERT_TRUE(poly);
  // Four curves share three joints, which leaves 4 + 1 = 5 vertices.
  EXPECT_EQ(CurvePolyVertexCount(*poly), 5);
  Point2D start;
  Point2D end;
  ASSERT_TRUE(CurveStartPoint(*poly, start));
  ASSERT_TRUE(CurveEndPoint(*poly, end));
  EXPECT_TRUE(PointNear(start, {0, 0}));
  EXPECT_TRUE(PointNear(end, {3, 3}));
  // The arc, walked the other way, keeps its shape: its bulge changes sign.
  Point2D a;
  Point2D b;
  double bulge = 0;
  // Segments count from 0, so 2 is the arc behind the two lines. It was given from (3, 1) to (2,
  // 0) with bulge -0.4 and is now walked from (2, 0).
  ASSERT_TRUE(CurvePolySegment(*poly, 2, a, b, bulge));
  EXPECT_TRUE(PointNear(a, {2, 0}));
  EXPECT_NEAR(bulge, 0.4, 1e-12);
  // The caller's list keeps its order and its curves.
  EXPECT_EQ(ListCount(curves), 4);
  Point2D first;
  CurveStartPoint(*curves.first()->data, first);
  EXPECT_TRUE(PointNear(first, {1, 0}));

  OwnedCurves pieces;
  CurvesToPolyCurves(curves, 1e-6, pieces);
  EXPECT_EQ(ListCount(pieces), 1);
}

TEST_F(CurvesToPolyCurveTest, GapsLargerThanTheToleranceSplitThePolycurves) {
  OwnedCurves curves;
  ListAppend(curves, CurveNewLine({0, 0}, {1, 0}).release());
  ListAppend(curves, CurveNewLine({5, 0}, {6, 0}).release());
  ListAppend(curves, CurveNewLine({1, 0}, {1, 1}).release());
  ListAppend(curves, CurveNewLine({6, 0}, {6, 1}).release());
  CurvePtr one = CurvesToPolyCurve(curves, 1e-6);
  ASSERT_TRUE(one);
  // The lines form two separate groups of two, each with 3 vertices. The single form returns one
  // group and leaves the other out, whereas CurvesToPolyCurves below returns both.
  EXPECT_EQ(CurvePolyVertexCount(*one), 3);
  OwnedCurves pieces;
  CurvesToPolyCurves(curves, 1e-6, pieces);
  ASSERT_EQ(ListCount(pieces), 2);
  int total = 0;
  for (const Curve* piece : pieces) total += CurvePolyVertexCount(*piece);
  EXPECT_EQ(total, 6);
}

}  // namespace
}  // namespace marvane::hollowmill
