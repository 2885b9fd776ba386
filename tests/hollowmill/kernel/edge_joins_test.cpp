#include "hollowmill/kernel/edge_joins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <variant>
#include <vector>

#include "hollowmill/kernel/curve_constructors.h"
#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

struct EdgeJoinsTest : ::testing::Test {
  TolerancesScope restore{1e-5};
  OwnedEdges edges;

  // Quarter arcs of the unit circle round the origin, counter-clockwise; the second is moved
  // `shift` along the x axis, so it starts that far from where the first ends.
  void QuarterArcs(double shift) {
    const double quarter = std::numbers::pi / 2.0;
    CurvePtr first = CurveNewArc({0, 0}, 1.0, 0.0, quarter, 1);
    CurvePtr second = CurveNewArc({0, 0}, 1.0, quarter, quarter, 1);
    ASSERT_TRUE(first && second);
    auto& arc = std::get<BulgeArc>(second->geometry);
    arc.start.x += shift;
    arc.end.x += shift;
    ListAppend(edges, EdgeNew(nullptr, std::move(first), 1));
    ListAppend(edges, EdgeNew(nullptr, std::move(second), 1));
  }

  std::vector<BulgeArc> Records() const {
    std::vector<BulgeArc> records;
    for (const Edge* edge : edges) records.push_back(std::get<BulgeArc>(edge->curve->geometry));
    return records;
  }
};

// Ends that already meet are left exactly as they were; a gap just above the fine tolerance is
// still closed to one point.
TEST_F(EdgeJoinsTest, OnlyEndsApartAreMoved) {
  struct Case {
    double shift;
    bool moved;
  };
  const double fine = Tolerances().Fine();
  for (const Case& c :
       {Case{0.0, false}, Case{0.5 * fine, false}, Case{20.0 * fine, true}, Case{1e-3, true}}) {
    SCOPED_TRACE(c.shift);
    edges.FreeAll();
    QuarterArcs(c.shift);
    const std::vector<BulgeArc> before = Records();
    const double gap = EdgesJoinGaps(edges, 0.01);
    EXPECT_NEAR(gap, c.shift, 1e-12);
    Point2D end;
    Point2D start;
    ASSERT_TRUE(EdgeEndPoint(edges.first()->data, end));
    ASSERT_TRUE(EdgeStartPoint(edges.last()->data, start));
    if (c.moved) {
      EXPECT_NE(Records(), before);
      EXPECT_LE(PointDistance(end, start), fine);
    } else {
      EXPECT_EQ(Records(), before);
    }
  }
}

// Dropping short edges goes by the length of the part in use: a whole arc with ends far apart
// stays, as does a near full circle whose ends nearly meet, while a short arc, or a long record of
// which only a sliver is used, goes.
TEST_F(EdgeJoinsTest, ShortEdgesAreThoseOfLittleLength) {
  struct Case {
    double sweep;
    double from;
    double to;
    bool dropped;
  };
  const double length = 1e-3;
  for (const Case& c :
       {Case{1.0, 0.0, 1.0, false}, Case{1e-4, 0.0, 1.0, true},
        Case{2.0 * std::numbers::pi - 1e-4, 0.0, 1.0, false}, Case{1.0, 0.5, 0.5 + 1e-5, true}}) {
    SCOPED_TRACE(c.sweep);
    edges.FreeAll();
    CurvePtr arc = CurveNewArc({0, 0}, 1.0, 0.0, c.sweep, 1);
    ASSERT_NE(arc, nullptr);
    CurveSetRangeT(*arc, c.from, c.to);
    ListAppend(edges, EdgeNew(nullptr, std::move(arc), 1));
    ListAppend(edges, EdgeNew(nullptr, CurveNewLine({5, 5}, {6, 5}), 1));
    EdgesDropShort(edges, length);
    EXPECT_EQ(edges.count(), c.dropped ? 1 : 2);
  }
}

