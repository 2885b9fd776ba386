#include "hollowmill/clearing/offset_chains.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "hollowmill/clearing/edge_corner_type.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

struct RawEdge {
  EdgePtr edge;
  double distance = 0.0;
};

bool IsPointEdge(const Edge& edge) {
  return edge.curve != nullptr && CurveKindOf(*edge.curve) == CurveKind::kPointWithTangents;
}

Point2D UnitOr(Point2D v, Point2D fallback) {
  return VectorNormalize(v).value_or(fallback);
}

EdgePtr PointEdge(Point2D point, Point2D startTangent, Point2D endTangent, std::int32_t flags,
                  std::int32_t cornerKind) {
  CurvePtr curve = CurveNewPoint(point, startTangent, endTangent);
  if (curve == nullptr) return nullptr;
  EdgePtr edge(EdgeNew(nullptr, std::move(curve), 1));
  if (edge == nullptr) return nullptr;
  edge->flags = flags;
  edge->cornerKind = cornerKind;
  return edge;
}

// A cap turns the offset round an end of an open source: it stands at the end point and turns
// from the way back to the way on (or the reverse at the far end).
bool AddCaps(std::vector<RawEdge>& raw) {
  Edge& first = *raw.front().edge;
  Edge& last = *raw.back().edge;
  Point2D start;
  Point2D startTangent;
  Point2D end;
  Point2D endTangent;
  if (!EdgeStartPointTangent(&first, start, startTangent) ||
      !EdgeEndPointTangent(&last, end, endTangent)) {
    return true;  // an edge without direction: the offset goes on without caps
  }
  const Point2D t0 = UnitOr(startTangent, startTangent);
  const Point2D t1 = UnitOr(endTangent, endTangent);
  EdgePtr startCap = PointEdge(start, -1.0 * t0, t0, kEdgeCap, kCornerTangent);
  EdgePtr endCap = PointEdge(end, t1, -1.0 * t1, kEdgeCap, kCornerNone);
  if (startCap == nullptr || endCap == nullptr) return false;
  last.cornerKind = kCornerTangent;
  const double startDistance = raw.front().distance;
  const double endDistance = raw.back().distance;
  raw.insert(raw.begin(), RawEdge{std::move(startCap), startDistance});
  raw.push_back(RawEdge{std::move(endCap), endDistance});
  return true;
}

std::int32_t CornerSideBits(const Edge& a, const Edge& b) {
  const std::int32_t sa = a.flags & kEdgeSideMask;
  const std::int32_t sb = b.flags & kEdgeSideMask;
  if (sa == kEdgeSide1 && sb == kEdgeSide1) return kEdgeSide1;
  if (sa == kEdgeSide2 || sb == kEdgeSide2) return kEdgeSide2;
  return 0;
}

// The point edge the offset turns round at a convex junction of a and b.
EdgePtr CornerEdge(Edge& a, const Edge& b, Point2D endTangent, Point2D startTangent) {
  Point2D end;
  Point2D start;
  EdgeEndPoint(&a, end);
  EdgeStartPoint(&b, start);
  EdgePtr corner = PointEdge(PointMidpoint(end, start), endTangent, startTangent,
                             CornerSideBits(a, b), kCornerTangent);
  if (corner != nullptr) a.cornerKind = kCornerTangent;
  return corner;
}

struct ChainBuilder {
  std::vector<OffsetChain>& chains;
  List<Edge> current;
  double distance = 0.0;

  bool Push(EdgePtr edge) {
    if (ListAppend(current, edge.get()) == nullptr) return false;
    edge.release();
    return true;
  }
  bool End() {
    if (current.empty()) return true;
    LoopPtr loop(LoopNew(nullptr, std::move(current)));
    if (loop == nullptr) {
      ListFreeWith(std::move(current), EdgeFree);
      return false;
    }
    chains.push_back(OffsetChain{std::move(loop), distance});
    current = List<Edge>{};
    return true;
  }
  ~ChainBuilder() { ListFreeWith(std::move(current), EdgeFree); }
};

bool SameDistance(double a, double b) {
  return std::abs(a - b) <= Tolerances().Coincidence();
}

}  // namespace

bool OffsetRawChains(const Loop& source, double distance, const OffsetSpec* spec,
                     std::vector<OffsetChain>& chains) {
  std::vector<RawEdge> raw;
  raw.reserve(static_cast<std::size_t>(source.edges.count()) + 2);
  const bool entries = OffsetSpecHasEntries(spec);
  for (const Edge* edge : source.edges) {
    EdgePtr copy(EdgeCopy(edge));
    if (copy == nullptr) return false;
    copy->owner = nullptr;
    double own = distance;
    if (entries) {
      OffsetSpecEdgeDistance(spec, edge, distance, own);
      own = std::abs(own);
    }
    raw.push_back(RawEdge{std::move(copy), own});
  }
  if (raw.empty()) return true;
  if (!source.closed && !AddCaps(raw)) return false;

  ChainBuilder builder{chains, {}, raw.front().distance};
  // The first copy keeps its address when it moves into a chain; the closing junction needs it.
  const Edge* firstEdge = raw.front().edge.get();
  const double firstDistance = raw.front().distance;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    Edge& a = *raw[i].edge;
    const double da = raw[i].distance;
    if (!builder.Push(std::move(raw[i].edge))) return false;
    const bool hasNext = i + 1 < raw.size();
    if (!hasNext && !source.closed) break;
    const Edge& b = hasNext ? *raw[i + 1].edge : *firstEdge;
    const double db = hasNext ? raw[i + 1].distance : firstDistance;
    Point2D tA;
    Point2D tB;
    const std::int32_t kind = EdgeCornerType(a, b, &tA, &tB);
    const bool same = SameDistance(da, db);
    if (kind == kCornerConvex && same) {
      EdgePtr corner = CornerEdge(a, b, tA, tB);
      if (corner == nullptr || !builder.Push(std::move(corner))) return false;
    } else if ((kind == kCornerConcave || !same) && hasNext) {
      if (!builder.End()) return false;
      builder.distance = db;
    }
  }
  return builder.End();
}

