// Feeds arbitrary bytes to the pocket boundary check. Whatever the bytes, it must not crash or
// hang; a boundary it takes has at least one curve on layer "0", only finite numbers and no outline
// left without its curve, and a boundary it refuses says why.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "hollowmill/app/pocket_boundary.h"

namespace {

using namespace marvane::hollowmill;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Finite(Point2D p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

void RequireFinite(const DxfCurve& curve) {
  if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) {
    Require(Finite(line->start) && Finite(line->end));
  } else if (const auto* arc = std::get_if<DxfArcCurve>(&curve.shape)) {
    Require(Finite(arc->centre) && std::isfinite(arc->radius));
  } else {
    for (const auto& block : std::get<DxfPolyCurve>(curve.shape).blocks) {
      for (const DxfPolyVertex& vertex : block) Require(Finite(vertex.point));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // A first byte 0x01 stands for the binary sentinel, which the fuzzer rarely finds alone.
  if (!bytes.empty() && bytes[0] == '\x01') bytes.replace(0, 1, kDxfBinarySentinel);
  const PocketBoundaryLoad load = LoadBoundaryBytes(bytes);
  Require(!load.missing);
  if (!load.problem.empty()) return 0;
  Require(!load.curves.boundary.empty());
  Require(load.curves.unread_outlines.empty());
  for (const DxfCurve& curve : load.curves.boundary) RequireFinite(curve);
  for (const DxfCurve& curve : load.curves.clamps) RequireFinite(curve);
  return 0;
}
