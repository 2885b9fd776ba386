#include "hollowmill/kernel/loop_nesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "hollowmill/kernel/loop_measures.h"
#include "hollowmill/kernel/point_classification.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::PolygonLoop;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RunningPoints;

class LoopNestingTest : public testing::RunTimeTolerances {};

TEST_F(LoopNestingTest, ARecordSaysCounterClockwiseJustWhereTheLoopsOrientationDoes) {
  // Nesting hands a record's orientation to the point searches inside the loop in place of
  // working it out again, so the two must agree on every loop, most of all on thin ones whose
  // area lies about the tolerance below which a loop has no orientation.
  const double tol = Tolerances().Coincidence();
  const double width = 7.0;
  OwnedLoops loops;
  for (const double times : {0.0, 0.5, 0.999999, 1.0, 1.000001, 2.0, 1e3, 1e9}) {
    const double height = times * tol / width;
    for (const bool ccw : {true, false}) {
      LoopPtr loop = ccw ? PolygonLoop({{0, 0}, {width, 0}, {width, height}, {0, height}})
                         : PolygonLoop({{0, 0}, {0, height}, {width, height}, {width, 0}});
      ASSERT_NE(ListAppend(loops, loop.get()), nullptr);
      loop.release();
    }
  }
  OwnedNestRecords records;
  LoopsNestRecords(loops, records);
  ASSERT_GT(records.count(), 2);
  int counterClockwise = 0;
  for (const NestRecord* record : records) {
    const bool ccw = LoopOrientation(record->loop) == kLoopCounterClockwise;
    EXPECT_EQ(record->ccw, ccw) << "area " << record->area;
    counterClockwise += ccw ? 1 : 0;
  }
  // Neither answer alone: the thin loops lie on both sides of the tolerance.
  EXPECT_GT(counterClockwise, 1);
  EXPECT_LT(counterClockwise, loops.count() / 2);
}

// Every loop of the lists alike: the same points along it, run the same way, the same area.
void ExpectSameLoops(const List<Loop>& a, const List<Loop>& b) {
  ASSERT_EQ(a.count(), b.count());
  const ListNode<Loop>* other = b.first();
  for (const Loop* loop : a) {
    const Loop* twin = other->data;
    EXPECT_EQ(loop->closed, twin->closed);
    EXPECT_EQ(LoopArea(loop), LoopArea(twin));
    EXPECT_EQ(RunningPoints(*loop), RunningPoints(*twin));
    other = other->next;
  }
}

TEST_F(LoopNestingTest, OrientingAndNestingInOneGoIsOrientingEachLoopThenNesting) {
  // The nesting reads the areas the orienting measured: the regions must be those of orienting
  // every loop and nesting them afresh, with loops given either way round, nested two deep, thin
  // about the tolerance, open, and beside one another.
  const double tol = Tolerances().Coincidence();
  const std::vector<std::function<LoopPtr()>> makers = {
      [] { return RectangleLoop(0, 0, 20, 10); },
      [] { return RectangleLoop(1, 1, 9, 9); },
      [] { return RectangleLoopCw(2, 2, 8, 8); },
      [] {
        return CircleLoop({14, 5}, 3, false);
      },
      [] {
        return CircleLoop({14, 5}, 1, true);
      },
      [] { return RectangleLoopCw(30, 0, 40, 10); },
      [&] {
        return PolygonLoop({{50, 0}, {57, 0}, {57, 0.5 * tol / 7}, {50, 0.5 * tol / 7}});
      },
      [&] {
        return PolygonLoop({{60, 0}, {60, 3 * tol / 7}, {67, 3 * tol / 7}, {67, 0}});
      },
      [] {
        return PolygonLoop({{70, 0}, {75, 0}, {75, 5}}, false);
      },
  };
  OwnedLoops plain;
  OwnedLoops together;
  for (const auto& make : makers) {
    for (OwnedLoops* list : {&plain, &together}) {
      LoopPtr loop = make();
      ASSERT_NE(ListAppend(*list, loop.get()), nullptr);
      loop.release();
    }
  }
  for (Loop* loop : plain) LoopOrient(loop, true);
  OwnedRegions fromPlain;
  LoopsNest(plain, fromPlain);
  OwnedRegions fromTogether;
  LoopsOrientAndNest(together, fromTogether);
  EXPECT_GE(fromPlain.count(), 4);
  ASSERT_EQ(fromPlain.count(), fromTogether.count());
  const ListNode<Region>* other = fromTogether.first();
  for (const Region* region : fromPlain) {
    ExpectSameLoops(region->loops, other->data->loops);
    other = other->next;
  }
  ExpectSameLoops(plain, together);
}

