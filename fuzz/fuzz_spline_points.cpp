// The spline commands' reading of chain file bytes into control points, then every curve kind
// over the points read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessmark/geometry/spline_curves.h"
#include "tessmark/geometry/splines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace marvane::tessmark;
  if (size > 4096) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<SplinePoint> points = ControlPointsFromChainBytes(bytes);
  if (points.size() < 3 || points.size() > 64) return 0;
  for (const char* kind : {kBSplineKind, kCubicKind, kBezierKind, kTensionKind}) {
    for (int parameter : {0, 2, 30, 100}) OpenSplineCurve(kind, points, parameter, 40);
  }
  for (double v : {2.0, 5.0, -3.0}) ClosedSplinePolygon(points, v);
  return 0;
}
