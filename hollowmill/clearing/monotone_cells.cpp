#include "hollowmill/clearing/monotone_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>
#include <vector>

#include "hollowmill/clearing/parallel_passes_chains.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loop_transforms.h"
#include "hollowmill/kernel/loops_nearest_index.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/ray_hits.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct TurningPoint {
  Point2D point;
  Loop* loop = nullptr;
};

// Where a cut ends on the boundary: the loop and the index of the edge that starts there once the
// loops are split at every cut end.
struct CutEnd {
  std::size_t loop = 0;
  std::size_t edge = 0;
};

struct Cut {
  Point2D from;  // the turning point
  Point2D to;    // where its ray meets the boundary
  Loop* fromLoop = nullptr;
  Loop* toLoop = nullptr;
  CutEnd fromEnd;
  CutEnd toEnd;
};

bool LineOrArcEdges(const Region& region) {
  for (const Loop* loop : region.loops) {
    for (const Edge* edge : loop->edges) {
      if (!edge->curve) return false;
      const CurveKind kind = CurveKindOf(*edge->curve);
      if (kind != CurveKind::kLine && kind != CurveKind::kArc) return false;
    }
  }
  return true;
}

std::optional<Point2D> Unit(Point2D v) {
  return VectorNormalize(v);
}

// Both directions clearly rising, or both clearly falling: each unit vector's y lies beyond twice
// the resolution before rounding, so the junction turns nowhere in y and needs no normalizing.
bool ClearlySameWayInY(Point2D a, Point2D b, double res) {
  const double reachA = 2.0 * res * VectorL1Norm(a);
  const double reachB = 2.0 * res * VectorL1Norm(b);
  return (a.y > reachA && b.y > reachB) || (a.y < -reachA && b.y < -reachB);
}

// The y at a parameter a little before and after an interior extreme tells a maximum from a
// minimum.
bool IsMaximum(const Edge* edge, const CurveParam& at, double y) {
  const double from = EdgeStartParam(edge).t;
  const double to = EdgeEndParam(edge).t;
  const double delta = 1e-3 * std::abs(to - from);
  CurveParam before{at.t - delta, 0};
  CurveParam after{at.t + delta, 0};
  EdgeParamNormalize(edge, before);
  EdgeParamNormalize(edge, after);
  Point2D p;
  Point2D q;
  if (!EdgePointAt(edge, before, p) || !EdgePointAt(edge, after, q)) return false;
  return p.y < y && q.y < y;
}

// Reflex places of the loop where the boundary turns in y: interior extremes of an edge that runs
// +x at a maximum or -x at a minimum, and junctions whose direction turns in y without turning
// left. Out of line: inlined into the pass, its walk over the edges shares the pass's registers
// and runs slower.
[[gnu::noinline]] void LoopTurningPoints(Loop* loop, std::vector<TurningPoint>& out) {
  const double res = Tolerances().Resolution();
  const std::size_t first = out.size();
  auto record = [&](Point2D p) {
    for (std::size_t k = first; k < out.size(); ++k) {
      if (PointsCoincide(out[k].point, p)) return;
    }
    out.push_back({p, loop});
  };
  const std::vector<Edge*> edges = LoopEdgesInOrder(*loop);
  // One list for every edge's extremes, so an arc that has some costs no allocation.
  std::vector<AxisExtremeRecord> extremes;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    Edge* edge = edges[i];
    extremes.clear();
    CurveAxisExtremes(*edge->curve, 1, extremes);
    const double t0 = EdgeStartParam(edge).t;
    const double t1 = EdgeEndParam(edge).t;
    for (const AxisExtremeRecord& extreme : extremes) {
      if (std::abs(extreme.t - t0) <= res || std::abs(extreme.t - t1) <= res) continue;
      CurveParam at{extreme.t, extreme.span};
      Point2D p;
      Point2D tangent;
      if (!EdgePointTangentAt(edge, at, p, &tangent)) continue;
      const bool maximum = IsMaximum(edge, at, p.y);
      if ((tangent.x > 0.0 && maximum) || (tangent.x < 0.0 && !maximum)) record(p);
    }
    if (i + 1 == edges.size() && !loop->closed) break;
    Edge* next = edges[(i + 1) % edges.size()];
    Point2D p;
    Point2D in;
    Point2D outTangent;
    if (!EdgeEndPointTangent(edge, p, in) || !EdgeStartTangent(next, outTangent)) continue;
    if (ClearlySameWayInY(in, outTangent, res)) continue;
    const std::optional<Point2D> a = Unit(in);
    const std::optional<Point2D> b = Unit(outTangent);
    if (!a || !b) continue;
    const bool turnsInY = (a->y >= -res && b->y <= res) || (b->y >= -res && a->y <= res);
    if (turnsInY && VectorCross(*a, *b) <= res) record(p);
  }
}

