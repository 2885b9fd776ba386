/*
 * Creates, fills, reads and frees the settings record of a pocket-clearing run, and judges whether
 * a step and tool radius are usable. The setters share one helper that supplies a missing job, so
 * calls can be chained from null by passing each answer to the next. They store values without
 * checking their range; PocketCheckStep is a separate call that takes bare numbers, not a job.
 * Optional points are held as a point plus a flag or mode, and it is the flag or mode that tells
 * whether the point counts.
 */
#include "hollowmill/clearing/pocket_job.h"

#include <cmath>
#include <new>

#include "hollowmill/clearing/job_byte.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

// Runs the store on the job, creating one first when none is given.
template <typename Store>
PocketJob* Set(PocketJob* job, Store store) {
  // A job made here is known only through the returned pointer, so a caller that passes null must
  // keep the answer or the record leaks. When creation fails the store is skipped and null is
  // returned.
  if (job == nullptr) job = PocketJobNew();
  if (job != nullptr) store(*job);
  return job;
}

}  // namespace

PocketJob* PocketJobNew() {
  PocketJob* job = new (std::nothrow) PocketJob;
  // The tolerance is read once, at creation: a coincidence tolerance of 0.001 gives 0.1, and a
  // later change of the global value does not reach this job.
  if (job != nullptr) job->tolerance = 100.0 * Tolerances().Coincidence();
  return job;
}

void PocketJobFree(PocketJob* job) {
  delete job;
}

PocketJob* PocketJobSetSpareInt1(PocketJob* job, std::int32_t value) {
  return Set(job, [&](PocketJob& j) { j.spareInt1 = value; });
}
PocketJob* PocketJobSetToolRadius(PocketJob* job, double radius) {
  return Set(job, [&](PocketJob& j) { j.toolRadius = radius; });
}
PocketJob* PocketJobSetStep(PocketJob* job, double step) {
  return Set(job, [&](PocketJob& j) { j.step = step; });
}
PocketJob* PocketJobSetAngle(PocketJob* job, double radians) {
  return Set(job, [&](PocketJob& j) { j.angle = radians; });
}
PocketJob* PocketJobSetSpareDistance1(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.spareDistance1 = value; });
}
PocketJob* PocketJobSetSpareDistance2(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.spareDistance2 = value; });
}
PocketJob* PocketJobSetUncutOffset(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.uncutOffset = value; });
}
PocketJob* PocketJobSetUncutStep(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.uncutStep = value; });
}
PocketJob* PocketJobSetMinUncutArea(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.minUncutArea = value; });
}
PocketJob* PocketJobSetStartPoint(PocketJob* job, Point2D point) {
  return Set(job, [&](PocketJob& j) {
    j.startPoint = point;
    j.hasStart = 1;
  });
}
PocketJob* PocketJobClearStartPoint(PocketJob* job) {
  return Set(job, [](PocketJob& j) { j.hasStart = 0; });
}
PocketJob* PocketJobSetOut(PocketJob* job, int value) {
  // Only the low byte counts, so 256 is stored as 0 and reads back as false, while 257 is stored
  // as 1.
  return Set(job, [&](PocketJob& j) { j.out = LowByte(value); });
}
PocketJob* PocketJobSetClimb(PocketJob* job, int value) {
  return Set(job, [&](PocketJob& j) { j.climb = LowByte(value); });
}
PocketJob* PocketJobSetOverCut(PocketJob* job, int value) {
  // This assigns, so it must come before PocketJobAddCornerFlags or the added bits are lost: flags
  // 3 become 1 here.
  return Set(job, [&](PocketJob& j) { j.cornerFlags = LowByte(value) != 0 ? 1 : 0; });
}
PocketJob* PocketJobAddCornerFlags(PocketJob* job, std::int32_t bits) {
  // Bits can only be added here. A new job starts with 1, so adding 2 gives 3; to get 2 alone,
  // call PocketJobSetOverCut with 0 first.
  return Set(job, [&](PocketJob& j) { j.cornerFlags |= bits; });
}
PocketJob* PocketJobSetClearUncut(PocketJob* job, int value) {
  return Set(job, [&](PocketJob& j) { j.clearUncut = LowByte(value); });
}
PocketJob* PocketJobSetSpareFlag1(PocketJob* job, int value) {
  return Set(job, [&](PocketJob& j) { j.spareFlag1 = LowByte(value); });
}
PocketJob* PocketJobSetSpareFlag2(PocketJob* job, int value) {
  return Set(job, [&](PocketJob& j) { j.spareFlag2 = LowByte(value); });
}
PocketJob* PocketJobSetSpareInt2(PocketJob* job, std::int32_t value) {
  return Set(job, [&](PocketJob& j) { j.spareInt2 = value; });
}
PocketJob* PocketJobSetReferencePoint(PocketJob* job, Point2D point) {
  return Set(job, [&](PocketJob& j) {
    j.referencePoint = point;
    j.referenceMode = kReferenceModePoint;
  });
}
PocketJob* PocketJobSetReferenceMode(PocketJob* job, std::int32_t mode) {
  // The stored point is left alone. Another mode makes PocketJobReferencePoint answer false, and
  // going back to kReferenceModePoint brings the old point into use again.
  return Set(job, [&](PocketJob& j) { j.referenceMode = mode; });
}
PocketJob* PocketJobSetSecondPoint(PocketJob* job, Point2D point) {
  return Set(job, [&](PocketJob& j) {
    j.secondPoint = point;
    j.hasSecondPoint = 1;
  });
}
PocketJob* PocketJobSetSpareInt3(PocketJob* job, std::int32_t value) {
  return Set(job, [&](PocketJob& j) { j.spareInt3 = value; });
}
PocketJob* PocketJobSetSpareDistance3(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.spareDistance3 = value; });
}
PocketJob* PocketJobSetSpareDistance4(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.spareDistance4 = value; });
}
PocketJob* PocketJobAddOffsetEntry(PocketJob* job, const void* key, Point2D point,
                                   double distance) {
  return Set(job, [&](PocketJob& j) { OffsetSpecAddEntry(key, point, distance, j.offsetEntries); });
}
PocketJob* PocketJobAddOffsetEntries(PocketJob* job, std::vector<OffsetEntry>& entries) {
  return Set(job, [&](PocketJob& j) {
    // The given list must not be the job's own offsetEntries, since a vector cannot insert a range
    // of itself. If no job could be created this does not run, and the list keeps its entries.
    j.offsetEntries.insert(j.offsetEntries.end(), entries.begin(), entries.end());
    entries.clear();
  });
}
PocketJob* PocketJobSetSpareInt4(PocketJob* job, std::int32_t value) {
  return Set(job, [&](PocketJob& j) { j.spareInt4 = value; });
}
PocketJob* PocketJobAddExtraCurve(PocketJob* job, const Curve& curve) {
  return Set(job, [&](PocketJob& j) {
    // A curve that cannot be copied is left out, and the job is returned all the same; only the
    // size of extraCurves shows it.
    if (CurvePtr copy = CurveCopy(curve)) j.extraCurves.push_back(std::move(copy));
  });
}
PocketJob* PocketJobAddExtraCurves(PocketJob* job, const List<Curve>& curves) {
  return Set(job, [&](PocketJob& j) {
    for (const Curve* curve : curves) {
      // A failed copy skips that curve alone; the later ones are still added, in list order.
      if (CurvePtr copy = CurveCopy(*curve)) j.extraCurves.push_back(std::move(copy));
    }
  });
}
PocketJob* PocketJobSetSpareDistance5(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.spareDistance5 = value; });
}
PocketJob* PocketJobSetTolerance(PocketJob* job, double value) {
  return Set(job, [&](PocketJob& j) { j.tolerance = value; });
}
PocketJob* PocketJobSetSpareInt5(PocketJob* job, std::int32_t value) {
  return Set(job, [&](PocketJob& j) { j.spareInt5 = value; });
}

