#include "hollowmill/app/dxf_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hollowmill/app/pocket_boundary.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/app/dxf_test_support.h"

namespace marvane::hollowmill {
namespace {

using testing_dxf::TwinDxf;

using InsertGroups = std::function<void(TwinDxf&)>;

void Circle(TwinDxf& dxf, Point2D centre, double radius, const char* layer = "0") {
  dxf.Text(0, "CIRCLE").Text(8, layer).Real(10, centre.x).Real(20, centre.y).Real(40, radius);
}

void Line(TwinDxf& dxf, Point2D a, Point2D b) {
  dxf.Text(0, "LINE").Text(8, "0").Real(10, a.x).Real(20, a.y).Real(11, b.x).Real(21, b.y);
}

void Block(TwinDxf& dxf, const char* name, Point2D base) {
  dxf.Text(0, "BLOCK").Text(8, "0").Text(2, name).Int(70, 0);
  dxf.Real(10, base.x).Real(20, base.y).Real(30, 0).Text(3, name);
}

// A 100 x 100 square of lines on layer "0" and an INSERT, whose groups after its name `write`
// gives, of one of these blocks: HOLE, with its base point at `base`, holds about (10, 0) a
// circle of radius 2 and an arc of radius 3 from 0 to 90 degrees, on layer "0"; OUTER places HOLE
// at (0, 10).
TwinDxf PlateWithInsert(const char* block, const InsertGroups& write, Point2D base = {}) {
  TwinDxf dxf;
  dxf.Text(0, "SECTION").Text(2, "BLOCKS");
  Block(dxf, "HOLE", base);
  Circle(dxf, {10, 0}, 2);
  dxf.Text(0, "ARC").Text(8, "0").Real(10, 10).Real(20, 0).Real(40, 3).Real(50, 0).Real(51, 90);
  dxf.Text(0, "ENDBLK").Text(8, "0");
  Block(dxf, "OUTER", {});
  dxf.Text(0, "INSERT").Text(8, "0").Text(2, "HOLE").Real(10, 0).Real(20, 10);
  dxf.Text(0, "ENDBLK").Text(8, "0").Text(0, "ENDSEC");
  dxf.Text(0, "SECTION").Text(2, "ENTITIES");
  const Point2D corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (int i = 0; i < 4; ++i) Line(dxf, corners[i], corners[(i + 1) % 4]);
  dxf.Text(0, "INSERT").Text(8, "0").Text(2, block);
  write(dxf);
  dxf.Text(0, "ENDSEC").Text(0, "EOF");
  return dxf;
}

// Where one placing of HOLE puts its circle and its arc.
struct Placed {
  Point2D centre;
  double radius = 2;
  Point2D arc_start, arc_end;
  int direction = 1;
};

Point2D ArcPoint(const DxfArcCurve& arc, double along) {
  const double angle = arc.start_angle + arc.direction * along;
  return arc.centre + arc.radius * Point2D{std::cos(angle), std::sin(angle)};
}

void ExpectLandsAt(Point2D got, Point2D want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

class DxfBlocksTest : public ::testing::Test {
 protected:
  TolerancesScope scope_{1e-5};
};

// Each placing of the block lands its circle and arc where the INSERT puts them: exactly, with
// the arc turning clockwise where the placing mirrors it, in the text file and its binary twin.
TEST_F(DxfBlocksTest, InsertPlacesTheCurvesOfItsBlock) {
  const auto shifted = [](Point2D by) {
    return Placed{by + Point2D{10, 0}, 2, by + Point2D{13, 0}, by + Point2D{10, 3}, 1};
  };
  const struct {
    const char* what;
    const char* block;
    Point2D base;
    InsertGroups groups;
    std::vector<Placed> placed;
  } cases[] = {
      {"moved", "HOLE", {}, [](TwinDxf& d) { d.Real(10, 30).Real(20, 20); }, {shifted({30, 20})}},
      {"from its base point",
       "HOLE",
       {10, 0},
       [](TwinDxf& d) { d.Real(10, 30).Real(20, 20); },
       {shifted({20, 20})}},
      {"turned 90",
       "HOLE",
       {},
       [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(50, 90); },
       {{{50, 40}, 2, {50, 43}, {47, 40}, 1}}},
      {"scaled 2",
       "HOLE",
       {},
       [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(41, 2).Real(42, 2); },
       {{{70, 30}, 4, {76, 30}, {70, 36}, 1}}},
      {"mirrored by a scale of -1",
       "HOLE",
       {},
       [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(41, -1); },
       {{{40, 30}, 2, {37, 30}, {40, 33}, -1}}},
      {"facing down",
       "HOLE",
       {},
       [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(210, 0).Real(220, 0).Real(230, -1); },
       {{{-60, 30}, 2, {-63, 30}, {-60, 33}, -1}}},
      {"2 columns by 3 rows",
       "HOLE",
       {},
       [](TwinDxf& d) {
         d.Real(10, 30).Real(20, 20).Int(70, 2).Int(71, 3).Real(44, 10).Real(45, 20);
       },
       {shifted({30, 20}), shifted({40, 20}), shifted({30, 40}), shifted({40, 40}),
        shifted({30, 60}), shifted({40, 60})}},
      {"columns of a turned grid run along its turned X",
       "HOLE",
       {},
       [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(50, 90).Int(70, 2).Real(44, 10); },
       {{{50, 40}, 2, {50, 43}, {47, 40}, 1}, {{50, 50}, 2, {50, 53}, {47, 50}, 1}}},
      {"nested in a turned block",
       "OUTER",
       {},
       [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(50, 90); },
       {{{40, 40}, 2, {40, 43}, {37, 40}, 1}}},
  };
  for (const auto& c : cases) {
    const TwinDxf dxf = PlateWithInsert(c.block, c.groups, c.base);
    for (const std::string* bytes : {&dxf.Ascii(), &dxf.Binary()}) {
      const std::string what = std::string(c.what) + (bytes == &dxf.Ascii() ? "" : ", binary");
      const PocketBoundaryLoad load = LoadBoundaryBytes(*bytes);
      EXPECT_EQ(load.problem, "") << what;
      const std::vector<DxfCurve>& curves = load.curves.boundary;
      ASSERT_EQ(curves.size(), 4 + 2 * c.placed.size()) << what;
      for (std::size_t i = 0; i < c.placed.size(); ++i) {
        const Placed& want = c.placed[i];
        const auto& circle = std::get<DxfArcCurve>(curves[4 + 2 * i].shape);
        EXPECT_TRUE(circle.full_circle) << what;
        ExpectLandsAt(circle.centre, want.centre, what + ": circle");
        EXPECT_NEAR(circle.radius, want.radius, 1e-12) << what;
        const auto& arc = std::get<DxfArcCurve>(curves[5 + 2 * i].shape);
        EXPECT_FALSE(arc.full_circle) << what;
        EXPECT_EQ(arc.direction, want.direction) << what;
        EXPECT_NEAR(arc.sweep, std::numbers::pi / 2, 1e-12) << what;
        ExpectLandsAt(ArcPoint(arc, 0), want.arc_start, what + ": arc start");
        ExpectLandsAt(ArcPoint(arc, arc.sweep), want.arc_end, what + ": arc end");
        // The box follows the placed arc: its ends bound it, both being axis extremes.
        EXPECT_NEAR(curves[5 + 2 * i].box.xmin, std::min(want.arc_start.x, want.arc_end.x), 1e-9)
            << what;
      }
    }
  }
}

// Unequal scales make an ellipse of a circle: the circle becomes a closed polycurve whose points
// lie on the ellipse and whose bulged segments stray from it by no more than the fitting
// tolerance; the arc becomes one that starts and ends exactly where the map takes its ends.
TEST_F(DxfBlocksTest, UnequalScalesFollowTheEllipseOfEachArc) {
  const TwinDxf dxf = PlateWithInsert(
      "HOLE", [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(41, 2).Real(42, 1); });
  const PocketBoundaryLoad load = LoadBoundaryBytes(dxf.Ascii());
  ASSERT_EQ(load.problem, "");
  ASSERT_EQ(load.curves.boundary.size(), 6u);
  // The circle about (10, 0) of radius 2 becomes the ellipse about (70, 30) of half axes 4, 2.
  const auto off_ellipse = [](Point2D p, Point2D centre, double a, double b) {
    return std::hypot((p.x - centre.x) / a, (p.y - centre.y) / b) - 1;
  };
  const auto& circle = std::get<DxfPolyCurve>(load.curves.boundary[4].shape);
  std::vector<DxfPolyVertex> points;
  for (std::size_t b = 0; b < circle.blocks.size(); ++b) {
    points.insert(points.end(), circle.blocks[b].begin() + (b == 0 ? 0 : 1),
                  circle.blocks[b].end());
  }
  ASSERT_GT(points.size(), 8u);
  EXPECT_EQ(points.front().point, points.back().point);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    EXPECT_NEAR(off_ellipse(points[i].point, {70, 30}, 4, 2), 0, 1e-12) << i;
    EXPECT_GT(points[i].bulge, 0) << i;  // anticlockwise, as the circle ran
    // The middle of the bulged segment: its chord's middle moved out by bulge halves of the chord.
    const Point2D a = points[i].point, b = points[i + 1].point;
    const Point2D middle =
        PointMidpoint(a, b) + points[i].bulge / 2 * Point2D{b.y - a.y, a.x - b.x};
    EXPECT_NEAR(off_ellipse(middle, {70, 30}, 4, 2), 0, 1e-3) << i;
  }
  const auto& arc = std::get<DxfPolyCurve>(load.curves.boundary[5].shape);
  ExpectLandsAt(arc.blocks.front().front().point, {76, 30}, "arc start");
  ExpectLandsAt(arc.blocks.back().back().point, {70, 33}, "arc end");
}

// A block's entities on layer "0" take the layer of the INSERT that places them, and of colour
// BYBLOCK its colour; those on other layers keep their own.
TEST_F(DxfBlocksTest, EntitiesOnLayerZeroTakeTheInsertsLayer) {
  const auto file = [](const char* insert_layer, const char* circle_layer) {
    TwinDxf dxf;
    dxf.Text(0, "SECTION").Text(2, "BLOCKS");
    Block(dxf, "B", {});
    Circle(dxf, {0, 0}, 1, circle_layer);
    dxf.Text(0, "ENDBLK").Text(0, "ENDSEC").Text(0, "SECTION").Text(2, "ENTITIES");
    Line(dxf, {0, 0}, {1, 1});
    dxf.Text(0, "INSERT").Text(8, insert_layer).Text(2, "B").Real(10, 5).Real(20, 5);
    dxf.Text(0, "ENDSEC").Text(0, "EOF");
    return dxf.Ascii();
  };
  const struct {
    const char* insert_layer;
    const char* circle_layer;
    std::size_t boundary, clamps;
  } cases[] = {
      {"0", "0", 2, 0},      {"CLAMPS", "0", 1, 1},    {"DIMS", "0", 1, 0},
      {"0", "CLAMPS", 1, 1}, {"DIMS", "CLAMPS", 1, 1}, {"CLAMPS", "DIMS", 1, 0},
  };
  for (const auto& c : cases) {
    const PocketBoundaryCurves curves = ReadBoundaryBytes(file(c.insert_layer, c.circle_layer));
    EXPECT_EQ(curves.boundary.size(), c.boundary) << c.insert_layer << " " << c.circle_layer;
    EXPECT_EQ(curves.clamps.size(), c.clamps) << c.insert_layer << " " << c.circle_layer;
  }

  // Colour: the circle of BYBLOCK takes the INSERT's 3; a filter of colour 3 finds it alone.
  std::string text = file("0", "0");
  for (const auto& [entity, colour] :
       {std::pair{"CIRCLE\n  8\n0\n", " 62\n0\n"}, std::pair{"INSERT\n  8\n0\n", " 62\n3\n"}}) {
    text.insert(text.find(entity) + std::string_view(entity).size(), colour);
  }
  const DxfFilter green = DxfFilterNew(kDxfAllTypes, "0", 3);
  const std::optional<std::vector<DxfCurve>> found = DxfReadBytesCurves(text, "", &green);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(std::get<DxfArcCurve>((*found)[0].shape).centre, (Point2D{5, 5}));
}

// A block that cannot be placed whole would leave the pocket without its walls or islands, so the
// boundary is refused, saying which INSERT and why; a block that places itself, blocks nested
// without end and a vast grid end at once.
TEST_F(DxfBlocksTest, BlocksThatCannotBePlacedAreRefusedWithTheReason) {
  const auto file = [](const std::string& blocks, const std::string& insert) {
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
           "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nINSERT\n8\n0\n2\n" + insert +
           "\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
  };
  const auto block = [](const std::string& name, const std::string& body) {
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n10\n0\n20\n0\n" + body + "0\nENDBLK\n";
  };
  const auto insert = [](const std::string& name, const std::string& more = "") {
    return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n1\n20\n0\n" + more;
  };
  const std::string circle = "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1\n";
  // Dk places D(k+1) a unit along X, k from 1 to 32; D33 holds a circle: placing D1 takes 33
  // levels of blocks.
  std::string chain;
  for (int k = 1; k <= 32; ++k) {
    chain += block("D" + std::to_string(k), insert("D" + std::to_string(k + 1)));
  }
  chain += block("D33", circle);
  const struct {
    const char* what;
    std::string bytes;
    std::string says;  // the message's second line, from its start
  } cases[] = {
      {"missing", file(block("HOLE", circle), "NOPE"),
       "The INSERT at line 45 names the block \"NOPE\", which the file does not define: the "
       "pocket would lack the curves of that block."},
      {"places itself", file(block("LOOP", circle + insert("LOOP")), "LOOP"),
       "The INSERT at line 55 names the block \"LOOP\", which places itself"},
      {"places itself through another",
       file(block("A", insert("B")) + block("B", insert("A")), "A"),
       "The INSERT at line 67 names the block \"A\", which places itself"},
      {"nested too deep", file(chain, "D1"), "places blocks nested more than 32 deep"},
      {"a vast grid of an empty block",
       file(block("EMPTY", ""), "EMPTY\n70\n30000\n71\n30000\n44\n1\n45\n1"),
       "places more than 250000 points of curves"},
      {"no ENDBLK", file("0\nBLOCK\n2\nCUT\n10\n0\n20\n0\n" + circle, "CUT"),
       "names the block \"CUT\", which cannot be read to its ENDBLK"},
  };
  for (const auto& c : cases) {
    const PocketBoundaryLoad load = LoadBoundaryBytes(c.bytes);
    const std::string head = std::string(kBoundaryBlockMessage) + "\n";
    EXPECT_EQ(load.problem.find(head), 0u) << c.what << ": " << load.problem;
    EXPECT_NE(load.problem.find(c.says), std::string::npos) << c.what << ": " << load.problem;
  }
  // The chain one level shorter is placed whole.
  const PocketBoundaryLoad placed = LoadBoundaryBytes(file(chain, "D2"));
  EXPECT_EQ(placed.problem, "");
  ASSERT_EQ(placed.curves.boundary.size(), 2u);
  EXPECT_EQ(std::get<DxfArcCurve>(placed.curves.boundary[1].shape).centre, (Point2D{31, 0}));
}

// An INSERT tilted out of the drawing tilts every curve it places: the boundary is refused,
// naming the first such curve and the INSERT.
TEST_F(DxfBlocksTest, TiltedInsertIsRefusedNamingWhatItPlaces) {
  const TwinDxf dxf = PlateWithInsert(
      "HOLE", [](TwinDxf& d) { d.Real(10, 50).Real(20, 30).Real(210, 0.6).Real(230, 0.8); });
  const PocketBoundaryLoad load = LoadBoundaryBytes(dxf.Ascii());
  EXPECT_EQ(load.problem,
            std::string(kBoundaryTiltedMessage) +
                "\nThe CIRCLE the INSERT at line 133 places lies in a plane tilted "
                "out of the drawing's, where it is no outline the pocket can follow.");
}

}  // namespace
}  // namespace marvane::hollowmill