// Where the ray towards +x from a turning point first meets the boundary. A ray along the tangent
// of an extreme can graze its own curve a hair's breadth away, where the probe meets the curve
// twice in a near-double root; a meeting that near the point is passed over, whatever the
// coincidence tolerance (no cut that short is of use).
bool FirstCrossing(const Region& region, const RegionRayHitIndex& rays, Point2D point, Point2D& hit,
                   LoopPosition& position) {
  Box2D box;
  LoopsBox(region.loops, box);
  const double near = std::max(Tolerances().Coincidence(),
                               1e-6 * (1.0 + std::hypot(box.xmax - box.xmin, box.ymax - box.ymin)));
  Point2D from = point;
  for (int graze = 0; graze < 4; ++graze) {
    if (!rays.FirstHit(from, 0.0, &hit, &position)) return false;
    if (PointDistance(hit, point) > near) return true;
    from = hit;
  }
  return false;
}

// A turning point of one loop that another loop passes through, within the tolerance: an island
// touching the wall or another island at its extreme in y. Its ray meets the other loop at once or
// runs along the boundary, so no cut runs from it, yet the two loops part the region there.
struct Touch {
  Point2D point;
  Loop* loop = nullptr;
  Point2D other;  // the nearest place of the other loop
  Loop* otherLoop = nullptr;
};

std::optional<Touch> TouchAt(const Region& region, const TurningPoint& t) {
  for (Loop* loop : region.loops) {
    if (loop == t.loop || !BoxContainsPoint(loop->box, t.point, Tolerances().Coincidence())) {
      continue;
    }
    Point2D nearest;
    if (LoopNearestPoint(loop, t.point, true, nullptr, &nearest) &&
        PointsCoincide(nearest, t.point)) {
      return Touch{t.point, t.loop, nearest, loop};
    }
  }
  return std::nullopt;
}

// Of the turning points in the levels next to and at the one of point i (sorted by
// TopDownLevelOrder, whose levels lie more than the tolerance apart) and within `near` of its
// height, the nearest one lying clear of it to the right; null without one.
const TurningPoint* NearestLevelToTheRight(const std::vector<TurningPoint>& turning,
                                           const std::vector<std::size_t>& levels, std::size_t i,
                                           double near) {
  const double tol = Tolerances().Coincidence();
  const Point2D from = turning[i].point;
  const TurningPoint* nearest = nullptr;
  std::size_t first = i;
  while (first > 0 && levels[first - 1] + 1 >= levels[i]) --first;
  for (std::size_t j = first; j < turning.size() && levels[j] <= levels[i] + 1; ++j) {
    const Point2D p = turning[j].point;
    if (j == i || p.x <= from.x + tol || std::abs(p.y - from.y) > near) continue;
    if (nearest == nullptr || p.x < nearest->point.x) nearest = &turning[j];
  }
  return nearest;
}

// The rays towards +x from the turning points, each kept when it runs through the region's
// inside to a boundary point of its own.
std::vector<Cut> FindCuts(const Region& region, std::vector<TurningPoint> turning,
                          std::vector<Touch>& touches) {
  const double tol = Tolerances().Coincidence();
  std::vector<std::size_t> levels;
  {
    std::vector<Point2D> points;
    points.reserve(turning.size());
    for (const TurningPoint& t : turning) points.push_back(t.point);
    std::vector<TurningPoint> sorted;
    sorted.reserve(turning.size());
    for (const std::size_t i : TopDownLevelOrder(points, tol, &levels)) {
      sorted.push_back(turning[i]);
    }
    turning = std::move(sorted);
  }
  std::vector<Cut> cuts;
  if (turning.empty()) return cuts;
  const RegionRayHitIndex rays(&region);
  // Each turning point's ray and where it would end; whether the cut runs inside is asked of all
  // of them at once, a walk over the region's edges for every point costing far more.
  struct Candidate {
    std::size_t turning;
    Point2D hit;
    Loop* toLoop;
    bool casts;  // whether its ray ends anywhere but at itself
  };
  std::vector<Candidate> candidates;
  std::vector<Point2D> middles;
  for (std::size_t i = 0; i < turning.size(); ++i) {
    const TurningPoint& t = turning[i];
    Point2D hit;
    LoopPosition position;
    if (!FirstCrossing(region, rays, t.point, hit, position) || PointsCoincide(hit, t.point) ||
        position.edge == nullptr) {
      candidates.push_back({i, hit, nullptr, false});
      continue;
    }
    Loop* toLoop = position.edge->owner;
    // The ray passes over a boundary it only touches, such as the corner of an island level with
    // the turning point. Running on past it would lay the cut along that island's edge, or leave
    // the island's own cut to be dropped as ending where this one does; the cut ends there
    // instead. Such places are the turning points of its level and of the levels next to it
    // within twice the tolerance in y: a ray a tolerance from a corner may be told it touches
    // there while the two heights, rounded, lie just over the tolerance apart.
    if (const TurningPoint* level = NearestLevelToTheRight(turning, levels, i, 2.0 * tol)) {
      if (level->point.x < hit.x - tol) {
        hit = level->point;
        toLoop = level->loop;
      }
    }
    candidates.push_back({i, hit, toLoop, true});
    middles.push_back(PointMidpoint(t.point, hit));
  }
  const std::vector<int> sides = RegionClassifyPoints(&region, middles);
  // A turning point that casts no cut may still be where two loops touch; the touches are taken
  // in the turning points' order.
  const auto noCut = [&](std::size_t i) {
    if (std::optional<Touch> touch = TouchAt(region, turning[i])) touches.push_back(*touch);
  };
  std::size_t middle = 0;
  for (const Candidate& c : candidates) {
    if (!c.casts) {
      noCut(c.turning);
      continue;
    }
    const int side = sides[middle++];
    if (!cuts.empty() && PointsCoincide(cuts.back().to, c.hit)) continue;
    // A cut along the boundary or outside it would only make slivers.
    if (side != 0) {
      noCut(c.turning);
      continue;
    }
    const TurningPoint& t = turning[c.turning];
    cuts.push_back({t.point, c.hit, t.loop, c.toLoop, {}, {}});
  }
  return cuts;
}

