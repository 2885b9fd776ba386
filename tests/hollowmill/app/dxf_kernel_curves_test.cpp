#include "hollowmill/app/dxf_kernel_curves.h"

#include <gtest/gtest.h>

#include <string>

#include "hollowmill/kernel/tolerances.h"

namespace marvane::hollowmill {
namespace {

std::vector<DxfCurve> Read(const std::string& body) {
  const std::string bytes = "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
  const DxfFilter filter = DxfFilterNew(kDxfAllTypes, "0", kDxfAnyColour);
  return DxfReadBytesCurves(bytes, "", &filter).value_or(std::vector<DxfCurve>());
}

TEST(DxfKernelCurvesTest, BoundaryBecomesKernelCurves) {
  TolerancesScope scope(1e-5);
  const std::vector<DxfCurve> curves = Read(
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n4\n21\n0\n"
      "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2\n50\n350\n51\n10\n"
      "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n1\n"
      "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n"
      "0\nVERTEX\n8\n0\n10\n0\n20\n0\n0\nVERTEX\n8\n0\n10\n0\n20\n0\n"
      "0\nVERTEX\n8\n0\n10\n2\n20\n0\n42\n1\n0\nSEQEND\n");
  ASSERT_EQ(curves.size(), 4u);
  List<Curve> kernel = DxfCurvesToKernel(curves);
  // Line, arc, circle, and the polyline's two segments (its repeated first point is left out).
  ASSERT_EQ(kernel.count(), 5);
  auto* node = kernel.first();
  Point2D end;
  ASSERT_TRUE(CurveEndPoint(*node->data, end));
  EXPECT_EQ(end, (Point2D{4, 0}));
  node = node->next;
  double sweep = 0;
  ASSERT_TRUE(CurveArcSweep(*node->data, sweep));
  EXPECT_NEAR(std::abs(sweep), 20 * kDxfDegreesToRadians, 1e-9);
  node = node->next;
  EXPECT_TRUE(CurveIsClosed(*node->data));
  node = node->next;
  EXPECT_EQ(CurveKindOf(*node->data), CurveKind::kLine);
  node = node->next;
  EXPECT_EQ(CurveKindOf(*node->data), CurveKind::kArc);
  ListFreeWith(std::move(kernel), CurveFree);
}

}  // namespace
}  // namespace marvane::hollowmill
