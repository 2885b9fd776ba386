#pragma once
// One recompute's work on the pocket job, as the dialog hands it to the job's thread: every value
// the work reads is taken when the user acted and travels with it by value, so the work never
// reads the dialog while it runs, and the dialog never reads the job until the work has ended.
//
// The work keeps the path files it makes (JobView::HoldWrites); the dialog writes them once the
// work ended uncancelled and is still the newest, so a job given up writes nothing half-done.

#include <stop_token>

#include "hollowmill/app/job_view.h"

namespace marvane::hollowmill {

struct PocketJobRequest {
  // The tool, the allowances, Out or Climb changed since the offsets were last asked for.
  bool offsets_stale = true;
  double tool_radius = 0.0;
  double finish_allowance = 0.0;
  double edge_allowance = 0.0;
  double step = 0.0;
  double angle = 0.0;  // radians
  PocketStrategy strategy = PocketStrategy::kSpiral;
  bool out = true;
  bool climb = false;
  bool overcut = false;
  bool show_solid = true;
};

// Sets the job's flags from the request, makes the offsets and the profile when they are stale or
// when no earlier work left them made (`offsets_made`, kept by the caller from work to work), then
// the pocket; the path files are held. False when `stop` asked for a stop: the job then keeps no
// results and no held files, and the next work makes its offsets again.
bool RunPocketJob(JobView& job, const PocketJobRequest& request, bool& offsets_made,
                  const std::stop_token& stop = {});

}  // namespace marvane::hollowmill
