// Offsets of sources that are one circle, kept whole without validation, against the same offsets
// validated like any other: seeded random circles of two to six arcs, either way round, at random
// centres and radii, offset both ways by distances from a sliver to well past the radius (with the
// vanishing foreseen and not, at the coarse and the fine tolerances), and random pockets with
// round islands and round or square outer walls stepped inwards until nothing is left. Every loop
// is compared to the last bit: edges, ranges, flags, boxes and areas.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "hollowmill/clearing/loop_offset.h"
#include "hollowmill/clearing/offset_circle_whole.h"
#include "hollowmill/clearing/region_offset.h"
#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/clearing/loops_same_bits.h"
#include "tests/hollowmill/clearing/random_pockets.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::Bits;
using testing::LoopsOf;

class OffsetCircleWholeTest : public testing::RunTimeTolerances {};

OffsetSpec CircleWhole(bool on, bool foresee = true) {
  OffsetSpec spec;
  spec.takeCircleOffsetsWhole = on;
  spec.foreseeVanishing = foresee;
  return spec;
}

// A circle of `arcs` equal arcs starting at `turn` of a full turn, either way round.
Loop* CircleOfArcs(Point2D centre, double radius, int arcs, double turn, bool clockwise) {
  const double step = 2.0 * std::numbers::pi / arcs;
  const double bulge = std::tan(step / 4.0) * (clockwise ? -1.0 : 1.0);
  std::vector<testing::BulgeVertex> vertices;
  for (int i = 0; i < arcs; ++i) {
    const double angle = 2.0 * std::numbers::pi * turn + (clockwise ? -i : i) * step;
    vertices.push_back(
        {{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}, bulge});
  }
  return testing::LoopFromBulges(vertices, true);
}

void ExpectSameBox(const Box2D& a, const Box2D& b, const std::string& what) {
  EXPECT_EQ(Bits(a.xmin), Bits(b.xmin)) << what;
  EXPECT_EQ(Bits(a.ymin), Bits(b.ymin)) << what;
  EXPECT_EQ(Bits(a.xmax), Bits(b.xmax)) << what;
  EXPECT_EQ(Bits(a.ymax), Bits(b.ymax)) << what;
}

// The edges as ExpectSameBits compares them, and besides each loop's flags (but for a noted area),
// box and area, its source when both come from one, and each curve's box.
void ExpectSameRecords(const std::vector<const Loop*>& a, const std::vector<const Loop*>& b,
                       bool sameSources, const std::string& what) {
  testing::ExpectSameBits(a, b, what);
  if (::testing::Test::HasFatalFailure()) return;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string loop = what + " loop " + std::to_string(i);
    // A noted area is a memo of the record: the validated offset measures it, the whole one not.
    EXPECT_EQ(a[i]->flags & ~kLoopAreaNoted, b[i]->flags & ~kLoopAreaNoted) << loop;
    if (sameSources) {
      EXPECT_EQ(a[i]->source, b[i]->source) << loop;
    }
    ExpectSameBox(a[i]->box, b[i]->box, loop);
    EXPECT_EQ(Bits(LoopArea(a[i])), Bits(LoopArea(b[i]))) << loop;
    for (ListNode<Edge>*x = a[i]->edges.first(), *y = b[i]->edges.first(); x != nullptr;
         x = x->next, y = y->next) {
      ExpectSameBox(x->data->curve->box, y->data->curve->box, loop);
    }
  }
}

// Whether the shortcut takes the source's pieces at the distance, as LoopOffset makes them.
bool Taken(Loop& source, double distance) {
  const bool turned = distance < 0.0;
  if (turned) LoopReverse(&source);
  std::vector<OffsetChain> pieces;
  const OffsetSpec spec;
  const bool taken = OffsetLoopPieces(source, std::abs(distance), &spec, pieces) &&
                     OffsetCircleTakenWhole(source, std::abs(distance), pieces, nullptr);
  if (turned) LoopReverse(&source);
  return taken;
}

