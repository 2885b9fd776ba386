// A pocket less its opening (the pocket shrunk by a tool radius and grown back) is where the
// difference leaves most edges uncut: the opening runs along the pocket's own arcs from end to
// end. Worked out through the edge index, which leaves them uncut, it must come out to the last
// bit as the walk over every edge, which cuts them all, makes it.

#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "clearing_test_support.h"
#include "hollowmill/clearing/uncut_regions.h"
#include "hollowmill/kernel/region_booleans.h"
#include "hollowmill/kernel/tolerances.h"
#include "random_outlines.h"

namespace marvane::hollowmill {
namespace {

// Every edge's ends, window and range, bit for bit.
void ExpectSameBits(const OwnedRegions& x, const OwnedRegions& y) {
  ASSERT_EQ(x.count(), y.count());
  for (const ListNode<Region>*a = x.first(), *b = y.first(); a != nullptr;
       a = a->next, b = b->next) {
    ASSERT_EQ(a->data->loops.count(), b->data->loops.count());
    for (const ListNode<Loop>*p = a->data->loops.first(), *q = b->data->loops.first(); p != nullptr;
         p = p->next, q = q->next) {
      ASSERT_EQ(p->data->edges.count(), q->data->edges.count());
      for (const ListNode<Edge>*e = p->data->edges.first(), *f = q->data->edges.first();
           e != nullptr; e = e->next, f = f->next) {
        const Curve& c = *e->data->curve;
        const Curve& d = *f->data->curve;
        ASSERT_EQ(c.geometry.index(), d.geometry.index());
        if (const auto* arc = std::get_if<BulgeArc>(&c.geometry)) {
          const auto& other = std::get<BulgeArc>(d.geometry);
          EXPECT_TRUE(WindowsSameBits(*arc, other));
        } else if (const auto* line = std::get_if<LineSegment>(&c.geometry)) {
          const auto& other = std::get<LineSegment>(d.geometry);
          EXPECT_TRUE(SameBits(line->start.x, other.start.x) &&
                      SameBits(line->start.y, other.start.y) &&
                      SameBits(line->end.x, other.end.x) && SameBits(line->end.y, other.end.y));
        }
        EXPECT_TRUE(SameBits(c.start.t, d.start.t) && SameBits(c.end.t, d.end.t));
        EXPECT_EQ(e->data->direction, f->data->direction);
      }
    }
  }
}

void ExpectIndexedAsWalked(Region& pocket, double radius) {
  OwnedRegions opening;
  ASSERT_TRUE(RegionOpening(pocket, radius, opening));
  for (const Region* part : opening) {
    OwnedRegions indexed;
    OwnedRegions walked;
    RegionSubtract(&pocket, part, indexed, EdgeSearch::kIndexed);
    RegionSubtract(&pocket, part, walked, EdgeSearch::kAllEdges);
    ExpectSameBits(indexed, walked);
  }
}

TEST(UncutTwins, ThePocketLessItsOpeningComesOutAsTheFullWalkMakesIt) {
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const testing::OutlineShape& shape : testing::SearchOutlines(false)) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      for (const double radius : {0.4, 1.5}) {
        SCOPED_TRACE(::testing::Message()
                     << shape.name << " seed " << seed << " radius " << radius);
        std::mt19937 random(seed);
        RegionPtr pocket(testing::RegionOf({shape.make(random)}));
        ExpectIndexedAsWalked(*pocket, radius);
      }
    }
  }
}

TEST(UncutTwins, TheStarWithIslandsComesOutAsTheFullWalkMakesIt) {
  // The many tangent arcs of the star, with round islands the opening grows back around.
  TolerancesScope restore;
  SetResolution(1e-5);
  for (const int arcs : {300, 1000}) {
    for (const double radius : {1.0, 3.0}) {
      SCOPED_TRACE(::testing::Message() << arcs << " arcs, radius " << radius);
      RegionPtr pocket(testing::RegionOf({testing::ArcStar(arcs), testing::Circle({0, 0}, 8, true),
                                          testing::Circle({17, 17}, 6, true)}));
      ExpectIndexedAsWalked(*pocket, radius);
    }
  }
}

}  // namespace
}  // namespace marvane::hollowmill
