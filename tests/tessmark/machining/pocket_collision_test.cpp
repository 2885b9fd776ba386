/*
 * Checks whether a straight link, widened by w to both sides, comes too near a pocket boundary
 * made of lines and arcs. A table of worked cases sets the geometry, a closed square is probed in
 * many directions, and random boundaries compare the quick test with the one that looks at each
 * entry. A blocked result also carries the zero-based index of the entry that was hit, a clear one
 * carries none.
 */
#include "tessmark/machining/pocket_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace marvane::tessmark {
namespace {

PocketBoundaryEntry Line(double x1, double y1, double x2, double y2) {
  return {1, {x1, y1, 0, x2, y2, 0}};
}
// Angles are in degrees and go in unchanged, so a case can pass an end beyond 360 or a negative
// radius.
PocketBoundaryEntry Arc(double cx, double cy, double r, double a0, double a1) {
  return {2, {cx, cy, 0, r, a0, a1}};
}

constexpr double kDegree = M_PI / 180;

// With w 3 and a wall at Y 10, a link ending at Y 8 is 2 away and blocked, while one ending at Y 6
// is 4 away and clear. For the circle of radius 10, a link along Y 11 with w 1 has its side at Y
// 10, and touching already counts as blocked.
TEST(PocketCollisionTest, LinkTable) {
  const std::vector<PocketBoundaryEntry> wall = {Line(0, 10, 100, 10)};
  const std::vector<PocketBoundaryEntry> short_wall = {Line(0, 10, 20, 10)};
  const std::vector<PocketBoundaryEntry> circle = {Arc(0, 0, 10, 0, 360)};
  const std::vector<PocketBoundaryEntry> across_zero = {Arc(0, 0, 10, 300, 370)};
  const std::vector<PocketBoundaryEntry> below_zero = {Arc(0, 0, 10, 300, 350)};
  // The point at 5 degrees on the circle of radius 10. The arc 300..370 covers it as 365; the arc
  // 300..350 stops 15 degrees short, about 2.6 away, which is more than the w of 0.5.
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

// Entries 1 and 2 both lie within 3 of the link's end, at distances 2 and 1. Index 1 is expected,
// so list order decides and not nearness.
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
  // From the centre a corner is about 70.7 away, so a link of 80 leaves the square even along a
  // diagonal. A link of 20 ends at least 30 from each wall, far more than the w of 2.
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

// Passing over far entries never changes an answer: random boundaries of lines and arcs, random
// links and corridor widths, short and long, give the same result and the same entry as the full
// comparison of every entry.
TEST(PocketCollisionTest, FastTestAnswersAsTheFullComparison) {
  // The fixed seed repeats the same cases on each run of a build. Another compiler may draw other
  // ones, because the order in which function arguments are evaluated is unspecified.
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  std::uniform_real_distribution<double> angle(0, 360);
  std::uniform_real_distribution<double> sweep(1, 359);
  std::uniform_real_distribution<double> width(0, 8);
  int blocked = 0;
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<PocketBoundaryEntry> list;
    for (int i = 0; i < 12; ++i) {
      if (random() % 3 == 0) {
        const double a0 = angle(random);
        const double r = std::fabs(coordinate(random)) / 2 + 0.5;
        list.push_back(Arc(coordinate(random), coordinate(random), random() % 5 == 0 ? -r : r, a0,
                           a0 + sweep(random)));
      } else if (random() % 4 == 0) {
        // One x for both ends gives a wall exactly along Y, which random ends would hardly ever
        // produce.
        const double x = std::round(coordinate(random));
        list.push_back(Line(x, coordinate(random), x, coordinate(random)));
      } else {
        list.push_back(
            Line(coordinate(random), coordinate(random), coordinate(random), coordinate(random)));
      }
    }
    for (int link = 0; link < 10; ++link) {
      const double ax = coordinate(random), ay = coordinate(random);
      double bx = coordinate(random), by = coordinate(random);
      if (link % 3 == 0) by = ay;  // along X
      // Links 0 and 5 become short, at most 2.5 along each axis. This also overwrites the by set
      // for link 0, so links 3, 6 and 9 are the ones along X.
      if (link % 5 == 0) {
        bx = ax + coordinate(random) / 20;
        by = ay + coordinate(random) / 20;
      }
      const double w = width(random);
      const LinkCollision fast = TestLinkCollision(ax, ay, bx, by, w, list);
      const LinkCollision full = TestLinkCollisionEveryEntry(ax, ay, bx, by, w, list);
      ASSERT_EQ(fast.Blocked, full.Blocked) << trial << " " << link;
      ASSERT_EQ(fast.Entry, full.Entry) << trial << " " << link;
      blocked += fast.Blocked;
    }
  }
  // Of the 4000 links, a fair share must be blocked and a fair share clear; otherwise the two
  // tests could agree without having been tried on both answers.
  EXPECT_GT(blocked, 400);
  EXPECT_LT(blocked, 3800);
}

}  // namespace
}  // namespace marvane::tessmark
