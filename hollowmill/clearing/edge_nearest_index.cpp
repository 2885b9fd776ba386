#include "hollowmill/clearing/edge_nearest_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_line_reach.h"
#include "hollowmill/kernel/curve_offset.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// Every place an edge offers: the foot of the perpendicular and the two ends, the end first when
// the edge is offered as the loop turned round would run it.
template <typename Offer>
void EdgePlaces(Edge* edge, Point2D point, Offer offer, bool turned = false) {
  if (edge == nullptr || edge->curve == nullptr) return;
  Point2D foot;
  CurveParam param;
  if (CurveProjectPoint(*edge->curve, point, &param, foot)) offer(param, foot);
  const CurveParam start = turned ? EdgeEndParam(edge) : EdgeStartParam(edge);
  const CurveParam end = turned ? EdgeStartParam(edge) : EdgeEndParam(edge);
  if (EdgePointAt(edge, start, foot)) offer(start, foot);
  if (EdgePointAt(edge, end, foot)) offer(end, foot);
}

// How far the point lies along the edge's tangent from the place: 0 when it stands square to it.
// `unit` is the unit tangent there, none where the tangent is too short to scale (it then stands
// for itself) or the edge has none (the point then counts as square).
double Obliqueness(Edge* edge, const CurveParam& param, Point2D place, Point2D point,
                   const std::optional<Point2D>& unit) {
  if (unit) return std::abs(VectorDot(point - place, *unit));
  Point2D tangent;
  if (!EdgeTangentAt(edge, param, tangent)) return 0.0;
  return std::abs(VectorDot(point - place, tangent));
}

}  // namespace

namespace {

// The nearest of the places offered, the first of equally near ones kept. `tied` says whether
// some other place offered may lie as near as the one kept: offered in another order, that one
// could have been kept.
class NearestOfOffers {
 public:
  NearestOfOffers(Edge* edge, Point2D point, NearestPlace& place)
      : edge_(edge), point_(point), place_(place) {}

  void Offer(const CurveParam& param, Point2D at) {
    if (const double least = PointDistanceAtLeast(point_, at); least >= best_) {
      tied_ = tied_ || least == best_;
      return;
    }
    const double d = PointDistance(point_, at);
    if (d < best_) {
      best_ = d;
      place_ = {{edge_, param}, at, d};
      found_ = true;
      tied_ = false;
    } else if (d == best_) {
      tied_ = true;
    }
  }
  bool Found() const { return found_; }
  bool Tied() const { return tied_; }

 private:
  Edge* edge_;
  Point2D point_;
  NearestPlace& place_;
  double best_ = std::numeric_limits<double>::infinity();
  bool found_ = false;
  bool tied_ = false;
};

bool EdgeNearestPlaceTied(Edge* edge, Point2D point, NearestPlace& place, bool& tied,
                          bool turned = false) {
  NearestOfOffers nearest(edge, point, place);
  EdgePlaces(
      edge, point, [&](const CurveParam& param, Point2D foot) { nearest.Offer(param, foot); },
      turned);
  tied = nearest.Tied();
  return nearest.Found();
}

}  // namespace

bool EdgeNearestPlace(Edge* edge, Point2D point, NearestPlace& place) {
  bool tied = false;
  return EdgeNearestPlaceTied(edge, point, place, tied);
}

