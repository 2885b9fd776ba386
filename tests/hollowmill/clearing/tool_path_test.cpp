/*
 * Builds short tool paths from single moves and loops, then checks the order of the moves, the
 * points they carry and who owns what afterwards. Adding a loop puts in the moves that bring the
 * tool to it, finishing lifts the tool, and reversing, joining and stepping with a cursor work on
 * the resulting list. A path takes over each loop it accepts, so the tests hand in raw pointers
 * and use them only while the path lives. Each test builds its own paths, so none depends on
 * another.
 */
#include "hollowmill/clearing/tool_path.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/hollowmill/clearing/clearing_test_support.h"
#include "tests/hollowmill/kernel/kernel_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing::LoopFromBulges;
using testing::LoopFromPoints;
using testing::PointNear;
using testing::Rectangle;

class ToolPathTest : public testing::RunTimeTolerances {};

std::vector<MoveKind> Kinds(const ToolPath& path) {
  std::vector<MoveKind> kinds;
  for (const PathMove* move : path.moves) kinds.push_back(move->kind);
  return kinds;
}

// The index counts from 0 over all moves. std::get throws unless the move holds link data, so call
// this only where a link is expected. The reference points into the path and is good only while
// that move exists.
const MoveLinkData& Link(const ToolPath& path, int index) {
  return std::get<MoveLinkData>(ListNodeAt(path.moves, index)->data->data);
}

const MovePointData& PointOf(const ToolPath& path, int index) {
  return std::get<MovePointData>(ListNodeAt(path.moves, index)->data->data);
}

TEST_F(ToolPathTest, FirstLoopOnAnEmptyPathIsReachedByAnOpenRapidAndAPlunge) {
  ToolPath path;
  ASSERT_EQ(PathAddLoop(Rectangle(0, 0, 10, 5), nullptr, nullptr, path), 1);
  EXPECT_EQ(Kinds(path),
            (std::vector<MoveKind>{MoveKind::kRapidLink, MoveKind::kPlunge, MoveKind::kContour}));
  // Nothing came before, so where the rapid starts is unknown and only its end is set.
  EXPECT_FALSE(Link(path, 0).has_from);
  EXPECT_TRUE(PointNear(Link(path, 0).to, {0, 0}));
  EXPECT_TRUE(PointNear(PointOf(path, 1).point, {0, 0}));
  const Loop* loop = std::get<LoopPtr>(ListLastData(path.moves)->data).get();
  EXPECT_NE(loop->flags & 4, 0) << "a loop in a path is marked emitted";
}

// A second loop whose start lies within or beyond the coincidence tolerance (1e-4) of where the
// path ends.
TEST_F(ToolPathTest, LinksAreAddedOnlyWhenTheNextLoopStartsElsewhere) {
  struct Case {
    Point2D start;
    bool linked;
  };
  const Case cases[] = {
      {{0, 0}, false},         // closed loops that start and end at one point chain directly
      {{0.00009, 0}, false},   // within the tolerance in x
      {{0, -0.00009}, false},  // and in y
      {{0.0002, 0}, true},     // one coordinate beyond it is enough for links
      {{0, 0.0002}, true},    {{7, 3}, true},
  };
  for (const Case& c : cases) {
    ToolPath path;
    ASSERT_EQ(PathAddLoop(Rectangle(0, 0, 10, 5), nullptr, nullptr, path), 1);
    // A rectangle starts at its lower left corner, so the first loop ends at (0, 0) and the second
    // begins at c.start.
    ASSERT_EQ(PathAddLoop(Rectangle(c.start.x, c.start.y, 2, 2), nullptr, nullptr, path), 1);
    std::vector<MoveKind> expected{MoveKind::kRapidLink, MoveKind::kPlunge, MoveKind::kContour};
    if (c.linked) {
      expected.insert(expected.end(),
                      {MoveKind::kRetract, MoveKind::kRapidLink, MoveKind::kPlunge});
    }
    expected.push_back(MoveKind::kContour);
    EXPECT_EQ(Kinds(path), expected) << c.start.x << ", " << c.start.y;
    // Moves 0 to 2 belong to the first loop. Move 3 lifts where that loop ended, 4 crosses to the
    // new start and 5 goes down there; the second contour is move 6.
    if (c.linked) {
      EXPECT_TRUE(PointNear(PointOf(path, 3).point, {0, 0}));
      EXPECT_TRUE(PointNear(Link(path, 4).from, {0, 0}));
      EXPECT_TRUE(PointNear(Link(path, 4).to, c.start));
      EXPECT_TRUE(PointNear(PointOf(path, 5).point, c.start));
    }
  }
}

