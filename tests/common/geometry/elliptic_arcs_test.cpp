#include "common/geometry/elliptic_arcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "tests/support/ellipse_frame.h"

namespace marvane::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

using test_support::EllipseFrame;

struct FitCase {
  const char* what;
  EllipseFrame frame;
  double start, sweep;
  bool straight;  // the ellipse is seen edge on: its pieces are lines
};

// Whatever the ellipse, the pieces run end to end from the exact start point to the exact end
// point, turning the way the ellipse turns, no point of any piece strays from the ellipse by
// more than the tolerance, and every point of the ellipse is that near a piece.
TEST(FitEllipticArc, PiecesFollowTheEllipseWithinTheTolerance) {
  const double c30 = std::sqrt(3.0) / 2, s30 = 0.5;
  const FitCase cases[] = {
      {"a full ellipse 2:1", {0, 0, 20, 0, 0, 10}, 0, 2 * kPi, false},
      {"a thin ellipse 100:1, turned 30 degrees",
       {5, -3, 100 * c30, 100 * s30, -1 * s30, 1 * c30},
       0,
       2 * kPi,
       false},
      {"a partial ellipse from parameter 1 through 2.5", {1, 2, 7, 0, 0, 3}, 1, 2.5, false},
      {"a partial ellipse through parameter 0", {0, 0, 7, 0, 0, 3}, 5.5, 1.5, false},
      {"mirrored: the minor axis clockwise of the major", {0, 0, 0, 40, 25, 0}, 0.3, 2, false},
      {"conjugate half diameters that are not at right angles",
       {0, 0, 10, 0, 6, 4},
       0,
       2 * kPi,
       false},
      {"a large ellipse, where the tolerance is half the chaining tolerance",
       {1000, 1000, 3000, 0, 0, 1200},
       0,
       2 * kPi,
       false},
      {"a tiny ellipse", {0, 0, 0.02, 0, 0, 0.005}, 0, 2 * kPi, false},
      {"a circle", {3, 4, 5, 0, 0, 5}, 0.25, 4, false},
      {"seen edge on", {0, 0, 10, 10, 0, 0}, 0.5, 2, true},
      // Seen edge on, the ellipse runs out to its end and back: the pieces go out with it.
      {"seen edge on through where it turns back", {0, 0, 10, 10, 0, 0}, -0.7, 1.2, true},
      {"seen edge on, a full turn", {2, 3, 0, 0, 4, -3}, 0.3, 2 * kPi, true},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EllipseFrame& f = c.frame;
    const double tolerance = EllipseFitTolerance(f.Longest());
    const std::vector<EllipsePiece> pieces = FitEllipticArc(
        [&f](double t) {
          return PlanePoint{f.X(t), f.Y(t)};
        },
        c.start, c.sweep, tolerance);
    ASSERT_FALSE(pieces.empty());
    const PlanePoint first{f.X(c.start), f.Y(c.start)};
    const PlanePoint last{f.X(c.start + c.sweep), f.Y(c.start + c.sweep)};
    EXPECT_EQ(pieces.front().From.X, first.X);
    EXPECT_EQ(pieces.front().From.Y, first.Y);
    EXPECT_NEAR(pieces.back().To.X, last.X, 1e-12 * f.Longest());
    EXPECT_NEAR(pieces.back().To.Y, last.Y, 1e-12 * f.Longest());
    // The way the ellipse turns: anticlockwise when v is anticlockwise of u.
    const double turns = f.Turning();
    double worst = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const EllipsePiece& p = pieces[i];
      EXPECT_EQ(p.Round, !c.straight) << i;
      if (i > 0) {
        EXPECT_EQ(p.From.X, pieces[i - 1].To.X) << i;
        EXPECT_EQ(p.From.Y, pieces[i - 1].To.Y) << i;
      }
      EXPECT_LT(std::hypot(p.To.X - p.From.X, p.To.Y - p.From.Y), 2 * f.Longest()) << i;
      for (int k = 0; k <= 24; ++k) {
        PlanePoint q;
        if (p.Round) {
          EXPECT_GT(p.Turn * turns, 0) << i;
          const double a =
              std::atan2(p.From.Y - p.Centre.Y, p.From.X - p.Centre.X) + p.Turn * k / 24;
          q = {p.Centre.X + p.Radius * std::cos(a), p.Centre.Y + p.Radius * std::sin(a)};
          if (k == 24) {
            EXPECT_NEAR(q.X, p.To.X, 1e-9 * f.Longest()) << i;
            EXPECT_NEAR(q.Y, p.To.Y, 1e-9 * f.Longest()) << i;
          }
        } else {
          q = {p.From.X + (p.To.X - p.From.X) * k / 24, p.From.Y + (p.To.Y - p.From.Y) * k / 24};
        }
        worst = std::max(worst, f.Distance(q.X, q.Y));
      }
    }
    EXPECT_LE(worst, tolerance);
    // The distance from a point to the nearest piece.
    const auto to_pieces = [&pieces](double x, double y) {
      double nearest = std::numeric_limits<double>::infinity();
      for (const EllipsePiece& p : pieces) {
        double d;
        if (p.Round) {
          const double a0 = std::atan2(p.From.Y - p.Centre.Y, p.From.X - p.Centre.X);
          const double a = std::atan2(y - p.Centre.Y, x - p.Centre.X);
          // How far round from the piece's start, the way the piece turns.
          double along = std::remainder(a - a0, 2 * kPi) * (p.Turn > 0 ? 1 : -1);
          if (along < 0) along += 2 * kPi;
          d = along <= std::fabs(p.Turn)
                  ? std::fabs(std::hypot(x - p.Centre.X, y - p.Centre.Y) - p.Radius)
                  : std::min(std::hypot(x - p.From.X, y - p.From.Y),
                             std::hypot(x - p.To.X, y - p.To.Y));
        } else {
          const double dx = p.To.X - p.From.X, dy = p.To.Y - p.From.Y;
          const double length2 = dx * dx + dy * dy;
          const double t =
              length2 > 0
                  ? std::clamp(((x - p.From.X) * dx + (y - p.From.Y) * dy) / length2, 0.0, 1.0)
                  : 0;
          d = std::hypot(p.From.X + t * dx - x, p.From.Y + t * dy - y);
        }
        nearest = std::min(nearest, d);
      }
      return nearest;
    };
    double missed = 0;
    for (int k = 0; k <= 400; ++k) {
      const double t = c.start + c.sweep * k / 400;
      missed = std::max(missed, to_pieces(f.X(t), f.Y(t)));
    }
    EXPECT_LE(missed, tolerance);
  }
}