namespace {

// The foot of the point on the line through a segment, worked out as the segment's own projection
// does (a segment of no extent projects to its start) but inline: the ranking makes it for every
// edge near the point.
struct LineFoot {
  double t = 0.0;
  Point2D at;
};

[[gnu::always_inline]] inline LineFoot ProjectOnLine(const LineSegment& line, Point2D point,
                                                     const KernelTolerances& tol) {
  const Point2D d = line.end - line.start;
  double t = 0.0;
  if (!tol.WithinCoincidence(d.x) || !tol.WithinCoincidence(d.y)) {
    t = VectorDot(point - line.start, d) / VectorLengthSquared(d);
  }
  return {t, line.start + t * d};
}

// The point of the segment at t, as the segment's own evaluation gives it.
Point2D LinePointAt(const LineSegment& line, double t) {
  return (1.0 - t) * line.start + t * line.end;
}

// What the search keeps of an edge while ranking: for a line its foot, from which its place is
// made once it wins; for other kinds the place itself.
struct Ranked {
  LineFoot foot;
  NearestPlace place;
  bool placed = false;
  // Another of the edge's places lies as near as the one placed.
  bool tied = false;
};

// The squared distance from the point to the nearest of the places EdgePlaces offers on the edge,
// worked out directly for a line; infinity when the edge offers none.
double EdgeNearestSquared(Edge* edge, Point2D point, const KernelTolerances& tol, Ranked& ranked) {
  if (const auto* line = std::get_if<LineSegment>(&edge->curve->geometry)) {
    ranked.placed = false;
    const Curve& curve = *edge->curve;
    // The foot, where it is offered, is the nearest place of the whole line; otherwise the end on
    // the foot's side is the nearest of the range.
    ranked.foot = ProjectOnLine(*line, point, tol);
    const double t = ranked.foot.t;
    const double res = tol.Resolution();
    if (t >= curve.start.t - res && t <= curve.end.t + res) {
      return VectorLengthSquared(ranked.foot.at - point);
    }
    const double end = t < curve.start.t ? curve.start.t : curve.end.t;
    return VectorLengthSquared(LinePointAt(*line, end) - point);
  }
  ranked.placed = EdgeNearestPlaceTied(edge, point, ranked.place, ranked.tied);
  return ranked.placed ? ranked.place.distance * ranked.place.distance
                       : std::numeric_limits<double>::infinity();
}

// The place EdgeNearestPlace finds on a line edge, made from the foot the ranking worked out;
// inline in the search, which makes it for most answers.
[[gnu::always_inline]] inline bool LinePlace(Edge* edge, const LineSegment& line, Point2D point,
                                             const LineFoot& foot, const KernelTolerances& tol,
                                             NearestPlace& place, bool& tied, bool turned = false) {
  const Curve& curve = *edge->curve;
  const double res = tol.Resolution();
  NearestOfOffers nearest(edge, point, place);
  if (foot.t >= curve.start.t - res && foot.t <= curve.end.t + res) {
    nearest.Offer({foot.t, 1}, foot.at);
  }
  const CurveParam start = turned ? EdgeEndParam(edge) : EdgeStartParam(edge);
  const CurveParam end = turned ? EdgeStartParam(edge) : EdgeEndParam(edge);
  nearest.Offer(start, LinePointAt(line, start.t));
  nearest.Offer(end, LinePointAt(line, end.t));
  tied = nearest.Tied();
  return nearest.Found();
}

std::optional<Point2D> UnitTangent(Edge* edge, const CurveParam& param) {
  Point2D tangent;
  if (!EdgeTangentAt(edge, param, tangent)) return std::nullopt;
  return VectorNormalize(tangent);
}

// How far beyond its box the edge's places may lie per unit of resolution; infinity without a
// bound. A line's is worked out here, as the searches ask it of every line they pass.
double ReachOfEdge(const Edge* edge) {
  if (edge->curve == nullptr) return 0.0;
  const Curve& curve = *edge->curve;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    return LineReachBeyondBox(*line, 1.0);
  }
  const std::optional<double> beyond = CurveReachBeyondBox(curve, 1.0);
  return beyond ? *beyond : std::numeric_limits<double>::infinity();
}

// The largest reach of the edges: a line's grows with its length, so of the lines only the
// longest one's is worked out.
template <typename EachEdge>
double LargestReach(EachEdge eachEdge) {
  const Edge* longest = nullptr;
  double longestLength = -1.0;
  double reach = 0.0;
  eachEdge([&](const Edge* edge) {
    if (edge->curve == nullptr) return;
    if (const auto* line = std::get_if<LineSegment>(&edge->curve->geometry)) {
      const double length = PointDistanceL1(line->start, line->end);
      if (length > longestLength) {
        longestLength = length;
        longest = edge;
      }
    } else {
      reach = std::max(reach, ReachOfEdge(edge));
    }
  });
  return longest != nullptr ? std::max(reach, ReachOfEdge(longest)) : reach;
}

// The order in which a search of the tree of the loop turned round would meet two of the tree's
// edges, worked out from this tree. That tree halves runs of the turned order; the edges of one of
// its runs are a run of this tree's too, whose box is made from this tree's nodes. Its search
// finishes the nearer of a node's children (the left one on a tie) before the farther, and meets a
// leaf's edges in the turned order.
class TurnedOrder {
 public:
  TurnedOrder(const BoxRunTree& tree, Point2D point) : tree_(tree), point_(point) {}

