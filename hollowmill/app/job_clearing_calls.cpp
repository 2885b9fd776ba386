#include "hollowmill/app/job_clearing_calls.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "hollowmill/app/job_engine_records.h"
#include "hollowmill/clearing/offset_keeps_area.h"
#include "hollowmill/clearing/pocket_job.h"
#include "hollowmill/clearing/pocket_strategies.h"
#include "hollowmill/clearing/profile_job.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/clearing/tool_fit_point.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/clearing/uncut_regions.h"
#include "hollowmill/kernel/edge.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {
namespace {

// The engine's own regions behind a job region list; freed with the list.
struct EngineRegions {
  OwnedRegions regions;
  // For a region offset inwards, by its index: the distance and a copy of what the offset gave,
  // taken before any strategy changes those regions. The uncut parts by the same radius are grown
  // back from it instead of shrinking the region once more, which would make the same regions
  // again: the offset changes its region only by joining its edges' gaps, once for all.
  struct Shrunk {
    double distance = 0.0;
    OwnedRegions regions;
  };
  mutable std::vector<std::optional<Shrunk>> shrunk;
};

void KeepShrunk(const EngineRegions& source, std::size_t index, double distance,
                const List<Region>& made, std::int32_t from) {
  if (source.shrunk.size() <= index) source.shrunk.resize(index + 1);
  std::optional<EngineRegions::Shrunk>& kept = source.shrunk[index];
  kept.reset();
  EngineRegions::Shrunk copies;
  copies.distance = distance;
  std::int32_t at = 0;
  for (const Region* region : made) {
    if (at++ < from) continue;
    RegionPtr copy(RegionCopy(region));
    if (copy == nullptr || ListAppend(copies.regions, copy.get()) == nullptr) return;
    copy.release();
  }
  kept = std::move(copies);
}

EngineRegions& Engine(JobRegionList& list) {
  if (!list.engine) list.engine = std::make_shared<EngineRegions>();
  return *static_cast<EngineRegions*>(list.engine.get());
}

const EngineRegions* EngineOf(const JobRegionList& list) {
  return static_cast<const EngineRegions*>(list.engine.get());
}

// The plain form of the regions appended since `before`.
// Whether an edge of the region's islands has its middle inside one of the regions made from it
// from `from` on. The tool centre keeps the tool radius off every island, so a region reaching
// over an island's edge has lost the island to a crossing the offset missed, and the tool would
// cut through it.
bool CoversAnIslandEdge(const Region& source, const List<Region>& made, std::int32_t from) {
  std::vector<Point2D> middles;
  for (const ListNode<Loop>* node = source.loops.first(); node != nullptr; node = node->next) {
    if (node == source.loops.first()) continue;
    for (const Edge* edge : node->data->edges) {
      Point2D middle;
      if (EdgeMidPoint(edge, middle)) middles.push_back(middle);
    }
  }
  std::int32_t at = 0;
  for (const Region* region : made) {
    if (at++ < from) continue;
    for (const int side : RegionClassifyPoints(region, middles)) {
      if (side == kPointInside) return true;
    }
  }
  return false;
}

void AppendPlain(JobRegionList& list, std::int32_t before) {
  const List<Region>& regions = Engine(list).regions;
  std::int32_t index = 0;
  for (const ListNode<Region>* node = regions.first(); node != nullptr; node = node->next) {
    if (index++ >= before && node->data) list.plain.push_back(PlainRegion(*node->data));
  }
}

// A pocket job of the engine with the job's settings; every other field at its default.
PocketJobPtr EnginePocketJob(const JobPocketSettings& settings) {
  PocketJobPtr job(PocketJobNew());
  if (!job) return job;
  PocketJobSetStep(job.get(), settings.step);
  PocketJobSetToolRadius(job.get(), settings.tool_radius);
  PocketJobSetAngle(job.get(), settings.angle);
  PocketJobSetOverCut(job.get(), settings.overcut ? 1 : 0);
  PocketJobSetOut(job.get(), settings.out ? 1 : 0);
  PocketJobSetClimb(job.get(), settings.climb ? 1 : 0);
  return job;
}

using Strategy = int (*)(List<Region>*, PocketJob&, ToolPath&);

int RunStrategy(Strategy strategy, JobRegionList& regions, const JobPocketSettings& settings,
                JobToolPath& path) {
  if (!regions.engine) return kClearingNothingToDo;
  const PocketJobPtr job = EnginePocketJob(settings);
  if (!job) return kClearingNothingToDo;
  ToolPath moves;
  const int code = strategy(&Engine(regions).regions, *job, moves);
  path.plain = PlainPath(moves);
  return code;
}

// The clearing engine behind the pocket job.
class EngineCalls : public ClearingCalls {
 public:
  int RegionsFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clamp_distance,
                        double tolerance, JobRegionList& out) override {
    EngineRegions& engine = Engine(out);
    const std::int32_t before = engine.regions.count();
    const int code = ::marvane::hollowmill::RegionsFromCurves(curves, clamps, clamp_distance,
                                                              tolerance, engine.regions);
    AppendPlain(out, before);
    return code;
  }