// Nesting by containment the plain way: every remaining loop asked afresh whether it lies inside
// another, every loop taken out of the list by searching it. Starts are taken to lie off every
// other loop, as they do on the boxes of the test below.
void NestByAllPairs(List<Loop>& loops, List<Region>& out) {
  OwnedNestRecords records;
  LoopsNestRecords(loops, records);
  while (!records.empty()) {
    Loop* outer = records.first()->data->loop;
    if (!records.first()->data->ccw) LoopOrient(outer, true);
    NestRecordFree(records.first()->data);
    records.Erase(records.first());
    ListRemoveData(loops, outer);
    std::vector<bool> direct;
    for (const NestRecord* record : records)
      direct.push_back(LoopIsTopLevel(records, record->loop));
    OwnedLoops members;
    ListAppend(members, outer);
    std::size_t index = 0;
    for (ListNode<NestRecord>* node = records.first(); node != nullptr; ++index) {
      ListNode<NestRecord>* next = node->next;
      Loop* loop = node->data->loop;
      Point2D start;
      if (node->data->x >= outer->box.xmin && direct[index] && LoopStartPoint(loop, start) &&
          LoopClassifyPoint(outer, start) == kPointInside) {
        LoopOrient(loop, false);
        ListAppend(members, loop);
        ListRemoveData(loops, loop);
        NestRecordFree(node->data);
        records.Erase(node);
      }
      node = next;
    }
    ListAppend(out, RegionNew(members.Disown()));
  }
}

TEST_F(LoopNestingTest, TakingLoopsOutThroughTheirRecordsNestsAsSearchingTheListDoes) {
  // Nesting takes each placed loop out of the list through the node its record keeps, and asks
  // only the loops starting near an outer boundary whether they are direct; the regions and the
  // loops left must be those of asking every loop and searching the list for it. Random boxes,
  // either way round, overlapping, nested and beside one another, with open loops among them, so
  // that loops leave from the front, the middle and the back of the list in no set order.
  for (const NestMode mode : {NestMode::kByContainment, NestMode::kByOrientation}) {
    for (const unsigned seed : {1u, 7u, 42u}) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << " seed " << seed);
      std::mt19937 random(seed);
      std::uniform_real_distribution<double> coordinate(0.0, 100.0);
      OwnedLoops fast;
      OwnedLoops searched;
      // Beside the random ones, boxes nested three deep: the innermost must wait for a region of
      // its own though the box round it leaves in the same step.
      for (const double inset : {0.0, 10.0, 20.0}) {
        for (OwnedLoops* list : {&fast, &searched}) {
          LoopPtr loop = RectangleLoop(200 + inset, inset, 260 - inset, 60 - inset);
          ASSERT_NE(ListAppend(*list, loop.get()), nullptr);
          loop.release();
        }
      }
      for (int i = 0; i < 40; ++i) {
        const double x0 = coordinate(random);
        const double y0 = coordinate(random);
        const double x1 = x0 + 1.0 + coordinate(random) / 3.0;
        const double y1 = y0 + 1.0 + coordinate(random) / 3.0;
        const int kind = static_cast<int>(random() % 5);
        for (OwnedLoops* list : {&fast, &searched}) {
          LoopPtr loop = kind == 0   ? PolygonLoop({{x0, y0}, {x1, y0}, {x1, y1}}, false)
                         : kind == 1 ? RectangleLoopCw(x0, y0, x1, y1)
                                     : RectangleLoop(x0, y0, x1, y1);
          ASSERT_NE(ListAppend(*list, loop.get()), nullptr);
          loop.release();
        }
      }
      OwnedRegions fromFast;
      LoopsNestMode(fast, fromFast, mode);
      OwnedRegions fromSearched;
      if (mode == NestMode::kByContainment) {
        NestByAllPairs(searched, fromSearched);
      } else {
        OwnedNestRecords records;
        LoopsNestRecords(searched, records);
        for (NestRecord* record : records) record->listed = nullptr;
        while (!records.empty()) NestTakeOne(searched, records, fromSearched, mode);
      }
      EXPECT_GE(fromFast.count(), 3);
      ASSERT_EQ(fromFast.count(), fromSearched.count());
      const ListNode<Region>* other = fromSearched.first();
      for (const Region* region : fromFast) {
        ExpectSameLoops(region->loops, other->data->loops);
        other = other->next;
      }
      EXPECT_GT(fast.count(), 0);
      ExpectSameLoops(fast, searched);
    }
  }
}

