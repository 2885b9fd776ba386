#include "hollowmill/kernel/crossing_record_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "hollowmill/kernel/crossing_vertex.h"

namespace marvane::hollowmill {
namespace {

// Records made and dropped in a shuffled order, as the passes over a crossing list drop them:
// every live record keeps its own values however its block was last used.
void ChurnVertices(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<CrossingVertex*> live;
  int made = 0;
  for (int round = 0; round < 2000; ++round) {
    if (live.empty() || random() % 3 != 0) {
      CrossingVertex* vertex = CrossingVertexNew(nullptr, {0.5, made}, {1.0 * made, -1.0 * made});
      ASSERT_NE(vertex, nullptr);
      EXPECT_EQ(vertex->partner, nullptr);
      EXPECT_EQ(vertex->flags, 0);
      vertex->flags = made++;
      live.push_back(vertex);
    } else {
      const std::size_t k = random() % live.size();
      CrossingVertexFree(live[k]);
      live[k] = live.back();
      live.pop_back();
    }
  }
  for (const CrossingVertex* vertex : live) {
    EXPECT_EQ(vertex->param.span, vertex->flags);
    EXPECT_EQ(vertex->point.x, 1.0 * vertex->flags);
    EXPECT_EQ(vertex->point.y, -1.0 * vertex->flags);
  }
  for (CrossingVertex* vertex : live) CrossingVertexFree(vertex);
}

TEST(CrossingRecordBlocks, ReusedBlocksNeverHandOutALiveRecord) {
  ChurnVertices(1);
  // Each thread keeps spares of its own; a second thread churning at once shares none of them.
  std::thread other(ChurnVertices, 2u);
  ChurnVertices(3);
  other.join();
  CrossingVertexFree(nullptr);
}

}  // namespace
}  // namespace marvane::hollowmill
