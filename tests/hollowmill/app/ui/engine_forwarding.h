#pragma once
// A clearing engine for window tests that hands every call on to the real engine unchanged; a test
// derives from it and changes the few calls it watches.

#include <cstddef>

#include "hollowmill/app/job_clearing_calls.h"

namespace marvane::hollowmill::ui {

// The clearing engine's calls, each handed on unchanged; tests change the few they watch.
class EngineForwarding : public ClearingCalls {
 public:
  int RegionsFromCurves(const List<Curve>& curves, const List<Curve>& clamps, double clamp_distance,
                        double tolerance, JobRegionList& out) override {
    return engine_.RegionsFromCurves(curves, clamps, clamp_distance, tolerance, out);
  }
  void RegionSetEdgeSide1(JobRegionList& regions) override { engine_.RegionSetEdgeSide1(regions); }
  bool RegionOffset(const JobRegionList& regions, std::size_t index, double distance,
                    JobRegionList& out) override {
    return engine_.RegionOffset(regions, index, distance, out);
  }
  int ProfileChains(const JobRegionList& regions, const JobProfileSettings& job,
                    JobToolPath& path) override {
    return engine_.ProfileChains(regions, job, path);
  }
  int PocketSpiral(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    return engine_.PocketSpiral(regions, job, path);
  }
  int PocketOneWay(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    return engine_.PocketOneWay(regions, job, path);
  }
  int PocketZigZag(JobRegionList& regions, JobPocketSettings& job, JobToolPath& path) override {
    return engine_.PocketZigZag(regions, job, path);
  }
  int UncutRegionsCompute(const JobRegionList& regions, const JobPocketSettings& job,
                          JobRegionList& out) override {
    return engine_.UncutRegionsCompute(regions, job, out);
  }
  std::size_t RegionCount(const JobRegionList& regions) override {
    return engine_.RegionCount(regions);
  }

 private:
  ClearingCalls& engine_ = EngineClearingCalls();
};

}  // namespace marvane::hollowmill::ui
