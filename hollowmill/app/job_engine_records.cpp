#include "hollowmill/app/job_engine_records.h"

#include <cmath>
#include <numbers>
#include <variant>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/edge.h"

namespace marvane::hollowmill {
namespace {

// The records give six decimals. An arc whose ends lie nearer than this may be written with equal
// ends, or with its ends in the other order, and a reader then runs the full circle round its
// centre; its chord, a hair from it, is written instead.
constexpr double kShortestWrittenArc = 1e-5;

// An arc short of half a turn whose ends could not be written apart in their order. The ends are
// compared first: nearly every arc is told by them alone, without its sweep being worked out.
bool TooShortToWrite(const Curve& arc, Point2D start, Point2D end) {
  if (!(std::abs(end.x - start.x) < kShortestWrittenArc &&
        std::abs(end.y - start.y) < kShortestWrittenArc &&
        PointDistance(start, end) < kShortestWrittenArc)) {
    return false;
  }
  double sweep = 0.0;
  return CurveArcSweep(arc, sweep) && std::abs(sweep) < std::numbers::pi;
}

}  // namespace

PocketEdge PlainEdge(const Edge& edge) {
  PocketEdge plain;
  EdgeStartPoint(&edge, plain.start);
  EdgeEndPoint(&edge, plain.end);
  plain.direction = edge.direction;
  if (edge.curve && CurveKindOf(*edge.curve) == CurveKind::kArc &&
      !TooShortToWrite(*edge.curve, plain.start, plain.end)) {
    // Only the centre and the sense are recorded; the general query would work through each of
    // its other answers to pass them over.
    Point2D centre;
    int sense = 0;
    if (CurveArcCentre(*edge.curve, centre) && CurveArcSense(*edge.curve, sense)) {
      plain.is_arc = true;
      plain.centre = centre;
      plain.sense = sense;
    }
  }
  return plain;
}

PocketLoop PlainLoop(const Loop& loop) {
  PocketLoop plain;
  plain.edges.reserve(static_cast<std::size_t>(loop.edges.count()));
  for (const ListNode<Edge>* node = loop.edges.first(); node != nullptr; node = node->next) {
    if (node->data) plain.edges.push_back(PlainEdge(*node->data));
  }
  return plain;
}

PocketRegion PlainRegion(const Region& region) {
  PocketRegion plain;
  plain.loops.reserve(static_cast<std::size_t>(region.loops.count()));
  for (const ListNode<Loop>* node = region.loops.first(); node != nullptr; node = node->next) {
    if (node->data) plain.loops.push_back(PlainLoop(*node->data));
  }
  return plain;
}

std::vector<PocketRegion> PlainRegions(const List<Region>& regions) {
  std::vector<PocketRegion> plain;
  for (const ListNode<Region>* node = regions.first(); node != nullptr; node = node->next) {
    if (node->data) plain.push_back(PlainRegion(*node->data));
  }
  return plain;
}

PocketPath PlainPath(const ToolPath& path) {
  PocketPath plain;
  plain.moves.reserve(static_cast<std::size_t>(path.moves.count()));
  for (const ListNode<PathMove>* node = path.moves.first(); node != nullptr; node = node->next) {
    const PathMove& move = *node->data;
    PocketMove out;
    switch (move.kind) {
      case MoveKind::kPlunge:
      case MoveKind::kEnter:
      case MoveKind::kRetract: {
        const auto* point = std::get_if<MovePointData>(&move.data);
        if (!point) continue;
        out.kind = static_cast<PocketMoveKind>(move.kind);
        if (point->has_point) out.from = point->point;
        break;
      }
      case MoveKind::kFeedLink:
      case MoveKind::kRapidLink: {
        const auto* link = std::get_if<MoveLinkData>(&move.data);
        if (!link) continue;
        out.kind = static_cast<PocketMoveKind>(move.kind);
        if (link->has_from) out.from = link->from;
        if (link->has_to) out.to = link->to;
        break;
      }
      case MoveKind::kContour: {
        const auto* loop = std::get_if<LoopPtr>(&move.data);
        if (!loop || !*loop) continue;
        out.kind = PocketMoveKind::kContour;
        out.loop = PlainLoop(**loop);
        break;
      }
      default:
        continue;
    }
    plain.moves.push_back(std::move(out));
  }
  return plain;
}

}  // namespace marvane::hollowmill
