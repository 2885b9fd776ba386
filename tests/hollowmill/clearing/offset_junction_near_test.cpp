#include "hollowmill/clearing/offset_junction_near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/curve_offset.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::BulgeVertex;

class OffsetJunctionNearTest : public testing::RunTimeTolerances {};

TEST_F(OffsetJunctionNearTest, BoundsShowTheCutEndsNearOnlyWithRoomToSpare) {
  // Two-edge paths turning right at the origin, offset to their right by 1, so the junction is
  // concave; the offsets of the two edges cross once inside both. A quarter turn into (or out of)
  // a clockwise arc of radius 2.5 leaves ends that lie well within 1 of the other edge; a turn of
  // 1e-4 rad into an arc bending towards the offset leaves the end of the line's offset only about
  // 5e-9 nearer than 1 to the arc, which rounding could turn, so the bounds do not show it.
  const double d = 1.0;
  const double quarter = -std::tan(std::numbers::pi / 8.0);  // bulge of a clockwise quarter
  const double slight = 1e-4;
  const double radius = 5.0;
  // The slight turn: an arc from the origin, heading just right of east, centre on its right.
  const Point2D centre{-radius * std::sin(slight), -radius * std::cos(slight)};
  const double sweep = std::numbers::pi / 3.0;
  const double startAngle = std::atan2(-centre.y, -centre.x);
  const Point2D arcEnd{centre.x + radius * std::cos(startAngle - sweep),
                       centre.y + radius * std::sin(startAngle - sweep)};
  struct Case {
    const char* name;
    std::vector<BulgeVertex> path;
    bool near;
  };
  const Case cases[] = {
      {"line into a quarter arc", {{{-5, 0}, 0}, {{0, 0}, quarter}, {{-2.5, -2.5}, 0}}, true},
      {"quarter arc into a line", {{{-2.5, -2.5}, quarter}, {{0, 0}, 0}, {{0, -5}, 0}}, true},
      {"line into an arc turning slightly",
       {{{-5, 0}, 0}, {{0, 0}, -std::tan(sweep / 4.0)}, {arcEnd, 0}},
       false},
  };
  for (const Case& c : cases) {
    LoopPtr path(testing::LoopFromBulges(c.path, false));
    const Edge& A = *ListFirstData(path->edges);
    const Edge& B = *ListLastData(path->edges);
    EdgePtr a(EdgeNew(nullptr, CurveOffset(*A.curve, d), 1));
    EdgePtr b(EdgeNew(nullptr, CurveOffset(*B.curve, d), 1));
    ASSERT_TRUE(a != nullptr && b != nullptr) << c.name;
    ArcMeetings meetings;
    ASSERT_TRUE(IntersectLinesAndArcs(*a->curve, *b->curve, 1, meetings)) << c.name;
    ASSERT_EQ(meetings.count, 1) << c.name << ": the offsets cross once";
    EXPECT_EQ(CutAwayEndsLieNear(A, *a, B, *b, meetings.at[0].point, d), c.near) << c.name;
  }
}

}  // namespace
}  // namespace marvane::hollowmill
