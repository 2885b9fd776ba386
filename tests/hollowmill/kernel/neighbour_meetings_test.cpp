#include "hollowmill/kernel/neighbour_meetings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "hollowmill/kernel/arc_meetings.h"
#include "hollowmill/kernel/crossing_graph.h"
#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/curve_intersection.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/edge_joins.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

// What the crossing search makes of e and the edge after it, f, once solved: true where it makes
// no record, every meeting lying at their joint.
bool SolvedMeetOnlyAtJoint(const Edge& e, const Edge& f) {
  ArcMeetings meetings;
  if (!IntersectLinesAndArcs(*e.curve, *f.curve, 0, meetings)) return false;
  const double r = GetResolution();
  for (int k = 0; k < meetings.count; ++k) {
    const ArcMeeting& at = meetings.at[static_cast<std::size_t>(k)];
    if (at.multiplicity == kMeetOverlapEnd && meetings.count > 1) return false;
    if (std::abs(at.t1 - EdgeEndParam(&e).t) > r) return false;
    if (std::abs(at.t2 - EdgeStartParam(&f).t) > r) return false;
  }
  return true;
}

Point2D Turned(Point2D v, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// An edge over a line from `from` to `to`, reaching on by `past` beyond `to` (a range cut back at
// its running end), its record turned round where `backwards`.
EdgePtr LineEdge(Point2D from, Point2D to, double past, bool backwards) {
  const Point2D beyond = to + past * (to - from);
  const double t = 1.0 / (1.0 + past);
  CurvePtr curve = backwards ? CurveNewLine(beyond, from) : CurveNewLine(from, beyond);
  if (backwards) {
    CurveSetRangeT(*curve, 1.0 - t, 1.0);
  } else {
    CurveSetRangeT(*curve, 0.0, t);
  }
  return EdgePtr(EdgeNew(nullptr, std::move(curve), backwards ? -1 : 1));
}

// The same edge running the other way along it: a line leaving `to` and ending at `from`, reaching
// back by `past` before `to`.
EdgePtr LineEdgeOut(Point2D to, Point2D from, double past, bool backwards) {
  EdgePtr edge = LineEdge(from, to, past, !backwards);
  edge->direction = -edge->direction;
  return edge;
}

// An edge over a whole arc record from `start`, leaving along `tangent` and turning by `sweep`
// with radius `radius`, its record turned round where `backwards`; `arriving` makes the edge run
// the other way, ending at `start`.
EdgePtr ArcEdge(Point2D start, Point2D tangent, double radius, double sweep, bool backwards,
                bool arriving) {
  const Point2D unit = (1.0 / std::hypot(tangent.x, tangent.y)) * tangent;
  const double chord = 2.0 * radius * std::sin(std::abs(sweep) / 2.0);
  const Point2D end = start + chord * Turned(unit, sweep / 2.0);
  const double bulge = std::tan(sweep / 4.0);
  CurvePtr curve =
      backwards ? CurveNewArcBulge(end, start, -bulge) : CurveNewArcBulge(start, end, bulge);
  const int direction = backwards != arriving ? -1 : 1;
  return EdgePtr(EdgeNew(nullptr, std::move(curve), direction));
}

class NeighbourMeetings : public testing::RunTimeTolerances {};

TEST_F(NeighbourMeetings, PairsRunningOnFromTheirJointAreToldAndOthersAreNot) {
  const Point2D j{3.0, -2.0};
  const Point2D along{1.0, 0.3};
  const Point2D before = j - 0.02 * along;
  const Point2D gap{0.0, 1e-6};
  struct Case {
    std::string name;
    EdgePtr e;
    EdgePtr f;
    bool told;
  };
  Case cases[] = {
      {"lines running on", LineEdge(before, j, 0.0, false),
       LineEdgeOut(j, j + 0.03 * Turned(along, 1e-3), 0.0, false), true},
      {"lines cut back, records turned round", LineEdge(before, j, 0.4, true),
       LineEdgeOut(j, j + 0.03 * Turned(along, -1e-3), 0.7, true), true},
      {"lines at a right angle", LineEdge(before, j, 0.0, false),
       LineEdgeOut(j, j + 0.03 * Turned(along, 1.5), 0.3, false), true},
      {"short lines at a right angle", LineEdge(j - 1e-3 * along, j, 0.0, false),
       LineEdgeOut(j, j + 1e-3 * Turned(along, -1.5), 0.0, true), true},
      {"lines within the coincidence tolerance taken for one",
       LineEdge(j - 1e-5 * along, j, 0.0, false),
       LineEdgeOut(j, j + 1e-5 * Turned(along, -1.5), 0.0, true), false},
      {"lines folding back", LineEdge(before, j, 0.0, false),
       LineEdgeOut(j, j - 0.03 * Turned(along, 1e-3), 0.0, false), false},
      {"lines apart at the joint", LineEdge(before, j, 0.0, false),
       LineEdgeOut(j + gap, j + gap + 0.03 * along, 0.0, false), false},
      {"a line shorter than the coincidence tolerance", LineEdge(j - 1e-5 * along, j, 0.0, false),
       LineEdgeOut(j, j + 0.03 * along, 0.0, false), false},
      {"a line into a tangent arc", LineEdge(before, j, 0.0, false),
       ArcEdge(j, along, 5.0, 2e-3, false, false), true},
      {"a tangent arc into a line", ArcEdge(j, -1.0 * along, 5.0, 2e-3, true, true),
       LineEdgeOut(j, j + 0.03 * along, 0.0, false), true},
      {"a line cut back at the arc", LineEdge(before, j, 0.2, false),
       ArcEdge(j, along, 5.0, 2e-3, false, false), false},
      {"an arc leaving at an angle, its circle meeting the line again far off",
       LineEdge(before, j, 0.0, false), ArcEdge(j, Turned(along, 0.8), 5.0, 2e-3, false, false),
       true},
      {"an arc leaving at an angle and turning back across the line",
       LineEdge(before, j, 0.0, false), ArcEdge(j, Turned(along, 0.3), 0.05, -1.0, false, false),
       false},
      {"a flat arc leaving at an angle", LineEdge(before, j, 0.0, false),
       ArcEdge(j, Turned(along, 0.8), 5.0, 1e-7, false, false), false},
  };
  for (Case& c : cases) {
    EXPECT_EQ(NeighboursMeetOnlyAtJoint(*c.e, *c.f), c.told) << c.name;
    if (c.told) {
      EXPECT_TRUE(SolvedMeetOnlyAtJoint(*c.e, *c.f)) << c.name;
    }
  }
}

// Random neighbours as offsets and outlines make them, mostly near the edge of what the test
// tells: joints apart by nothing up to far beyond the resolution, turns from a hair to a fold,
// lengths about the coincidence tolerance and up, tangent and untangent arcs, ranges cut back and
// records turned round. Every pair told must be one the solver finds meeting only at its joint,
// and many must be told.
TEST_F(NeighbourMeetings, EveryPairToldMeetsOnlyAtItsJointWhenSolved) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return lo * std::pow(hi / lo, unit(random));
  };
  const auto turn = [&]() {
    const double sign = unit(random) < 0.5 ? -1.0 : 1.0;
    switch (random() % 4) {
      case 0:
        return 0.0;
      case 1:
        return sign * logUniform(1e-9, 1e-3);
      case 2:
        return sign * logUniform(1e-3, 1.0);
      default:
        return sign * logUniform(1.0, 3.14);
    }
  };
  int told = 0;
  int solvedJointOnly = 0;
  constexpr int kPairs = 200000;
  for (int i = 0; i < kPairs; ++i) {
    const double scale = logUniform(1e-2, 1e4);
    const Point2D j{scale * (2.0 * unit(random) - 1.0), scale * (2.0 * unit(random) - 1.0)};
    const Point2D in = Turned({1.0, 0.0}, 2.0 * std::numbers::pi * unit(random));
    const Point2D out = Turned(in, turn());
    const double gapSize = random() % 3 == 0 ? 0.0 : logUniform(1e-17, 1e-4) * scale;
    const Point2D gap = gapSize * Turned({1.0, 0.0}, 2.0 * std::numbers::pi * unit(random));
    const double lengthE = logUniform(1e-5, 1.0);
    const double lengthF = logUniform(1e-5, 1.0);
    const double pastE = random() % 2 == 0 ? 0.0 : logUniform(1e-3, 2.0);
    const double pastF = random() % 2 == 0 ? 0.0 : logUniform(1e-3, 2.0);
    const bool backE = random() % 2 == 0;
    const bool backF = random() % 2 == 0;
    EdgePtr e;
    EdgePtr f;
    switch (random() % 3) {
      case 0:
        e = LineEdge(j - lengthE * in, j, pastE, backE);
        f = LineEdgeOut(j + gap, j + gap + lengthF * out, pastF, backF);
        break;
      case 1: {
        e = LineEdge(j - lengthE * in, j, pastE, backE);
        const double sweep = turn() / 4.0;
        f = ArcEdge(j + gap, out, lengthF / std::max(std::abs(sweep), 1e-6), sweep, backF, false);
        break;
      }
      default: {
        const double sweep = turn() / 4.0;
        e = ArcEdge(j + gap, -1.0 * in, lengthE / std::max(std::abs(sweep), 1e-6), sweep, backE,
                    true);
        f = LineEdgeOut(j, j + lengthF * out, pastF, backF);
        break;
      }
    }
    if (e == nullptr || f == nullptr) continue;
    const bool solved = SolvedMeetOnlyAtJoint(*e, *f);
    solvedJointOnly += solved ? 1 : 0;
    if (!NeighboursMeetOnlyAtJoint(*e, *f)) continue;
    ++told;
    ASSERT_TRUE(solved) << "pair " << i;
  }
  EXPECT_GT(told, kPairs / 10);
  // The random pairs reach well beyond what the test tells.
  EXPECT_GT(solvedJointOnly - told, kPairs / 20);
}