TEST_F(ToolPathTest, StartPositionTurnsTheLoopAndTheGivenPointIsWhereTheToolGoesDown) {
  ToolPath path;
  Loop* loop = Rectangle(0, 0, 10, 5);
  // Edge 1 is the right side, from (10, 0) to (10, 5), so parameter 0.5 is its middle, (10, 2.5).
  // The point and the position are passed separately and must name the same place.
  const LoopPosition position{ListNodeAt(loop->edges, 1)->data, {0.5, 1}};
  const Point2D start{10, 2.5};
  ASSERT_EQ(PathAddLoop(loop, &start, &position, path), 1);
  EXPECT_TRUE(PointNear(Link(path, 0).to, start));
  // The loop is turned in place, so the pointer handed to the path shows the new start.
  Point2D loopStart;
  ASSERT_TRUE(LoopStartPoint(loop, loopStart));
  EXPECT_TRUE(PointNear(loopStart, start));
}

TEST_F(ToolPathTest, AnOpenLoopCannotStartAtAPositionAndStaysWithTheCaller) {
  ToolPath path;
  // The LoopPtr keeps ownership because the refused call takes nothing. Had the loop been
  // accepted, the path would own it as well and it would be freed twice.
  LoopPtr open(LoopFromPoints({{0, 0}, {5, 0}, {5, 5}}, false));
  const LoopPosition position{ListNodeAt(open->edges, 1)->data, {0.5, 1}};
  const Point2D start{5, 2.5};
  EXPECT_EQ(PathAddLoop(open.get(), &start, &position, path), 0);
  EXPECT_EQ(PathMoveCount(&path), 0);
  EXPECT_NE(open->flags & 4, 0) << "marked before the refusal";
}

TEST_F(ToolPathTest, FinishAddsWhatIsNeededToEndLifted) {
  const Point2D p{1, 2};
  const Point2D q{3, 4};
  struct Case {
    const char* name;
    void (*build)(ToolPath&, const Point2D&, const Point2D&);
    std::vector<MoveKind> added;
  };
  const Case cases[] = {
      {"empty path", [](ToolPath&, const Point2D&, const Point2D&) {}, {}},
      {"ends in a rapid link",
       [](ToolPath& path, const Point2D& a, const Point2D& b) { PathAddRapidLink(path, &a, &b); },
       {}},
      {"ends in a retract",
       [](ToolPath& path, const Point2D& a, const Point2D& b) {
         PathAddFeedLink(path, &a, &b);
         PathAddRetract(path, &b);
       },
       {MoveKind::kRapidLink}},
      {"ends at depth",
       [](ToolPath& path, const Point2D& a, const Point2D& b) { PathAddFeedLink(path, &a, &b); },
       {MoveKind::kRetract, MoveKind::kRapidLink}},
      {"only moves without points",
       [](ToolPath& path, const Point2D&, const Point2D&) { PathAddPlunge(path, nullptr); },
       {}},
  };
  for (const Case& c : cases) {
    ToolPath path;
    c.build(path, p, q);
    // Taken before finishing, so the comparison also shows that the moves already there are kept.
    std::vector<MoveKind> expected = Kinds(path);
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(PathFinish(&path), 1);
    EXPECT_EQ(Kinds(path), expected) << c.name;
    if (!c.added.empty()) {
      // The closing rapid leaves from the last known point, q, and its end stays open. The plunge
      // without a point gives no such place to lift from, so nothing is added there.
      const MoveLinkData& last = Link(path, PathMoveCount(&path) - 1);
      EXPECT_TRUE(last.has_from && !last.has_to) << c.name;
      EXPECT_TRUE(PointNear(last.from, q)) << c.name;
    }
  }
  EXPECT_EQ(PathFinish(nullptr), 1);
}