// A seeded chain of lines and arcs, run along or against their records, over whole records or
// parts of them, with gaps from none to well above the fine tolerance between them.
void SeededChain(unsigned seed, List<Edge>& chain) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int count = 3 + static_cast<int>(seed % 6);
  Point2D at{0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    const double angle = 0.8 * i + unit(random);
    const Point2D next = at + Point2D{std::cos(angle), std::sin(angle)};
    const bool against = (seed + i) % 3 == 0;
    const Point2D from = against ? next : at;
    const Point2D to = against ? at : next;
    const double turn = (against ? std::numbers::pi : 0.0) + angle - 0.3 - unit(random);
    CurvePtr curve = (seed + i) % 2 == 0
                         ? CurveNewLine(from, to)
                         : CurveNewArcStartTangent(from, {std::cos(turn), std::sin(turn)}, to);
    if ((seed + i) % 5 == 0) CurveSetRangeT(*curve, 0.05, 0.97);
    ListAppend(chain, EdgeNew(nullptr, std::move(curve), against ? -1 : 1));
    const double gap = (seed + i) % 4 == 0 ? 0.0 : 1e-4 * unit(random);
    at = next + Point2D{gap, -0.5 * gap};
  }
}

// Joins the chain's gaps junction by junction, as the one-pass join must; the widest join made.
double JoinJunctionsOneByOne(List<Edge>& chain) {
  const double fine = Tolerances().Fine();
  double widest = 0.0;
  for (ListNode<Edge>* node = chain.first(); node->next != nullptr; node = node->next) {
    Point2D end;
    Point2D start;
    EXPECT_TRUE(EdgeEndPoint(node->data, end));
    EXPECT_TRUE(EdgeStartPoint(node->next->data, start));
    if (PointDistance(end, start) > fine) {
      widest = std::max(widest, EdgesJoinAt(node->data, node->next->data));
    }
  }
  return widest;
}

bool SameDoubles(const double* a, const double* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
  }
  return true;
}

// The two chains hold the same curves, bit for bit (record, range and box), with the same spans,
// run the same way.
void ExpectSameChain(const List<Edge>& got, const List<Edge>& want) {
  ASSERT_EQ(got.count(), want.count());
  int k = 0;
  for (const ListNode<Edge>*a = got.first(), *b = want.first(); a != nullptr;
       a = a->next, b = b->next, ++k) {
    const Curve& mine = *a->data->curve;
    const Curve& theirs = *b->data->curve;
    ASSERT_EQ(mine.geometry.index(), theirs.geometry.index()) << "curve " << k;
    if (const auto* line = std::get_if<LineSegment>(&mine.geometry)) {
      const auto& other = std::get<LineSegment>(theirs.geometry);
      const double g[] = {line->start.x, line->start.y, line->end.x, line->end.y};
      const double w[] = {other.start.x, other.start.y, other.end.x, other.end.y};
      EXPECT_TRUE(SameDoubles(g, w, 4)) << "curve " << k;
    } else {
      const auto& arc = std::get<BulgeArc>(mine.geometry);
      const auto& other = std::get<BulgeArc>(theirs.geometry);
      const double g[] = {arc.start.x, arc.start.y, arc.end.x, arc.end.y, arc.bulge};
      const double w[] = {other.start.x, other.start.y, other.end.x, other.end.y, other.bulge};
      EXPECT_TRUE(SameDoubles(g, w, 5)) << "curve " << k;
    }
    const double g[] = {mine.start.t,  mine.end.t,    mine.box.xmin,
                        mine.box.ymin, mine.box.xmax, mine.box.ymax};
    const double w[] = {theirs.start.t,  theirs.end.t,    theirs.box.xmin,
                        theirs.box.ymin, theirs.box.xmax, theirs.box.ymax};
    EXPECT_TRUE(SameDoubles(g, w, 6)) << "curve " << k;
    EXPECT_EQ(mine.start.span, theirs.start.span) << "curve " << k;
    EXPECT_EQ(mine.end.span, theirs.end.span) << "curve " << k;
    EXPECT_EQ(a->data->direction, b->data->direction) << "curve " << k;
  }
}

