/*
 * Checks how regions own, copy, release and walk their loops, and how flags are set and searched
 * across edges, loops and regions. Most tests start from one plate with an island and follow raw
 * pointers through its lists, so the order of loops and edges matters. Smart pointers hold the
 * figures, and each release() marks where a region or list takes a loop over.
 */
#include "hollowmill/kernel/region.h"

#include <gtest/gtest.h>

#include <vector>

#include "hollowmill/kernel/loop_marks.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"
#include "tests/hollowmill/kernel/loop_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::CircleLoop;
using testing::EdgesOf;
using testing::RectangleLoop;
using testing::RectangleLoopCw;
using testing::RegionOf;

class RegionTest : public testing::RunTimeTolerances {};

// The outline is the first loop and the island the last, an order the tests rely on when they pick
// loops with ListFirstData and ListLastData.
RegionPtr Plate() {
  return RegionOf(RectangleLoop(0, 0, 10, 6), {RectangleLoopCw(1, 1, 3, 3).release()});
}

TEST_F(RegionTest, NewRegionOwnsItsLoops) {
  RegionPtr plate = Plate();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->source, nullptr);
  EXPECT_EQ(plate->tag, nullptr);
  for (const Loop* loop : plate->loops) EXPECT_EQ(loop->owner.region(), plate.get());
  LoopPtr loop = RectangleLoop(0, 0, 1, 1);
  RegionPtr single(RegionFromLoop(loop.get()));
  ASSERT_NE(single, nullptr);
  // The region already holds this loop, so release() gives up the first owner here; otherwise both
  // would free it.
  EXPECT_EQ(ListFirstData(single->loops), loop.release());
  EXPECT_EQ(ListFirstData(single->loops)->owner.region(), single.get());
  RegionFree(nullptr);
  RegionFreeShallow(nullptr);
}

