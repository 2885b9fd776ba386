#include "tessmark/machining/pocket_collision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marvane::tessmark {
namespace {

PocketBoundaryEntry Line(double x1, double y1, double x2, double y2) {
  return {1, {x1, y1, 0, x2, y2, 0}};
}
PocketBoundaryEntry Arc(double cx, double cy, double r, double a0, double a1) {
  return {2, {cx, cy, 0, r, a0, a1}};
}

constexpr double kDegree = M_PI / 180;

TEST(PocketCollisionTest, LinkTable) {
  const std::vector<PocketBoundaryEntry> wall = {Line(0, 10, 100, 10)};
  const std::vector<PocketBoundaryEntry> short_wall = {Line(0, 10, 20, 10)};
  const std::vector<PocketBoundaryEntry> circle = {Arc(0, 0, 10, 0, 360)};
  const std::vector<PocketBoundaryEntry> across_zero = {Arc(0, 0, 10, 300, 370)};
  const std::vector<PocketBoundaryEntry> below_zero = {Arc(0, 0, 10, 300, 350)};
  const double c5 = 10 * std::cos(5 * kDegree), s5 = 10 * std::sin(5 * kDegree);
  const struct {
    const char* name;
    std::vector<PocketBoundaryEntry> list;
    double ax, ay, bx, by, w;
    bool blocked;
  } cases[] = {
      {"empty list", {}, 0, 0, 50, 50, 3, false},
      {"end within w of a line, crossing nothing", wall, 50, 0, 50, 8, 3, true},
      {"end within w, negative w", wall, 50, 0, 50, 8, -3, true},
      {"end clear of the line", wall, 50, 0, 50, 6, 3, false},
      {"end within w beyond the segment's extent", short_wall, 30, 0, 30, 8, 3, false},
      {"sides cross a line diagonally", wall, 10, 0, 30, 30, 1, true},
      {"link along Y crosses a line", wall, 50, 0, 50, 30, 1, true},
      {"link along X crosses a wall along Y", {Line(10, -50, 10, 50)}, 0, 0, 30, 0, 1, true},
      {"link along X passes the wall's end", {Line(10, 5, 10, 50)}, 0, 0, 30, 0, 1, false},
      {"side tangent to a circle", circle, -20, 11, 20, 11, 1, true},
      {"sides clear of a circle", circle, -20, 11.5, 20, 11.5, 1, false},
      {"end near a circle", circle, 0, 0, 9.5, 0, 1, true},
      {"end at 5 degrees on an arc 300..370", across_zero, 0.9 * c5, 0.9 * s5, c5, s5, 0.5, true},
      {"end at 5 degrees off an arc 300..350", below_zero, 0.9 * c5, 0.9 * s5, c5, s5, 0.5, false},
      {"negative radius arc, end inside its span",
       {Arc(0, 0, -10, 90, 0)},
       20,
       20,
       7,
       7,
       0.5,
       true},
  };
  for (const auto& c : cases) {
    const LinkCollision result = TestLinkCollision(c.ax, c.ay, c.bx, c.by, c.w, c.list);
    EXPECT_EQ(result.Blocked, c.blocked) << c.name;
    EXPECT_EQ(result.Entry.has_value(), c.blocked) << c.name;
  }
}

TEST(PocketCollisionTest, FirstHitNamesItsEntry) {
  const std::vector<PocketBoundaryEntry> list = {Line(100, 100, 200, 100), Line(0, 10, 100, 10),
                                                 Line(0, 9, 100, 9)};
  const LinkCollision result = TestLinkCollision(50, 0, 50, 8, 3, list);
  ASSERT_TRUE(result.Blocked);
  EXPECT_EQ(result.Entry, 1u);
}

// Every link across a closed square from inside to outside is blocked, whatever its direction,
// and a short link well inside is clear.
TEST(PocketCollisionTest, SquareIsNeverCrossed) {
  const std::vector<PocketBoundaryEntry> square = {Line(0, 0, 100, 0), Line(100, 0, 100, 100),
                                                   Line(100, 100, 0, 100), Line(0, 100, 0, 0)};
  for (int degrees = 0; degrees < 360; degrees += 15) {
    const double a = degrees * kDegree;
    EXPECT_TRUE(
        TestLinkCollision(50, 50, 50 + 80 * std::cos(a), 50 + 80 * std::sin(a), 2, square).Blocked)
        << degrees;
    EXPECT_FALSE(
        TestLinkCollision(50, 50, 50 + 20 * std::cos(a), 50 + 20 * std::sin(a), 2, square).Blocked)
        << degrees;
  }
}

}  // namespace
}  // namespace marvane::tessmark
