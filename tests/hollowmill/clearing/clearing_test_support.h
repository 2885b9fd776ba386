#pragma once
// Shapes for the offsetting tests and benchmarks: polygons, bulge outlines, circles, the two stars
// and the rectangle with islands, each built straight from curves so no chaining is involved.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill::testing {

struct BulgeVertex {
  Point2D point;
  double bulge = 0.0;  // of the segment leaving the point
};

// A loop of lines and arcs through the vertices; closed back to the first vertex when asked.
inline Loop* LoopFromBulges(const std::vector<BulgeVertex>& vertices, bool closed) {
  List<Edge> edges;
  const std::size_t n = vertices.size();
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const BulgeVertex& a = vertices[i];
    const Point2D b = vertices[(i + 1) % n].point;
    CurvePtr curve =
        a.bulge == 0.0 ? CurveNewLine(a.point, b) : CurveNewArcBulge(a.point, b, a.bulge);
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
  }
  return LoopNew(nullptr, std::move(edges));
}

inline Loop* LoopFromPoints(const std::vector<Point2D>& points, bool closed) {
  std::vector<BulgeVertex> vertices;
  for (const Point2D& p : points) vertices.push_back({p, 0.0});
  return LoopFromBulges(vertices, closed);
}

// Counter-clockwise rectangle from its lower left corner.
inline Loop* Rectangle(double x, double y, double width, double height) {
  return LoopFromPoints({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, true);
}

// A circle of two half arcs, counter-clockwise unless asked otherwise.
inline Loop* Circle(Point2D centre, double radius, bool clockwise = false) {
  const double b = clockwise ? -1.0 : 1.0;
  return LoopFromBulges({{{centre.x + radius, centre.y}, b}, {{centre.x - radius, centre.y}, b}},
                        true);
}

// Arcs of one radius about points evenly round a circle about the origin, each from where it
// meets the arc before to where it meets the next, counter-clockwise: the outline the tool
// centre keeps inside a wall of hollows between those points.
inline Loop* ArcsAboutPointsRound(int count, double circleRadius, double arcRadius) {
  const double half = std::numbers::pi / count;
  const double gap = 2.0 * circleRadius * std::sin(half);
  const double inward =
      circleRadius * std::cos(half) - std::sqrt(arcRadius * arcRadius - gap * gap / 4.0);
  std::vector<BulgeVertex> vertices;
  for (int i = 0; i < count; ++i) {
    const double angle = (2 * i + 1) * half;
    vertices.push_back({{inward * std::cos(angle), inward * std::sin(angle)}, 0.0});
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Point2D a = vertices[i].point;
    const Point2D b = vertices[(i + 1) % vertices.size()].point;
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    vertices[i].bulge = -std::tan(0.5 * std::asin(0.5 * chord / arcRadius));
  }
  return LoopFromBulges(vertices, true);
}

inline Region* RegionOf(std::vector<Loop*> loops) {
  List<Loop> list;
  for (Loop* loop : loops) ListAppend(list, loop);
  return RegionNew(std::move(list));
}

// The star r = 50 + 10 sin 12 theta.
inline Point2D StarPoint(double theta) {
  const double r = 50.0 + 10.0 * std::sin(12.0 * theta);
  return {r * std::cos(theta), r * std::sin(theta)};
}

inline Point2D StarTangent(double theta) {
  const double r = 50.0 + 10.0 * std::sin(12.0 * theta);
  const double dr = 120.0 * std::cos(12.0 * theta);
  return {dr * std::cos(theta) - r * std::sin(theta), dr * std::sin(theta) + r * std::cos(theta)};
}

// The star as a polygon of n lines, counter-clockwise.
inline Loop* LineStar(int n) {
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) points.push_back(StarPoint(2.0 * std::numbers::pi * i / n));
  return LoopFromPoints(points, true);
}

// The star as n arcs through its sample points, each leaving along the previous one's end
// tangent, so consecutive arcs meet tangentially.
inline Loop* ArcStar(int n) {
  List<Edge> edges;
  Point2D tangent = StarTangent(0.0);
  for (int i = 0; i < n; ++i) {
    const Point2D a = StarPoint(2.0 * std::numbers::pi * i / n);
    const Point2D b = StarPoint(2.0 * std::numbers::pi * ((i + 1) % n) / n);
    CurvePtr arc = CurveNewArcStartTangent(a, tangent, b);
    if (arc == nullptr) arc = CurveNewLine(a, b);
    CurveEndTangent(*arc, tangent);
    ListAppend(edges, EdgeNew(nullptr, std::move(arc), 1));
  }
  return LoopNew(nullptr, std::move(edges));
}

// A 100 x 60 rectangle with three islands of radius 8 along its middle line.
inline Region* RectangleWithIslands() {
  return RegionOf({Rectangle(0, 0, 100, 60), Circle({25, 30}, 8, true), Circle({50, 30}, 8, true),
                   Circle({75, 30}, 8, true)});
}

// The distance from the point to the nearest place of any edge, ends included. Edges whose boxes
// lie farther than the reach are passed over: infinity when every edge is.
inline double DistanceToLoop(const Loop& loop, Point2D point,
                             double reach = std::numeric_limits<double>::infinity()) {
  double best = std::numeric_limits<double>::infinity();
  for (const Edge* edge : loop.edges) {
    const Box2D& box = edge->curve->box;
    if (point.x < box.xmin - reach || point.x > box.xmax + reach || point.y < box.ymin - reach ||
        point.y > box.ymax + reach) {
      continue;
    }
    Point2D foot;
    if (CurveProjectPoint(*edge->curve, point, nullptr, foot)) {
      best = std::min(best, PointDistance(point, foot));
    }
    Point2D end;
    if (CurveStartPoint(*edge->curve, end)) best = std::min(best, PointDistance(point, end));
    if (CurveEndPoint(*edge->curve, end)) best = std::min(best, PointDistance(point, end));
  }
  return best;
}

// The loops of a list, or of every region of a list, in order: what comparisons of two
// offsets' outputs walk side by side.
inline std::vector<const Loop*> LoopsOf(const List<Loop>& loops) {
  std::vector<const Loop*> all;
  for (const Loop* loop : loops) all.push_back(loop);
  return all;
}

inline std::vector<const Loop*> LoopsOf(const List<Region>& regions) {
  std::vector<const Loop*> all;
  for (const Region* region : regions) {
    for (const Loop* loop : region->loops) all.push_back(loop);
  }
  return all;
}

}  // namespace marvane::hollowmill::testing
