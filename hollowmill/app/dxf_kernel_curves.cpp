/*
 * Turns the reader's curves into kernel curves and hands them to a list that owns them.
 * DxfCurveToKernelCurve picks the kernel constructor by shape, and the two list functions build on
 * it.
 */
#include "hollowmill/app/dxf_kernel_curves.h"

#include <cstdint>

#include "hollowmill/kernel/curve_constructors.h"

namespace marvane::hollowmill {
namespace {

void FillBlock(const std::vector<DxfPolyVertex>& points, PolyBlock& block) {
  const auto n = static_cast<std::int32_t>(points.size());
  PolyBlockInit(block, n, n);
  for (std::size_t i = 0; i < points.size(); ++i) {
    block.vertices[i] = {points[i].point.x, points[i].point.y, points[i].bulge};
  }
}

CurvePtr PolyToKernel(const DxfPolyCurve& poly) {
  // Only the first block is checked, as the kernel curve needs a point to start from.
  if (poly.blocks.empty() || poly.blocks.front().empty()) return nullptr;
  CurvePtr curve = CurveNewPolyCurve(0, 0);
  if (!curve) return nullptr;
  auto& geometry = std::get<PolyCurve>(curve->geometry);
  // The first block is filled in place inside the polycurve itself; further ones are built apart
  // and moved in.
  FillBlock(poly.blocks.front(), geometry);
  for (std::size_t b = 1; b < poly.blocks.size(); ++b) {
    PolyBlock block;
    FillBlock(poly.blocks[b], block);
    PolyCurveAddBlock(geometry, std::move(block));
  }
  const std::int32_t n = PolyCurveVertexCount(geometry);
  curve->start = {0.0, 0};
  // Four vertices give an end of 3.0 and 2: the parameter counts vertices from 0, the second
  // number segments.
  curve->end = {static_cast<double>(n - 1), n - 2};
  if (n == 1) {
    Point2D only;
    PolyCurveFirstPoint(geometry, only);
    curve->box = BoxFromPoint(only);
  } else {
    CurveUpdateBox(*curve);
  }
  return curve;
}

}  // namespace

CurvePtr DxfCurveToKernelCurve(const DxfCurve& curve) {
  if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) {
    return CurveNewLine(line->start, line->end);
  }
  if (const auto* arc = std::get_if<DxfArcCurve>(&curve.shape)) {
    if (arc->full_circle) return CurveNewCircle(arc->centre, arc->radius);
    return CurveNewArc(arc->centre, arc->radius, arc->start_angle, arc->sweep, arc->direction);
  }
  return PolyToKernel(std::get<DxfPolyCurve>(curve.shape));
}

bool DxfCurveToKernel(const DxfCurve& curve, List<Curve>& out) {
  CurvePtr kernel = DxfCurveToKernelCurve(curve);
  if (!kernel || ListAppend(out, kernel.get()) == nullptr) return false;
  // The pointer is let go only after the append succeeded; until then CurvePtr still frees the
  // curve on failure.
  kernel.release();
  return true;
}

OwnedCurves DxfCurvesToKernel(const std::vector<DxfCurve>& curves) {
  OwnedCurves out;
  // A failed curve leaves no gap, so positions in the result need not match those in the input.
  for (const DxfCurve& curve : curves) (void)DxfCurveToKernel(curve, out);
  return out;
}

}  // namespace marvane::hollowmill
