/*
 * Pins down the contract of a pocket job: its default values, how setters change it, and what the
 * derived readers answer. A job comes either from PocketJobNew or from a setter given a null job,
 * and a PocketJobPtr then owns it while later setters work on the raw pointer. Some readers
 * combine several fields, so the order of the calls in a test matters. The last test stands apart
 * and checks the step and radius limits without a job.
 */
#include "hollowmill/clearing/pocket_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

TEST(PocketJob, NewJobClearsWithResidueAndRadiusLinks) {
  PocketJobPtr job(PocketJobNew());
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(PocketJobClimb(*job));
  // Later tests build on these defaults: the over-cut test starts its bit arithmetic from 1, and
  // the setter table expects both corner flags and reference mode to still be 1.
  EXPECT_EQ(PocketJobCornerFlags(*job), 1);
  EXPECT_EQ(job->spareFlag1, 1);
  EXPECT_EQ(job->spareInt2, 1);
  EXPECT_EQ(PocketJobReferenceMode(*job), 1);
  EXPECT_DOUBLE_EQ(job->tolerance, 100.0 * Tolerances().Coincidence());
  // Only a radius and a step: the link distance is the radius.
  PocketJobSetToolRadius(job.get(), 3.0);
  PocketJobSetStep(job.get(), 4.0);
  EXPECT_DOUBLE_EQ(PocketJobLinkDistance(*job), 3.0);
  // With over-cut off the link distance follows the step instead of the radius, so the same job
  // goes from 3 to 4. Using different values for the two shows which one is returned.
  PocketJobSetOverCut(job.get(), 0);
  EXPECT_DOUBLE_EQ(PocketJobLinkDistance(*job), 4.0);
}

TEST(PocketJob, OverCutStoresOneOrZeroAndReplacesAddedBits) {
  PocketJobPtr job(PocketJobNew());
  // The added bit has the value 2, so it joins the default 1 to make 3.
  PocketJobAddCornerFlags(job.get(), kCornerClipIslandPieces);
  EXPECT_EQ(PocketJobCornerFlags(*job), 3);
  // A nonzero argument is stored as 1, not as 2, and the whole field is overwritten: 3 becomes 1,
  // losing the added bit.
  PocketJobSetOverCut(job.get(), 2);
  EXPECT_EQ(PocketJobCornerFlags(*job), 1);
  PocketJobAddCornerFlags(job.get(), kCornerClipIslandPieces);
  PocketJobSetOverCut(job.get(), 0);
  EXPECT_EQ(PocketJobCornerFlags(*job), 0);
  EXPECT_EQ(PocketJobCornerLinkBit(*job), 0);
  // Only the low byte counts: 256 is a zero byte.
  PocketJobSetOverCut(job.get(), 256);
  EXPECT_EQ(PocketJobCornerFlags(*job), 0);
}

TEST(PocketJob, StartPointClearKeepsThePoint) {
  PocketJobPtr job(PocketJobSetStartPoint(nullptr, {1, 2}));
  Point2D point;
  EXPECT_TRUE(PocketJobStartPoint(*job, point));
  PocketJobClearStartPoint(job.get());
  EXPECT_FALSE(PocketJobStartPoint(*job, point));
  EXPECT_EQ(point, (Point2D{1, 2}));
  PocketJobSetStartPoint(job.get(), {5, 6});
  EXPECT_TRUE(PocketJobStartPoint(*job, point));
  EXPECT_EQ(point, (Point2D{5, 6}));
}

TEST(PocketJob, PointsWithTheirModes) {
  PocketJobPtr job(PocketJobNew());
  Point2D point;
  EXPECT_FALSE(PocketJobReferencePoint(*job, point));
  PocketJobSetReferencePoint(job.get(), {3, 4});
  EXPECT_TRUE(PocketJobReferencePoint(*job, point));
  EXPECT_EQ(point, (Point2D{3, 4}));
  // The stored point alone is not enough. Under mode 2 the reader refuses the reference point that
  // was readable just before.
  PocketJobSetReferenceMode(job.get(), 2);
  EXPECT_FALSE(PocketJobReferencePoint(*job, point));
  EXPECT_FALSE(PocketJobSecondPoint(*job, point));
  PocketJobSetSecondPoint(job.get(), {7, 8});
  EXPECT_TRUE(PocketJobSecondPoint(*job, point));
  EXPECT_EQ(point, (Point2D{7, 8}));
}

