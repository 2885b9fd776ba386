#pragma once
// The fillet solver: a circle of a given radius that touches two curves, found by alternating a
// centre guess from the current touch points with Newton steps of each touch point towards the foot
// of the perpendicular from that centre.

#include "hollowmill/kernel/curve.h"

namespace marvane::hollowmill {

// A curve's point and its first and second derivatives at one parameter.
struct CurveEvaluation {
  Point2D point;
  Point2D first;
  Point2D second;
};

bool CurveEvaluateToSecond(const Curve& curve, const CurveParam& param, CurveEvaluation& out);

struct FilletTouch {
  CurveParam param1;
  CurveParam param2;
  Point2D point1;
  Point2D point2;
  Point2D centre;
};

// The fillet of radius r at the pair of ends of the two curves that lie nearest to each other.
// False when an end cannot be evaluated, the curves leave that corner in parallel directions, r is
// not positive, or the solver does not settle.
bool FilletCurves(const Curve& c1, const Curve& c2, double r, FilletTouch& out);

// Refines the fillet from the parameters given; the parameters are updated as the solver runs (also
// when it fails) and the points and the centre are written on success only.
bool SolveFilletBetween(const Curve& c1, CurveParam& param1, const Curve& c2, CurveParam& param2,
                        double r, Point2D& point1, Point2D& point2, Point2D& centre);
// As above; both curves must be active (a curve held fixed is not solved for), otherwise false.
bool SolveFillet(const Curve& c1, CurveParam& param1, bool active1, const Curve& c2,
                 CurveParam& param2, bool active2, double r, Point2D& point1, Point2D& point2,
                 Point2D& centre);

// One Newton step of the parameter towards the foot of the perpendicular from the centre; the
// evaluation is renewed at the new parameter. True when the step has converged (an inactive curve
// always has): the step was within the fine tolerance and the tangent at the old point was square
// to the direction to the centre within the resolution.
bool CurveNewtonStep(const Curve& curve, CurveParam& param, bool active, Point2D centre,
                     CurveEvaluation& evaluation);
// A parameter that left a closed curve's range is brought back by the range's length.
void CurveParamWrap(const Curve& curve, double& t);
// How far the centre is from lying on the normals of both evaluations: 0 when both are within the
// coincidence tolerance, else the root of the sum of their squares.
double FilletCentreError(Point2D centre, const CurveEvaluation& e1, const CurveEvaluation& e2);
// |(point - P) . T| for the evaluation's point P and first derivative T.
double LineDistanceAbs(Point2D point, const CurveEvaluation& evaluation);

}  // namespace marvane::hollowmill
