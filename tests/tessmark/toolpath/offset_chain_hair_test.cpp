// Offsets of chains with a hair: a line that goes out to a tip and comes back along itself. The
// offsets of its two lines never meet, so even a sharp corner is rolled round the tip on the side
// the hair stands on; on the other side of an outline the hair is no wall to follow, and its rolled
// offset would fold back across the path as a loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tessmark/toolpath/offset_chain.h"
#include "tessmark/toolpath/offset_clearance.h"
#include "tests/tessmark/toolpath/offset_chain_support.h"
#include "tests/tessmark/toolpath/raster_test_support.h"

namespace marvane::tessmark {
namespace {

using namespace offset_test;
using raster_test::Points;

// Named, so that the helpers keep to this file when the test sources are compiled in batches.
namespace hair_test {

const char* CornerName(double corner) {
  return corner == CornerCode::kRoll ? "rolled" : "sharp";
}

// The chain through the given points, closed when the last point is the first.
ChainArray ChainThrough(const Points& points) {
  ChainArray chain = Started(points[0].first, points[0].second);
  for (std::size_t i = 1; i < points.size(); ++i) {
    AddLine(chain, points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
  }
  MarkChainEnds(chain);
  return chain;
}

// Points along an element of an offset, its ends included, close enough on an arc that a
// polygon through them crosses itself where the path does.
std::vector<std::pair<double, double>> PointsInCutOrder(const ChainElement& e) {
  std::vector<std::pair<double, double>> points;
  if (e.Kind != ChainElementKind::kArc) {
    points.emplace_back(e.D[1], e.D[2]);
    points.emplace_back(e.D[4], e.D[5]);
    return points;
  }
  double s = e.D[7], f = e.D[8];
  if (e.D[6] < 0) std::swap(s, f);
  s = std::fmod(std::fmod(s, 360) + 360, 360);
  f = std::fmod(std::fmod(f, 360) + 360, 360);
  if (f <= s) f += 360;
  for (int k = 0; k <= 32; ++k) {
    const double a = (s + (f - s) * k / 32) * M_PI / 180;
    points.emplace_back(e.D[3] + std::fabs(e.D[6]) * std::cos(a),
                        e.D[4] + std::fabs(e.D[6]) * std::sin(a));
  }
  // In the direction the path runs.
  if (e.D[6] < 0) std::reverse(points.begin(), points.end());
  return points;
}

// The path as one polygon, in the order it is cut.
Points PathOf(const ChainArray& offset) {
  Points path;
  for (int i = 2; i <= offset.Count; ++i) {
    for (const auto& point : PointsInCutOrder(offset[i])) {
      if (path.empty() ||
          std::hypot(point.first - path.back().first, point.second - path.back().second) > 1e-9) {
        path.push_back(point);
      }
    }
  }
  return path;
}

double Cross(double ax, double ay, double bx, double by) {
  return ax * by - ay * bx;
}

// Whether two pieces of the path that do not follow each other cross or touch.
bool CrossesItself(const Points& path) {
  const std::size_t n = path.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 2; j + 1 < n; ++j) {
      if (i == 0 && j + 2 == n && path.front() == path.back()) continue;
      const auto [ax, ay] = path[i];
      const auto [bx, by] = path[i + 1];
      const auto [cx, cy] = path[j];
      const auto [dx, dy] = path[j + 1];
      const double c1 = Cross(bx - ax, by - ay, cx - ax, cy - ay);
      const double c2 = Cross(bx - ax, by - ay, dx - ax, dy - ay);
      const double c3 = Cross(dx - cx, dy - cy, ax - cx, ay - cy);
      const double c4 = Cross(dx - cx, dy - cy, bx - cx, by - cy);
      if (c1 * c2 < 0 && c3 * c4 < 0) return true;
    }
  }
  return false;
}

// No point of the path lies nearer the drawn chain than the distance, and every arc and the
// middle of every line lie exactly at it; only a line's ends may lie farther, at a sharp corner.
void ExpectAtTheDistance(const ChainArray& offset, const Points& drawn, double distance,
                         const std::string& what) {
  const double reach = std::fabs(distance);
  for (int i = 2; i <= offset.Count; ++i) {
    const ChainElement& e = offset[i];
    for (const auto& [x, y] : PointsInCutOrder(e)) {
      EXPECT_GE(raster_test::PolygonDistance(x, y, drawn), reach - 1e-6)
          << what << ": element " << i << " at " << x << ", " << y;
      if (e.Kind == ChainElementKind::kArc) {
        EXPECT_NEAR(raster_test::PolygonDistance(x, y, drawn), reach, 1e-6)
            << what << ": arc " << i << " at " << x << ", " << y;
      }
    }
    if (e.Kind != ChainElementKind::kArc) {
      const double mx = (e.D[1] + e.D[4]) / 2, my = (e.D[2] + e.D[5]) / 2;
      EXPECT_NEAR(raster_test::PolygonDistance(mx, my, drawn), reach, 1e-6)
          << what << ": line " << i << " at " << mx << ", " << my;
    }
  }
}

bool Passes(const Points& path, double x, double y) {
  return raster_test::PolygonDistance(x, y, path) < 1e-6;
}

}  // namespace hair_test

using namespace hair_test;

// A square of 10 with one hair, anticlockwise, cut inside (on the left) or outside, with either
// corner style, at the tool radius and a rounding past it as the machining driver nudges it. The
// hair stands inside or outside the square, drawn as its own two lines or along a longer side; it
// is rolled round on the side it stands on and left alone on the other, where the path keeps to
// its side of the square and never crosses itself. Rolled, no point of the path stands farther off
// than the distance: the square's outside corners are rolled round, the hair's foot is not.
TEST(OffsetChainHair, AHairOnAClosedOutlineIsRolledRoundOnlyOnTheSideItStandsOn) {
  const struct {
    const char* Name;
    Points Outline;
    bool Inside;  // the hair stands inside the square
    std::pair<double, double> Tip;
    std::pair<double, double> Unit;  // from the hair's foot towards its tip
  } cases[] = {
      {"hair into the square from its bottom side",
       {{0, 0}, {5, 0}, {5, 4}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       true,
       {5, 4},
       {0, 1}},
      {"hair out of the square from its right side",
       {{0, 0}, {10, 0}, {10, 5}, {14, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
       false,
       {14, 5},
       {1, 0}},
      {"hair out along the right side, drawn as one line with it",
       {{0, 0}, {10, 0}, {10, 14}, {10, 10}, {0, 10}, {0, 0}},
       false,
       {10, 14},
       {0, 1}},
      {"hair out along the top side, drawn as one line with it on the way back",
       {{0, 0}, {10, 0}, {10, 10}, {14, 10}, {0, 10}, {0, 0}},
       false,
       {14, 10},
       {1, 0}},
      {"hair into the square from its top side",
       {{0, 0}, {10, 0}, {10, 10}, {3, 10}, {3, 6}, {3, 10}, {0, 10}, {0, 0}},
       true,
       {3, 6},
       {0, -1}},
      {"hair into the square from its bottom side, the chain starting at its tip",
       {{5, 4}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}, {5, 4}},
       true,
       {5, 4},
       {0, 1}},
      {"hair out along the right side, the chain starting at its tip",
       {{10, 14}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 14}},
       false,
       {10, 14},
       {0, 1}},
      {"slanted hair into the square from its corner",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 3}, {0, 0}},
       true,
       {4, 3},
       {0.8, 0.6}},
  };
  for (const double corner : {CornerCode::kSharp, CornerCode::kRoll}) {
    for (const auto& c : cases) {
      for (const double d0 : {0.5, -0.5, 0.5 + 3.17e-12, -0.5 - 3.17e-12}) {
        const Points& outline = c.Outline;
        const bool on_its_side = (d0 > 0) == c.Inside;
        ChainArray chain = ChainThrough(outline);
        OffsetContext context = Context(corner);
        double d = d0;
        OffsetChain(chain, d, context);
        std::ostringstream distance;
        distance.precision(15);
        distance << d0;
        const std::string what =
            std::string(CornerName(corner)) + ", " + c.Name + ", " + distance.str();
        ASSERT_GT(chain.Count, 2) << what;
        const Points path = PathOf(chain);
        EXPECT_FALSE(CrossesItself(path)) << what;
        ExpectAtTheDistance(chain, outline, d0, what);
        const double tx = c.Tip.first + 0.5 * c.Unit.first;
        const double ty = c.Tip.second + 0.5 * c.Unit.second;
        EXPECT_EQ(Passes(path, tx, ty), on_its_side) << what;
        // The square's corners are passed one distance off both sides on the outside, sharp.
        for (const auto& [x, y] : path) {
          const bool in_square = x > 0 && x < 10 && y > 0 && y < 10;
          EXPECT_EQ(in_square, d0 > 0) << what << ": " << x << ", " << y;
          if (corner == CornerCode::kRoll) {
            EXPECT_NEAR(raster_test::PolygonDistance(x, y, outline), 0.5, 1e-6)
                << what << ": " << x << ", " << y;
          }
        }
      }
    }
  }
}

