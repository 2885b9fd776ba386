#include "tessmark/geometry/construction_tolerance.h"

#include <algorithm>
#include <cmath>

namespace marvane::tessmark {

ConstructionTolerance::ConstructionTolerance(double chaining_tolerance) {
  if (!(chaining_tolerance > 0) || !std::isfinite(chaining_tolerance)) {
    chaining_tolerance = kDefaultChainingTolerance;
  }
  value_ = std::max(chaining_tolerance / 5, kMinimum);
}

}  // namespace marvane::tessmark
