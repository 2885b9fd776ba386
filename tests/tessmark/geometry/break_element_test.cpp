#include "tessmark/geometry/break_element.h"

#include <gtest/gtest.h>

#include "tessmark/drawing/command_code.h"
#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

struct BreakTest : testing::GeometryFixture, ::testing::Test {
  BreakTest() { command = CommandCode::kBreakAtPoint; }

  void BreakAt(std::int32_t element, double x, double y, double z = 0) {
    context.Pen = {x, y, z};
    std::int32_t index = element;
    BreakElement(context, index);
    EXPECT_EQ(index, 0);
  }
};

TEST_F(BreakTest, LineBreakTable) {
  const struct {
    const char* name;
    double x, y;
    bool splits;
    double split_x;
  } cases[] = {
      {"0.00004 from the end rounds to the end", 10 - 0.00004, 0, false, 0},
      {"0.00004 from the start", 0.00004, 0, false, 0},
      {"0.0001 from the end splits", 10 - 0.0001, 0, true, 10 - 0.0001},
      {"middle", 4, 0, true, 4},
      {"beside the line is projected onto it", 4, 2.5, true, 4},
      {"beside, projected onto the end", 10, 0.7, false, 0},
      {"on the line's run past the end", 12, 0, false, 0},
      {"on the line's run before the start", -2, 0, false, 0},
      {"beside the run past the end", 12, 1, false, 0},
      {"beside the run before the start", -0.5, -3, false, 0},
  };
  for (const auto& c : cases) {
    db.InitialiseStore();
    shell_messages.Boxes.clear();
    const std::int32_t line = Line(0, 0, 10, 0);
    const std::int32_t count = db.Store.Count;
    BreakAt(line, c.x, c.y);
    if (!c.splits) {
      EXPECT_EQ(db.Store.Count, count) << c.name;
      EXPECT_EQ(Load(line).D[4], 10) << c.name;
      ASSERT_EQ(shell_messages.Boxes.size(), 1u) << c.name;
      EXPECT_EQ(shell_messages.Boxes[0], "Zero Length not allowed | Geometry Error");
      continue;
    }
    ASSERT_EQ(db.Store.Count, count + 1) << c.name;
    const CurrentElement first = Load(line);
    const CurrentElement second = Load(count + 1);
    EXPECT_EQ(first.D[1], 0) << c.name;
    EXPECT_NEAR(first.D[4], c.split_x, 1e-12) << c.name;
    EXPECT_NEAR(first.D[5], 0, 1e-12) << c.name;
    EXPECT_NEAR(second.D[1], c.split_x, 1e-12) << c.name;
    EXPECT_NEAR(second.D[2], 0, 1e-12) << c.name;
    EXPECT_EQ(second.D[4], 10) << c.name;
    EXPECT_TRUE(shell_messages.Boxes.empty()) << c.name;
  }
}

TEST_F(BreakTest, NewPieceInheritsColourLayerAndStyle) {
  db.Layers.CurrentLayer = 3;
  db.Layers.CurrentColour = 9;
  command = 0;  // drawn by the line command
  const std::int32_t line = Line(0, 0, 10, 0, 2, 2);
  EXPECT_EQ(Load(line).Layer, 3);
  command = CommandCode::kBreakAtPoint;
  db.LoadElem(line);
  db.Current.Attribute = LineStyle::kDotted;
  db.Current.Group = 7;
  db.SaveElem(line);
  db.Layers.CurrentLayer = 5;
  db.Layers.CurrentColour = 1;
  const ElementCounters before = db.Counters;

  BreakAt(line, 6, 0, 2);

  const CurrentElement piece = Load(db.Store.Count);
  EXPECT_EQ(piece.Layer, 3);
  EXPECT_EQ(piece.Colour, 9);
  EXPECT_EQ(piece.Attribute.AsNumber(), LineStyle::kDotted);
  EXPECT_EQ(piece.Group, 0);  // in no chain or group
  EXPECT_EQ(Load(line).Group, 7);
  EXPECT_EQ(db.Layers.CurrentLayer, 5);  // the current pair is back
  EXPECT_EQ(db.Layers.CurrentColour, 1);
  EXPECT_EQ(db.Counters.Lines, before.Lines + 1);
  ASSERT_EQ(view.Markers.size(), 1u);
  EXPECT_EQ(view.Markers[0].first, 6);

  // Called by another command (chaining), the piece still takes the element's layer and colour.
  command = 0;
  BreakAt(line, 3, 0);
  const CurrentElement chained_piece = Load(db.Store.Count);
  EXPECT_EQ(chained_piece.Layer, 3);
  EXPECT_EQ(chained_piece.Colour, 9);
  EXPECT_EQ(db.Layers.CurrentLayer, 5);
}

TEST_F(BreakTest, BreakAtPointGivesTheNewPieceTheEndsZ) {
  const std::int32_t line = Line(0, 0, 10, 0, 1, 5);
  BreakAt(line, 4, 0, 3);
  EXPECT_EQ(Load(line).D[6], 3);
  const CurrentElement piece = Load(db.Store.Count);
  EXPECT_EQ(piece.D[3], 5);
  EXPECT_EQ(piece.D[6], 5);
}

TEST_F(BreakTest, ProjectedPointTakesTheLinesZ) {
  const std::int32_t line = Line(0, 0, 10, 0, 2, 2);
  BreakAt(line, 5, 3, 99);
  EXPECT_EQ(Load(line).D[6], 2);
}