// Every setter given no job makes one: the defaults plus that one value.
TEST(PocketJob, SettersCreateTheJob) {
  struct Case {
    const char* name;
    std::function<PocketJob*()> set;
    std::function<bool(const PocketJob&)> holds;
  };
  // The fields are compared with exact equality because a setter stores the value it is given. The
  // climb case is the exception: 0x100 has a zero low byte, so a flag that is on by default must
  // end up 0.
  const std::vector<Case> cases = {
      {"radius", [] { return PocketJobSetToolRadius(nullptr, 2.5); },
       [](const PocketJob& j) { return j.toolRadius == 2.5; }},
      {"step", [] { return PocketJobSetStep(nullptr, 1.5); },
       [](const PocketJob& j) { return j.step == 1.5; }},
      {"angle", [] { return PocketJobSetAngle(nullptr, 0.7); },
       [](const PocketJob& j) { return j.angle == 0.7; }},
      {"out", [] { return PocketJobSetOut(nullptr, 1); },
       [](const PocketJob& j) { return j.out == 1; }},
      {"climb low byte", [] { return PocketJobSetClimb(nullptr, 0x100); },
       [](const PocketJob& j) { return j.climb == 0; }},
      {"clear uncut", [] { return PocketJobSetClearUncut(nullptr, 1); },
       [](const PocketJob& j) { return j.clearUncut == 1; }},
      {"uncut offset", [] { return PocketJobSetUncutOffset(nullptr, 0.3); },
       [](const PocketJob& j) { return j.uncutOffset == 0.3; }},
      {"uncut step", [] { return PocketJobSetUncutStep(nullptr, 0.4); },
       [](const PocketJob& j) { return j.uncutStep == 0.4; }},
      {"min uncut area", [] { return PocketJobSetMinUncutArea(nullptr, 0.5); },
       [](const PocketJob& j) { return j.minUncutArea == 0.5; }},
      {"tolerance", [] { return PocketJobSetTolerance(nullptr, 0.01); },
       [](const PocketJob& j) { return j.tolerance == 0.01; }},
      {"spare int 5", [] { return PocketJobSetSpareInt5(nullptr, 9); },
       [](const PocketJob& j) { return j.spareInt5 == 9; }},
      {"spare distance 5", [] { return PocketJobSetSpareDistance5(nullptr, 9.5); },
       [](const PocketJob& j) { return j.spareDistance5 == 9.5; }},
      {"offset entry",
       [] {
         return PocketJobAddOffsetEntry(nullptr, nullptr, {1, 1}, 2.0);
       },
       [](const PocketJob& j) { return j.offsetEntries.size() == 1; }},
  };
  for (const Case& c : cases) {
    PocketJobPtr job(c.set());
    ASSERT_NE(job, nullptr) << c.name;
    EXPECT_TRUE(c.holds(*job)) << c.name;
    // No case in the table sets the corner flags or the reference mode, so both must still hold
    // their defaults. A new case that changes either would fail here.
    EXPECT_EQ(job->cornerFlags, 1) << c.name;
    EXPECT_EQ(job->referenceMode, 1) << c.name;
  }
}

TEST(PocketJob, EntriesMoveAndCurvesAreCopied) {
  PocketJobPtr job(PocketJobNew());
  std::vector<OffsetEntry> entries;
  OffsetSpecAddEntry(nullptr, {0, 0}, 1.0, entries);
  OffsetSpecAddEntry(nullptr, {1, 0}, 2.0, entries);
  PocketJobAddOffsetEntry(job.get(), nullptr, {5, 5}, 0.5);
  // The batch goes behind the entry already there, giving distances 0.5, 1, 2, and the source
  // vector is left empty.
  PocketJobAddOffsetEntries(job.get(), entries);
  EXPECT_TRUE(entries.empty());
  ASSERT_EQ(job->offsetEntries.size(), 3u);
  EXPECT_DOUBLE_EQ(job->offsetEntries[2].distance, 2.0);

  CurvePtr line = CurveNewLine({0, 0}, {1, 0});
  List<Curve> curves;
  // The list borrows the pointer while line keeps ownership. The job must therefore hold its own
  // copies, which the address comparison below checks for the first one.
  ListAppend(curves, line.get());
  PocketJobAddExtraCurve(job.get(), *line);
  PocketJobAddExtraCurves(job.get(), curves);
  ASSERT_EQ(job->extraCurves.size(), 2u);
  EXPECT_NE(job->extraCurves[0].get(), line.get());
}

TEST(PocketJob, StepCheckRefusesWhatCannotFinish) {
  struct Case {
    double step;
    double radius;
    PocketStepCheck expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The floor itself is accepted and half of it is refused. NaN makes ordinary comparisons false,
  // so it has its own rows, and an infinite step is also reported as too small.
  const Case cases[] = {
      {3.0, 3.0, PocketStepCheck::kUsable},
      {kPocketStepFloor, 0.5, PocketStepCheck::kUsable},
      {0.0, 3.0, PocketStepCheck::kStepTooSmall},
      {-1.0, 3.0, PocketStepCheck::kStepTooSmall},
      {kPocketStepFloor * 0.5, 3.0, PocketStepCheck::kStepTooSmall},
      {nan, 3.0, PocketStepCheck::kStepTooSmall},
      {inf, 3.0, PocketStepCheck::kStepTooSmall},
      {3.0, 0.0, PocketStepCheck::kToolTooSmall},
      {3.0, -1.0, PocketStepCheck::kToolTooSmall},
      {3.0, nan, PocketStepCheck::kToolTooSmall},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PocketCheckStep(c.step, c.radius), c.expected) << c.step << " " << c.radius;
  }
  EXPECT_FALSE(kPocketStepRefusedMessage.empty());
}

}  // namespace
}  // namespace marvane::hollowmill
