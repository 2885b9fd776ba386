#include "hollowmill/clearing/edge_corner_type.h"

#include <gtest/gtest.h>

#include "hollowmill/kernel/curve_constructors.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

class EdgeCornerTypeTest : public testing::RunTimeTolerances {};

enum class Side { kLineIn, kLineOut, kPoint, kNoCurve };

// The edges around a corner at the origin: a line coming in from the left, a line going out
// upwards (a left turn, so convex without the point), a corner point there whose own tangents
// would make a left turn with either line, or an edge whose curve is gone.
EdgePtr EdgeFor(Side side) {
  switch (side) {
    case Side::kLineIn:
      return EdgePtr(EdgeNew(nullptr, CurveNewLine({-1, 0}, {0, 0}), 1));
    case Side::kLineOut:
      return EdgePtr(EdgeNew(nullptr, CurveNewLine({0, 0}, {0, 1}), 1));
    case Side::kPoint:
      return EdgePtr(EdgeNew(nullptr, CurveNewPoint({0, 0}, {0, 1}, {1, 0}), 1));
    case Side::kNoCurve:
      return EdgePtr(EdgeNew(nullptr, nullptr, 1));
  }
  return nullptr;
}

TEST_F(EdgeCornerTypeTest, APointEdgeOnEitherSideMakesTheJunctionTangent) {
  struct Case {
    const char* name;
    Side a;
    Side b;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"line into line", Side::kLineIn, Side::kLineOut, kCornerConvex},
      {"point first", Side::kPoint, Side::kLineOut, kCornerTangent},
      {"point second", Side::kLineIn, Side::kPoint, kCornerTangent},
      {"two points", Side::kPoint, Side::kPoint, kCornerTangent},
      {"no curve, then a point", Side::kNoCurve, Side::kPoint, kCornerTangent},
      {"a point, then no curve", Side::kPoint, Side::kNoCurve, kCornerTangent},
  };
  for (const Case& c : cases) {
    EdgePtr a = EdgeFor(c.a);
    EdgePtr b = EdgeFor(c.b);
    EXPECT_EQ(EdgeCornerKind(*a, *b), c.kind) << c.name;
    Point2D tA;
    Point2D tB;
    EXPECT_EQ(EdgeCornerKind(*a, *b, &tA, &tB), c.kind) << c.name << ": asking for tangents";
    EXPECT_EQ(EdgeCornerType(*a, *b), c.kind) << c.name;
    EXPECT_EQ(a->cornerKind, c.kind) << c.name << ": kept in the first edge";
  }
}

}  // namespace
}  // namespace marvane::hollowmill
