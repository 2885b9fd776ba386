#pragma once
// Loops compared to the last bit, for tests that check a quick way of making them against a plain
// one: every loop in order with the same edges, each of the same kind, direction and flags, range,
// end points and bulge.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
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

}  // namespace marvane::hollowmill::testing
