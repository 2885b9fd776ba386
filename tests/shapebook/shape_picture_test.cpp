#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "shapebook/shape_picture.h"

namespace marvane::shapebook {
namespace {

double SignedArea(const PictureLoop& loop) {
  double area = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const auto& a = loop[i];
    const auto& b = loop[(i + 1) % loop.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

// Whether two segments cross at a point inside both (touching ends do not count).
bool SegmentsCross(PicturePoint a, PicturePoint b, PicturePoint c, PicturePoint d) {
  auto side = [](PicturePoint p, PicturePoint q, PicturePoint r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  const double eps = 1e-9;
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
         ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

double DistanceToSegment(PicturePoint p, PicturePoint a, PicturePoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

TEST(ShapePicture, EveryShapeHasAnOutlineAndOneMarkPerDimensionRow) {
  for (const ShapeDefinition& shape : ShapeDefinitions()) {
    const auto picture = DrawShapePicture(shape.code);
    ASSERT_TRUE(picture) << shape.code;
    ASSERT_FALSE(picture->loops.empty()) << shape.code;
    EXPECT_EQ(static_cast<int>(picture->marks.size()), shape.rows - 2) << shape.code;
    for (int row = 2; row < shape.rows; ++row) EXPECT_NE(MarkForRow(*picture, row), nullptr);
    EXPECT_EQ(MarkForRow(*picture, 0), nullptr);
    EXPECT_EQ(MarkForRow(*picture, shape.rows), nullptr);

    const PictureBounds b = BoundsOf(*picture);
    EXPECT_TRUE(std::isfinite(b.min_x) && std::isfinite(b.max_y)) << shape.code;
    EXPECT_GT(b.max_x - b.min_x, 20) << shape.code;
    EXPECT_GT(b.max_y - b.min_y, 20) << shape.code;
  }
  EXPECT_FALSE(DrawShapePicture(0));
  EXPECT_FALSE(DrawShapePicture(906));
}

TEST(ShapePicture, OutlinesAreSimpleCounterClockwiseLoops) {
  for (const ShapeDefinition& shape : ShapeDefinitions()) {
    const auto picture = DrawShapePicture(shape.code);
    const PictureLoop& loop = picture->loops.front();
    EXPECT_GT(SignedArea(loop), 100) << shape.code << " area " << SignedArea(loop);
    const std::size_t n = loop.size();
    bool crossed = false;
    for (std::size_t i = 0; i < n && !crossed; ++i) {
      for (std::size_t j = i + 2; j < n && !crossed; ++j) {
        if (i == 0 && j == n - 1) continue;
        crossed = SegmentsCross(loop[i], loop[i + 1], loop[j], loop[(j + 1) % n]);
      }
    }
    EXPECT_FALSE(crossed) << shape.code;
  }
}

TEST(ShapePicture, TurnedVariantsPointTheirOwnWay) {
  // The small end of 701 to 704 lies towards +X, -Y, -X and +Y of the datum.
  const PicturePoint expected[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int n = 1; n <= 4; ++n) {
    const auto picture = DrawShapePicture(static_cast<ShapeCode>(700 + n));
    const DimensionMark& between = picture->marks[0];
    const double dx = between.to.x - between.from.x, dy = between.to.y - between.from.y;
    EXPECT_NEAR(dx / std::hypot(dx, dy), expected[n - 1].x, 1e-9) << n;
    EXPECT_NEAR(dy / std::hypot(dx, dy), expected[n - 1].y, 1e-9) << n;
  }
}

TEST(ShapePicture, EllipseArcJoinsLieBetweenTheAxisEnds) {
  // Each of the arcs passes through three consecutive points of twice as many taken at equal
  // steps of the ellipse's angle, the +X axis end being the middle one of the first arc. So the
  // arcs meet at odd multiples of half an arc's step, and no join lies on an axis end.
  const auto picture = DrawShapePicture(505);
  const double a = std::fabs(MarkForRow(*picture, 2)->to.x - MarkForRow(*picture, 2)->from.x) / 2;
  const double b = std::fabs(MarkForRow(*picture, 3)->to.y - MarkForRow(*picture, 3)->from.y) / 2;
  const std::vector<PicturePoint>& joins = MarkForRow(*picture, 4)->points;
  ASSERT_FALSE(joins.empty());
  const double step = 360.0 / static_cast<double>(joins.size());
  for (const PicturePoint& join : joins) {
    EXPECT_NEAR(std::hypot(join.x / a, join.y / b), 1.0, 1e-12);
    const double angle = std::atan2(join.y / b, join.x / a) * 180 / std::numbers::pi + 360;
    EXPECT_NEAR(std::fmod(angle, step), step / 2, 1e-9) << join.x << " " << join.y;
  }
}

TEST(ShapePicture, PolygonDiameterMarksSpanTheDiameterTheirRowAsksFor) {
  // The polygon lies about the datum with rounded corners; its row 2 marks the corners. The
  // internal diameter spans the flats, the external one the rounded outline's outermost points,
  // the tip-to-tip one the sharp corners where the straight sides would meet.
  enum class Span { kFlats, kOutline, kSharpCorners };
  const struct {
    ShapeCode code;
    Span span;
  } cases[] = {{901, Span::kFlats}, {902, Span::kOutline}, {903, Span::kSharpCorners}};
  for (const auto& c : cases) {
    const auto picture = DrawShapePicture(c.code);
    const PictureLoop& loop = picture->loops.front();
    const PicturePoint centre{0, 0};
    double inradius = 1e300, outermost = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      inradius =
          std::min(inradius, DistanceToSegment(centre, loop[i], loop[(i + 1) % loop.size()]));
      outermost = std::max(outermost, std::hypot(loop[i].x, loop[i].y));
    }
    const auto sides = static_cast<double>(MarkForRow(*picture, 2)->points.size());
    const double sharp = inradius / std::cos(std::numbers::pi / sides);
    const double expected = c.span == Span::kFlats     ? inradius
                            : c.span == Span::kOutline ? outermost
                                                       : sharp;

    const DimensionMark& diameter = *MarkForRow(*picture, 3);
    ASSERT_EQ(diameter.kind, MarkKind::kLength) << c.code;
    const PicturePoint ends[] = {diameter.from, diameter.to};
    for (const PicturePoint& end : ends) {
      EXPECT_NEAR(std::hypot(end.x, end.y), expected, 0.05) << c.code;
    }
    // A diameter: its ends lie on opposite sides of the centre.
    EXPECT_NEAR(diameter.from.x + diameter.to.x, 0, 1e-9) << c.code;
    EXPECT_NEAR(diameter.from.y + diameter.to.y, 0, 1e-9) << c.code;
  }
}

}  // namespace
}  // namespace marvane::shapebook
