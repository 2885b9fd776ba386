#include "common/geometry/elliptic_arcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
  std::vector<Pending> pending;
  const double end = start + sweep;
  for (int i = first_pieces - 1; i >= 0; --i) {
    const double from = start + sweep * i / first_pieces;
    const double to = i + 1 == first_pieces ? end : start + sweep * (i + 1) / first_pieces;
    pending.push_back({from, to, 0});
  }
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const double from = next.From, to = next.To;
    const double middle = from + (to - from) / 2;
    const PlanePoint a = at(from), mid = at(middle), b = at(to);
    EllipsePiece piece;
    piece.From = a;
    piece.To = b;
    piece.Round = CircleThrough(a, mid, b, piece.Centre, piece.Radius);
    if (next.Halvings < kMostHalvings) {
      const auto strays = [&](double t) {
        const PlanePoint p = at(t);
        return piece.Round ? std::fabs(std::hypot(p.X - piece.Centre.X, p.Y - piece.Centre.Y) -
                                       piece.Radius) > tolerance
                           : std::fabs((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) >
                                 tolerance * std::hypot(b.X - a.X, b.Y - a.Y);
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