// The place of each cut end in its loop's edges, from the edge ending at its vertex (the from end
// of cut k at 2k, its to end at 2k + 1). A cut end off its vertex by more than the resolution (a
// ray's meeting with a boundary it only grazes, answered a little off it, or a boundary point
// within the tolerance of a cut's level) moves onto the vertex, so that the cells and the path
// run on without a step; one off by its rounding stays as it was found.
bool FindCutEnds(const std::vector<std::vector<Edge*>>& loops, const std::vector<Edge*>& endingAt,
                 std::vector<Cut>& cuts) {
  std::vector<std::pair<const Edge*, std::size_t>> wanted;
  for (std::size_t k = 0; k < endingAt.size(); ++k) wanted.emplace_back(endingAt[k], k);
  std::sort(wanted.begin(), wanted.end());
  // Every edge of the loops is looked up, and few are wanted: the first place of each wanted edge
  // in `wanted` is kept in a table open by the edge's address, a quarter full at most, so that an
  // edge not wanted is mostly told by one empty slot.
  std::size_t slots = 16;
  while (slots < 4 * wanted.size()) slots *= 2;
  constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  std::vector<std::size_t> table(slots, kEmpty);
  const auto slotOf = [&](const Edge* edge) {
    const auto bits = reinterpret_cast<std::uintptr_t>(edge);
    return static_cast<std::size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ULL) >> 32) & (slots - 1);
  };
  for (std::size_t w = 0; w < wanted.size(); ++w) {
    if (w > 0 && wanted[w - 1].first == wanted[w].first) continue;
    std::size_t slot = slotOf(wanted[w].first);
    while (table[slot] != kEmpty) slot = (slot + 1) & (slots - 1);
    table[slot] = w;
  }
  std::vector<CutEnd> found(endingAt.size(), CutEnd{loops.size(), 0});
  for (std::size_t l = 0; l < loops.size(); ++l) {
    const std::vector<Edge*>& edges = loops[l];
    for (std::size_t i = 0; i < edges.size(); ++i) {
      std::size_t slot = slotOf(edges[i]);
      while (table[slot] != kEmpty && wanted[table[slot]].first != edges[i]) {
        slot = (slot + 1) & (slots - 1);
      }
      if (table[slot] == kEmpty) continue;
      for (std::size_t w = table[slot]; w < wanted.size() && wanted[w].first == edges[i]; ++w) {
        found[wanted[w].second] = {l, (i + 1) % edges.size()};
      }
    }
  }
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    for (const bool from : {true, false}) {
      const CutEnd end = found[2 * k + (from ? 0 : 1)];
      if (end.loop == loops.size()) return false;
      Point2D vertex;
      if (!EdgeEndPoint(endingAt[2 * k + (from ? 0 : 1)], vertex)) return false;
      Point2D& point = from ? cuts[k].from : cuts[k].to;
      if (PointDistance(point, vertex) > Tolerances().Resolution()) point = vertex;
      (from ? cuts[k].fromEnd : cuts[k].toEnd) = end;
    }
  }
  return true;
}

// The clockwise turn from the reversed incoming direction to a way out, in (0, 2 pi]: the way out
// with the least of it keeps the cell on the left.
double ClockwiseFrom(Point2D reversedIn, Point2D out) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double angle =
      std::fmod(VectorDirectionAngle(reversedIn) - VectorDirectionAngle(out) + 2 * kTurn, kTurn);
  if (angle <= 1e-12) angle = kTurn;
  return angle;
}

// The direction in which the edge leaves its start, taken a little way along it so that an arc
// leaving along a cut's line still tells its side.
Point2D LeavingDirection(const Edge* edge) {
  const CurveParam from = EdgeStartParam(edge);
  const CurveParam to = EdgeEndParam(edge);
  CurveParam near{from.t + 1e-4 * (to.t - from.t), 0};
  EdgeParamNormalize(edge, near);
  Point2D p;
  Point2D q;
  if (EdgeStartPoint(edge, p) && EdgePointAt(edge, near, q) && !PointsCoincide(p, q)) return q - p;
  Point2D tangent;
  EdgeStartTangent(edge, tangent);
  return tangent;
}

// Where the edge lies seen from the point: towards its middle. Two ways that leave a stop along
// one line, such as a cut and the top of a round island it touches, part towards their middles.
Point2D TowardsMiddle(const Edge* edge, Point2D from) {
  Point2D middle;
  if (!EdgeMidPoint(edge, middle)) return {};
  return middle - from;
}

