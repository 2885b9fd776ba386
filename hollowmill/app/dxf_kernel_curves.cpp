#include "hollowmill/app/dxf_kernel_curves.h"

#include "hollowmill/kernel/curve_constructors.h"

namespace marvane::hollowmill {
namespace {

bool Append(CurvePtr curve, List<Curve>& out) {
  if (!curve) return false;
  if (!ListAppend(out, curve.get())) return false;
  curve.release();
  return true;
}

bool AppendPoly(const DxfPolyCurve& poly, List<Curve>& out) {
  bool ok = true;
  for (const std::vector<DxfPolyVertex>& block : poly.blocks) {
    for (std::size_t i = 1; i < block.size(); ++i) {
      const DxfPolyVertex& from = block[i - 1];
      const Point2D to = block[i].point;
      if (PointsCoincide(from.point, to)) continue;
      ok = Append(from.bulge == 0.0 ? CurveNewLine(from.point, to)
                                    : CurveNewArcBulge(from.point, to, from.bulge),
                  out) &&
           ok;
    }
  }
  return ok;
}

}  // namespace

bool DxfCurveToKernel(const DxfCurve& curve, List<Curve>& out) {
  if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) {
    return Append(CurveNewLine(line->start, line->end), out);
  }
  if (const auto* arc = std::get_if<DxfArcCurve>(&curve.shape)) {
    if (arc->full_circle) return Append(CurveNewCircle(arc->centre, arc->radius), out);
    return Append(
        CurveNewArc(arc->centre, arc->radius, arc->start_angle, arc->sweep, arc->direction), out);
  }
  return AppendPoly(std::get<DxfPolyCurve>(curve.shape), out);
}

List<Curve> DxfCurvesToKernel(const std::vector<DxfCurve>& curves) {
  List<Curve> out;
  for (const DxfCurve& curve : curves) (void)DxfCurveToKernel(curve, out);
  return out;
}

}  // namespace marvane::hollowmill