// Joining a chain's gaps in one pass measures each gap between the very end and start points the
// edges give, and moves the curves just as joining the junctions one by one does.
TEST_F(EdgeJoinsTest, ChainJoinsAsJunctionByJunction) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    edges.FreeAll();
    SeededChain(seed, edges);
    OwnedEdges one_by_one;
    SeededChain(seed, one_by_one);
    const double expected = JoinJunctionsOneByOne(one_by_one);
    ASSERT_GT(expected, Tolerances().Fine());
    EXPECT_EQ(EdgesJoinGaps(edges, 0.0), expected);
    ExpectSameChain(edges, one_by_one);
  }
}

// The seeded chain with edges shorter than the coincidence tolerance put in at some junctions,
// and at the front and back for some seeds: tiny lines and tiny parts of arcs, some run backwards.
void SeededChainWithShortEdges(unsigned seed, List<Edge>& chain) {
  SeededChain(seed, chain);
  const double tiny = 0.2 * Tolerances().Coincidence();
  int k = 0;
  for (ListNode<Edge>* node = chain.first(); node != nullptr; node = node->next, ++k) {
    if ((seed + static_cast<unsigned>(k)) % 3 != 1) continue;
    Point2D end;
    ASSERT_TRUE(EdgeEndPoint(node->data, end));
    CurvePtr curve = k % 2 == 0 ? CurveNewLine(end, end + Point2D{tiny, 0.5 * tiny})
                                : CurveNewArc(end, 1.0, 0.3, 0.5 * tiny, 1);
    node = ListInsertAfter(chain, node, EdgeNew(nullptr, std::move(curve), k % 4 == 3 ? -1 : 1));
  }
  if (seed % 4 == 0) {
    Point2D start;
    ASSERT_TRUE(EdgeStartPoint(chain.first()->data, start));
    ListInsertBefore(chain, chain.first(),
                     EdgeNew(nullptr, CurveNewLine(start - Point2D{0.0, tiny}, start), 1));
  }
}

// Dropping the short edges in the same walk as the joins leaves the chain that dropping them all
// first and then joining junction by junction gives.
TEST_F(EdgeJoinsTest, ShortEdgesGoAsIfDroppedBeforeTheJoins) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    edges.FreeAll();
    SeededChainWithShortEdges(seed, edges);
    OwnedEdges reference;
    SeededChainWithShortEdges(seed, reference);
    const std::int32_t before = reference.count();
    EdgesDropShort(reference, Tolerances().Coincidence());
    ASSERT_LT(reference.count(), before);
    const double expected = JoinJunctionsOneByOne(reference);
    EXPECT_EQ(EdgesJoinGaps(edges, 0.0), expected);
    ExpectSameChain(edges, reference);
  }
}

// A chain brought back round to its start: after the seeded chain a near full circle whose ends lie
// within the coincidence tolerance of each other (for some seeds), then a line back to the chain's
// start, ending `closing` short of it.
void SeededClosedChain(unsigned seed, double closing, List<Edge>& chain) {
  SeededChain(seed, chain);
  Point2D end;
  ASSERT_TRUE(EdgeEndPoint(chain.last()->data, end));
  if (seed % 3 == 0) {
    const double sweep = 2.0 * std::numbers::pi - 0.5 * Tolerances().Coincidence();
    ListAppend(chain, EdgeNew(nullptr, CurveNewArc(end - Point2D{1.0, 0.0}, 1.0, 0.0, sweep, 1),
                              seed % 2 == 0 ? 1 : -1));
    ASSERT_TRUE(EdgeEndPoint(chain.last()->data, end));
  }
  Point2D start;
  ASSERT_TRUE(EdgeStartPoint(chain.first()->data, start));
  ListAppend(chain, EdgeNew(nullptr, CurveNewLine(end, start + Point2D{0.0, closing}), 1));
}