// The walk of the cells around the cuts: along a cut, then along the boundary to the next cut end,
// always keeping the cell on the left. Every half of a cut is walked once.
//
// The region is the pass's own, so its edges go into the cells as they stand; an edge that a
// second stretch would run over again (which a walk that closes never does) goes in as a copy.
// An edge taken leaves the region's list for the cell's, node and all, and a sliver dropped on the
// way keeps its edges alive until the walker goes: the walk still reads them where cuts depart.
class CellWalker {
 public:
  // The loops' edges in order, the nodes holding them in the loops' lists (`owners`), and the cuts.
  CellWalker(std::vector<Loop*> owners, std::vector<std::vector<Edge*>> loops,
             std::vector<std::vector<ListNode<Edge>*>> nodes, std::vector<Cut> cuts)
      : owners_(std::move(owners)),
        loops_(std::move(loops)),
        nodes_(std::move(nodes)),
        cuts_(std::move(cuts)),
        walked_(2 * cuts_.size(), false) {
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
      departures_.push_back({cuts_[k].fromEnd, 2 * k});
      departures_.push_back({cuts_[k].toEnd, 2 * k + 1});
    }
    for (const auto& loop : loops_) {
      limit_ += loop.size();
      stops_.emplace_back(loop.size(), 0);
      taken_.emplace_back(loop.size(), 0);
    }
    limit_ = 4 * (limit_ + cuts_.size()) + 8;
    for (const Departure& d : departures_) ++stops_[d.at.loop][d.at.edge];
  }

  // The signed area of the slivers the walk dropped: the cells kept fall short of the region by it.
  double DroppedArea() const { return droppedArea_; }

  // The cells, or false when the walk does not close.
  bool Walk(List<Loop>& cells) {
    for (std::size_t k = 0; k < cuts_.size(); ++k) {
      for (const std::size_t half : {2 * k + 1, 2 * k}) {
        if (walked_[half]) continue;
        Loop* cell = WalkFrom(half);
        if (cell == nullptr) return false;
        // A cell whose area shows clear of the tolerance without its arcs' exact terms is no
        // sliver, whatever the exact sum.
        const double tol = Tolerances().Coincidence();
        if (!LoopAreaShownBeyond(cell, tol)) {
          const double area = LoopArea(cell);
          if (std::abs(area) <= tol) {
            droppedArea_ += area;
            ListAppend(slivers_, cell);
            continue;
          }
        }
        ListAppend(cells, cell);
      }
    }
    return true;
  }

 private:
  struct Departure {
    CutEnd at;
    std::size_t half;
  };

  Point2D HalfFrom(std::size_t half) const {
    return half % 2 == 0 ? cuts_[half / 2].from : cuts_[half / 2].to;
  }
  Point2D HalfTo(std::size_t half) const {
    return half % 2 == 0 ? cuts_[half / 2].to : cuts_[half / 2].from;
  }
  CutEnd HalfArrival(std::size_t half) const {
    return half % 2 == 0 ? cuts_[half / 2].toEnd : cuts_[half / 2].fromEnd;
  }
  bool IsStop(CutEnd at) const { return stops_[at.loop][at.edge] != 0; }
  // Where the cut ends of a stop meet. Cuts from levels a tolerance apart may end at one vertex
  // that each only coincides with; their ways are told apart as they leave the vertex.
  Point2D VertexAt(CutEnd at) const {
    Point2D vertex;
    EdgeStartPoint(loops_[at.loop][at.edge], vertex);
    return vertex;
  }
  // Whether more than one cut leaves the stop, counting the one arrived by.
  bool Crowded(CutEnd at) const { return stops_[at.loop][at.edge] > 1; }

  // Whether two ways leaving a stop part by less than the tolerance over the nearer of the places
  // they lie towards. A cut ending a hair off level leaves its stop at such an angle to an arc's
  // tangent there, while the arc bends away from its tangent by far more over the cut's length: the
  // tangents alone may then put the two in the wrong order, and where each lies tells them apart.
  static bool TooNearToPart(double angle, Point2D aLies, Point2D bLies) {
    const double reach = std::min(VectorLength(aLies), VectorLength(bLies));
    return angle * reach <= 2.0 * Tolerances().Coincidence();
  }

  // The clockwise turn from the way in to the way out. Where several cuts leave the stop, a way out
  // too near the way in to part from it is told from it by where each lies: just clockwise of it,
  // or a whole turn.
  static double Turn(Point2D reversedIn, Point2D inLies, Point2D out, Point2D outLies,
                     bool crowded) {
    constexpr double kWhole = 2.0 * std::numbers::pi;
    const double turn = ClockwiseFrom(reversedIn, out);
    if (!crowded ||
        (turn != kWhole && !TooNearToPart(std::min(turn, kWhole - turn), inLies, outLies))) {
      return turn;
    }
    const double side = VectorCross(inLies, outLies);
    if (side < 0.0) return 0.0;
    if (side > 0.0) return 2.0 * std::numbers::pi;
    return turn;
  }

  // The way on from a stop: a half of a cut leaving there, or (when allowed) the boundary.
  // Answers the half, or the cut count for the boundary. The way in lies towards inLies. Where
  // several cuts leave the stop, two ways out too near to part are told apart by where they lie:
  // the one lying anticlockwise of the other turns less.
  std::optional<std::size_t> Choose(CutEnd at, Point2D reversedIn, Point2D inLies,
                                    std::size_t arrivedBy, bool boundaryToo) const {
    const std::size_t boundary = walked_.size();
    const bool crowded = Crowded(at);
    std::optional<std::size_t> best;
    double bestTurn = 1e300;
    Point2D bestLies;
    const auto consider = [&](std::size_t way, Point2D out, Point2D lies) {
      const double turn = Turn(reversedIn, inLies, out, lies, crowded);
      const bool better =
          best && crowded &&
                  (turn == bestTurn || TooNearToPart(std::abs(turn - bestTurn), bestLies, lies))
              ? VectorCross(bestLies, lies) > 0.0
              : turn < bestTurn;
      if (!best || better) {
        best = way;
        bestTurn = turn;
        bestLies = lies;
      }
    };
    if (boundaryToo) {
      const Edge* edge = loops_[at.loop][at.edge];
      const Point2D out = LeavingDirection(edge);
      Point2D from;
      consider(boundary, out,
               crowded && EdgeStartPoint(edge, from) ? TowardsMiddle(edge, from) : out);
    }
    for (const Departure& d : departures_) {
      if (d.at.loop != at.loop || d.at.edge != at.edge) continue;
      if (arrivedBy != boundary && d.half / 2 == arrivedBy / 2) continue;
      const Point2D out = HalfTo(d.half) - (crowded ? VertexAt(at) : HalfFrom(d.half));
      consider(d.half, out, out);
    }
    return best;
  }

  // The boundary edge at the place onto the end of the cell: the edge itself, its node moved out of
  // the region's loop (so that freeing the region leaves it be), or a copy when a cell took it
  // before.
  bool Take(Loop* cell, CutEnd at) {
    Edge* edge = loops_[at.loop][at.edge];
    char& taken = taken_[at.loop][at.edge];
    if (taken != 0) {
      Edge* copy = EdgeCopy(edge);
      if (copy == nullptr || LoopAddEdgeUnsettled(cell, copy, false) == nullptr) {
        EdgeFree(copy);
        return false;
      }
      return true;
    }
    MoveToBack(cell, owners_[at.loop], nodes_[at.loop][at.edge]);
    taken = 1;
    return true;
  }

  // The node moved from the owner's list onto the back of the cell's, the cell taking the edge
  // over as LoopAddEdgeUnsettled would.
  static void MoveToBack(Loop* cell, Loop* owner, ListNode<Edge>* node) {
    owner->edges.Unlink(node);
    LoopEdited(owner);
    Edge* edge = node->data;
    const bool wasEmpty = cell->edges.empty();
    cell->edges.Link(cell->edges.last(), node);
    LoopEdited(cell);
    if (wasEmpty && edge->curve != nullptr) {
      cell->box = edge->curve->box;
    } else if (edge->curve != nullptr) {
      BoxAddBox(cell->box, edge->curve->box);
    }
    edge->owner = cell;
  }

  bool AddCutEdge(Loop* cell, std::size_t half) {
    Edge* edge =
        LoopAddCurve(cell, CurveNewLine(HalfFrom(half), HalfTo(half)), 1, kCornerNone, true);
    if (edge == nullptr) return false;
    edge->flags |= kCellEdgeHorizontal;
    return true;
  }

  Loop* WalkFrom(std::size_t start) {
    const std::size_t boundary = walked_.size();
    LoopPtr cell(LoopNew());
    if (!cell) return nullptr;
    std::size_t half = start;
    for (std::size_t steps = 0; steps < limit_; ++steps) {
      walked_[half] = true;
      if (!AddCutEdge(cell.get(), half)) return nullptr;
      CutEnd at = HalfArrival(half);
      const Point2D back = HalfFrom(half) - (Crowded(at) ? VertexAt(at) : HalfTo(half));
      std::optional<std::size_t> next = Choose(at, back, back, half, true);
      while (next && *next == boundary) {
        const std::vector<Edge*>& edges = loops_[at.loop];
        Point2D in;
        // The stretch's edges leave whether the cell closes unsettled: the cut edge added next, or
        // the cell's closing, settles it.
        std::size_t taken = 0;
        for (std::size_t guard = 0; guard <= edges.size(); ++guard) {
          if (!Take(cell.get(), at)) return nullptr;
          ++taken;
          at.edge = (at.edge + 1) % edges.size();
          if (IsStop(at)) break;
        }
        if (!IsStop(at)) return nullptr;
        // The way on is chosen against the direction the stretch arrives in: the end tangent of
        // its last edge that has one.
        const ListNode<Edge>* node = cell->edges.last();
        for (std::size_t k = 0; k < taken && node != nullptr; ++k, node = node->prev) {
          if (EdgeEndTangent(node->data, in)) break;
        }
        Point2D arrival;
        Point2D inLies = -in;
        if (node != nullptr && Crowded(at) && EdgeEndPoint(node->data, arrival)) {
          inLies = TowardsMiddle(node->data, arrival);
        }
        next = Choose(at, -in, inLies, boundary, false);
      }
      if (!next) return nullptr;
      if (*next == start) {
        LoopUpdateClosed(cell.get());
        LoopUpdateBox(cell.get());
        return cell.release();
      }
      if (walked_[*next]) return nullptr;
      half = *next;
    }
    return nullptr;
  }

  std::vector<Loop*> owners_;
  std::vector<std::vector<Edge*>> loops_;
  std::vector<std::vector<ListNode<Edge>*>> nodes_;
  std::vector<Cut> cuts_;
  std::vector<bool> walked_;
  std::vector<Departure> departures_;
  // Per loop and edge: how many halves of cuts depart at the edge's start.
  std::vector<std::vector<std::size_t>> stops_;
  // Per loop and edge: whether the edge has gone into a cell.
  std::vector<std::vector<char>> taken_;
  OwnedLoops slivers_;
  double droppedArea_ = 0.0;
  std::size_t limit_ = 0;
};

