#include "hollowmill/kernel/thread_scratch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace marvane::hollowmill {
namespace {

// The lent array comes back empty with the room it grew to, so the next offset starts without
// making one.
TEST(ThreadScratchTest, LendsTheKeptArrayEmptyWithItsRoom) {
  const double* room = nullptr;
  {
    ThreadScratch<std::vector<double>> first;
    first.value.assign(1000, 1.5);
    room = first.value.data();
  }
  ThreadScratch<std::vector<double>> second;
  EXPECT_TRUE(second.value.empty());
  EXPECT_GE(second.value.capacity(), 1000u);
  EXPECT_EQ(second.value.data(), room);
}

// An offset inside an offset must not see, or spoil, the outer one's pieces.
TEST(ThreadScratchTest, ANestedLenderGetsItsOwnEmptyArray) {
  ThreadScratch<std::vector<int>> outer;
  outer.value = {1, 2, 3};
  {
    ThreadScratch<std::vector<int>> inner;
    EXPECT_TRUE(inner.value.empty());
    inner.value.push_back(9);
  }
  EXPECT_EQ(outer.value, (std::vector<int>{1, 2, 3}));
}

TEST(ThreadScratchTest, EachThreadKeepsItsOwn) {
  {
    ThreadScratch<std::vector<int>> here;
    here.value.assign(500, 7);
  }
  std::size_t elsewhere = 1;
  std::thread([&elsewhere] {
    ThreadScratch<std::vector<int>> there;
    elsewhere = there.value.capacity();
  }).join();
  EXPECT_EQ(elsewhere, 0u);
}

}  // namespace
}  // namespace marvane::hollowmill
