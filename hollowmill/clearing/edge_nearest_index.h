#pragma once
// The nearest place on a loop to a point, found through the loop's tree of edge boxes, so a query
// visits only the edges that could hold a nearer place. Each edge's foot of the perpendicular and
// its two end points are tried; of the places within the coincidence tolerance of the nearest, the
// one most nearly square to its edge wins (the first in loop order on a tie), so a point beside a
// corner finds the edge it stands square to. A curve may offer a place a little beyond its box (a
// line's foot within the resolution of its range's ends): a box is passed over only when it lies
// farther than the best place by more than that reach.

#include <optional>
#include <utility>

#include "hollowmill/kernel/box_run_tree.h"
#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill {

struct NearestPlace {
  LoopPosition position;
  Point2D point;
  double distance = 0.0;
};

// The nearest place on one edge, its ends tried; false when the edge cannot be evaluated.
bool EdgeNearestPlace(Edge* edge, Point2D point, NearestPlace& place);

class EdgeNearestIndex {
 public:
  // Reads the loop's edges as they are now; the loop must not change while the index is used.
  explicit EdgeNearestIndex(const Loop& loop);
  explicit EdgeNearestIndex(EdgeBoxTree tree);
  // The tree of the same edges as another index's (in another order), their reach taken from it.
  EdgeNearestIndex(EdgeBoxTree tree, const EdgeNearestIndex& sameEdges);
  // The index of the tree's loop once turned round (LoopReverse), answering to the bit as the
  // index of the turned loop itself would, down to which of equally near edges wins, without a
  // second tree of the edges in the turned order.
  static EdgeNearestIndex Turned(EdgeBoxTree tree);
  // The same tree and reach, answering for the loop turned the other way: Turned's index once the
  // loop is turned back, or Turned of this one.
  EdgeNearestIndex TurnedBack() &&;

  // False for a loop without an edge that can be evaluated.
  bool Nearest(Point2D point, NearestPlace& place) const;
  // The same, also giving the unit tangent of the place's edge there; none where the edge has no
  // direction there.
  bool Nearest(Point2D point, NearestPlace& place, std::optional<Point2D>& unitTangent) const;

  enum class Outcome { kNone, kFound, kNearer };
  // The same search, stopped as soon as some place of the loop turns up nearer than `within`:
  // kNearer then, with the place and tangent left as they were. kNone where Nearest is false.
  Outcome NearestUnlessNearer(Point2D point, double within, NearestPlace& place,
                              std::optional<Point2D>& unitTangent) const;
  // The same, also saying whether the answer is free of the loop's order: no place met at any
  // step of the choice was as near, or as square, as the one chosen. Then the loop turned round
  // gives the same place, its tangent turned.
  Outcome NearestUnlessNearer(Point2D point, double within, NearestPlace& place,
                              std::optional<Point2D>& unitTangent, bool& orderFree) const;

  // Where the order decided between equally near places, the place and tangent the search of the
  // loop turned round settles on, read against this loop (its tangent not turned): known only for
  // a walked loop, where that search meets the same edges in the opposite order, and where it
  // keeps the place without weighing how square other places stand.
  struct TurnedPlace {
    bool known = false;
    NearestPlace place;
    std::optional<Point2D> unitTangent;
  };
  Outcome NearestUnlessNearer(Point2D point, double within, NearestPlace& place,
                              std::optional<Point2D>& unitTangent, bool& orderFree,
                              TurnedPlace& turned) const;
  // Whether the loop is walked in place of a tree: only then is a turned place worked out.
  bool Walked() const { return walked_ != nullptr; }

  // True when some point of the loop is shown to lie nearer to the point than `radius`: a line's
  // nearest point within its range, or an end or the middle of another edge. False says nothing
  // for sure of a place the test does not try (the inner points of arcs). Given a hint, the edge it
  // holds is tried first, and the edge found is left in it: neighbouring points mostly find the
  // same edge.
  bool SomePointWithin(Point2D point, double radius, const Edge** hint = nullptr) const;

 private:
  EdgeNearestIndex() = default;
  Outcome Search(Point2D point, double within, NearestPlace& place,
                 std::optional<Point2D>& unitTangent, bool& orderFree, TurnedPlace* turned) const;

  EdgeBoxTree tree_;
  // A loop of no more edges than a leaf holds is walked in place of its tree: the tree would be
  // one leaf, searched in loop order all the same, and not building it saves its three arrays.
  const Loop* walked_ = nullptr;
  // How far beyond their boxes the edges' places may lie, per unit of resolution: the largest
  // over the edges, infinity when some edge has no bound (then no box is passed over); -1 for a
  // walked loop, whose edges are passed over by their own reach.
  double reach_ = 0.0;
  // The loop stands in the order opposite to the tree's: the tree is searched as it is, and where
  // the order decides (equally near edges, equally square places) the turned order's tree decides.
  bool turned_ = false;
};

}  // namespace marvane::hollowmill