// A sweep of nothing, or one that is not a number, gives no pieces rather than a piece of no
// length.
TEST(FitEllipticArc, NoSweepGivesNoPieces) {
  const EllipseFrame f{0, 0, 2, 0, 0, 1};
  const auto at = [&f](double t) { return PlanePoint{f.X(t), f.Y(t)}; };
  for (const double sweep : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_TRUE(FitEllipticArc(at, 0, sweep, 1e-4).empty()) << sweep;
  }
  EXPECT_TRUE(FitEllipticArc(at, std::nan(""), 1, 1e-4).empty());
}

// The minor axis lies anticlockwise of the major seen along the extrusion direction: mirrored
// when the direction points down, foreshortened (seen from above) when it is tilted; an axis of
// no length, or a number that is not one, gives none.
TEST(MinorHalfAxis, CrossesTheExtrusionWithTheMajorAxis) {
  struct Case {
    const char* what;
    double mx, my, mz, nx, ny, nz, ratio;
    bool some;
    double x, y;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"up", 10, 0, 0, 0, 0, 1, 0.5, true, 0, 5},
      {"down", 10, 0, 0, 0, 0, -1, 0.5, true, 0, -5},
      {"a direction not of unit length", 0, 4, 0, 0, 0, 7, 1, true, -4, 0},
      {"a direction of no length: up", 10, 0, 0, 0, 0, 0, 0.5, true, 0, 5},
      {"tilted 60 degrees about x", 10, 0, 0, 0, -std::sqrt(3.0) / 2, 0.5, 0.5, true, 0, 2.5},
      {"a ratio of 0", 10, 0, 0, 0, 0, 1, 0, false, 0, 0},
      {"a ratio below 0", 10, 0, 0, 0, 0, 1, -0.5, false, 0, 0},
      {"a major axis of no length", 0, 0, 0, 0, 0, 1, 0.5, false, 0, 0},
      {"a ratio that is no number", 10, 0, 0, 0, 0, 1, nan, false, 0, 0},
      {"a major axis that is no number", nan, 0, 0, 0, 0, 1, 0.5, false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<PlanePoint> minor =
        MinorHalfAxis(c.mx, c.my, c.mz, c.nx, c.ny, c.nz, c.ratio);
    ASSERT_EQ(minor.has_value(), c.some) << c.what;
    if (!minor) continue;
    EXPECT_NEAR(minor->X, c.x, 1e-12) << c.what;
    EXPECT_NEAR(minor->Y, c.y, 1e-12) << c.what;
  }
}

// A whole ellipse is a full turn of parameters either way, or as files round 2 pi, or none.
TEST(SweepsWholeEllipse, FullTurnsAndTheirRoundingsAreWhole) {
  struct Case {
    double start, end;
    bool whole;
  };
  const Case cases[] = {
      {0, 2 * kPi, true}, {0, 6.283185, true}, {0, 6.28318, false},
      {1, 1, true},       {2 * kPi, 0, true},  {5.5, 1, false},
      {0, 4 * kPi, true}, {0, kPi, false},     {0.25, 0.25 + 2 * kPi, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SweepsWholeEllipse(c.start, c.end), c.whole) << c.start << " to " << c.end;
  }
}

}  // namespace
}  // namespace marvane::geometry
