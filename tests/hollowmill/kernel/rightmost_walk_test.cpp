// The rightmost-point queries of arcs and loops against a reference that settles every arc by
// projecting its circle's rightmost point onto it and splits every range into its parts on the arc
// and on the complement: the answers, the x reached and the parameter, must agree to the bit,
// ties within the coincidence tolerance included.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "hollowmill/kernel/arc_construction.h"
#include "hollowmill/kernel/arc_projection.h"
#include "hollowmill/kernel/arc_range_queries.h"
#include "hollowmill/kernel/arc_window_kernels.h"
#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_dispatch.h"
#include "hollowmill/kernel/line_segment.h"
#include "hollowmill/kernel/loop_chaining.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

Point2D ReferencePointAt(const ArcWindow& window, double t) {
  Point2D p;
  ArcPointTangent(window, t, &p, nullptr);
  return p;
}

// The window's answer by the projection of the rightmost point in every case.
bool ReferenceWindowMaxX(const ArcWindow& window, double a, double b, double& maxX, double* t) {
  const std::optional<Point2D> centre = ArcCentre(window);
  if (!centre) return SegmentRightmostUpdate({window.start, window.end}, a, b, maxX, t);
  const double c = Tolerances().Coincidence();
  const Point2D rightmost{centre->x + ArcRadiusFromChord(window), centre->y};
  double candidate_t = 0.0;
  Point2D candidate = rightmost;
  if (!ArcProjectPoint(window, rightmost, candidate_t) || candidate_t < a || candidate_t > b) {
    const Point2D at_a = ReferencePointAt(window, a);
    const Point2D at_b = ReferencePointAt(window, b);
    const bool take_a = at_a.x + c > at_b.x;
    candidate = take_a ? at_a : at_b;
    candidate_t = take_a ? a : b;
  }
  if (maxX + c > candidate.x) return false;
  maxX = candidate.x;
  if (t != nullptr) *t = candidate_t;
  return true;
}

// The record's answer with the range always split into its part on the arc and on the complement.
bool ReferenceArcRightmost(const BulgeArc& arc, double a, double b, double& maxX, double* t) {
  if (arc.degenerate) {
    const Point2D centre = ArcCentre(arc).value_or(PointMidpoint(arc.start, arc.end));
    if (!(centre.x > maxX)) return false;
    maxX = centre.x;
    if (t != nullptr) *t = a;
    return true;
  }
  const double r = Tolerances().Resolution();
  const std::optional<ArcWindow> complement = ArcComplement(arc);
  struct Part {
    ArcWindow window;
    double a;
    double b;
    double shift;
  };
  std::vector<Part> parts;
  if (b <= 1.0 + r || !complement) {
    parts.push_back({arc, a, b, 0.0});
  } else if (a >= 1.0 - r) {
    parts.push_back({*complement, a - 1.0, b - 1.0, 1.0});
  } else {
    parts.push_back({arc, a, 1.0, 0.0});
    parts.push_back({*complement, 0.0, b - 1.0, 1.0});
  }
  bool found = false;
  double best_x = maxX;
  double best_t = 0.0;
  for (const Part& part : parts) {
    double x = maxX;
    double at = 0.0;
    if (!ReferenceWindowMaxX(part.window, part.a, part.b, x, &at)) continue;
    if (found && !(x > best_x)) continue;
    found = true;
    best_x = x;
    best_t = at + part.shift;
  }
  if (!found) return false;
  maxX = best_x;
  if (t != nullptr) *t = best_t;
  return true;
}