// A loop of two arcs: from `start` to `end` with bulge `bulge`, then back from `back` to `start`
// with bulge `backBulge` (the other half of the circle where `back` is `end` and the bulges agree
// at 1 or -1), both run along `direction`, or against it when it is -1.
LoopPtr TwoArcLoop(Point2D start, Point2D end, double bulge, Point2D back, double backBulge,
                   int direction, bool closed) {
  OwnedEdges edges;
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge(start, end, bulge), direction));
  ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge(back, start, backBulge), direction));
  LoopPtr loop(LoopNew(nullptr));
  LoopAppendEdges(loop.get(), edges);
  loop->closed = closed;
  return loop;
}

struct Vertex {
  int edge;
  double t;
  Point2D point;
  std::int32_t flags;
};

// The loop searched against itself for its joints, as an offset's pieces are: its crossing
// vertices (by the index of their edge) and whether it is taken for closed afterwards.
std::vector<Vertex> SearchItself(Loop& loop, bool& closed) {
  LoopsFindCrossings(&loop, &loop, 0, false, EdgeSearch::kIndexed);
  std::vector<Vertex> found;
  for (const CrossingVertex* v : loop.crossings) {
    found.push_back({v->edge == ListFirstData(loop.edges) ? 0 : 1, v->param.t, v->point, v->flags});
  }
  closed = loop.closed;
  LoopClearCrossings(&loop);
  return found;
}

