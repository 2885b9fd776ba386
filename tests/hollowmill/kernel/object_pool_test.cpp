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

TEST(ObjectPoolTest, MadeRecordsHoldTheirArgumentsWhetherNewOrFromTheCache) {
  for (const std::int32_t slots : {0, 2}) {
    ObjectPool<Record> pool(CleanUp);
    pool.SetSize(slots);
    Record* keep = pool.Make();
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->payload.empty());
    for (int round = 0; round < 3; ++round) {
      Record* made = pool.Make(std::vector<int>{round, 7});
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->payload, (std::vector<int>{round, 7})) << "slots " << slots;
      Record* empty = pool.Make();
      EXPECT_TRUE(empty->payload.empty()) << "slots " << slots;
      pool.Free(made);
      pool.Free(empty);
    }
    EXPECT_EQ(pool.LiveCount(), 1);
    EXPECT_EQ(pool.HasCache(), slots > 0);
    pool.Free(keep);
  }
}

// Copies take a short way for some kinds; each copy must still match its source point for point,
// also when its record comes from the cache after holding a curve of another kind.
TEST(ObjectPoolTest, CopiesOfEveryKindMatchTheirSource) {
  const std::vector<Point2D> zigzag = {{0, 0}, {2, 1}, {4, 0}, {6, 2}};
  for (const std::int32_t slots : {0, 4}) {
    CurvePoolSetSize(slots);
    CurvePtr keep = CurveNewLine({0, 0}, {1, 0});
    CurvePtr sources[] = {CurveNewLine({1, 2}, {5, -3}), CurveNewArcBulge({0, 0}, {4, 0}, 0.4),
                          CurveNewCircle({1, 1}, 3), CurveNewPoint({2, 2}, {1, 0}, {0, 1}),
                          CurveNewPolygon(zigzag)};
    for (int round = 0; round < 2; ++round) {
      for (const CurvePtr& source : sources) {
        ASSERT_TRUE(source);
        CurvePtr copy = CurveCopy(*source);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(CurveKindOf(*copy), CurveKindOf(*source)) << "slots " << slots;
        EXPECT_EQ(copy->start, source->start);
        EXPECT_EQ(copy->end, source->end);
        EXPECT_EQ(copy->box, source->box);
        for (int step = 0; step <= 4; ++step) {
          const double t = source->start.t + (source->end.t - source->start.t) * step / 4.0;
          CurveParam at{t, 0};
          ParamNormalize(*source, at);
          Point2D expected;
          Point2D got;
          ASSERT_EQ(CurvePointAt(*copy, at, got), CurvePointAt(*source, at, expected));
          EXPECT_EQ(got, expected) << "slots " << slots << " t " << t;
        }
      }
    }
  }
  CurvePoolSetSize(0);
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

TEST(ObjectPoolTest, AnEmptiedPoolKeepsOneSlabForTheNextRecords) {
  // One slab for a record at a time, and after a burst of records all freed, one slab again: the
  // rest goes back to the system, but the next record needs no new mapping.
  const int slab = kBlocksCheckedBySanitizer ? 0 : 1;
  ObjectPool<Record> pool(CleanUp);
  for (int round = 0; round < 3; ++round) {
    pool.Free(pool.Alloc());
    EXPECT_EQ(pool.SlabCount(), slab) << "round " << round;
  }
  std::vector<Record*> burst;
  for (int i = 0; i < 20000; ++i) burst.push_back(pool.Make(Record{{i}}));
  if (!kBlocksCheckedBySanitizer) {
    EXPECT_GT(pool.SlabCount(), 2);
  }
  for (Record* record : burst) pool.Free(record);
  EXPECT_EQ(pool.LiveCount(), 0);
  EXPECT_EQ(pool.SlabCount(), slab);
}

}  // namespace
}  // namespace marvane::hollowmill
