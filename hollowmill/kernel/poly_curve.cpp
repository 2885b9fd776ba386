// Polycurve storage: blocks of vertices, their growth, and access to segments and end points.

#include "hollowmill/kernel/poly_curve.h"

#include <algorithm>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

void PolyBlockInit(PolyBlock& block, std::int32_t capacity, std::int32_t count) {
  block.capacity = std::max<std::int32_t>(capacity, 0);
  block.count = std::clamp<std::int32_t>(count, 0, block.capacity);
  block.vertices.assign(static_cast<std::size_t>(block.capacity), PolyVertex{});
}

PolyBlock PolyBlockNew(std::int32_t capacity) {
  PolyBlock block;
  PolyBlockInit(block, capacity, 0);
  return block;
}

PolyCurve PolyCurveNew(std::int32_t capacity, std::int32_t count) {
  PolyCurve poly;
  PolyBlockInit(poly, capacity, count);
  return poly;
}

void PolyBlockSetPoints(std::span<const Point2D> points, PolyBlock& block) {
  const auto n = static_cast<std::int32_t>(points.size());
  if (block.capacity < n) PolyBlockInit(block, n, n);
  block.count = n;
  for (std::size_t i = 0; i < points.size(); ++i) {
    block.vertices[i] = {points[i].x, points[i].y, 0.0};
  }
}

PolyCurve PolyCurveFromPoints(std::span<const Point2D> points) {
  const auto n = static_cast<std::int32_t>(points.size());
  PolyCurve poly = PolyCurveNew(n, n);
  PolyBlockSetPoints(points, poly);
  return poly;
}

void PolyBlockCopyInto(const PolyBlock& source, PolyBlock& destination) {
  if (destination.capacity < source.count) PolyBlockInit(destination, source.count, 0);
  std::copy_n(source.vertices.begin(), source.count, destination.vertices.begin());
  destination.count = source.count;
}

bool PolyBlockGrow(PolyBlock& block, std::int32_t extra) {
  if (block.capacity >= block.count + extra) return true;
  block.capacity = block.count + extra + kPolyGrowthSlack;
  block.vertices.resize(static_cast<std::size_t>(block.capacity));
  return true;
}

bool PolyBlockSetFirst(PolyBlock& block, Point2D point) {
  if (block.capacity < 1) return false;
  if (block.count < 1) block.count = 1;
  block.vertices[0].x = point.x;
  block.vertices[0].y = point.y;
  return true;
}

bool PolyCurveSetFirst(PolyCurve& poly, Point2D point) {
  if (poly.count > 0) return PolyBlockSetFirst(poly, point);
  for (PolyBlock& block : poly.continuation) {
    if (block.count > 0) return PolyBlockSetFirst(block, point);
  }
  return PolyBlockSetFirst(poly, point);
}

void PolyCurveAddBlock(PolyCurve& poly, PolyBlock block) {
  poly.continuation.push_back(std::move(block));
}

std::int32_t PolyCurveVertexCount(const PolyCurve& poly) {
  std::int32_t n = poly.count;
  for (const PolyBlock& block : poly.continuation) {
    if (block.count > 0) n += block.count - 1;
  }
  return n;
}

namespace {

ArcWindow WindowOf(const PolyBlock& block, std::int32_t i) {
  const PolyVertex& a = block.vertices[static_cast<std::size_t>(i)];
  const PolyVertex& b = block.vertices[static_cast<std::size_t>(i) + 1];
  return {{a.x, a.y}, a.bulge, {b.x, b.y}};
}

}  // namespace

std::optional<ArcWindow> PolyBlockSegmentAt(const PolyBlock& block, std::int32_t& index) {
  if (block.count <= 0) return std::nullopt;
  if (index < block.count - 1) return WindowOf(block, index);
  index -= block.count - 1;
  return std::nullopt;
}