// A loop the test may tell as a circle in halves, searched against the same loop left open, which
// the test turns down and the search solves: the same vertices to the bit, none at all where told,
// and both loops closed afterwards.
void ExpectSearchedAsSolved(Point2D start, Point2D end, double bulge, Point2D back,
                            double backBulge, int direction, bool told) {
  LoopPtr quick = TwoArcLoop(start, end, bulge, back, backBulge, direction, true);
  LoopPtr solved = TwoArcLoop(start, end, bulge, back, backBulge, direction, false);
  ASSERT_EQ(LoopIsCircleInHalves(*quick), told);
  ASSERT_FALSE(LoopIsCircleInHalves(*solved));
  bool quickClosed = false;
  bool solvedClosed = false;
  const std::vector<Vertex> a = SearchItself(*quick, quickClosed);
  const std::vector<Vertex> b = SearchItself(*solved, solvedClosed);
  EXPECT_EQ(quickClosed, solvedClosed);
  ASSERT_EQ(a.size(), b.size());
  if (told) {
    EXPECT_TRUE(a.empty());
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].edge, b[i].edge);
    EXPECT_TRUE(SameBits(a[i].t, b[i].t));
    EXPECT_TRUE(SameBits(a[i].point.x, b[i].point.x) && SameBits(a[i].point.y, b[i].point.y));
    EXPECT_EQ(a[i].flags, b[i].flags);
  }
}

bool SameCurveBits(const Curve& p, const Curve& q) {
  const auto* a = std::get_if<BulgeArc>(&p.geometry);
  const auto* b = std::get_if<BulgeArc>(&q.geometry);
  return a != nullptr && b != nullptr && WindowsSameBits(*a, *b) &&
         a->degenerate == b->degenerate && SameBits(p.start.t, q.start.t) &&
         SameBits(p.end.t, q.end.t) && SameBits(p.box.xmin, q.box.xmin) &&
         SameBits(p.box.ymin, q.box.ymin) && SameBits(p.box.xmax, q.box.xmax) &&
         SameBits(p.box.ymax, q.box.ymax);
}

// The gaps of the loop closed against those of copies of its edges closed in full: the same
// curves to the bit, and the loop marked as closed of gaps.
void ExpectGapsClosedAsInFull(Point2D start, Point2D end, double bulge, Point2D back,
                              double backBulge, int direction) {
  LoopPtr loop = TwoArcLoop(start, end, bulge, back, backBulge, direction, true);
  OwnedEdges copies;
  for (const Edge* edge : loop->edges) ListAppend(copies, EdgeCopy(edge));
  const double gap = 100.0 * Tolerances().Coincidence();
  // The copies still name the loop as their owner: closed first, they leave its mark alone.
  EdgesCloseGaps(copies, gap);
  LoopCloseGaps(loop.get(), gap);
  EXPECT_NE(loop->flags & kLoopGapsJoined, 0);
  ASSERT_EQ(loop->edges.count(), copies.count());
  const ListNode<Edge>* copy = copies.first();
  for (const Edge* edge : loop->edges) {
    EXPECT_TRUE(SameCurveBits(*edge->curve, *copy->data->curve));
    copy = copy->next;
  }
}