  void RegionSetEdgeSide1(JobRegionList& regions) override {
    // Offsets made before the marks change are not what the regions would give now.
    Engine(regions).shrunk.clear();
    const List<Region>& list = Engine(regions).regions;
    for (ListNode<Region>* node = list.first(); node != nullptr; node = node->next) {
      ::marvane::hollowmill::RegionSetEdgeSide1(node->data);
    }
  }

  bool RegionOffset(const JobRegionList& regions, std::size_t index, double distance,
                    JobRegionList& out) override {
    const EngineRegions* source = EngineOf(regions);
    if (!source) return true;
    ListNode<Region>* node = source->regions.first();
    for (std::size_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    if (!node || !node->data) return true;
    EngineRegions& target = Engine(out);
    const std::int32_t before = target.regions.count();
    // An inward offset that answers nothing where the region's area and loop lengths show that
    // some must be kept broke down: the pocket would pass for one the tool fits nowhere.
    const bool made =
        ::marvane::hollowmill::RegionOffset(*node->data, distance, nullptr, target.regions) &&
        !(distance < 0.0 && CoversAnIslandEdge(*node->data, target.regions, before)) &&
        !(distance < 0.0 && target.regions.count() == before &&
          RegionOffsetKeepsArea(*node->data, -distance, true));
    AppendPlain(out, before);
    if (index < source->shrunk.size()) source->shrunk[index].reset();
    if (made && distance < 0.0) KeepShrunk(*source, index, distance, target.regions, before);
    return made;
  }

  std::optional<Point2D> OpenOutlineGap(const List<Curve>& curves, double tolerance) override {
    return CurvesOpenOutlineGap(curves, tolerance);
  }

  std::optional<Point2D> ToolFitPoint(const JobRegionList& regions, std::size_t index,
                                      double distance) override {
    const EngineRegions* source = EngineOf(regions);
    if (!source || distance >= 0.0) return std::nullopt;
    ListNode<Region>* node = source->regions.first();
    for (std::size_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    if (!node || !node->data) return std::nullopt;
    ToolFit fit;
    if (!RegionToolFitPoint(*node->data, -distance, fit)) return std::nullopt;
    Region* centre = ToolFitRegion(fit);
    if (centre == nullptr) return std::nullopt;
    OwnedRegions disc;
    if (ListAppend(disc, centre) == nullptr) {
      RegionFree(centre);
      return std::nullopt;
    }
    KeepShrunk(*source, index, distance, disc, 0);
    return fit.point;
  }

  int ProfileChains(const JobRegionList& regions, const JobProfileSettings& settings,
                    JobToolPath& path) override {
    const EngineRegions* engine = EngineOf(regions);
    if (!engine) return kClearingNothingToDo;
    const ProfileJobPtr job(ProfileJobNew());
    if (!job) return kClearingNothingToDo;
    ProfileJobSetOffset(job.get(), settings.offset);
    ProfileJobSetSecondDistance(job.get(), settings.second_distance);
    ProfileJobSetLeadLength(job.get(), settings.lead_length);
    ProfileJobSetLeadType(job.get(), settings.lead_type);
    ProfileJobSetDirection(job.get(), settings.direction);
    ToolPath moves;
    const int code = ::marvane::hollowmill::ProfileChains(&engine->regions, nullptr, *job, moves);
    path.plain = PlainPath(moves);
    return code;
  }
  int PocketSpiral(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    return RunStrategy(&::marvane::hollowmill::PocketSpiral, regions, job, path);
  }
  int PocketOneWay(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    return RunStrategy(&::marvane::hollowmill::PocketOneWay, regions, job, path);
  }
  int PocketZigZag(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    return RunStrategy(&::marvane::hollowmill::PocketZigZag, regions, job, path);
  }
  int UncutRegionsCompute(const JobRegionList& regions, const JobPocketSettings& settings,
                          JobRegionList& out) override {
    const EngineRegions* engine = EngineOf(regions);
    if (!engine) return kClearingNothingToDo;
    const PocketJobPtr job = EnginePocketJob(settings);
    if (!job) return kClearingNothingToDo;
    EngineRegions& target = Engine(out);
    const std::int32_t before = target.regions.count();
    std::vector<List<Region>*> shrunk;
    for (std::optional<EngineRegions::Shrunk>& kept : engine->shrunk) {
      shrunk.push_back(kept && kept->distance == -job->toolRadius ? &kept->regions : nullptr);
    }
    const int code = ::marvane::hollowmill::UncutRegionsComputeShrunk(
        &engine->regions, *job, &target.regions, nullptr, shrunk);
    AppendPlain(out, before);
    return code;
  }

  std::size_t RegionCount(const JobRegionList& regions) override {
    const EngineRegions* engine = EngineOf(regions);
    return engine ? static_cast<std::size_t>(engine->regions.count()) : regions.plain.size();
  }
};

}  // namespace

std::optional<Point2D> ClearingCalls::ToolFitPoint(const JobRegionList&, std::size_t, double) {
  return std::nullopt;
}

std::optional<Point2D> ClearingCalls::OpenOutlineGap(const List<Curve>&, double) {
  return std::nullopt;
}

ClearingCalls& EngineClearingCalls() {
  static EngineCalls calls;
  return calls;
}

}  // namespace marvane::hollowmill
