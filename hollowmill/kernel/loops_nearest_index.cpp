#include "hollowmill/kernel/loops_nearest_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "hollowmill/kernel/curve_line_reach.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/nearest_search.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

namespace {

// The band of candidates the index offers, and the width beyond it that must hold none, in
// coincidence tolerances. The gap is wider than the one tolerance the proof needs, so that rounding
// in the distances cannot matter.
constexpr double kBand = 1.0;
constexpr double kClear = 2.5;
// How far beyond the clear width the edges are gathered, so that a curve box that misses its own
// points by a rounding error still brings them in.
constexpr double kGather = 3.0;

// The places one edge offers (EdgeNearestCandidates: its foot and its two ends at most) with their
// distances from the point, in the order offered.
struct OfferedPlaces {
  struct Place {
    CurveParam param;
    Point2D point;
    double distance;
  };
  // The edge's place in the tree; none when unknown.
  int edge = -1;
  int count = 0;
  std::array<Place, 3> places;
};

// The least distance from the point to any candidate of the tree's edges; infinity when none
// offers one. The nearer boxes are searched first, so the rest prune away; a box is passed over
// only when it lies farther than the best distance by more than `slack`, which covers the places
// a curve offers beyond its box and the rounding of the box. The places of the edge that offered
// the least distance are written out: the offers that follow mostly read that edge again.
double LeastDistance(const EdgeBoxTree& tree, Point2D point, bool endsToo, double slack,
                     OfferedPlaces& nearest) {
  double least = std::numeric_limits<double>::infinity();
  const auto beyond = [&](double squared) {
    const double bound = least + slack;
    return squared > bound * bound;
  };
  OfferedPlaces reading;
  tree.VisitNearestFirst(point, beyond, [&](int i) {
    if (beyond(BoxDistanceSquared(tree.box(i), point))) return true;
    reading.edge = i;
    reading.count = 0;
    bool nearer = false;
    EdgeNearestCandidates(
        tree.edge(i), point, endsToo, [&](const CurveParam& u, Point2D candidate) {
          const double d = PointDistance(candidate, point);
          if (reading.count < static_cast<int>(reading.places.size())) {
            reading.places[static_cast<std::size_t>(reading.count)] = {u, candidate, d};
            ++reading.count;
          } else {
            reading.edge = -1;
          }
          if (d < least) {
            least = d;
            nearer = true;
          }
        });
    if (nearer) nearest = reading;
    return true;
  });
  return least;
}

// The places of edge k with their distances, as EdgeNearestCandidates and PointDistance give them:
// those the least-distance search kept when k is its edge, else worked out now.
template <typename Offer>
void OfferKeptPlaces(const EdgeBoxTree& tree, int k, Point2D point, bool endsToo,
                     const OfferedPlaces& kept, Offer offer) {
  if (k == kept.edge) {
    for (int p = 0; p < kept.count; ++p) {
      const OfferedPlaces::Place& place = kept.places[static_cast<std::size_t>(p)];
      offer(place.param, place.point, place.distance);
    }
    return;
  }
  EdgeNearestCandidates(tree.edge(k), point, endsToo, [&](const CurveParam& u, Point2D candidate) {
    offer(u, candidate, PointDistance(candidate, point));
  });
}

}  // namespace

LoopsNearestIndex::LoopsNearestIndex(const List<Loop>& loops) {
  loops_.reserve(static_cast<std::size_t>(loops.count()));
  for (ListNode<Loop>* node = loops.first(); node != nullptr; node = node->next) {
    double reach = 0.0;
    if (node->data != nullptr) {
      for (const Edge* edge : node->data->edges) {
        if (edge->curve == nullptr) continue;
        const std::optional<double> beyond = CurveReachBeyondBox(*edge->curve, 1.0);
        reach = beyond ? std::max(reach, *beyond) : std::numeric_limits<double>::infinity();
      }
    }
    loops_.push_back(
        {node, node->data != nullptr ? EdgeBoxTree(*node->data) : EdgeBoxTree(std::vector<Edge*>{}),
         reach});
  }
}

