#include "hollowmill/kernel/object_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "hollowmill/kernel/curve.h"
#include "hollowmill/kernel/curve_constructors.h"

namespace marvane::hollowmill {
namespace {

struct Record {
  std::vector<int> payload;
};

int cleanups = 0;
void CleanUp(Record& record) {
  ++cleanups;
  record.payload.clear();
}

TEST(ObjectPoolTest, FreeingNothingLeavesTheCountAlone) {
  ObjectPool<Record> pool(CleanUp);
  Record* record = pool.Alloc();
  pool.Free(nullptr);
  EXPECT_EQ(pool.LiveCount(), 1);
  pool.Free(record);
  EXPECT_EQ(pool.LiveCount(), 0);
}

TEST(ObjectPoolTest, WithoutSlotsThereIsNeverACache) {
  ObjectPool<Record> pool(CleanUp);
  Record* a = pool.Alloc();
  Record* b = pool.Alloc();
  EXPECT_FALSE(pool.HasCache());
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.LiveCount(), 0);
}

TEST(ObjectPoolTest, CachedRecordsComeBackCleanedUp) {
  cleanups = 0;
  ObjectPool<Record> pool(CleanUp);
  pool.SetSize(2);
  Record* keep = pool.Alloc();
  EXPECT_TRUE(pool.HasCache());
  Record* reused = pool.Alloc();
  reused->payload = {1, 2, 3};
  pool.Free(reused);
  EXPECT_EQ(cleanups, 1);
  Record* again = pool.Alloc();
  EXPECT_EQ(again, reused);
  EXPECT_TRUE(again->payload.empty());
  pool.Free(again);
  pool.Free(keep);  // the last live record drops the cache with it
  EXPECT_FALSE(pool.HasCache());
  EXPECT_EQ(pool.LiveCount(), 0);
}

TEST(ObjectPoolTest, ACurveGoesBackToItsPool) {
  const int before = CurvePool().LiveCount();
  {
    CurvePtr curve = CurveNewLine({0, 0}, {1, 0});
    ASSERT_TRUE(curve);
    EXPECT_EQ(CurvePool().LiveCount(), before + 1);
  }
  EXPECT_EQ(CurvePool().LiveCount(), before);
  EXPECT_FALSE(CurvePool().HasCache());
}

TEST(ObjectPoolTest, ACachedCurveComesBackWithoutGeometry) {
  CurvePoolSetSize(4);
  {
    CurvePtr keep = CurveNewLine({0, 0}, {1, 0});
    Curve* first = CurveNewLine({2, 2}, {3, 3}).release();
    CurveFree(first);
    CurvePtr reused = CurveAlloc();
    EXPECT_EQ(reused.get(), first);
    EXPECT_EQ(CurveKindOf(*reused), CurveKind::kNone);
  }
  CurvePoolSetSize(0);
  EXPECT_FALSE(CurvePool().HasCache());
}

}  // namespace
}  // namespace marvane::hollowmill