std::optional<ArcWindow> PolyCurveSegmentAt(const PolyCurve& poly, std::int32_t i) {
  if (i < 0) return std::nullopt;
  if (std::optional<ArcWindow> found = PolyBlockSegmentAt(poly, i)) return found;
  for (const PolyBlock& block : poly.continuation) {
    if (std::optional<ArcWindow> found = PolyBlockSegmentAt(block, i)) return found;
  }
  return std::nullopt;
}

bool PolyCurveSegmentParts(const PolyCurve& poly, std::int32_t i, Point2D& start, Point2D& end,
                           double& bulge) {
  const std::optional<ArcWindow> window = PolyCurveSegmentAt(poly, i);
  if (!window) return false;
  ArcGetParts(*window, &start, &end, &bulge);
  return true;
}

bool PolyCurveSegmentInfo(const PolyCurve& poly, std::int32_t i, Point2D* centre, Point2D* end,
                          double* radius, double* startAngle, double* sweep, int* sense) {
  const std::optional<ArcWindow> window = PolyCurveSegmentAt(poly, i);
  if (!window) return false;
  return ArcInfo(*window, centre, end, radius, startAngle, sweep, sense);
}

const PolyBlock* PolyCurveFirstBlock(const PolyCurve& poly) {
  if (poly.count > 0) return &poly;
  for (const PolyBlock& block : poly.continuation) {
    if (block.count > 0) return &block;
  }
  return nullptr;
}

PolyBlock* PolyCurveLastBlock(PolyCurve& poly) {
  if (!poly.continuation.empty() && poly.continuation.back().count > 0) {
    return &poly.continuation.back();
  }
  if (poly.count > 0) return &poly;
  return nullptr;
}

const PolyBlock* PolyCurveLastBlock(const PolyCurve& poly) {
  return PolyCurveLastBlock(const_cast<PolyCurve&>(poly));
}

bool PolyBlockFirstPoint(const PolyBlock& block, Point2D& point) {
  if (block.count < 1) return false;
  point = PolyVertexPoint(block.vertices[0]);
  return true;
}

bool PolyBlockLastPoint(const PolyBlock& block, Point2D& point) {
  if (block.count < 1) return false;
  point = PolyVertexPoint(block.vertices[static_cast<std::size_t>(block.count) - 1]);
  return true;
}

bool PolyCurveFirstPoint(const PolyCurve& poly, Point2D& point) {
  const PolyBlock* block = PolyCurveFirstBlock(poly);
  return block != nullptr && PolyBlockFirstPoint(*block, point);
}

bool PolyCurveLastPoint(const PolyCurve& poly, Point2D& point) {
  for (auto it = poly.continuation.rbegin(); it != poly.continuation.rend(); ++it) {
    if (it->count > 0) return PolyBlockLastPoint(*it, point);
  }
  return PolyBlockLastPoint(poly, point);
}

std::optional<ArcWindow> PolyBlockLastSegment(const PolyBlock& block) {
  if (block.count < 2) return std::nullopt;
  return WindowOf(block, block.count - 2);
}

std::optional<ArcWindow> PolyCurveLastSegment(const PolyCurve& poly) {
  for (auto it = poly.continuation.rbegin(); it != poly.continuation.rend(); ++it) {
    if (it->count >= 2) return PolyBlockLastSegment(*it);
  }
  return PolyBlockLastSegment(poly);
}

bool PolyBlockIsClosed(const PolyBlock& block) {
  Point2D first;
  Point2D last;
  if (!PolyBlockFirstPoint(block, first) || !PolyBlockLastPoint(block, last)) return false;
  return PointsCoincide(first, last);
}

bool PolyCurveIsClosed(const PolyCurve& poly) {
  Point2D first;
  Point2D last;
  if (!PolyCurveFirstPoint(poly, first) || !PolyCurveLastPoint(poly, last)) return false;
  return PointsCoincide(first, last);
}

}  // namespace marvane::hollowmill
