// The corner trails of a taper pass, written once its joins are final.

#include <cstddef>

#include "tessmark/toolpath/corner_trails.h"
#include "tessmark/toolpath/offset_chain_run.h"

namespace marvane::tessmark::offset_run {

namespace {

constexpr double kDefaultTrailStepOver = 1.4286;

}  // namespace

TrailElement OffsetRun::TrailSide(int i) const {
  const ChainElement& e = Elem(i);
  // The chain keeps an arc's end point in D1, D2, its centre in D3, D4, Z in D5 and the signed
  // radius in D6.
  if (e.Kind == ChainElementKind::kArc)
    return {true, e.D[3], e.D[4], e.D[1], e.D[2], e.D[6], e.D[5]};
  const ConstLineView line = LineOf(e);
  return {false, line.x1, line.y1, line.x2, line.y2, 0, line.z1};
}

// One entry for each joined corner in the order of the joins, the closing corner last.
void OffsetRun::WriteTrails() {
  TrailSettings settings;
  settings.Distance = d_;
  settings.Depth = Slot(OperationParams::kDepth);
  settings.MinimumAngle = ctx_.TrailMinimumAngle;
  settings.MinimumRadius = trails_.MinimumRadius;
  const double step_over = ctx_.TrailStepOver == 0 ? kDefaultTrailStepOver : ctx_.TrailStepOver;
  settings.Step = step_over * ctx_.StepoverFactor;
  settings.FollowCorner = ctx_.TrailFollowCorner;
  settings.Tolerance = ctx_.IntersectionTolerance;
  if (ctx_.DrawTrailPoint) {
    settings.DrawPoint = [this](const TrailPoint& point) {
      ctx_.DrawTrailPoint(point.X, point.Y, point.Z);
    };
  }
  const auto corner = [&](int p, int n) {
    const OffsetElement& o = off_[At(p)];
    const auto [jx, jy] = OffsetEnd(p);
    const double jz = o.Kind == ChainElementKind::kArc ? ArcOf(o).z : LineOf(o).z2;
    trails_.Text += TrailEntryText(CornerTrail(TrailSide(p), TrailSide(n), jx, jy, jz, settings));
  };
  for (int p = links_.first_survivor; p > 0; p = Next(p)) {
    const int n = Next(p);
    if (n > 0 && links_.joined[At(p)]) corner(p, n);
  }
  if (closed_ && links_.first_survivor > 0 && links_.last_survivor != links_.first_survivor &&
      links_.closing_p == links_.last_survivor && links_.closing_n == links_.first_survivor &&
      links_.closing_warning == 0) {
    corner(links_.last_survivor, links_.first_survivor);
  }
}

}  // namespace marvane::tessmark::offset_run
