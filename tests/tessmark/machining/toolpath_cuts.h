#pragma once
// What a toolpath's records cut, as a machinist checks it: the arcs about a centre with their
// radius and the way they turn, and how near the cutter centre comes to what must stay uncut
// along every cutting move and arc.

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tessmark/toolpath/toolpath_reader.h"

namespace marvane::tessmark::cuts {

inline std::vector<double> Fields(const ToolpathRecord& r) {
  std::vector<double> out;
  for (const std::string& f : SplitDataFields(r.Data)) out.push_back(FieldNumber(f));
  return out;
}

inline std::string Listing(const std::vector<ToolpathRecord>& records) {
  std::ostringstream out;
  for (const ToolpathRecord& r : records) out << r.Code << ": " << r.Data << "\n";
  return out.str();
}

// An arc record: its code, where it starts (the position before it), end and centre.
struct ArcMove {
  int Code = 0;
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0, Cx = 0, Cy = 0;
  double Radius() const { return std::hypot(Ex - Cx, Ey - Cy); }
  bool FullCircle() const { return std::hypot(Ex - Sx, Ey - Sy) < 1e-6; }
};

// The arc moves about the given centre, in order.
inline std::vector<ArcMove> ArcsAbout(const std::vector<ToolpathRecord>& records, double cx,
                                      double cy) {
  std::vector<ArcMove> arcs;
  double x = 0, y = 0;
  for (const ToolpathRecord& r : records) {
    if (r.Code < 0 || r.Code > 3) continue;
    const std::vector<double> v = Fields(r);
    if (v.size() < (r.Code <= 1 ? 4u : 7u)) continue;
    const double ex = r.Code <= 1 ? v[1] : v[2], ey = r.Code <= 1 ? v[2] : v[3];
    if (r.Code >= 2 && std::fabs(v[4] - cx) <= 1e-6 && std::fabs(v[5] - cy) <= 1e-6) {
      arcs.push_back({r.Code, x, y, ex, ey, v[4], v[5]});
    }
    x = ex;
    y = ey;
  }
  return arcs;
}

// The smallest value `clearance(x, y)` takes along every feed move and arc below Z 0 (the
// cuts), sampled along each move; rapids and moves above the work are passed over.
template <typename Clearance>
double LeastClearance(const std::vector<ToolpathRecord>& records, Clearance clearance) {
  double least = 1e300;
  double x = 0, y = 0;
  for (const ToolpathRecord& r : records) {
    if (r.Code < 0 || r.Code > 3) continue;
    const std::vector<double> v = Fields(r);
    if (v.size() < (r.Code <= 1 ? 4u : 7u)) continue;
    if (r.Code <= 1) {
      if (r.Code == 1 && v[3] < 0) {
        for (int i = 0; i <= 64; ++i) {
          const double t = i / 64.0;
          least = std::min(least, clearance(x + (v[1] - x) * t, y + (v[2] - y) * t));
        }
      }
      x = v[1];
      y = v[2];
      continue;
    }
    const double cx = v[4], cy = v[5], radius = std::hypot(v[2] - cx, v[3] - cy);
    const double from = std::atan2(y - cy, x - cx);
    double sweep = std::atan2(v[3] - cy, v[2] - cx) - from;
    if (r.Code == 3) {
      while (sweep <= 1e-9) sweep += 2 * M_PI;
    } else {
      while (sweep >= -1e-9) sweep -= 2 * M_PI;
    }
    if (v[6] < 0) {
      for (int i = 0; i <= 256; ++i) {
        const double a = from + sweep * i / 256.0;
        least = std::min(least, clearance(cx + radius * std::cos(a), cy + radius * std::sin(a)));
      }
    }
    x = v[2];
    y = v[3];
  }
  return least;
}

// A straight or circular piece of a chain or of a cut, from (Sx, Sy) to (Ex, Ey); an arc turns
// by Sweep radians (anticlockwise positive) about (Cx, Cy). Z is the cut's height at both ends.
struct Span {
  bool Arc = false;
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0, Cx = 0, Cy = 0, Sweep = 0, Sz = 0, Ez = 0;
  double Radius() const { return std::hypot(Sx - Cx, Sy - Cy); }
  double Length() const { return Arc ? Radius() * std::fabs(Sweep) : std::hypot(Ex - Sx, Ey - Sy); }
  // The point at the fraction t of the way and the unit direction of travel there.
  void At(double t, double& x, double& y, double& dx, double& dy) const {
    if (!Arc) {
      const double length = std::max(Length(), 1e-300);
      x = Sx + (Ex - Sx) * t;
      y = Sy + (Ey - Sy) * t;
      dx = (Ex - Sx) / length;
      dy = (Ey - Sy) / length;
      return;
    }
    const double a = std::atan2(Sy - Cy, Sx - Cx) + Sweep * t, r = Radius();
    x = Cx + r * std::cos(a);
    y = Cy + r * std::sin(a);
    dx = Sweep >= 0 ? -std::sin(a) : std::sin(a);
    dy = Sweep >= 0 ? std::cos(a) : -std::cos(a);
  }
  double Distance(double x, double y) const {
    if (!Arc) {
      const double lx = Ex - Sx, ly = Ey - Sy, l2 = lx * lx + ly * ly;
      const double t = l2 > 0 ? std::clamp(((x - Sx) * lx + (y - Sy) * ly) / l2, 0.0, 1.0) : 0;
      return std::hypot(x - Sx - lx * t, y - Sy - ly * t);
    }
    double turn = std::atan2(y - Cy, x - Cx) - std::atan2(Sy - Cy, Sx - Cx);
    if (Sweep < 0) turn = -turn;
    while (turn < 0) turn += 2 * M_PI;
    while (turn >= 2 * M_PI) turn -= 2 * M_PI;
    if (turn <= std::fabs(Sweep)) return std::fabs(std::hypot(x - Cx, y - Cy) - Radius());
    return std::min(std::hypot(x - Sx, y - Sy), std::hypot(x - Ex, y - Ey));
  }
};

// The sweep from start to end about a centre the way given; equal ends make a full turn.
inline double SweepOf(double sx, double sy, double ex, double ey, double cx, double cy,
                      bool anticlockwise) {
  double sweep = std::atan2(ey - cy, ex - cx) - std::atan2(sy - cy, sx - cx);
  if (anticlockwise) {
    while (sweep <= 1e-12) sweep += 2 * M_PI;
  } else {
    while (sweep >= -1e-12) sweep -= 2 * M_PI;
  }
  return sweep;
}

// Every feed move and arc of the records, each from the position before it; rapids only move
// the position.
inline std::vector<Span> FeedSpans(const std::vector<ToolpathRecord>& records) {
  std::vector<Span> spans;
  double x = 0, y = 0, z = 0;
  for (const ToolpathRecord& r : records) {
    if (r.Code < 0 || r.Code > 3) continue;
    const std::vector<double> v = Fields(r);
    if (v.size() < (r.Code <= 1 ? 4u : 7u)) continue;
    Span s;
    s.Sx = x;
    s.Sy = y;
    s.Sz = z;
    if (r.Code <= 1) {
      s.Ex = v[1];
      s.Ey = v[2];
      s.Ez = v[3];
    } else {
      s.Arc = true;
      s.Ex = v[2];
      s.Ey = v[3];
      s.Cx = v[4];
      s.Cy = v[5];
      s.Ez = v[6];
      s.Sweep = SweepOf(x, y, s.Ex, s.Ey, s.Cx, s.Cy, r.Code == 3);
    }
    if (r.Code >= 1) spans.push_back(s);
    x = s.Ex;
    y = s.Ey;
    z = s.Ez;
  }
  return spans;
}

// The distance of (x, y) from the box's outline, negative inside it.
inline double BoxDistance(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = std::max({x0 - x, 0.0, x - x1});
  const double dy = std::max({y0 - y, 0.0, y - y1});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return -std::min({x - x0, x1 - x, y - y0, y1 - y});
}

}  // namespace marvane::tessmark::cuts