// The joins along a chain come first, then the join back to the start when the ends lie within
// the gap, read between the ends as the other joins left them (the first edge's record may have
// been rebuilt by the join at its end); a nearly closed arc is measured, and may be straightened,
// before its joins.
TEST_F(EdgeJoinsTest, ClosingJoinFollowsTheOthers) {
  const double gap = 1e-3;
  for (const double closing : {0.0, 0.5 * Tolerances().Fine(), 2e-4, 2.0 * gap}) {
    for (unsigned seed = 0; seed < 24; ++seed) {
      SCOPED_TRACE(::testing::Message() << "closing " << closing << " seed " << seed);
      edges.FreeAll();
      SeededClosedChain(seed, closing, edges);
      OwnedEdges reference;
      SeededClosedChain(seed, closing, reference);
      EdgesDropShort(reference, Tolerances().Coincidence());
      double expected = JoinJunctionsOneByOne(reference);
      ASSERT_GT(expected, Tolerances().Fine());
      Point2D end;
      Point2D start;
      ASSERT_TRUE(EdgeEndPoint(reference.last()->data, end));
      ASSERT_TRUE(EdgeStartPoint(reference.first()->data, start));
      const double back = PointDistance(end, start);
      if (back <= gap && back > Tolerances().Fine()) {
        expected = std::max(expected, EdgesJoinAt(reference.last()->data, reference.first()->data));
      }
      EXPECT_EQ(EdgesJoinGaps(edges, gap), expected);
      ExpectSameChain(edges, reference);
    }
  }
}

// A chain of lines turning left, each starting `gaps[i]` fine tolerances from where the one before
// ends, the gap leaning a different way at each junction.
void LinesWithGaps(const std::vector<double>& gaps, List<Edge>& chain) {
  const double fine = Tolerances().Fine();
  Point2D at{0.0, 0.0};
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    const double angle = 0.7 * static_cast<double>(i) + 0.1;
    const Point2D next = at + Point2D{std::cos(angle), std::sin(angle)};
    ListAppend(chain, EdgeNew(nullptr, CurveNewLine(at, next), 1));
    if (i == gaps.size()) break;
    const double lean = 1.3 * static_cast<double>(i);
    at = next + gaps[i] * fine * Point2D{std::cos(lean), std::sin(lean)};
  }
}

// Closing the gaps without the largest passes over the gaps below the fine tolerance unmeasured,
// and leaves every chain as the measured walk does, bit for bit: gaps on either side of the fine
// tolerance and right at it, the seeded chains with their short edges and the closed ones.
TEST_F(EdgeJoinsTest, ClosingGapsUnmeasuredMovesAsTheMeasuredWalk) {
  const std::vector<std::vector<double>> gapTables = {
      {0.0, 0.3, 0.999999, 1.0 - 1e-10, 1.0},
      {1.0 + 1e-12, 1.0 + 1e-8, 1.5, 20.0, 0.5},
      {0.999999999, 1.000000001, 0.0, 1.0 + 1e-6, 1e3},
  };
  for (const std::vector<double>& gaps : gapTables) {
    SCOPED_TRACE(gaps[1]);
    OwnedEdges measured;
    LinesWithGaps(gaps, measured);
    edges.FreeAll();
    LinesWithGaps(gaps, edges);
    EdgesJoinGaps(measured, 0.0);
    EdgesCloseGaps(edges, 0.0);
    ExpectSameChain(edges, measured);
  }
  for (unsigned seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    OwnedEdges measured;
    SeededChainWithShortEdges(seed, measured);
    edges.FreeAll();
    SeededChainWithShortEdges(seed, edges);
    EdgesJoinGaps(measured, 0.0);
    EdgesCloseGaps(edges, 0.0);
    ExpectSameChain(edges, measured);
    OwnedEdges closedMeasured;
    SeededClosedChain(seed, 2e-4, closedMeasured);
    edges.FreeAll();
    SeededClosedChain(seed, 2e-4, edges);
    EdgesJoinGaps(closedMeasured, 1e-3);
    EdgesCloseGaps(edges, 1e-3);
    ExpectSameChain(edges, closedMeasured);
  }
}

}  // namespace
}  // namespace marvane::hollowmill