TEST_F(NeighbourMeetings, ACircleInHalvesIsToldSearchedAsWhenSolvedAndClosedAsInFull) {
  const Point2D s{12.5, -3.25};
  const Point2D e{20.5, -3.25};
  const Point2D slanted{16.0 + 4.0 * std::cos(0.7), -3.25 + 4.0 * std::sin(0.7)};
  const Point2D tilt = 2.0 * Point2D{16.0, -3.25} - slanted;
  const double tiny = 2.0 * Tolerances().Coincidence();
  struct Case {
    const char* name;
    Point2D start;
    Point2D end;
    double bulge;
    Point2D back;
    double backBulge;
    int direction;
    bool told;
  };
  const Case cases[] = {
      {"halves, clockwise", s, e, -1.0, e, -1.0, 1, true},
      {"halves, counter-clockwise, run backwards", s, e, 1.0, e, 1.0, -1, true},
      {"halves on a slanted chord", tilt, slanted, -1.0, slanted, -1.0, -1, true},
      {"the second half retracing the first", s, e, -1.0, e, 1.0, 1, false},
      {"an arc and the rest of its circle", s, e, 0.5, e, 2.0, 1, false},
      {"halves a hair apart", s, e, -1.0, e + Point2D{0.0, 1e-12}, -1.0, 1, false},
      {"halves apart by more than the fine tolerance", s, e, -1.0, e + Point2D{0.0, 1e-6}, -1.0, 1,
       false},
      {"a chord of twice the coincidence tolerance", s, s + Point2D{tiny, 0.0}, -1.0,
       s + Point2D{tiny, 0.0}, -1.0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSearchedAsSolved(c.start, c.end, c.bulge, c.back, c.backBulge, c.direction, c.told);
    ExpectGapsClosedAsInFull(c.start, c.end, c.bulge, c.back, c.backBulge, c.direction);
  }
  // Edges run different ways, a third edge and a cut range are turned down.
  {
    OwnedEdges edges;
    ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge(s, e, -1.0), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveNewArcBulge(s, e, 1.0), -1));
    LoopPtr loop(LoopNew(nullptr));
    LoopAppendEdges(loop.get(), edges);
    loop->closed = true;
    EXPECT_FALSE(LoopIsCircleInHalves(*loop));
  }
  LoopPtr cut = TwoArcLoop(s, e, -1.0, e, -1.0, 1, true);
  CurveSetRangeT(*ListFirstData(cut->edges)->curve, 0.0, 0.5);
  EXPECT_FALSE(LoopIsCircleInHalves(*cut));
  SetResolution(0.3);
  LoopPtr coarse = TwoArcLoop(s, e, -1.0, e, -1.0, 1, true);
  EXPECT_FALSE(LoopIsCircleInHalves(*coarse));
}

// Random circles in halves at every scale and turn, both ways round and run both ways: every one
// told is searched as when solved, and has its gaps closed as in full, to the bit.
TEST_F(NeighbourMeetings, EveryCircleInHalvesToldIsSearchedAsWhenSolvedAndClosedAsInFull) {
  std::mt19937 random(165);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto logUniform = [&](double lo, double hi) {
    return lo * std::pow(hi / lo, unit(random));
  };
  int told = 0;
  constexpr int kCircles = 4000;
  for (int i = 0; i < kCircles; ++i) {
    SCOPED_TRACE(::testing::Message() << "circle " << i);
    const double scale = logUniform(1e-2, 1e5);
    const Point2D centre{scale * (2.0 * unit(random) - 1.0), scale * (2.0 * unit(random) - 1.0)};
    const double radius = logUniform(1e-4, 1e3);
    // Axis-aligned chords as often as not, as outlines and their offsets mostly have them.
    const double angle = random() % 2 == 0 ? 0.5 * std::numbers::pi * double(random() % 4)
                                           : 2.0 * std::numbers::pi * unit(random);
    const Point2D half = radius * Point2D{std::cos(angle), std::sin(angle)};
    const double bulge = random() % 2 == 0 ? 1.0 : -1.0;
    const int direction = random() % 2 == 0 ? 1 : -1;
    const Point2D start = centre - half;
    const Point2D end = centre + half;
    const bool isTold =
        LoopIsCircleInHalves(*TwoArcLoop(start, end, bulge, end, bulge, direction, true));
    told += isTold ? 1 : 0;
    ExpectSearchedAsSolved(start, end, bulge, end, bulge, direction, isTold);
    ExpectGapsClosedAsInFull(start, end, bulge, end, bulge, direction);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(told, kCircles * 9 / 10);
}

}  // namespace
}  // namespace marvane::hollowmill
