#include <gtest/gtest.h>

#include "tessmark/drawing/element_record.h"

namespace marvane::tessmark {
namespace {

// The views name the same slots the store and file formats use, and write through to the record.
TEST(ElementViews, NameTheStoredSlotsAndWriteThrough) {
  CurrentElement line;
  line.D = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const auto l = LineOf(line);
  EXPECT_EQ((std::array{l.x1, l.y1, l.z1, l.x2, l.y2, l.z2}),
            (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  l.x2 = 40;
  EXPECT_EQ(line.D[4], 40);

  ElementRecord arc;
  const auto a = ArcOf(arc);
  a.cx = 10, a.cy = 20, a.z = 1, a.r = 5, a.start = 0, a.end = 90;
  EXPECT_EQ(arc.D, (std::array<double, 7>{0, 10, 20, 1, 5, 0, 90}));

  const ElementRecord& read_only = arc;
  static_assert(std::is_same_v<decltype(ArcOf(read_only)), ConstArcView>);
  EXPECT_EQ(PointOf(read_only).y, 20);
}

// The drawing's current point after an element: an arc ends on its circle at the end angle
// whichever sign its radius is stored with.
TEST(ElementViews, AnElementEndsWhereItsKindEnds) {
  const struct {
    std::int16_t type;
    std::array<double, 9> d;
    std::array<double, 3> end;
  } cases[] = {
      {ElementType::kLine, {0, 1, 2, 3, 4, 5, 6}, {4, 5, 6}},
      {ElementType::kPathLine, {0, 1, 2, 3, -4, -5, -6}, {-4, -5, -6}},
      {ElementType::kPoint, {0, 7, 8, 9, 0, 0, 0}, {7, 8, 9}},
      {ElementType::kArc, {0, 10, 20, 1, 5, 0, 90}, {10, 25, 1}},
      {ElementType::kArc, {0, 10, 20, 1, -5, 90, 180}, {5, 20, 1}},
  };
  for (const auto& c : cases) {
    CurrentElement e;
    e.Type = c.type;
    e.D = c.d;
    const std::array<double, 3> end = ElementEnd(e);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(end[k], c.end[k], 1e-12) << c.type << " " << k;
  }
}

}  // namespace
}  // namespace marvane::tessmark
