#include "hollowmill/clearing/corner_residue.h"

#include <cmath>
#include <optional>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_levels.h"
#include "hollowmill/clearing/path_links.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_intersection.h"
#include "hollowmill/kernel/loop_clipping.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct Junction {
  Edge* before = nullptr;
  Point2D point;
  Point2D a;  // unit end tangent of the edge before
  Point2D b;  // unit start tangent of the edge after
};

// The junction after the node's edge, the last edge's end meeting the first edge's start.
std::optional<Junction> JunctionAfter(const Loop& loop, ListNode<Edge>* node) {
  Edge* after = ListNextCircular(*node, loop.edges)->data;
  Junction junction;
  junction.before = node->data;
  Point2D a;
  Point2D b;
  if (!EdgeEndPointTangent(node->data, junction.point, a) || !EdgeStartTangent(after, b)) {
    return std::nullopt;
  }
  const std::optional<Point2D> ua = VectorNormalize(a);
  const std::optional<Point2D> ub = VectorNormalize(b);
  if (!ua || !ub) return std::nullopt;
  junction.a = *ua;
  junction.b = *ub;
  return junction;
}

bool JunctionHasResidue(const Junction& junction, double step, double toolRadius) {
  const double resolution = Tolerances().Resolution();
  const double cross = VectorCross(junction.a, junction.b);
  const double dot = VectorDot(junction.a, junction.b);
  if (cross <= -resolution) return false;
  if (std::fabs(cross) < resolution && dot > 0.0) return false;
  return step / (1.0 + std::sqrt((dot + 1.0) * 0.5)) > toolRadius;
}

// Where the line from the point along the direction first meets the edges strictly after `from`
// and strictly before `to` (walking forwards, wrapping); the hit nearest the point wins.
bool CornerBetween(const Loop& q, Edge* from, Edge* to, Point2D point, Point2D direction,
                   Point2D& corner) {
  const std::optional<Point2D> unit = VectorNormalize(direction);
  if (!unit) return false;
  // A ray long enough to cross the whole loop.
  const double reach = 2.0 * (q.box.xmax - q.box.xmin + q.box.ymax - q.box.ymin) + 1.0;
  CurvePtr ray = CurveNewLine(point, point + reach * *unit);
  if (ray == nullptr) return false;
  ListNode<Edge>* node = ListFind(q.edges, from);
  if (node == nullptr) return false;
  bool found = false;
  double best = 0.0;
  for (node = ListNextCircular(*node, q.edges); node->data != to;
       node = ListNextCircular(*node, q.edges)) {
    OwnedEdgeIntersections hits;
    EdgeIntersectCurve(node->data, *ray, false, hits);
    for (EdgeIntersection* hit : hits) {
      const double d = PointDistance(point, hit->intersection.point);
      if (!found || d < best) {
        found = true;
        best = d;
        corner = hit->intersection.point;
      }
    }
    if (node->data == from) break;  // came all the way round
  }
  return found;
}

}  // namespace

bool LoopHasResidueCorner(const Loop& loop, double step, double toolRadius) {
  for (ListNode<Edge>* node = loop.edges.first(); node != nullptr; node = node->next) {
    const std::optional<Junction> junction = JunctionAfter(loop, node);
    if (junction && JunctionHasResidue(*junction, step, toolRadius)) return true;
  }
  return false;
}

