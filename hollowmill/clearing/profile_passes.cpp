#include "hollowmill/clearing/profile_passes.h"

#include <cmath>
#include <utility>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/path_links.h"
#include "hollowmill/clearing/profile_loop_cleanup.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/loops_nearest_index.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// The region offset by d, or a copy of it when the offset is within the resolution. False when
// no list could be made.
bool OffsetOrCopy(const Region& region, double offset, double d, ProfileJob& job,
                  List<Region>& out) {
  if (offset > Tolerances().Resolution()) {
    job.cornerSpec.mode = static_cast<std::int32_t>(OffsetCornerMode::kRound);
    RegionPtr source(RegionCopy(&region));
    if (source == nullptr) return false;
    return RegionOffset(*source, d, &job.cornerSpec, out);
  }
  RegionPtr copy(RegionCopy(&region));
  if (copy == nullptr || ListAppend(out, copy.get()) == nullptr) return false;
  copy.release();
  return true;
}

// The loops of the offset regions: sharpened when the corners are not round (the sign turning
// for the islands after the outer loop), started at a corner, merged and emitted.
void EmitRegionLoops(List<Region>& regions, double d, int firstSign, bool reverseLoops,
                     ProfileJob& job, ToolPath& path) {
  for (Region* region : regions) {
    job.leadArea = region;
    int sign = firstSign;
    for (Loop* loop : region->loops) {
      if (loop != ListFirstData(region->loops)) sign = -firstSign;
      if (reverseLoops) LoopReverse(loop);
      if (job.cornerMode != kProfileCornersRound) {
        LoopSharpenCorners(loop, std::fabs(d) * sign, job.cornerSpec);
      }
      LoopStartAtCorner(loop);
      LoopMergeParallelEdges(loop);
      ProfileEmitContour(*loop, job, path);
    }
  }
  job.leadArea = nullptr;
}

// Rotates the closed loop so that the edge holding its point nearest the start point comes first.
void RotateToNearestEdge(Loop& loop, Point2D start) {
  LoopPosition position;
  if (LoopNearestPointOnce(&loop, start, true, &position, nullptr)) {
    LoopRotateToEdge(&loop, position.edge);
  }
}

// The tool-centre regions of a closed pass, with the job's corner mode applied and its offsets
// used up, so the passes run on the regions as they are. False, with nothing kept, when the offset
// fails.
bool OffsetForPasses(const Region& region, double d, ProfileJob& job, OwnedRegions& regions) {
  if (!OffsetOrCopy(region, job.offset, d, job, regions)) {
    regions.FreeAll();
    return false;
  }
  ProfileApplyCornerMode(job);
  job.offset = 0.0;
  job.spareDistance1 = 0.0;
  return true;
}

}  // namespace

int ProfileChains(const List<Region>* regions, const List<Loop>* openLoops, ProfileJob& job,
                  ToolPath& path) {
  int result = kProfileNothing;
  if (regions != nullptr) {
    for (const Region* region : *regions) {
      result = ProfileClosedChain(*region, job, path);
      if (result <= 0) return result;
    }
  }
  if (openLoops != nullptr) {
    for (Loop* loop : *openLoops) {
      result = ProfileEmitContour(*loop, job, path);
      if (result <= 0) return result;
    }
  }
  PathFinish(&path);
  return result;
}

int ProfileClosedChain(const Region& region, const ProfileJob& job, ToolPath& path) {
  ProfileJob copy = job;
  if (copy.pathMode == 1) return ProfileClosedDefault(region, copy, path);
  if (copy.side == kProfileSideByPoint) ProfileSideByPoint(region, copy);
  const double d = std::fabs(copy.offset) * ProfileSideSign(copy);
  OwnedRegions regions;
  if (!OffsetForPasses(region, d, copy, regions)) return kProfileOffsetFailed;
  const bool minus = (copy.side == kProfileSide1 && copy.direction == 1) ||
                     (copy.side == kProfileSide2 && copy.direction == 0);
  EmitRegionLoops(regions, d, minus ? -1 : 1, false, copy, path);
  return kProfileDone;
}