bool AtTouch(const Edge* edge, const Touch& touch) {
  Point2D start;
  return EdgeStartPoint(edge, start) &&
         (PointsCoincide(start, touch.point) || PointsCoincide(start, touch.other));
}

// A cell that passes a touch twice, once along each of the two loops, closes round one of them
// there, and passes across it would run through it. It is parted at the touch into two cells, each
// narrowing to the point. A part that would not run counter-clockwise, or would be a sliver (such
// as the line closing a part made before), leaves the cell whole. Answers false when memory runs
// out.
bool PartAtTouch(List<Loop>& cells, ListNode<Loop>* node, const Touch& touch) {
  Loop* cell = node->data;
  ListNode<Edge>* first = nullptr;
  ListNode<Edge>* second = nullptr;
  std::int32_t at = 0;
  std::int32_t firstAt = 0;
  for (ListNode<Edge>* e = cell->edges.first(); e != nullptr && second == nullptr; e = e->next) {
    if (AtTouch(e->data, touch)) {
      if (first == nullptr) {
        first = e;
        firstAt = at;
      } else {
        second = e;
      }
    }
    ++at;
  }
  if (second == nullptr) return true;
  Point2D from;
  Point2D to;
  if (!EdgeStartPoint(first->data, from) || !EdgeStartPoint(second->data, to)) return true;
  List<Edge> part;
  part.SpliceRunBack(cell->edges, first, second->prev, at - 1 - firstAt);
  LoopEdited(cell);
  LoopPtr parted(LoopNew(nullptr, std::move(part)));
  if (!parted) return false;
  LoopUpdateClosed(cell);
  LoopUpdateBox(cell);
  const double tol = Tolerances().Coincidence();
  if (LoopArea(cell) > tol && LoopArea(parted.get()) > tol) {
    // The two loops' vertices at the touch may lie apart within the tolerance; a line between them
    // closes each part, so that the path running along a part's boundary takes no step there.
    if (from != to) {
      if (LoopAddCurve(parted.get(), CurveNewLine(to, from), 1, kCornerNone, true) == nullptr) {
        return false;
      }
      Edge* bridge = EdgeNew(nullptr, CurveNewLine(from, to), 1);
      if (bridge == nullptr || LoopInsertEdge(cell, second, bridge, true) == nullptr) {
        EdgeFree(bridge);
        return false;
      }
    }
    LoopUpdateClosed(cell);
    LoopUpdateClosed(parted.get());
    LoopUpdateBox(parted.get());
    if (cells.InsertAfter(node, parted.get()) == nullptr) return false;
    parted.release();
    return true;
  }
  // Put back where it was taken from, so the cell runs as it was walked.
  for (ListNode<Edge>* e = parted->edges.last(); e != nullptr; e = parted->edges.last()) {
    Edge* edge = e->data;
    parted->edges.Erase(e);
    if (LoopInsertEdge(cell, second, edge, true) == nullptr) {
      EdgeFree(edge);
      return false;
    }
    second = second->prev;
  }
  return true;
}