  // True when that search meets the edge at a (an index of this tree) before the one at b.
  bool Before(int a, int b) const {
    const int n = tree_.size();
    const int ta = n - 1 - a;
    const int tb = n - 1 - b;
    int first = 0;
    int last = n;
    while (last - first > BoxRunTree::kLeafBoxes) {
      const int middle = first + (last - first) / 2;
      const bool aLeft = ta < middle;
      if (aLeft == (tb < middle)) {
        (aLeft ? last : first) = middle;
        continue;
      }
      const double left = BoxDistanceSquared(RunBox(n - middle, n - first), point_);
      const double right = BoxDistanceSquared(RunBox(n - last, n - middle), point_);
      return (left <= right) == aLeft;
    }
    return ta < tb;
  }

 private:
  // The box of this tree's boxes [first, last): the bounds are the smallest and largest of the
  // same boxes' bounds whatever the order they are taken in, so they are the turned tree's node's.
  Box2D RunBox(int first, int last) const {
    Box2D box = tree_.box(first);
    const auto take = [&](const Box2D& other) {
      box.xmin = std::min(box.xmin, other.xmin);
      box.ymin = std::min(box.ymin, other.ymin);
      box.xmax = std::max(box.xmax, other.xmax);
      box.ymax = std::max(box.ymax, other.ymax);
    };
    int stack[64];
    int top = 0;
    stack[top++] = tree_.root();
    while (top > 0) {
      const BoxRunTree::Node& node = tree_.node(stack[--top]);
      if (node.last <= first || node.first >= last) continue;
      if (first <= node.first && node.last <= last) {
        take(node.box);
      } else if (node.left < 0) {
        for (int i = std::max(first, node.first); i < std::min(last, node.last); ++i) {
          take(tree_.box(i));
        }
      } else {
        stack[top++] = node.right;
        stack[top++] = node.left;
      }
    }
    return box;
  }

  const BoxRunTree& tree_;
  Point2D point_;
};

// The edges ranked by their squared distances, one at a time in the order the search meets them;
// the first of equally near edges stays the best, or with a turned order the first that order
// meets (kTurned). A box is passed over when it lies farther than the best place by more than
// `beyond`, the farthest any edge's places reach beyond its box, or, with `beyond` below 0, by more
// than its own edge's reach.
template <bool kTurned>
class Ranking {
 public:
  Ranking(Point2D point, double within, double beyond, const KernelTolerances& tol,
          const TurnedOrder* turned)
      : point_(point),
        // No squared distance is below 0, so a bound of 0 or less never stops the search.
        withinSquared_(within > 0.0 ? within * within : 0.0),
        beyond_(beyond),
        tol_(tol) {
    if constexpr (kTurned) turned_ = turned;
  }

  // The squared box distance past which no edge can offer a place nearer than the best.
  double PassOverSquared() const { return passOverSquared_; }
  Edge* Best() const { return best_; }
  const Ranked& BestRanked() const { return ranked_[bestSlot_]; }

  // The edge with its box (and its index in the tree, for a turned order); false when it turns
  // out nearer than the bound, which ends the search.
  bool Offer(Edge* edge, const Box2D& box, int index = -1) {
    if (const double boxSquared = BoxDistanceSquared(box, point_);
        boxSquared > passOverSquared_ && PassesOver(edge, boxSquared)) {
      return true;
    }
    // Two records take turns: the best so far and the one the next edge is ranked into.
    Ranked& candidate = ranked_[1 - bestSlot_];
    const double squared = EdgeNearestSquared(edge, point_, tol_, candidate);
    if (squared < withinSquared_) return false;
    if (squared < bestSquared_) {
      bestSquared_ = squared;
      passOverSquared_ = beyond_ < 0.0 ? squared : PastBest(beyond_);
      tied_ = false;
      Take(edge, index);
    } else if (squared == bestSquared_) {
      tied_ = true;
      lastTied_ = edge;
      if constexpr (kTurned) {
        if (best_ != nullptr && turned_->Before(index, bestIndex_)) Take(edge, index);
      }
    }
    return true;
  }

  // Some edge met was as near as the best: met in another order, it could have won.
  bool Tied() const { return tied_; }
  // The last edge met of those as near as the best: the first the opposite order meets.
  Edge* LastBest() const { return tied_ ? lastTied_ : best_; }

 private:
  // The squared distance b past the best: (sqrt(s) + b)^2 = s + 2 b sqrt(s) + b^2, and
  // 2 sqrt(s) <= s + 1, so a bound a little past the exact one, without the square root.
  double PastBest(double b) const { return bestSquared_ + b * (bestSquared_ + 1.0 + b); }

