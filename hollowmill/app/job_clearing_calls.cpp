#include "hollowmill/app/job_clearing_calls.h"

namespace marvane::hollowmill {
namespace {

// Until the clearing engine's region building, offsets, profile passes and strategies are in,
// every call answers that there is nothing to machine: the job then writes empty path files and
// the preview shows the boundary alone.
class PendingEngineCalls : public ClearingCalls {
 public:
  int RegionsFromCurves(const List<Curve>&, const List<Curve>&, double, double,
                        JobRegionList&) override {
    return kClearingNoRegion;
  }
  void RegionSetEdgeSide1(JobRegionList&) override {}
  void RegionOffset(const JobRegionList&, std::size_t, double, JobRegionList&) override {}
  int ProfileChains(const JobRegionList&, const JobProfileSettings&, JobToolPath&) override {
    return kClearingNothingToDo;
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
  std::size_t RegionCount(const JobRegionList& regions) override { return regions.plain.size(); }
};

}  // namespace

ClearingCalls& EngineClearingCalls() {
  static PendingEngineCalls calls;
  return calls;
}

}  // namespace marvane::hollowmill
