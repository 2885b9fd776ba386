#pragma once
// Geometric tests that let a difference leave out the cutting of an edge of the first region that
// runs along an edge of the second from end to end. Where the second region is the first one
// shrunk and grown back, most edges have such a twin, and cutting both of them against all their
// neighbours is the bulk of the work while neither of their pieces is ever kept. Each test answers
// yes only where the cutting is known to give the edge a single piece, so that the piece's fate
// can be told from the twin's piece alone; every doubt answers no, and the edge is cut.

#include <cstddef>
#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/edge.h"

namespace marvane::hollowmill {

// An arc that covers its whole window and nothing of the complement, with its circle.
struct PlainArc {
  const BulgeArc* arc = nullptr;
  Point2D centre;
  double radius = 0.0;
};

// The plain arcs of a region's edges (by number, as its edge index lists them), each worked out
// the first time it is asked for: one edge is tried against several neighbours, and working out
// a circle is most of a test's cost.
class PlainArcs {
 public:
  explicit PlainArcs(const std::vector<Edge*>& edges);

  const Curve& CurveOf(std::size_t i) const { return *(*edges_)[i]->curve; }
  // Null where the edge's curve is no plain arc. Inline: the tests ask for the same arcs many
  // times over.
  const PlainArc* Of(std::size_t i) {
    if (known_[i] == 0) WorkOut(i);
    return known_[i] > 0 ? &arcs_[i] : nullptr;
  }

 private:
  void WorkOut(std::size_t i);

  const std::vector<Edge*>* edges_;
  std::vector<PlainArc> arcs_;
  // Per edge: 0 not worked out yet, 1 a plain arc, -1 none.
  std::vector<signed char> known_;
};

// Whether the curves of edge i of `own` and edge j of `other` are both plain arcs on one circle,
// run the same way, whose ends, centres and radii lie within `hair` of each other.
bool ArcsAreTwins(PlainArcs& own, std::size_t i, PlainArcs& other, std::size_t j, double hair);

// Whether every meeting the curve solver can report between the arcs of edge i of `own` and edge
// j of `other` (two distinct circles) either cuts the first within `near` of one of its ends or
// is turned away: its candidate point's feet on the two circles lie too far apart to be taken, or
// the foot on the first lies clear of its range. No for any pair the test cannot read (lines, one
// circle, no circle).
bool ArcMeetsOnlyNearEnds(PlainArcs& own, std::size_t i, PlainArcs& other, std::size_t j,
                          double near);

// Whether the curve solver can report no meeting of the arcs of edge i of `own` and edge j of
// `other` (two distinct circles) within both their ranges: each candidate point's feet on the two
// circles lie too far apart to be taken, or one of them lies clear of its arc's range. No for any
// pair the test cannot read.
bool ArcsMeetNowhere(PlainArcs& own, std::size_t i, PlainArcs& other, std::size_t j);

// A lower bound of the distance from the point to the curve: the distance to its box, or, for an
// arc or a line whose box holds the point, to its circle or its line.
double CurveDistanceAtLeast(const Curve& curve, Point2D point);

}  // namespace marvane::hollowmill
