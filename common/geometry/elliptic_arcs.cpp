#include "common/geometry/elliptic_arcs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace marvane::geometry {

namespace {

// The circle through three points; false when they are on one line.
bool CircleThrough(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c,
                   PlanePoint& centre, double& radius) {
  const double bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y;
  const double det = 2 * (bx * cy - by * cx);
  const double size = std::max(bx * bx + by * by, cx * cx + cy * cy);
  if (!(std::fabs(det) > 1e-12 * size)) return false;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / det, uy = (bx * c2 - cx * b2) / det;
  centre = {a.X + ux, a.Y + uy};
  radius = std::hypot(ux, uy);
  return std::isfinite(radius);
}

// The turn about `centre` from a through mid to b: the way the three points go round decides
// its sign.
double TurnThrough(const PlanePoint& a, const PlanePoint& mid, const PlanePoint& b,
                   const PlanePoint& centre) {
  constexpr double kFullTurn = 2 * std::numbers::pi;
  const double from = std::atan2(a.Y - centre.Y, a.X - centre.X);
  const double to = std::atan2(b.Y - centre.Y, b.X - centre.X);
  const bool anticlockwise = (mid.X - a.X) * (b.Y - a.Y) - (mid.Y - a.Y) * (b.X - a.X) > 0;
  double turn = std::remainder(to - from, kFullTurn);
  if (anticlockwise && turn < 0) turn += kFullTurn;
  if (!anticlockwise && turn > 0) turn -= kFullTurn;
  return turn;
}

// How far off its chord, relative to the tolerance, the middle of a round piece must lie.
constexpr double kStraightBelow = 1e-3;

// An ellipse no wider than the tolerance is followed by straight pieces, and seen so nearly edge
// on it runs out along its line and back: the parameters (two, half a turn apart, given as one)
// where it turns back, so that no straight piece runs past one. None for a wider ellipse. The
// ellipse is at(t) = c + U cos t + V sin t, as any circle under an affine map is.
std::vector<double> TurnsBack(const std::function<PlanePoint(double)>& at, double tolerance) {
  constexpr double kPi = std::numbers::pi;
  const PlanePoint p0 = at(0), p1 = at(kPi / 2), p2 = at(kPi), p3 = at(3 * kPi / 2);
  const double ux = (p0.X - p2.X) / 2, uy = (p0.Y - p2.Y) / 2;
  const double vx = (p1.X - p3.X) / 2, vy = (p1.Y - p3.Y) / 2;
  const double u = std::hypot(ux, uy), v = std::hypot(vx, vy);
  const double longest = std::max(u, v);
  if (!(longest > 0) || !std::isfinite(longest)) return {};
  // Its width across the longer half diameter.
  if (std::fabs(ux * vy - uy * vx) / longest > tolerance) return {};
  const double dx = (u >= v ? ux : vx) / longest, dy = (u >= v ? uy : vy) / longest;
  // Along (dx, dy) the ellipse is (U.d) cos t + (V.d) sin t, at its ends where that turns.
  return {std::atan2(vx * dx + vy * dy, ux * dx + uy * dy)};
}

}  // namespace

std::optional<PlanePoint> MinorHalfAxis(double mx, double my, double mz, double nx, double ny,
                                        double nz, double ratio) {
  const double major = std::sqrt(mx * mx + my * my + mz * mz);
  if (!(major > 0) || !std::isfinite(major) || !(ratio > 0) || !std::isfinite(ratio)) {
    return std::nullopt;
  }
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length > 0 && std::isfinite(length)) {
    nx /= length, ny /= length, nz /= length;
  } else {
    nx = 0, ny = 0, nz = 1;
  }
  return PlanePoint{ratio * (ny * mz - nz * my), ratio * (nz * mx - nx * mz)};
}

bool SweepsWholeEllipse(double start, double end) {
  constexpr double kRoundedFullTurn = 1e-6;
  const double sweep = std::fabs(end - start);
  return sweep >= 2 * std::numbers::pi - kRoundedFullTurn || sweep == 0;
}

