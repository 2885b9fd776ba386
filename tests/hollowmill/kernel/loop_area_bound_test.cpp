#include "hollowmill/kernel/loop_area_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/edge_chaining.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/loop_ops.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

class LoopAreaBoundTest : public testing::RunTimeTolerances {};

// What happens to a noted loop before it is asked again.
enum class Between {
  kNothing,
  kTurned,
  kGapsClosed,
  kGapsClosedThenTurned,
  kTurnedThenGapsClosed,
  kEndMoved,
};

// A closed loop of n edges about `origin` at the scale, star-shaped, each corner from `shape`:
// lines, whole arcs bulging either way up to a half turn, arcs over part of their record and arcs
// of more than a half turn; every third edge runs against its record. With `gaps`, the edges' ends
// miss one another by up to `gap` and some corners carry an edge shorter than the coincidence
// tolerance, for a gap pass to join and drop.
LoopPtr StarLoop(std::mt19937& random, int n, double scale, Point2D origin, int shape, bool gaps,
                 double gap) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double tiny = 0.1 * Tolerances().Coincidence();
  List<Edge> edges;
  std::vector<Point2D> corners;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * std::numbers::pi * (k + 0.4 * unit(random)) / n;
    const double r = scale * (0.6 + 0.4 * unit(random));
    corners.push_back(origin + r * Point2D{std::cos(a), std::sin(a)});
  }
  for (int k = 0; k < n; ++k) {
    Point2D a = corners[static_cast<std::size_t>(k)];
    const Point2D b = corners[static_cast<std::size_t>((k + 1) % n)];
    if (gaps && k % 5 == 1) a = a + gap * unit(random) * Point2D{0.6, -0.8};
    if (gaps && k % 7 == 3) {
      ListAppend(edges, EdgeNew(nullptr, CurveNewLine(a, a + Point2D{tiny, 0.0}), 1));
      a = a + Point2D{tiny, 0.0};
    }
    const bool against = k % 3 == 0;
    CurvePtr curve;
    switch ((shape + k) % 5) {
      case 0:
        curve = against ? CurveNewLine(b, a) : CurveNewLine(a, b);
        break;
      case 1:
      case 2: {
        const double bulge = (k % 2 == 0 ? 1.0 : -1.0) * unit(random);
        curve = against ? CurveNewArcBulge(b, a, -bulge) : CurveNewArcBulge(a, b, bulge);
        break;
      }
      case 3: {
        // A part of a longer record, running from a to b.
        curve = CurveNewArcBulge(a, a + 2.0 * (b - a), 0.2);
        CurveSetRangeT(*curve, 0.0, 0.5);
        Point2D end;
        EdgePtr probe(EdgeNew(nullptr, CurveCopy(*curve), 1));
        EdgeEndPoint(probe.get(), end);
        ListAppend(edges, EdgeNew(nullptr, std::move(curve), 1));
        curve = CurveNewLine(end, b);
        break;
      }
      default:
        curve = CurveNewArcBulge(a, b, 1.5 * (k % 2 == 0 ? 1.0 : -1.0));
        break;
    }
    ListAppend(edges, EdgeNew(nullptr, std::move(curve), against && (shape + k) % 5 != 3 ? -1 : 1));
  }
  return LoopPtr(LoopNew(nullptr, std::move(edges)));
}

// A loop's bound noted once, carried through turns and gap passes, and asked again gives the
// answer the full test gives for the loop as it then stands, for every bound from none to past the
// area and every loop: lines and arcs, near and far from the origin, at every scale, with gaps
// from none to some the pass joins over a wide area. An end moved by any other edit leaves nothing
// of the note behind.
TEST_F(LoopAreaBoundTest, AnswersFromTheNoteAreTheFullTests) {
  const Between betweens[] = {Between::kNothing,
                              Between::kTurned,
                              Between::kGapsClosed,
                              Between::kGapsClosedThenTurned,
                              Between::kTurnedThenGapsClosed,
                              Between::kEndMoved};
  std::mt19937 random(20261218);
  int stood = 0;
  for (const Between between : betweens) {
    for (const double scale : {1e-3, 1.0, 1e4}) {
      for (const double away : {0.0, 1e6}) {
        for (const int n : {64, 150}) {
          for (int shape = 0; shape < 5; ++shape) {
            for (const double gapShare : {1e-9, 1e-5, 1e-2}) {
              const double gap = scale * gapShare;
              SCOPED_TRACE(::testing::Message() << "between " << static_cast<int>(between)
                                                << " scale " << scale << " away " << away << " n "
                                                << n << " shape " << shape << " gap " << gap);
              const Point2D origin{away, -0.5 * away};
              LoopPtr loop = StarLoop(random, n, scale, origin, shape, true, gap);
              const double tol = Tolerances().Coincidence();
              EXPECT_EQ(LoopAreaSignNoting(loop.get(), tol),
                        LoopAreaSignShownBeyond(loop.get(), tol));
              const bool turn = between == Between::kTurned ||
                                between == Between::kGapsClosedThenTurned ||
                                between == Between::kTurnedThenGapsClosed;
              if (between == Between::kTurnedThenGapsClosed) LoopReverse(loop.get());
              if (between == Between::kGapsClosed || between == Between::kGapsClosedThenTurned ||
                  between == Between::kTurnedThenGapsClosed) {
                LoopCloseGaps(loop.get(), 10.0 * gap);
                stood += (loop->flags & kLoopAreaBounded) != 0 ? 1 : 0;
              }
              if (turn && between != Between::kTurnedThenGapsClosed) LoopReverse(loop.get());
              if (between == Between::kEndMoved) {
                // Half the loop folded onto one point: the area shrinks by about half.
                Edge* first = LoopFirstEdge(loop.get());
                Point2D start;
                EdgeStartPoint(first, start);
                int k = 0;
                for (Edge* edge : loop->edges) {
                  if (k++ > 0 && k < n / 2) {
                    EdgeMoveStartTo(edge, start);
                    EdgeMoveEndTo(edge, start);
                  }
                }
              }
              const double area = std::abs(LoopArea(loop.get()));
              std::vector<double> bounds{0.0, tol, 2.0 * area, area};
              for (int j = 1; j <= 52; ++j) {
                bounds.push_back(area * (1.0 - std::ldexp(1.0, -j)));
                bounds.push_back(area * (1.0 + std::ldexp(1.0, -j)));
              }
              for (const double bound : bounds) {
                EXPECT_EQ(LoopAreaSignNoting(loop.get(), bound),
                          LoopAreaSignShownBeyond(loop.get(), bound))
                    << "bound " << bound << " area " << area;
              }
              if (HasFailure()) return;
            }
          }
        }
      }
    }
  }
  // The gap passes mostly widen the note rather than drop it.
  EXPECT_GT(stood, 0);
}

// A copy of a noted loop measures its own area: the note is the noted record's alone.
TEST_F(LoopAreaBoundTest, ACopyCarriesNoNote) {
  std::mt19937 random(7);
  LoopPtr loop = StarLoop(random, 80, 1.0, {0.0, 0.0}, 0, false, 0.0);
  ASSERT_NE(LoopAreaSignNoting(loop.get(), 0.0), 0);
  LoopPtr copy(LoopCopy(loop.get()));
  EXPECT_EQ(copy->flags & kLoopAreaBounded, 0);
}

}  // namespace
}  // namespace marvane::hollowmill