namespace marvane::hollowmill {
namespace {

// What is done to a chain of whole lines that meet exactly, at one of its lines.
enum class Upset {
  kNone,
  kGapAboveFine,
  kGapBelowFine,
  kShortLineBefore,
  kZeroLineBefore,
  kPartOfRecord,
  kArc,
  kNaNEnd,
  kInfiniteEnd,
  kInfiniteCorner,
  kZerosOfOtherSign,
  kClosingGap,
};

// A seeded polygon of `n` whole lines, each starting exactly where the one before ends, every
// third run against its record, the last back to the first's start (or 2e-4 short of it); the
// line at `at` upset as told.
void ExactLines(unsigned seed, int n, Upset upset, int at, List<Edge>& chain) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> wobble(-0.2, 0.2);
  const double fine = Tolerances().Fine();
  const double tiny = 0.2 * Tolerances().Coincidence();
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / n;
    const double r = 1.0 + wobble(random);
    points.push_back({r * std::cos(angle), r * std::sin(angle)});
  }
  if (upset == Upset::kZerosOfOtherSign) points[static_cast<std::size_t>(at)] = {0.0, 0.0};
  // The lines on either side of the corner meet exactly there.
  if (upset == Upset::kInfiniteCorner) {
    points[static_cast<std::size_t>(at)].y = std::numeric_limits<double>::infinity();
  }
  for (int i = 0; i < n; ++i) {
    Point2D from = points[static_cast<std::size_t>(i)];
    Point2D to = points[static_cast<std::size_t>((i + 1) % n)];
    if (i == n - 1 && upset == Upset::kClosingGap) to = to + Point2D{2e-4, 0.0};
    if (i == at) {
      switch (upset) {
        case Upset::kGapAboveFine:
          from = from + Point2D{20.0 * fine, -10.0 * fine};
          break;
        case Upset::kGapBelowFine:
          from = from + Point2D{0.3 * fine, 0.0};
          break;
        case Upset::kShortLineBefore:
        case Upset::kZeroLineBefore: {
          const Point2D past = upset == Upset::kShortLineBefore ? from + Point2D{tiny, 0.0} : from;
          ListAppend(chain, EdgeNew(nullptr, CurveNewLine(from, past), 1));
          from = past;
          break;
        }
        case Upset::kNaNEnd:
          to.x = std::numeric_limits<double>::quiet_NaN();
          break;
        case Upset::kInfiniteEnd:
          to.y = std::numeric_limits<double>::infinity();
          break;
        case Upset::kZerosOfOtherSign:
          from = {-0.0, -0.0};
          break;
        default:
          break;
      }
    }
    const bool against = (seed + static_cast<unsigned>(i)) % 3 == 0;
    CurvePtr curve;
    if (i == at && upset == Upset::kArc) {
      const Point2D chord = to - from;
      curve = CurveNewArcStartTangent(from, chord + Point2D{-0.3 * chord.y, 0.3 * chord.x}, to);
      ListAppend(chain, EdgeNew(nullptr, std::move(curve), 1));
      continue;
    }
    curve = against ? CurveNewLine(to, from) : CurveNewLine(from, to);
    if (i == at && upset == Upset::kPartOfRecord) CurveSetRangeT(*curve, 0.0, 0.999);
    ListAppend(chain, EdgeNew(nullptr, std::move(curve), against ? -1 : 1));
  }
}

