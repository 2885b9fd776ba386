/*
 * Follows DXF text all the way to kernel curves. Read wraps a body of entities in a section and
 * returns DxfCurve values, DxfCurvesToKernel turns these into an owned linked list in the same
 * order, and the kernel's own queries then measure the result. CurvesExplode changes such a list
 * in place, so whatever is to be known about the polycurves must be gathered before it. The last
 * test runs the same path over a folder of files and is skipped when there is none.
 */
#include "hollowmill/app/dxf_kernel_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "hollowmill/kernel/curve_lists.h"
#include "hollowmill/kernel/tolerances.h"
#include "tests/hollowmill/app/dxf_test_support.h"

namespace marvane::hollowmill {
namespace {

// The filter asks for layer 0, so each entity in a body needs group 8 with the value 0. A failed
// read gives an empty vector, which a test notices by its first count.
std::vector<DxfCurve> Read(const std::string& body) {
  const std::string bytes = "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
  const DxfFilter filter = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
  return DxfReadBytesCurves(bytes, "", &filter).value_or(std::vector<DxfCurve>());
}

// The numbers pass through std::to_string, which writes six decimals; a finer coordinate or bulge
// would be rounded on its way into the file.
std::string PolylineVertex(double x, double y, double bulge = 0) {
  return "0\nVERTEX\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n42\n" +
         std::to_string(bulge) + "\n";
}

// Bit 1 of the flags closes the polyline. Group 66 announces vertices, and SEQEND ends them.
std::string Polyline(int flags, const std::string& vertices) {
  return "0\nPOLYLINE\n8\n0\n66\n1\n70\n" + std::to_string(flags) + "\n" + vertices + "0\nSEQEND\n";
}

class DxfKernelCurvesTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so this is set up before the body and undone
  // after it.
  TolerancesScope scope_{1e-5};
};

TEST_F(DxfKernelCurvesTest, EachEntityBecomesOneKernelCurve) {
  const std::vector<DxfCurve> curves = Read(
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n"
      "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n350\n51\n10\n"
      "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n1\n" +
      Polyline(1, PolylineVertex(0, 0) + PolylineVertex(0, 0) + PolylineVertex(2, 0, 1)));
  ASSERT_EQ(curves.size(), 4u);
  OwnedCurves kernel = DxfCurvesToKernel(curves);
  ASSERT_EQ(kernel.count(), 4);
  auto* node = kernel.first();
  Point2D end;
  ASSERT_TRUE(CurveEndPoint(*node->data, end));
  EXPECT_EQ(end, (Point2D{4, 0}));
  node = node->next;
  double sweep = 0;
  ASSERT_TRUE(CurveArcSweep(*node->data, sweep));
  // From 350 to 10 degrees the arc passes through 0, so it spans 20 degrees and not 340. Only the
  // size is checked, not the direction.
  EXPECT_NEAR(std::abs(sweep), 20 * kDxfDegreesToRadians, 1e-9);
  node = node->next;
  EXPECT_TRUE(CurveIsClosed(*node->data));
  node = node->next;
  // The closed polyline keeps every vertex, the repeated one included, and ends where it began.
  const Curve& poly = *node->data;
  ASSERT_EQ(CurveKindOf(poly), CurveKind::kPolyCurve);
  // Three vertices were written, two of them equal, and closing adds the first one again. That
  // makes 4 vertices and 3 segments, so the end is parameter 3.0 on segment 2, counted from 0.
  EXPECT_EQ(CurvePolyVertexCount(poly), 4);
  EXPECT_EQ(poly.end, (CurveParam{3.0, 2}));
  EXPECT_TRUE(CurveIsClosed(poly));
}

TEST_F(DxfKernelCurvesTest, ClosedPolylineTakesTheLastBulgeOnItsClosingSegment) {
  const std::vector<DxfCurve> curves =
      Read(Polyline(1, PolylineVertex(0, 0) + PolylineVertex(4, 0) + PolylineVertex(4, 4) +
                           PolylineVertex(0, 4, 1)));
  ASSERT_EQ(curves.size(), 1u);
  CurvePtr poly = DxfCurveToKernelCurve(curves[0]);
  ASSERT_TRUE(poly);
  EXPECT_EQ(CurvePolyVertexCount(*poly), 5);
  Point2D start;
  Point2D stop;
  double bulge = 0;
  // Segment 3 is the closing one, from the fourth vertex back to the first, and takes the fourth
  // vertex's bulge. A bulge is the tangent of a quarter of the arc's angle, so 1 means 180
  // degrees.
  ASSERT_TRUE(CurvePolySegment(*poly, 3, start, stop, bulge));
  EXPECT_EQ(start, (Point2D{0, 4}));
  EXPECT_EQ(stop, (Point2D{0, 0}));
  EXPECT_EQ(bulge, 1.0);
  // A half circle of diameter 4 on the closing side: 12 of straight sides and 2 pi round.
  EXPECT_NEAR(CurveLength(*poly), 12 + 2 * std::numbers::pi, 1e-9);
  // The half circle bulges out to the left of x = 0, and the box says so.
  EXPECT_NEAR(poly->box.xmin, -2.0, 1e-9);
}

TEST_F(DxfKernelCurvesTest, LongPolylineKeepsItsBlocksAndTheGlobalParameter) {
  std::string vertices;
  for (int i = 0; i < 250; ++i) vertices += PolylineVertex(i, (i % 2) * 0.5);
  const std::vector<DxfCurve> curves = Read(Polyline(0, vertices));
  ASSERT_EQ(curves.size(), 1u);
  CurvePtr curve = DxfCurveToKernelCurve(curves[0]);
  ASSERT_TRUE(curve);
  const auto& poly = std::get<PolyCurve>(curve->geometry);
  ASSERT_EQ(poly.continuation.size(), 2u);
  EXPECT_EQ(poly.count, 100);
  EXPECT_EQ(poly.continuation[0].count, 100);
  // The blocks add up to 252 for 250 vertices because each later block begins by repeating the
  // last vertex of the one before: 0 to 99, 99 to 198, 198 to 249.
  EXPECT_EQ(poly.continuation[1].count, 52);
  EXPECT_EQ(CurvePolyVertexCount(*curve), 250);
  EXPECT_EQ(curve->end, (CurveParam{249.0, 248}));
  // Segment 150 runs from vertex 150 (y 0) to vertex 151 (y 0.5), inside the second block.
  Point2D mid;
  ASSERT_TRUE(CurvePointAt(*curve, {150.5, 150}, mid));
  EXPECT_NEAR(mid.x, 150.5, 1e-12);
  EXPECT_NEAR(mid.y, 0.25, 1e-12);
  EXPECT_EQ(curve->box, (Box2D{0, 0, 249, 0.5}));
}

TEST_F(DxfKernelCurvesTest, PolycurveExplodesIntoItsSegmentsForChaining) {
  // A bulge belongs to the segment that starts at its vertex, so the 0.5 on the second vertex
  // makes the middle segment an arc.
  const std::vector<DxfCurve> curves =
      Read(Polyline(0, PolylineVertex(0, 0) + PolylineVertex(2, 0, 0.5) + PolylineVertex(2, 2) +
                           PolylineVertex(0, 2)));
  OwnedCurves kernel = DxfCurvesToKernel(curves);
  ASSERT_EQ(kernel.count(), 1);
  EXPECT_TRUE(CurvesExplode(kernel));
  ASSERT_EQ(kernel.count(), 3);
  const CurveKind kinds[] = {CurveKind::kLine, CurveKind::kArc, CurveKind::kLine};
  int i = 0;
  for (const Curve* curve : kernel) EXPECT_EQ(CurveKindOf(*curve), kinds[i++]);
}

// Files written by other programs: every curve they give becomes one kernel curve, and exploding
// them gives one line or arc per polycurve segment, each starting where its segment starts.
TEST_F(DxfKernelCurvesTest, CorpusCurvesBecomeKernelCurvesSegmentForSegment) {
  const std::filesystem::path folder = testing_dxf::CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  int polycurves = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const DxfFilter filter = DxfFilterNew(kDxfAllTypes, "", kDxfAnyColour);
    const std::optional<std::vector<DxfCurve>> curves =
        DxfReadFileCurves(entry.path(), "", &filter);
    // A file that cannot be read is passed over; the check after the loop keeps the test from
    // succeeding without having seen a single polycurve.
    if (!curves) continue;
    const std::string name = entry.path().filename().string();
    OwnedCurves kernel = DxfCurvesToKernel(*curves);
    ASSERT_EQ(kernel.count(), static_cast<std::int32_t>(curves->size())) << name;
    std::int32_t segments = 0;
    for (const Curve* curve : kernel) {
      if (CurveKindOf(*curve) != CurveKind::kPolyCurve) {
        ++segments;
        continue;
      }
      ++polycurves;
      // A polycurve of n vertices has n - 1 segments, and its parameter runs from 0 to that same
      // number.
      segments += CurvePolyVertexCount(*curve) - 1;
      EXPECT_EQ(curve->end.t, CurvePolyVertexCount(*curve) - 1.0) << name;
      Point2D start;
      ASSERT_TRUE(CurveStartPoint(*curve, start)) << name;
      EXPECT_GE(start.x, curve->box.xmin) << name;
      EXPECT_LE(start.x, curve->box.xmax) << name;
    }
    // Full circles are halved as well.
    for (const Curve* curve : kernel) {
      // A full circle was counted once above and becomes two arcs, so it needs one more. Closed
      // polycurves are of another kind and add nothing here.
      if (CurveKindOf(*curve) == CurveKind::kArc && CurveIsClosed(*curve)) ++segments;
    }
    CurvesExplode(kernel);
    EXPECT_EQ(kernel.count(), segments) << name;
  }
  EXPECT_GT(polycurves, 0);
}

}  // namespace
}  // namespace marvane::hollowmill