TEST_F(RegionTest, CopyTakesEveryLoopAndRemembersItsSource) {
  RegionPtr plate = Plate();
  int tag = 0;
  plate->tag = &tag;
  RegionPtr copy(RegionCopy(plate.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->source, plate.get());
  EXPECT_EQ(copy->tag, &tag);
  ASSERT_EQ(copy->loops.count(), 2);
  // Walks the plate's loops in step with the copy's; the count asserted above keeps it from
  // running past the end.
  ListNode<Loop>* original = plate->loops.first();
  for (const Loop* loop : copy->loops) {
    EXPECT_EQ(loop->owner.region(), copy.get());
    EXPECT_EQ(loop->source, original->data);
    EXPECT_EQ(loop->edges.count(), original->data->edges.count());
    original = original->next;
  }
  RegionPtr copy_of_copy(RegionCopy(copy.get()));
  // A copy of a copy names the plate as its source, not the copy between, so an edge of the plate
  // can be looked up directly in it.
  EXPECT_EQ(copy_of_copy->source, plate.get());
  Edge* first = LoopFirstEdge(ListFirstData(plate->loops));
  EXPECT_EQ(RegionFindEdgeCopy(first, copy_of_copy.get()),
            LoopFirstEdge(ListFirstData(copy_of_copy->loops)));

  RegionClearSources(copy.get());
  EXPECT_EQ(copy->source, nullptr);
  for (const Loop* loop : copy->loops) {
    EXPECT_EQ(loop->source, nullptr);
    for (const Edge* edge : loop->edges) EXPECT_EQ(edge->rootEdge, nullptr);
  }
}

TEST_F(RegionTest, FreeShallowLeavesTheLoopsAlive) {
  RegionPtr plate = Plate();
  // The loop pointers are gathered first, because the list that leads to them goes with the
  // region; the LoopPtrs below then take ownership so the loops are still freed.
  std::vector<Loop*> loops;
  for (Loop* loop : plate->loops) loops.push_back(loop);
  RegionFreeShallow(plate.release());
  const std::vector<LoopPtr> owned(loops.begin(), loops.end());
  EXPECT_EQ(loops[1]->edges.count(), 4);
}

TEST_F(RegionTest, CursorVisitsEveryEdgeOnce) {
  List<Loop> loops;
  ListAppend(loops, RectangleLoop(0, 0, 10, 6).release());
  // An empty loop between two filled ones makes the cursor step over it instead of taking it for
  // the end.
  ListAppend(loops, LoopNew());
  ListAppend(loops, CircleLoop({5, 3}, 1, false).release());
  RegionPtr region(RegionNew(std::move(loops)));
  std::vector<Edge*> expected;
  for (const Loop* loop : region->loops) {
    for (Edge* edge : loop->edges) expected.push_back(edge);
  }
  RegionEdgeCursor cursor;
  RegionEdgeCursorReset(cursor);
  std::vector<Edge*> visited;
  while (Edge* edge = RegionEdgeCursorNext(region.get(), cursor)) visited.push_back(edge);
  EXPECT_EQ(visited, expected);
  // Asking again after the end still gives null; the cursor is reset before it is used on another
  // region.
  EXPECT_EQ(RegionEdgeCursorNext(region.get(), cursor), nullptr);
  RegionPtr empty(RegionNew());
  RegionEdgeCursorReset(cursor);
  EXPECT_EQ(RegionEdgeCursorNext(empty.get(), cursor), nullptr);
}

TEST_F(RegionTest, FlagMarksOverEdgesLoopsAndRegions) {
  RegionPtr plate = Plate();
  RegionOrEdgeFlags(plate.get(), 0x10);
  RegionSetEdgeSide1(plate.get());
  for (const Loop* loop : plate->loops) {
    for (const Edge* edge : loop->edges) EXPECT_EQ(edge->flags, 0x10 | kEdgeSide1);
  }
  Loop* island = ListLastData(plate->loops);
  // Setting side 2 replaces side 1 but keeps the unrelated bit, so 0x10 | kEdgeSide1 becomes 0x10
  // | kEdgeSide2.
  LoopSetEdgeSide2(island);
  EXPECT_EQ(LoopFirstEdge(island)->flags, 0x10 | kEdgeSide2);
  EXPECT_EQ(RegionFindFlaggedEdge(plate.get(), kEdgeSide2), LoopFirstEdge(island));
  LoopClearEdgeFlags(island);
  EXPECT_EQ(LoopFirstEdge(island)->flags, 0);
  RegionClearEdgeFlags(plate.get());
  // A mask of -1 has every bit set, so null here means no edge of the plate has any flag left.
  EXPECT_EQ(RegionFindFlaggedEdge(plate.get(), -1), nullptr);
  EdgesSetSide2(island->edges);
  EdgesOrFlags(island->edges, 8);
  EdgesSetSide1(island->edges);
  EXPECT_EQ(LoopLastEdge(island)->flags, 8 | kEdgeSide1);
  EdgesClearFlags(island->edges);
  EXPECT_EQ(LoopLastEdge(island)->flags, 0);
  LoopsOrEdgeFlags(plate->loops, 4);
  LoopOrEdgeFlags(nullptr, 4);
  EXPECT_EQ(LoopFirstEdge(ListFirstData(plate->loops))->flags, 4);

  LoopsOrFlags(plate->loops, 0x20);
  LoopOrFlags(island, 1);
  EXPECT_EQ(island->flags, 0x21);
  LoopClearFlags(island);
  EXPECT_EQ(island->flags, 0);
  // The island was cleared alone, so the outline still carries 0x20 until this call.
  LoopsClearFlags(plate->loops);
  EXPECT_EQ(ListFirstData(plate->loops)->flags, 0);

  List<Region> regions;
  ListAppend(regions, plate.get());
  LoopPtr copy(LoopCopy(island));
  List<Loop> copies;
  ListAppend(copies, copy.get());
  EXPECT_EQ(LoopsFindEdgeCopy(EdgesOf(*island)[2], copies), EdgesOf(*copy)[2]);
  // The search runs from an original to its copy only: the island's third edge finds the copy's
  // third, but the copy's edge finds nothing in the plate.
  EXPECT_EQ(RegionsFindEdgeCopy(EdgesOf(*copy)[2], regions), nullptr);
}

}  // namespace
}  // namespace marvane::hollowmill