// LoopRightmostPosition's walk over the reference answers.
double ReferenceWalk(const Loop& loop, LoopPosition& position) {
  Edge* first = LoopFirstEdge(&loop);
  Point2D start;
  if (first == nullptr || !EdgeStartPoint(first, start)) {
    return -std::numeric_limits<double>::max();
  }
  double x = start.x;
  position = {first, EdgeStartParam(first)};
  for (Edge* edge : loop.edges) {
    const Curve& curve = *edge->curve;
    if (curve.box.xmax < x) continue;
    double t = 0.0;
    if (const auto* line = std::get_if<LineSegment>(&curve.geometry)) {
      if (SegmentRightmostUpdate(*line, curve.start.t, curve.end.t, x, &t)) {
        position = {edge, {t, 1}};
      }
    } else if (const auto* arc = std::get_if<BulgeArc>(&curve.geometry)) {
      if (ReferenceArcRightmost(*arc, curve.start.t, curve.end.t, x, &t)) {
        CurveParam param{t, 0};
        ParamSetSpan(param);
        position = {edge, param};
      }
    }
  }
  return x;
}

class RightmostWalkTest : public testing::RunTimeTolerances {};

// Arcs of every kind and size, far off the origin too, over ranges within the arc, whole, past its
// end by less than the resolution and on into the complement, each asked against maxX values a
// few units in the last place either side of where each of its candidates (the rightmost point of
// its circle and the range's ends) would just raise it: there the tolerance decides.
TEST_F(RightmostWalkTest, ArcAnswersMatchTheProjectionOfTheRightmostPoint) {
  std::mt19937_64 random(65);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double c = Tolerances().Coincidence();
  const double r = Tolerances().Resolution();
  struct Range {
    double a;
    double b;
  };
  int raised = 0;
  int kept = 0;
  for (int i = 0; i < 1000; ++i) {
    const double scale = i % 4 == 0 ? 1e-3 : i % 4 == 1 ? 10.0 : 1e3;
    const Point2D origin = i % 5 == 0 ? Point2D{1e6, -3e5} : Point2D{0.0, 0.0};
    BulgeArc arc;
    arc.start = origin + scale * Point2D{unit(random), unit(random)};
    arc.end = origin + scale * Point2D{unit(random), unit(random)};
    const int kind = i % 10;
    // Half circles on upright and level chords, nearly flat, chord-like and turned-round arcs.
    arc.bulge = kind == 0   ? 1.0
                : kind == 1 ? -1.0
                : kind == 2 ? 0.2 * r * unit(random)
                : kind == 3 ? 1e-3 * unit(random)
                : kind == 4 ? 3.0 * unit(random)
                            : unit(random);
    if (kind == 0) arc.end = {arc.start.x, arc.start.y + scale};
    if (kind == 1) arc.end = {arc.start.x + scale, arc.start.y};
    // Arcs starting or ending on their circle's rightmost point, where an end and that point are
    // one point but for rounding.
    if (kind == 5 || kind == 6) {
      const double sweep = 0.1 + 3.0 * std::abs(unit(random));
      const int direction = i % 3 == 0 ? -1 : 1;
      const Point2D centre = origin + scale * Point2D{unit(random), unit(random)};
      const double radius = scale * (0.01 + std::abs(unit(random)));
      arc = ArcNewCentreAngles(centre, radius, kind == 5 ? 0.0 : -direction * sweep, sweep,
                               direction);
    }
    arc.degenerate = i % 37 == 0;
    const double inside = 0.5 + 0.4 * unit(random);
    const std::vector<Range> ranges = {{0.0, 1.0},
                                       {0.0, inside},
                                       {inside, 1.0},
                                       {0.25 * inside, inside},
                                       {0.0, 1.0 + 0.5 * r},
                                       {0.0, 2.0},
                                       {inside, 1.0 + inside},
                                       {1.0, 1.0 + inside},
                                       {1.0 + 0.3 * inside, 1.0 + inside}};
    for (const Range& range : ranges) {
      std::vector<double> probes = {-1e300, 1e300};
      const std::optional<Point2D> centre = ArcCentre(arc);
      std::vector<double> candidates = {ReferencePointAt(arc, 0.0).x, ReferencePointAt(arc, 1.0).x};
      if (range.b <= 1.0) {
        candidates.push_back(ReferencePointAt(arc, range.a).x);
        candidates.push_back(ReferencePointAt(arc, range.b).x);
      }
      if (centre) candidates.push_back(centre->x + ArcRadiusFromChord(arc));
      for (const double x : candidates) {
        double below = x - c;
        for (int step = 0; step < 3; ++step) below = std::nextafter(below, -1e300);
        for (int step = 0; step < 7; ++step) {
          probes.push_back(below);
          below = std::nextafter(below, 1e300);
        }
        probes.push_back(x);
        probes.push_back(x - 2.0 * c);
      }
      for (const double probe : probes) {
        double fast_x = probe;
        double fast_t = -7.0;
        double reference_x = probe;
        double reference_t = -7.0;
        const bool fast = ArcRightmostUpdate(arc, range.a, range.b, fast_x, &fast_t);
        const bool reference =
            ReferenceArcRightmost(arc, range.a, range.b, reference_x, &reference_t);
        ASSERT_EQ(fast, reference)
            << "arc " << i << " range " << range.a << ".." << range.b << " probe " << probe;
        ASSERT_TRUE(Same(fast_x, reference_x)) << "arc " << i << " probe " << probe;
        ASSERT_TRUE(Same(fast_t, reference_t)) << "arc " << i << " probe " << probe;
        (fast ? raised : kept) += 1;
      }
    }
  }
  // Both answers are well represented.
  EXPECT_GT(raised, 5000);
  EXPECT_GT(kept, 5000);
}