// An open chain out along a line and back along it, cut sharp on either side: the tip is rolled
// round and the cut runs back on the other side, one distance off the line all the way.
TEST(OffsetChainHair, AnOpenLineOutAndBackIsRolledRoundItsTip) {
  for (const double degrees : {0.0, 90.0, 213.7}) {
    for (const double d0 : {0.5, -0.5}) {
      const double ux = std::cos(degrees * M_PI / 180), uy = std::sin(degrees * M_PI / 180);
      const Points line = {{1, 2}, {1 + 4 * ux, 2 + 4 * uy}, {1, 2}};
      ChainArray chain = ChainThrough(line);
      OffsetContext context = Context(CornerCode::kSharp);
      double d = d0;
      OffsetChain(chain, d, context);
      const std::string what = std::to_string(degrees) + " degrees, " + std::to_string(d0);
      ASSERT_GT(chain.Count, 2) << what;
      const Points path = PathOf(chain);
      EXPECT_FALSE(CrossesItself(path)) << what;
      ExpectAtTheDistance(chain, line, d0, what);
      EXPECT_TRUE(Passes(path, 1 + 4.5 * ux, 2 + 4.5 * uy)) << what;
      EXPECT_TRUE(Passes(path, 1 + 2 * ux - 0.5 * uy, 2 + 2 * uy + 0.5 * ux)) << what;
      EXPECT_TRUE(Passes(path, 1 + 2 * ux + 0.5 * uy, 2 + 2 * uy - 0.5 * ux)) << what;
    }
  }
}

}  // namespace
}  // namespace marvane::tessmark
