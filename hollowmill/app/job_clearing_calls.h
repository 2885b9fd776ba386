#pragma once
// Every call the pocket job makes into the clearing engine, in one place. The job holds regions and
// paths only to hand them back to the engine and to write and draw their plain form (loops of
// line and arc edges, moves in tool order), so that is what crosses this seam; the engine may keep
// its own records of a region list beside the plain form.
//
// `ClearingCalls` is the seam: the job takes one, `EngineClearingCalls()` is the engine's, and
// tests give the job one of their own to see what it does with the engine's answers.

#include <memory>
#include <optional>
#include <vector>

#include "hollowmill/app/pocket_path_records.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/kernel_list.h"

namespace marvane::hollowmill {

// Engine return codes the job tells apart: only kClearingDone keeps a result.
inline constexpr int kClearingDone = 1;
inline constexpr int kClearingCopyFailed = 0;
inline constexpr int kClearingNoRegion = -1;
inline constexpr int kClearingNoPasses = -4;
inline constexpr int kClearingNothingToDo = -5;

// A list of regions: the plain form, and the engine's own records of the same regions when it
// keeps any (released with the list).
struct JobRegionList {
  std::vector<PocketRegion> plain;
  std::shared_ptr<void> engine;
};

// A computed path in tool order.
struct JobToolPath {
  PocketPath plain;
};

// The profile passes' settings as the job fills them.
struct JobProfileSettings {
  double offset = 0.0;
  double second_distance = 0.0;
  double lead_length = 0.0;
  int lead_type = 1;  // perpendicular line
  int direction = 0;
};

// The pocket job's settings (angle in radians); everything else stays at the engine's defaults.
struct JobPocketSettings {
  double step = 0.0;
  double tool_radius = 0.0;
  double angle = 0.0;
  bool overcut = false;
  bool out = false;
  bool climb = false;
};

class ClearingCalls {
 public:
  virtual ~ClearingCalls() = default;
  // Regions chained from the boundary curves with the clamps, grown by the clamp distance, cut
  // away; a code <= 0 when none could be formed (2 when curves were left over).
  virtual int RegionsFromCurves(const List<Curve>& curves, const List<Curve>& clamps,
                                double clamp_distance, double tolerance, JobRegionList& out) = 0;
  // Marks every edge of every region as side 1.
  virtual void RegionSetEdgeSide1(JobRegionList& regions) = 0;
  // Appends the offset of one region (by index) to out; negative distances move inwards. False
  // when the offset broke down: what was appended then lacks part of it, or an inward offset
  // appended nothing where the region must keep some area (RegionOffsetKeepsArea).
  virtual bool RegionOffset(const JobRegionList& regions, std::size_t index, double distance,
                            JobRegionList& out) = 0;
  virtual int ProfileChains(const JobRegionList& regions, const JobProfileSettings& job,
                            JobToolPath& path) = 0;
  virtual int PocketSpiral(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) = 0;
  virtual int PocketOneWay(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) = 0;
  virtual int PocketZigZag(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) = 0;
  // Where the tool fits into the region (by index) whose offset by the distance made nothing: a
  // point as far from every wall as the distance, where the tool can go down; nothing when there
  // is none. The uncut parts by the same radius then leave out the disc the tool clears there.
  virtual std::optional<Point2D> ToolFitPoint(const JobRegionList& regions, std::size_t index,
                                              double distance);
  // Where the curves leave an outline open by a gap at the tolerance (see CurvesOpenOutlineGap);
  // nothing when they leave none.
  virtual std::optional<Point2D> OpenOutlineGap(const List<Curve>& curves, double tolerance);
  // The parts of the regions a tool of the job's radius cannot reach.
  virtual int UncutRegionsCompute(const JobRegionList& regions, const JobPocketSettings& job,
                                  JobRegionList& out) = 0;
  // How many regions the list holds.
  virtual std::size_t RegionCount(const JobRegionList& regions) = 0;
};

// The clearing engine's calls.
ClearingCalls& EngineClearingCalls();

}  // namespace marvane::hollowmill