// The point of the loop farthest towards +x.
Point2D RightmostPoint(const Loop& loop) {
  LoopPosition position;
  LoopRightmostPosition(&loop, position);
  Point2D point{-std::numeric_limits<double>::infinity(), 0.0};
  if (position.edge != nullptr) EdgePointAt(position.edge, position.param, point);
  return point;
}

// An island whose turning points all touch other loops casts no cut and takes none, yet the
// touches part the region round it. A cut from each such island's rightmost point opens the walk
// round it, so that the cells pass its touches along both loops and are parted there. The cuts
// are appended to those found.
void CutBesideTouchingIslands(const Region& region, const std::vector<Touch>& touches,
                              std::vector<Cut>& cuts) {
  std::vector<TurningPoint> starts;
  const Loop* outer = ListFirstData(region.loops);
  for (const Touch& touch : touches) {
    for (Loop* loop : {touch.loop, touch.otherLoop}) {
      const bool cut = std::any_of(cuts.begin(), cuts.end(), [&](const Cut& c) {
        return c.fromLoop == loop || c.toLoop == loop;
      });
      const bool known = std::any_of(starts.begin(), starts.end(),
                                     [&](const TurningPoint& t) { return t.loop == loop; });
      if (loop != outer && !cut && !known) starts.push_back({RightmostPoint(*loop), loop});
    }
  }
  if (starts.empty()) return;
  std::vector<Touch> more;
  for (Cut& cut : FindCuts(region, std::move(starts), more)) cuts.push_back(cut);
}

