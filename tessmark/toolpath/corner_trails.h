#pragma once
// Corner trails of a tapered wall: where an offset contour turns, a pointed tool is led up the
// corner towards the sharp corner of the unoffset contour, climbing from the depth to the top as
// the offset shrinks to nothing. The toolpath writer reads the trails from the scratch file
// "ROUT.M$$", one entry per corner.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tessmark/geometry/construction_tolerance.h"

namespace marvane::tessmark {

inline constexpr std::string_view kCornerTrailFileName = "ROUT.M$$";

struct TrailPoint {
  double X = 0, Y = 0, Z = 0;
};

// The unoffset element either side of a corner: a line from (X1, Y1) to (X2, Y2), or an arc about
// (X1, Y1) of signed radius R (positive anticlockwise) ending at (X2, Y2), at height Z.
struct TrailElement {
  bool Arc = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double R = 0;
  double Z = 0;
};

struct TrailSettings {
  // The offset distance (positive to the left) and the depth the trails start at.
  double Distance = 0;
  double Depth = 0;
  // Corners turning by this many degrees or less get no trail.
  double MinimumAngle = 0;
  // Arcs of this radius or less get no trail at their corners.
  double MinimumRadius = 7e-5;
  // The length of one step up the corner ("TrailStepOver" times the stepover factor).
  double Step = 1.4286 * 0.7;
  // 1 or more: the trail comes back down the way it went up; below 1 it drops straight down.
  int FollowCorner = 0;
  ConstructionTolerance Tolerance;
  // Shows each stepped point as it is found.
  std::function<void(const TrailPoint&)> DrawPoint;
};

// The trail of the corner between p and n, whose offsets meet at the joint (jx, jy) at height jz.
// Empty for a plain corner (written "0").
std::vector<TrailPoint> CornerTrail(const TrailElement& p, const TrailElement& n, double jx,
                                    double jy, double jz, const TrailSettings& settings);

// The entry of one corner as it is written: "0", or the count and that many "x,y,z" lines, each
// line ending in CR LF.
std::string TrailEntryText(const std::vector<TrailPoint>& trail);

// The entries of a trail file in order, one per line of the file's count lines: the first
// belongs to the chain's start, each further one to the corner at the end of the element of
// that place. A count beyond the point lines that follow, a negative count, or a line that is
// no number ends the reading there: the entries read so far stand.
std::vector<std::vector<TrailPoint>> ReadTrailEntries(std::string_view text);

}  // namespace marvane::tessmark