  void Take(Edge* edge, int index) {
    best_ = edge;
    if constexpr (kTurned) bestIndex_ = index;
    bestSlot_ = 1 - bestSlot_;
  }

  // A box farther than the best: passed over unless its own edge's places may reach nearer.
  bool PassesOver(const Edge* edge, double boxSquared) const {
    if (beyond_ >= 0.0) return true;
    return boxSquared > PastBest(ReachOfEdge(edge) * tol_.Resolution());
  }

  Point2D point_;
  double withinSquared_;
  double beyond_;
  const KernelTolerances& tol_;
  double bestSquared_ = std::numeric_limits<double>::infinity();
  double passOverSquared_ = std::numeric_limits<double>::infinity();
  // The turned order and the best edge's index in the tree, kept only for a turned order.
  struct None {};
  [[no_unique_address]] std::conditional_t<kTurned, const TurnedOrder*, None> turned_{};
  Edge* best_ = nullptr;
  // The last edge met as near as the best, once some edge was; stale after a nearer one.
  Edge* lastTied_ = nullptr;
  [[no_unique_address]] std::conditional_t<kTurned, int, None> bestIndex_{};
  Ranked ranked_[2];
  int bestSlot_ = 0;
  bool tied_ = false;
};

// The largest reach of the loop's edges, or of the tree's.
double ReachOf(const Loop& loop) {
  return LargestReach([&](const auto& take) {
    for (const Edge* edge : loop.edges) take(edge);
  });
}

// The edges are taken in the loop's order, which picks the longest of equally long lines.
double ReachOf(const EdgeBoxTree& tree, bool turned) {
  return LargestReach([&](const auto& take) {
    if (turned) {
      for (int i = tree.size(); i-- > 0;) take(tree.edge(i));
    } else {
      for (int i = 0; i < tree.size(); ++i) take(tree.edge(i));
    }
  });
}

// The place a walk of the loop turned round keeps among the edges as near as the best: its first
// such edge, each edge offering its places from its other end. Left unknown where that walk would
// go on to weigh how square the places about as near stand.
void TurnedWalkPlace(Edge* edge, Point2D point, const KernelTolerances& tol,
                     EdgeNearestIndex::TurnedPlace& turned) {
  NearestPlace& place = turned.place;
  bool tied = false;
  if (const auto* line = std::get_if<LineSegment>(&edge->curve->geometry)) {
    if (!LinePlace(edge, *line, point, ProjectOnLine(*line, point, tol), tol, place, tied, true)) {
      return;
    }
  } else if (!EdgeNearestPlaceTied(edge, point, place, tied, true)) {
    return;
  }
  turned.unitTangent = UnitTangent(place.position.edge, place.position.param);
  turned.known = Obliqueness(place.position.edge, place.position.param, place.point, point,
                             turned.unitTangent) <= tol.Resolution();
}

