#pragma once
// Shared helpers of the edge, loop and region tests: loops from corner points and circles, regions
// from loops, and readers of a loop's geometry in running order.

#include <initializer_list>
#include <utility>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill::testing {

// Line edges through the points in order; with `close`, a last line back to the first point.
inline LoopPtr PolygonLoop(const std::vector<Point2D>& points, bool close = true) {
  List<Edge> edges;
  const std::size_t n = points.size();
  const std::size_t count = close ? n : n - 1;
  for (std::size_t i = 0; i < count; ++i) {
    ListAppend(edges, EdgeNew(nullptr, CurveNewLine(points[i], points[(i + 1) % n]), 1));
  }
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

// The axis-aligned rectangle from (x0, y0) to (x1, y1), counter-clockwise from its lower left.
inline LoopPtr RectangleLoop(double x0, double y0, double x1, double y1) {
  return PolygonLoop({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// The rectangle running clockwise from its lower left, as an island runs.
inline LoopPtr RectangleLoopCw(double x0, double y0, double x1, double y1) {
  return PolygonLoop({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

// One full-circle edge, used along its curve (counter-clockwise) or against it.
inline LoopPtr CircleLoop(Point2D centre, double radius, bool ccw = true) {
  List<Edge> edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewCircle(centre, radius), ccw ? 1 : -1));
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

// A region of the outer loop and the islands, taking all of them over.
inline RegionPtr RegionOf(LoopPtr outer, std::initializer_list<Loop*> islands = {}) {
  List<Loop> loops;
  ListAppend(loops, outer.release());
  for (Loop* island : islands) ListAppend(loops, island);
  return RegionPtr(RegionNew(std::move(loops)));
}

inline std::vector<Edge*> EdgesOf(const Loop& loop) {
  std::vector<Edge*> edges;
  for (Edge* edge : loop.edges) edges.push_back(edge);
  return edges;
}

// A place on the edge a fraction of the way along its running range.
inline LoopPosition PlaceOn(Edge* edge, double fraction) {
  const double s = EdgeStartParam(edge).t;
  const double e = EdgeEndParam(edge).t;
  LoopPosition position;
  EdgePositionFromValue(edge, s + fraction * (e - s), position);
  return position;
}

// The running start point of every edge, then the running end of the last one.
inline std::vector<Point2D> RunningPoints(const Loop& loop) {
  std::vector<Point2D> points;
  for (const Edge* edge : loop.edges) {
    Point2D p;
    EdgeStartPoint(edge, p);
    points.push_back(p);
  }
  Point2D end;
  if (LoopEndPoint(&loop, end)) points.push_back(end);
  return points;
}

}  // namespace marvane::hollowmill::testing
