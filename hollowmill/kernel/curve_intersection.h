#pragma once
// Where two curves meet: intersection records with the parameters on both curves, multiplicities
// and the near-tangent mark, appended to a caller's list or, for a caller solving pair after pair,
// written to its vector. Lines are solved over their supporting lines, arcs over their whole
// circles and polycurves segment by segment; CurvesIntersect then keeps what lies in both curves'
// ranges.

#include <cstdint>
#include <vector>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

struct CurveIntersection {
  Point2D point;
  // Of the solution; of two records naming one meeting, the one with the smaller error stays.
  double error = 0.0;
  CurveParam first;
  CurveParam second;
  // 1 crossing, 2 tangent contact, -1 two curves on one line or circle that only touch, -2 an end
  // of a stretch they share.
  std::int32_t multiplicity = 0;
  // Set on both of two crossings found in a nearly tangent configuration.
  bool near_tangent = false;
};

// Records live in the caller's list, usually an OwnedCurveIntersections. New answers a copy of the
// record, null when memory runs out.
CurveIntersection* CurveIntersectionNew(const CurveIntersection& record);
void CurveIntersectionFree(CurveIntersection* record);

struct CurveIntersectionRelease {
  void operator()(CurveIntersection* record) const { CurveIntersectionFree(record); }
};
// A list of intersection records it frees when it goes.
using OwnedCurveIntersections = OwnedList<CurveIntersection, CurveIntersectionRelease>;

// How the polycurve solvers pick the segment pairs to solve. Both visit the pairs in the same
// order and give the same records; the box index skips pairs whose boxes are apart.
enum class SegmentPairSearch { kAllPairs, kBoxIndex };

// Merges the meeting into the most recent record within the matching tolerance of both parameters
// (looser for higher multiplicities) or appends a new record; true when one was appended.
bool CurveIntersectionAdd(List<CurveIntersection>& list, const CurveParam& first,
                          const CurveParam& second, Point2D point, double error,
                          std::int32_t multiplicity, bool nearTangent);
// CurveIntersectionAdd of the meeting to records held by value; true when it was appended.
bool CurveIntersectionMerge(std::vector<CurveIntersection>& records,
                            const CurveIntersection& meeting);

// The main entry: the meetings inside both ranges (overlap ends for two lines on one line or two
// arcs on one circle); the count appended.
int CurvesIntersect(const Curve& first, const Curve& second, List<CurveIntersection>& list,
                    SegmentPairSearch search = SegmentPairSearch::kBoxIndex);
// The records CurvesIntersect appends to an empty list, in its order, held by value in `records`
// (emptied first). A caller meeting many pairs keeps the vector, and so makes no record of its own
// for each meeting.
void CurvesIntersect(const Curve& first, const Curve& second,
                     std::vector<CurveIntersection>& records);
// As CurvesIntersect, with the range-restricted solvers for lines and arcs; flag2 forces them
// (lines solved as crossing, no overlap records for arcs on one circle).
int IntersectCurves(const Curve& first, const Curve& second, int flag1, int flag2,
                    List<CurveIntersection>& list);
// The meetings IntersectCurves finds for two lines or arcs (two different curves), before they
// become records, so a caller that will drop them all need not make them; false, with nothing
// found, for other kinds.
bool IntersectLinesAndArcs(const Curve& first, const Curve& second, int flag2,
                           ArcMeetings& meetings);
// The meeting IntersectLinesAndArcs finds, forced (flag2 1), between two different line curves,
// where it finds exactly one: false where it finds none or two. Offsets cut back every concave
// junction of two lines at that meeting, so it is read straight from the line solver.
bool IntersectLinesForced(const Curve& first, const LineSegment& p, const Curve& second,
                          const LineSegment& q, ArcMeeting& meeting);
// The parameters of the meeting IntersectLinesForced finds where it is a plain crossing (not the
// end of a stretch the lines share, which lines lying on each other give): false, t1 and t2
// untouched, where it finds none or such an end. Inline, for the cut back of every concave
// junction of two lines.
inline bool LinesCrossForced(const Curve& first, const LineSegment& p, const Curve& second,
                             const LineSegment& q, double& t1, double& t2) {
  return BoxesOverlap(first.box, second.box) && !SegmentsCoincide(p, q) &&
         SegmentsCrossParams(p, first.start.t, first.end.t, q, second.start.t, second.end.t, t1,
                             t2);
}
// Appends the meetings as IntersectCurves records them; the count appended.
int CurveIntersectionsAddMeetings(const Curve& first, const Curve& second,
                                  const ArcMeetings& meetings, List<CurveIntersection>& list);
// Whole curves, no range filter; kOneSupport (-1, nothing appended) for two lines on one line or
// two arcs on one circle.
int CurvesIntersectByKind(const Curve& first, const Curve& second, List<CurveIntersection>& list,
                          SegmentPairSearch search = SegmentPairSearch::kBoxIndex);
// Self-crossings of a polycurve; 0 for other kinds.
int CurveSelfIntersect(const Curve& curve, List<CurveIntersection>& list,
                       SegmentPairSearch search = SegmentPairSearch::kBoxIndex);

// Exchanges first and second parameters of the last n records.
void CurveIntersectionsSwapSides(List<CurveIntersection>& list, int n);
// Of the last n records, removes those of positive multiplicity whose parameter on the side (1
// first, 2 second) has the span of `param` and a value within the resolution of it; the count.
int CurveIntersectionsDropAtParam(const CurveParam& param, int side, List<CurveIntersection>& list,
                                  int n);

}  // namespace marvane::hollowmill
