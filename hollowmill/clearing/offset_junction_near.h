#pragma once
// Whether the ends cut away where the offsets of two edges meeting at a concave junction cross lie
// nearer to the source than the offset distance, for junctions that involve arcs.

#include "hollowmill/kernel/edge.h"

namespace marvane::hollowmill {

// A source edge as the bounds read it: its ends, a line's unit direction and length, an arc's
// centre, radius and sense along the edge's direction.
struct JunctionSource {
  bool arc = false;
  Point2D start;
  Point2D end;
  Point2D tangent;
  double length = 0.0;
  Point2D centre;
  double radius = 0.0;
  double sense = 1.0;
};

// The source edge read last, kept for the next junction: along a source, the edge a junction
// starts from is the one the junction before it ended at. The edges read must not change while
// the memo is kept.
class JunctionSourceMemo {
 public:
  // The edge as the bounds read it; false when they cannot.
  bool Read(const Edge& edge, JunctionSource& source);

 private:
  const Edge* edge_ = nullptr;
  bool read_ = false;
  JunctionSource source_;
};

// A and B are source edges, lines or arcs, A ending where B starts at a concave junction; a and b
// are their offsets by d (positive, to the right of the running direction), crossing at p, which
// lies strictly inside both. True when every point of a after p lies nearer than d to B and every
// point of b before p nearer than d to A, as shown by bounds worked out here; false when the bounds
// do not show it (the junction is then to be split as any other).
// Given a memo, the source edges are read through it.
bool CutAwayEndsLieNear(const Edge& A, const Edge& a, const Edge& B, const Edge& b, Point2D p,
                        double d, JunctionSourceMemo* memo = nullptr);

}  // namespace marvane::hollowmill
