/*
 * Checks two steps that work on several chains held in one array: ChainRoles, which tells outlines
 * from islands, and CrossedElements, which marks elements that meet another chain. Each case joins
 * its chains through the Chains helper, whose order of Add calls sets the chain numbers. Those
 * numbers are how the expected results are matched to the chains.
 */
#include "tessmark/toolpath/raster_region.h"

#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace marvane::tessmark {
namespace {

using raster_test::Points;

// The chains one after another in one array, with the chain number of every element.
struct Chains {
  ChainArray all;
  // Elements are numbered from 1, so the leading 0 fills the unused index 0 and keeps chain_of[i]
  // the chain number of all[i]. Both must grow together, as they do in Add.
  std::vector<int> chain_of{0};
  int count = 0;
  void Add(const ChainArray& chain) {
    ++count;
    for (int i = 1; i <= chain.Count; ++i) {
      all[++all.Count] = chain[i];
      chain_of.push_back(count);
    }
  }
  void Add(const Points& points) { Add(raster_test::Polyline(points)); }
};

// Two half circles starting at angle 0 make a closed chain: the second arc ends at 360 degrees,
// back at (cx + r, cy).
ChainArray Circle(double cx, double cy, double r) {
  ChainArray chain = offset_test::Started(cx + r, cy);
  offset_test::AddArc(chain, cx, cy, r, 0, 180);
  offset_test::AddArc(chain, cx, cy, r, 180, 360);
  MarkChainEnds(chain);
  return chain;
}

TEST(RasterRegion, ChainRolesFollowHowChainsLieInsideOneAnother) {
  struct Case {
    const char* name;
    std::vector<Points> chains;
    std::vector<int> roles;  // from chain 1
  };
  // The role alternates with depth: 1 for an outermost chain, -1 for one inside it, and 1 again
  // for a pocket inside that island. The order in which the chains are added must not matter.
  const Case cases[] = {
      {"outline and island",
       {raster_test::Rectangle(0, 0, 100, 100), raster_test::Rectangle(40, 40, 60, 60)},
       {1, -1}},
      {"island read first",
       {raster_test::Rectangle(40, 40, 60, 60), raster_test::Rectangle(0, 0, 100, 100)},
       {-1, 1}},
      // One side lies on the wall; the others tell that it is inside.
      {"island along the wall",
       {raster_test::Rectangle(0, 0, 100, 100), raster_test::Rectangle(40, 0, 60, 30)},
       {1, -1}},
      {"pocket in an island",
       {raster_test::Rectangle(0, 0, 100, 100), raster_test::Rectangle(20, 20, 80, 80),
        raster_test::Rectangle(40, 40, 60, 60)},
       {1, -1, 1}},
      {"two outlines side by side",
       {raster_test::Rectangle(0, 0, 40, 40), raster_test::Rectangle(50, 0, 90, 40)},
       {1, 1}},
  };
  for (const Case& c : cases) {
    Chains chains;
    for (const Points& points : c.chains) chains.Add(points);
    const std::vector<int> roles = ChainRoles(chains.all, chains.chain_of, chains.count);
    // Entry 0 belongs to no chain, so the comparison starts at entry 1.
    EXPECT_EQ(std::vector<int>(roles.begin() + 1, roles.end()), c.roles) << c.name;
  }
}

TEST(RasterRegion, ElementsMeetingAnotherChainAreMarked) {
  struct Case {
    const char* name;
    ChainArray first, second;
    bool met;
  };
  // Touching counts as meeting, but lying wholly inside does not. The crossing circles have radii
  // 10 and centres 15 apart, less than the sum of 20; at 25 apart they miss.
  const Case cases[] = {
      {"squares crossing", raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10)),
       raster_test::Polyline(raster_test::Rectangle(5, 5, 15, 15)), true},
      {"squares apart", raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10)),
       raster_test::Polyline(raster_test::Rectangle(11, 0, 20, 10)), false},
      {"squares touching along a side", raster_test::Polyline(raster_test::Rectangle(0, 0, 10, 10)),
       raster_test::Polyline(raster_test::Rectangle(10, 2, 20, 8)), true},
      // The square's long sides cross the circle's arcs away from their ends.
      {"square through a circle", raster_test::Polyline(raster_test::Rectangle(0, -2, 30, 2)),
       Circle(30, 0, 5), true},
      {"circle inside a square", raster_test::Polyline(raster_test::Rectangle(0, 0, 30, 30)),
       Circle(15, 15, 5), false},
      {"circles crossing", Circle(0, 0, 10), Circle(15, 0, 10), true},
      {"circles apart", Circle(0, 0, 10), Circle(25, 0, 10), false},
      {"circle in a circle", Circle(0, 0, 10), Circle(1, 0, 5), false},
  };
  for (const Case& c : cases) {
    Chains chains;
    chains.Add(c.first);
    chains.Add(c.second);
    const std::vector<bool> crossed = CrossedElements(chains.all, chains.chain_of);
    bool first_met = false, second_met = false;
    for (int i = 1; i <= chains.all.Count; ++i) {
      if (!crossed[static_cast<std::size_t>(i)]) continue;
      (chains.chain_of[static_cast<std::size_t>(i)] == 1 ? first_met : second_met) = true;
    }
    EXPECT_EQ(first_met, c.met) << c.name;
    EXPECT_EQ(second_met, c.met) << c.name;
  }
}

}  // namespace
}  // namespace marvane::tessmark
