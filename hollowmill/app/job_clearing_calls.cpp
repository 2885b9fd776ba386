#include "hollowmill/app/job_clearing_calls.h"

#include <memory>

#include "hollowmill/app/job_engine_records.h"
#include "hollowmill/clearing/profile_job.h"
#include "hollowmill/clearing/profile_passes.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/clearing/regions_from_curves.h"
#include "hollowmill/clearing/tool_path.h"
#include "hollowmill/kernel/loop_marks.h"
#include "hollowmill/kernel/region.h"

namespace marvane::hollowmill {
namespace {

// The engine's own regions behind a job region list; freed with the list.
struct EngineRegions {
  EngineRegions() = default;
  EngineRegions(const EngineRegions&) = delete;
  EngineRegions& operator=(const EngineRegions&) = delete;
  ~EngineRegions() { ListFreeWith(std::move(regions), RegionFree); }
  List<Region> regions;
};

EngineRegions& Engine(JobRegionList& list) {
  if (!list.engine) list.engine = std::make_shared<EngineRegions>();
  return *static_cast<EngineRegions*>(list.engine.get());
}

const EngineRegions* EngineOf(const JobRegionList& list) {
  return static_cast<const EngineRegions*>(list.engine.get());
}

// The plain form of the regions appended since `before`.
void AppendPlain(JobRegionList& list, std::int32_t before) {
  const List<Region>& regions = Engine(list).regions;
  std::int32_t index = 0;
  for (const ListNode<Region>* node = regions.first(); node != nullptr; node = node->next) {
    if (index++ >= before && node->data) list.plain.push_back(PlainRegion(*node->data));
  }
}

// The engine's region building, offsets and profile passes are in; the three clearing strategies
// and the uncut regions answer that there is nothing to do until they arrive, so the job writes
// empty pocket and region files.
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
    const List<Region>& list = Engine(regions).regions;
    for (ListNode<Region>* node = list.first(); node != nullptr; node = node->next) {
      ::marvane::hollowmill::RegionSetEdgeSide1(node->data);
    }
  }

  void RegionOffset(const JobRegionList& regions, std::size_t index, double distance,
                    JobRegionList& out) override {
    const EngineRegions* source = EngineOf(regions);
    if (!source) return;
    ListNode<Region>* node = source->regions.first();
    for (std::size_t i = 0; node != nullptr && i < index; ++i) node = node->next;
    if (!node || !node->data) return;
    EngineRegions& target = Engine(out);
    const std::int32_t before = target.regions.count();
    ::marvane::hollowmill::RegionOffset(*node->data, distance, nullptr, target.regions);
    AppendPlain(out, before);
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
  int PocketSpiral(JobRegionList&, JobPocketSettings&, JobToolPath&) override {
    return kClearingNothingToDo;
  }
  int PocketOneWay(JobRegionList&, JobPocketSettings&, JobToolPath&) override {
    return kClearingNothingToDo;
  }
  int PocketZigZag(JobRegionList&, JobPocketSettings&, JobToolPath&) override {
    return kClearingNothingToDo;
  }
  int UncutRegionsCompute(const JobRegionList&, const JobPocketSettings&, JobRegionList&) override {
    return kClearingNothingToDo;
  }

  std::size_t RegionCount(const JobRegionList& regions) override {
    const EngineRegions* engine = EngineOf(regions);
    return engine ? static_cast<std::size_t>(engine->regions.count()) : regions.plain.size();
  }
};

}  // namespace

ClearingCalls& EngineClearingCalls() {
  static EngineCalls calls;
  return calls;
}

}  // namespace marvane::hollowmill
