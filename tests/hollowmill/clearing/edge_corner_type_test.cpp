#include "hollowmill/clearing/edge_corner_type.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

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

// Offsets read one edge's unit tangent at each of its junctions; asked alone, it must be the very
// vector EdgeCornerKind writes there, to the bit, and on a line one vector at both ends.
TEST_F(EdgeCornerTypeTest, AnEdgesUnitTangentIsTheOneItsJunctionsWrite) {
  struct Case {
    const char* name;
    CurvePtr (*make)();
    std::int32_t direction;
    bool line;
  };
  const Case cases[] = {
      {"a slanted line",
       [] {
         return CurveNewLine({0.1, 0.2}, {3.7, -1.3});
       },
       1, true},
      {"a line run backwards",
       [] {
         return CurveNewLine({0.1, 0.2}, {3.7, -1.3});
       },
       -1, true},
      {"a short steep line",
       [] {
         return CurveNewLine({1, 1}, {1 + 1e-7, 4});
       },
       1, true},
      {"an arc",
       [] {
         return CurveNewArcBulge({0, 0}, {2, 1}, 0.3);
       },
       1, false},
      {"an arc run backwards",
       [] {
         return CurveNewArcBulge({0, 0}, {2, 1}, -0.7);
       },
       -1, false},
      {"an arc cut short",
       [] {
         CurvePtr arc = CurveNewArcBulge({0, 0}, {2, 1}, 0.3);
         CurveSetStartT(*arc, 0.25);
         CurveSetEndT(*arc, 0.6);
         return arc;
       },
       1, false},
  };
  for (const Case& c : cases) {
    EdgePtr edge(EdgeNew(nullptr, c.make(), c.direction));
    EdgePtr other(EdgeNew(nullptr, CurveNewLine({-5, 7}, {-4, 9}), 1));
    for (const bool atEnd : {false, true}) {
      Point2D fromKind{-9, -9};
      Point2D written{-9, -9};
      Point2D alone{-9, -9};
      if (atEnd) {
        EdgeCornerKind(*edge, *other, &fromKind, &written);
      } else {
        EdgeCornerKind(*other, *edge, &written, &fromKind);
      }
      ASSERT_TRUE(EdgeRunningUnitTangent(*edge, atEnd, alone)) << c.name;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(alone.x), std::bit_cast<std::uint64_t>(fromKind.x))
          << c.name << (atEnd ? " at its end" : " at its start");
      EXPECT_EQ(std::bit_cast<std::uint64_t>(alone.y), std::bit_cast<std::uint64_t>(fromKind.y))
          << c.name << (atEnd ? " at its end" : " at its start");
    }
    if (c.line) {
      Point2D start;
      Point2D end;
      ASSERT_TRUE(EdgeRunningUnitTangent(*edge, false, start));
      ASSERT_TRUE(EdgeRunningUnitTangent(*edge, true, end));
      EXPECT_EQ(start, end) << c.name;
    }
  }
  // Where EdgeCornerKind writes nothing, neither does the tangent asked alone.
  EdgePtr empty(EdgeNew(nullptr, nullptr, 1));
  EdgePtr point(EdgeNew(nullptr, CurveNewPoint({0, 0}, {0, 1}, {1, 0}), 1));
  EdgePtr dot(EdgeNew(nullptr, CurveNewLine({1, 1}, {1, 1}), 1));
  for (const Edge* edge : {empty.get(), point.get(), dot.get()}) {
    Point2D untouched{-9, -9};
    EXPECT_FALSE(EdgeRunningUnitTangent(*edge, true, untouched));
    EXPECT_EQ(untouched, (Point2D{-9, -9}));
  }
}

}  // namespace
}  // namespace marvane::hollowmill
