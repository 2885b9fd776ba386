/*
 * Turns pairs of points into unit-normal lines and finds where lines and circles cross, by plain
 * arithmetic with no shared state. Callers build a LineForm first, through MakeLineForm or
 * LineCoefficients, and may shift it with OffsetLine before intersecting it. An intersection that
 * fails says so in State and leaves X and Y at 0, so Found has to be checked before the point is
 * used.
 */
#include "tessmark/geometry/intersections.h"

#include <cmath>

#include "platform/helper_routines.h"

namespace marvane::tessmark {

namespace {

constexpr double kZeroLengthSquared = 1e-7;

}  // namespace

LineForm MakeLineForm(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double length_squared = dx * dx + dy * dy;
  // With both differences 0, a non-zero length gives P = Q = R = 0 instead of a division by zero.
  // From (1, 0) to (4, 4) the length is 5, so P = 0.8, Q = 0.6 and R = 0.8.
  if (length_squared == 0) length_squared = kZeroLengthSquared;
  const double length = std::sqrt(length_squared);
  LineForm line;
  line.P = dy / length;
  line.Q = dx / length;
  line.R = x1 * line.P - y1 * line.Q;
  return line;
}

LineForm OffsetLine(const LineForm& line, double offset) {
  // A positive offset moves the line to the right of its direction: the x axis run towards +x has
  // P = 0, Q = 1 and R = 0, and adding 1 gives y = -1.
  return LineForm{line.P, line.Q, line.R + offset};
}

LineCoefficientsResult LineCoefficients(const CurrentElement& element) {
  LineCoefficientsResult result;
  const auto line = LineOf(element);
  result.X1 = line.x1;
  result.Y1 = line.y1;
  result.X2 = line.x2;
  result.Y2 = line.y2;
  result.Dx = result.X2 - result.X1;
  result.Dy = result.Y2 - result.Y1;
  result.LengthSquared = result.Dx * result.Dx + result.Dy * result.Dy;
  result.Form = MakeLineForm(result.X1, result.Y1, result.X2, result.Y2);
  return result;
}

IntersectionPoint IntersectLines(const LineForm& first, const LineForm& second,
                                 const ConstructionTolerance& tolerance) {
  IntersectionPoint point;
  // For unit forms det is the sine of the angle between the lines, and it is 0 when either has no
  // length. The negated test below also sends a NaN to the parallel state.
  const double det = first.P * second.Q - first.Q * second.P;
  if (!(std::fabs(det) >= tolerance.Value())) {
    point.State = ConstructionErrorCode::kParallelLines;
    return point;
  }
  point.X = (second.Q * first.R - first.Q * second.R) / det;
  point.Y = (second.P * first.R - first.P * second.R) / det;
  return point;
}

IntersectionPoint IntersectLineCircle(const LineForm& line, const Circle& circle, int side,
                                      const ConstructionTolerance& tolerance) {
  IntersectionPoint point;
  // The signed distance from the centre to the line along (P, -Q); moving the centre by it gives
  // the foot.
  const double a = line.R - line.P * circle.Cx + line.Q * circle.Cy;
  const double foot_x = circle.Cx + a * line.P;
  const double foot_y = circle.Cy - a * line.Q;
  const double gap = std::fabs(circle.R) - std::fabs(a);
  if (!(gap >= -tolerance.Value())) {
    point.State = ConstructionErrorCode::kLineMissesCircle;
    return point;
  }
  // Stays 0 for a near touch, so the foot is returned and no root of a negative number is needed.
  // With R = 5 and a = 3 the two points lie 4 either side of the foot.
  double half_chord = 0;
  if (gap > ConstructionTolerance::kTangency) {
    half_chord = platform::PBFR(circle.R * circle.R - a * a) * (side < 0 ? -1 : 1);
  }
  point.X = foot_x - half_chord * line.Q;
  point.Y = foot_y - half_chord * line.P;
  return point;
}

IntersectionPoint IntersectCircles(const Circle& first, const Circle& second, double distance,
                                   int side, const ConstructionTolerance& tolerance) {
  IntersectionPoint point;
  // Only the size of a radius counts, so negative radii are accepted.
  const double r1 = std::fabs(first.R);
  const double r2 = std::fabs(second.R);
  if (distance - r1 - r2 > tolerance.Value() ||
      distance - std::fabs(r1 - r2) < -tolerance.Value()) {
    point.State = ConstructionErrorCode::kCirclesApart;
    return point;
  }
  // Circles about one centre have no chord to intersect along; dividing by the distance would
  // give a point that is not a number.
  if (!(distance >= tolerance.Value())) {
    point.State = ConstructionErrorCode::kConcentric;
    return point;
  }
  // The distance from the first centre to the common chord, measured towards the second. Radii 3
  // and 4 with centres 5 apart give a = 18 / 10 = 1.8 and h = 2.4.
  const double a = (distance * distance + first.R * first.R - second.R * second.R) / (2 * distance);
  const double gap = r1 - std::fabs(a);
  if (gap < -tolerance.Value()) {
    point.State = ConstructionErrorCode::kTangencyImpossible;
    return point;
  }
  double h = 0;
  if (gap > ConstructionTolerance::kTangency) {
    h = platform::PBFR(first.R * first.R - a * a) * (side > 0 ? 1 : side < 0 ? -1 : 0);
  }
  // This is a unit vector only if the distance passed in is the true one between the centres.
  const double ux = (second.Cx - first.Cx) / distance;
  const double uy = (second.Cy - first.Cy) / distance;
  point.X = first.Cx + a * ux - h * uy;
  point.Y = first.Cy + a * uy + h * ux;
  return point;
}

IntersectionPoint IntersectCircles(const Circle& first, const Circle& second, int side,
                                   const ConstructionTolerance& tolerance) {
  return IntersectCircles(first, second, Distance(first.Cx, first.Cy, second.Cx, second.Cy), side,
                          tolerance);
}

double DirectionDegrees(double dx, double dy) {
  return platform::PBRADTODEG(platform::PBANG(dx, dy));
}

double DegreesWithinTurn(double degrees) {
  // fmod keeps the sign of its argument: -450 leaves -90, which the next line turns into 270.
  const double angle = std::fmod(degrees, 360.0);
  const double within = angle < 0 ? angle + 360 : angle;
  // A tiny negative angle rounds up to a whole turn, and -0 keeps its sign through fmod: both are
  // 0.
  return within >= 360 || within == 0 ? 0.0 : within;
}

double Distance(double x1, double y1, double x2, double y2) {
  return platform::PBRAD(x2 - x1, y2 - y1);
}

}  // namespace marvane::tessmark