// One pass: cut from every turning point towards +x and walk the cells; without a cut, the outer
// loop alone. The cells are appended to the list, and the signed area of the slivers dropped on
// the way is added to `dropped`. The region is the pass's own to split.
bool CutPassOwning(RegionPtr region, List<Loop>& cells, double& dropped) {
  if (!region || region->loops.empty()) return false;
  for (Loop* loop : region->loops) LoopUpdateClosed(loop);
  std::vector<TurningPoint> turning;
  for (Loop* loop : region->loops) LoopTurningPoints(loop, turning);
  std::vector<Touch> touches;
  std::vector<Cut> cuts = FindCuts(*region, std::move(turning), touches);
  CutBesideTouchingIslands(*region, touches, cuts);
  if (cuts.empty()) {
    // The outer loop is the cell. The region is the pass's own, so the loop goes over as it stands
    // unless crossing vertices pinned on it would have to be left behind.
    Loop* outer = ListFirstData(region->loops);
    Loop* cell = outer->crossings.empty() ? outer : LoopCopy(outer);
    if (cell == nullptr) return false;
    if (cell == outer) ListPopFront(region->loops);
    cell->owner = nullptr;
    LoopUpdateClosed(cell);
    LoopUpdateBox(cell);
    ListAppend(cells, cell);
    return true;
  }
  // Each cut end becomes a vertex of its loop, and that vertex is the cut's end from here on: the
  // split judges places by distance as the cuts do, and the walk then reads the ends from the
  // vertices rather than judging nearness once more.
  LoopsSplitter splitter(region->loops);
  // Both loops take a vertex at a touch, where a cell running through it may be parted.
  for (Touch& touch : touches) {
    if (splitter.SplitEdgeNearApart(touch.loop, touch.point, touch.point) == nullptr ||
        splitter.SplitEdgeNearApart(touch.otherLoop, touch.other, touch.other) == nullptr) {
      return false;
    }
  }
  std::vector<Edge*> endingAt;
  for (const Cut& cut : cuts) {
    Point2D nearest;
    endingAt.push_back(splitter.SplitEdgeNearApart(cut.fromLoop, cut.from, nearest));
    if (endingAt.back() == nullptr) return false;
    endingAt.push_back(splitter.SplitEdgeNearApart(cut.toLoop, cut.to, nearest));
    if (endingAt.back() == nullptr) return false;
  }
  std::vector<Loop*> owners;
  std::vector<std::vector<Edge*>> loops;
  std::vector<std::vector<ListNode<Edge>*>> nodes;
  for (Loop* loop : region->loops) {
    owners.push_back(loop);
    std::vector<Edge*>& edges = loops.emplace_back();
    std::vector<ListNode<Edge>*>& held = nodes.emplace_back();
    edges.reserve(static_cast<std::size_t>(loop->edges.count()));
    held.reserve(static_cast<std::size_t>(loop->edges.count()));
    for (ListNode<Edge>* node = loop->edges.first(); node != nullptr; node = node->next) {
      edges.push_back(node->data);
      held.push_back(node);
    }
  }
  if (!FindCutEnds(loops, endingAt, cuts)) return false;
  CellWalker walker(std::move(owners), std::move(loops), std::move(nodes), std::move(cuts));
  ListNode<Loop>* before = cells.last();
  if (!walker.Walk(cells)) return false;
  dropped += walker.DroppedArea();
  for (const Touch& touch : touches) {
    for (ListNode<Loop>* node = before != nullptr ? before->next : cells.first(); node != nullptr;
         node = node->next) {
      if (!PartAtTouch(cells, node, touch)) return false;
    }
  }
  return true;
}

// The loop's edges in a new record, as a copy of it would be made (its box from its start point and
// its curves' boxes, whether it closes, its marks), so that a pass may split them instead of a
// copy's. The old record goes; null (everything freed) when memory runs out.
Loop* RemadeLoop(Loop* loop) {
  Loop* remade = LoopNew(nullptr, std::move(loop->edges));
  if (remade == nullptr) {
    LoopFree(loop);
    return nullptr;
  }
  remade->flags = loop->flags & ~kLoopOwnNotes;
  LoopFreeShallow(loop);
  return remade;
}

void ClearCellBits(Region& region) {
  for (Loop* loop : region.loops) {
    loop->flags &= ~kCellEdgeBits;
    for (Edge* edge : loop->edges) {
      edge->flags &= ~kCellEdgeBits;
      edge->partner = nullptr;
    }
  }
}