TEST_F(ToolPathTest, LastPointSkipsARetractAndFallsBackToTheLinkStart) {
  ToolPath path;
  Point2D point;
  EXPECT_FALSE(PathLastPoint(&path, point));
  EXPECT_FALSE(PathLastPoint(nullptr, point));
  const Point2D a{1, 1};
  const Point2D b{2, 2};
  const Point2D c{9, 9};
  PathAddFeedLink(path, &a, &b);
  PathAddRetract(path, &c);
  ASSERT_TRUE(PathLastPoint(&path, point));
  EXPECT_TRUE(PointNear(point, b)) << "the retract's own point is not where the path ends";
  PathAddRapidLink(path, &a, nullptr);
  ASSERT_TRUE(PathLastPoint(&path, point));
  EXPECT_TRUE(PointNear(point, a)) << "an open rapid link ends at its start";
  ASSERT_TRUE(MovesFirstPoint(path, point));
  EXPECT_TRUE(PointNear(point, a));
}

TEST_F(ToolPathTest, ReversingMovesSwapsLiftsAndLinkEnds) {
  struct Case {
    MoveKind kind;
    MoveKind once;
    // Reversing twice does not always restore a move: an enter turns into a retract, which turns
    // back into a plain plunge.
    MoveKind twice;
  };
  const Case cases[] = {
      {MoveKind::kPlunge, MoveKind::kRetract, MoveKind::kPlunge},
      {MoveKind::kEnter, MoveKind::kRetract, MoveKind::kPlunge},
      {MoveKind::kRetract, MoveKind::kPlunge, MoveKind::kRetract},
      {MoveKind::kFeedLink, MoveKind::kFeedLink, MoveKind::kFeedLink},
      {MoveKind::kPair14, MoveKind::kPair14, MoveKind::kPair14},
      {MoveKind::kMark16, MoveKind::kMark16, MoveKind::kMark16},
  };
  const Point2D a{1, 0};
  const Point2D b{0, 1};
  for (const Case& c : cases) {
    ToolPath path;
    switch (c.kind) {
      case MoveKind::kPlunge:
        PathAddPlunge(path, &a);
        break;
      case MoveKind::kEnter:
        PathAddEnter(path, &a);
        break;
      case MoveKind::kRetract:
        PathAddRetract(path, &a);
        break;
      case MoveKind::kFeedLink:
        PathAddFeedLink(path, &a, nullptr);
        break;
      case MoveKind::kPair14:
        PathAddPair(path, MoveKind::kPair14, a, b);
        break;
      default:
        PathAddMark16(path, &a, 1, 2);
        break;
    }
    PathMove& move = *ListFirstData(path.moves);
    MoveReverse(move);
    EXPECT_EQ(move.kind, c.once);
    // The link was given only a start, so after one reversal that point is its end and the start
    // is open.
    if (c.kind == MoveKind::kFeedLink) {
      const auto& link = std::get<MoveLinkData>(move.data);
      EXPECT_TRUE(!link.has_from && link.has_to && PointNear(link.to, a));
    }
    MoveReverse(move);
    EXPECT_EQ(move.kind, c.twice);
  }
}

