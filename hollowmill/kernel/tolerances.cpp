/*
 * Rescales the process-wide tolerances and offers plain functions to read them.
 */
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {

void KernelTolerances::SetResolution(double resolution) {
  // Must run before resolution_ is overwritten: going from 1e-12 to 1e-10 lifts coincidence_ from
  // 1e-11 to 1e-9.
  coincidence_ = resolution / resolution_ * coincidence_;
  resolution_ = resolution;
  fine_ = 0.01 * resolution;
}

void SetResolution(double resolution) {
  Tolerances().SetResolution(resolution);
}
double GetResolution() {
  return Tolerances().Resolution();
}
double GetCoincidenceRatio() {
  return Tolerances().CoincidenceRatio();
}
double GetCoarseFactor() {
  return Tolerances().CoarseFactor();
}

}  // namespace marvane::hollowmill
