// Where a profile contour starts, its leads and the decisions of its side.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "hollowmill/clearing/path_links.h"
#include "hollowmill/clearing/profile_loop_cleanup.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Splits the first edge at the middle of its curve's range and starts the loop there.
void StartAtMiddleOfFirstEdge(Loop& loop) {
  Edge* first = LoopFirstEdge(&loop);
  if (first == nullptr || first->curve == nullptr) return;
  const CurveParam mid = EdgeMidParam(first);
  // The copy is taken while the edge still has its full range; trimming first would leave the
  // second half nothing to cover.
  Edge* second = EdgeCopy(first);
  if (second == nullptr) return;
  EdgeSetRange(first, nullptr, &mid);
  EdgeSetRange(second, &mid, nullptr);
  LoopEdited(&loop);
  // Only the list node goes here; the trimmed edge itself is added again below as one of the two
  // halves.
  loop.edges.Erase(loop.edges.first());
  // A half the loop did not take still belongs to this function and is freed here.
  if (LoopAddEdge(&loop, second, true) == nullptr) EdgeFree(second);
  if (LoopAddEdge(&loop, first, false) == nullptr) EdgeFree(first);
}

// The side table of a classification: direction 1 puts inside on side 1, other directions on
// side 2; outside the other way; on or undecided side 2.
std::int32_t SideOfClass(int classification, std::uint8_t direction) {
  // Fed through ProfileSideSign, inside gives -1 and outside +1 whatever the direction. Only a
  // point on the boundary depends on it: side 2 gives +1 for direction 1 and -1 otherwise.
  if (classification == kPointInside) return direction == 1 ? kProfileSide1 : kProfileSide2;
  if (classification == kPointOutside) return direction == 1 ? kProfileSide2 : kProfileSide1;
  return kProfileSide2;
}

// Builds the lead from a far end to the loop's start point, shortening it until it fits the lead
// area. Each early return leaves the loop without a lead but otherwise unchanged.
void AddLeadFor(Loop& loop, const ProfileJob& job, int sense, bool closed,
                RegionPointSides* sides) {
  Point2D p;
  Point2D tangent;
  if (!LoopStartPointTangent(&loop, p, tangent)) return;
  const std::optional<Point2D> unit = VectorNormalize(tangent);
  if (!unit) return;
  const Point2D t = *unit;
  // An open contour ignores the job's side and follows the sense alone. For a closed one with
  // sense 1, direction 1 and side 1 the side sign is -1, so s is 1 and n is the tangent turned by
  // +pi/2.
  const double s = closed ? -sense * ProfileSideSign(job) : -sense;
  const Point2D n = VectorRotate(t, s * std::numbers::pi / 2.0);
  double length = job.leadType == kLeadTangentArc ? job.arcLeadDistance : job.leadLength;
  auto far_end = [&](double l) {
    switch (job.leadType) {
      case kLeadPerpendicular:
        return p + l * n;
      case kLeadTangentLine:
        return p - l * t;
      default:
        // The arc starts l back and l aside, which makes it a quarter circle of radius l about p +
        // l * n that reaches p along the tangent.
        return p - l * t + l * n;
    }
  };
  if (job.leadType != kLeadPerpendicular && job.leadType != kLeadTangentLine &&
      job.leadType != kLeadTangentArc) {
    return;
  }
  // Every lead tried lies between the start and the far end of the longest, so only the edges
  // level with that stretch are read for them.
  const Point2D farthest = far_end(length);
  const double margin = Tolerances().Coincidence();
  const double low = std::min(p.y, farthest.y) - margin;
  const double high = std::max(p.y, farthest.y) + margin;
  std::optional<RegionPointSides> own;
  RegionPointSides* area = nullptr;
  if (job.leadArea != nullptr) {
    // The caller's sides are reused only when they were made for this very region; otherwise a set
    // is built in own, which outlives the loop below that uses it.
    area = sides != nullptr && sides->region() == job.leadArea ? sides : &own.emplace(job.leadArea);
  }
  // The chord of an arc lead stands for the arc, which bulges less than a quarter of its radius.
  while (length > Tolerances().Coincidence() && area != nullptr &&
         !PathSegmentInside(*area, low, high, far_end(length), p)) {
    // A lead of 0.25 is tried at 0.25, 0.125, 0.0625 and so on. Without a lead area the full
    // length is kept.
    length *= 0.5;
  }
  // Also catches a job length of zero or less; such a contour gets no lead.
  if (length <= Tolerances().Coincidence()) return;
  CurvePtr lead = job.leadType == kLeadTangentArc ? CurveNewArcEndTangent(far_end(length), p, t)
                                                  : CurveNewLine(far_end(length), p);
  if (lead == nullptr) return;
  LoopAddCurve(&loop, std::move(lead), 1, kCornerNone, false);
  // A tangent line lead continues a straight first edge, so the two become one line.
  if (job.leadType == kLeadTangentLine) LoopMergeParallelEdges(&loop);
}

}  // namespace

