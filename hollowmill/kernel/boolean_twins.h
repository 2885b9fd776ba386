#pragma once
// Geometric tests that let a difference leave out the cutting of an edge of the first region that
// runs along an edge of the second from end to end. Where the second region is the first one
// shrunk and grown back, most edges have such a twin, and cutting both of them against all their
// neighbours is the bulk of the work while neither of their pieces is ever kept. Each test answers
// yes only where the cutting is known to give the edge a single piece, so that the piece's fate
// can be told from the twin's piece alone; every doubt answers no, and the edge is cut.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// Whether both curves are plain arcs (the whole window, no complement) on one circle, run the same
// way, whose ends, centres and radii lie within `hair` of each other.
bool ArcsAreTwins(const Curve& own, const Curve& other, double hair);

// Whether every meeting the curve solver can report between the arcs `own` and `other` (two
// distinct circles) either cuts `own` within `near` of one of its ends or is turned away: its
// candidate point's feet on the two circles lie too far apart to be taken, or the foot on `own`
// lies clear of `own`'s range. No for any pair the test cannot read (lines, one circle, no circle).
bool ArcMeetsOnlyNearEnds(const Curve& own, const Curve& other, double near);

// A lower bound of the distance from the point to the curve: the distance to its box, or, for an
// arc or a line whose box holds the point, to its circle or its line.
double CurveDistanceAtLeast(const Curve& curve, Point2D point);

}  // namespace marvane::hollowmill