bool LoopsNearestIndex::LoopNearest(std::size_t i, Point2D point, bool endsToo,
                                    LoopPosition* position, Point2D* nearest) const {
  const auto unchanged = [](int) { return false; };
  std::vector<int> near;
  return LoopNearestUnless(i, point, endsToo, unchanged, near, position, nearest);
}

bool LoopsNearestIndex::LoopNearestChanged(std::size_t i, Point2D point, bool endsToo,
                                           const std::vector<char>& changed, std::vector<int>& near,
                                           LoopPosition* position, Point2D* nearest) const {
  const auto isChanged = [&](int k) { return changed[static_cast<std::size_t>(k)] != 0; };
  return LoopNearestUnless(i, point, endsToo, isChanged, near, position, nearest);
}

template <typename Changed>
bool LoopsNearestIndex::LoopNearestUnless(std::size_t i, Point2D point, bool endsToo,
                                          Changed changed, std::vector<int>& near,
                                          LoopPosition* position, Point2D* nearest) const {
  near.clear();
  const Indexed& indexed = loops_[i];
  const Loop* loop = indexed.node->data;
  const EdgeBoxTree& tree = indexed.tree;
  if (loop == nullptr || tree.root() < 0 ||
      indexed.reach == std::numeric_limits<double>::infinity()) {
    return LoopNearestPoint(loop, point, endsToo, position, nearest);
  }
  const double tol = Tolerances().Coincidence();
  const double grown = indexed.reach * Tolerances().Resolution();
  OfferedPlaces nearestEdge;
  const double least = LeastDistance(tree, point, endsToo, tol + grown, nearestEdge);
  // No edge offers a place: the walk finds none either. A changed edge, near or far, offers
  // places only within its box, where the search would have found them.
  if (least == std::numeric_limits<double>::infinity()) return false;
  const double band = least + kBand * tol;
  const double clear = least + kClear * tol;
  tree.Overlapping(BoxFromPoint(point), least + kGather * tol + grown, near);
  for (const int k : near) {
    if (changed(k)) return LoopNearestPoint(loop, point, endsToo, position, nearest);
  }
  NearestSearch search(point);
  bool crowded = false;
  for (const int k : near) {
    Edge* edge = tree.edge(k);
    OfferKeptPlaces(tree, k, point, endsToo, nearestEdge,
                    [&](const CurveParam& u, Point2D candidate, double d) {
                      if (d <= band) {
                        search.Offer(edge, u, candidate);
                      } else if (d <= clear) {
                        crowded = true;
                      }
                    });
    if (crowded) return LoopNearestPoint(loop, point, endsToo, position, nearest);
  }
  return search.Answer(position, nearest);
}

ListNode<Loop>* LoopsNearestIndex::Nearest(Point2D point, bool endsToo, LoopPosition* position,
                                           Point2D* nearest) const {
  const double tol = Tolerances().Coincidence();
  const double resolution = Tolerances().Resolution();
  ListNode<Loop>* winner = nullptr;
  double best = 0.0;
  for (std::size_t i = 0; i < loops_.size(); ++i) {
    const EdgeBoxTree& tree = loops_[i].tree;
    // A loop whose every place lies at least as far as the best so far cannot win: only a strictly
    // nearer loop replaces it.
    if (winner != nullptr && tree.root() >= 0 &&
        std::sqrt(BoxDistanceSquared(tree.node(tree.root()).box, point)) - tol -
                loops_[i].reach * resolution >=
            best) {
      continue;
    }
    LoopPosition at;
    Point2D foot;
    if (!LoopNearest(i, point, endsToo, &at, &foot)) continue;
    const double d = PointDistance(foot, point);
    if (winner != nullptr && !(d < best)) continue;
    winner = loops_[i].node;
    best = d;
    if (position != nullptr) *position = at;
    if (nearest != nullptr) *nearest = foot;
  }
  return winner;
}

bool LoopsNearestIndex::HasPlaceWithin(Point2D point, bool endsToo, double distance) const {
  if (const std::optional<bool> told = NearestWithin(point, endsToo, distance)) return *told;
  Point2D foot;
  return Nearest(point, endsToo, nullptr, &foot) != nullptr &&
         PointDistance(foot, point) <= distance;
}

