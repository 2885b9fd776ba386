#pragma once
// Circular arcs stored by their end points and a bulge b = tan(theta / 4), theta the included angle
// (b > 0 counter-clockwise). t in [0, 1] runs along the arc, (1, 2] along its complement, so a half
// circle used over [0, 2] is a full circle. A degenerate arc has collapsed to its centre.
//
// The record operations below are the arc side of the generic curve operations.

#include <optional>
#include <span>

#include "hollowmill/kernel/boxes.h"
#include "hollowmill/kernel/curve_param.h"
#include "hollowmill/kernel/vectors.h"

namespace marvane::hollowmill {

struct BulgeArc {
  Point2D start;
  double bulge = 0.0;
  Point2D end;
  bool degenerate = false;
  bool operator==(const BulgeArc&) const = default;
};

bool ArcEvaluate(const BulgeArc& arc, double t, int order, std::span<Point2D> derivs);
bool ArcPointTangentAt(const BulgeArc& arc, double t, Point2D* point, Point2D* tangent);
double ArcLengthOver(const BulgeArc& arc, double a, double b);
Box2D ArcBox(const BulgeArc& arc, double a, double b);
bool ArcClosestWithin(const BulgeArc& arc, double a, double b, Point2D q, double tolerance,
                      CurveParam* param, double* distance);
bool ArcChord(const BulgeArc& arc, double a, double b, Point2D& start, Point2D& end, double& bulge);
void ArcReverseRecord(const BulgeArc& arc, BulgeArc& out);
std::optional<Point2D> ArcCentreOf(const BulgeArc& arc);
double ArcRadius(const BulgeArc& arc);
int ArcSense(const BulgeArc& arc);
double ArcSweep(const BulgeArc& arc, double a, double b);
double ArcAngleAt(const BulgeArc& arc, double t);
double ArcParamAt(const BulgeArc& arc, double angle);

}  // namespace marvane::hollowmill