int ProfileClosedDefault(const Region& region, const ProfileJob& job, ToolPath& path) {
  ProfileJob copy = job;
  copy.side = kProfileSide1;
  const double d = -std::fabs(copy.offset);
  OwnedRegions regions;
  if (!OffsetForPasses(region, d, copy, regions)) return kProfileOffsetFailed;
  copy.reverse = 0;
  if (copy.hasStart == 0) {
    const Edge* first = LoopFirstEdge(ListFirstData(region.loops));
    Point2D mid;
    if (first != nullptr && first->curve != nullptr &&
        CurvePointAt(*first->curve, CurveMidParam(*first->curve), mid)) {
      copy.startPoint = mid;
      copy.hasStart = 1;
    }
  }
  EmitRegionLoops(regions, d, copy.direction == 1 ? 1 : -1, copy.direction == 0, copy, path);
  return kProfileDone;
}

int ProfileEmitContour(Loop& loop, ProfileJob& job, ToolPath& path) {
  int sense = 1;
  const bool closed = LoopUpdateClosed(&loop);
  if (!closed) ProfileOrientToStart(loop, job);
  if (job.side == kProfileSideByPoint) {
    if (closed) {
      ProfileSideByPointOriented(loop, job);
    } else {
      ProfileSideByNearest(loop, job);
    }
  }
  const int a = ProfileSideSign(job);
  OwnedLoops results;
  if (std::fabs(job.offset) <= 10.0 * Tolerances().Resolution()) {
    LoopPtr copy(LoopCopy(&loop));
    if (copy == nullptr || ListAppend(results, copy.get()) == nullptr) return kProfileOffsetFailed;
    copy.release();
  } else {
    job.cornerSpec.mode = static_cast<std::int32_t>(OffsetCornerMode::kRound);
    if (!LoopOffset(loop, std::fabs(job.offset) * a, &job.cornerSpec, results)) {
      return kProfileOffsetFailed;
    }
  }
  ProfileApplyCornerMode(job);
  while (!results.empty()) {
    LoopPtr q(results.first()->data);
    results.Erase(results.first());
    const bool qClosed = LoopUpdateClosed(q.get());
    if (qClosed && job.direction == 0 && job.reverse == 1) {
      LoopReverse(q.get());
      sense = -1;
    } else if (!qClosed) {
      sense = a;
    }
    if (job.cornerMode != kProfileCornersRound) {
      LoopSharpenCorners(q.get(), std::fabs(job.offset) * sense, job.cornerSpec);
    }
    if (qClosed) LoopStartAtCorner(q.get());
    LoopMergeParallelEdges(q.get());
    if (qClosed) {
      if (job.hasStart != 0) RotateToNearestEdge(*q, job.startPoint);
      ProfileChooseStart(*q, job, sense);
    }
    // The lead-out is chosen as for the contour itself, so it tries the lead-in's points again.
    RegionPointSides sides(job.leadArea);
    ProfileAddLead(*q, job, sense, &sides);
    // The lead-in has opened the loop.
    LoopReverse(q.get());
    q->closed = qClosed;
    ProfileAddLead(*q, job, -sense, &sides);
    LoopReverse(q.get());
    Point2D start;
    Point2D end;
    if (!LoopStartPoint(q.get(), start) || !LoopEndPoint(q.get(), end)) continue;
    Point2D last;
    const bool hasLast = PathLastPoint(&path, last);
    PathAddRapidLink(path, hasLast ? &last : nullptr, &start);
    PathAddPlunge(path, &start);
    if (PathAddContour(path, std::move(q), false) == nullptr) return kProfileOffsetFailed;
    PathAddRetract(path, &end);
  }
  return kProfileDone;
}

}  // namespace marvane::hollowmill
