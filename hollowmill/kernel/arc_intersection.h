#pragma once
// Range-restricted intersection of a line with an arc and of two arcs, and the overlap of two arcs
// on one circle. Ranges are curve ranges: [0, 1] for a line, within [0, 2] for an arc.

#include <memory>

#include "hollowmill/kernel/arc_meetings.h"

namespace marvane::hollowmill {

// The meetings of the segment over [a, b] (first) with the arc over [c, d] (second).
ArcMeetings SegmentArcIntersect(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                                double c, double d, bool force);
// The same meetings written over `meetings`, of which only the first `count` are set, with the
// arc's parameter first when `arcFirst`.
void SegmentArcMeetings(const LineSegment& segment, double a, double b, const BulgeArc& arc,
                        double c, double d, bool arcFirst, ArcMeetings& meetings);
// The meetings of the bulge segment over [0, 1] (first) with the line (second, parameters
// unlimited), as BulgeSegmentLineIntersect gives them, except that a touch it answers inside the
// line's [0, 1] standing off the line is solved again on the segment's whole circle, as
// SegmentArcMeetings does: a polycurve's arcs are met one by one this way.
ArcMeetings BulgeSegmentLineMeetings(const ArcWindow& segment, const LineSegment& line);
// The meetings of two bulge segments over [0, 1], as BulgeSegmentsIntersect gives them, except that
// a touch it answers where the two stand apart is solved again on their whole circles, as
// ArcsIntersect does: a polycurve's arcs are met one by one this way.
ArcMeetings BulgeSegmentsMeetings(const ArcWindow& first, const ArcWindow& second);
// The meetings of two arcs over their ranges. Two arcs of one circle give the ends of their common
// parts, unless `force` is set, which makes no overlap records.
ArcMeetings ArcsIntersect(const BulgeArc& first, double a, double b, const BulgeArc& second,
                          double c, double d, bool force);
// The ends of the common parts of two arcs on one circle, the first over [x, a], the second over
// [b, c]: up to four meetings of multiplicity -1 (touching) or -2 (end of a shared stretch).
ArcMeetings ArcsOverlap(const BulgeArc& first, double x, double a, const BulgeArc& second, double b,
                        double c);

// While one is open on the calling thread, ArcsOverlap keeps where it found each end of one arc on
// the other, and reads them back when the same two arcs over the same ranges are asked again in
// either order. A boolean operation cuts each operand's edges at the other's, so every pair of
// arcs on one circle is solved once from each side, and both orders place the same end points on
// the same arcs. An answer read back is the one worked out, to the bit: it is kept by every bit of
// its inputs and only under the tolerances it was made with. Opening one while another is open
// hides the outer one until it closes.
class ArcOverlapSharing {
 public:
  ArcOverlapSharing();
  ~ArcOverlapSharing();
  ArcOverlapSharing(const ArcOverlapSharing&) = delete;
  ArcOverlapSharing& operator=(const ArcOverlapSharing&) = delete;

  struct Table;

 private:
  std::unique_ptr<Table> table_;
  Table* outer_ = nullptr;
};

}  // namespace marvane::hollowmill