double EllipseFitTolerance(double longest) {
  return std::min(1e-4 * longest, 0.0005);
}

std::vector<EllipsePiece> FitEllipticArc(const std::function<PlanePoint(double)>& at, double start,
                                         double sweep, double tolerance) {
  std::vector<EllipsePiece> pieces;
  if (!(sweep > 0) || !std::isfinite(start) || !std::isfinite(sweep)) return pieces;
  constexpr int kMostHalvings = 8;
  // A quarter of the turn at most to begin with: the arcs then have no more than one bend of the
  // ellipse to follow.
  constexpr double kQuarter = std::numbers::pi / 2;
  const int first_pieces = std::max(1, static_cast<int>(std::ceil(sweep / kQuarter - 1e-9)));
  // Each piece keeps the parameters of both its ends, and a halving gives both halves the same
  // middle, so that a piece ends on exactly the point where the next one starts.
  struct Pending {
    double From, To;
    int Halvings;
  };
  const double end = start + sweep;
  std::vector<double> ends;
  for (int i = 1; i < first_pieces; ++i) ends.push_back(start + sweep * i / first_pieces);
  for (const double turn_back : TurnsBack(at, tolerance)) {
    // Every parameter of the sweep where the ellipse turns back, a half turn apart.
    double t = turn_back + std::ceil((start - turn_back) / std::numbers::pi) * std::numbers::pi;
    for (; t < end; t += std::numbers::pi) {
      if (t > start) ends.push_back(t);
    }
  }
  std::sort(ends.begin(), ends.end());
  ends.push_back(end);
  // A turning point next to a quarter's end is that end: no piece of next to no length.
  constexpr double kSameEnd = 1e-9;
  std::vector<Pending> pending;
  double piece_end = end;
  for (std::size_t i = ends.size() - 1; i-- > 0;) {
    if (ends[i] - start <= kSameEnd || piece_end - ends[i] <= kSameEnd) continue;
    pending.push_back({ends[i], piece_end, 0});
    piece_end = ends[i];
  }
  pending.push_back({start, piece_end, 0});
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const double from = next.From, to = next.To;
    const double middle = from + (to - from) / 2;
    const PlanePoint a = at(from), mid = at(middle), b = at(to);
    EllipsePiece piece;
    piece.From = a;
    piece.To = b;
    // A piece whose middle is next to nothing off its chord is straight: the circle through it
    // would be so large that the drawing could not tell its ends' directions apart.
    const double dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
    piece.Round = CircleThrough(a, mid, b, piece.Centre, piece.Radius) &&
                  std::fabs(dx * (mid.Y - a.Y) - dy * (mid.X - a.X)) >
                      kStraightBelow * tolerance * std::sqrt(length2);
    if (next.Halvings < kMostHalvings) {
      // A straight piece is measured against the segment, not its line.
      const auto strays = [&](double t) {
        const PlanePoint p = at(t);
        if (piece.Round) {
          return std::fabs(std::hypot(p.X - piece.Centre.X, p.Y - piece.Centre.Y) - piece.Radius) >
                 tolerance;
        }
        const double along =
            length2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2, 0.0, 1.0) : 0;
        return std::hypot(a.X + along * dx - p.X, a.Y + along * dy - p.Y) > tolerance;
      };
      // The arc meets the ellipse at both ends and the middle; between them it strays most near
      // a fifth of the piece from either end, a little nearer the ends than the quarters.
      constexpr double kNearEnd = 0.5 - std::numbers::sqrt3 / 6;
      const double near = (to - from) * kNearEnd, quarter = (to - from) / 4;
      if (strays(from + near) || strays(to - near) || strays(from + quarter) ||
          strays(to - quarter)) {
        pending.push_back({middle, to, next.Halvings + 1});
        pending.push_back({from, middle, next.Halvings + 1});
        continue;
      }
    }
    if (piece.Round) piece.Turn = TurnThrough(a, mid, b, piece.Centre);
    pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace marvane::geometry
