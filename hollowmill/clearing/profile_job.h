#pragma once
// The settings of profile passes: one run of the tool along each contour, offset to one side and
// entered and left through short lead moves. Setters accept a null job and create one first;
// they answer the job (null only when that creation failed).

#include <cstdint>
#include <memory>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/region.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// Lead types.
inline constexpr std::int32_t kLeadPerpendicular = 1;
inline constexpr std::int32_t kLeadTangentLine = 2;
inline constexpr std::int32_t kLeadTangentArc = 3;
// Side codes; side 4 is decided by the side point.
inline constexpr std::int32_t kProfileSide1 = 1;
inline constexpr std::int32_t kProfileSide2 = 2;
inline constexpr std::int32_t kProfileSideByPoint = 4;
// Corner modes.
inline constexpr std::int32_t kProfileCornersRound = 1;
inline constexpr std::int32_t kProfileCornersSquared = 2;
inline constexpr std::int32_t kProfileCornersSharp = 3;

struct ProfileJob {
  double offset = 0.1;
  double secondDistance = 0.1;
  double spareDistance1 = 0.0;
  double tolerance = 1e-4;
  std::uint8_t direction = 1;  // 1 keeps a closed contour's direction, 0 reverses it
  std::uint8_t spareFlag1 = 1;
  std::uint8_t spareFlag2 = 0;
  std::int32_t spareInt1 = 1;
  Point2D sidePoint;
  std::int32_t side = kProfileSide1;
  Point2D startPoint;
  std::uint8_t hasStart = 0;
  std::int32_t leadType = kLeadPerpendicular;
  std::int32_t spareInt2 = 1;
  std::uint8_t spareFlag3 = 0;
  double spareDistance2 = 0.0;
  double arcLeadDistance = 0.25;
  double leadLength = 0.25;
  double spareDistance3 = 0.25;
  double spareDistance4 = 0.25;
  OffsetSpec cornerSpec;
  double secondTolerance = 1e-4;
  std::int32_t spareInt3 = 0;
  std::uint8_t spareFlag4 = 1;
  std::uint8_t spareFlag5 = 0;
  std::int32_t cornerMode = kProfileCornersRound;
  std::int32_t pathMode = 1;
  std::uint8_t reverse = 1;
  // Set by the closed passes to the region being profiled: leads are shortened until they stay
  // inside it, so that a lead into a region narrower than the lead cannot cut the far wall.
  const Region* leadArea = nullptr;
};

ProfileJob* ProfileJobNew();
void ProfileJobFree(ProfileJob* job);

struct ProfileJobRelease {
  void operator()(ProfileJob* job) const { ProfileJobFree(job); }
};
using ProfileJobPtr = std::unique_ptr<ProfileJob, ProfileJobRelease>;

ProfileJob* ProfileJobSetOffset(ProfileJob* job, double value);
ProfileJob* ProfileJobSetSecondDistance(ProfileJob* job, double value);
ProfileJob* ProfileJobSetSpareDistance1(ProfileJob* job, double value);
ProfileJob* ProfileJobSetDirection(ProfileJob* job, int value);
ProfileJob* ProfileJobSetSpareFlag1(ProfileJob* job, int value);
ProfileJob* ProfileJobSetSpareFlag2(ProfileJob* job, int value);
ProfileJob* ProfileJobSetSpareInt1(ProfileJob* job, std::int32_t value);
// Also sets side 4.
ProfileJob* ProfileJobSetSidePoint(ProfileJob* job, Point2D point);
ProfileJob* ProfileJobSetSide(ProfileJob* job, std::int32_t side);
// Also sets the has-start flag.
ProfileJob* ProfileJobSetStartPoint(ProfileJob* job, Point2D point);
ProfileJob* ProfileJobSetLeadType(ProfileJob* job, std::int32_t type);
ProfileJob* ProfileJobSetSpareInt2(ProfileJob* job, std::int32_t value);
ProfileJob* ProfileJobSetArcLeadDistance(ProfileJob* job, double value);
ProfileJob* ProfileJobSetLeadLength(ProfileJob* job, double value);
ProfileJob* ProfileJobSetSpareDistance3(ProfileJob* job, double value);
ProfileJob* ProfileJobSetSpareDistance4(ProfileJob* job, double value);
ProfileJob* ProfileJobSetSecondTolerance(ProfileJob* job, double value);
ProfileJob* ProfileJobSetSpareInt3(ProfileJob* job, std::int32_t value);
ProfileJob* ProfileJobSetCornerMode(ProfileJob* job, std::int32_t mode);
ProfileJob* ProfileJobSetPathMode(ProfileJob* job, std::int32_t mode);

// The point is copied out; the answer is whether the side is 4.
bool ProfileJobSidePoint(const ProfileJob& job, Point2D& point);
// The point is copied out; the answer is the has-start flag.
bool ProfileJobStartPoint(const ProfileJob& job, Point2D& point);

// -1 when direction is 1 and side is 1, or direction is not 1 and side is not 1; else +1.
int ProfileSideSign(const ProfileJob& job);
// Corner mode 1 round (offset corner mode 0), 2 squared (2), 3 sharp (1); others leave the offset
// corner mode as it is.
void ProfileApplyCornerMode(ProfileJob& job);

}  // namespace marvane::hollowmill
