#include "tessmark/machining/pocket_collision.h"

#include <cmath>

#include "platform/helper_routines.h"
#include "tessmark/geometry/intersections.h"

namespace marvane::tessmark {

namespace {

constexpr double kDegreesPerRadian = 57.295779513082323;

struct Arc {
  double Cx, Cy, Rho, A0, A1;
};

// A stored arc with a negative radius is the same arc with a positive one, its angles exchanged.
Arc ArcOf(const PocketBoundaryEntry& entry) {
  Arc arc{entry.D[0], entry.D[1], std::fabs(entry.D[3]), entry.D[4], entry.D[5]};
  if (entry.D[3] < 0) std::swap(arc.A0, arc.A1);
  return arc;
}

// Start in 0 up to below 360, end above it by a sweep of up to 360.
Arc Normalised(Arc arc) {
  double sweep = std::fmod(arc.A1 - arc.A0, 360.0);
  if (sweep <= 0) sweep += 360;
  arc.A0 = std::fmod(arc.A0, 360.0);
  if (arc.A0 < 0) arc.A0 += 360;
  arc.A1 = arc.A0 + sweep;
  return arc;
}

double Degrees(double dx, double dy) {
  return platform::PBANG(dx, dy) * kDegreesPerRadian;
}

bool Between(double value, double a, double b) {
  return (a <= value && value <= b) || (b <= value && value <= a);
}

// The end point within w of the arc's span, widened at each end by the angle w subtends.
bool EndNearArc(const Arc& arc, double bx, double by, double w, bool past_zero) {
  const double dx = bx - arc.Cx;
  const double dy = by - arc.Cy;
  const double dist = platform::PBRAD(dx, dy);
  if (dist < arc.Rho - w || dist > arc.Rho + w) return false;
  const double h = arc.Rho > 0 ? std::atan(w / arc.Rho) * kDegreesPerRadian : 90.0;
  double phi = Degrees(dx, dy);
  if (past_zero && platform::PBROUND(arc.A1, 3) > 360) phi += 360;
  return arc.A0 - h <= phi && phi <= arc.A1 + h;
}

// The circle of radius w about the end point meets the line within its (rounded) extent.
bool EndNearLine(const PocketBoundaryEntry& line, double bx, double by, double w) {
  const ConstructionTolerance tolerance;
  const LineForm form = MakeLineForm(line.D[0], line.D[1], line.D[3], line.D[4]);
  const Circle circle{bx, by, w};
  const IntersectionPoint first = IntersectLineCircle(form, circle, 1, tolerance);
  if (!first.Found()) return false;
  const double sx = platform::PBROUND(line.D[0], 3), sy = platform::PBROUND(line.D[1], 3);
  const double ex = platform::PBROUND(line.D[3], 3), ey = platform::PBROUND(line.D[4], 3);
  const double mx = (sx + ex) / 2, my = (sy + ey) / 2;
  IntersectionPoint point = IntersectLineCircle(form, circle, -1, tolerance);
  if (!point.Found() || Distance(first.X, first.Y, mx, my) < Distance(point.X, point.Y, mx, my)) {
    point = first;
  }
  const double ix = platform::PBROUND(point.X, 3), iy = platform::PBROUND(point.Y, 3);
  return Between(ix, sx, ex) && Between(iy, sy, ey);
}

// A point of the side line strictly inside the side segment. Measured along the segment, so a
// side parallel to an axis is tested as fully as any other.
bool InsideSide(double ix, double iy, double p0x, double p0y, double p1x, double p1y) {
  const double dx = p1x - p0x, dy = p1y - p0y;
  const double length_squared = dx * dx + dy * dy;
  if (!(length_squared > 0)) return false;
  const double t = ((ix - p0x) * dx + (iy - p0y) * dy) / length_squared;
  return t > 0 && t < 1;
}

bool SideHitsLine(const LineForm& side, const PocketBoundaryEntry& line, double p0x, double p0y,
                  double p1x, double p1y) {
  const double sx = line.D[0], sy = line.D[1], ex = line.D[3], ey = line.D[4];
  const IntersectionPoint i =
      IntersectLines(side, MakeLineForm(sx, sy, ex, ey), ConstructionTolerance());
  if (!i.Found()) return false;
  if (!platform::RoundsToZero(
          platform::PBANG(ex - sx, ey - sy) - platform::PBANG(ex - i.X, ey - i.Y), 4)) {
    return false;
  }
  if (platform::PBROUND(Distance(sx, sy, ex, ey) - Distance(i.X, i.Y, ex, ey), 4) < 0) return false;
  return InsideSide(i.X, i.Y, p0x, p0y, p1x, p1y);
}

bool SideHitsArc(const LineForm& side, const Arc& stored, double p0x, double p0y, double p1x,
                 double p1y) {
  const Arc arc = Normalised(stored);
  const ConstructionTolerance tolerance;
  for (int selector : {1, -1}) {
    const IntersectionPoint i =
        IntersectLineCircle(side, Circle{arc.Cx, arc.Cy, arc.Rho}, selector, tolerance);
    if (!i.Found()) continue;
    double phi = Degrees(i.X - arc.Cx, i.Y - arc.Cy);
    const bool on_circle = platform::RoundsToZero(Distance(i.X, i.Y, arc.Cx, arc.Cy) - arc.Rho, 4);
    if (!on_circle) continue;
    bool within = arc.A0 <= phi && phi <= arc.A1;
    if (!within && arc.A1 > 360) {
      phi += 360;
      within = 360 < phi && phi <= arc.A1;
    }
    if (within && InsideSide(i.X, i.Y, p0x, p0y, p1x, p1y)) return true;
  }
  return false;
}

// Every point a stage can hit with lies within this of the entry's own extent: the rounding to 3
// and 4 decimals and the construction tolerance move it by well under a hundredth.
constexpr double kReach = 0.01;

struct Box {
  double X0, Y0, X1, Y1;
  bool Overlaps(const Box& other) const {
    return X0 <= other.X1 && other.X0 <= X1 && Y0 <= other.Y1 && other.Y0 <= Y1;
  }
};

Box Around(double x1, double y1, double x2, double y2, double margin) {
  return {std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::max(x1, x2) + margin,
          std::max(y1, y2) + margin};
}

Box ExtentOf(const PocketBoundaryEntry& entry) {
  if (entry.Kind == 2) {
    const double rho = std::fabs(entry.D[3]);
    return Around(entry.D[0] - rho, entry.D[1] - rho, entry.D[0] + rho, entry.D[1] + rho, kReach);
  }
  return Around(entry.D[0], entry.D[1], entry.D[3], entry.D[4], kReach);
}

LinkCollision Test(double ax, double ay, double bx, double by, double w,
                   const std::vector<PocketBoundaryEntry>& list, bool skip_far_entries) {
  w = std::fabs(w);
  const auto hit = [](std::size_t index) { return LinkCollision{true, index}; };
  // An entry whose extent the end point's circle, or the corridor, cannot reach is passed over
  // without the costly rounded comparisons: it could not block anyway.
  const Box end_box = Around(bx, by, bx, by, w);
  const Box corridor = Around(ax, ay, bx, by, w);
  const auto far = [skip_far_entries](const PocketBoundaryEntry& entry, const Box& box) {
    return skip_far_entries && !ExtentOf(entry).Overlaps(box);
  };

  for (std::size_t i = 0; i < list.size(); ++i) {
    const PocketBoundaryEntry& entry = list[i];
    if (entry.Kind != 2 && far(entry, end_box)) continue;
    if (entry.Kind == 2 ? EndNearArc(ArcOf(entry), bx, by, w, false)
                        : EndNearLine(entry, bx, by, w)) {
      return hit(i);
    }
  }
  // Lines answer as before; only arcs that run past 360 degrees can answer anew.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const PocketBoundaryEntry& entry = list[i];
    if (entry.Kind != 2) continue;
    const Arc arc = ArcOf(entry);
    if (arc.A1 >= 360 && EndNearArc(arc, bx, by, w, true)) return hit(i);
  }

