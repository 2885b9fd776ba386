#pragma once
// A reader's curve taken by an affine map of the drawing plane, as an INSERT places the curves of
// its block. Lines go point for point. Under a map that keeps circles (a turn, a mirror and one
// scale for both axes) an arc stays an arc, exactly: its centre is mapped, its radius scaled, and
// a mirror turns it the other way from the same end, as it does a polycurve's bulges. Under any
// other map an arc is an elliptic arc: it becomes the polycurve of bulged segments that follows
// it within the fitting tolerance an ELLIPSE is read with, from the mapped start point to the
// mapped end point (a whole circle closes on its first point), and so does each bulged segment
// of a polycurve.

#include "common/geometry/placement_transform.h"
#include "hollowmill/app/dxf_curves.h"

namespace marvane::hollowmill {

DxfCurve DxfPlaceCurve(const DxfCurve& curve, const geometry::PlacementTransform& map);

// The number of points the curve holds (two for a line, one for an arc), as a measure of the
// work and memory that placing it costs.
std::size_t DxfCurvePoints(const DxfCurve& curve);

}  // namespace marvane::hollowmill