// One curve's answer against the reference behind the box test that spares every curve short of
// maxX: arcs of every kind (half circles, flat ones just above and below the circle threshold,
// tight and turned-round ones, arcs on their circle's rightmost point), near the origin and far
// off it, used within their window, cut, and into the complement, each asked against maxX values a
// few units in the last place either side of its box's right side, of that side less half the
// tolerance and of where each candidate would just raise it.
TEST_F(RightmostWalkTest, CurveAnswersMatchTheReferenceAroundTheirBoxes) {
  std::mt19937_64 random(1965065);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double c = Tolerances().Coincidence();
  const double r = Tolerances().Resolution();
  int raised = 0;
  int kept = 0;
  for (int i = 0; i < 900; ++i) {
    const double scale = i % 3 == 0 ? 1e-2 : i % 3 == 1 ? 10.0 : 300.0;
    const Point2D origin = i % 6 == 0   ? Point2D{1e6, -3e5}
                           : i % 6 == 1 ? Point2D{-2e3, 5e2}
                           : i % 6 == 2 ? Point2D{3e4, 1e3}
                           : i % 6 == 3 ? Point2D{-1e5, 2e4}
                                        : Point2D{0.0, 0.0};
    const Point2D start = origin + scale * Point2D{unit(random), unit(random)};
    Point2D end = origin + scale * Point2D{unit(random), unit(random)};
    const int kind = i % 9;
    // Flat arcs on an upright chord, whose circle's rightmost point lies inside, far off.
    const bool upright = i % 18 >= 9 && kind >= 4;
    double bulge = kind == 0   ? 1.0
                   : kind == 1 ? -1.0
                   : kind == 2 ? 0.3 * r * unit(random)
                   : kind == 3 ? 0.3 * r + 1e-13 * std::abs(unit(random))
                   : kind == 4 ? 1e-4 * unit(random)
                   : kind == 5 ? 5.0 * unit(random)
                               : unit(random);
    if (kind == 0) end = {start.x, start.y + scale};
    if (kind == 1) end = {start.x + scale, start.y};
    if (upright) {
      end = {start.x + 1e-3 * scale * unit(random), start.y + 2.0 * scale};
      bulge =
          (i % 2 == 0 ? 1.0 : -1.0) * (kind == 4 ? 1e-5 : 1e-3) * (0.5 + std::abs(unit(random)));
    }
    CurvePtr curve = CurveNewArcBulge(start, end, bulge);
    if (kind == 6) {
      // From its circle's rightmost point.
      const double sweep = 0.1 + 3.0 * std::abs(unit(random));
      const Point2D centre = origin + scale * Point2D{unit(random), unit(random)};
      curve = CurveNewArc(centre, scale * (0.01 + std::abs(unit(random))), 0.0, sweep, 1);
    }
    ASSERT_TRUE(curve);
    auto& arc = std::get<BulgeArc>(curve->geometry);
    arc.degenerate = i % 41 == 0;
    const double inside = 0.5 + 0.4 * unit(random);
    const std::vector<std::pair<double, double>> ranges = {
        {0.0, 1.0}, {0.0, inside}, {inside, 1.0}, {0.0, 1.0 + 0.5 * r}, {inside, 1.0 + inside}};
    for (const auto& [a, b] : ranges) {
      CurvePtr used = CurveCopy(*curve);
      ASSERT_TRUE(used && CurveSetRangeT(*used, a, b));
      if (i % 41 == 0) std::get<BulgeArc>(used->geometry).degenerate = true;
      const BulgeArc& record = std::get<BulgeArc>(used->geometry);
      std::vector<double> marks = {used->box.xmax, used->box.xmax - 0.5 * c, used->box.xmax - c};
      if (const std::optional<Point2D> centre = ArcCentre(record)) {
        marks.push_back(centre->x + ArcRadiusFromChord(record) - c);
      }
      marks.push_back(ReferencePointAt(record, a).x - c);
      std::vector<double> probes = {-1e300, 1e300};
      for (const double mark : marks) {
        double below = mark;
        for (int step = 0; step < 4; ++step) below = std::nextafter(below, -1e300);
        for (int step = 0; step < 9; ++step) {
          probes.push_back(below);
          below = std::nextafter(below, 1e300);
        }
      }
      for (const double probe : probes) {
        double fast_x = probe;
        CurveParam fast_param{-7.0, -7};
        const bool fast = CurveRightmostUpdate(*used, fast_x, &fast_param);
        double reference_x = probe;
        double reference_t = -7.0;
        const bool reference =
            !(used->box.xmax < probe) &&
            ReferenceArcRightmost(record, used->start.t, used->end.t, reference_x, &reference_t);
        ASSERT_EQ(fast, reference)
            << "arc " << i << " range " << a << ".." << b << " probe " << probe;
        ASSERT_TRUE(Same(fast_x, reference_x)) << "arc " << i << " probe " << probe;
        if (fast) {
          CurveParam param{reference_t, 0};
          ParamSetSpan(param);
          ASSERT_TRUE(Same(fast_param.t, param.t)) << "arc " << i << " probe " << probe;
          ASSERT_EQ(fast_param.span, param.span) << "arc " << i << " probe " << probe;
        }
        (fast ? raised : kept) += 1;
      }
    }
  }
  EXPECT_GT(raised, 3000);
  EXPECT_GT(kept, 30000);
}

