#include "tessmark/geometry/picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/tessmark/geometry/geometry_test_support.h"

namespace marvane::tessmark {
namespace {

// A drawing at one pixel per unit with an aperture of 4 units, and the picks over it.
class PickingTest : public ::testing::Test, protected testing::GeometryFixture {
 protected:
  PickingTest() : picks(db, views, command_state) {
    views.ViewScale[kMainView] = 1.0f;
    views.PickAperture[kMainView] = 4.0f;
  }

  void CursorAt(double x, double y) {
    command_state.Pick.CursorX = x;
    command_state.Pick.CursorY = y;
  }
  std::int32_t OnLayer(std::int32_t index, std::int16_t layer) {
    db.LoadElem(index);
    db.Current.Layer = layer;
    db.SaveElem(index);
    return index;
  }
  const PickState& pick() const { return command_state.Pick; }

  ViewState views;
  CommandState command_state;
  Picker picks;
};

TEST_F(PickingTest, PointTiesGoToTheFirstInSearchOrderAndCtrlReversesIt) {
  const auto left = Point(-1, 0);
  const auto right = Point(1, 0);
  struct Case {
    bool ctrl;
    std::int32_t expected;
  } cases[] = {{false, left}, {true, right}};
  for (const Case& c : cases) {
    command_state.Pick.CtrlHeld = c.ctrl;
    CursorAt(0, 0);
    EXPECT_EQ(picks.PickNearestPoint(), c.expected) << "ctrl " << c.ctrl;
    EXPECT_EQ(pick().PickedElement, c.expected);
  }
}

TEST_F(PickingTest, ElementTiesGoToTheLastInSearchOrderAndCtrlReversesIt) {
  const auto lower = Line(-10, -1, 10, -1);
  const auto upper = Line(-10, 1, 10, 1);
  struct Case {
    bool ctrl;
    std::int32_t expected;
  } cases[] = {{false, upper}, {true, lower}};
  for (const Case& c : cases) {
    command_state.Pick.CtrlHeld = c.ctrl;
    CursorAt(0, 0);
    EXPECT_EQ(picks.PickElement(), c.expected) << "ctrl " << c.ctrl;
  }
}

TEST_F(PickingTest, ArcOverTheZeroDirectionIsHitOnBothSides) {
  const auto arc = Arc(0, 0, 50, 300, 420);
  struct Case {
    double degrees;
    bool hit;
  } cases[] = {{30, true}, {330, true}, {59, true}, {301, true}, {180, false}, {100, false}};
  for (const Case& c : cases) {
    const double a = c.degrees * std::numbers::pi / 180;
    CursorAt(50 * std::cos(a), 50 * std::sin(a));
    EXPECT_EQ(picks.PickElement(), c.hit ? arc : -1) << c.degrees;
  }
}

TEST_F(PickingTest, ArcIsHitJustBeyondAnEndAtTheZeroDirectionAsAtAnyOther) {
  // Radius 50 with an aperture of 4: the window reaches atan(4 / 50), about 4.6 degrees, beyond
  // each end. An end at 0 or 360 degrees has the same window as an end anywhere else.
  struct Case {
    double start, end, cursor;
    bool hit;
    double pen;  // the angle of the end nearer the cursor
  } cases[] = {
      {180, 240, 178, true, 180},   {180, 240, 242, true, 240}, {0, 60, -2, true, 0},
      {0, 60, 358, true, 0},        {300, 360, 2, true, 360},   {300, 360, 362, true, 360},
      {0, 60, -10, false, 0},       {300, 360, 10, false, 0},   {350, 370, 8, true, 370},
      {350, 370, 345.5, true, 350}, {350, 370, 16, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " to " << c.end << " at " << c.cursor);
    db.InitialiseStore();
    const auto arc = Arc(0, 0, 50, c.start, c.end);
    const double a = c.cursor * std::numbers::pi / 180;
    CursorAt(50 * std::cos(a), 50 * std::sin(a));
    const std::int32_t found = picks.PickElement();
    EXPECT_EQ(found, c.hit ? arc : -1);
    if (!c.hit || found != arc) continue;
    const double pen = c.pen * std::numbers::pi / 180;
    EXPECT_NEAR(pick().Pen.X, 50 * std::cos(pen), 1e-9);
    EXPECT_NEAR(pick().Pen.Y, 50 * std::sin(pen), 1e-9);
    EXPECT_NEAR(pick().PickPointX, 50 * std::cos(a), 1e-9);
    EXPECT_NEAR(pick().PickPointY, 50 * std::sin(a), 1e-9);
  }
}

TEST_F(PickingTest, ArcUnderTheCursorBeatsAnArcWhoseZeroDirectionEndIsWithinReach) {
  // Two halves of one circle: the cursor lies on the upper half, 3 degrees past the lower half's
  // end at 360. The lower half is within reach but measured from its end, so the half the cursor
  // lies on is picked, whichever comes first in the search.
  for (const bool upper_first : {true, false}) {
    SCOPED_TRACE(upper_first ? "upper half first" : "lower half first");
    db.InitialiseStore();
    const auto first = Arc(0, 0, 50, upper_first ? 0 : 180, upper_first ? 180 : 360);
    const auto second = Arc(0, 0, 50, upper_first ? 180 : 0, upper_first ? 360 : 180);
    const auto upper = upper_first ? first : second;
    const double a = 3 * std::numbers::pi / 180;
    CursorAt(50 * std::cos(a), 50 * std::sin(a));
    EXPECT_EQ(picks.PickElement(), upper);
  }
}

TEST_F(PickingTest, ArcPickedNearItsEndSwapsTheEndsAndNegatesTheRadius) {
  Arc(0, 0, 10, 0, 90);
  CursorAt(10 * std::cos(1.4), 10 * std::sin(1.4));
  ASSERT_GT(picks.PickElement(), 0);
  EXPECT_DOUBLE_EQ(pick().ArcRadius, -10);
  EXPECT_DOUBLE_EQ(pick().ArcStart, 90);
  EXPECT_DOUBLE_EQ(pick().ArcEnd, 0);
  EXPECT_NEAR(pick().Pen.X, 0, 1e-9);
  EXPECT_NEAR(pick().Pen.Y, 10, 1e-9);
  EXPECT_NEAR(pick().ChainEnd.X, 10, 1e-9);
}

TEST_F(PickingTest, LineEndBeatsTheOriginAndTheOriginAloneLeavesNoPickedElement) {
  const auto line = Line(2, 1, 30, 1);
  CursorAt(0.5, 0.5);
  EXPECT_EQ(picks.PickNearestPoint(), line);
  EXPECT_EQ(pick().PickedElement, line);
  EXPECT_EQ(pick().Pen, (PickPoint3{2, 1, 0}));

  CursorAt(-3, -1);
  command_state.Pick.Pen = {7, 7, 7};
  EXPECT_EQ(picks.PickNearestPoint(), db.Store.Count + 1);
  EXPECT_EQ(pick().PickedElement, -1);
  EXPECT_EQ(pick().Pen, (PickPoint3{0, 0, 0}));
}

TEST_F(PickingTest, ChainCommandsDoNotSnapToTheOrigin) {
  Line(20, 20, 40, 20);
  command_state.nCommand = 6201;
  CursorAt(0, 0);
  EXPECT_EQ(picks.PickNearestPoint(), -1);
}

TEST_F(PickingTest, SquareApertureIncludesItsEdgesForPointsButTheOriginsIsOpen) {
  const auto point = Point(10, 10);
  CursorAt(14, 14);
  EXPECT_EQ(picks.PickNearestPoint(), point);
  CursorAt(14.001, 10);
  EXPECT_EQ(picks.PickNearestPoint(), -1);
  CursorAt(4, 0);
  EXPECT_EQ(picks.PickNearestPoint(), -1) << "the origin's square has no edges";
}

TEST_F(PickingTest, MidPointSnapSkipsEndsAndPutsPenAtTheMiddle) {
  const auto line = Line(0.5, 0.5, 20.5, 0.5);
  const auto arc = Arc(100, 0, 10, 0, 90);
  command_state.MidPointSnap = true;

  CursorAt(1, 1);
  EXPECT_EQ(picks.PickNearestPoint(), db.Store.Count + 1) << "only the origin is snapped";
  CursorAt(6, 0.5);
  EXPECT_EQ(picks.PickPointStep(), line);
  EXPECT_EQ(pick().Pen, (PickPoint3{10.5, 0.5, 0}));

  CursorAt(110, 0.5);
  EXPECT_EQ(picks.PickPointStep(), arc);
  EXPECT_NEAR(pick().Pen.X, 100 + 10 * std::cos(std::numbers::pi / 4), 1e-9);
  EXPECT_NEAR(pick().Pen.Y, 10 * std::sin(std::numbers::pi / 4), 1e-9);

  command_state.nCommand = 5401;  // trimming keeps the nearer end
  CursorAt(6, 0.5);
  picks.PickPointStep();
  EXPECT_EQ(pick().Pen, (PickPoint3{0.5, 0.5, 0}));
}

TEST_F(PickingTest, HiddenLayersNeverSnapAndTheirEndsFallBackToVisibleElements) {
  OnLayer(Point(50, 50), 3);
  db.Layers.SetVisible(3, false);
  CursorAt(50, 50);
  EXPECT_EQ(picks.PickNearestPoint(), -1);

  const auto hidden = OnLayer(Line(100, 0, 200, 0), 3);
  const auto visible = Line(101, -30, 101, 30);
  CursorAt(100.5, 0.5);
  EXPECT_EQ(picks.PickNearestPoint(), hidden) << "the end pass looks at every layer";
  EXPECT_EQ(picks.PickPointStep(), visible);
}

TEST_F(PickingTest, RotatedViewWidensTheElementAperture) {
  const auto line = Line(-50, 5, 50, 5);
  CursorAt(0, 0);
  EXPECT_EQ(picks.PickElement(), -1) << "5 units off with an aperture of 4";
  views.ViewAngle1 = 0.3;
  EXPECT_EQ(picks.PickElement(), line) << "1.4 times 4 reaches it";
}

TEST_F(PickingTest, RotatedViewComparesRaisedPointsWhereTheyShow) {
  views.ViewAngle1 = 0;
  views.ViewAngle2 = std::numbers::pi / 6;
  const auto raised = Point(0, 0, 30);
  double x = 0, y = 0;
  MapToViewPlane(views, x, y, 30);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_GT(std::fabs(y), 10);
  CursorAt(x, y);
  EXPECT_EQ(picks.PickNearestPoint(), raised);
}

TEST_F(PickingTest, CursorOfAPixelIsThePlanePointDrawnThere) {
  struct Case {
    double turn, tilt;
    std::int16_t y_sign;
  } cases[] = {{0, 0, 1}, {0.7, 0, 1}, {std::numbers::pi / 2, 0.4, 1}, {2.5, 1.1, -1}};
  const double points[][2] = {{0, 0}, {12.5, -3}, {-40, 77}};
  for (const Case& c : cases) {
    views.ViewAngle1 = c.turn;
    views.ViewAngle2 = c.tilt;
    views.YSign = c.y_sign;
    views.ViewScale[kMainView] = 2.5f;
    views.ViewOriginX[kMainView] = 320;
    views.ViewOriginY[kMainView] = 240;
    for (const auto& p : points) {
      const ScreenPoint pixel = views.Project(p[0], p[1], 0);
      const CursorPosition cursor = CursorFromPixel(views, pixel.x, pixel.y);
      EXPECT_NEAR(cursor.CursorX, p[0], 1e-9) << c.turn << " " << c.tilt;
      EXPECT_NEAR(cursor.CursorY, p[1], 1e-9) << c.turn << " " << c.tilt;
    }
  }
  // A raised point is compared where the cursor over its picture is.
  const ScreenPoint raised = views.Project(5, 6, 40);
  const CursorPosition over = CursorFromPixel(views, raised.x, raised.y);
  double x = 5, y = 6;
  MapToViewPlane(views, x, y, 40);
  EXPECT_NEAR(x, over.CursorX, 1e-9);
  EXPECT_NEAR(y, over.CursorY, 1e-9);

  views.ViewScale[kMainView] = 0;
  const CursorPosition unscaled = CursorFromPixel(views, 321, 240);
  EXPECT_TRUE(std::isfinite(unscaled.CursorX)) << "a zero scale counts as 0.001";
}

TEST_F(PickingTest, TextIsHitAnywhereInsideItsBox) {
  db.Current = CurrentElement{};
  db.Current.Type = ElementType::kText;
  db.Current.D[1] = 10;
  db.Current.D[2] = 10;
  db.Current.D[3] = 5;
  db.Current.Text = "Marks";
  db.Current.Attribute = std::string("Marks");
  db.NextElementIndex();
  db.SaveElem(db.Store.Count);
  const auto text = db.Store.Count;
  picks.Inputs.MeasureText = [](const std::string&, double) { return TextExtent{40, 10}; };
  command_state.nCommand = 10001;
  CursorAt(30, 14);
  EXPECT_EQ(picks.PickElement(), text);
  EXPECT_DOUBLE_EQ(pick().PickPointX, 30);
  CursorAt(60, 14);
  EXPECT_EQ(picks.PickElement(), -1);
}

TEST_F(PickingTest, NothingFoundPutsPenAtTheCursor) {
  Line(0, 100, 10, 100);
  CursorAt(3, 4);
  EXPECT_EQ(picks.PickElement(), -1);
  EXPECT_EQ(pick().Pen, (PickPoint3{3, 4, 0}));
}

// Distance from a point to a segment.
double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double t = std::clamp(((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

TEST_F(PickingTest, SeededDrawingsAlwaysGiveAnElementWithinTheAperture) {
  std::mt19937 random(20261214);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  std::uniform_real_distribution<double> unit(0, 1);
  const double a = 4;
  for (int round = 0; round < 200; ++round) {
    db.InitialiseStore();
    const int elements = 1 + static_cast<int>(unit(random) * 30);
    for (int i = 0; i < elements; ++i) {
      if (unit(random) < 0.5) {
        const double x = coordinate(random), y = coordinate(random);
        const double angle = unit(random) * 2 * std::numbers::pi;
        const double length = 4 * a + unit(random) * 200;
        Line(x, y, x + length * std::cos(angle), y + length * std::sin(angle));
      } else {
        const double start = unit(random) * 360;
        Arc(coordinate(random), coordinate(random), 2 * a + unit(random) * 100, start,
            start + 20 + unit(random) * 300);
      }
    }
    // A cursor near a random element: across a line's inner part, or inside an arc's sweep.
    const auto target = static_cast<std::int32_t>(11 + unit(random) * elements);
    const CurrentElement e = Load(std::min(target, db.Store.Count));
    const double off = (unit(random) * 2 - 1) * 0.9 * a;
    if (e.Type == ElementType::kLine) {
      const double t = 0.25 + unit(random) * 0.5;
      const double dx = e.D[4] - e.D[1], dy = e.D[5] - e.D[2];
      const double len = std::hypot(dx, dy);
      CursorAt(e.D[1] + t * dx - dy / len * off, e.D[2] + t * dy + dx / len * off);
    } else {
      const double angle = (e.D[5] + unit(random) * (e.D[6] - e.D[5])) * std::numbers::pi / 180;
      CursorAt(e.D[1] + (e.D[4] + off) * std::cos(angle),
               e.D[2] + (e.D[4] + off) * std::sin(angle));
    }
    const std::int32_t found = picks.PickElement();
    ASSERT_GT(found, 0) << "round " << round;
    const CurrentElement f = Load(found);
    const double cx = pick().CursorX, cy = pick().CursorY;
    double distance = 0;
    if (f.Type == ElementType::kLine) {
      distance = SegmentDistance(cx, cy, f.D[1], f.D[2], f.D[4], f.D[5]);
    } else {
      distance = std::fabs(std::hypot(cx - f.D[1], cy - f.D[2]) - f.D[4]);
    }
    EXPECT_LE(distance, a + 0.001) << "round " << round << " element " << found;
  }
}

}  // namespace
}  // namespace marvane::tessmark