double PocketJobToolRadius(const PocketJob& job) {
  return job.toolRadius;
}
double PocketJobStep(const PocketJob& job) {
  return job.step;
}
double PocketJobAngle(const PocketJob& job) {
  return job.angle;
}
bool PocketJobStartPoint(const PocketJob& job, Point2D& point) {
  // The caller's point is overwritten even when the answer is false, so a fallback must be set
  // after the call, not before it.
  point = job.startPoint;
  return job.hasStart != 0;
}
bool PocketJobOut(const PocketJob& job) {
  return job.out != 0;
}
bool PocketJobClimb(const PocketJob& job) {
  return job.climb != 0;
}
std::int32_t PocketJobCornerFlags(const PocketJob& job) {
  return job.cornerFlags;
}
std::int32_t PocketJobCornerLinkBit(const PocketJob& job) {
  return job.cornerFlags & kCornerLinkByRadius;
}
bool PocketJobReferencePoint(const PocketJob& job, Point2D& point) {
  point = job.referencePoint;
  return job.referenceMode == kReferenceModePoint;
}
std::int32_t PocketJobReferenceMode(const PocketJob& job) {
  return job.referenceMode;
}
bool PocketJobSecondPoint(const PocketJob& job, Point2D& point) {
  point = job.secondPoint;
  return job.hasSecondPoint != 0;
}
double PocketJobLinkDistance(const PocketJob& job) {
  // With radius 3 and step 2, a job with the default corner flags of 1 gives 3; with flags of 2
  // alone it gives 2.
  return (job.cornerFlags & kCornerLinkByRadius) != 0 ? job.toolRadius : job.step;
}

PocketStepCheck PocketCheckStep(double step, double toolRadius) {
  // Written so that NaN fails as well.
  if (!(step >= kPocketStepFloor) || !std::isfinite(step)) return PocketStepCheck::kStepTooSmall;
  // The step is judged first, so a step of 0.0005 with a radius of 0 answers kStepTooSmall. An
  // infinite or NaN radius gets the same answer as a radius of 0.
  if (!(toolRadius > 0.0) || !std::isfinite(toolRadius)) return PocketStepCheck::kToolTooSmall;
  return PocketStepCheck::kUsable;
}

}  // namespace marvane::hollowmill
