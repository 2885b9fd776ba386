#pragma once
// Parts of an arc and the maps between parameters, angles and sub-arcs. The parameter of an arc is
// not proportional to its angle or length, so every map here is the exact rational one; a plain
// linear map would drift off the arc.

#include <utility>

#include "hollowmill/kernel/bulge_arc.h"

namespace marvane::hollowmill {

// The bulge of the part [t0, t1] of an arc of bulge b.
double ArcSubBulge(double bulge, double t0, double t1);
// The parameter on the whole arc of local parameter s on its part [t0, t1] (the inverse of the
// re-parameterisation ArcSubArc implies).
double BulgeSubParamToParam(double bulge, double s, double t0, double t1);
// The bulge of either half.
double ArcHalfBulge(double bulge);
// {point at a, bulge of [a, b], point at b}.
ArcWindow ArcSubArc(const ArcWindow& window, double a, double b);
std::pair<ArcWindow, ArcWindow> ArcSplitHalf(const ArcWindow& window);
// The points at a and b and the bulge of [a, b]; always true.
bool ArcChordOver(const ArcWindow& window, double a, double b, Point2D& start, Point2D& end,
                  double& bulge);

// The unsigned angle swept over [a, b], both in [0, 2].
double ArcSweepOver(const ArcWindow& window, double a, double b);
// The counter-clockwise angle in [0, 2 pi) from the start radius to the radius at t.
double ArcAngleAtParam(double t, double bulge);
// The parameter at which the arc has swept the angle (signed in the arc's sense, or
// counter-clockwise: both give the same parameter).
double BulgeParamAtAngle(double angle, double bulge);
// ArcAngleAtParam, measured along the complement from the end point for t > 1.
double ArcAngleAtWindow(const ArcWindow& window, double t);
// BulgeParamAtAngle, continued on the complement beyond the arc's own sweep.
double ArcParamAtAngleWindow(const ArcWindow& window, double angle);

}  // namespace marvane::hollowmill
