#pragma once
// Loops compared to the last bit, for tests that check a quick way of making them against a plain
// one: every loop in order with the same edges, each of the same kind, direction and flags, range,
// end points and bulge; and, where asked, the loop records and edge ties alike too.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "hollowmill/kernel/loop.h"

namespace marvane::hollowmill::testing {

inline std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// Every loop, in order, with the same edges: kind, direction, flags, range and geometry bits.
inline void ExpectSameBits(const std::vector<const Loop*>& a, const std::vector<const Loop*>& b,
                           const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i]->closed, b[i]->closed) << what << " loop " << i;
    ASSERT_EQ(a[i]->edges.count(), b[i]->edges.count()) << what << " loop " << i;
    for (ListNode<Edge>*x = a[i]->edges.first(), *y = b[i]->edges.first(); x != nullptr;
         x = x->next, y = y->next) {
      const Curve& p = *x->data->curve;
      const Curve& q = *y->data->curve;
      ASSERT_EQ(x->data->direction, y->data->direction) << what;
      ASSERT_EQ(x->data->flags, y->data->flags) << what;
      ASSERT_EQ(p.geometry.index(), q.geometry.index()) << what;
      ASSERT_EQ(Bits(p.start.t), Bits(q.start.t)) << what << " loop " << i;
      ASSERT_EQ(Bits(p.end.t), Bits(q.end.t)) << what << " loop " << i;
      for (const bool start : {true, false}) {
        Point2D pu;
        Point2D pv;
        const bool hu = start ? EdgeStartPoint(x->data, pu) : EdgeEndPoint(x->data, pu);
        const bool hv = start ? EdgeStartPoint(y->data, pv) : EdgeEndPoint(y->data, pv);
        ASSERT_EQ(hu, hv) << what;
        ASSERT_EQ(Bits(pu.x), Bits(pv.x)) << what << " loop " << i;
        ASSERT_EQ(Bits(pu.y), Bits(pv.y)) << what << " loop " << i;
      }
      if (const auto* arc = std::get_if<BulgeArc>(&p.geometry)) {
        ASSERT_EQ(Bits(arc->bulge), Bits(std::get<BulgeArc>(q.geometry).bulge)) << what;
      }
    }
  }
}

// ExpectSameBits, and every loop record alike as well: closed, flags (but for a noted area), box to
// the bit, sourced or not, holding no vertex, owning its edges; and every edge unpaired, of the same
// corner kind and rooted or not alike.
inline void ExpectSameLoopRecords(const std::vector<const Loop*>& a,
                                  const std::vector<const Loop*>& b, const std::string& what) {
  ExpectSameBits(a, b, what);
  if (::testing::Test::HasFatalFailure()) return;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string where = what + " loop " + std::to_string(i);
    EXPECT_EQ(a[i]->closed, b[i]->closed) << where;
    // A noted area is a memo of the record, not part of the loop: one way of making the loop may
    // measure it where the other does not.
    EXPECT_EQ(a[i]->flags & ~kLoopAreaNoted, b[i]->flags & ~kLoopAreaNoted) << where;
    EXPECT_EQ(a[i]->source == nullptr, b[i]->source == nullptr) << where;
    EXPECT_EQ(a[i]->edgesSpent, b[i]->edgesSpent) << where;
    EXPECT_TRUE(a[i]->crossings.empty() && b[i]->crossings.empty()) << where;
    for (const auto& [p, q] :
         {std::pair{a[i]->box.xmin, b[i]->box.xmin}, std::pair{a[i]->box.ymin, b[i]->box.ymin},
          std::pair{a[i]->box.xmax, b[i]->box.xmax}, std::pair{a[i]->box.ymax, b[i]->box.ymax}}) {
      EXPECT_EQ(Bits(p), Bits(q)) << where;
    }
    for (ListNode<Edge>*x = a[i]->edges.first(), *y = b[i]->edges.first(); x != nullptr;
         x = x->next, y = y->next) {
      EXPECT_EQ(x->data->owner, a[i]) << where;
      EXPECT_EQ(y->data->owner, b[i]) << where;
      EXPECT_EQ(x->data->partner, nullptr) << where;
      EXPECT_EQ(y->data->partner, nullptr) << where;
      EXPECT_EQ(x->data->cornerKind, y->data->cornerKind) << where;
      // Only whether there is a root: a root names an edge of the loops a loop was made from,
      // which may be gone by now.
      EXPECT_EQ(x->data->rootEdge == nullptr, y->data->rootEdge == nullptr) << where;
    }
  }
}

}  // namespace marvane::hollowmill::testing