std::optional<bool> LoopsNearestIndex::NearestWithin(Point2D point, bool endsToo,
                                                     double distance) const {
  const double tol = Tolerances().Coincidence();
  const double resolution = Tolerances().Resolution();
  bool someWithin = false;
  // The places' distances, for the band and the clear width; a place more than the room holds
  // leaves the loop undecided.
  std::array<double, 48> distances;
  for (const Indexed& indexed : loops_) {
    const EdgeBoxTree& tree = indexed.tree;
    if (indexed.node->data == nullptr || tree.root() < 0 ||
        indexed.reach == std::numeric_limits<double>::infinity()) {
      return std::nullopt;
    }
    // Every place of an edge left out lies farther than the distance by the gather width: it can
    // neither come within the distance nor be the least place of a loop that has one within it,
    // nor lie in that least place's band or the clear width beyond it.
    const double grown = indexed.reach * resolution;
    std::size_t count = 0;
    bool overflow = false;
    double least = std::numeric_limits<double>::infinity();
    tree.VisitOverlapping(BoxFromPoint(point), distance + kGather * tol + grown, [&](int k) {
      EdgeNearestCandidates(tree.edge(k), point, endsToo,
                            [&](const CurveParam&, Point2D candidate) {
                              const double d = PointDistance(candidate, point);
                              if (count < distances.size()) {
                                distances[count++] = d;
                              } else {
                                overflow = true;
                              }
                              least = std::min(least, d);
                            });
      return true;
    });
    if (!(least <= distance)) continue;
    someWithin = true;
    // The loop's least place is this one, so LoopNearestUnless offers the places within the band
    // and answers one of them unless some place lies in the clear width; Nearest then keeps that
    // answer or one nearer still, or passed the loop over for a best already nearer than its
    // least place.
    const double band = least + kBand * tol;
    const double clear = least + kClear * tol;
    const bool crowded = overflow || std::any_of(distances.begin(), distances.begin() + count,
                                                 [&](double d) { return d > band && d <= clear; });
    if (!crowded && band <= distance) return true;
  }
  if (!someWithin) return false;
  return std::nullopt;
}

bool LoopNearestPointOnce(const Loop* loop, Point2D point, bool endsToo, LoopPosition* position,
                          Point2D* nearest) {
  // Below this many edges the walk costs no more than the tree.
  constexpr std::int32_t kIndexedEdges = 48;
  if (loop == nullptr || loop->edges.count() < kIndexedEdges) {
    return LoopNearestPoint(loop, point, endsToo, position, nearest);
  }
  List<Loop> one;
  if (ListAppend(one, const_cast<Loop*>(loop)) == nullptr) {
    return LoopNearestPoint(loop, point, endsToo, position, nearest);
  }
  return LoopsNearestIndex(one).LoopNearest(0, point, endsToo, position, nearest);
}

}  // namespace marvane::hollowmill

namespace marvane::hollowmill {

LoopsSplitter::LoopsSplitter(const List<Loop>& loops) : index_(loops) {
  for (const Loop* loop : loops) {
    cut_.emplace_back(static_cast<std::size_t>(loop != nullptr ? loop->edges.count() : 0), 0);
  }
}

Edge* LoopsSplitter::SplitEdgeNear(Loop* loop, Point2D point, Point2D& nearest) {
  return Split(loop, point, nearest, false);
}

Edge* LoopsSplitter::SplitEdgeNearApart(Loop* loop, Point2D point, Point2D& nearest) {
  return Split(loop, point, nearest, true);
}

Edge* LoopsSplitter::Split(Loop* loop, Point2D point, Point2D& nearest, bool apart) {
  std::size_t i = 0;
  while (i < index_.size() && index_.LoopAt(i) != loop) ++i;
  LoopPosition position;
  if (i == index_.size()) {
    if (!LoopNearestPoint(loop, point, true, &position, &nearest)) return nullptr;
  } else {
    if (!index_.LoopNearestChanged(i, point, true, cut_[i], near_, &position, &nearest)) {
      return nullptr;
    }
    // The edge cut lies among those near the point; marking them all keeps the rule simple.
    for (const int k : near_) cut_[i][static_cast<std::size_t>(k)] = 1;
  }
  return apart ? LoopSplitEdgeApart(loop, position) : LoopSplitEdgeAt(loop, position);
}

}  // namespace marvane::hollowmill