  const double theta = platform::PBANG(bx - ax, by - ay);
  for (double sigma : {M_PI / 2, -M_PI / 2}) {
    const double ox = w * std::cos(theta + sigma), oy = w * std::sin(theta + sigma);
    const double p0x = ax + ox, p0y = ay + oy, p1x = bx + ox, p1y = by + oy;
    const LineForm side = MakeLineForm(p0x, p0y, p1x, p1y);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const PocketBoundaryEntry& entry = list[i];
      if (far(entry, corridor)) continue;
      const bool blocked = entry.Kind == 2 ? SideHitsArc(side, ArcOf(entry), p0x, p0y, p1x, p1y)
                                           : SideHitsLine(side, entry, p0x, p0y, p1x, p1y);
      if (blocked) return hit(i);
    }
  }
  return {};
}

}  // namespace

LinkCollision TestLinkCollision(double ax, double ay, double bx, double by, double w,
                                const std::vector<PocketBoundaryEntry>& list) {
  return Test(ax, ay, bx, by, w, list, true);
}

LinkCollision TestLinkCollisionEveryEntry(double ax, double ay, double bx, double by, double w,
                                          const std::vector<PocketBoundaryEntry>& list) {
  return Test(ax, ay, bx, by, w, list, false);
}

}  // namespace marvane::tessmark
