#pragma once
// Spline commands: a spline is made from the end points of the chains that exist (one control
// point per chain record) and stored as its control points, type-10 elements of one group, with
// the kind keyword as text, the number of points in D(4), each point's number in D(5), the sample
// count (or closed iteration value) in D(6) and the order or tension as spline parameter. Splines
// to Lines computes every spline's curve and adds its pieces as lines (points with Ctrl held),
// then makes the control points plain points (deleted with Ctrl).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/geometry/chain_context.h"
#include "tessmark/geometry/spline_curves.h"

namespace marvane::tessmark {

// The control points of the chain files in the temp folder (every "*.CM$" by name): each record's
// end point with its Z.
std::vector<SplinePoint> ControlPointsFromChainFiles(const std::filesystem::path& temp_folder);
// The control points of one chain file's bytes; lines that are no record are passed over.
std::vector<SplinePoint> ControlPointsFromChainBytes(std::string_view bytes);

// What the spline's parameter window asks and gives back.
struct SplineQuestion {
  std::string Kind;
  // The first value (order, tension or closed iterations) and the sample count shown.
  double First = 0;
  double Segments = 0;
  bool AsksFirst = false;    // the two-value windows of "BSPLIN" and "TSPLIN"
  bool AsksSegments = true;  // the closed spline asks only its iterations
};
// The answer, or nothing when cancelled.
using SplineAsk = std::function<std::optional<SplineQuestion>(const SplineQuestion& question)>;

struct SplineOptions {
  // "SplineSegments" and "ClosedIterations" of section "RidaRevoDuzo": set, no window is shown.
  std::optional<double> SplineSegments;
  std::optional<double> ClosedIterations;
};

// Makes an open spline of the kind from the chain files (p the order of "BSPLIN", q the tension
// of "TSPLIN"). Fewer than three control points do nothing. A cancelled question stores nothing
// and gives its chain slot back. True when a spline was stored.
bool MakeOpenSpline(ChainContext& chains, const std::string& kind, int p, int q,
                    const SplineAsk& ask, const SplineOptions& options);
// The same for a closed spline.
bool MakeClosedSpline(ChainContext& chains, const SplineAsk& ask, const SplineOptions& options);

// The curve points of the spline whose control points end at element `last` (its D(5) equals its
// D(4)); open curves give their samples, closed curves their polygon with the first point again
// at the end.
std::vector<SplinePoint> SplineCurveEndingAt(DrawingDatabase& db, std::int32_t last);

// Every spline of the drawing, hidden layers included, becomes line elements (point elements at
// each sample but an open curve's first with `as_points`); then, unless `keep_control_points`,
// every control point becomes a plain point of no group, or a deleted point with `as_points`. The
// count of splines converted.
int SplinesToLines(DrawingDatabase& db, bool as_points, bool keep_control_points = false);

}  // namespace marvane::tessmark
