#include "hollowmill/clearing/edge_corner_type.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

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

// A walk over chains of edges tells each junction's kind as EdgeCornerKind does and each second
// edge's unit start tangent as EdgeRunningUnitTangent does, to the bit: on lines and arcs run
// either way, turning just inside and outside the resolution or doubling back, beside point edges,
// edges without curves, lines of no extent and coordinates that are not numbers, and where a
// junction does not start at the edge the one before ended at.
TEST_F(EdgeCornerTypeTest, AWalkOverJunctionsAnswersAsEachJunctionAlone) {
  const double res = Tolerances().Resolution();
  const double turns[] = {0.0,
                          0.4 * res,
                          -0.4 * res,
                          0.99 * res,
                          -res,
                          res,
                          1.01 * res,
                          -1.01 * res,
                          2.0 * res,
                          -2.0 * res,
                          0.3,
                          -0.3,
                          2.5,
                          -2.5,
                          std::numbers::pi,
                          std::numbers::pi - res};
  std::mt19937 random(5171);
  std::uniform_real_distribution<double> heading(0.0, 2.0 * std::numbers::pi);
  std::uniform_real_distribution<double> length(1e-3, 20.0);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(turns)) - 1);
  std::uniform_int_distribution<int> kind(0, 15);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int round = 0; round < 200; ++round) {
    // A chain of edges each turning from the one before by a turn of the table.
    std::vector<EdgePtr> edges;
    Point2D at{length(random) - 10.0, length(random) - 10.0};
    double direction = heading(random);
    for (int i = 0; i < 12; ++i) {
      direction += turns[static_cast<std::size_t>(pick(random))];
      const Point2D next = at + length(random) * Point2D{std::cos(direction), std::sin(direction)};
      const int k = kind(random);
      CurvePtr curve;
      if (k < 8) {
        curve = CurveNewLine(at, next);
      } else if (k < 11) {
        curve = CurveNewArcBulge(at, next, k == 8 ? 1e-9 : (k == 9 ? 0.4 : -0.3));
        if (k == 10) CurveSetEndT(*curve, 0.7);
      } else if (k == 11) {
        curve = CurveNewPoint(at, {1, 0}, {0, 1});
      } else if (k == 12) {
        curve = CurveNewLine(at, at);
      } else if (k == 13) {
        curve = CurveNewLine(at, {nan, next.y});
      }
      // A line run backwards keeps the chain's way when its curve runs the other way.
      const bool backwards = k == 14;
      if (backwards) curve = CurveNewLine(next, at);
      edges.emplace_back(EdgeNew(nullptr, std::move(curve), backwards ? -1 : 1));
      at = next;
    }
    JunctionKinds walk;
    const auto check = [&](std::size_t i, std::size_t j, const std::string& what) {
      const Edge& a = *edges[i];
      const Edge& b = *edges[j];
      ASSERT_EQ(walk.Of(a, b), EdgeCornerKind(a, b)) << what;
      Point2D fromWalk{-9, -9};
      Point2D alone{-9, -9};
      ASSERT_EQ(walk.SecondUnitTangent(fromWalk), EdgeRunningUnitTangent(b, false, alone)) << what;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(fromWalk.x), std::bit_cast<std::uint64_t>(alone.x))
          << what;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(fromWalk.y), std::bit_cast<std::uint64_t>(alone.y))
          << what;
    };
    const std::string what = "round " + std::to_string(round);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
      check(i, i + 1, what + ", junction " + std::to_string(i));
    }
    // Round the chain again skipping edges: no junction starts where the last one ended.
    for (std::size_t i = 0; i + 2 < edges.size(); i += 2) {
      check(i, i + 2, what + ", from " + std::to_string(i) + " past one");
    }
    check(edges.size() - 1, 0, what + ", closing");
  }
}

}  // namespace
}  // namespace marvane::hollowmill