namespace {

// Replaces a corner arc by the straight edges through its corner points.
bool SquareCorner(CurvePtr arc, bool fourPoints, List<Curve>& out) {
  std::array<Point2D, 4> points;
  const int n = CurveArcCornerPoints(*arc, fourPoints, points);
  if (n < 2) {
    ListAppend(out, arc.release());
    return true;
  }
  for (int i = 0; i + 1 < n; ++i) {
    CurvePtr line =
        CurveNewLine(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1)]);
    if (line == nullptr || ListAppend(out, line.get()) == nullptr) return false;
    line.release();
  }
  return true;
}

// The offset curves of one edge, to the right of its running direction.
int OffsetEdgeCurves(const Edge& edge, double distance, OffsetCornerMode mode, List<Curve>& out) {
  const double d = edge.direction > 0 ? distance : -distance;
  if (!IsPointEdge(edge) || mode == OffsetCornerMode::kRound) {
    return CurveOffsetInto(*edge.curve, d, out);
  }
  CurvePtr arc = CurveOffset(*edge.curve, d);
  if (arc == nullptr) return 0;
  const int before = out.count();
  if (!SquareCorner(std::move(arc), mode == OffsetCornerMode::kSquared, out)) return 0;
  return out.count() - before;
}

// The offset edges of one source edge, appended to `edges`; false when the edge does not offset.
bool OffsetEdge(const Edge& edge, double distance, OffsetCornerMode mode, List<Edge>& edges) {
  if (edge.curve == nullptr) return false;
  List<Curve> curves;
  if (OffsetEdgeCurves(edge, distance, mode, curves) <= 0) {
    ListFreeWith(std::move(curves), CurveFree);
    return false;
  }
  Edge* lastMade = nullptr;
  while (!curves.empty()) {
    CurvePtr curve(ListFirstData(curves));
    ListPopFront(curves);
    Edge* made = EdgeNew(nullptr, std::move(curve), edge.direction);
    if (made == nullptr || ListAppend(edges, made) == nullptr) {
      EdgeFree(made);
      ListFreeWith(std::move(curves), CurveFree);
      return false;
    }
    made->flags = edge.flags;
    made->rootEdge = edge.rootEdge != nullptr ? edge.rootEdge : const_cast<Edge*>(&edge);
    lastMade = made;
  }
  lastMade->cornerKind = edge.cornerKind;
  return true;
}

bool EdgesMeetAt(const Edge* before, const Edge* after) {
  Point2D end;
  Point2D start;
  return EdgeEndPoint(before, end) && EdgeStartPoint(after, start) &&
         PointDistance(start, end) <= Tolerances().Coincidence();
}

bool RunsMeet(const List<Edge>& before, const List<Edge>& after) {
  return !before.empty() && !after.empty() &&
         EdgesMeetAt(ListLastData(before), ListFirstData(after));
}

// Cuts the edges, in order, into runs that meet end to start; the list is left empty.
void SplitWhereEdgesPart(List<Edge>& edges, std::vector<List<Edge>>& runs) {
  while (!edges.empty()) {
    ListNode<Edge>* node = edges.first();
    Edge* edge = node->data;
    edges.Unlink(node);
    if (runs.empty() || !EdgesMeetAt(ListLastData(runs.back()), edge)) runs.emplace_back();
    runs.back().Link(runs.back().last(), node);
  }
}

}  // namespace

bool OffsetChainsToPieces(std::vector<OffsetChain>& chains, const OffsetSpec* spec) {
  const OffsetCornerMode mode = OffsetSpecCornerMode(spec);
  bool failed = false;
  std::vector<OffsetChain> pieces;
  for (OffsetChain& chain : chains) {
    List<Edge> made;
    for (const Edge* edge : chain.loop->edges) {
      if (!OffsetEdge(*edge, chain.distance, mode, made)) {
        if (!made.empty()) ListLastData(made)->cornerKind = kCornerNone;
        failed = true;
      }
    }
    if (made.empty()) continue;
    if (!failed) {
      ListFreeWith(std::move(chain.loop->edges), EdgeFree);
      LoopAppendEdges(chain.loop.get(), made);
      LoopUpdateBox(chain.loop.get());
      pieces.push_back(std::move(chain));
      continue;
    }
    // The offset edges no longer meet everywhere: each run of edges that still meet one after the
    // other becomes a piece, the last run going in front of the first when it ends where that one
    // starts.
    std::vector<List<Edge>> runs;
    SplitWhereEdgesPart(made, runs);
    if (runs.size() > 1 && RunsMeet(runs.back(), runs.front())) {
      ListSplice(runs.back(), runs.front());
      runs.front() = std::move(runs.back());
      runs.pop_back();
    }
    for (List<Edge>& run : runs) {
      LoopPtr loop(LoopNew(nullptr, std::move(run)));
      if (loop == nullptr) {
        for (List<Edge>& rest : runs) ListFreeWith(std::move(rest), EdgeFree);
        return false;
      }
      LoopTryClose(loop.get(), 10.0 * Tolerances().Coincidence());
      pieces.push_back(OffsetChain{std::move(loop), chain.distance});
    }
    ListFreeWith(std::move(made), EdgeFree);
  }
  chains = std::move(pieces);
  return true;
}

}  // namespace marvane::hollowmill
