/*
 * Builds and fills the settings of a profile run and turns two of them into the values the passes
 * work with. Every setter goes through Set, which stores one value in the job it is given or in a
 * new one made with the defaults, so calls can be chained by handing each answer to the next. The
 * caller owns the job and ends it with ProfileJobFree. The side should be settled before
 * ProfileSideSign is asked, and the corner mode set before ProfileApplyCornerMode carries it into
 * the offset spec.
 */
#include "hollowmill/clearing/profile_job.h"

#include <new>

#include "hollowmill/clearing/job_byte.h"

namespace marvane::hollowmill {
namespace {

template <typename Store>
ProfileJob* Set(ProfileJob* job, Store store) {
  // A job made here is known to the caller only through the returned pointer, so a call with null
  // whose answer is dropped leaks it.
  if (job == nullptr) job = ProfileJobNew();
  if (job != nullptr) store(*job);
  return job;
}

}  // namespace

ProfileJob* ProfileJobNew() {
  // When memory runs out this gives null instead of throwing, and Set then skips the store and
  // passes the null on.
  return new (std::nothrow) ProfileJob;
}

void ProfileJobFree(ProfileJob* job) {
  delete job;
}

ProfileJob* ProfileJobSetOffset(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.offset = value; });
}
ProfileJob* ProfileJobSetSecondDistance(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.secondDistance = value; });
}
ProfileJob* ProfileJobSetSpareDistance1(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.spareDistance1 = value; });
}
ProfileJob* ProfileJobSetDirection(ProfileJob* job, int value) {
  return Set(job, [&](ProfileJob& j) { j.direction = LowByte(value); });
}
ProfileJob* ProfileJobSetSpareFlag1(ProfileJob* job, int value) {
  return Set(job, [&](ProfileJob& j) { j.spareFlag1 = LowByte(value); });
}
ProfileJob* ProfileJobSetSpareFlag2(ProfileJob* job, int value) {
  return Set(job, [&](ProfileJob& j) { j.spareFlag2 = LowByte(value); });
}
ProfileJob* ProfileJobSetSpareInt1(ProfileJob* job, std::int32_t value) {
  return Set(job, [&](ProfileJob& j) { j.spareInt1 = value; });
}
ProfileJob* ProfileJobSetSidePoint(ProfileJob* job, Point2D point) {
  return Set(job, [&](ProfileJob& j) {
    // The point counts only while the side is 4, so both are stored together; a later
    // ProfileJobSetSide overrides the side but leaves the point in place.
    j.sidePoint = point;
    j.side = kProfileSideByPoint;
  });
}
ProfileJob* ProfileJobSetSide(ProfileJob* job, std::int32_t side) {
  return Set(job, [&](ProfileJob& j) { j.side = side; });
}
ProfileJob* ProfileJobSetStartPoint(ProfileJob* job, Point2D point) {
  return Set(job, [&](ProfileJob& j) {
    j.startPoint = point;
    j.hasStart = 1;
  });
}
ProfileJob* ProfileJobSetLeadType(ProfileJob* job, std::int32_t type) {
  return Set(job, [&](ProfileJob& j) { j.leadType = type; });
}
ProfileJob* ProfileJobSetSpareInt2(ProfileJob* job, std::int32_t value) {
  return Set(job, [&](ProfileJob& j) { j.spareInt2 = value; });
}
ProfileJob* ProfileJobSetArcLeadDistance(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.arcLeadDistance = value; });
}
ProfileJob* ProfileJobSetLeadLength(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.leadLength = value; });
}
ProfileJob* ProfileJobSetSpareDistance3(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.spareDistance3 = value; });
}
ProfileJob* ProfileJobSetSpareDistance4(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.spareDistance4 = value; });
}
ProfileJob* ProfileJobSetSecondTolerance(ProfileJob* job, double value) {
  return Set(job, [&](ProfileJob& j) { j.secondTolerance = value; });
}
ProfileJob* ProfileJobSetSpareInt3(ProfileJob* job, std::int32_t value) {
  return Set(job, [&](ProfileJob& j) { j.spareInt3 = value; });
}
ProfileJob* ProfileJobSetCornerMode(ProfileJob* job, std::int32_t mode) {
  return Set(job, [&](ProfileJob& j) { j.cornerMode = mode; });
}
ProfileJob* ProfileJobSetPathMode(ProfileJob* job, std::int32_t mode) {
  return Set(job, [&](ProfileJob& j) { j.pathMode = mode; });
}

bool ProfileJobSidePoint(const ProfileJob& job, Point2D& point) {
  // The point is written even when the answer is false, so the caller's old value is lost either
  // way.
  point = job.sidePoint;
  return job.side == kProfileSideByPoint;
}

bool ProfileJobStartPoint(const ProfileJob& job, Point2D& point) {
  point = job.startPoint;
  return job.hasStart != 0;
}

// Direction 1 with side 1 gives -1 and with side 2 gives +1; direction 0 swaps the two. An
// unresolved side 4 counts like side 2, since only side 1 is compared.
int ProfileSideSign(const ProfileJob& job) {
  const bool keep = job.direction == 1;
  const bool side1 = job.side == kProfileSide1;
  return (keep && side1) || (!keep && !side1) ? -1 : 1;
}

// ProfileJobSetCornerMode leaves cornerSpec alone, so the chosen mode reaches the offset only
// through this call.
void ProfileApplyCornerMode(ProfileJob& job) {
  switch (job.cornerMode) {
    case kProfileCornersRound:
      job.cornerSpec.mode = static_cast<std::int32_t>(OffsetCornerMode::kRound);
      break;
    case kProfileCornersSquared:
      job.cornerSpec.mode = static_cast<std::int32_t>(OffsetCornerMode::kSquared);
      break;
    case kProfileCornersSharp:
      job.cornerSpec.mode = static_cast<std::int32_t>(OffsetCornerMode::kSharp);
      break;
    default:
      break;
  }
}

}  // namespace marvane::hollowmill