// The cells' areas, summed as LoopsArea sums them, also tell each cell's orientation. With the
// slivers the walks dropped they make up the region's area.
bool AreaMatches(const Region& region, List<Loop>& cells, double dropped) {
  const double expected = RegionArea(&region);
  double total = 0.0;
  for (Loop* cell : cells) {
    const double area = LoopArea(cell);
    total += area;
    if (LoopOrientationOfArea(cell, area) == kLoopCounterClockwise) {
      cell->flags |= kCellCounterClockwise;
    }
  }
  return std::abs(total + dropped - expected) <= 1e-6 * std::max(1.0, std::abs(expected));
}

CellList Decompose(const Region& region, bool bothPasses) {
  if (region.loops.empty() || !LineOrArcEdges(region)) return nullptr;
  RegionPtr work(RegionCopy(&region));
  if (!work) return nullptr;
  ClearCellBits(*work);
  // The turn's centre is the middle of the outer loop's tight box. The first pass takes the copy
  // over as it stands, the box it was made with included, so the tight box is only looked at.
  Loop* outer = ListFirstData(work->loops);
  const Box2D made = outer->box;
  LoopUpdateBox(outer);
  const Point2D centre = BoxCentre(outer->box);
  outer->box = made;
  auto first = std::make_unique<OwnedLoops>();
  double dropped = 0.0;
  if (!CutPassOwning(std::move(work), *first, dropped)) return nullptr;
  if (!bothPasses) return first;
  auto cells = std::make_unique<OwnedLoops>();
  bool failed = false;
  const double halfTurnCos = std::cos(std::numbers::pi);
  const double halfTurnSin = std::sin(std::numbers::pi);
  while (!failed && !first->empty()) {
    Loop* cell = ListFirstData(*first);
    ListPopFront(*first);
    // As LoopRotate turns it, but for the loop's box, which the remade record works out.
    for (Edge* edge : cell->edges) EdgeRotateCS(edge, centre, halfTurnCos, halfTurnSin);
    Loop* remade = RemadeLoop(cell);
    RegionPtr turned(RegionFromLoop(remade));
    if (!turned) {
      LoopFree(remade);
      failed = true;
      break;
    }
    List<Loop> pieces;
    failed = !CutPassOwning(std::move(turned), pieces, dropped);
    // Turning a loop settles its box.
    for (Loop* piece : pieces) LoopRotate(piece, centre, std::numbers::pi);
    cells->SpliceBack(pieces);
  }
  CellsFree(std::move(first));
  if (!failed) {
    for (Loop* cell : *cells) {
      for (Edge* edge : cell->edges) {
        if ((edge->flags & kCellEdgeHorizontal) == 0) continue;
        Point2D tangent;
        EdgeStartTangent(edge, tangent);
        edge->flags &= ~kCellEdgeHorizontal;
        edge->flags |= tangent.x > 0.0 ? kCellEdgeCutUp : kCellEdgeCutDown;
      }
    }
  }
  if (failed || !AreaMatches(region, *cells, dropped)) return nullptr;
  return cells;
}

}  // namespace

std::vector<std::size_t> TopDownLevelOrder(const std::vector<Point2D>& points, double tolerance,
                                           std::vector<std::size_t>* levels) {
  std::vector<std::size_t> byHeight(points.size());
  std::iota(byHeight.begin(), byHeight.end(), std::size_t{0});
  std::sort(byHeight.begin(), byHeight.end(), [&](std::size_t a, std::size_t b) {
    return points[a].y != points[b].y ? points[a].y > points[b].y : a < b;
  });
  std::vector<std::size_t> level(points.size(), 0);
  for (std::size_t i = 1; i < byHeight.size(); ++i) {
    const bool joins = points[byHeight[i - 1]].y - points[byHeight[i]].y <= tolerance;
    level[byHeight[i]] = joins ? level[byHeight[i - 1]] : level[byHeight[i - 1]] + 1;
  }
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (level[a] != level[b]) return level[a] < level[b];
    return points[a].x != points[b].x ? points[a].x > points[b].x : a < b;
  });
  if (levels != nullptr) {
    levels->clear();
    for (const std::size_t i : order) levels->push_back(level[i]);
  }
  return order;
}

void CellsFree(CellList /*cells*/) {}

CellList RegionMonotoneCells(const Region& region) {
  return Decompose(region, true);
}

CellList RegionCutAtTurningPoints(const Region& region) {
  return Decompose(region, false);
}

CellList RegionCutTurnedAtTurningPoints(const Region& region) {
  if (region.loops.empty()) return nullptr;
  RegionPtr turned(RegionCopy(&region));
  if (!turned) return nullptr;
  Loop* outer = ListFirstData(turned->loops);
  LoopUpdateBox(outer);
  const Point2D centre = BoxCentre(outer->box);
  RegionRotate(turned.get(), centre, std::numbers::pi);
  CellList cells = Decompose(*turned, false);
  if (cells) {
    for (Loop* cell : *cells) {
      LoopRotate(cell, centre, std::numbers::pi);
      LoopUpdateBox(cell);
    }
  }
  return cells;
}

}  // namespace marvane::hollowmill