void ProfileChooseStart(Loop& loop, ProfileJob& job, int sense) {
  if (loop.edges.empty()) return;
  const double limit = Tolerances().Resolution() * Tolerances().Resolution();
  if (job.leadType != kLeadTangentLine) {
    Point2D a;
    Point2D b;
    if (!EdgeStartTangent(LoopFirstEdge(&loop), a) || !EdgeEndTangent(LoopLastEdge(&loop), b)) {
      return;
    }
    // A smooth start is kept. A start on a corner moves to the middle of the first edge, where the
    // contour has a single tangent for the lead to meet.
    if (std::fabs(VectorCross(a, b)) <= limit) return;
    StartAtMiddleOfFirstEdge(loop);
    return;
  }
  if (!loop.closed) return;
  const int k = sense * ProfileSideSign(job);
  for (ListNode<Edge>* node = loop.edges.first(); node != nullptr; node = node->next) {
    // The last edge is paired with the first, so the present start is examined too, after the
    // other junctions.
    Edge* after = ListNextCircular(*node, loop.edges)->data;
    Point2D before_tangent;
    Point2D after_tangent;
    if (!EdgeEndTangent(node->data, before_tangent) || !EdgeStartTangent(after, after_tangent)) {
      continue;
    }
    // The sign of k picks which way the corner must turn. With k -1, tangents (1, 0) then (0, -1)
    // have cross -1, and the product 1 passes; a turn the other way is skipped.
    if (VectorCross(before_tangent, after_tangent) * k > limit) {
      LoopRotateToEdge(&loop, after);
      return;
    }
  }
  // No corner suits a straight tangent lead, so the job switches to arc leads and the second call
  // takes the branch above. The change stays in the job for contours that follow.
  job.leadType = kLeadTangentArc;
  ProfileChooseStart(loop, job, sense);
}

void ProfileAddLead(Loop& loop, const ProfileJob& job, int sense, RegionPointSides* sides) {
  AddLeadFor(loop, job, sense, loop.closed, sides);
}

void ProfileOrientToStart(Loop& loop, const ProfileJob& job) {
  if (job.hasStart != 0) LoopStartNearestEnd(&loop, &job.startPoint);
}

void ProfileSideByPoint(const Region& region, ProfileJob& job) {
  // Any other code, side 2 included, comes out as side 1. The result replaces code 4, so a second
  // call on the same job no longer looks at the point.
  if (job.side != kProfileSideByPoint) {
    job.side = kProfileSide1;
    return;
  }
  job.side = SideOfClass(RegionClassifyPoint(&region, job.sidePoint), job.direction);
}

void ProfileSideByPointOriented(const Loop& loop, ProfileJob& job) {
  if (job.side != kProfileSideByPoint) {
    job.side = kProfileSide1;
    return;
  }
  job.side = SideOfClass(LoopClassifyPoint(&loop, job.sidePoint), job.direction);
}

// Uses the side point whatever the side code is and does not consult the direction. When no
// nearest point or tangent is found, the side stays as it was.
void ProfileSideByNearest(const Loop& loop, ProfileJob& job) {
  LoopPosition position;
  Point2D nearest;
  Point2D tangent;
  if (!LoopNearestPoint(&loop, job.sidePoint, true, &position, &nearest) ||
      !EdgeTangentAt(position.edge, position.param, tangent)) {
    return;
  }
  // With tangent (1, 0), a point offset by (0, 1) gives cross 1 and side 1, and one offset by (0,
  // -1) gives side 2. A point on the contour gives 0 and so side 1.
  job.side = VectorCross(tangent, job.sidePoint - nearest) >= 0.0 ? kProfileSide1 : kProfileSide2;
}

}  // namespace marvane::hollowmill
