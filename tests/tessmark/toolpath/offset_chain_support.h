#pragma once
// Chains for the offset tests and the benchmark: squares, slots and seeded star-shaped outlines of
// lines and arcs with many concave corners.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessmark/toolpath/chain_array.h"
#include "tessmark/toolpath/offset_chain.h"

namespace marvane::tessmark::offset_test {

inline double Deg(double radians) {
  return radians * 180 / M_PI;
}

inline ChainElement LineElement(double x1, double y1, double x2, double y2, int attr = 0) {
  return {
      ChainElementKind::kLine, static_cast<std::int16_t>(attr), {0, x1, y1, 0, x2, y2, 0, 0, 0}};
}

// An arc about (cx, cy) of signed radius r from angle `from` to `to`, its end point filled in.
inline ChainElement ArcElement(double cx, double cy, double r, double from, double to) {
  ChainElement arc{ChainElementKind::kArc, 0, {0, 0, 0, cx, cy, 0, r, from, to}};
  const auto [x, y] = ArcEndPoint(arc);
  arc.D[1] = x;
  arc.D[2] = y;
  return arc;
}

inline void AddLine(ChainArray& chain, double x1, double y1, double x2, double y2, int attr = 0) {
  if (chain.Count + 1 >= chain.Capacity()) chain.Grow();
  chain[++chain.Count] = LineElement(x1, y1, x2, y2, attr);
}

inline void AddArc(ChainArray& chain, double cx, double cy, double r, double from, double to) {
  if (chain.Count + 1 >= chain.Capacity()) chain.Grow();
  chain[++chain.Count] = ArcElement(cx, cy, r, from, to);
}

inline ChainArray Started(double x, double y, int capacity = ChainArray::kDefaultCapacity) {
  ChainArray chain(capacity);
  chain.Count = 1;
  chain[1] = {ChainElementKind::kStart, 0, {0, x, y, 0, x, y, 0, 0, 0}};
  return chain;
}

// The square 0..side anticlockwise from the origin.
inline ChainArray Square(double side) {
  ChainArray chain = Started(0, 0);
  AddLine(chain, 0, 0, side, 0);
  AddLine(chain, side, 0, side, side);
  AddLine(chain, side, side, 0, side);
  AddLine(chain, 0, side, 0, 0);
  MarkChainEnds(chain);
  return chain;
}

// A slot: the bottom line from (0, 0) to (length, 0), a half circle of the given radius round
// (length, radius), the top line back, a half circle round (0, radius); anticlockwise.
inline ChainArray Slot(double length, double radius) {
  ChainArray chain = Started(0, 0);
  AddLine(chain, 0, 0, length, 0);
  AddArc(chain, length, radius, radius, 270, 450);
  AddLine(chain, length, 2 * radius, 0, 2 * radius);
  AddArc(chain, 0, radius, radius, 90, 270);
  MarkChainEnds(chain);
  return chain;
}

// A closed star-shaped outline, anticlockwise, of `corners` vertices at radii between inner and
// outer: many concave corners. Some edges are arcs bulging out (clockwise) or in (anticlockwise).
inline ChainArray Star(std::mt19937& random, int corners, double inner, double outer,
                       double arc_share) {
  std::uniform_real_distribution<double> radius(inner, outer);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> xs, ys;
  for (int i = 0; i < corners; ++i) {
    const double a = 2 * M_PI * (i + 0.2 + 0.6 * unit(random)) / corners;
    const double r = radius(random);
    xs.push_back(r * std::cos(a));
    ys.push_back(r * std::sin(a));
  }
  ChainArray chain = Started(xs[0], ys[0], 3 * corners + 10);
  for (int i = 0; i < corners; ++i) {
    const int j = (i + 1) % corners;
    const double x1 = xs[i], y1 = ys[i];
    const double x2 = j == 0 ? xs[0] : xs[j], y2 = j == 0 ? ys[0] : ys[j];
    if (unit(random) < arc_share) {
      const double length = std::hypot(x2 - x1, y2 - y1);
      const double big = length * (1.0 + 2 * unit(random));
      const double h = std::sqrt(big * big - length * length / 4);
      // Left normal of the edge.
      const double nx = -(y2 - y1) / length, ny = (x2 - x1) / length;
      const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
      const bool outward = unit(random) < 0.5;
      // Bulging out: centre inside (left), anticlockwise; bulging in: centre outside (right),
      // clockwise.
      const double cx = outward ? mx + nx * h : mx - nx * h;
      const double cy = outward ? my + ny * h : my - ny * h;
      double from = Deg(std::atan2(y1 - cy, x1 - cx));
      double to = Deg(std::atan2(y2 - cy, x2 - cx));
      if (from < 0) from += 360;
      if (to < 0) to += 360;
      if (outward) {
        if (to < from) to += 360;
        AddArc(chain, cx, cy, big, from, to);
      } else {
        if (to > from) to -= 360;
        AddArc(chain, cx, cy, -big, from, to);
      }
      chain[chain.Count].D[1] = x2;
      chain[chain.Count].D[2] = y2;
    } else {
      AddLine(chain, x1, y1, x2, y2);
    }
  }
  MarkChainEnds(chain);
  return chain;
}

inline OffsetContext Context(double corner_code) {
  OffsetContext context;
  context.Params[OperationParams::kCorner] = corner_code;
  context.Params[OperationParams::kToolDiameter] = 6;
  return context;
}

// The closed chain of `elements` in turn from element `first`, turned round when `clockwise`.
inline ChainArray ClosedFrom(const std::vector<ChainElement>& elements, std::size_t first,
                             bool clockwise) {
  const auto [x, y] = ChainElementStart(elements[first]);
  ChainArray drawn = Started(x, y);
  for (std::size_t k = 0; k < elements.size(); ++k) {
    drawn[++drawn.Count] = elements[(first + k) % elements.size()];
  }
  MarkChainEnds(drawn);
  if (clockwise) ReverseChain(drawn);
  return drawn;
}

// How a chain made by `ClosedFrom` is named in a failure.
inline std::string Drawn(bool clockwise, std::size_t first) {
  return std::string(clockwise ? ", clockwise" : "") + ", from element " + std::to_string(first);
}

// A closed figure of `elements` drawn from element `first`, either way round, and its offset by
// `distance` with the corner code: the distance is to the left of the figure drawn anticlockwise,
// so it changes sign drawn clockwise (`wanted`), and the offset keeps its side of the figure.
struct DrawnOffset {
  ChainArray drawn;
  ChainArray chain;
  OffsetContext context;
  double wanted = 0;
  std::string what;
};
inline DrawnOffset OffsetDrawnFrom(const std::vector<ChainElement>& elements, std::string_view name,
                                   std::size_t first, bool clockwise, double distance,
                                   double corner_code) {
  const ChainArray drawn = ClosedFrom(elements, first, clockwise);
  DrawnOffset o{drawn, drawn, Context(corner_code), clockwise ? -distance : distance,
                std::string(name) + Drawn(clockwise, first)};
  double d = o.wanted;
  OffsetChain(o.chain, d, o.context);
  return o;
}

// The distance from a point to a chain element.
inline double DistanceTo(const ChainElement& e, double x, double y) {
  if (e.Kind == ChainElementKind::kArc) {
    double s = e.D[7], t = e.D[8];
    if (e.D[6] < 0) std::swap(s, t);
    double a = Deg(std::atan2(y - e.D[4], x - e.D[3]));
    s = std::fmod(std::fmod(s, 360) + 360, 360);
    t = std::fmod(std::fmod(t, 360) + 360, 360);
    if (t <= s) t += 360;
    a = std::fmod(std::fmod(a, 360) + 360, 360);
    if (a < s) a += 360;
    if (a <= t) return std::fabs(std::hypot(x - e.D[3], y - e.D[4]) - std::fabs(e.D[6]));
    const auto [sx, sy] = ArcStartPoint(e);
    const auto [ex, ey] = ArcEndPoint(e);
    return std::min(std::hypot(x - sx, y - sy), std::hypot(x - ex, y - ey));
  }
  const double dx = e.D[4] - e.D[1], dy = e.D[5] - e.D[2];
  const double l2 = dx * dx + dy * dy;
  double t = l2 == 0 ? 0 : ((x - e.D[1]) * dx + (y - e.D[2]) * dy) / l2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (e.D[1] + t * dx), y - (e.D[2] + t * dy));
}

// The distance from a point to the nearest element of a chain.
inline double DistanceToChain(const ChainArray& chain, double x, double y) {
  double best = 1e300;
  for (int i = 2; i <= chain.Count; ++i) best = std::min(best, DistanceTo(chain[i], x, y));
  return best;
}

}  // namespace marvane::tessmark::offset_test