TEST_F(LoopNestingTest, DirectMarksKeptFromStepToStepAreTheLoopsBeingTopLevel) {
  // A nesting step marks the loops inside no other remaining loop from answers kept over the run;
  // as loops leave the records step by step, each mark must stay what asking every remaining loop
  // afresh answers. The cases: loops nested three deep, so a loop comes out from under its
  // container as that leaves; many loops side by side, which the boxes answer; loops whose starts
  // lie on other loops' sides; and an open loop.
  struct Case {
    const char* name;
    std::function<std::vector<LoopPtr>()> loops;
  };
  const std::vector<Case> cases = {
      {"nested three deep, twice",
       [] {
         std::vector<LoopPtr> loops;
         for (const double x : {0.0, 40.0}) {
           loops.push_back(RectangleLoop(x, 0, x + 30, 30));
           loops.push_back(RectangleLoopCw(x + 2, 2, x + 28, 28));
           loops.push_back(CircleLoop({x + 10, 15}, 6, true));
           loops.push_back(CircleLoop({x + 10, 15}, 3, true));
           loops.push_back(RectangleLoop(x + 20, 10, x + 26, 20));
         }
         return loops;
       }},
      {"side by side",
       [] {
         std::vector<LoopPtr> loops;
         for (int i = 0; i < 40; ++i) {
           const double x = 3.0 * (i % 8);
           const double y = 3.0 * (i / 8);
           loops.push_back(i % 3 == 0 ? RectangleLoopCw(x, y, x + 2, y + 2)
                                      : RectangleLoop(x, y, x + 2, y + 2));
         }
         loops.push_back(RectangleLoop(-1, -1, 25, 16));
         return loops;
       }},
      {"starts on other loops",
       [] {
         std::vector<LoopPtr> loops;
         loops.push_back(RectangleLoop(0, 0, 10, 10));
         loops.push_back(PolygonLoop({{10, 5}, {8, 6}, {8, 4}}));
         loops.push_back(PolygonLoop({{10, 5}, {12, 4}, {12, 6}}));
         loops.push_back(RectangleLoop(0, 0, 5, 5));
         loops.push_back(RectangleLoopCw(5, 5, 10, 10));
         loops.push_back(PolygonLoop({{2, 2}, {3, 2}, {3, 3}}, false));
         return loops;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedLoops loops;
    for (LoopPtr& loop : c.loops()) {
      ASSERT_NE(ListAppend(loops, loop.get()), nullptr);
      loop.release();
    }
    OwnedNestRecords records;
    LoopsNestRecords(loops, records);
    int step = 0;
    while (!records.empty()) {
      SCOPED_TRACE(step);
      NestMarkDirect(records);
      int direct = 0;
      for (const NestRecord* record : records) {
        EXPECT_EQ(record->direct, LoopIsTopLevel(records, record->loop));
        direct += record->direct ? 1 : 0;
      }
      EXPECT_GT(direct, 0);
      // The first record leaves, as a nesting step takes it for an outer boundary, and every
      // third of the others with it, as islands do.
      int index = 0;
      for (ListNode<NestRecord>* node = records.first(); node != nullptr; ++index) {
        ListNode<NestRecord>* next = node->next;
        if (index % 3 == 0) {
          NestRecordFree(node->data);
          records.Erase(node);
        }
        node = next;
      }
      ++step;
    }
    EXPECT_GT(step, 2);
  }
}

}  // namespace
}  // namespace marvane::hollowmill