TEST_F(ToolPathTest, ReversingAPathRunsItsContourBackwards) {
  ToolPath path;
  PathAddLoop(LoopFromPoints({{0, 0}, {4, 0}, {4, 3}}, false), nullptr, nullptr, path);
  PathFinish(&path);
  // Both the order and each move are reversed: the last rapid, which left (4, 3) with an open end,
  // comes first and now ends there, and the retract becomes the plunge. The list of kinds
  // therefore reads as it did before.
  MovesReverse(path);
  EXPECT_EQ(Kinds(path),
            (std::vector<MoveKind>{MoveKind::kRapidLink, MoveKind::kPlunge, MoveKind::kContour,
                                   MoveKind::kRetract, MoveKind::kRapidLink}));
  Point2D first;
  ASSERT_TRUE(MovesFirstPoint(path, first));
  EXPECT_TRUE(PointNear(first, {4, 3}));
  Point2D last;
  ASSERT_TRUE(PathLastPoint(&path, last));
  EXPECT_TRUE(PointNear(last, {0, 0}));
}

TEST_F(ToolPathTest, JoinLinksTwoPathsUnlessTheyMeet) {
  for (const bool meet : {true, false}) {
    ToolPath path;
    ToolPath other;
    const Point2D a{0, 0};
    const Point2D b{5, 0};
    // Paths that meet at (5, 0) simply run on, 2 moves in all. Getting from (5, 0) to (6, 1) takes
    // three more, as many as PathAddLoop puts between loops, which makes 5.
    const Point2D c = meet ? b : Point2D{6, 1};
    const Point2D d{9, 9};
    PathAddFeedLink(path, &a, &b);
    PathAddFeedLink(other, &c, &d);
    EXPECT_EQ(PathJoin(path, other), 1);
    EXPECT_EQ(PathMoveCount(&other), 0);
    EXPECT_EQ(PathMoveCount(&path), meet ? 2 : 5);
  }
}

TEST_F(ToolPathTest, CursorStepsThroughContourEdgesWithTheirTurningSense) {
  ToolPath path;
  // A line, a counter-clockwise arc and a clockwise arc.
  Loop* loop = LoopFromBulges({{{0, 0}, 0.0}, {{4, 0}, 0.5}, {{4, 4}, -0.5}, {{0, 4}, 0.0}}, false);
  PathAddLoop(loop, nullptr, nullptr, path);
  PathFinish(&path);
  PathCursor cursor;
  ASSERT_EQ(PathCursorInit(path, cursor), 1);
  std::vector<std::int32_t> kinds;
  while (PathCursorNext(path, cursor) == 3) kinds.push_back(cursor.element_kind);
  // Five moves give seven elements, because the contour is stepped edge by edge. The outer 7s are
  // the rapids, 0 the plunge and 3 the retract; this 3 is an element kind, unrelated to the 3 that
  // PathCursorNext returns for each element.
  EXPECT_EQ(kinds,
            (std::vector<std::int32_t>{7, 0, kCursorLine, kCursorArcCcw, kCursorArcCw, 3, 7}));
  ToolPath empty;
  EXPECT_EQ(PathCursorInit(empty, cursor), -4);
}

TEST_F(ToolPathTest, TextMovesKeepAtMostTheirFieldAndUserDataIsReleasedWithThePath) {
  // Declared outside the block so that it outlives the path, as the user data's deleter writes to
  // it.
  int released = 0;
  {
    ToolPath path;
    PathAddText17(path, std::string(300, 'x'), 5);
    EXPECT_EQ(std::get<MoveTextData>(ListFirstData(path.moves)->data).text.size(), 127u);
    // The deleter only counts. A count of one after the block means the path's end released the
    // user data once and no holder was left over.
    PathAddUser18(path, 1,
                  std::shared_ptr<void>(&released, [](void* p) { ++*static_cast<int*>(p); }));
    EXPECT_EQ(PathAddLink(path, MoveKind::kContour, nullptr, nullptr), nullptr)
        << "a contour is not a link";
  }
  EXPECT_EQ(released, 1);
}

}  // namespace
}  // namespace marvane::hollowmill