TEST_F(BreakTest, PathLineKeepsItsHalfWidth) {
  db.AddPathLine(0, 0, -1, 10, 0, 0.3);
  const std::int32_t path = db.Store.Count;
  BreakAt(path, 5, 0, -1);
  const CurrentElement first = Load(path);
  const CurrentElement piece = Load(db.Store.Count);
  EXPECT_EQ(first.D[4], 5);
  EXPECT_EQ(first.D[6], 0.3);
  EXPECT_EQ(piece.Type, ElementType::kPathLine);
  EXPECT_EQ(piece.D[1], 5);
  EXPECT_EQ(piece.D[4], 10);
  EXPECT_EQ(piece.D[6], 0.3);
}

TEST_F(BreakTest, FullCircleBecomesTwoArcs) {
  const std::int32_t circle = Arc(0, 0, 5, 0, 360);
  BreakAt(circle, 0, 5);
  const CurrentElement first = Load(circle);
  const CurrentElement second = Load(db.Store.Count);
  EXPECT_EQ(first.D[5], 0);
  EXPECT_NEAR(first.D[6], 90, 1e-12);
  EXPECT_NEAR(second.D[5], 90, 1e-12);
  EXPECT_EQ(second.D[6], 360);
  EXPECT_NEAR(context.Pen.X, 0, 1e-12);
  EXPECT_NEAR(context.Pen.Y, 5, 1e-12);
}

// A circle that starts anywhere splits wherever it is picked, also where its end less its start
// comes out a hair above a full turn in floating point (690.939 - 330.939).
TEST_F(BreakTest, FullCircleFromAnyStartSplitsAtThePick) {
  for (const double start : {90.0, 261.26, 330.939, 359.5}) {
    db.InitialiseStore();
    shell_messages.Boxes.clear();
    const std::int32_t circle = Arc(0, 0, 10, start, start + 360);
    const double at = (start + 100) * M_PI / 180;
    BreakAt(circle, 10 * std::cos(at), 10 * std::sin(at));
    ASSERT_EQ(db.Store.Count, circle + 1) << start;
    EXPECT_TRUE(shell_messages.Boxes.empty()) << start;
    const CurrentElement first = Load(circle);
    const CurrentElement second = Load(db.Store.Count);
    EXPECT_NEAR(first.D[6] - first.D[5], 100, 1e-9) << start;
    EXPECT_NEAR(second.D[6] - second.D[5], 260, 1e-9) << start;
  }
}

TEST_F(BreakTest, MiddleOfArcAcrossZeroSplitsAt360) {
  command = CommandCode::kBreakAtMiddle;
  const std::int32_t arc = Arc(0, 0, 5, 350, 370);
  const DrawingPoint3 middle = BreakMiddlePoint(Load(arc));
  EXPECT_NEAR(middle.X, 5, 1e-12);
  EXPECT_NEAR(middle.Y, 0, 1e-12);
  BreakAt(arc, middle.X, middle.Y, middle.Z);
  const CurrentElement first = Load(arc);
  const CurrentElement second = Load(db.Store.Count);
  EXPECT_EQ(first.D[5], 350);
  EXPECT_NEAR(first.D[6], 360, 1e-9);
  EXPECT_NEAR(second.D[5], 0, 1e-9);
  EXPECT_NEAR(second.D[6], 10, 1e-9);
}

TEST_F(BreakTest, MiddleOfALine) {
  CurrentElement line;
  line.Type = ElementType::kLine;
  line.D = {0, 2, 4, 1, 6, 8, 3};
  const DrawingPoint3 middle = BreakMiddlePoint(line);
  EXPECT_EQ(middle.X, 4);
  EXPECT_EQ(middle.Y, 6);
  EXPECT_EQ(middle.Z, 2);
  line.Type = ElementType::kPathLine;
  EXPECT_EQ(BreakMiddlePoint(line).Z, 1);
}

TEST_F(BreakTest, ArcRefusals) {
  const struct {
    const char* name;
    double x, y;
  } cases[] = {
      {"at the start angle", 5, 0},
      {"at the end angle", 0, 5},
      {"at the centre", 0.0004, 0},
      {"on the circle off the arc", -5, 0},
      {"on the circle a degree past the end", 5 * std::cos(91 * M_PI / 180),
       5 * std::sin(91 * M_PI / 180)},
      {"on the circle a degree before the start", 5 * std::cos(-M_PI / 180),
       5 * std::sin(-M_PI / 180)},
  };
  for (const auto& c : cases) {
    db.InitialiseStore();
    shell_messages.Boxes.clear();
    const std::int32_t arc = Arc(0, 0, 5, 0, 90);
    const std::int32_t count = db.Store.Count;
    BreakAt(arc, c.x, c.y);
    EXPECT_EQ(db.Store.Count, count) << c.name;
    EXPECT_EQ(Load(arc).D[6], 90) << c.name;
    EXPECT_EQ(shell_messages.Boxes.size(), 1u) << c.name;
  }
  // A full turn apart counts as the same angle.
  db.InitialiseStore();
  const std::int32_t arc = Arc(0, 0, 5, 350, 370);
  const std::int32_t count = db.Store.Count;
  BreakAt(arc, 5 * std::cos(10 * M_PI / 180), 5 * std::sin(10 * M_PI / 180));
  EXPECT_EQ(db.Store.Count, count);
}

TEST_F(BreakTest, OtherKindsAreLeftAlone) {
  const std::int32_t point = Point(1, 1);
  const std::int32_t count = db.Store.Count;
  BreakAt(point, 1, 1);
  EXPECT_EQ(db.Store.Count, count);
  EXPECT_EQ(Load(point).Type, ElementType::kPoint);
  EXPECT_EQ(view.Markers.size(), 1u);
  EXPECT_TRUE(shell_messages.Boxes.empty());
}

}  // namespace
}  // namespace marvane::tessmark