bool LoopMarkResidueCorners(Loop& loop, const Loop* previous, double step, double toolRadius) {
  const Loop* outer = previous != nullptr ? previous : loop.source;
  if (outer == nullptr) return false;
  LoopPtr outer_copy(LoopCopy(outer));
  OwnedLoops offsets;
  if (outer_copy == nullptr || !LoopOffset(*outer_copy, -toolRadius, nullptr, offsets) ||
      offsets.count() != 1) {
    return false;
  }
  LoopPtr q(offsets.first()->data);
  ListClear(offsets);
  const double e = step - toolRadius;
  for (ListNode<Edge>* node = loop.edges.first(); node != nullptr; node = node->next) {
    const std::optional<Junction> junction = JunctionAfter(loop, node);
    if (!junction) return false;
    if (!JunctionHasResidue(*junction, step, toolRadius)) continue;
    const Point2D s1 = PointOffsetRight(junction->point, junction->a, e);
    const Point2D s2 = PointOffsetRight(junction->point, junction->b, e);
    LoopPosition p1;
    LoopPosition p2;
    Point2D n1;
    Point2D n2;
    if (!LoopNearestPoint(q.get(), s1, true, &p1, &n1) ||
        !LoopNearestPoint(q.get(), s2, true, &p2, &n2) || !PointsCoincide(n1, s1) ||
        !PointsCoincide(n2, s2)) {
      return false;
    }
    Point2D corner;
    if (EdgeNext(p1.edge) == p2.edge) {
      if (!EdgeEndPoint(p1.edge, corner)) return false;
    } else if (!CornerBetween(*q, p1.edge, p2.edge, junction->point, junction->a - junction->b,
                              corner)) {
      return false;
    }
    junction->before->cornerKind = kCornerLinkPoint;
    junction->before->cornerPoint = corner;
  }
  return true;
}

bool RegionOffsetInwardRetry(Region& region, double step, double toolRadius, List<Region>& out) {
  double distance = toolRadius;
  OwnedRegions results;
  if (!RegionOffsetOuter(region, -distance, nullptr, results)) return false;
  if (std::fabs(step) > Tolerances().Coincidence()) {
    while (results.empty()) {
      distance *= 0.9;
      if (distance <= 0.5 * toolRadius) return false;
      if (!RegionOffsetOuter(region, -distance, nullptr, results)) return false;
    }
  }
  const bool any = !results.empty();
  ListSplice(out, results);
  return any;
}

namespace {

// Every result grown by the tool radius: what the next levels cover.
void Coverage(const List<Region>& results, double toolRadius, List<Region>& coverage) {
  for (Region* result : results) RegionOffset(*result, toolRadius, nullptr, coverage);
}

void AddIslandPieces(Region& region, const List<Region>& coverage, std::int32_t cornerFlags,
                     OffsetTreeNode& node) {
  Loop* outer = ListFirstData(region.loops);
  for (ListNode<Loop>* island = ListSecond(region.loops); island != nullptr;
       island = island->next) {
    List<Loop> pieces;
    LoopClipOutsideRegions(island->data, coverage, pieces);
    for (Loop* piece : pieces) {
      if ((cornerFlags & kCornerClipIslandPieces) != 0) {
        List<Loop> inside;
        LoopClipInsideLoop(piece, outer, inside);
        LoopFree(piece);
        for (Loop* kept : inside) kept->owner = &node;
        ListSplice(node.residuePieces, inside);
      } else {
        piece->owner = &node;
        ListAppend(node.residuePieces, piece);
      }
    }
  }
}

// The outer loops of the parts of the region, shrunk by the tool radius, that the coverage leaves:
// appended to `out`. With `thinOut`, parts no wider than a few coincidence tolerances are dropped:
// the shrunk region and the coverage meet along curves of their own that lie a rounding apart.
bool ResidueLoops(Region& region, const List<Region>& coverage, double toolRadius, bool thinOut,
                  List<Loop>& out) {
  OwnedRegions shrunk;
  RegionOffsetOuter(region, -toolRadius, nullptr, shrunk);
  const double thin = 10.0 * Tolerances().Coincidence();
  bool any = false;
  for (Region* part : shrunk) {
    OwnedRegions left;
    RegionSubtractList(part, coverage, left);
    for (Region* piece : left) {
      Loop* outer = ListFirstData(piece->loops);
      if (outer == nullptr) continue;
      // Area over half the perimeter is the mean width of a strip.
      if (thinOut &&
          !(std::fabs(LoopArea(outer)) > thin * 0.5 * LoopLength(outer, nullptr, nullptr))) {
        continue;
      }
      Loop* copy = LoopCopy(outer);
      if (copy == nullptr) continue;
      ListAppend(out, copy);
      any = true;
    }
  }
  shrunk.FreeAll();
  return any;
}

void AddResidueNodes(List<Loop>& loops, OffsetTreeNode& node) {
  while (!loops.empty()) {
    Loop* loop = ListFirstData(loops);
    loops.Erase(loops.first());
    if (OffsetTreeNodeAddChild(node, loop) == nullptr) LoopFree(loop);
  }
}

}  // namespace