// Closing the gaps of a ring of whole lines that meet exactly is skipped; every chain, upset
// anywhere along the ring or at its ends, comes out of it bit for bit as the walk that measures
// the largest gap, which works out every edge's ends, leaves it.
TEST_F(EdgeJoinsTest, RingsOfExactLinesCloseAsTheMeasuredWalk) {
  const Upset upsets[] = {Upset::kNone,
                          Upset::kGapAboveFine,
                          Upset::kGapBelowFine,
                          Upset::kShortLineBefore,
                          Upset::kZeroLineBefore,
                          Upset::kPartOfRecord,
                          Upset::kArc,
                          Upset::kNaNEnd,
                          Upset::kInfiniteEnd,
                          Upset::kInfiniteCorner,
                          Upset::kZerosOfOtherSign,
                          Upset::kClosingGap};
  const double gap = 1e-3;
  for (const Upset upset : upsets) {
    // Short rings are walked whatever they are; the long ones are tested for a ring first.
    for (const int n : {2, 9, 64, 90}) {
      for (const int at : {0, 1, n / 2, n - 1}) {
        const unsigned seed = static_cast<unsigned>(7 * n + at);
        SCOPED_TRACE(::testing::Message()
                     << "upset " << static_cast<int>(upset) << " n " << n << " at " << at);
        OwnedEdges reference;
        ExactLines(seed, n, upset, at, reference);
        EdgesJoinGaps(reference, gap);
        OwnedEdges closed;
        ExactLines(seed, n, upset, at, closed);
        EdgesCloseGaps(closed, gap);
        ExpectSameChain(closed, reference);
      }
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill

namespace marvane::hollowmill {
namespace {

// How the arc at one place of a chain of whole arcs is recorded.
enum class ArcRecord { kWhole, kZerosOfOtherSign, kPart, kBeyondRecord, kDegenerate };

// A seeded chain of arcs bending either way, every other run against its record, with gaps from
// none to well above the fine tolerance between them; the arc at `at` recorded as told.
void WholeArcs(unsigned seed, int n, ArcRecord record, int at, List<Edge>& chain) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Point2D from{0.0, 0.0};
  for (int i = 0; i < n; ++i) {
    const double angle = 0.6 * i + unit(random);
    const Point2D to = from + Point2D{std::cos(angle), std::sin(angle)};
    const double turn = angle + (i % 2 == 0 ? 0.4 : -0.4) * (0.5 + unit(random));
    const bool against = (seed + static_cast<unsigned>(i)) % 2 == 0;
    const Point2D tangent{std::cos(turn), std::sin(turn)};
    CurvePtr curve = against ? CurveNewArcStartTangent(to, -1.0 * tangent, from)
                             : CurveNewArcStartTangent(from, tangent, to);
    if (i == at) {
      switch (record) {
        case ArcRecord::kZerosOfOtherSign:
          curve->start.t = -0.0;
          break;
        case ArcRecord::kPart:
          CurveSetRangeT(*curve, 0.0, 0.999);
          break;
        case ArcRecord::kBeyondRecord:
          curve->end.t = 1.0 + 1e-9;
          break;
        case ArcRecord::kDegenerate:
          std::get<BulgeArc>(curve->geometry).degenerate = true;
          break;
        default:
          break;
      }
    }
    ListAppend(chain, EdgeNew(nullptr, std::move(curve), against ? -1 : 1));
    const double gap = (seed + static_cast<unsigned>(i)) % 3 == 0 ? 0.0 : 1e-4 * unit(random);
    from = to + Point2D{gap, -0.5 * gap};
  }
}

// Chains of arcs, the corners of an offset, join as junction by junction between the ends the
// edges give, whichever way each arc runs and however the one at each place is recorded (a
// collapsed one is short and goes first).
TEST_F(EdgeJoinsTest, ChainsOfArcsJoinAsJunctionByJunction) {
  const ArcRecord records[] = {ArcRecord::kWhole, ArcRecord::kZerosOfOtherSign, ArcRecord::kPart,
                               ArcRecord::kBeyondRecord, ArcRecord::kDegenerate};
  for (const ArcRecord record : records) {
    for (const int n : {3, 8}) {
      for (const int at : {0, n / 2, n - 1}) {
        for (unsigned seed = 0; seed < 4; ++seed) {
          SCOPED_TRACE(::testing::Message() << "record " << static_cast<int>(record) << " n " << n
                                            << " at " << at << " seed " << seed);
          OwnedEdges reference;
          WholeArcs(seed, n, record, at, reference);
          EdgesDropShort(reference, Tolerances().Coincidence());
          const double expected = JoinJunctionsOneByOne(reference);
          edges.FreeAll();
          WholeArcs(seed, n, record, at, edges);
          EXPECT_EQ(EdgesJoinGaps(edges, 0.0), expected);
          ExpectSameChain(edges, reference);
          OwnedEdges closed;
          WholeArcs(seed, n, record, at, closed);
          EdgesCloseGaps(closed, 0.0);
          ExpectSameChain(closed, reference);
        }
      }
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