// NearestUnlessNearer over the index's tree or walked loop, for a loop in the tree's order or
// turned round, each without the other's tests; inline, as the search is the caller's whole work.
template <bool kTurned>
[[gnu::always_inline]] inline EdgeNearestIndex::Outcome SearchNearest(
    const EdgeBoxTree& tree, const Loop* walked, double reachOfEdges, Point2D point, double within,
    NearestPlace& place, std::optional<Point2D>& unitTangent, bool& orderFree,
    EdgeNearestIndex::TurnedPlace* turned) {
  using Outcome = EdgeNearestIndex::Outcome;
  // The nearest edge first. Squared distances rank the edges; only the winner's place is worked
  // out in full.
  const KernelTolerances& tol = Tolerances();
  const double beyond = reachOfEdges < 0.0 ? -1.0 : reachOfEdges * tol.Resolution();
  const TurnedOrder order(tree, point);
  Ranking<kTurned> ranking(point, within, beyond, tol, &order);
  if (walked != nullptr) {
    for (Edge* edge : walked->edges) {
      if (edge->curve != nullptr && !ranking.Offer(edge, edge->curve->box)) return Outcome::kNearer;
    }
  } else {
    if (tree.root() < 0) return Outcome::kNone;
    // Searching the nearer boxes first, so the rest prune away.
    const bool whole = tree.VisitNearestFirst(
        point, [&](double squared) { return squared > ranking.PassOverSquared(); },
        [&](int i) { return ranking.Offer(tree.edge(i), tree.box(i), i); });
    if (!whole) return Outcome::kNearer;
  }
  Edge* winner = ranking.Best();
  if (winner == nullptr) return Outcome::kNone;
  const Ranked& best = ranking.BestRanked();
  orderFree = !ranking.Tied();
  bool placeTied = false;
  if (best.placed) {
    place = best.place;
    placeTied = best.tied;
  } else if (const auto* line = std::get_if<LineSegment>(&winner->curve->geometry)) {
    if (!LinePlace(winner, *line, point, best.foot, tol, place, placeTied)) return Outcome::kNone;
  } else if (!EdgeNearestPlaceTied(winner, point, place, placeTied)) {
    return Outcome::kNone;
  }
  orderFree = orderFree && !placeTied;
  // A foot square to its edge cannot be beaten; only at an edge end may a place about as near
  // stand squarer to its own edge.
  unitTangent = UnitTangent(place.position.edge, place.position.param);
  if (Obliqueness(place.position.edge, place.position.param, place.point, point, unitTangent) <=
      tol.Resolution()) {
    if (turned != nullptr && walked != nullptr && !orderFree) {
      TurnedWalkPlace(ranking.LastBest(), point, tol, *turned);
    }
    return Outcome::kFound;
  }
  // Then, of the places about as near, the one square to its edge, the edges taken in loop order.
  const double reach = place.distance + tol.Coincidence();
  bool found = false;
  bool obliqueTied = false;
  double bestOblique = 0.0;
  const auto consider = [&](Edge* edge) {
    EdgePlaces(edge, point, [&](const CurveParam& param, Point2D foot) {
      const double d = PointDistance(point, foot);
      if (d > reach) return;
      const std::optional<Point2D> unit = UnitTangent(edge, param);
      const double oblique = Obliqueness(edge, param, foot, point, unit);
      if (found && !(oblique < bestOblique)) {
        obliqueTied = obliqueTied || oblique == bestOblique;
        return;
      }
      obliqueTied = false;
      found = true;
      bestOblique = oblique;
      place = {{edge, param}, foot, d};
      unitTangent = unit;
    });
  };
  const Box2D around = BoxFromPoint(point);
  if (walked != nullptr) {
    // The edges whose boxes, grown by their own reach, come near: a place of any other lies
    // farther than the reach.
    for (Edge* edge : walked->edges) {
      if (edge->curve == nullptr) continue;
      const double grown = ReachOfEdge(edge) * tol.Resolution();
      if (BoxesOverlapWithin(edge->curve->box, around, reach + grown)) consider(edge);
    }
  } else {
    // The boxes that may hold such a place, grown by how far beyond them a place may lie.
    std::vector<int> near;
    tree.Overlapping(around, reach + beyond, near);
    if constexpr (kTurned) std::reverse(near.begin(), near.end());
    for (const int i : near) consider(tree.edge(i));
  }
  orderFree = orderFree && !obliqueTied;
  return found ? Outcome::kFound : Outcome::kNone;
}

}  // namespace

EdgeNearestIndex::EdgeNearestIndex(const Loop& loop)
    : tree_(loop.edges.count() <= BoxRunTree::kLeafBoxes ? EdgeBoxTree() : EdgeBoxTree(loop)),
      walked_(loop.edges.count() <= BoxRunTree::kLeafBoxes ? &loop : nullptr),
      // A walked loop's edges are passed over by their own reach, read as they are met.
      reach_(loop.edges.count() <= BoxRunTree::kLeafBoxes ? -1.0 : ReachOf(loop)) {}

EdgeNearestIndex::EdgeNearestIndex(EdgeBoxTree tree)
    : tree_(std::move(tree)), reach_(ReachOf(tree_, false)) {}

EdgeNearestIndex::EdgeNearestIndex(EdgeBoxTree tree, const EdgeNearestIndex& sameEdges)
    : tree_(std::move(tree)), reach_(sameEdges.reach_) {
  // A walked index keeps no reach of its edges.
  if (reach_ < 0.0) reach_ = ReachOf(tree_, false);
}

EdgeNearestIndex EdgeNearestIndex::Turned(EdgeBoxTree tree) {
  EdgeNearestIndex index;
  index.tree_ = std::move(tree);
  index.reach_ = ReachOf(index.tree_, true);
  index.turned_ = true;
  return index;
}

EdgeNearestIndex EdgeNearestIndex::TurnedBack() && {
  turned_ = !turned_;
  return std::move(*this);
}

