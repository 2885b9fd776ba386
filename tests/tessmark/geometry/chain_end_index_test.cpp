#include "tessmark/geometry/chain_end_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

using testing::GeometryFixture;

// An index kept across follows answers only for the drawing it was built over: another store, a
// store with more or fewer elements, or another tolerance needs an index of its own. Group words
// are not indexed, so chaining an element leaves the index in use.
TEST(ChainEndIndexTest, CoversOnlyTheDrawingAndToleranceItWasBuiltFor) {
  const struct {
    const char* name;
    std::function<void(GeometryFixture&)> change;
    double tolerance;
    bool covers;
  } cases[] = {
      {"unchanged", [](GeometryFixture&) {}, 0.001, true},
      {"a group word set", [](GeometryFixture& f) { f.db.Store[11].Group = 3; }, 0.001, true},
      {"an element added", [](GeometryFixture& f) { f.Line(5, 5, 6, 6); }, 0.001, false},
      {"the last element given back", [](GeometryFixture& f) { f.db.Store.Count = 11; }, 0.001,
       false},
      {"another tolerance", [](GeometryFixture&) {}, 0.01, false},
  };
  for (const auto& c : cases) {
    GeometryFixture f;
    f.Line(0, 0, 10, 0);
    f.Line(10, 0, 10, 10);
    const ChainEndIndex index(f.db, 0.001);
    c.change(f);
    EXPECT_EQ(index.Covers(f.db, c.tolerance), c.covers) << c.name;
  }
  GeometryFixture one, other;
  const ChainEndIndex index(one.db, 0.001);
  EXPECT_FALSE(index.Covers(other.db, 0.001)) << "another drawing of as many elements";
}

// The elements the index gives near a point are those the plain test finds: an end within the
// tolerance in x and in y, from the first index asked for on, in index order.
TEST(ChainEndIndexTest, NearGivesTheElementsWithAnEndWithinTheTolerance) {
  GeometryFixture f;
  f.Line(0, 0, 10, 0);         // 11
  f.Line(10.0005, 0, 10, 10);  // 12: starts within the tolerance of (10, 0)
  f.Line(10.002, 0, 20, 0);    // 13: just outside
  f.Arc(10, 5, 5, 270, 360);   // 14: starts at (10, 0)
  f.Point(10, 0);              // 15: points are not followed
  const ChainEndIndex index(f.db, 0.001);
  std::vector<std::int32_t> near;
  index.Near(10, 0, 11, near);
  EXPECT_EQ(near, (std::vector<std::int32_t>{11, 12, 14}));
  index.Near(10, 0, 12, near);
  EXPECT_EQ(near, (std::vector<std::int32_t>{12, 14}));
  index.Near(50, 50, 11, near);
  EXPECT_TRUE(near.empty());
}

}  // namespace
}  // namespace marvane::tessmark
