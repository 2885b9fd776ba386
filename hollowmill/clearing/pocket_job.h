#pragma once
// The parameters of one pocket-clearing run, carried from the job driver to the clearing
// strategies and the uncut-region step. Besides the values the engine reads, the record keeps a
// number of settable values that nothing reads; each has its setter and getter all the same.
//
// Every setter accepts a null job and then creates one with the defaults first; it answers the job
// (null only when that creation failed). The caller frees the job with PocketJobFree.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "hollowmill/clearing/offset_spec.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

// Corner flag bits: any nonzero value turns the corner-residue handling of the spiral on.
inline constexpr std::int32_t kCornerLinkByRadius = 1;  // link distance = tool radius, not step
inline constexpr std::int32_t kCornerClipIslandPieces = 2;

// The reference mode a reference point sets.
inline constexpr std::int32_t kReferenceModePoint = 3;

struct PocketJob {
  std::int32_t spareInt1 = 0;
  double toolRadius = 0.0;
  double step = 0.0;
  double angle = 0.0;  // radians
  double spareDistance1 = 0.0;
  double spareDistance2 = 0.0;
  double uncutOffset = 0.0;
  double uncutStep = 0.0;
  double minUncutArea = 0.0;
  Point2D startPoint;
  std::uint8_t hasStart = 0;
  std::uint8_t out = 0;
  std::uint8_t climb = 1;
  std::int32_t cornerFlags = 1;
  std::uint8_t clearUncut = 0;
  std::uint8_t spareFlag1 = 1;
  std::uint8_t spareFlag2 = 0;
  std::int32_t spareInt2 = 1;
  Point2D referencePoint;
  std::int32_t referenceMode = 1;
  Point2D secondPoint;
  std::uint8_t hasSecondPoint = 0;
  std::int32_t spareInt3 = 0;
  double spareDistance3 = 0.0;
  double spareDistance4 = 0.0;
  std::vector<OffsetEntry> offsetEntries;
  std::int32_t spareInt4 = 0;
  std::vector<CurvePtr> extraCurves;  // owned copies
  double spareDistance5 = 0.0;
  double tolerance = 0.0;  // 100 x the coincidence tolerance at creation
  std::int32_t spareInt5 = 0;
};

// ---- Records ----

PocketJob* PocketJobNew();
// Frees the extra curves and the record; null is ignored.
void PocketJobFree(PocketJob* job);

struct PocketJobRelease {
  void operator()(PocketJob* job) const { PocketJobFree(job); }
};
using PocketJobPtr = std::unique_ptr<PocketJob, PocketJobRelease>;

// ---- Setters (doubles stored unchanged, bytes as their low byte) ----

PocketJob* PocketJobSetSpareInt1(PocketJob* job, std::int32_t value);
PocketJob* PocketJobSetToolRadius(PocketJob* job, double radius);
PocketJob* PocketJobSetStep(PocketJob* job, double step);
PocketJob* PocketJobSetAngle(PocketJob* job, double radians);
PocketJob* PocketJobSetSpareDistance1(PocketJob* job, double value);
PocketJob* PocketJobSetSpareDistance2(PocketJob* job, double value);
PocketJob* PocketJobSetUncutOffset(PocketJob* job, double value);
PocketJob* PocketJobSetUncutStep(PocketJob* job, double value);
PocketJob* PocketJobSetMinUncutArea(PocketJob* job, double value);
// Stores the point and sets the has-start flag.
PocketJob* PocketJobSetStartPoint(PocketJob* job, Point2D point);
// Clears the has-start flag; the point stays.
PocketJob* PocketJobClearStartPoint(PocketJob* job);
PocketJob* PocketJobSetOut(PocketJob* job, int value);
PocketJob* PocketJobSetClimb(PocketJob* job, int value);
// Exactly 1 for a nonzero byte, else 0; replaces every corner bit.
PocketJob* PocketJobSetOverCut(PocketJob* job, int value);
PocketJob* PocketJobAddCornerFlags(PocketJob* job, std::int32_t bits);
PocketJob* PocketJobSetClearUncut(PocketJob* job, int value);
PocketJob* PocketJobSetSpareFlag1(PocketJob* job, int value);
PocketJob* PocketJobSetSpareFlag2(PocketJob* job, int value);
PocketJob* PocketJobSetSpareInt2(PocketJob* job, std::int32_t value);
// Stores the point and sets the reference mode to 3.
PocketJob* PocketJobSetReferencePoint(PocketJob* job, Point2D point);
PocketJob* PocketJobSetReferenceMode(PocketJob* job, std::int32_t mode);
PocketJob* PocketJobSetSecondPoint(PocketJob* job, Point2D point);
PocketJob* PocketJobSetSpareInt3(PocketJob* job, std::int32_t value);
PocketJob* PocketJobSetSpareDistance3(PocketJob* job, double value);
PocketJob* PocketJobSetSpareDistance4(PocketJob* job, double value);
PocketJob* PocketJobAddOffsetEntry(PocketJob* job, const void* key, Point2D point, double distance);
// Moves every entry onto the end of the job's entries; the given list ends empty.
PocketJob* PocketJobAddOffsetEntries(PocketJob* job, std::vector<OffsetEntry>& entries);
PocketJob* PocketJobSetSpareInt4(PocketJob* job, std::int32_t value);
// Appends a copy of the curve (of every curve of the list); the caller keeps its curves.
PocketJob* PocketJobAddExtraCurve(PocketJob* job, const Curve& curve);
PocketJob* PocketJobAddExtraCurves(PocketJob* job, const List<Curve>& curves);
PocketJob* PocketJobSetSpareDistance5(PocketJob* job, double value);
PocketJob* PocketJobSetTolerance(PocketJob* job, double value);
PocketJob* PocketJobSetSpareInt5(PocketJob* job, std::int32_t value);

// ---- Getters ----

double PocketJobToolRadius(const PocketJob& job);
double PocketJobStep(const PocketJob& job);
double PocketJobAngle(const PocketJob& job);
// The point is copied out; the answer is the has-start flag.
bool PocketJobStartPoint(const PocketJob& job, Point2D& point);
bool PocketJobOut(const PocketJob& job);
bool PocketJobClimb(const PocketJob& job);
std::int32_t PocketJobCornerFlags(const PocketJob& job);
// The corner flags AND 1.
std::int32_t PocketJobCornerLinkBit(const PocketJob& job);
// The point is copied out; the answer is whether the reference mode is 3.
bool PocketJobReferencePoint(const PocketJob& job, Point2D& point);
std::int32_t PocketJobReferenceMode(const PocketJob& job);
bool PocketJobSecondPoint(const PocketJob& job, Point2D& point);
// The link distance of the spiral: the tool radius with corner bit 0, else the step.
double PocketJobLinkDistance(const PocketJob& job);

// ---- Refusing steps that cannot finish ----

// Below this a step is refused: a finer step only multiplies the passes (and the time) without
// clearing anything better, and a step <= 0 would never reach the middle of the pocket.
inline constexpr double kPocketStepFloor = 0.001;
// No offset tree grows more loops than this; a pocket that needs more is refused as well.
inline constexpr int kOffsetTreeMaxLoops = 20000;
// The words the dialog shows for a refused step.
inline constexpr std::string_view kPocketStepRefusedMessage =
    "The step must be at least 0.001 and the tool diameter greater than 0.";

enum class PocketStepCheck { kUsable, kStepTooSmall, kToolTooSmall };
// Whether the step and the tool radius can clear a pocket at all.
PocketStepCheck PocketCheckStep(double step, double toolRadius);

}  // namespace marvane::hollowmill
