#include "tessmark/render/view_state.h"

#include <cmath>

#include "platform/helper_routines.h"

namespace marvane::tessmark {

bool DrawingExtents::Widen(double x, double y) {
  bool changed = false;
  if (x > MaxX) MaxX = x, changed = true;
  if (y > MaxY) MaxY = y, changed = true;
  if (x < MinX) MinX = x, changed = true;
  if (y < MinY) MinY = y, changed = true;
  return changed;
}

std::int32_t ViewState::ClampFar(double v) const {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);
  double limit = Unlimited() ? kUnlimitedScreenLimit : kScreenLimit;
  if (r > limit) r = limit;
  if (r < -limit) r = -limit;
  return static_cast<std::int32_t>(r);
}

void RotateIntoView(double& x, double& y, double z, double a1, double a2) {
  platform::PBDOROTATE(x, y, z, a1, a2);
}

void ViewState::Rotate(double& x, double& y, double z) const {
  if (Rotated()) RotateIntoView(x, y, z, ViewAngle1, ViewAngle2);
}

}  // namespace marvane::tessmark