void OffsetTreeAddResidue(Region& region, const List<Region>& results, double toolRadius,
                          std::int32_t cornerFlags, OffsetTreeNode& node) {
  OwnedRegions coverage;
  Coverage(results, toolRadius, coverage);
  OwnedLoops loops;
  ResidueLoops(region, coverage, toolRadius, false, loops);
  AddResidueNodes(loops, node);
  AddIslandPieces(region, coverage, cornerFlags, node);
}

bool OffsetTreeReachResidue(Region& region, const List<Region>& results, double toolRadius,
                            List<Loop>& out) {
  OwnedRegions coverage;
  Coverage(results, toolRadius, coverage);
  // The excursions into the results' marked corners reach as far as the tool round their lines.
  for (const Region* result : results) {
    for (const Loop* loop : result->loops) {
      for (const Edge* edge : loop->edges) {
        Point2D end;
        if (edge->cornerKind != kCornerLinkPoint || !EdgeEndPoint(edge, end)) continue;
        Loop* band = SegmentBandLoop(end, edge->cornerPoint, toolRadius);
        if (band == nullptr) continue;
        LoopOrient(band, true);
        Region* reach = RegionFromLoop(band);
        if (reach == nullptr || ListAppend(coverage, reach) == nullptr) {
          if (reach != nullptr)
            RegionFree(reach);
          else
            LoopFree(band);
        }
      }
    }
  }
  return ResidueLoops(region, coverage, toolRadius, true, out);
}

void OffsetTreeAddResidueLoops(List<Loop>& loops, OffsetTreeNode& node) {
  AddResidueNodes(loops, node);
}

void OffsetTreeAddIslandResidue(Region& region, const List<Region>& results, double toolRadius,
                                std::int32_t cornerFlags, OffsetTreeNode& node) {
  if (region.loops.count() < 2) return;
  OwnedRegions coverage;
  Coverage(results, toolRadius, coverage);
  AddIslandPieces(region, coverage, cornerFlags, node);
}

double ResidueStepBound(const List<Loop>& loops, double distance) {
  const double angle = LoopsMinCornerAngle(loops, nullptr);
  return (1.0 + std::sin(0.5 * angle)) * distance;
}

int PathAddResiduePiece(const List<Loop>& nodeLoops, const Loop& piece, double linkDistance,
                        ToolPath& path, const Region* area) {
  Point2D start;
  Point2D beside;
  if (!LoopStartPoint(&piece, start) || !LoopStartOffsetPoint(&piece, -1.0, beside)) return 0;
  // Island pieces run with their island on the right: the left normal leads away from it.
  const Point2D away = beside - start;
  Point2D nearest;
  const bool found = LoopsNearestNode(nodeLoops, start, true, nullptr, &nearest) != nullptr;
  const double d = found ? PointDistance(nearest, start) : -1.0;
  Point2D approach;
  if (found && d <= linkDistance && VectorDot(nearest - start, away) >= 0.0 &&
      PathSegmentInside(area, nearest, start)) {
    approach = nearest;
  } else {
    // A feed from a loop point behind the piece's start would cut a chord through the island
    // beside it; the tool comes in square to the piece instead, and no farther than halfway to
    // the node's loops so that it stays clear of them as well.
    double reach = found && d <= linkDistance ? 0.5 * d : linkDistance;
    while (reach > Tolerances().Coincidence() &&
           !PathSegmentInside(area, start + reach * away, start)) {
      reach *= 0.5;
    }
    approach = reach > Tolerances().Coincidence() ? start + reach * away : start;
  }
  Point2D last;
  if (PathLastPoint(&path, last)) {
    PathAddRetract(path, &last);
    PathAddRapidLink(path, &last, &approach);
    PathAddEnter(path, &approach);
  } else {
    PathAddPlunge(path, &approach);
  }
  if (!PointsCoincide(approach, start)) PathAddFeedLink(path, &approach, &start);
  LoopPtr copy(LoopCopy(&piece));
  if (copy == nullptr) return 0;
  return PathAddContour(path, std::move(copy), false) != nullptr ? 1 : 0;
}

}  // namespace marvane::hollowmill
