// Intersection records and the dispatch of curve pairs to the closed-form solvers by kind.

#include "hollowmill/kernel/curve_intersection.h"

#include <cmath>
#include <utility>
#include <vector>

#include "hollowmill/kernel/arc_intersection.h"
#include "hollowmill/kernel/crossing_record_blocks.h"
#include "hollowmill/kernel/poly_intersection.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

CurveIntersection* CurveIntersectionNew(const CurveIntersection& record) {
  return RecordBlocks<CurveIntersection>::New(record);
}

void CurveIntersectionFree(CurveIntersection* record) {
  RecordBlocks<CurveIntersection>::Free(record);
}

namespace {

// Whether the meeting names the record's meeting, which it then replaces where it is the better
// answer.
bool MergedInto(CurveIntersection& record, const CurveParam& first, const CurveParam& second,
                Point2D point, double error, std::int32_t multiplicity, double r) {
  const std::int32_t m = std::max(multiplicity, record.multiplicity);
  // A double root is only known to about the square root of the precision, and so on.
  const double tolerance = m <= 1 ? r : m == 2 ? std::sqrt(r) : std::pow(r, 1.0 / m);
  if (std::abs(record.first.t - first.t) > tolerance ||
      std::abs(record.second.t - second.t) > tolerance) {
    return false;
  }
  if ((multiplicity < 0 && record.multiplicity > 0) || record.error > error) {
    record.point = point;
    record.error = error;
    record.first = first;
    record.second = second;
    record.multiplicity = multiplicity;
  }
  return true;
}

// CurveIntersectionAdd's merge: true when the meeting went into a record of the list, the most
// recent one it names.
bool MergedIntoRecent(List<CurveIntersection>& list, const CurveParam& first,
                      const CurveParam& second, Point2D point, double error,
                      std::int32_t multiplicity) {
  const double r = Tolerances().Resolution();
  for (ListNode<CurveIntersection>* node = ListLast(list); node != nullptr; node = node->prev) {
    if (MergedInto(*node->data, first, second, point, error, multiplicity, r)) return true;
  }
  return false;
}

bool MergedIntoRecent(std::vector<CurveIntersection>& records, const CurveIntersection& meeting) {
  const double r = Tolerances().Resolution();
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    if (MergedInto(*it, meeting.first, meeting.second, meeting.point, meeting.error,
                   meeting.multiplicity, r)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool CurveIntersectionAdd(List<CurveIntersection>& list, const CurveParam& first,
                          const CurveParam& second, Point2D point, double error,
                          std::int32_t multiplicity, bool nearTangent) {
  if (MergedIntoRecent(list, first, second, point, error, multiplicity)) return false;
  CurveIntersection* record =
      CurveIntersectionNew({point, error, first, second, multiplicity, nearTangent});
  if (record == nullptr) return false;
  if (ListAppend(list, record) == nullptr) {
    CurveIntersectionFree(record);
    return false;
  }
  return true;
}

bool CurveIntersectionMerge(std::vector<CurveIntersection>& records,
                            const CurveIntersection& meeting) {
  if (MergedIntoRecent(records, meeting)) return false;
  records.push_back(meeting);
  return true;
}

void CurveIntersectionsSwapSides(List<CurveIntersection>& list, int n) {
  ListNode<CurveIntersection>* node = ListLast(list);
  for (int k = 0; k < n && node != nullptr; ++k, node = node->prev) {
    std::swap(node->data->first, node->data->second);
  }
}

int CurveIntersectionsDropAtParam(const CurveParam& param, int side, List<CurveIntersection>& list,
                                  int n) {
  const double r = Tolerances().Resolution();
  int removed = 0;
  ListNode<CurveIntersection>* node = ListLast(list);
  for (int k = 0; k < n && node != nullptr; ++k) {
    ListNode<CurveIntersection>* prev = node->prev;
    CurveIntersection* record = node->data;
    const CurveParam& at = side == 1 ? record->first : record->second;
    if (record->multiplicity > 0 && at.span == param.span && std::abs(at.t - param.t) <= r) {
      ListRemoveNode(list, node);
      CurveIntersectionFree(record);
      ++removed;
    }
    node = prev;
  }
  return removed;
}

namespace {

std::int32_t SpanOf(const Curve& curve, double t) {
  CurveParam param{t, 0};
  ParamNormalize(curve, param);
  return param.span;
}

// An arc whose range runs up to the end of its complement without starting at 0 names the seam
// point by 2, the value inside its range.
void NameSeamInsideRange(const Curve& curve, ArcMeetings& meetings, bool firstSide) {
  if (CurveKindOf(curve) != CurveKind::kArc) return;
  const KernelTolerances& tol = Tolerances();
  if (!(curve.start.t > tol.Resolution() && curve.end.t >= 2.0 - tol.Resolution())) return;
  for (int k = 0; k < meetings.count; ++k) {
    double& t = firstSide ? meetings.at[static_cast<std::size_t>(k)].t1
                          : meetings.at[static_cast<std::size_t>(k)].t2;
    if (tol.WithinCoincidence(t)) t = 2.0;
  }
}

ArcMeetings SolveLinesAndArcs(const Curve& first, const Curve& second) {
  const auto* line1 = std::get_if<LineSegment>(&first.geometry);
  const auto* line2 = std::get_if<LineSegment>(&second.geometry);
  const auto* arc1 = std::get_if<BulgeArc>(&first.geometry);
  const auto* arc2 = std::get_if<BulgeArc>(&second.geometry);
  // Each branch returns its solver's answer in place: the meetings are too large to be made once
  // more and copied for every pair.
  if (arc1 != nullptr && arc2 != nullptr) return CircleCircleIntersect(*arc1, *arc2);
  if (line1 != nullptr && arc2 != nullptr) return LineCircleIntersect(*line1, *arc2);
  if (arc1 != nullptr && line2 != nullptr) {
    ArcMeetings meetings = LineCircleIntersect(*line2, *arc1);
    if (meetings.count > 0) ArcMeetingsSwapSides(meetings);
    return meetings;
  }
  ArcMeetings meetings;
  if (line1 != nullptr && line2 != nullptr) {
    const LinesMeeting meeting = LinesIntersect(line1->start, line1->end, line2->start, line2->end);
    if (meeting.result < 0) {
      meetings.count = kOneSupport;
    } else if (meeting.result > 0) {
      meetings.Add({meeting.t, meeting.u, meeting.point, kMeetCrossing, false});
    }
  }
  return meetings;
}

bool IsLineOrArc(CurveKind kind) {
  return kind == CurveKind::kLine || kind == CurveKind::kArc;
}

// Each meeting as a record, handed to `add`, which answers whether it kept a new one; the count
// kept.
template <typename Add>
int AddMeetingsWith(const Curve& first, const Curve& second, const ArcMeetings& meetings,
                    bool keepNearTangent, Add add) {
  int made = 0;
  for (int k = 0; k < meetings.count; ++k) {
    const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
    if (add(CurveIntersection{at.point,
                              0.0,
                              {at.t1, SpanOf(first, at.t1)},
                              {at.t2, SpanOf(second, at.t2)},
                              at.multiplicity,
                              keepNearTangent && at.near_tangent})) {
      ++made;
    }
  }
  return made;
}

int AddMeetings(const Curve& first, const Curve& second, const ArcMeetings& meetings,
                List<CurveIntersection>& list, bool keepNearTangent) {
  return AddMeetingsWith(
      first, second, meetings, keepNearTangent, [&](const CurveIntersection& record) {
        return CurveIntersectionAdd(list, record.first, record.second, record.point, record.error,
                                    record.multiplicity, record.near_tangent);
      });
}

int AddMeetings(const Curve& first, const Curve& second, const ArcMeetings& meetings,
                std::vector<CurveIntersection>& records, bool keepNearTangent) {
  return AddMeetingsWith(
      first, second, meetings, keepNearTangent,
      [&](const CurveIntersection& record) { return CurveIntersectionMerge(records, record); });
}

// The meetings of two lines or arcs as they become records: a seam named from inside its range,
// an arc's two in order along it; kOneSupport for two on one line or circle. Kept inline: every
// pair of the booleans comes through it.
[[gnu::always_inline]] inline ArcMeetings LinesAndArcsMeetings(const Curve& first,
                                                               const Curve& second) {
  ArcMeetings meetings = SolveLinesAndArcs(first, second);
  if (meetings.count < 0) return meetings;
  NameSeamInsideRange(first, meetings, true);
  NameSeamInsideRange(second, meetings, false);
  if (CurveKindOf(first) == CurveKind::kArc && meetings.count == 2 &&
      meetings.at[0].t1 > meetings.at[1].t1) {
    std::swap(meetings.at[0], meetings.at[1]);
  }
  return meetings;
}

int ByKindLinesAndArcs(const Curve& first, const Curve& second, List<CurveIntersection>& list) {
  const ArcMeetings meetings = LinesAndArcsMeetings(first, second);
  if (meetings.count < 0) return meetings.count;
  // Duplicates are merged only among the meetings of this pair.
  List<CurveIntersection> fresh;
  const int made = AddMeetings(first, second, meetings, fresh, true);
  ListSplice(list, fresh);
  return made;
}

int DropAtEnd(const Curve& curve, int side, List<CurveIntersection>& list, int n) {
  if (!CurveIsClosed(curve)) return 0;
  return CurveIntersectionsDropAtParam(curve.end, side, list, n);
}

}  // namespace

int CurveSelfIntersect(const Curve& curve, List<CurveIntersection>& list,
                       SegmentPairSearch search) {
  const auto* poly = std::get_if<PolyCurve>(&curve.geometry);
  if (poly == nullptr) return 0;
  int n = PolyCurveSelfIntersect(*poly, list, search);
  // Pairs are solved with the earlier segment first, so the closing vertex, met by the first and
  // the last segment, carries the end parameter on the second side.
  n -= DropAtEnd(curve, 1, list, n);
  n -= DropAtEnd(curve, 2, list, n);
  return n;
}

int CurvesIntersectByKind(const Curve& first, const Curve& second, List<CurveIntersection>& list,
                          SegmentPairSearch search) {
  if (&first == &second) return CurveSelfIntersect(first, list, search);
  const CurveKind k1 = CurveKindOf(first);
  const CurveKind k2 = CurveKindOf(second);
  if (IsLineOrArc(k1) && IsLineOrArc(k2)) return ByKindLinesAndArcs(first, second, list);
  const auto* poly1 = std::get_if<PolyCurve>(&first.geometry);
  const auto* poly2 = std::get_if<PolyCurve>(&second.geometry);
  int n = 0;
  if (poly1 != nullptr && poly2 != nullptr) {
    n = PolyCurvesIntersect(*poly1, *poly2, list, search);
    n -= DropAtEnd(first, 1, list, n);
    n -= DropAtEnd(second, 2, list, n);
  } else if (poly2 != nullptr && IsLineOrArc(k1)) {
    if (k1 == CurveKind::kLine) {
      n = PolyCurveLineIntersect(*poly2, std::get<LineSegment>(first.geometry), list);
    } else {
      n = PolyCurveArcIntersect(*poly2, std::get<BulgeArc>(first.geometry), list);
    }
    CurveIntersectionsSwapSides(list, n);
    n -= DropAtEnd(second, 2, list, n);
  } else if (poly1 != nullptr && IsLineOrArc(k2)) {
    if (k2 == CurveKind::kLine) {
      n = PolyCurveLineIntersect(*poly1, std::get<LineSegment>(second.geometry), list);
    } else {
      n = PolyCurveArcIntersect(*poly1, std::get<BulgeArc>(second.geometry), list);
    }
  }
  // A point with tangents meets nothing.
  return n;
}

namespace {

// The ends of the stretch two lines on one line or two arcs on one circle share, within their
// ranges.
ArcMeetings OverlapMeetings(const Curve& first, const Curve& second) {
  const auto* arc1 = std::get_if<BulgeArc>(&first.geometry);
  const auto* arc2 = std::get_if<BulgeArc>(&second.geometry);
  // Returned in place, as SolveLinesAndArcs returns its answers.
  if (arc1 != nullptr && arc2 != nullptr) {
    return ArcsOverlap(*arc1, first.start.t, first.end.t, *arc2, second.start.t, second.end.t);
  }
  ArcMeetings meetings;
  const auto* line1 = std::get_if<LineSegment>(&first.geometry);
  const auto* line2 = std::get_if<LineSegment>(&second.geometry);
  if (line1 != nullptr && line2 != nullptr) {
    ArcMeetingsAddSegmentMeetings(meetings, SegmentsOverlap(*line1, first.start.t, first.end.t,
                                                            *line2, second.start.t, second.end.t));
  }
  return meetings;
}

int OverlapRecords(const Curve& first, const Curve& second, List<CurveIntersection>& list) {
  return AddMeetings(first, second, OverlapMeetings(first, second), list, false);
}

bool OutsideRanges(const Curve& first, const Curve& second, const CurveIntersection& record) {
  return !CurveParamInRange(first, record.first.t) || !CurveParamInRange(second, record.second.t);
}

// Removes, of the last n records, those outside either range (widened by the resolution).
int KeepWithinRanges(const Curve& first, const Curve& second, List<CurveIntersection>& list,
                     int n) {
  int removed = 0;
  ListNode<CurveIntersection>* node = ListLast(list);
  for (int k = 0; k < n && node != nullptr; ++k) {
    ListNode<CurveIntersection>* prev = node->prev;
    const CurveIntersection& record = *node->data;
    if (OutsideRanges(first, second, record)) {
      CurveIntersection* data = node->data;
      ListRemoveNode(list, node);
      CurveIntersectionFree(data);
      ++removed;
    }
    node = prev;
  }
  return n - removed;
}

}  // namespace

int CurvesIntersect(const Curve& first, const Curve& second, List<CurveIntersection>& list,
                    SegmentPairSearch search) {
  if (&first == &second) return CurveSelfIntersect(first, list, search);
  if (!BoxesOverlap(first.box, second.box)) return 0;
  const int n = CurvesIntersectByKind(first, second, list, search);
  if (n == kOneSupport) {
    const CurveKind k1 = CurveKindOf(first);
    if (k1 == CurveKindOf(second) && IsLineOrArc(k1)) return OverlapRecords(first, second, list);
    return 0;
  }
  return KeepWithinRanges(first, second, list, n);
}

void CurvesIntersect(const Curve& first, const Curve& second,
                     std::vector<CurveIntersection>& records) {
  records.clear();
  const CurveKind k1 = CurveKindOf(first);
  const CurveKind k2 = CurveKindOf(second);
  if (&first == &second || !IsLineOrArc(k1) || !IsLineOrArc(k2)) {
    OwnedCurveIntersections list;
    CurvesIntersect(first, second, list);
    for (const CurveIntersection* record : list) records.push_back(*record);
    return;
  }
  // CurvesIntersect's steps for two lines or arcs, each record merged among this pair's own as the
  // list merges them.
  if (!BoxesOverlap(first.box, second.box)) return;
  const ArcMeetings meetings = LinesAndArcsMeetings(first, second);
  if (meetings.count == kOneSupport) {
    if (k1 == k2) AddMeetings(first, second, OverlapMeetings(first, second), records, false);
    return;
  }
  if (meetings.count < 0) return;
  AddMeetings(first, second, meetings, records, true);
  std::erase_if(records, [&](const CurveIntersection& record) {
    return OutsideRanges(first, second, record);
  });
}

bool IntersectLinesAndArcs(const Curve& first, const Curve& second, int flag2,
                           ArcMeetings& meetings) {
  // Only the first `count` meetings are ever read.
  meetings.count = 0;
  if (&first == &second) return false;
  const auto* line1 = std::get_if<LineSegment>(&first.geometry);
  const auto* line2 = std::get_if<LineSegment>(&second.geometry);
  const auto* arc1 = std::get_if<BulgeArc>(&first.geometry);
  const auto* arc2 = std::get_if<BulgeArc>(&second.geometry);
  if ((line1 == nullptr && arc1 == nullptr) || (line2 == nullptr && arc2 == nullptr)) return false;
  if (!BoxesOverlap(first.box, second.box)) return true;
  const bool force = flag2 != 0;
  const double a = first.start.t;
  const double b = first.end.t;
  const double c = second.start.t;
  const double d = second.end.t;
  if (line1 != nullptr && line2 != nullptr) {
    ArcMeetingsAddSegmentMeetings(meetings, SegmentsIntersect(*line1, a, b, *line2, c, d, force));
  } else if (line1 != nullptr) {
    SegmentArcMeetings(*line1, a, b, *arc2, c, d, false, meetings);
  } else if (line2 != nullptr) {
    SegmentArcMeetings(*line2, c, d, *arc1, a, b, true, meetings);
  } else {
    meetings = ArcsIntersect(*arc1, a, b, *arc2, c, d, force);
  }
  return true;
}

bool IntersectLinesForced(const Curve& first, const LineSegment& p, const Curve& second,
                          const LineSegment& q, ArcMeeting& meeting) {
  if (!BoxesOverlap(first.box, second.box)) return false;
  if (SegmentsCoincide(p, q)) {
    const SegmentMeetings found =
        SegmentsIntersect(p, first.start.t, first.end.t, q, second.start.t, second.end.t, true);
    if (found.count != 1) return false;
    const SegmentMeeting& at = found.at[0];
    meeting = {at.t1, at.t2, at.point, at.multiplicity, false};
    return true;
  }
  // Lines that do not lie on each other meet at their crossing or not at all: solved without
  // the room for an overlap's two ends.
  SegmentMeeting at;
  if (!SegmentsCross(p, first.start.t, first.end.t, q, second.start.t, second.end.t, at)) {
    return false;
  }
  meeting = {at.t1, at.t2, at.point, at.multiplicity, false};
  return true;
}

int CurveIntersectionsAddMeetings(const Curve& first, const Curve& second,
                                  const ArcMeetings& meetings, List<CurveIntersection>& list) {
  return AddMeetings(first, second, meetings, list, false);
}

int IntersectCurves(const Curve& first, const Curve& second, int /*flag1*/, int flag2,
                    List<CurveIntersection>& list) {
  if (&first == &second) return CurveSelfIntersect(first, list);
  ArcMeetings meetings;
  if (!IntersectLinesAndArcs(first, second, flag2, meetings)) {
    return BoxesOverlap(first.box, second.box) ? CurvesIntersect(first, second, list) : 0;
  }
  return AddMeetings(first, second, meetings, list, false);
}

}  // namespace marvane::hollowmill