TEST_F(OffsetCircleWholeTest, CircleOffsetsMatchTheValidatedOnesToTheBit) {
  std::mt19937 random(2718);
  std::uniform_real_distribution<double> logRadius(std::log(0.01), std::log(500.0));
  std::uniform_real_distribution<double> place(-1000.0, 1000.0);
  std::uniform_real_distribution<double> share(0.001, 2.5);
  std::uniform_real_distribution<double> turn(0.0, 1.0);
  std::uniform_int_distribution<int> arcs(2, 6);
  int compared = 0;
  int taken = 0;
  int empty = 0;
  for (const double resolution : {1e-5, 1e-12}) {
    SetResolution(resolution);
    for (const bool foresee : {true, false}) {
      const OffsetSpec quick = CircleWhole(true, foresee);
      const OffsetSpec plain = CircleWhole(false, foresee);
      for (int round = 0; round < 250; ++round) {
        const double r = std::exp(logRadius(random));
        const Point2D centre{place(random), place(random)};
        const int n = arcs(random);
        LoopPtr source(CircleOfArcs(centre, r, n, turn(random), round % 2 == 1));
        // Outward, inward short of the centre and past it.
        for (const double sign : {1.0, -1.0}) {
          const double d = sign * share(random) * r;
          const std::string what = "resolution " + std::to_string(resolution) + " round " +
                                   std::to_string(round) + " distance " + std::to_string(d) +
                                   " radius " + std::to_string(r) + " centre " +
                                   std::to_string(centre.x) + "," + std::to_string(centre.y) +
                                   " arcs " + std::to_string(n);
          OwnedLoops fast;
          OwnedLoops full;
          bool fastBroke = false;
          bool fullBroke = false;
          ASSERT_EQ(LoopOffset(*source, d, &quick, fast, &fastBroke),
                    LoopOffset(*source, d, &plain, full, &fullBroke))
              << what;
          EXPECT_EQ(fastBroke, fullBroke) << what;
          ExpectSameRecords(LoopsOf(fast), LoopsOf(full), true, what);
          if (HasFatalFailure()) return;
          taken += Taken(*source, d);
          empty += full.empty();
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, 2000);
  // Both the shortcut and the offsets that leave nothing must come up often for the comparison to
  // say anything.
  EXPECT_GT(taken, 500);
  EXPECT_GT(empty, 300);
}

// Circles offset outwards to about the least area kept, and to about the radius from which the
// shortcut hands the offset on without measuring its area: on either side of each, as many loops
// and the same bits as the validated offsets give.
TEST_F(OffsetCircleWholeTest, TinyCircleOffsetsMatchTheValidatedOnesToTheBit) {
  const OffsetSpec quick = CircleWhole(true, false);
  const OffsetSpec plain = CircleWhole(false, false);
  const double c = Tolerances().Coincidence();
  struct Case {
    const char* name;
    // The offset's radius squared, in coincidence tolerances.
    double squared;
    bool kept;
  };
  const Case cases[] = {
      {"area half the tolerance", 0.5 / std::numbers::pi, false},
      {"area just short of the tolerance", 0.95 / std::numbers::pi, false},
      {"area just past the tolerance", 1.05 / std::numbers::pi, true},
      {"area twice the tolerance", 2.0 / std::numbers::pi, true},
      {"just short of the unmeasured radius", 990.0, true},
      {"just past the unmeasured radius", 1010.0, true},
  };
  for (const Case& k : cases) {
    for (const int arcs : {2, 3}) {
      for (const Point2D centre : {Point2D{0, 0}, Point2D{123.4, -56.7}}) {
        const double r = std::sqrt(k.squared * c);
        LoopPtr source(CircleOfArcs(centre, 0.5 * r, arcs, 0.0, false));
        const std::string what = std::string(k.name) + " arcs " + std::to_string(arcs) +
                                 " centre " + std::to_string(centre.x);
        OwnedLoops fast;
        OwnedLoops full;
        ASSERT_TRUE(LoopOffset(*source, 0.5 * r, &quick, fast)) << what;
        ASSERT_TRUE(LoopOffset(*source, 0.5 * r, &plain, full)) << what;
        EXPECT_TRUE(Taken(*source, 0.5 * r)) << what;
        EXPECT_EQ(full.count(), k.kept ? 1 : 0) << what;
        ExpectSameRecords(LoopsOf(fast), LoopsOf(full), true, what);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// A pocket with round islands inside a rectangle or a circle, or a random small pocket.
Region* RoundPocket(std::mt19937& random, int trial) {
  if (trial % 3 == 2) return testing::RandomSmallPocket(random);
  std::uniform_real_distribution<double> size(0.5, 4.0);
  std::uniform_real_distribution<double> share(-0.5, 0.5);
  std::uniform_int_distribution<int> arcs(2, 4);
  const double outer = 8.0 + 4.0 * size(random);
  std::vector<Loop*> loops = {trial % 3 == 0
                                  ? testing::Rectangle(-outer, -outer, 2 * outer, 2 * outer)
                                  : CircleOfArcs({0, 0}, outer, arcs(random), 0.0, false)};
  for (int i = 0; i < 3; ++i) {
    const Point2D c{share(random) * outer, share(random) * outer};
    loops.push_back(CircleOfArcs(c, size(random), arcs(random), 0.25 * i, true));
  }
  return testing::RegionOf(loops);
}

TEST_F(OffsetCircleWholeTest, PocketLaddersWithRoundWallsMatchTheValidatedOnesToTheBit) {
  std::mt19937 random(1618);
  std::uniform_real_distribution<double> step(0.3, 1.5);
  const OffsetSpec quick = CircleWhole(true);
  const OffsetSpec plain = CircleWhole(false);
  int levels = 0;
  for (int trial = 0; trial < 240; ++trial) {
    RegionPtr start(RoundPocket(random, trial));
    const double s = step(random);
    testing::StepBothUntilEmpty(
        *start, s, quick, plain, trial,
        [](const std::vector<const Loop*>& a, const std::vector<const Loop*>& b,
           const std::string& what) { ExpectSameRecords(a, b, false, what); },
        [](const OwnedRegions&) {}, levels);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(levels, 1500);
}

}  // namespace
}  // namespace marvane::hollowmill
