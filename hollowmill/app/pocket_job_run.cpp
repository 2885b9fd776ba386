#include "hollowmill/app/pocket_job_run.h"

#include "hollowmill/kernel/run_cancel.h"

namespace marvane::hollowmill {

bool RunPocketJob(JobView& job, const PocketJobRequest& request, bool& offsets_made,
                  const std::stop_token& stop) {
  const RunCancelScope scope(stop.stop_possible()
                                 ? std::function<bool()>([stop] { return stop.stop_requested(); })
                                 : std::function<bool()>());
  job.SetOut(request.out);
  job.SetClimb(request.climb);
  job.SetOverCut(request.overcut);
  job.SetShowSolid(request.show_solid);
  job.HoldWrites();
  const double radius = request.tool_radius;
  if (request.offsets_stale || !offsets_made) {
    offsets_made = false;
    // The profile is cut to the finish allowance, the edge pass and clearing to the edge one.
    job.ComputeOffset(radius, request.finish_allowance);
    if (!stop.stop_requested()) job.ComputeProfile(radius);
    if (!stop.stop_requested()) job.ComputeOffset(radius, request.edge_allowance);
    offsets_made = !stop.stop_requested();
  }
  if (offsets_made) job.ComputePocket(radius, request.step, request.strategy, request.angle);
  if (!stop.stop_requested()) return true;
  offsets_made = false;
  job.DropWrites();
  job.DropResults();
  return false;
}

}  // namespace marvane::hollowmill