bool EdgeNearestIndex::Nearest(Point2D point, NearestPlace& place) const {
  std::optional<Point2D> unit;
  return Nearest(point, place, unit);
}

bool EdgeNearestIndex::Nearest(Point2D point, NearestPlace& place,
                               std::optional<Point2D>& unitTangent) const {
  return NearestUnlessNearer(point, 0.0, place, unitTangent) == Outcome::kFound;
}

EdgeNearestIndex::Outcome EdgeNearestIndex::NearestUnlessNearer(
    Point2D point, double within, NearestPlace& place, std::optional<Point2D>& unitTangent) const {
  bool orderFree = false;
  return NearestUnlessNearer(point, within, place, unitTangent, orderFree);
}

EdgeNearestIndex::Outcome EdgeNearestIndex::NearestUnlessNearer(Point2D point, double within,
                                                                NearestPlace& place,
                                                                std::optional<Point2D>& unitTangent,
                                                                bool& orderFree) const {
  return Search(point, within, place, unitTangent, orderFree, nullptr);
}

EdgeNearestIndex::Outcome EdgeNearestIndex::NearestUnlessNearer(Point2D point, double within,
                                                                NearestPlace& place,
                                                                std::optional<Point2D>& unitTangent,
                                                                bool& orderFree,
                                                                TurnedPlace& turned) const {
  turned.known = false;
  return Search(point, within, place, unitTangent, orderFree, &turned);
}

EdgeNearestIndex::Outcome EdgeNearestIndex::Search(Point2D point, double within,
                                                   NearestPlace& place,
                                                   std::optional<Point2D>& unitTangent,
                                                   bool& orderFree, TurnedPlace* turned) const {
  // Every answer but a place found stands whatever the order: no place at all, or some place
  // nearer than the bound, which no order passes over.
  orderFree = true;
  // A walked loop is never turned: the test of the order comes after the walk's own.
  if (walked_ != nullptr) {
    return SearchNearest<false>(tree_, walked_, reach_, point, within, place, unitTangent,
                                orderFree, turned);
  }
  return turned_ ? SearchNearest<true>(tree_, nullptr, reach_, point, within, place, unitTangent,
                                       orderFree, nullptr)
                 : SearchNearest<false>(tree_, nullptr, reach_, point, within, place, unitTangent,
                                        orderFree, nullptr);
}

namespace {

// The distance from the point to a point of the edge: for a line the nearest one of its range, for
// other kinds the nearest of its ends and middle; infinity when the edge gives none.
double DistanceToSomePoint(const Edge* edge, Point2D point) {
  const Curve& curve = *edge->curve;
  if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
    const Point2D d = line->end - line->start;
    const double length = VectorLengthSquared(d);
    const double t = length > 0.0 ? VectorDot(point - line->start, d) / length : curve.start.t;
    return PointDistance(point, LinePointAt(*line, std::clamp(t, curve.start.t, curve.end.t)));
  }
  double nearest = std::numeric_limits<double>::infinity();
  const CurveParam start = EdgeStartParam(edge);
  const CurveParam end = EdgeEndParam(edge);
  CurveParam middle{0.5 * (start.t + end.t), start.span};
  EdgeParamNormalize(edge, middle);
  for (const CurveParam& at : {start, middle, end}) {
    Point2D p;
    if (EdgePointAt(edge, at, p)) nearest = std::min(nearest, PointDistance(point, p));
  }
  return nearest;
}

}  // namespace

bool EdgeNearestIndex::SomePointWithin(Point2D point, double radius, const Edge** hint) const {
  if (!(radius > 0.0)) return false;
  const Edge* found = nullptr;
  const auto near = [&](const Edge* edge) {
    if (edge->curve == nullptr || !(DistanceToSomePoint(edge, point) < radius)) return false;
    found = edge;
    return true;
  };
  if (hint != nullptr && *hint != nullptr && near(*hint)) return true;
  if (walked_ != nullptr) {
    for (const Edge* edge : walked_->edges) {
      if (near(edge)) break;
    }
  } else {
    // The points tried lie in their edges' boxes, so a box as far as the radius holds none nearer.
    const double squared = radius * radius;
    tree_.VisitNearestFirst(
        point, [&](double boxSquared) { return boxSquared >= squared; },
        [&](int i) { return !near(tree_.edge(i)); });
  }
  if (found != nullptr && hint != nullptr) *hint = found;
  return found != nullptr;
}

}  // namespace marvane::hollowmill
