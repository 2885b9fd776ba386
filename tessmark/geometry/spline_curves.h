#pragma once
// The curves of splines, computed from their control points P(0..N-1): one Bezier curve of degree
// N-1, a clamped uniform B-spline of order k, a natural cubic spline and a spline under tension
// through the points (all sampled at S equal parameter steps, first and last sample on the first
// and last point), and the closed curves of repeated four-point (interpolating) or smoothing
// (approximating) subdivision of the closed control polygon. Each coordinate is computed
// separately.

#include <cstdint>
#include <string>
#include <vector>

namespace marvane::tessmark {

struct SplinePoint {
  double X = 0, Y = 0, Z = 0;
  bool operator==(const SplinePoint&) const = default;
};

// The kind keywords of spline control points.
inline constexpr const char* kBSplineKind = "BSPLIN";
inline constexpr const char* kCubicKind = "BICUBI";
inline constexpr const char* kBezierKind = "BEZIER";
inline constexpr const char* kTensionKind = "TSPLIN";
inline constexpr const char* kClosedKind = "CLOSED";

// The sample count an open spline is drawn with: the spline value, or 10 N when it lies below N
// or above 10000; a fractional value counts as (value - 1) rounded half-even, plus 1.
std::int64_t SampleCount(double spline_value, std::size_t control_points);

std::vector<SplinePoint> BezierCurve(const std::vector<SplinePoint>& p, std::int64_t samples);
// Order k from 2 to N.
std::vector<SplinePoint> BSplineCurve(const std::vector<SplinePoint>& p, int order,
                                      std::int64_t samples);
std::vector<SplinePoint> CubicSplineCurve(const std::vector<SplinePoint>& p, std::int64_t samples);
std::vector<SplinePoint> TensionSplineCurve(const std::vector<SplinePoint>& p, double tension,
                                            std::int64_t samples);

// The Thomas algorithm for n equations sub x[i-1] + diag x[i] + super x[i+1] = rhs[i]. A zero
// pivot stops the solve: the unknowns from there on stay 0 and no back substitution runs.
std::vector<double> SolveTridiagonal(double sub, double diag, double super,
                                     const std::vector<double>& rhs);

// One pass each: a closed polygon of M points becomes one of 2M.
std::vector<SplinePoint> SubdivideFourPoint(const std::vector<SplinePoint>& q);
std::vector<SplinePoint> SubdivideSmoothing(const std::vector<SplinePoint>& q);

// The iteration value brought into range: |v| <= 1 or above 7 becomes 5 with v's sign (0 stays).
double ClosedIterationValue(double v);
// The closed curve's polygon for iteration value v (already in range): v >= 0 four-point passes,
// v < 0 smoothing passes, the count v rounded half-even; a count outside 1..7 (1..6 smoothing)
// gives no curve. Its pieces run from each point to the next, the last back to the first.
std::vector<SplinePoint> ClosedSplinePolygon(const std::vector<SplinePoint>& p, double v);

// The open curve of a kind keyword with its parameter (the order of "BSPLIN", the tension of
// "TSPLIN"); nothing for another keyword.
std::vector<SplinePoint> OpenSplineCurve(const std::string& kind, const std::vector<SplinePoint>& p,
                                         int parameter, std::int64_t samples);

}  // namespace marvane::tessmark