// Loops of lines and arcs (rounded outlines, circles in halves, random chains of both), started at
// every edge and far off the origin: the walk reaches the reference's x at the reference's place.
TEST_F(RightmostWalkTest, LoopWalksMatchTheReferenceWalk) {
  std::mt19937_64 random(1965);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const auto check = [](const Loop& loop, const char* what, int index) {
    LoopPosition fast;
    LoopPosition reference;
    const double fast_x = LoopRightmostPosition(&loop, fast);
    const double reference_x = ReferenceWalk(loop, reference);
    ASSERT_TRUE(Same(fast_x, reference_x)) << what << " " << index;
    ASSERT_EQ(fast.edge, reference.edge) << what << " " << index;
    ASSERT_TRUE(Same(fast.param.t, reference.param.t)) << what << " " << index;
    ASSERT_EQ(fast.param.span, reference.param.span) << what << " " << index;
  };
  for (int i = 0; i < 150; ++i) {
    const Point2D origin = i % 3 == 0 ? Point2D{-2e5, 7e5} : Point2D{0.0, 0.0};
    const double w = 1.0 + 50.0 * std::abs(unit(random));
    const double h = 1.0 + 50.0 * std::abs(unit(random));
    const double rounding = 0.5 * std::min(w, h) * std::abs(unit(random));
    const Point2D low = origin + Point2D{10.0 * unit(random), 10.0 * unit(random)};
    // A rounded rectangle: four sides and four quarter arcs; a circle kept in two halves, its
    // chord upright as the offsets' circles keep it; and a random closed chain of lines and arcs.
    std::vector<CurvePtr> rounded;
    const Point2D a{low.x + rounding, low.y};
    const Point2D b{low.x + w - rounding, low.y};
    const Point2D cc{low.x + w, low.y + rounding};
    const Point2D d{low.x + w, low.y + h - rounding};
    const Point2D e{low.x + w - rounding, low.y + h};
    const Point2D f{low.x + rounding, low.y + h};
    const Point2D g{low.x, low.y + h - rounding};
    const Point2D k{low.x, low.y + rounding};
    const double quarter = std::tan(std::numbers::pi / 8.0);
    rounded.push_back(CurveNewLine(a, b));
    rounded.push_back(CurveNewArcBulge(b, cc, quarter));
    rounded.push_back(CurveNewLine(cc, d));
    rounded.push_back(CurveNewArcBulge(d, e, quarter));
    rounded.push_back(CurveNewLine(e, f));
    rounded.push_back(CurveNewArcBulge(f, g, quarter));
    rounded.push_back(CurveNewLine(g, k));
    rounded.push_back(CurveNewArcBulge(k, a, quarter));
    const double radius = 0.5 * w;
    const Point2D centre = low + Point2D{w, h};
    std::vector<CurvePtr> halves;
    halves.push_back(
        CurveNewArcBulge({centre.x, centre.y - radius}, {centre.x, centre.y + radius}, 1.0));
    halves.push_back(
        CurveNewArcBulge({centre.x, centre.y + radius}, {centre.x, centre.y - radius}, 1.0));
    std::vector<CurvePtr> chain;
    const int n = 3 + i % 6;
    std::vector<Point2D> corners;
    for (int j = 0; j < n; ++j) {
      const double angle = 2.0 * std::numbers::pi * (j + 0.4 * unit(random)) / n;
      corners.push_back(low + w * Point2D{std::cos(angle), std::sin(angle)});
    }
    for (int j = 0; j < n; ++j) {
      const Point2D from = corners[static_cast<std::size_t>(j)];
      const Point2D to = corners[static_cast<std::size_t>((j + 1) % n)];
      chain.push_back(j % 2 == 0 ? CurveNewLine(from, to)
                                 : CurveNewArcBulge(from, to, 0.8 * unit(random)));
    }
    // Some arcs and lines used over part of their range, as the offsets' cut-back ends are.
    for (std::size_t j = 0; j < chain.size(); j += 3) {
      CurveSetRangeT(*chain[j], 0.1 * std::abs(unit(random)), 1.0 - 0.1 * std::abs(unit(random)));
    }
    for (std::vector<CurvePtr>* curves : {&rounded, &halves, &chain}) {
      const std::size_t count = curves->size();
      for (std::size_t first = 0; first < count; ++first) {
        List<Edge> edges;
        for (std::size_t j = 0; j < count; ++j) {
          const Curve& curve = *(*curves)[(first + j) % count];
          ListAppend(edges, EdgeNew(nullptr, CurveCopy(curve),
                                    (i + static_cast<int>(j)) % 5 == 0 ? -1 : 1));
        }
        LoopPtr loop(LoopNew(nullptr, std::move(edges)));
        check(*loop, curves == &rounded ? "rounded" : curves == &halves ? "halves" : "chain", i);
      }
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
