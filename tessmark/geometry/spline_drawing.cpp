/*
 * Rebuilds a spline's curve from its collected control points and draws it piece by piece, closed
 * kinds by subdivision and the others by sampling.
 */
#include "tessmark/geometry/spline_drawing.h"

#include "tessmark/geometry/spline_curves.h"

namespace marvane::tessmark {

void DrawSplineCurve(DrawingContext& context, DrawingPrimitives& primitives,
                     const SplinePointArray& spline, const std::string& kind, int parameter) {
  std::vector<SplinePoint> points;
  for (const auto& p : spline.Points) points.push_back({p[0], p[1], p[2]});
  std::vector<SplinePoint> curve;
  if (kind == kClosedKind) {
    curve = ClosedSplinePolygon(points, ClosedIterationValue(spline.Value));
    // The polygon does not repeat its first point; without this the closing piece would be
    // missing.
    if (!curve.empty()) curve.push_back(curve.front());
  } else {
    curve = OpenSplineCurve(kind, points, parameter, SampleCount(spline.Value, points.size()));
  }
  ColourValue plate = context.db.Colours.Value(ColourIndex::kPlate);
  for (std::size_t i = 1; i < curve.size(); ++i) {
    // Checked before each piece, so an abort stops a long curve midway.
    if (context.guards.AbortFlag) return;
    primitives.DrawLine(curve[i - 1].X, curve[i - 1].Y, curve[i].X, curve[i].Y, curve[i - 1].Z,
                        curve[i].Z, plate);
  }
}

}  // namespace marvane::tessmark
