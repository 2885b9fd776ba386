/*
 * Checks how DXF entities become plane curves, on small drawings put together in memory as text or
 * binary groups, with expected points, bulges, angles and boxes worked out by hand. Small helpers
 * write the groups of one entity each, Entities closes them into a section that ends the file, and
 * ReadAll reads the result back through a layer filter. An entity's groups run until the next
 * group 0, so the order in which these strings are joined matters: an extrusion belongs to
 * whatever entity stands just before it. Arcs are compared through points computed along their
 * run, polylines vertex by vertex, and ellipses by rebuilding each bulged segment as a circle arc.
 * The LWPOLYLINE tests take the curves read from the matching POLYLINE as their reference.
 */
#include "hollowmill/app/dxf_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "common/geometry/elliptic_arcs.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/app/dxf_test_support.h"
#include "tests/support/ellipse_frame.h"

namespace marvane::hollowmill {
namespace {

using testing_dxf::AsciiDxf;
using testing_dxf::BinaryDxf;

// The body must consist of whole groups and end with a newline, because the closing group 0 is
// joined straight onto it. The result ends the file with EOF, so another section, such as BLOCKS,
// has to go in front of it.
std::string Entities(const std::string& body) {
  return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// The centre is fixed at (1, 2) and the radius at 3, which the expected values of many cases below
// rely on; the angles are in degrees. The last group is complete, so more groups, such as an
// extrusion, can be appended to the same ARC.
std::string Arc(double start, double end, std::string_view layer = "0") {
  return "0\nARC\n8\n" + std::string(layer) + "\n10\n1\n20\n2\n40\n3\n50\n" +
         std::to_string(start) + "\n51\n" + std::to_string(end) + "\n";
}

// The bulge is the tangent of a quarter of the angle turned on the way to the next vertex: 0 is a
// straight segment, 1 a half circle run counter-clockwise. A run of these needs a SEQEND after it.
// The numbers are written with six decimals, so finer values would be lost.
std::string Vertex(double x, double y, double bulge = 0) {
  return "0\nVERTEX\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n42\n" +
         std::to_string(bulge) + "\n";
}

// A read that fails and a read that finds no curves both come back as an empty vector. A test that
// has to tell them apart calls DxfReadBytesCurves itself or puts an entity in the drawing that
// must be found.
std::vector<DxfCurve> ReadAll(const std::string& bytes, std::string_view layer = "0") {
  const DxfFilter filter = DxfFilterNew(kDxfAllTypes, layer, kDxfAnyColour);
  std::optional<std::vector<DxfCurve>> curves = DxfReadBytesCurves(bytes, "", &filter);
  return curves ? *curves : std::vector<DxfCurve>();
}

class DxfCurvesTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the scope is in force for the whole test body and
  // gone before the next one. The near and far vertices of the closed polyline cases are chosen
  // with this value in mind.
  TolerancesScope scope_{1e-5};
};

// The sweep cannot simply be the difference taken modulo 360, since 90 to 90 must give 0 while 0
// to 360 must give a full turn. Beyond a turn, 400 to 30 stands for 40 to 30 and so sweeps 350,
// and -450 to -60 stands for 270 to 300 and sweeps 30.
TEST_F(DxfCurvesTest, ArcSweepRunsCounterClockwiseFromStartToEnd) {
  struct Case {
    double start, end, sweep_degrees;
  };
  // Angles written beyond a turn keep their places on the circle: the sweep never runs backwards
  // nor past a full turn.
  const Case cases[] = {{350, 10, 20},  {10, 350, 340}, {90, 90, 0},    {0, 360, 360},
                        {400, 30, 350}, {30, 450, 60},  {-90, 300, 30}, {-450, -60, 30}};
  for (const Case& c : cases) {
    const std::vector<DxfCurve> curves = ReadAll(Entities(Arc(c.start, c.end)));
    ASSERT_EQ(curves.size(), 1u);
    const auto& arc = std::get<DxfArcCurve>(curves[0].shape);
    EXPECT_NEAR(arc.sweep, c.sweep_degrees * kDxfDegreesToRadians, 1e-12) << c.start;
    // The start angle is expected as it was written, not brought back into one turn: 400 degrees
    // stays 400.
    EXPECT_NEAR(arc.start_angle, c.start * kDxfDegreesToRadians, 1e-12);
    EXPECT_EQ(arc.direction, 1);
    EXPECT_EQ(arc.centre, (Point2D{1, 2}));
    EXPECT_EQ(arc.radius, 3.0);
  }
}

// From 350 to 100 degrees the arc passes the rightmost and topmost points of its circle, which are
// not among its ends. A box built from the two ends alone would miss both x = 1 + 3 = 4 and y = 2
// + 3 = 5.
TEST_F(DxfCurvesTest, ArcBoxHoldsTheExtremesItPasses) {
  const std::vector<DxfCurve> curves = ReadAll(Entities(Arc(350, 100)));
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_NEAR(curves[0].box.xmax, 4.0, 1e-12);  // passes angle 0
  EXPECT_NEAR(curves[0].box.ymax, 5.0, 1e-12);  // passes 90
  // The leftmost point is the end at 100 degrees, x = 1 + 3 cos 100 = 0.479. The box of the whole
  // circle would reach x = -2, so this catches a box that ignores where the arc stops.
  EXPECT_GT(curves[0].box.xmin, 0.4);
}

TEST_F(DxfCurvesTest, LongPolylineIsKeptInBlocksThatShareTheirEnds) {
  std::string body = "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n";
  // The alternating y makes a zigzag, so no two neighbouring vertices coincide and the last one is
  // (249, 1).
  for (int i = 0; i < 250; ++i) body += Vertex(i, i % 2);
  body += "0\nSEQEND\n8\n0\n";
  const std::vector<DxfCurve> curves = ReadAll(Entities(body));
  ASSERT_EQ(curves.size(), 1u);
  const auto& poly = std::get<DxfPolyCurve>(curves[0].shape);
  // A point shared by two blocks counts once here: the blocks hold 100 + 100 + 52 = 252 entries,
  // and the two joints take that back to 250.
  EXPECT_EQ(poly.point_count, 250u);
  ASSERT_EQ(poly.blocks.size(), 3u);
  EXPECT_EQ(poly.blocks[0].size(), 100u);
  EXPECT_EQ(poly.blocks[1].size(), 100u);
  EXPECT_EQ(poly.blocks[2].size(), 52u);
  EXPECT_EQ(poly.blocks[1].front().point, poly.blocks[0].back().point);
  EXPECT_EQ(poly.blocks[2].front().point, poly.blocks[1].back().point);
  EXPECT_EQ(poly.blocks[2].back().point, (Point2D{249, 1}));
}

// The bulge of the last vertex shapes the segment back to the first, which is why the first point
// has to be added again after it. Here that segment runs counter-clockwise about (0, 1) from (0,
// 2) to (0, 0), so its middle is (-1, 1), left of all the vertices.
TEST_F(DxfCurvesTest, ClosedPolylineRepeatsItsFirstPointAfterTheLastBulge) {
  const std::string body = "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n" + Vertex(0, 0) + Vertex(2, 0) +
                           Vertex(2, 2) + Vertex(0, 2, 1.0) + "0\nSEQEND\n";
  const std::vector<DxfCurve> curves = ReadAll(Entities(body));
  ASSERT_EQ(curves.size(), 1u);
  const auto& poly = std::get<DxfPolyCurve>(curves[0].shape);
  ASSERT_EQ(poly.blocks.size(), 1u);
  const std::vector<DxfPolyVertex>& points = poly.blocks[0];
  ASSERT_EQ(points.size(), 5u);  // four segments
  EXPECT_EQ(points[4].point, (Point2D{0, 0}));
  EXPECT_EQ(points[3].bulge, 1.0);  // the closing segment is a half circle
  // That half circle bulges out to x = -1.
  EXPECT_NEAR(curves[0].box.xmin, -1.0, 1e-12);
}

TEST_F(DxfCurvesTest, PolylinesWithoutCurveShapeOrVerticesGiveNone) {
  // Its vertices would make a normal polyline; group 75 with a value other than 0 is what keeps it
  // from giving a curve.
  const std::string meshed =
      "0\nPOLYLINE\n8\n0\n66\n1\n75\n6\n" + Vertex(0, 0) + Vertex(1, 1) + "0\nSEQEND\n";
  // The header announces vertices with group 66, but SEQEND follows at once.
  const std::string empty = "0\nPOLYLINE\n8\n0\n66\n1\n0\nSEQEND\n";
  // An empty vector alone could also mean that the read failed. The last check of this test, with
  // an arc behind both polylines, rules that out.
  EXPECT_TRUE(ReadAll(Entities(meshed)).empty());
  EXPECT_TRUE(ReadAll(Entities(empty)).empty());
  // Reading goes on after them.
  EXPECT_EQ(ReadAll(Entities(meshed + empty + Arc(0, 90))).size(), 1u);
}

// SOLID and TRACE store their last two corners crosswise, so the outline takes them in the order
// 1, 2, 4, 3, while a 3DFACE is stored the way it runs round. The same square therefore needs (0,
// 1), (1, 1) as corners three and four of a SOLID, but (1, 1), (0, 1) in a 3DFACE.
TEST_F(DxfCurvesTest, CornerOrderOfSolidsAndFaces) {
  // The first two corners are fixed at (0, 0) and (1, 0); only the two whose order differs between
  // the types are passed in.
  auto corners = [](std::string_view type, Point2D c3, Point2D c4) {
    return "0\n" + std::string(type) + "\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n12\n" +
           std::to_string(c3.x) + "\n22\n" + std::to_string(c3.y) + "\n13\n" +
           std::to_string(c4.x) + "\n23\n" + std::to_string(c4.y) + "\n";
  };
  // One block is enough, as these outlines have at most five points. std::get throws if the curve
  // is not a polycurve, which fails the test.
  auto points_of = [](const DxfCurve& curve) {
    std::vector<Point2D> points;
    for (const DxfPolyVertex& v : std::get<DxfPolyCurve>(curve.shape).blocks[0]) {
      points.push_back(v.point);
    }
    return points;
  };
  struct Case {
    std::string_view type;
    Point2D c3, c4;
    // Includes the repeated first point. When corners three and four are the same, the outline is
    // a triangle of four points, without an edge of no length.
    std::vector<Point2D> expected;
  };
  const Case cases[] = {
      {"SOLID", {0, 1}, {1, 1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"TRACE", {0, 1}, {1, 1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"3DFACE", {1, 1}, {0, 1}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"SOLID", {0, 1}, {0, 1}, {{0, 0}, {1, 0}, {0, 1}, {0, 0}}},
      {"3DFACE", {0, 1}, {0, 1}, {{0, 0}, {1, 0}, {0, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<DxfCurve> curves = ReadAll(Entities(corners(c.type, c.c3, c.c4)));
    ASSERT_EQ(curves.size(), 1u) << c.type;
    EXPECT_EQ(points_of(curves[0]), c.expected) << c.type;
  }
}

// Append this to the entity it is meant for before another group 0 begins. For a POLYLINE that
// means before the first VERTEX, or the groups would become part of the vertex or the SEQEND.
std::string Extrusion(double x, double y, double z) {
  return "210\n" + std::to_string(x) + "\n220\n" + std::to_string(y) + "\n230\n" +
         std::to_string(z) + "\n";
}

// The centre and angles are those of the entity's own object plane. With an extrusion along -Z
// appended, a centre of (-20, 5) lands at (20, 5) in the drawing.
std::string ArcAt(Point2D centre, double radius, double start, double end) {
  return "0\nARC\n8\n0\n10\n" + std::to_string(centre.x) + "\n20\n" + std::to_string(centre.y) +
         "\n40\n" + std::to_string(radius) + "\n50\n" + std::to_string(start) + "\n51\n" +
         std::to_string(end) + "\n";
}

std::string LineFrom(Point2D a, Point2D b) {
  return "0\nLINE\n8\n0\n10\n" + std::to_string(a.x) + "\n20\n" + std::to_string(a.y) + "\n11\n" +
         std::to_string(b.x) + "\n21\n" + std::to_string(b.y) + "\n";
}

// The start, middle and end of an arc curve, the way it runs.
struct ArcRun {
  // The middle shows which way round an arc goes, which its two ends cannot. It matters most for a
  // circle, whose start and end are the same point.
  Point2D start, middle, end;
};

// The sweep of a curve has no sign; the direction, 1 or -1, supplies it. For the 0 to 90 arc
// mirrored by -Z the centre is (-1, 2), the start angle 180 degrees and the direction -1, so the
// turn is -90 and the run goes from (-4, 2) to (-1, 5).
ArcRun RunOf(const DxfArcCurve& arc) {
  const auto at = [&arc](double angle) {
    return arc.centre + arc.radius * Point2D{std::cos(angle), std::sin(angle)};
  };
  const double turn = arc.direction * arc.sweep;
  return {at(arc.start_angle), at(arc.start_angle + turn / 2), at(arc.start_angle + turn)};
}

// The points come out of cosines and sines, so they are compared within 1e-9 and not exactly. Both
// checks are EXPECT, so a wrong x does not hide a wrong y.
void ExpectNear(Point2D actual, Point2D expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// An ARC or CIRCLE holds its centre in its object plane: with the extrusion along -Z that plane is
// the drawing seen from below, so X is mirrored and the arc runs clockwise from the same end. Any
// length of the normal and a tilt within the resolution count alike; a missing extrusion is +Z.
TEST_F(DxfCurvesTest, ArcsAndCirclesArePlacedByTheirExtrusion) {
  // The offset in x and in y of a point at 45 degrees on a circle of radius 3, about 2.121. It
  // places the middle of the 0 to 90 arc at (3.121, 4.121).
  const double h = 3 * std::sqrt(0.5);
  struct Case {
    const char* what;
    std::string entity;
    ArcRun run;
    // Written as xmin, ymin, xmax, ymax.
    Box2D box;
  };
  // A mirrored arc has the start angle 180 minus its own: 300 becomes -120, which starts the arc
  // through angle 0 at x = -1 - 1.5 = -2.5, and its box reaches x = -4 at the middle of the run,
  // not at an end. The twin case has the points of the mirrored arc with start and end exchanged.
  // For the circle the mirror moves the centre from x = 5 to -5, yet the run is expected to begin
  // at angle 0 of the drawing, at (-4, 2).
  const Case cases[] = {
      {"arc, no extrusion", Arc(0, 90), {{4, 2}, {1 + h, 2 + h}, {1, 5}}, {1, 2, 4, 5}},
      {"arc, +Z", Arc(0, 90) + Extrusion(0, 0, 1), {{4, 2}, {1 + h, 2 + h}, {1, 5}}, {1, 2, 4, 5}},
      {"arc, -Z",
       Arc(0, 90) + Extrusion(0, 0, -1),
       {{-4, 2}, {-1 - h, 2 + h}, {-1, 5}},
       {-4, 2, -1, 5}},
      {"its twin drawn in the drawing's own axes, run the other way",
       ArcAt({-1, 2}, 3, 90, 180),
       {{-1, 5}, {-1 - h, 2 + h}, {-4, 2}},
       {-4, 2, -1, 5}},
      {"arc, -Z of length 2",
       Arc(0, 90) + Extrusion(0, 0, -2),
       {{-4, 2}, {-1 - h, 2 + h}, {-1, 5}},
       {-4, 2, -1, 5}},
      {"arc, -Z tilted within the resolution",
       Arc(0, 90) + Extrusion(1e-7, -1e-7, -1),
       {{-4, 2}, {-1 - h, 2 + h}, {-1, 5}},
       {-4, 2, -1, 5}},
      {"arc through angle 0, -Z",
       Arc(300, 60) + Extrusion(0, 0, -1),
       {{-2.5, 2 - 3 * std::sqrt(0.75)}, {-4, 2}, {-2.5, 2 + 3 * std::sqrt(0.75)}},
       {-4, 2 - 3 * std::sqrt(0.75), -2.5, 2 + 3 * std::sqrt(0.75)}},
      {"circle, -Z",
       "0\nCIRCLE\n8\n0\n10\n5\n20\n2\n40\n1\n" + Extrusion(0, 0, -1),
       {{-4, 2}, {-6, 2}, {-4, 2}},
       {-6, 1, -4, 3}},
  };
  for (const Case& c : cases) {
    const std::vector<DxfCurve> curves = ReadAll(Entities(c.entity));
    ASSERT_EQ(curves.size(), 1u) << c.what;
    const ArcRun run = RunOf(std::get<DxfArcCurve>(curves[0].shape));
    ExpectNear(run.start, c.run.start, std::string(c.what) + ": start");
    ExpectNear(run.middle, c.run.middle, std::string(c.what) + ": middle");
    ExpectNear(run.end, c.run.end, std::string(c.what) + ": end");
    EXPECT_NEAR(curves[0].box.xmin, c.box.xmin, 1e-9) << c.what;
    EXPECT_NEAR(curves[0].box.ymin, c.box.ymin, 1e-9) << c.what;
    EXPECT_NEAR(curves[0].box.xmax, c.box.xmax, 1e-9) << c.what;
    EXPECT_NEAR(curves[0].box.ymax, c.box.ymax, 1e-9) << c.what;
  }
}

// One vertex of the polyline fixtures below, as the text of its groups so that a value may be
// one that is no finite number.
struct PolyPoint {
  std::string x, y, bulge;
};

// The extra groups go between the header and the first VERTEX, so an extrusion given there belongs
// to the POLYLINE itself.
std::string PolylineOf(int flags, const std::vector<PolyPoint>& points, const std::string& extra) {
  std::string text = "0\nPOLYLINE\n8\n0\n66\n1\n70\n" + std::to_string(flags) + "\n" + extra;
  for (const PolyPoint& p : points) {
    text += "0\nVERTEX\n8\n0\n10\n" + p.x + "\n20\n" + p.y + "\n42\n" + p.bulge + "\n";
  }
  return text + "0\nSEQEND\n";
}

// All the vertices lie inside one entity as repeated groups, each opened by its group 10, and no
// SEQEND follows: the next group 0 ends the entity. The count is passed apart from the points so
// that a case can make the two disagree. Widths, elevation and thickness are always written, so
// each case also shows that they leave the curve alone.
std::string LwPolylineOf(int flags, const std::string& count, const std::vector<PolyPoint>& points,
                         const std::string& extra) {
  std::string text = "0\nLWPOLYLINE\n8\n0\n90\n" + count + "\n70\n" + std::to_string(flags) +
                     "\n43\n0.1\n38\n2\n39\n3\n" + extra;
  for (const PolyPoint& p : points) {
    text += "10\n" + p.x + "\n20\n" + p.y + "\n40\n0.2\n41\n0.3\n42\n" + p.bulge + "\n";
  }
  return text;
}

// Bit for bit, so that a value that is no number matches the same value.
bool SameReal(double a, double b) {
  // This is also stricter than ==, since 0.0 and -0.0 have different bits. Both polyline forms
  // must therefore give the same sign of zero when they are mirrored.
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Polycurves are compared in full: blocks, points, bulges and box. For other shapes only the box
// is compared, along with the fact that neither side is a polycurve. An ASSERT that fails leaves
// this helper but not the test that called it, so the caller goes on to its next case.
void ExpectSameCurves(const std::vector<DxfCurve>& got, const std::vector<DxfCurve>& want,
                      const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto* poly = std::get_if<DxfPolyCurve>(&got[i].shape);
    const auto* wanted = std::get_if<DxfPolyCurve>(&want[i].shape);
    // With both pointers known to be null or non-null together, testing poly alone is enough
    // before wanted is used below.
    ASSERT_EQ(poly != nullptr, wanted != nullptr) << what << " " << i;
    if (poly != nullptr) {
      EXPECT_EQ(poly->point_count, wanted->point_count) << what;
      // The sizes are asserted before the loops, because the indices are taken from the curve that
      // was read and used on the expected one as well.
      ASSERT_EQ(poly->blocks.size(), wanted->blocks.size()) << what;
      for (std::size_t b = 0; b < poly->blocks.size(); ++b) {
        ASSERT_EQ(poly->blocks[b].size(), wanted->blocks[b].size()) << what;
        for (std::size_t v = 0; v < poly->blocks[b].size(); ++v) {
          const DxfPolyVertex& p = poly->blocks[b][v];
          const DxfPolyVertex& q = wanted->blocks[b][v];
          EXPECT_TRUE(SameReal(p.point.x, q.point.x) && SameReal(p.point.y, q.point.y) &&
                      SameReal(p.bulge, q.bulge))
              << what << " block " << b << " vertex " << v << ": (" << p.point.x << ", "
              << p.point.y << ", " << p.bulge << ") against (" << q.point.x << ", " << q.point.y
              << ", " << q.bulge << ")";
        }
      }
    }
    const Box2D& a = got[i].box;
    const Box2D& b = want[i].box;
    EXPECT_TRUE(SameReal(a.xmin, b.xmin) && SameReal(a.ymin, b.ymin) && SameReal(a.xmax, b.xmax) &&
                SameReal(a.ymax, b.ymax))
        << what << " box";
  }
}

// An LWPOLYLINE gives the curve of the POLYLINE with the same vertices, bulges, closing flag and
// extrusion: its widths, elevation and thickness shape no outline, its vertex count is no vertex,
// and an arc after it is read as its own curve.
TEST_F(DxfCurvesTest, LwPolylineGivesTheCurveOfTheSamePolyline) {
  // The bulge of the last vertex shapes a segment only when the curve is closed, so the open and
  // the closed cases treat it differently.
  const std::vector<PolyPoint> square = {
      {"0", "0", "0"}, {"4", "0", "0.5"}, {"4", "4", "0"}, {"0", "4", "-1"}};
  const std::string mirrored = Extrusion(0, 0, -1);
  struct Case {
    const char* what;
    int flags;
    std::string count;
    std::vector<PolyPoint> points;
    std::string extra;
  };
  const Case cases[] = {
      {"open, bulges of both signs", 0, "4", square, ""},
      {"closed: the closing segment takes the last bulge", 1, "4", square, ""},
      {"closed along -Z: mirrored in X, every bulge turned", 1, "4", square, mirrored},
      {"open along -Z", 0, "4", square, mirrored},
      {"closed with the plinegen flag", 129, "4", square, ""},
      {"one vertex", 0, "1", {{"2", "3", "1"}}, ""},
      {"one closed vertex", 1, "1", {{"2", "3", "1"}}, ""},
      {"repeated vertices",
       1,
       "4",
       {{"0", "0", "1"}, {"0", "0", "0"}, {"4", "0", "0"}, {"4", "0", "0.5"}},
       ""},
      {"count above the vertices", 1, "9", square, ""},
      {"count below the vertices", 1, "2", square, ""},
      {"negative count", 1, "-3", square, ""},
      {"no vertices", 1, "0", {}, ""},
      {"coordinate that is no number",
       1,
       "3",
       {{"0", "0", "0"}, {"nan", "0", "0"}, {"4", "4", "0"}},
       ""},
      {"bulge that is no number",
       1,
       "3",
       {{"0", "0", "nan"}, {"4", "0", "inf"}, {"4", "4", "0"}},
       ""},
      {"tilted out of the drawing", 1, "4", square, Extrusion(1, 0, 0)},
  };
  for (const Case& c : cases) {
    // The arc behind the polyline shows that the reader left the entity at the right group. It
    // also gives the cases whose polyline yields no curve something that must still be read.
    const std::string arc = Arc(0, 90);
    const std::vector<DxfCurve> got =
        ReadAll(Entities(LwPolylineOf(c.flags, c.count, c.points, c.extra) + arc));
    // Only the closing bit is handed to the POLYLINE: 129 & 1 = 1, so the case with the extra flag
    // is compared with a plain closed polyline.
    const std::vector<DxfCurve> want =
        ReadAll(Entities(PolylineOf(c.flags & 1, c.points, c.extra) + arc));
    // If both reads failed, ReadAll would return two empty vectors and they would compare equal.
    // The trailing arc means the reference can never rightly be empty.
    ASSERT_FALSE(want.empty()) << c.what;
    ExpectSameCurves(got, want, c.what);
  }
  // The curve itself, for the case whose bulges the mirror turns.
  const std::vector<DxfCurve> mirrored_square =
      ReadAll(Entities(LwPolylineOf(1, "4", square, mirrored)));
  ASSERT_EQ(mirrored_square.size(), 1u);
  const std::vector<DxfPolyVertex>& points =
      std::get<DxfPolyCurve>(mirrored_square[0].shape).blocks[0];
  ASSERT_EQ(points.size(), 5u);
  // The mirror along -Z takes (4, 0) to (-4, 0) and its bulge 0.5 to -0.5. The fourth vertex has
  // -1 in the file and so 1 here.
  EXPECT_EQ(points[1].point, (Point2D{-4, 0}));
  EXPECT_EQ(points[1].bulge, -0.5);
  EXPECT_EQ(points[3].bulge, 1.0);
  EXPECT_EQ(points[4].point, (Point2D{0, 0}));
  // The closing point repeats the bulge of the last vertex, although no segment starts from it.
  EXPECT_EQ(points[4].bulge, 1.0);
}

// A closed polyline whose last vertex repeats its first (within the coincidence tolerance) closes
// there: a zero-length closing segment would give the outline an edge without a direction.
TEST_F(DxfCurvesTest, ClosedPolylineEndingOnItsFirstVertexHasNoZeroLengthSegment) {
  struct Case {
    const char* what;
    int flags;
    std::vector<PolyPoint> points;
    std::size_t want_points;  // of the curve, the closing point included
    double last_bulge;        // of the segment that ends the curve
  };
  // A closed polyline normally has one point more than its vertices. If the last vertex counts as
  // the first, no point is added: four vertices with the last 0.00001 away give 4 points, but with
  // the last 0.01 away they give 4 + 1 = 5. An open polyline keeps its vertices as they are, even
  // when it ends where it starts.
  const Case cases[] = {
      {"closed square, first repeated",
       1,
       {{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "0"}, {"0", "10", "0"}, {"0", "0", "0"}},
       5,
       0.0},
      {"closed, bulge into the repeated vertex",
       1,
       {{"0", "0", "0"}, {"10", "0", "0.5"}, {"10", "10", "0"}, {"0", "0", "0"}},
       4,
       0.0},
      {"closed, last bulge into the repeat",
       1,
       {{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "-0.25"}, {"0", "0", "0"}},
       4,
       -0.25},
      {"closed, repeat within the tolerance",
       1,
       {{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "0"}, {"0.00001", "0", "0"}},
       4,
       0.0},
      {"closed, last vertex apart from the first",
       1,
       {{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "0"}, {"0.01", "0", "0"}},
       5,
       0.0},
      {"open, ending where it starts",
       0,
       {{"0", "0", "0"}, {"10", "0", "0"}, {"10", "10", "0"}, {"0", "0", "0"}},
       4,
       0.0},
  };
  for (const Case& c : cases) {
    const std::string count = std::to_string(c.points.size());
    // Each case is written in both forms, so the rule is checked for POLYLINE and LWPOLYLINE
    // alike.
    for (const std::string& body :
         {PolylineOf(c.flags, c.points, ""), LwPolylineOf(c.flags, count, c.points, "")}) {
      const std::vector<DxfCurve> curves = ReadAll(Entities(body));
      ASSERT_EQ(curves.size(), 1u) << c.what;
      const std::vector<DxfPolyVertex>& points = std::get<DxfPolyCurve>(curves[0].shape).blocks[0];
      ASSERT_EQ(points.size(), c.want_points) << c.what;
      for (std::size_t i = 1; i < points.size(); ++i) {
        // The limit lies between the two gaps used in the cases: 0.00001 must not survive as a
        // segment, while 0.01 is a real one.
        EXPECT_GT(std::hypot(points[i].point.x - points[i - 1].point.x,
                             points[i].point.y - points[i - 1].point.y),
                  1e-3)
            << c.what << ", segment " << i;
      }
      // A segment takes its bulge from the point it starts at, so the last segment's bulge is on
      // the point before the last. In the third case that is (10, 10) with -0.25.
      EXPECT_EQ(points[points.size() - 2].bulge, c.last_bulge) << c.what;
      if (c.flags & 1) {
        // Exact equality is meant, even for the case whose last vertex was written 0.00001 off:
        // the curve has to end on the first point itself.
        EXPECT_EQ(points.back().point, points.front().point) << c.what;
      }
    }
  }
}

// A long LWPOLYLINE is kept in the same blocks as the POLYLINE of its vertices.
TEST_F(DxfCurvesTest, LongLwPolylineIsKeptInBlocksAsThePolylineIs) {
  // The last vertex, (249, 1), is far from the first, so closing adds a point and the curve has
  // 251. The bulges make the comparison cover the values at the block joints too.
  std::vector<PolyPoint> points;
  for (int i = 0; i < 250; ++i)
    points.push_back({std::to_string(i), std::to_string(i % 2), "0.25"});
  ExpectSameCurves(ReadAll(Entities(LwPolylineOf(1, "250", points, ""))),
                   ReadAll(Entities(PolylineOf(1, points, ""))), "250 vertices");
}

// The vertices of a 2D POLYLINE and the corners of a SOLID or TRACE lie in the object plane; a
// bulge turns the other way under the mirror. A 3D polyline holds drawing coordinates.
TEST_F(DxfCurvesTest, PolylinesAndSolidsArePlacedByTheirExtrusion) {
  const auto points_of = [](const DxfCurve& curve) {
    std::vector<DxfPolyVertex> points;
    for (const DxfPolyVertex& v : std::get<DxfPolyCurve>(curve.shape).blocks[0]) {
      points.push_back(v);
    }
    return points;
  };
  // From (1, 0) to (3, 0) with bulge 1 the half circle runs counter-clockwise about (2, 0), which
  // takes it below the chord to (2, -1). Mirroring in X leaves y alone, so the mirrored curve must
  // still hang below; had the bulge kept its sign, it would rise to y = 1.
  const std::string half_circle = Vertex(1, 0, 1) + Vertex(3, 0) + "0\nSEQEND\n";
  struct Case {
    const char* what;
    std::string entity;
    std::vector<DxfPolyVertex> points;
    Box2D box;
  };
  // In the closed case the bulge belongs to the way back from (3, 0) to (1, 0), so its half circle
  // lies above the chord and the box reaches y = 1. The solid's corners three and four are (1, 1)
  // and (2, 1), which the crosswise order turns round before they are compared.
  const Case cases[] = {
      {"bulged polyline, +Z",
       "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n" + half_circle,
       {{{1, 0}, 1}, {{3, 0}, 0}},
       {1, -1, 3, 0}},
      {"bulged polyline, -Z",
       "0\nPOLYLINE\n8\n0\n66\n1\n70\n0\n" + Extrusion(0, 0, -1) + half_circle,
       {{{-1, 0}, -1}, {{-3, 0}, 0}},
       {-3, -1, -1, 0}},
      {"closed bulged polyline, -Z: the closing segment turns too",
       "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n" + Extrusion(0, 0, -1) + Vertex(1, 0) + Vertex(3, 0, 1) +
           "0\nSEQEND\n",
       {{{-1, 0}, 0}, {{-3, 0}, -1}, {{-1, 0}, -1}},
       {-3, 0, -1, 1}},
      {"3D polyline, -Z: drawing coordinates",
       "0\nPOLYLINE\n8\n0\n66\n1\n70\n8\n" + Extrusion(0, 0, -1) + Vertex(1, 0) + Vertex(3, 2) +
           "0\nSEQEND\n",
       {{{1, 0}, 0}, {{3, 2}, 0}},
       {1, 0, 3, 2}},
      {"solid, -Z",
       "0\nSOLID\n8\n0\n10\n1\n20\n0\n11\n2\n21\n0\n12\n1\n22\n1\n13\n2\n23\n1\n" +
           Extrusion(0, 0, -1),
       {{{-1, 0}, 0}, {{-2, 0}, 0}, {{-2, 1}, 0}, {{-1, 1}, 0}, {{-1, 0}, 0}},
       {-2, 0, -1, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<DxfCurve> curves = ReadAll(Entities(c.entity));
    ASSERT_EQ(curves.size(), 1u) << c.what;
    const std::vector<DxfPolyVertex> points = points_of(curves[0]);
    ASSERT_EQ(points.size(), c.points.size()) << c.what;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The mirror only changes signs, so points and bulges can be compared exactly. The boxes
      // hold computed arc extremes and get a tolerance.
      EXPECT_EQ(points[i].point, c.points[i].point) << c.what << " " << i;
      EXPECT_EQ(points[i].bulge, c.points[i].bulge) << c.what << " " << i;
    }
    EXPECT_NEAR(curves[0].box.xmin, c.box.xmin, 1e-9) << c.what;
    EXPECT_NEAR(curves[0].box.ymin, c.box.ymin, 1e-9) << c.what;
    EXPECT_NEAR(curves[0].box.xmax, c.box.xmax, 1e-9) << c.what;
    EXPECT_NEAR(curves[0].box.ymax, c.box.ymax, 1e-9) << c.what;
  }
}

// An arc whose plane is not the drawing's is seen from above as no arc, so it gives no curve;
// a LINE holds drawing coordinates whatever its extrusion. Reading goes on past both.
TEST_F(DxfCurvesTest, TiltedEntitiesGiveNoCurveAndLinesIgnoreTheExtrusion) {
  // Each extrusion applies to the entity written just before it. A lean of 0.1 against -1 is
  // already too much for the second arc, while the line under a plain -Z must keep (1, 2) and not
  // move to (-1, 2).
  const std::string body = Arc(0, 90) + Extrusion(1, 0, 0) + Arc(0, 90) + Extrusion(0, 0.1, -1) +
                           LineFrom({1, 2}, {3, 4}) + Extrusion(0, 0, -1);
  const std::vector<DxfCurve> curves = ReadAll(Entities(body));
  ASSERT_EQ(curves.size(), 1u);
  const auto& line = std::get<DxfLineCurve>(curves[0].shape);
  EXPECT_EQ(line.start, (Point2D{1, 2}));
  EXPECT_EQ(line.end, (Point2D{3, 4}));
}

// A slot from x = 15 to 35 whose left end is drawn mirrored (extrusion -Z) and its right end in
// the drawing's own axes closes: every end meets the end of another piece.
TEST_F(DxfCurvesTest, BoundaryMixingBothExtrusionsCloses) {
  // The left arc is given about (-20, 5) from 270 to 90 degrees. Mirrored, it runs from (20, 0)
  // through (15, 5) to (20, 10), which are the free ends of the two lines.
  const std::string body = LineFrom({20, 0}, {30, 0}) + ArcAt({30, 5}, 5, 270, 90) +
                           LineFrom({30, 10}, {20, 10}) + ArcAt({-20, 5}, 5, 270, 90) +
                           Extrusion(0, 0, -1);
  const std::vector<DxfCurve> curves = ReadAll(Entities(body));
  ASSERT_EQ(curves.size(), 4u);
  std::vector<Point2D> ends;
  for (const DxfCurve& curve : curves) {
    if (const auto* line = std::get_if<DxfLineCurve>(&curve.shape)) {
      ends.push_back(line->start);
      ends.push_back(line->end);
    } else {
      const ArcRun run = RunOf(std::get<DxfArcCurve>(curve.shape));
      ends.push_back(run.start);
      ends.push_back(run.end);
    }
  }
  for (std::size_t i = 0; i < ends.size(); ++i) {
    // The address tells a point from its own copy in the list, so the parameter has to stay a
    // reference to the element. Only distance counts and not which end of a piece it is, since the
    // mirrored arc runs the other way round.
    const auto meets = [&](const Point2D& other) {
      return &other != &ends[i] && std::hypot(other.x - ends[i].x, other.y - ends[i].y) < 1e-9;
    };
    // Exactly one partner is required: none would be a gap in the outline, and two would be a
    // branch.
    EXPECT_EQ(std::count_if(ends.begin(), ends.end(), meets), 1) << i;
  }
  // Curves come in the order of the file, so the fourth is the mirrored arc.
  EXPECT_NEAR(curves[3].box.xmin, 15.0, 1e-9);
  EXPECT_NEAR(curves[3].box.xmax, 20.0, 1e-9);
}

// The groups used are the centre in 10 and 20, the major axis as a vector from the centre in 11
// and 21, the ratio of minor to major axis in 40, and the start and end parameters in radians in
// 41 and 42.
std::string Ellipse(const std::string& groups) {
  return "0\nELLIPSE\n8\n0\n" + groups;
}

struct EllipseCase {
  const char* what;
  std::string groups;
  // Centre, major axis vector and minor axis vector. The minor axis is the major one turned a
  // quarter counter-clockwise and scaled by the ratio: (0, -8) with 0.5 gives (4, 0). Under an
  // extrusion along -Z it points the opposite way.
  test_support::EllipseFrame frame;
  // Ellipse parameters in radians, not angles seen from the centre. The sweep is positive also for
  // an ellipse that turns clockwise, because the parameter grows from the major axis towards the
  // minor one.
  double start, sweep;
};

// An ELLIPSE is a polycurve of bulged segments from the exact point of its start parameter to
// that of its end parameter (a full one closes exactly on its first point), turning the way the
// ellipse turns, nowhere further from it than the fitting tolerance, in blocks that share their
// ends, with a box that holds it.
TEST_F(DxfCurvesTest, EllipseIsFollowedByBulgedSegmentsWithinTheTolerance) {
  const double pi = std::numbers::pi;
  // The end parameter 6.283185 is about 3.1e-7 short of a full turn and still has to close. A
  // start of 5.5 with an end of 1 passes parameter 0, so its sweep is 1 + 2 pi - 5.5, about 1.783.
  const EllipseCase cases[] = {
      {"a full ellipse",
       "10\n10\n20\n5\n11\n20\n21\n0\n40\n0.5\n41\n0\n42\n6.283185307179586\n",
       {10, 5, 20, 0, 0, 10},
       0,
       2 * pi},
      {"no parameters: the full ellipse",
       "10\n10\n20\n5\n11\n20\n21\n0\n40\n0.5\n",
       {10, 5, 20, 0, 0, 10},
       0,
       2 * pi},
      {"an end parameter of 2 pi rounded to six places",
       "10\n10\n20\n5\n11\n20\n21\n0\n40\n0.5\n41\n0\n42\n6.283185\n",
       {10, 5, 20, 0, 0, 10},
       0,
       2 * pi},
      {"a start parameter above the end: through parameter 0",
       "10\n1\n20\n1\n11\n0\n21\n-8\n40\n0.5\n41\n5.5\n42\n1\n",
       {1, 1, 0, -8, 4, 0},
       5.5,
       1 + 2 * pi - 5.5},
      {"extrusion (0, 0, -1): the minor axis lies clockwise of the major",
       "10\n3\n20\n4\n11\n10\n21\n0\n210\n0\n220\n0\n230\n-1\n40\n0.5\n41\n0\n42\n1."
       "5707963267948966\n",
       {3, 4, 10, 0, 0, -5},
       0,
       pi / 2},
      {"a large ellipse, in several blocks",
       "10\n0\n20\n0\n11\n3000\n21\n0\n40\n0.4\n",
       {0, 0, 3000, 0, 0, 1200},
       0,
       2 * pi},
  };
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<DxfCurve> curves = ReadAll(Entities(Ellipse(c.groups)));
    ASSERT_EQ(curves.size(), 1u);
    const auto& poly = std::get<DxfPolyCurve>(curves[0].shape);
    std::vector<DxfPolyVertex> points;
    for (std::size_t b = 0; b < poly.blocks.size(); ++b) {
      ASSERT_LE(poly.blocks[b].size(), kDxfPolyBlockPoints);
      if (b > 0) {
        EXPECT_EQ(poly.blocks[b].front().point, points.back().point);
      }
      // The first point of each later block repeats the last of the one before, which was checked
      // just above, so it is skipped. Without that the count below would be too high and a segment
      // of no length would appear.
      points.insert(points.end(), poly.blocks[b].begin() + (b > 0 ? 1 : 0), poly.blocks[b].end());
    }
    ASSERT_EQ(points.size(), poly.point_count);
    const test_support::EllipseFrame& f = c.frame;
    const double longest = f.Longest();
    EXPECT_NEAR(points.front().point.x, f.X(c.start), 1e-12 * longest);
    EXPECT_NEAR(points.front().point.y, f.Y(c.start), 1e-12 * longest);
    // The exact comparison works because the full cases store this very expression. A full ellipse
    // must end on its first point bit for bit, while a partial one only has to come close to its
    // end parameter.
    if (c.sweep == 2 * pi) {
      EXPECT_EQ(points.back().point, points.front().point);
    } else {
      EXPECT_NEAR(points.back().point.x, f.X(c.start + c.sweep), 1e-12 * longest);
      EXPECT_NEAR(points.back().point.y, f.Y(c.start + c.sweep), 1e-12 * longest);
    }
    double worst = 0, walked = 0;
    Box2D box = BoxFromPoint(points.front().point);
    // Each segment is rebuilt as a circle arc from its two ends and its bulge, then sampled to
    // measure the gap to the true ellipse.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Point2D a = points[i].point, b = points[i + 1].point;
      const double bulge = points[i].bulge;
      // A zero would divide by zero in the offset below, so the test stops here.
      ASSERT_NE(bulge, 0.0) << i;
      // The turn of a bulged segment is the way the ellipse turns.
      EXPECT_GT(bulge * f.Turning(), 0) << i;
      const Point2D chord = b - a;
      // The distance of the arc's centre from the middle of the chord, in chord lengths along the
      // chord's left-hand normal. A bulge of 1 gives 0, with the centre on the chord; 0.5 gives
      // 0.75 / 2 = 0.375, and so a radius of 0.625 chords. A negative bulge puts the centre on the
      // right.
      const double offset = (1 - bulge * bulge) / (4 * bulge);
      const Point2D centre = PointMidpoint(a, b) + offset * Point2D{-chord.y, chord.x};
      const double radius = std::hypot(a.x - centre.x, a.y - centre.y);
      const double from = std::atan2(a.y - centre.y, a.x - centre.x), turn = 4 * std::atan(bulge);
      for (int k = 0; k <= 24; ++k) {
        const double angle = from + turn * k / 24;
        const Point2D q{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        worst = std::max(worst, f.Distance(q.x, q.y));
        BoxAddPoint(box, q);
      }
      // The remainder brings each step into the range from -pi to pi, so that crossing parameter 0
      // does not count as a jump back: from 6.2 to 0.1 the difference is -6.1, which becomes about
      // 0.183. The steps add up to the sweep only if the curve goes round once and in the right
      // direction.
      walked += std::remainder(f.ParameterOf(b.x, b.y) - f.ParameterOf(a.x, a.y), 2 * pi);
    }
    EXPECT_LE(worst, geometry::EllipseFitTolerance(longest));
    EXPECT_NEAR(walked, c.sweep, 1e-9);
    // The curve's box holds every point of its arcs.
    EXPECT_LE(curves[0].box.xmin, box.xmin + 1e-9 * longest);
    // The sides are checked in one direction only. The samples can miss the true extreme of an
    // arc, so the curve's box may rightly be a little larger than theirs.
    EXPECT_GE(curves[0].box.xmax, box.xmax - 1e-9 * longest);
    EXPECT_LE(curves[0].box.ymin, box.ymin + 1e-9 * longest);
    EXPECT_GE(curves[0].box.ymax, box.ymax - 1e-9 * longest);
  }
}

// An ELLIPSE with an axis of no length gives no curve, not one of no length; the line beside it
// still comes.
TEST_F(DxfCurvesTest, EllipseWithAnAxisOfNoLengthGivesNoCurve) {
  const char* const cases[] = {
      "10\n0\n20\n0\n11\n5\n21\n0\n40\n0\n",     // ratio 0
      "10\n7\n20\n7\n11\n0\n21\n0\n40\n0.5\n",   // no major axis
      "10\n0\n20\n0\n11\n5\n21\n0\n40\n-0.5\n",  // a ratio below 0
  };
  for (const char* groups : cases) {
    const std::vector<DxfCurve> curves =
        ReadAll(Entities(Ellipse(groups) + "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"));
    // One curve means that the ellipse gave none and that reading went on to the line.
    ASSERT_EQ(curves.size(), 1u) << groups;
    EXPECT_TRUE(std::holds_alternative<DxfLineCurve>(curves[0].shape)) << groups;
  }
}

TEST_F(DxfCurvesTest, LayersMatchExactly) {
  const std::string body = Arc(0, 90) + "0\nLINE\n8\nCLAMPS\n10\n0\n20\n0\n11\n5\n21\n5\n" +
                           "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n2\n";
  const std::vector<DxfCurve> boundary = ReadAll(Entities(body), "0");
  // The arc and the circle keep their file order, although the line on the other layer stands
  // between them.
  ASSERT_EQ(boundary.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<DxfArcCurve>(boundary[0].shape));
  EXPECT_TRUE(std::get<DxfArcCurve>(boundary[1].shape).full_circle);
  const std::vector<DxfCurve> clamps = ReadAll(Entities(body), "CLAMPS");
  ASSERT_EQ(clamps.size(), 1u);
  EXPECT_EQ(std::get<DxfLineCurve>(clamps[0].shape).end, (Point2D{5, 5}));
  // Case counts: the layer of this name in capitals is not matched.
  EXPECT_TRUE(ReadAll(Entities(body), "clamps").empty());
}

// An INSERT places the curves of its block (a line from (1, 0) to (2, 0) placed at (5, 5));
// its ATTRIBs and their SEQEND are read with it, so the arc after them is read as the next entity.
TEST_F(DxfCurvesTest, InsertPlacesItsBlockAndReadsItsAttributes) {
  // The block's base point is (0, 0), so the insertion point is simply added: (1, 0) becomes (6,
  // 5) and (2, 0) becomes (7, 5).
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nBLK\n10\n0\n20\n0\n"
      "0\nLINE\n8\n0\n10\n1\n20\n0\n11\n2\n21\n0\n0\nENDBLK\n0\nENDSEC\n";
  const std::string body =
      "0\nINSERT\n8\n0\n66\n1\n2\nBLK\n10\n5\n20\n5\n"
      "0\nATTRIB\n8\n0\n1\nvalue\n2\nTAG\n0\nATTRIB\n8\n0\n1\nmore\n2\nTAG2\n0\nSEQEND\n8\n0\n" +
      Arc(0, 45);
  const std::vector<DxfCurve> curves = ReadAll(blocks + Entities(body));
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(std::get<DxfLineCurve>(curves[0].shape).start, (Point2D{6, 5}));
  EXPECT_EQ(std::get<DxfLineCurve>(curves[0].shape).end, (Point2D{7, 5}));
  EXPECT_TRUE(std::holds_alternative<DxfArcCurve>(curves[1].shape));
  const DxfFilter inserts = DxfFilterNew(kDxfInsert, "", kDxfAnyColour);
  // This time the drawing has no BLOCKS section. Reading entities returns the INSERT as it stands,
  // with its attributes as followers, and does not need the block.
  std::optional<std::vector<DxfEntity>> entities =
      DxfReadBytesEntities(Entities(body), "", &inserts);
  ASSERT_TRUE(entities);
  ASSERT_EQ(entities->size(), 1u);
  // The two ATTRIBs are followers; the SEQEND that ends them is not kept as one.
  ASSERT_EQ((*entities)[0].followers.size(), 2u);
  EXPECT_EQ(DxfEntityString((*entities)[0].followers[1], 1), "more");
  // The attribute has no group 7, so the value asked for is a default.
  EXPECT_EQ(DxfEntityString((*entities)[0].followers[1], 7), "STANDARD");
}

TEST_F(DxfCurvesTest, CommentsAndApplicationDataInsideAnEntityArePassedOver) {
  // The comment stands between the entity's type and its layer, and the application data after its
  // last coordinate. If either ended the entity early, the layer or the points would be lost, or
  // the arc behind it would not be read.
  const std::string body =
      "0\nLINE\n999\na comment\n8\n0\n10\n1\n20\n1\n11\n2\n21\n2\n"
      "1001\nAPP\n1000\ntext\n1040\n2.5\n" +
      Arc(0, 10);
  const std::vector<DxfCurve> curves = ReadAll(Entities(body));
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(std::get<DxfLineCurve>(curves[0].shape).start, (Point2D{1, 1}));
}

TEST_F(DxfCurvesTest, BadVertexDropsThePolylineAndEndsReading) {
  const std::string before = Arc(0, 10);
  const std::string after = Arc(20, 30);
  // Left open on purpose: each case adds its own faulty continuation, and the cut file below ends
  // right here.
  const std::string polyline = "0\nPOLYLINE\n8\n0\n66\n1\n" + Vertex(0, 0);
  struct Case {
    const char* why;
    std::string bad;
  };
  const Case cases[] = {
      {"another entity before SEQEND", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nSEQEND\n"},
      {"a group 9 inside a vertex", "0\nVERTEX\n8\n0\n9\n$X\n10\n1\n20\n1\n0\nSEQEND\n"},
  };
  for (const Case& c : cases) {
    const std::vector<DxfCurve> curves = ReadAll(Entities(before + polyline + c.bad + after));
    // Only the arc before the polyline remains. The one after it is not reached, although the bad
    // part ends with a proper SEQEND.
    ASSERT_EQ(curves.size(), 1u) << c.why;
    EXPECT_TRUE(std::holds_alternative<DxfArcCurve>(curves[0].shape)) << c.why;
  }
  // The file ending inside the polyline: what came before is kept.
  const std::string cut = "0\nSECTION\n2\nENTITIES\n" + before + polyline;
  EXPECT_EQ(ReadAll(cut).size(), 1u);
}

TEST_F(DxfCurvesTest, LongNamesAreCutToTheirFields) {
  const std::string long_layer(300, 'L');
  const std::string long_text(3000, 'T');
  const std::string body = "0\nTEXT\n8\n" + long_layer + "\n1\n" + long_text + "\n7\n" +
                           std::string(100, 'S') + "\n10\n0\n20\n0\n40\n1\n";
  std::optional<std::vector<DxfEntity>> entities =
      DxfReadBytesEntities(Entities(body), "", nullptr);
  ASSERT_TRUE(entities);
  ASSERT_EQ(entities->size(), 1u);
  // Strings that are too long are shortened and the entity is kept. The limits differ by group: 31
  // characters for the layer in group 8 and for group 7, 511 for the text in group 1.
  EXPECT_EQ(DxfEntityString((*entities)[0], 8), long_layer.substr(0, 31));
  EXPECT_EQ(DxfEntityString((*entities)[0], 1), long_text.substr(0, 511));
  EXPECT_EQ(DxfEntityString((*entities)[0], 7).size(), 31u);
}

TEST_F(DxfCurvesTest, FilterOnColourTypeAndAnyColour) {
  const std::string body = "0\nLINE\n8\n0\n62\n3\n10\n0\n20\n0\n11\n1\n21\n0\n" + Arc(0, 90);
  const std::string bytes = Entities(body);
  struct Case {
    DxfEntityType mask;
    std::int32_t colour;
    std::size_t count;
  };
  // The line has colour 3 and the arc has no colour group, which the filter matches as 256. The
  // masks pick by type in the same way, and asking for points finds none.
  const Case cases[] = {
      {kDxfAllTypes, kDxfAnyColour, 2}, {kDxfAllTypes, 3, 1},
      {kDxfAllTypes, 256, 1},  // the arc has no colour group
      {kDxfArc, kDxfAnyColour, 1},      {kDxfPoint, kDxfAnyColour, 0},
  };
  for (const Case& c : cases) {
    const DxfFilter filter = DxfFilterNew(c.mask, "", c.colour);
    std::optional<std::vector<DxfCurve>> curves = DxfReadBytesCurves(bytes, "", &filter);
    // A filter that matches nothing still gives a value holding an empty list; no value at all is
    // kept for reads that fail.
    ASSERT_TRUE(curves);
    EXPECT_EQ(curves->size(), c.count) << c.mask << " " << c.colour;
  }
}

TEST_F(DxfCurvesTest, BinaryBoundaryReadsLikeItsTextForm) {
  // The binary form has no type marks: how a value is stored follows from its group code. So the
  // colour has to be written with Int and the coordinates with Real, or the reader would lose its
  // place.
  BinaryDxf dxf;
  dxf.Text(0, "SECTION").Text(2, "ENTITIES");
  dxf.Text(0, "LINE").Text(8, "0").Int(62, 1).Real(10, 1).Real(20, 2).Real(30, 0);
  dxf.Real(11, 3).Real(21, 4).Real(31, 0);
  dxf.Text(0, "ARC").Text(8, "CLAMPS").Real(10, 0).Real(20, 0).Real(40, 2).Real(50, 350);
  dxf.Real(51, 10).Text(0, "ENDSEC").Text(0, "EOF");
  const std::vector<DxfCurve> boundary = ReadAll(dxf.Bytes(), "0");
  ASSERT_EQ(boundary.size(), 1u);
  EXPECT_EQ(std::get<DxfLineCurve>(boundary[0].shape).end, (Point2D{3, 4}));
  const std::vector<DxfCurve> clamps = ReadAll(dxf.Bytes(), "CLAMPS");
  ASSERT_EQ(clamps.size(), 1u);
  EXPECT_NEAR(std::get<DxfArcCurve>(clamps[0].shape).sweep, 20 * kDxfDegreesToRadians, 1e-12);
}

// No value at all is expected here, which is different from an empty list. It covers a file that
// cannot be opened, a drawing whose only section is HEADER, and no bytes at all.
TEST_F(DxfCurvesTest, MissingFileOrSectionGivesNone) {
  EXPECT_FALSE(DxfReadFileCurves("/nonexistent/Marvane Boundary.dat", "", nullptr));
  EXPECT_FALSE(DxfReadBytesCurves(
      AsciiDxf({"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "EOF"}), "", nullptr));
  EXPECT_FALSE(DxfReadBytesCurves("", "", nullptr));
}

TEST_F(DxfCurvesTest, PointsComeOnlyFromPointEntities) {
  // The arc between the points also has groups 10 and 20, so its centre (1, 2) would show up if
  // entity types were not checked. The second point has no layer group and is read all the same.
  const std::string body =
      "0\nPOINT\n8\n0\n10\n4\n20\n5\n" + Arc(0, 1) + "0\nPOINT\n10\n6\n20\n7\n";
  DxfFilePtr file = DxfOpenBytes(Entities(body));
  // The same open file is used for the seek and the reading after it, so the seek has to succeed
  // first.
  ASSERT_TRUE(DxfSeekBlock(*file, ""));
  std::vector<Point2D> points;
  DxfReadPoints(*file, nullptr, points);
  EXPECT_EQ(points, (std::vector<Point2D>{{4, 5}, {6, 7}}));
}

}  // namespace
}  // namespace marvane::hollowmill
